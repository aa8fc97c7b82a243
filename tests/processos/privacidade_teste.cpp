// The register is its owner's: what zorv-cli writes in a program folder is
// readable by the user alone whatever the umask, no file but KLEP.ini holds
// a password, the SQL log keeps to its size through a large import, and a
// backup protected by the shared password says so and still restores.

#include "apoio_processos.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace {

// The mask a session commonly has, for the length of a test.
class MascaraComum {
public:
  MascaraComum() : m_anterior(::umask(022)) {}
  ~MascaraComum() { ::umask(m_anterior); }

private:
  mode_t m_anterior;
};

unsigned Modo(const QString &caminho) {
  struct stat st{};
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void Acrescentar(const QString &arquivo, const QByteArray &linhas) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write(linhas);
}

// A new program folder used for a whole month under umask 022: every file
// and folder the programs made in it is the owner's alone, and the two
// passwords of KLEP.ini are in no file but KLEP.ini (the SQL log, the error
// log, the reports, the envelope and the backup included).
TEST(Privacidade, PastaNovaSoDoDonoESemSenhasNosArquivos) {
  MascaraComum mascara;
  QTemporaryDir raiz;
  const QString pasta = raiz.filePath(QStringLiteral("escritorio"));
  ASSERT_TRUE(QDir().mkpath(pasta));
  const QString arquivos = pasta + QStringLiteral("/Arquivos");
  const QByteArray senhaBanco = "banco-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
  const QByteArray senhaBackup = "copia-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch() * 7);

  TSaidaCli r = ExecutarCli(pasta, {QStringLiteral("--db"), QStringLiteral(ZORV_DB_DIR), QStringLiteral("criar-base")});
  ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
  Acrescentar(pasta + QStringLiteral("/KLEP.ini"),
              "LOGSQL=S\r\nSENHA_BD=" + senhaBanco + "\r\nSENHA_BACKUP=" + senhaBackup + "\r\n");
  const QString ruim = raiz.filePath(QStringLiteral("ruim.zip"));
  {
    QFile f(ruim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
  }
  struct Passo {
    QStringList args;
    int codigo;
  } passos[] = {
      {{QStringLiteral("importar-indices"), QStringLiteral(ZORV_AMOSTRA_INDICES)}, 0},
      {{QStringLiteral("--nao"), QStringLiteral("importar-folha"), QStringLiteral(ZORV_DB_DIR "/amostra/ZORV.re")}, 0},
      {{QStringLiteral("abrir-recolhimento"), QStringLiteral("15/12/2025")}, 0},
      {{QStringLiteral("marcar"), QStringLiteral("--todos")}, 0},
      {{QStringLiteral("fechar"), QStringLiteral("--saida"), arquivos + QStringLiteral("/Guia Rescisoria")}, 0},
      {{QStringLiteral("relatorio"), QStringLiteral("empresas"), QStringLiteral("--pdf"), arquivos + QStringLiteral("/empresas.pdf")}, 0},
      {{QStringLiteral("backup"), arquivos + QStringLiteral("/copia.zip")}, 0},
      {{QStringLiteral("restaurar"), arquivos + QStringLiteral("/copia.zip")}, 0},
      {{QStringLiteral("restaurar"), ruim}, 1}, // the error log gets its entry
  };
  for (const Passo &p : passos) {
    r = ExecutarCli(pasta, p.args);
    EXPECT_EQ(r.codigo, p.codigo) << p.args.join(QLatin1Char(' ')).toStdString() << "\n"
                                  << r.saida.toStdString() << r.erro.toStdString();
    EXPECT_FALSE(r.erro.contains(QStringLiteral("chmod"))) << r.erro.toStdString(); // KLEP.ini is 0600
    EXPECT_FALSE(r.erro.contains(QStringLiteral("senha padrão"))) << r.erro.toStdString();
  }

  for (const char *nome : {"KLEPBD.log", "LogErro.log", "KLEP.ini", "BD/ZORV.FDB", "Arquivos/copia.zip",
                           "Arquivos/empresas.pdf", "Arquivos/Guia Rescisoria/GuiaZORV.ZVF"})
    EXPECT_TRUE(QFileInfo::exists(pasta + QLatin1Char('/') + QLatin1String(nome))) << nome;
  for (const char *nome : {"BD", "Arquivos", "Arquivos/Solicitacao de Saldo", "TEMP"})
    EXPECT_TRUE(QFileInfo(pasta + QLatin1Char('/') + QLatin1String(nome)).isDir()) << nome;
  int vistos = 0;
  QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    const QFileInfo info(caminho);
    ++vistos;
    EXPECT_EQ(Modo(caminho), info.isDir() ? 0700u : 0600u) << caminho.toStdString();
    if (info.isFile() && info.fileName() != QLatin1String("KLEP.ini")) {
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
      const QByteArray conteudo = f.readAll();
      EXPECT_FALSE(conteudo.contains(senhaBanco)) << caminho.toStdString();
      EXPECT_FALSE(conteudo.contains(senhaBackup)) << caminho.toStdString();
    }
  }
  EXPECT_GT(vistos, 15);
}

// At start zorv-cli warns, in one line, of a KLEP.ini holding a password
// that others can read, and says how to fix it.
TEST(Privacidade, AvisoDoKlepIniLegivelPorOutros) {
  PastaTemporaria pasta;
  pasta.EscreverIni("SENHA_BACKUP=senha do escritorio\r\n");
  const QString ini = pasta.Caminho() + QStringLiteral("KLEP.ini");
  ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther));
  TSaidaCli r = ExecutarCli(pasta.Caminho(), {QStringLiteral("inconsistencias")});
  EXPECT_EQ(r.erro.count(QStringLiteral("chmod 600")), 1) << r.erro.toStdString();
  ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  r = ExecutarCli(pasta.Caminho(), {QStringLiteral("inconsistencias")});
  EXPECT_FALSE(r.erro.contains(QStringLiteral("chmod"))) << r.erro.toStdString();
}

// A backup protected by the shared password says so in one line (and in
// JSON); a folder with an office password restores it all the same (the
// shared one is tried after its own); an archive of the office's password
// is refused where that password is not set.
TEST(Privacidade, BackupComSenhaPadraoAvisaERestaura) {
  QTemporaryDir saida;
  PastaTemporaria padrao;
  padrao.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  PastaTemporaria escritorio;
  escritorio.CopiarBase();
  escritorio.EscreverIni("SENHA_BACKUP=senha do escritorio\r\n");
  ASSERT_TRUE(QFile::setPermissions(escritorio.Caminho() + QStringLiteral("KLEP.ini"),
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  const QString a = saida.filePath(QStringLiteral("padrao.zip"));
  const QString b = saida.filePath(QStringLiteral("escritorio.zip"));

  TSaidaCli r = ExecutarCli(padrao.Caminho(), {QStringLiteral("backup"), a});
  ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
  const QStringList avisos = r.erro.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(avisos.size(), 1) << r.erro.toStdString();
  EXPECT_TRUE(avisos.first().contains(QStringLiteral("senha padrão")) && avisos.first().contains(QStringLiteral("SENHA_BACKUP")))
      << avisos.first().toStdString();
  r = ExecutarCli(padrao.Caminho(), {QStringLiteral("--json"), QStringLiteral("backup"), QStringLiteral("--substituir"), a});
  EXPECT_TRUE(r.saida.contains(QStringLiteral("\"senha_padrao\": true"))) << r.saida.toStdString();

  r = ExecutarCli(escritorio.Caminho(), {QStringLiteral("restaurar"), a});
  EXPECT_EQ(r.codigo, 0) << r.saida.toStdString() << r.erro.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("990255"))) << r.saida.toStdString();
  r = ExecutarCli(escritorio.Caminho(), {QStringLiteral("--json"), QStringLiteral("backup"), b});
  EXPECT_EQ(r.codigo, 0) << r.erro.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("\"senha_padrao\": false"))) << r.saida.toStdString();
  EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();

  r = ExecutarCli(padrao.Caminho(), {QStringLiteral("restaurar"), b});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.saida.contains(QStringLiteral("990104"))) << r.saida.toStdString();
  // The index tables of the first folder came through.
  auto conexao = ConectarBase(escritorio);
  EXPECT_FALSE(conexao->AbrirConsulta(QStringLiteral("SELECT FIRST 1 1 FROM QHBTBT18_INDICE_PRORATA"))->IsEmpty());
}

// The SQL log of a 20,000-bond import, with a size of 1 MB and three files:
// watched while the import runs, no file ever passes the size and there are
// never more than three; the oldest entries went.
TEST(Privacidade, LogSqlNaoPassaDoTamanhoNumaImportacaoGrande) {
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  pasta.EscreverIni("LOGSQL=S\r\nTAMANHO_LOG=1\r\nARQUIVOS_LOG=3\r\n");
  const QString folha = GravarFolhaGerada(pasta, 20000, 20);
  ASSERT_FALSE(folha.isEmpty());
  constexpr qint64 kLimite = qint64(1) << 20;
  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(QStringLiteral(ZORV_CLI_BIN),
          {QStringLiteral("--pasta"), pasta.Caminho(), QStringLiteral("--nao"), QStringLiteral("importar-folha"), folha});
  ASSERT_TRUE(p.waitForStarted());
  const QDir dir(pasta.Caminho());
  qint64 maior = 0;
  int maisArquivos = 0;
  int olhadas = 0;
  while (!p.waitForFinished(20)) {
    const QFileInfoList logs = dir.entryInfoList({QStringLiteral("KLEPBD.log*")}, QDir::Files);
    maisArquivos = qMax(maisArquivos, static_cast<int>(logs.size()));
    for (const QFileInfo &l : logs)
      maior = qMax(maior, QFileInfo(l.filePath()).size());
    ++olhadas;
  }
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList logs = dir.entryList({QStringLiteral("KLEPBD.log*")}, QDir::Files, QDir::Name);
  EXPECT_EQ(logs, (QStringList{QStringLiteral("KLEPBD.log"), QStringLiteral("KLEPBD.log.1"),
                               QStringLiteral("KLEPBD.log.2")}));
  for (const QString &l : logs) {
    maior = qMax(maior, QFileInfo(dir.filePath(l)).size());
    EXPECT_EQ(Modo(dir.filePath(l)), 0600u) << l.toStdString();
  }
  EXPECT_LE(maior, kLimite);
  EXPECT_GT(maior, kLimite / 2);
  EXPECT_LE(maisArquivos, 3);
  EXPECT_GT(olhadas, 10);
}

} // namespace
