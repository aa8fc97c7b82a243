/*
 * Creates and removes per-process work folders named prefix + pid + "-" + random characters.
 * CriarPastaProcesso keeps the folder when it returns. LimparPastasAbandonadas reads the pid back
 * from each name to find the folders whose process is gone.
 */
#include "util/pastaprocesso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#ifdef Q_OS_UNIX
#include <csignal>
#endif

QString CriarPastaProcesso(const QString &pai, const QString &prefixo, QString *erro) {
  QTemporaryDir pasta(QDir(pai).filePath(prefixo + QString::number(QCoreApplication::applicationPid()) +
                                         QStringLiteral("-XXXXXX")));
  if (!pasta.isValid()) {
    if (erro)
      *erro = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pai), pasta.errorString());
    return QString();
  }
  // Without this the folder would be deleted when `pasta` goes out of scope at return.
  pasta.setAutoRemove(false);
  // QTemporaryDir makes it owner-only already; said again for the record.
  QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return pasta.path();
}

void LimparPastasAbandonadas(const QString &pai, const QString &prefixo) {
  const QDir dir(pai);
  const QStringList restos =
      dir.entryList({prefixo + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString &nome : restos) {
    // The pid is the text between the prefix and the first "-": "<prefixo>1234-abc123" gives 1234;
    // a non-number reads 0 and is skipped.
    const qint64 pid = nome.mid(prefixo.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
      continue;
#ifdef Q_OS_UNIX
    // Signal 0 only probes; the folder stays unless the process is reported missing (ESRCH).
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
      continue;
#endif
    QDir(dir.filePath(nome)).removeRecursively();
  }
}
