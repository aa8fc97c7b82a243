// The termination calculation over N bonds (default 100,000) on a database
// loaded with the sample index package, paid on 16/03/2026 (edital
// 03/2026). The bonds mix terminations from 05/01 to 13/03/2026, the three
// notice types, agreements, balances from the bank with their JAM, movements
// I1/I2/I3 and companies with and without contribution, so that most
// parcels are late and use every index lookup.
//
// calculo_bench [N]
// Prints: the time of the run that stores every bond (inputs read in one
// batch, one UPDATE per bond, one transaction), split into reading, computing
// and storing; and, for comparison, the same run reading each bond's inputs
// by its own statements (on N/50 bonds, scaled).

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "calculo/calculo.h"
#include "dados/dbutils.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

std::unique_ptr<TIbxUtils> Base(const QTemporaryDir &dir) {
  QDir().mkpath(dir.path() + QStringLiteral("/BD"));
  const QString banco = dir.path() + QStringLiteral("/BD/ZORV.FDB");
  QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco);
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile ini(dir.path() + QStringLiteral("/KLEP.ini"));
  ini.open(QIODevice::WriteOnly);
  ini.close();
  DefinirPastaPrograma(dir.path());
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = banco;
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  DefinirConexaoGlobal(c.get());
  return c;
}

void Exec(QSqlQuery &q, const QVariantList &v) {
  for (int i = 0; i < v.size(); ++i)
    q.bindValue(i, v.at(i));
  if (!q.exec())
    throw EBancoDados(q.lastError().text());
}

// The register: 200 companies, N workers with one bond each (state 1) and
// their termination rows; one bond in five has accounts at the bank.
QList<TChaveVinculo> Gerar(TIbxUtils &c, int n) {
  QList<TChaveVinculo> chaves;
  QSqlDatabase db = c.Comando().Banco();
  TTransacao t(&c);
  QSqlQuery empresa(db), empregado(db), vinculo(db), rescisao(db), conta(db);
  empresa.prepare(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, "
                                 "NU_INSS, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (?, ?, ?, ?, ?, 'E')"));
  empregado.prepare(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (?, ?)"));
  vinculo.prepare(QStringLiteral(
      "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, DT_OPCAO, IC_AVISO_PREVIO, DT_MOVIMENTACAO_VINCULO, "
      "IC_ESTADO_MOVIMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
  rescisao.prepare(QStringLiteral(
      "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
      "VR_AVISO_PREVIO, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO, VR_DEPOSITO_CMPLO_SALDO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  conta.prepare(QStringLiteral(
      "INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, "
      "VR_SALDO_RESCISORIO, DT_CREDITO_JUROS) VALUES (?, ?, ?, ?, ?, ?, 0, 1, ?, ?)"));
  const int fpas[] = {515, 604, 868, 507};
  for (int e = 0; e < 200; ++e)
    Exec(empresa, {1, 11000000000000LL + e, 1 + e % 6, fpas[e % 4], QStringLiteral("EMPRESA %1").arg(e)});
  const QDate inicio(2026, 1, 5);
  const QString movimentos[] = {QStringLiteral("I1"), QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("I3")};
  for (int i = 0; i < n; ++i) {
    const qint64 pis = 10000000000LL + i;
    const qint64 inscricao = 11000000000000LL + i % 200;
    const int categoria = i % 10 == 7 ? 7 : (i % 10 == 4 ? 4 : 1);
    const QDate admissao = QDate(2015, 1, 1).addDays(i % 2000);
    const QDate termino = inicio.addDays(i % 68); // 05/01 to 13/03/2026
    const int aviso = 1 + i % 3;
    const QString movimento = movimentos[i % 4];
    const bool dissidio = i % 25 == 0;
    const bool banco = !dissidio && i % 5 == 1;
    chaves << TChaveVinculo{1, inscricao, pis, categoria, QDateParaData(admissao)};
    Exec(empregado, {pis, QStringLiteral("TRABALHADOR %1").arg(i)});
    Exec(vinculo, {1, inscricao, pis, categoria, admissao, movimento, admissao, QString::number(aviso), termino});
    Exec(rescisao, {1, inscricao, pis, categoria, admissao,
                    dissidio ? QVariant(termino.addDays(20)) : QVariant(QMetaType::fromType<QDate>()),
                    dissidio ? 350.0 : 0.0, 1000.0 + i % 5000, 1500.0 + i % 3000,
                    aviso == 2 ? 1500.0 + i % 3000 : 0.0, banco ? QStringLiteral("C") : QStringLiteral("E"),
                    dissidio ? 0.0 : 3000.0 + i % 20000, i % 7 == 0 ? 12.5 : 0.0});
    if (banco)
      Exec(conta, {1, inscricao, pis, categoria, admissao, 900000 + i, 3000.0 + i % 20000,
                   QDate(2025, 6, 10).addMonths(i % 6)});
  }
  t.Confirmar();
  return chaves;
}

double Segundos(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qputenv("FIREBIRD_LOCK", QByteArray(ZORV_FBLOCK));
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  auto conexao = Base(dir);
  const QList<TChaveVinculo> chaves = Gerar(*conexao, n);
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, "
                                          "NU_INSCRICAO, DT_PAGAMENTO) VALUES (1, 11000000000000, '2026-03-16')"));
  CarregarDataEdital();
  CarregarDataPagamento();

  // The run: inputs in one batch, one transaction.
  QElapsedTimer total;
  total.start();
  TTransacao transacao(conexao.get());
  TCalculo calculo;
  QElapsedTimer etapa;
  etapa.start();
  const int lidos = calculo.CarregarEntradas(QStringLiteral("VINC.IC_ESTADO_MOVIMENTO = 1"));
  const double leitura = Segundos(etapa);
  int calculados = 0;
  double soma = 0;
  etapa.restart();
  for (const TChaveVinculo &c : chaves) {
    const double r = calculo.Calcular(c);
    if (r >= 0) {
      ++calculados;
      soma += r;
    }
  }
  const double calculoEGravacao = Segundos(etapa);
  etapa.restart();
  transacao.Confirmar();
  const double confirmacao = Segundos(etapa);
  const double tempoTotal = Segundos(total);

  // The same bonds again without storing: the computation alone (indices
  // already in memory).
  etapa.restart();
  int preparados = 0;
  for (const TChaveVinculo &c : chaves)
    preparados += calculo.Preparar(c) ? 1 : 0;
  const double soCalculo = Segundos(etapa);

  // Each bond's inputs read by its own statements, on one bond in fifty.
  const int amostra = std::max(1, n / 50);
  TTransacao outra(conexao.get());
  TCalculo avulso;
  etapa.restart();
  for (int i = 0; i < amostra; ++i)
    avulso.Calcular(chaves.at(i));
  const double porVinculo = Segundos(etapa) * n / amostra;
  outra.Desfazer();

  std::printf("| bonds | computed | total s | batch read s | compute s | store (UPDATE) s | commit s | "
              "database s | per-bond statements, total s (scaled) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  const double gravacao = calculoEGravacao - soCalculo;
  std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", lidos, calculados, tempoTotal,
              leitura, soCalculo, gravacao, confirmacao, tempoTotal - soCalculo, porVinculo);
  std::printf("sum of the amounts: %.2f; Preparar true for %d bonds\n", soma, preparados);
  DefinirConexaoGlobal(nullptr);
  return calculados == n ? 0 : 1;
}
