// A backup or a restore killed while its table files (the register in clear
// text) are on disk: they are only in the run's private folder, which the
// next start of the program removes.

#include "apoio_processos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>

namespace {

// The private folders of backup and restore in the folder's TEMP.
QStringList PastasPrivadas(const QString &temp) {
  return QDir(temp).entryList({QStringLiteral(".zorv-backup-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Starts zorv-cli with args and kills it (SIGKILL) once a private folder of
// TEMP holds a table file. False when the run ended first.
bool MatarComArquivosNaPasta(const QString &pasta, const QStringList &args) {
  const QString temp = pasta + QStringLiteral("TEMP");
  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta} + args);
  if (!p.waitForStarted(60000))
    return false;
  QElapsedTimer relogio;
  relogio.start();
  while (p.state() == QProcess::Running && relogio.elapsed() < 600000) {
    for (const QString &d : PastasPrivadas(temp))
      if (!QDir(QDir(temp).filePath(d)).entryList(QDir::Files).isEmpty()) {
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(60000);
        return true;
      }
    QThread::msleep(2);
  }
  return false;
}

TEST(BackupMorto, ArquivosDasTabelasSoNaPastaPrivadaERemovidosNoInicio) {
  PastaTemporaria pasta;
  pasta.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  const QString folha = GravarFolhaGerada(pasta, 8000, 20);
  ASSERT_FALSE(folha.isEmpty());
  ASSERT_EQ(ExecutarCli(pasta.Caminho(), {QStringLiteral("--nao"), QStringLiteral("importar-folha"), folha}).codigo, 0);
  const QString temp = pasta.Caminho() + QStringLiteral("TEMP");
  const QString zip = pasta.Caminho() + QStringLiteral("copia.zip");
  ASSERT_EQ(ExecutarCli(pasta.Caminho(), {QStringLiteral("backup"), zip}).codigo, 0);

  for (const QStringList &args : {QStringList{QStringLiteral("backup"), pasta.Caminho() + QStringLiteral("outra.zip")},
                                  QStringList{QStringLiteral("--sim"), QStringLiteral("restaurar"), zip}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    ASSERT_TRUE(MatarComArquivosNaPasta(pasta.Caminho(), args)) << "a execução terminou antes de ser interrompida";
    // Nothing in TEMP itself; the private folder is its owner's alone.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
    const QStringList privadas = PastasPrivadas(temp);
    ASSERT_EQ(privadas.size(), 1);
    EXPECT_EQ(QFileInfo(QDir(temp).filePath(privadas.first())).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());

    // Any start of the program removes it.
    EXPECT_EQ(ExecutarCli(pasta.Caminho(), {QStringLiteral("empresas")}).codigo, 0);
    EXPECT_TRUE(PastasPrivadas(temp).isEmpty());
  }
}

} // namespace
