// The balance request and the balance load on a generated register: the
// payroll file of N bonds imported into a fresh copy of the database with
// the sample index package (not timed), the balance request for every worker
// written to its envelope (timed), the bank's answer built from the request,
// and its load record by record in a process of its own (timed, with its
// peak resident memory).
//
// saldo_bench N [EMPRESAS]
// Prints one table row: bonds, companies, request seconds, request lines,
// load seconds, balances stored, the load's peak resident memory (MiB).

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqcargasaldo.h"
#include "arquivos/arqfolha.h"
#include "dados/dbutils.h"
#include "folha_gerador.h"
#include "movimento/envelopador.h"
#include "resposta_saldo.h"
#include "solicitacao/solicitacaosaldo.h"
#include "util/utilitarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// The load's own peak: the high-water mark of this image's memory. The
// process's ru_maxrss would also count the forked copy of the parent (which
// imported the whole register) from before the exec.
double PicoMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray &linha : status.readAll().split('\n'))
      if (linha.startsWith("VmHWM:"))
        return linha.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

std::unique_ptr<TIbxUtils> Conectar(const QString &pasta) {
  DefinirPastaPrograma(pasta);
  auto c = std::make_unique<TIbxUtils>();
  c->NomeBanco = pasta + QStringLiteral("/BD/ZORV.FDB");
  c->Usuario = QStringLiteral("SYSDBA");
  c->Senha = QStringLiteral("lorhavend");
  c->Conectar();
  DefinirConexaoGlobal(c.get());
  CarregarDataEdital();
  CarregarDataPagamento();
  return c;
}

// The bank's answer to the request in `envelope`, with the register's names
// and every account clean, written to `saida`; answers the request's lines.
QStringList EscreverResposta(TIbxUtils &c, const QString &envelope, const QString &saida) {
  QByteArray dados;
  QString erro;
  LerArquivoEnvelope(envelope, QStringLiteral("SolicitacaoIS.ZV"), dados, erro);
  const QStringList pedido = QString::fromLatin1(dados).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QHash<QString, QString> nomes;
  auto d = c.AbrirConsulta(QStringLiteral("SELECT NU_PIS, NO_EMPREGADO FROM QHBTBG03_EMPREGADO"));
  for (d->First(); !d->Eof(); d->Next())
    nomes.insert(QStringLiteral("%1").arg(d->Campo(0).AsInt64(), 11, 10, QLatin1Char('0')), d->Campo(1).AsString());
  const TRespostaSaldo r = TRespostaSaldo::DaSolicitacao(
      pedido, [&nomes](const QString &pis) { return nomes.value(pis); }, [](int k) { return 100000 + k; });
  QFile f(saida);
  f.open(QIODevice::WriteOnly);
  f.write(r.Bytes());
  return pedido;
}

// The child: loads the answer and prints "seconds stored peak".
int Carregar(const QString &pasta, const QString &arquivo) {
  auto c = Conectar(pasta);
  TInteracaoConsole interacao;
  interacao.Silenciar(true);
  DefinirInteracao(&interacao);
  QElapsedTimer relogio;
  relogio.start();
  Arvore().MontarArvore();
  TArqCargaSaldo carga;
  carga.NomeArquivo = arquivo;
  const bool limpa = carga.Processar();
  const double t = relogio.nsecsElapsed() / 1e9;
  std::printf("%.2f %d %.0f %d\n", t, carga.Gravados(), PicoMiB(), limpa ? 1 : 0);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  FixarFormatosRegionais();
  qputenv("FIREBIRD_LOCK", ZORV_FBLOCK);
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  const QStringList a = app.arguments();
  if (a.size() == 4 && a.at(1) == QLatin1String("--carregar"))
    return Carregar(a.at(2), a.at(3));
  // --resposta FOLDER ENVELOPE OUT: the answer to a request made by zorv-cli
  // on FOLDER's register (bench/carga_saldo_estado.sh).
  if (a.size() == 5 && a.at(1) == QLatin1String("--resposta")) {
    auto c = Conectar(a.at(2));
    const bool ok = !EscreverResposta(*c, a.at(3), a.at(4)).isEmpty();
    DefinirConexaoGlobal(nullptr);
    return ok ? 0 : 1;
  }

  TParametrosFolha p;
  p.vinculos = a.size() > 1 ? a.at(1).toInt() : 10000;
  p.empresas = a.size() > 2 ? a.at(2).toInt() : qMax(2, p.vinculos / 100);
  p.complementoACada = 0;
  QTemporaryDir dir;
  // ZORV_BENCH_MANTER=1 keeps the folder for profiling the load on its own
  // (saldo_bench --carregar FOLDER FOLDER/SALDO.ZVF).
  if (qEnvironmentVariableIsSet("ZORV_BENCH_MANTER")) {
    dir.setAutoRemove(false);
    std::fprintf(stderr, "pasta mantida: %s\n", qPrintable(dir.path()));
  }
  QDir().mkpath(dir.path() + QStringLiteral("/BD"));
  const QString banco = dir.path() + QStringLiteral("/BD/ZORV.FDB");
  QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco);
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    QFile ini(dir.path() + QStringLiteral("/KLEP.ini"));
    ini.open(QIODevice::WriteOnly);
    QFile folha(dir.path() + QStringLiteral("/ZORV.re"));
    folha.open(QIODevice::WriteOnly);
    folha.write(GerarFolha(p));
  }
  TArrRegRegistro registros;
  QStringList pedido;
  double tSolicitacao = 0;
  {
    auto c = Conectar(dir.path());
    TInteracaoConsole interacao;
    interacao.Silenciar(true);
    DefinirInteracao(&interacao);
    TArqFolha folha;
    folha.NomeArquivo = dir.path() + QStringLiteral("/ZORV.re");
    folha.AtualizarArvore = [] {};
    if (!folha.Processar()) {
      std::fprintf(stderr, "importação falhou: %s\n", qPrintable(folha.Mensagem));
      return 1;
    }
    registros = folha.Registros();
    interacao.DefinirArquivo(dir.path() + QStringLiteral("/SolicitacaoIS.ZVF"));
    QElapsedTimer relogio;
    relogio.start();
    TSolicitacaoSaldoRecisorio s;
    if (!s.GerarSolicitacao(registros, interacao)) {
      std::fprintf(stderr, "solicitação falhou: %s\n", qPrintable(s.Mensagem));
      return 1;
    }
    tSolicitacao = relogio.nsecsElapsed() / 1e9;
    pedido = EscreverResposta(*c, dir.path() + QStringLiteral("/SolicitacaoIS.ZVF"),
                              dir.path() + QStringLiteral("/SALDO.ZVF"));
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
  }
  QProcess filho;
  filho.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--carregar"), dir.path(), dir.path() + QStringLiteral("/SALDO.ZVF")});
  filho.waitForFinished(-1);
  const QStringList carga = QString::fromLatin1(filho.readAllStandardOutput()).split(QLatin1Char(' '));
  if (carga.size() < 4) {
    std::fprintf(stderr, "carga falhou: %s\n", filho.readAllStandardError().constData());
    return 1;
  }
  std::printf("| vínculos | empresas | solicitação (s) | linhas | carga (s) | saldos gravados | pico da carga (MiB) | "
              "limpa |\n|---|---|---|---|---|---|---|---|\n");
  std::printf("| %d | %d | %.2f | %lld | %s | %s | %s | %s |\n", p.vinculos, p.empresas, tSolicitacao,
              static_cast<long long>(pedido.size()), qPrintable(carga.at(0)), qPrintable(carga.at(1)),
              qPrintable(carga.at(2)), carga.at(3).trimmed() == QLatin1String("1") ? "sim" : "não");
  return 0;
}
