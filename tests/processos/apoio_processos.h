#pragma once
// What the process tests share: the environment the programs run in, and
// zorv-cli run to its end on a program folder.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

inline QProcessEnvironment Ambiente() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  env.remove(QStringLiteral("ZORV_DB"));
  env.remove(QStringLiteral("ZORV_PASTA"));
  return env;
}

struct TSaidaCli {
  int codigo = -1;
  QString saida;
  QString erro;
};

// zorv-cli --pasta pasta args…, waited for up to limiteMs.
inline TSaidaCli RodarCli(const QString &pasta, const QStringList &args, int limiteMs = 600000) {
  QProcess p;
  p.setProcessEnvironment(Ambiente());
  p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta} + args);
  TSaidaCli r;
  if (!p.waitForFinished(limiteMs))
    p.kill();
  r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.saida = QString::fromUtf8(p.readAllStandardOutput());
  r.erro = QString::fromUtf8(p.readAllStandardError());
  return r;
}
