/*
 * Shows the end of a payroll import through checks in a fixed order. Cancellation comes first,
 * then a refused declarant, then success with the offer of a balance request. Last comes failure:
 * a file with no name shows nothing, code 0396 gets its own error, and any other failure offers
 * the inconsistency report.
 */
#include "dialogos/importacaofolha.h"

#include "app/mensagens.h"
#include "arquivos/arqfolha.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "dialogos/oferta.h"
#include "solicitacao/solicitacaosaldo.h"

namespace {

// The balance request for the workers of an imported file (its key records
// of type 40).
void SolicitarSaldoImportacao(const TArrRegRegistro &registros) {
  TSolicitacaoSaldoRecisorio solicitacao;
  // A generated request shows its summary; one that failed without a message shows nothing.
  if (solicitacao.GerarSolicitacao(registros, *InteracaoAtual()))
    InteracaoAtual()->MostrarDialogo(solicitacao.Resumo(), mtInformacao, mbOKApenas, mbOK, 0);
  else if (!solicitacao.Mensagem.isEmpty())
    MostrarMensagem(QStringLiteral("SS") + solicitacao.Mensagem, mtErro, mbOKApenas, mbOK);
}

} // namespace

bool PerguntarTrocaResponsavel(const QStringList &argumentos) {
  // Replacing the declarant is the destructive answer: "Não" is the default.
  return ConfirmarExclusao("991903"_msg, argumentos);
}

void FinalizarImportacaoFolha(const TArqFolha &leitor, bool sucesso, bool cancelado,
                              const std::function<void()> &abrirRelatorio) {
  if (cancelado)
    return;
  if (leitor.ResponsavelRecusado) {
    MostrarMensagem("991904"_msg, mtInformacao, mbOKApenas, mbOK);
    return;
  }
  if (sucesso) {
    MostrarMensagem("990074"_msg, mtInformacao, mbOKApenas, mbOK);
    if (MostrarMensagem("990075"_msg, mtConfirmacao, mbSimNao, mbSim) == mrYes)
      SolicitarSaldoImportacao(leitor.Registros());
    return;
  }
  if (leitor.NomeArquivo.trimmed().isEmpty())
    return;
  if (leitor.Mensagem == QLatin1String("0396")) {
    MostrarMensagem(QStringLiteral("99") + "0396"_msg, mtErro, mbOKApenas, mbOK);
    return;
  }
  OferecerRelatorio("990209"_msg, abrirRelatorio);
}
