#pragma once
// What the process tests share: the environment the programs run in, and
// zorv-cli run to its end on a program folder.

#include "base_teste.h"
#include "folha_gerador.h"

#include <QProcess>
#include <QSaveFile>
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

// A generated payroll file of that many bonds as the folder's ZORV.re; its path.
inline QString GravarFolhaGerada(const PastaTemporaria &pasta, int vinculos, int empresas) {
  TParametrosFolha parametros;
  parametros.vinculos = vinculos;
  parametros.empresas = empresas;
  const QString arquivo = pasta.Caminho() + QStringLiteral("ZORV.re");
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(GerarFolha(parametros)) < 0 || !f.commit())
    return QString();
  return arquivo;
}
