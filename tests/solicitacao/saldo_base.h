#pragma once
// Fixture of the balance request and balance load tests: a fresh copy of the
// database with the sample index package, the payroll fixture imported into
// it (a declarant that is also its first company, two companies, six bonds
// with termination data), the register tree built, and a console
// interaction whose save dialog answers a file in the program folder.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqcargasaldo.h"
#include "arquivos/arqfolha.h"
#include "base_teste.h"
#include "resposta_saldo.h"
#include "solicitacao/solicitacaosaldo.h"

#include <QDir>
#include <QFile>

class TesteSaldo : public ::testing::Test {
protected:
  void SetUp() override {
    conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
    Arvore().MontarArvore();
    TArqFolha folha;
    folha.NomeArquivo = QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re");
    ASSERT_TRUE(folha.Processar()) << folha.Mensagem.toStdString();
    registros = folha.Registros();
    Arvore().MontarArvore();
    anterior = InteracaoAtual();
    interacao.Silenciar(true);
    DefinirInteracao(&interacao);
  }
  void TearDown() override {
    DefinirInteracao(anterior);
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }

  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }
  QString Valor(const QString &sql) { return conexao->AbrirConsulta(sql)->Campo(0).AsString(); }

  // A request for the key records, written as pasta/SolicitacaoIS.ZVF; its
  // lines come back from inside the envelope.
  QStringList Solicitar(const TArrRegRegistro &regs, QString *identificador = nullptr) {
    interacao.DefinirArquivo(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF"));
    TSolicitacaoSaldoRecisorio s;
    EXPECT_TRUE(s.GerarSolicitacao(regs, interacao)) << s.Mensagem.toStdString();
    if (identificador)
      *identificador = s.Identificador;
    const QByteArray dados =
        LerDoEnvelope(pasta->Caminho() + QStringLiteral("SolicitacaoIS.ZVF"), "SolicitacaoIS.ZV");
    return QString::fromLatin1(dados).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  // The registered name of a PIS.
  QString Nome(const QString &pis) {
    return Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                 QString::number(pis.toLongLong()));
  }

  // The bank's answer to a new request for every imported worker, names as
  // registered, balances 1000,00 + k cents.
  TRespostaSaldo Resposta() {
    const QStringList pedido = Solicitar(registros);
    return TRespostaSaldo::DaSolicitacao(pedido, [this](const QString &pis) { return Nome(pis); },
                                         [](int k) { return 100000 + k; });
  }

  QString Gravar(const QStringList &linhas, const QString &nome = QStringLiteral("SALDO.ZVF")) {
    return GravarBytes((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), nome);
  }
  QString GravarBytes(const QByteArray &conteudo, const QString &nome = QStringLiteral("SALDO.ZVF")) {
    const QString caminho = pasta->Caminho() + nome;
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    f.close();
    GuardarCasoLeitor(QStringLiteral("saldo"), caminho, pasta->Banco());
    return caminho;
  }

  // Loads a file; the reader stays for inspection.
  bool Carregar(const QString &arquivo) {
    carga = std::make_unique<TArqCargaSaldo>();
    carga->NomeArquivo = arquivo;
    return carga->Processar();
  }

  // The recorded inconsistencies of the balance load as "code@line".
  QStringList Inconsistencias() {
    QStringList r;
    auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_MENSAGEM, NU_LINHA_ERRO FROM "
                                                   "QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2 "
                                                   "ORDER BY NU_INCONSISTENCIA"));
    for (d->First(); !d->Eof(); d->Next())
      r << QStringLiteral("%1@%2").arg(d->Campo(0).AsInteger(), 4, 10, QLatin1Char('0')).arg(d->Campo(1).AsInteger());
    return r;
  }
  int Saldos() { return Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV")); }

  // Replaces the text at a 1-based position of a line.
  static void Trocar(QStringList &ls, int linha, int posicao, const QString &texto) {
    ls[linha].replace(posicao - 1, texto.size(), texto);
  }
  // Adds n to the number in positions inicio-fim of a line, keeping its width.
  static void Somar(QStringList &ls, int linha, int inicio, int fim, qint64 n) {
    Trocar(ls, linha, inicio,
           QStringLiteral("%1").arg(ls[linha].mid(inicio - 1, fim - inicio + 1).toLongLong() + n, fim - inicio + 1, 10,
                                    QLatin1Char('0')));
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TArrRegRegistro registros;
  TInteracaoConsole interacao;
  TInteracao *anterior = nullptr;
  std::unique_ptr<TArqCargaSaldo> carga;
};
