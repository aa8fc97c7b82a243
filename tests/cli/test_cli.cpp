// zorv-cli as a subprocess on a temporary program folder.

#include "base_teste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>

#include <sys/stat.h>
#include <utility>

namespace {

// Exit code and decoded output of one run. saida stays -1 until a run fills it.
struct Execucao {
  int saida = -1;
  QString out;
  QString err;
};

// Starts the CLI binary with the inherited environment plus FIREBIRD_LOCK. ZORV_DB is set only
// when a folder is given. The call waits up to 120 s, then reads both streams as UTF-8.
Execucao Cli(const QStringList &args, const QByteArray &dbDir = QByteArray()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  if (!dbDir.isEmpty())
    env.insert(QStringLiteral("ZORV_DB"), QString::fromUtf8(dbDir));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZORV_CLI_BIN), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// --help exits 0 and mentions criar-base. An unknown command, no arguments, inconsistencias
// without --tipo and --tipo 9 all exit 2.
TEST(Cli, UsoEAjuda) {
  const Execucao ajuda = Cli({QStringLiteral("--help")});
  EXPECT_EQ(ajuda.saida, 0);
  EXPECT_TRUE(ajuda.out.contains(QStringLiteral("criar-base")));
  EXPECT_EQ(Cli({QStringLiteral("comando-inexistente")}).saida, 2);
  EXPECT_EQ(Cli({}).saida, 2);
  PastaTemporaria p;
  EXPECT_EQ(Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("inconsistencias")}).saida, 2);
  EXPECT_EQ(Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("inconsistencias"), QStringLiteral("--tipo"),
                 QStringLiteral("9")})
                .saida,
            2);
}

// The help names every report kind; "--help" after a command is that
// command's help, never an argument; an order that is none of the report's is refused.
TEST(Cli, AjudaDeCadaComandoERelatorio) {
  // The trailing space in "relatorio %1 " makes each name match whole, so a longer name beginning
  // with the same letters does not satisfy it.
  const Execucao ajuda = Cli({QStringLiteral("--help")});
  for (const char *relatorio : {"inconsistencias", "guia", "extrato", "empresas", "trabalhadores",
                                "alteracoes-cadastrais", "arquivos-enviados", "saldo-empresa", "ocorrencias-saldo",
                                "solicitacoes-saldo", "ocorrencias-chave", "solicitacao-reenvio"})
    EXPECT_TRUE(ajuda.out.contains(QStringLiteral("relatorio %1 ").arg(QLatin1String(relatorio))))
        << relatorio << "\n" << ajuda.out.toStdString();
  const struct {
    QStringList args;
    const char *uso;
  } casos[] = {
      {{QStringLiteral("carregar-saldo"), QStringLiteral("--help")}, "Uso: zorv-cli carregar-saldo ARQ"},
      {{QStringLiteral("importar-folha"), QStringLiteral("-h")}, "Uso: zorv-cli importar-folha ARQ"},
      {{QStringLiteral("relatorio"), QStringLiteral("saldo-empresa"), QStringLiteral("--help")},
       "Uso: zorv-cli relatorio saldo-empresa --empresa INSC"},
      {{QStringLiteral("relatorio"), QStringLiteral("--help")}, "relatorio ocorrencias-chave"},
  };
  // Each help request, including -h and "relatorio --help", exits 0 and prints that command's
  // usage line.
  for (const auto &c : casos) {
    const Execucao r = Cli(c.args);
    EXPECT_EQ(r.saida, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.uso))) << r.out.toStdString();
  }
  PastaTemporaria p;
  p.CopiarBase();
  // The list ends with --ordem so that each run below supplies only the order's value.
  const QStringList saldo{QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("relatorio"),
                          QStringLiteral("saldo-empresa"), QStringLiteral("--empresa"),
                          QStringLiteral("22333444000150"), QStringLiteral("--pdf"),
                          p.Caminho() + QStringLiteral("saldo.pdf"), QStringLiteral("--ordem")};
  // An order outside the allowed forms exits 2, and stderr lists the accepted columns.
  const Execucao errada = Cli(saldo + QStringList{QStringLiteral("xyz")});
  EXPECT_EQ(errada.saida, 2);
  EXPECT_TRUE(errada.err.contains(QStringLiteral("--ordem NU_PIS|NO_EMPREGADO"))) << errada.err.toStdString();
  // A valid order goes on (an empty register: RE0086).
  EXPECT_EQ(Cli(saldo + QStringList{QStringLiteral("NO_EMPREGADO DESC")}).saida, 1);
}

TEST(Cli, CriarBaseEListarInconsistencias) {
  PastaTemporaria p;
  // Removing KLEP.ini shows that criar-base writes a new one alongside the database.
  QFile::remove(p.Caminho() + QStringLiteral("KLEP.ini"));
  // ZORV_DB_DIR is passed on as ZORV_DB.
  const Execucao r = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("criar-base")}, ZORV_DB_DIR);
  ASSERT_EQ(r.saida, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(p.Banco()));
  EXPECT_TRUE(QFileInfo::exists(p.Caminho() + QStringLiteral("KLEP.ini")));
  // A second run leaves the existing base alone.
  EXPECT_EQ(Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("criar-base")}, ZORV_DB_DIR).saida, 0);

  {
    // Opens the new base directly to add one file-type-3 inconsistency. NU_MENSAGEM takes the
    // smallest message number in QHBTBT13. The block ends the object's lifetime before the CLI
    // opens the base.
    TIbxUtils c;
    c.NomeBanco = p.Banco();
    c.Usuario = QStringLiteral("SYSDBA");
    c.Senha = QStringLiteral("lorhavend");
    c.Conectar();
    c.ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO, CO_REGISTRO, "
        "NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NO_EMPREGADO) "
        "SELECT 1, MIN(NU_MENSAGEM), 3, '10', 7, 'CONTEUDO', 'MARIA' FROM QHBTBT13_MENSAGEM_SISTEMA"));
  }
  const Execucao l = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("--json"),
                          QStringLiteral("inconsistencias"), QStringLiteral("--tipo"), QStringLiteral("3")});
  ASSERT_EQ(l.saida, 0) << l.err.toStdString();
  EXPECT_TRUE(l.out.contains(QStringLiteral("\"linha\": 7"))) << l.out.toStdString();
  EXPECT_TRUE(l.out.contains(QStringLiteral("\"empregado\": \"MARIA\"")));
  const Execucao v = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("inconsistencias"),
                          QStringLiteral("--tipo"), QStringLiteral("1")});
  EXPECT_EQ(v.saida, 0);
  EXPECT_TRUE(v.out.contains(QStringLiteral("Nenhuma inconsistência")));
}

TEST(Cli, SemKlepIniFalhaComMensagem) {
  PastaTemporaria p;
  p.CopiarBase();
  // A base is present, but without KLEP.ini the command exits 2 with that message.
  QFile::remove(p.Caminho() + QStringLiteral("KLEP.ini"));
  const Execucao r = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("inconsistencias"),
                          QStringLiteral("--tipo"), QStringLiteral("1")});
  EXPECT_EQ(r.saida, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Arquivo KLEP.ini não existente.")));
}

// Commands other than criar-base never create a database: a missing one,
// or one named by BANCO_DADOS that does not exist, is reported.
TEST(Cli, BaseAusenteEInformadaNuncaCriada) {
  PastaTemporaria p;
  // An empty folder with no base: exit 2, no listing printed, and no database file left behind.
  const Execucao sem = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("empresas")}, ZORV_DB_DIR);
  EXPECT_EQ(sem.saida, 2);
  EXPECT_TRUE(sem.err.contains(QStringLiteral("Base de dados não encontrada"))) << sem.err.toStdString();
  EXPECT_FALSE(sem.out.contains(QStringLiteral("Nenhuma empresa")));
  EXPECT_FALSE(QFileInfo::exists(p.Banco()));

  // BANCO_DADOS points into a missing subfolder. CopiarBase still places the default base, so the
  // refusal concerns the named one, which is not created.
  const QString outra = p.Caminho() + QStringLiteral("outra/ZORV.FDB");
  p.EscreverIni("BANCO_DADOS=" + outra.toUtf8() + "\r\n");
  p.CopiarBase();
  const Execucao informada = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("empresas")}, ZORV_DB_DIR);
  EXPECT_EQ(informada.saida, 2);
  EXPECT_TRUE(informada.err.contains(QStringLiteral("BANCO_DADOS"))) << informada.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(outra));
}

// The server's administrator is named only for a database on a server, and
// a workstation without it never makes one there: each refusal says why and
// creates nothing.
TEST(Cli, CriarBaseComAdministradorSoEmServidor) {
  // A port of 127.0.0.1 where nothing listens: the server refuses at once.
  const QByteArray servidor = "BANCO_DADOS=127.0.0.1/1:/dados/ZORV.FDB\r\nTEMPO_CONEXAO=5\r\n";
  // Each case pairs an ini content and extra arguments with the text stderr must contain. An empty
  // ini means a local base; servidor names a remote one. The cases cover --administrador on a
  // local base, --usuario-programa alone, a password without --administrador, a server without
  // --administrador, and a program user name starting with a digit.
  struct Caso {
    QByteArray ini;
    QStringList args;
    const char *motivo;
  } casos[] = {
      {QByteArray(), {QStringLiteral("--administrador"), QStringLiteral("SYSDBA")}, "só vale para uma base em servidor"},
      {QByteArray(), {QStringLiteral("--usuario-programa"), QStringLiteral("ZORV")}, "Uso:"},
      {servidor, {QStringLiteral("--senha-administrador"), QStringLiteral("x")}, "Uso:"},
      {servidor, {}, "--administrador SYSDBA"},
      {servidor, {QStringLiteral("--administrador"), QStringLiteral("SYSDBA"), QStringLiteral("--usuario-programa"),
                  QStringLiteral("1ZORV")}, "Nome inválido"},
  };
  // Each case uses a fresh folder and must exit 2 with its reason and no database file.
  for (const Caso &c : casos) {
    PastaTemporaria p;
    p.EscreverIni(c.ini);
    const Execucao r = Cli(QStringList{QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("criar-base")} + c.args,
                           ZORV_DB_DIR);
    EXPECT_EQ(r.saida, 2) << c.motivo;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.motivo))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(p.Banco())) << c.motivo;
  }
}

// The program folder's name reaches the database whatever the locale; a
// name that is not UTF-8 is refused instead of becoming another folder.
TEST(Cli, PastaComAcentoEmQualquerLocaleENomeInvalidoRecusado) {
  // Builds a folder with accents and spaces holding a base copied from the template (owner
  // read/write) and an empty KLEP.ini.
  QTemporaryDir raiz;
  const QString pasta = raiz.filePath(QStringLiteral("Contábil São João"));
  ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/BD")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_MODELO_FDB), pasta + QStringLiteral("/BD/ZORV.FDB")));
  QFile::setPermissions(pasta + QStringLiteral("/BD/ZORV.FDB"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile ini(pasta + QStringLiteral("/KLEP.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.close();

  // Runs through /bin/sh with LC_ALL set. The binary and folder arrive as $0 and $1, and their
  // quoted expansions keep the spaces.
  auto executar = [](const QString &locale, const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/bin/sh"), args);
    p.waitForFinished(120000);
    return Execucao{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                    QString::fromUtf8(p.readAllStandardError())};
  };
  // In both the C and C.UTF-8 locales the folder is found and the empty company register is
  // reported.
  for (const QString &locale : {QStringLiteral("C"), QStringLiteral("C.UTF-8")}) {
    SCOPED_TRACE(locale.toStdString());
    const Execucao r = executar(locale, {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --pasta \"$1\" empresas"),
                                         QStringLiteral(ZORV_CLI_BIN), pasta});
    EXPECT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Nenhuma empresa cadastrada."))) << r.out.toStdString();
  }

  // "Contábil" written in Latin-1: not UTF-8.
  const QString latin1 = raiz.path() + QStringLiteral("/Cont\\341bil");
  // printf turns the octal escape into a single byte, giving a folder name that is not UTF-8. The
  // run must exit 2, name UTF-8, and leave the root holding only the accented folder.
  const Execucao r = executar(QStringLiteral("C.UTF-8"),
                              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --pasta \"$(printf \"$1\")\" criar-base"),
                               QStringLiteral(ZORV_CLI_BIN), latin1});
  EXPECT_EQ(r.saida, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("UTF-8"))) << r.err.toStdString();
  EXPECT_EQ(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Contábil São João")});
}

// An output folder that does not exist yet is created; a path taken by a
// file is refused with a message, before anything is done.
TEST(Cli, PastaDeSaidaCriadaQuandoAusente) {
  PastaTemporaria p;
  p.CopiarBase();
  const QString pasta = p.Caminho() + QStringLiteral("saida/relatorios");
  const Execucao r = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("relatorio"),
                          QStringLiteral("inconsistencias"), QStringLiteral("--tipo"), QStringLiteral("1"),
                          QStringLiteral("--pdf"), pasta + QStringLiteral("/inconsistencias.pdf")});
  // The nested output folder must exist afterwards, and stderr must not report a folder error; the
  // exit code is not checked here.
  EXPECT_TRUE(QFileInfo(pasta).isDir()) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QStringLiteral("pasta de saída"))) << r.err.toStdString();

  // A plain file placed where a folder of the PDF path should be.
  QFile arquivo(p.Caminho() + QStringLiteral("ocupado"));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  const Execucao f = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("relatorio"),
                          QStringLiteral("inconsistencias"), QStringLiteral("--tipo"), QStringLiteral("1"),
                          QStringLiteral("--pdf"), arquivo.fileName() + QStringLiteral("/x.pdf")});
  EXPECT_EQ(f.saida, 2);
  EXPECT_TRUE(f.err.contains(QStringLiteral("Não foi possível criar a pasta de saída"))) << f.err.toStdString();
}

} // namespace

// Every command that reads a file from outside, given a folder or a FIFO
// for the file, says what it is (without opening a FIFO, which would wait for
// a writer) and ends with exit 2.
TEST(Cli, PastaOuFifoNoLugarDoArquivoDizemOQueSao) {
  PastaTemporaria p;
  p.CopiarBase();
  // A directory named like the input file.
  const QString pasta = p.Caminho() + QStringLiteral("IND_ZORV.zip");
  QDir().mkpath(pasta);
  const QString fifo = p.Caminho() + QStringLiteral("fifo/IND_ZORV.zip");
  QDir().mkpath(p.Caminho() + QStringLiteral("fifo"));
  // A FIFO in its own subfolder, readable and writable by the owner only.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const char *comando : {"importar-folha", "carregar-retorno", "carregar-saldo", "carregar-ocorrencias",
                              "importar-indices", "restaurar", "conferir-rescisorio", "validar-envelope",
                              "protocolo"}) {
    // Each command runs once with the directory and once with the FIFO, and stderr must name which
    // one it got.
    for (const auto &[caminho, natureza] : {std::pair{pasta, QStringLiteral("é uma pasta")},
                                            std::pair{fifo, QStringLiteral("é um FIFO")}}) {
      SCOPED_TRACE(std::string(comando) + " " + natureza.toStdString());
      const Execucao e = Cli({QStringLiteral("--pasta"), p.Caminho(), QString::fromLatin1(comando), caminho});
      EXPECT_EQ(e.saida, 2);
      EXPECT_TRUE(e.err.contains(natureza)) << e.err.toStdString();
    }
  }
}
