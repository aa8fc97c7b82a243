// The programs as processes: SIGINT and SIGTERM during a long payroll import
// and a long return load and to the desktop program, the demonstration
// without a display, and the installed layout.

#include "apoio_processos.h"
#include "base_teste.h"
#include "dados/motorcompartilhado.h"
#include "resposta_saldo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace {

// Waits (without a fixed sleep) until the process has the database file
// open: its job has started. False when it ended or the limit passed first.
bool AguardarBaseAberta(QProcess &p, int limiteMs = 120000) {
  if (!p.waitForStarted(limiteMs))
    return false;
  QElapsedTimer relogio;
  relogio.start();
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(p.processId()));
  while (relogio.elapsed() < limiteMs && fds.exists()) {
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(fds.filePath(fd)).endsWith(QLatin1String("/BD/ZORV.FDB")))
        return true;
    QThread::msleep(50);
  }
  return false;
}

struct CasoSinal {
  int sinal;
  int saida;
  const char *nome;
};

// zorv-cli started on `args` and, once it has been a moment at its job (the
// database open, then `atrasoMs`), sent the signal: it ends within a minute with
// the signal's exit status. Its standard error, for what it said.
QString InterromperCli(const QStringList &args, const CasoSinal &caso, int atrasoMs = 1500) {
  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(QStringLiteral(ZORV_CLI_BIN), args);
  if (!AguardarBaseAberta(p)) {
    ADD_FAILURE() << "a base não foi aberta: " << p.readAllStandardError().toStdString();
    return {};
  }
  QThread::msleep(static_cast<unsigned long>(atrasoMs));
  if (p.waitForFinished(0)) {
    ADD_FAILURE() << "terminou antes do sinal: " << p.readAllStandardOutput().toStdString();
    return {};
  }
  ::kill(static_cast<pid_t>(p.processId()), caso.sinal);
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << "o processo não terminou após " << caso.nome;
    return {};
  }
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), caso.saida);
  return QString::fromLocal8Bit(p.readAllStandardError());
}

class Sinais : public ::testing::TestWithParam<CasoSinal> {};

// A payroll import of many bonds, interrupted once it is under way: the exit
// status says which signal, one line says so, and nothing of the import is
// in the database.
TEST_P(Sinais, ImportacaoInterrompidaNaoGravaNada) {
  const CasoSinal caso = GetParam();
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  const QString arquivo = GravarFolhaGerada(pasta, 40000, 40);
  ASSERT_FALSE(arquivo.isEmpty());
  const QStringList antes = QDir(pasta.Caminho()).entryList(QDir::Files | QDir::NoDotAndDotDot);

  // Into the reading of the file; the import of 40,000 bonds takes far longer.
  const QStringList erro =
      InterromperCli({QStringLiteral("--pasta"), pasta.Caminho(), QStringLiteral("importar-folha"), arquivo}, caso)
          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(erro.size(), 1) << erro.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(erro.first().contains(QStringLiteral("interrompido (%1)").arg(QLatin1String(caso.nome))))
      << erro.first().toStdString();

  // No temporary left behind, and nothing of the import stored.
  EXPECT_EQ(QDir(pasta.Caminho()).entryList(QDir::Files | QDir::NoDotAndDotDot), antes);
  auto conexao = ConectarBase(pasta);
  for (const char *tabela : {"QHBTBG02_EMPRESA", "QHBTBG04_VINCULO_EMPREGATICIO"})
    EXPECT_TRUE(conexao->AbrirConsulta(QStringLiteral("SELECT 1 FROM %1").arg(QLatin1String(tabela)))->IsEmpty())
        << tabela;
}

INSTANTIATE_TEST_SUITE_P(Processos, Sinais,
                         ::testing::Values(CasoSinal{SIGINT, 130, "SIGINT"}, CasoSinal{SIGTERM, 143, "SIGTERM"}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The balance load of many workers, killed in the middle of it
// (SIGKILL, as a power cut would; SIGTERM, as the end of a session): it is
// committed once at its end, so nothing of it stays, the request is not
// marked, and the file waits where it was; the run that loads it again
// stores every balance, as its closing line says.
class CargaSaldoInterrompida : public ::testing::TestWithParam<CasoSinal> {};

TEST_P(CargaSaldoInterrompida, NaoDeixaNadaEARepeticaoCarregaTudo) {
  const CasoSinal caso = GetParam();
  constexpr int vinculos = 40000;
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  const QString folha = GravarFolhaGerada(pasta, vinculos, 40);
  ASSERT_FALSE(folha.isEmpty());
  TSaidaCli r = ExecutarCli(pasta.Caminho(), {QStringLiteral("--nao"), QStringLiteral("importar-folha"), folha});
  ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
  const QString saida = pasta.Caminho() + QStringLiteral("saida");
  r = ExecutarCli(pasta.Caminho(), {QStringLiteral("solicitar-saldo"), QStringLiteral("--saida"), saida});
  ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
  const QStringList pedido =
      QString::fromLatin1(LerDoEnvelope(saida + QStringLiteral("/SolicitacaoIS.ZVF"), "SolicitacaoIS.ZV"))
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(pedido.isEmpty());
  QHash<QString, QString> nomes;
  QString identificador;
  {
    auto conexao = ConectarBase(pasta);
    auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_PIS, NO_EMPREGADO FROM QHBTBG03_EMPREGADO"));
    for (d->First(); !d->Eof(); d->Next())
      nomes.insert(QStringLiteral("%1").arg(d->Campo(0).AsInt64(), 11, 10, QLatin1Char('0')), d->Campo(1).AsString());
    DefinirConexaoGlobal(nullptr);
  }
  const TRespostaSaldo resposta = TRespostaSaldo::DaSolicitacao(
      pedido, [&nomes](const QString &pis) { return nomes.value(pis); }, [](int k) { return 100000 + k; });
  const QString arquivo = pasta.Caminho() + QStringLiteral("SALDO.ZVF");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(resposta.Bytes());
  }
  auto contar = [&] {
    auto conexao = ConectarBase(pasta);
    const int saldos = conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG10_CONTA_EMPREGADO_QUAV"))
                           ->Campo(0)
                           .AsInteger();
    const QString marca = conexao
                              ->AbrirConsulta(QStringLiteral("SELECT COALESCE(IC_ARQUIVO_VALIDO, '-') FROM "
                                                             "QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                                              resposta.Identificador + QLatin1Char('\''))
                              ->Campo(0)
                              .AsString()
                              .trimmed();
    DefinirConexaoGlobal(nullptr);
    return std::pair{saldos, marca};
  };

  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(QStringLiteral(ZORV_CLI_BIN),
          {QStringLiteral("--pasta"), pasta.Caminho(), QStringLiteral("carregar-saldo"), arquivo});
  ASSERT_TRUE(AguardarBaseAberta(p)) << p.readAllStandardError().toStdString();
  // The load has begun once the file received is kept in Arquivos/Recebidos;
  // a moment later it is into the file (the load of 40,000 workers takes
  // seconds longer). Wherever the signal finds it, nothing is committed yet.
  QElapsedTimer relogio;
  relogio.start();
  const QDir recebidos(pasta.Caminho() + QStringLiteral("Arquivos/Recebidos"));
  while (relogio.elapsed() < 60000 && recebidos.entryList(QDir::Files).isEmpty() && !p.waitForFinished(20))
    ;
  QThread::msleep(500);
  ASSERT_FALSE(p.waitForFinished(0)) << "a carga terminou antes do sinal: " << p.readAllStandardOutput().toStdString()
                                     << p.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(p.processId()), caso.sinal);
  ASSERT_TRUE(p.waitForFinished(60000)) << "o processo não terminou após " << caso.nome;
  if (caso.sinal != SIGKILL) {
    EXPECT_EQ(p.exitCode(), caso.saida);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("interrompido")));
  }
  EXPECT_EQ(contar(), (std::pair{0, QStringLiteral("-")}));
  EXPECT_TRUE(QFile::exists(arquivo));

  r = ExecutarCli(pasta.Caminho(), {QStringLiteral("carregar-saldo"), arquivo});
  EXPECT_EQ(r.codigo, 0) << r.saida.toStdString() << r.erro.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("Saldos gravados: %1;").arg(vinculos))) << r.saida.toStdString();
  EXPECT_EQ(contar(), (std::pair{vinculos, QStringLiteral("S")}));
  EXPECT_FALSE(QFile::exists(arquivo));
}

INSTANTIATE_TEST_SUITE_P(Processos, CargaSaldoInterrompida,
                         ::testing::Values(CasoSinal{SIGKILL, -1, "SIGKILL"}, CasoSinal{SIGTERM, 143, "SIGTERM"}),
                         [](const auto &info) { return std::string(info.param.nome); });

// The processed-guide return of a closing of many bonds, interrupted while
// it is loaded: the exit status says which signal, and nothing of it stays
// (no guide processed, no bond moved, no inconsistency row, the sent file's
// registry row as it was).
class RetornoInterrompido : public ::testing::TestWithParam<CasoSinal> {};

TEST_P(RetornoInterrompido, NaoDeixaNada) {
  const CasoSinal caso = GetParam();
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  ASSERT_EQ(FecharRecolhimentoGerado(pasta, 20000, 40), QString());
  // The bank's return of the termination file: every company guide paid
  // and processed.
  QStringList linhas = QString::fromLatin1(LerDoEnvelope(pasta.Caminho() + QStringLiteral("envio/GuiaZORV.ZVF"),
                                                         "GuiaZORV.ZV"))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_GT(linhas.size(), 40000);
  for (QString &l : linhas)
    if (l.startsWith(QLatin1String("10")))
      l.replace(260, 28, QStringLiteral("104012342025121520251217    "));
  const QString arquivo = pasta.Caminho() + QStringLiteral("RETORNO.ZVF");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  }
  auto estado = [&] {
    auto conexao = ConectarBase(pasta);
    auto contar = [&](const char *sql) {
      return conexao->AbrirConsulta(QString::fromLatin1(sql))->Campo(0).AsInteger();
    };
    const QStringList r{
        QString::number(contar("SELECT COUNT(*) FROM QHBTBG08_GUIA_TOTALIZADORA WHERE DT_PROCESSAMENTO IS NOT NULL")),
        QString::number(contar("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 3")),
        QString::number(contar("SELECT COUNT(*) FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 5")),
        conexao->AbrirConsulta(QStringLiteral("SELECT COALESCE(MAX(IC_ARQUIVO_VALIDO), '-') FROM QHBTBG13_ARQUIVO"))
            ->Campo(0)
            .AsString()
            .trimmed()};
    DefinirConexaoGlobal(nullptr);
    return r;
  };
  const QStringList antes = estado();
  ASSERT_EQ(antes.mid(0, 3), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));

  // Into the checking of the file: the whole load of 20,000 bonds takes about
  // a second on a quiet machine.
  const QString erro = InterromperCli(
      {QStringLiteral("--pasta"), pasta.Caminho(), QStringLiteral("carregar-retorno"), arquivo}, caso, 250);
  EXPECT_TRUE(erro.contains(QStringLiteral("interrompido (%1)").arg(QLatin1String(caso.nome)))) << erro.toStdString();
  EXPECT_EQ(estado(), antes);
}

INSTANTIATE_TEST_SUITE_P(Processos, RetornoInterrompido,
                         ::testing::Values(CasoSinal{SIGINT, 130, "SIGINT"}, CasoSinal{SIGTERM, 143, "SIGTERM"}),
                         [](const auto &info) { return std::string(info.param.nome); });

// Threads of a process whose signal mask leaves `sinal` unblocked.
int ThreadsQueRecebem(qint64 pid, int sinal) {
  int n = 0;
  const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString &t : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tarefas.filePath(t + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly))
      continue;
    for (const QByteArray &linha : status.readAll().split('\n'))
      if (linha.startsWith("SigBlk:") && !(linha.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (sinal - 1))))
        ++n;
  }
  return n;
}

// The desktop program on the offscreen platform ends on SIGTERM as its main
// window's closing does, within a few seconds: right as it opens the
// database, and once its first window waits for the user. Only the watcher
// thread takes the signal; a database engine thread cut short by it would
// leave the closing connection spinning until the grace period ends.
TEST(SinaisJanela, SigtermEncerraOPrograma) {
  for (const int esperaMs : {0, 2500}) {
    SCOPED_TRACE(esperaMs);
    PastaTemporaria pasta;
    pasta.CopiarBase();
    QProcess p;
    QProcessEnvironment env = Ambiente();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZORV_GUI_BIN), {QStringLiteral("--pasta"), pasta.Caminho()});
    ASSERT_TRUE(AguardarBaseAberta(p)) << p.readAllStandardError().toStdString();
    if (esperaMs > 0) {
      QThread::msleep(esperaMs);
      EXPECT_EQ(ThreadsQueRecebem(p.processId(), SIGTERM), 1);
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(p.waitForFinished(30000)) << "o programa não terminou após SIGTERM";
    const QString erro = QString::fromLocal8Bit(p.readAllStandardError());
    // The grace period is 20 s: a program that does not end by itself is
    // ended there.
    EXPECT_LT(relogio.elapsed(), 10000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << erro.toStdString();
    EXPECT_EQ(p.exitCode(), 143) << erro.toStdString();
  }
}

// The desktop program open on a folder and zorv-cli on the same folder: the
// script works beside it. A process whose engine wants the file for itself
// is refused with a message that names the program holding it.
TEST(DoisProgramas, JanelaAbertaEZorvCliNaMesmaPasta) {
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  QProcess janela;
  QProcessEnvironment env = Ambiente();
  env.remove(QStringLiteral("FIREBIRD"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  janela.setProcessEnvironment(env);
  janela.start(QStringLiteral(ZORV_GUI_BIN), {QStringLiteral("--pasta"), pasta.Caminho()});
  ASSERT_TRUE(AguardarBaseAberta(janela)) << janela.readAllStandardError().toStdString();

  auto cli = [&](const QProcessEnvironment &e, const QStringList &args) {
    QProcess p;
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta.Caminho()} + args);
    p.waitForFinished(60000);
    return std::pair{p.exitCode(), QString::fromUtf8(p.readAll())};
  };
  auto [codigo, texto] = cli(env, {QStringLiteral("importar-folha"), QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re")});
  EXPECT_EQ(codigo, 0) << texto.toStdString();
  std::tie(codigo, texto) = cli(env, {QStringLiteral("empresas")});
  EXPECT_EQ(codigo, 0) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("EMPRESA NUMERO 1 LTDA"))) << texto.toStdString();

  // An engine configured for exclusive use (the default of the engine).
  const QString nossa = RaizMotorCompartilhado();
  ASSERT_TRUE(QFileInfo::exists(nossa + QStringLiteral("/firebird.conf")));
  QTemporaryDir exclusiva;
  for (const QFileInfo &fi : QDir(nossa).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
    if (fi.fileName() != QLatin1String("firebird.conf"))
      ASSERT_TRUE(QFile::link(fi.symLinkTarget(), exclusiva.filePath(fi.fileName())));
  QFile conf(exclusiva.filePath(QStringLiteral("firebird.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("ServerMode = Super\n");
  conf.close();
  QProcessEnvironment outro = env;
  outro.insert(QStringLiteral("FIREBIRD"), exclusiva.path());
  std::tie(codigo, texto) = cli(outro, {QStringLiteral("empresas")});
  EXPECT_EQ(codigo, 2) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("aberta de modo exclusivo")) ||
              texto.contains(QStringLiteral("está aberta"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("zorv (processo %1)").arg(janela.processId()))) << texto.toStdString();

  ::kill(static_cast<pid_t>(janela.processId()), SIGTERM);
  EXPECT_TRUE(janela.waitForFinished(30000));
}

// Both programs answer --version without a display or a database.
TEST(Versao, AmbosOsProgramas) {
  for (const char *programa : {ZORV_CLI_BIN, ZORV_GUI_BIN}) {
    QProcess p;
    QProcessEnvironment env = Ambiente();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(programa), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << programa;
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().endsWith(QStringLiteral(ZORV_VERSAO_TESTE)))
        << programa;
  }
}

// The demonstration that scripts/executar.sh runs without a display, from a
// ready database with the sample index package (its two first steps, the
// database creation and the package import, are tested on their own) to an
// envelope that passes the layout check.
TEST(Demonstracao, SemTelaTerminaComEnvelopeConferido) {
  QTemporaryDir tmp;
  const QString demo = tmp.path() + QStringLiteral("/demonstracao");
  QProcess p;
  QProcessEnvironment env = Ambiente();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("ZORV_DEMO"), demo);
  env.insert(QStringLiteral("ZORV_DEMO_BASE"), QStringLiteral(ZORV_MODELO_INDICES_FDB));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("bash"), {QStringLiteral(ZORV_RAIZ "/scripts/demonstracao.sh"), QStringLiteral(ZORV_CLI_BIN)});
  ASSERT_TRUE(p.waitForFinished(600000));
  const QString saida = QString::fromUtf8(p.readAll());
  ASSERT_EQ(p.exitCode(), 0) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("Arquivo conforme o leiaute"))) << saida.toStdString();
  EXPECT_TRUE(saida.contains(QStringLiteral("Envelope de transmissão: %1/Envelope/GuiaZORV.ZVF").arg(demo)));
  EXPECT_TRUE(QFileInfo::exists(demo + QStringLiteral("/Envelope/GuiaZORV.ZVF")));

  // A folder that is not a demonstration folder is never replaced.
  const QString outra = tmp.path() + QStringLiteral("/meus-dados");
  QDir().mkpath(outra);
  QFile guardado(outra + QStringLiteral("/KLEP.ini"));
  ASSERT_TRUE(guardado.open(QIODevice::WriteOnly));
  guardado.close();
  env.insert(QStringLiteral("ZORV_DEMO"), outra);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), {QStringLiteral(ZORV_RAIZ "/scripts/demonstracao.sh"), QStringLiteral(ZORV_CLI_BIN)});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QFileInfo::exists(outra + QStringLiteral("/KLEP.ini")));
}

// cmake --install into a temporary prefix: the layout of a Debian program,
// and the installed zorv-cli creates a database from the installed scripts.
TEST(Instalacao, PrefixoTemporarioCriaBase) {
  QTemporaryDir prefixo;
  QProcess instalar;
  instalar.setProcessChannelMode(QProcess::MergedChannels);
  instalar.start(QStringLiteral(ZORV_CMAKE),
                 {QStringLiteral("--install"), QStringLiteral(ZORV_BUILD_DIR), QStringLiteral("--prefix"), prefixo.path()});
  ASSERT_TRUE(instalar.waitForFinished(300000));
  ASSERT_EQ(instalar.exitCode(), 0) << instalar.readAll().toStdString();
  for (const char *arquivo : {"bin/zorv", "bin/zorv-cli", "share/zorv/db/schema.sql", "share/zorv/db/dados/99_mensagens.sql",
                              "share/applications/zorv.desktop", "share/icons/hicolor/scalable/apps/zorv.svg"})
    EXPECT_TRUE(QFileInfo::exists(prefixo.path() + QLatin1Char('/') + QLatin1String(arquivo))) << arquivo;

  QTemporaryDir pasta;
  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(prefixo.path() + QStringLiteral("/bin/zorv-cli"),
          {QStringLiteral("--pasta"), pasta.path(), QStringLiteral("criar-base")});
  ASSERT_TRUE(p.waitForFinished(300000));
  const QString saida = QString::fromUtf8(p.readAllStandardOutput());
  ASSERT_EQ(p.exitCode(), 0) << saida.toStdString() << p.readAllStandardError().toStdString();
  // The scripts beside the installed program, not those of the source tree.
  EXPECT_TRUE(saida.contains(QStringLiteral("scripts de %1/share/zorv/db").arg(QDir(prefixo.path()).canonicalPath())))
      << saida.toStdString();
  EXPECT_TRUE(QFileInfo::exists(pasta.path() + QStringLiteral("/BD/ZORV.FDB")));
}

} // namespace
