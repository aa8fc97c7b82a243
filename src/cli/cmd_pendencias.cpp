// pendencias: what in the register waits on the user, most urgent first,
// each with what to do and the command that does it. Exit 1 when anything
// is pending, 0 when nothing is.

#include "cli/comandos.h"
#include "relatorios/pendencias.h"
#include "util/utilitarios.h"

namespace {

// A positive date becomes a quoted "yyyy-mm-dd" JSON string; zero or a negative value, which means
// no date, becomes the bare JSON null.
QString DataJson(double d) {
  return d > 0 ? TextoJson(Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyy-mm-dd"), true, d))
               : QStringLiteral("null");
}

// The command takes no positional arguments; anything left in argumentos after the options is a
// usage error, reported before the database is opened.
int PendenciasCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli [--json] pendencias" << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // The list is printed in the order LevantarPendencias returns it; neither output branch re-sorts
  // it.
  const TPendencias r = LevantarPendencias();
  QTextStream &o = *ctx.saida;
  if (ctx.json) {
    QStringList linhas;
    for (const TPendencia &p : r.Linhas) {
      QString vinculo = QStringLiteral("null");
      // A bond whose Inscricao is 0 counts as no bond, so "vinculo" stays JSON null instead of an
      // object of zeros.
      if (p.Vinculo.Inscricao != 0)
        vinculo = QStringLiteral("{\"tipo_inscricao\": %1, \"inscricao\": %2, \"pis\": %3, \"categoria\": %4, "
                                 "\"admissao\": %5}")
                      .arg(p.Vinculo.TipoInscricao)
                      .arg(p.Vinculo.Inscricao)
                      .arg(p.Vinculo.Pis)
                      .arg(p.Vinculo.Categoria)
                      .arg(DataJson(p.Vinculo.Admissao));
      // Each .arg call fills the lowest markers still left, so the chain must keep its order: the
      // two names fill %1-%2, the level number fills %3, the seven strings fill %4-%10 (Comando
      // and Arquivo become null when empty) and Quantidade fills %11.
      linhas << QStringLiteral("    {\"tipo\": %1, \"nivel\": %2, \"urgencia\": %3, \"data\": %4, \"descricao\": %5, "
                               "\"acao\": %6, \"comando\": %7, \"janela\": %8, \"arquivo\": %9, \"vinculo\": %10, "
                               "\"quantidade\": %11}")
                    .arg(TextoJson(NomeTipoPendencia(p.Tipo)), TextoJson(TextoNivelPendencia(p.Nivel)))
                    .arg(static_cast<int>(p.Nivel))
                    .arg(DataJson(p.Data), TextoJson(p.Descricao), TextoJson(p.Acao),
                         p.Comando.isEmpty() ? QStringLiteral("null") : TextoJson(p.Comando), TextoJson(p.Janela),
                         p.Arquivo.isEmpty() ? QStringLiteral("null") : TextoJson(p.Arquivo), vinculo)
                    .arg(p.Quantidade);
    }
    // With no items the array prints as "[]" on the key's line; otherwise each item gets its own
    // line, separated by ",\n", and the closing bracket is indented to match the key.
    o << "{\n  \"ultimo_pagamento_indices\": " << DataJson(r.UltimoPagamentoIndices) << ",\n  \"pendencias\": ["
      << (linhas.isEmpty() ? QString() : QStringLiteral("\n") + linhas.join(QStringLiteral(",\n")) + QStringLiteral("\n  "))
      << "]\n}" << Qt::endl;
  } else {
    // The index-table line appears only when a payment date is known (positive); the JSON output
    // always carries the key, with null in that case.
    if (r.UltimoPagamentoIndices > 0)
      o << "Tabelas de índices: pagamentos até " << Utilitarios().FormatarDataExibicao(r.UltimoPagamentoIndices)
        << ".\n";
    if (r.Linhas.isEmpty())
      o << "Nenhuma pendência." << Qt::endl;
    for (const TPendencia &p : r.Linhas) {
      o << "[" << TextoNivelPendencia(p.Nivel) << "] " << p.Descricao << "\n    O que fazer: " << p.Acao << "\n";
      if (!p.Comando.isEmpty())
        o << "    Comando: " << p.Comando << "\n";
      o << "    No programa: " << p.Janela << "\n";
    }
    o.flush();
  }
  // The exit code depends only on whether the list is empty, so JSON and text runs return the same
  // code.
  return r.Linhas.isEmpty() ? SaidaOk : SaidaProblemas;
}

// This is registered at static initialisation; the anonymous namespace keeps the name r1 from
// clashing with the r1 of the other command files.
const TRegistroComando r1(QStringLiteral("pendencias"), QStringLiteral("pendencias [--json]"),
                          QStringLiteral("lista o que aguarda o usuário, do mais urgente ao menos urgente"),
                          PendenciasCli);

} // namespace
