/*
 * Keeps the program folder in one mutex-guarded string. `PastaPrograma` fills it lazily from
 * ZORV_PASTA, the application's folder or the current directory, and `DefinirPastaPrograma`
 * overrides it. Both store an absolute path ending in '/', to which `CaminhoPrograma` appends a
 * relative path with backslashes turned into slashes.
 */
#include "app/ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_pasta;
} // namespace

QString PastaPrograma() {
  QMutexLocker trava(&g_mutex);
  if (g_pasta.isEmpty()) {
    QString base = qEnvironmentVariable("ZORV_PASTA");
    if (base.isEmpty())
      base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    g_pasta = QDir(base).absolutePath();
    if (!g_pasta.endsWith(QLatin1Char('/')))
      g_pasta += QLatin1Char('/');
  }
  return g_pasta;
}

void DefinirPastaPrograma(const QString &pasta) {
  QMutexLocker trava(&g_mutex);
  g_pasta = QDir(pasta).absolutePath();
  if (!g_pasta.endsWith(QLatin1Char('/')))
    g_pasta += QLatin1Char('/');
}

QString CaminhoPrograma(const QString &relativo) {
  QString r = relativo;
  r.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return PastaPrograma() + r;
}
