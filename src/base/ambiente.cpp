/*
 * Resolves the program folder once and keeps it in a process-wide value guarded by a mutex. The
 * first read takes ZORV_PASTA, else the application's folder, else the current folder, made
 * absolute and ending in "/". DefinirPastaPrograma replaces it at any time. CaminhoPrograma
 * appends relative paths with backslashes turned into slashes, and ConferirNomePastaPrograma
 * checks that raw folder bytes decode as UTF-8.
 */
#include "base/ambiente.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStringDecoder>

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

QString ConferirNomePastaPrograma(int argc, char **argv) {
  auto valido = [](const QByteArray &bruto) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(bruto);
    return !utf8.hasError();
  };
  // A --pasta in last position has no value after it and is not checked.
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--pasta" && !valido(QByteArray(argv[i + 1])))
      return QStringLiteral("O nome da pasta informada em --pasta não é um texto UTF-8 válido: "
                            "renomeie a pasta ou informe-a como o sistema a mostra.");
  if (!valido(qgetenv("ZORV_PASTA")))
    return QStringLiteral("O nome da pasta informada em ZORV_PASTA não é um texto UTF-8 válido.");
  return QString();
}
