/*
 * Decides the end of a balance load. A cancelled run ends silently, and pending balances go
 * through the caller's Confirmar. The outcome then chooses between a failure message and the offer
 * to consult the loaded balances.
 */
#include "dialogos/cargasaldo.h"

#include "app/mensagens.h"
#include "arquivos/arqcargasaldo.h"
#include "base/codigos.h"
#include "base/interacao.h"

bool FinalizarCargaSaldo(TArqCargaSaldo &leitor, bool sucesso, bool cancelado, const QString &codigo,
                         const TFinalizacaoCargaSaldo &acoes) {
  if (cancelado)
    return false;
  QString resultado = codigo;
  if (!leitor.Pendentes().isEmpty() && acoes.Confirmar) {
    bool limpo = true;
    const int resposta = acoes.Confirmar(leitor, limpo);
    // The answer is marked as the request only while nothing has been saved; any nonzero answer
    // (saved or cancelled) marks it true.
    if (!leitor.AlgoGravado())
      leitor.MarcarSolicitacao(resposta != 0);
    if (resposta == 2)
      return false;
    // Saving a balance that was not clean turns the run into a failure with code 0253, which is
    // shown as information rather than as an error.
    if (resposta == 1 && !limpo) {
      sucesso = false;
      resultado = "0253"_msg;
    }
  }
  if (!sucesso) {
    if (resultado == QLatin1String("0253"))
      MostrarMensagem(QStringLiteral("CT") + "0253"_msg, mtInformacao, mbOKApenas, mbOK);
    else if (!resultado.isEmpty())
      MostrarMensagem(QStringLiteral("CT") + resultado, mtErro, mbOKApenas, mbOK);
    return false;
  }
  if (MostrarMensagem(QStringLiteral("CT") + "0076"_msg, mtConfirmacao, mbSimNao, mbSim) == mrYes && acoes.Consultar)
    acoes.Consultar();
  return true;
}
