#pragma once
// A generated payroll, and a closed collection made as a user makes it: a generated payroll of
// `vinculos` bonds in `empresas` companies imported through zorv-cli into a
// program folder holding the database with the sample index package, the
// collection opened for 15/12/2025, every bond marked and the closing run.
// The test target compiles bench/folha_gerador.cpp.

#include "base_teste.h"
#include "folha_gerador.h"

#include <QSaveFile>

// A generated payroll file of that many bonds as the folder's ZORV.re; its
// path (empty when it could not be written).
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

// Empty when every step succeeded, else the step and what zorv-cli said.
inline QString FecharRecolhimentoGerado(const PastaTemporaria &pasta, int vinculos, int empresas) {
  const QString folha = GravarFolhaGerada(pasta, vinculos, empresas);
  if (folha.isEmpty())
    return QStringLiteral("não foi possível gravar a folha");
  for (const QStringList &args : {QStringList{QStringLiteral("--nao"), QStringLiteral("importar-folha"), folha},
                                  QStringList{QStringLiteral("abrir-recolhimento"), QStringLiteral("15/12/2025")},
                                  QStringList{QStringLiteral("marcar"), QStringLiteral("--todos")},
                                  QStringList{QStringLiteral("fechar"), QStringLiteral("--saida"),
                                              pasta.Caminho() + QStringLiteral("envio")}}) {
    const TSaidaCli r = ExecutarCli(pasta, args);
    if (r.codigo != 0)
      return args.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.Texto();
  }
  return {};
}
