#pragma once
// Reports of "zorv-cli relatorio NOME ... --pdf ARQ" beyond the
// inconsistency reports: each file that owns a report registers its name
// with a static TRegistroRelatorioCli.

#include "cli/comandos.h"

#include <QList>
#include <functional>
#include <memory>

class TRelatorio;

struct TRelatorioCli {
  QString nome;
  QString uso; // the options after the name, e.g. "--empresa INSC"
  // Lays the report out from the remaining arguments (the name removed):
  // relatorio is set when the report has rows and left empty when it has
  // none ("RE0086"); a usage error answers SaidaErro.
  std::function<int(TContextoCli &, std::unique_ptr<TRelatorio> &relatorio)> montar;
  // A report that writes its own files (several PDFs into a folder) runs
  // whole from here instead, with its name still the first argument; its
  // usage then names every option itself and takes no --pdf.
  std::function<int(TContextoCli &)> executar;
};

class TRegistroRelatorioCli {
public:
  TRegistroRelatorioCli(const QString &nome, const QString &uso,
                        std::function<int(TContextoCli &, std::unique_ptr<TRelatorio> &)> montar);
  TRegistroRelatorioCli(const QString &nome, const QString &uso, std::function<int(TContextoCli &)> executar);
  static const QList<TRelatorioCli> &Relatorios();
};

// "relatorio NOME [options] --pdf ARQ" of one report.
QString UsoRelatorioCli(const TRelatorioCli &relatorio);
// Every report kind with its options, in name order, under "Relatórios:".
void ListarRelatoriosCli(QTextStream &saida);
