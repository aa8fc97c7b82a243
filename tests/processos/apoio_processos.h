#pragma once
// What the process tests share: the environment the programs run in
// (zorv-cli run to its end on a program folder is ExecutarCli, and a
// generated payroll GravarFolhaGerada, of the shared test helpers).

#include "base_teste.h"
#include "fechamento_gerado.h"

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
