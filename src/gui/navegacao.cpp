/*
 * Free helpers forward to the given TNavegacao when there is one. Without it, they fall back: only
 * the payment date is reloaded, and no window is enabled or disabled.
 */
#include "gui/navegacao.h"

#include "app/inicializacao.h"
#include "base/interacao.h"

void AtualizarArvore(TNavegacao *navegacao, TAba aba) {
  if (navegacao)
    navegacao->AtualizarArvore(aba);
  else
    CarregarDataPagamento();
}

void InformarConclusao(TNavegacao *navegacao, const QString &linha, bool aviso) {
  if (navegacao)
    navegacao->InformarConclusao(linha);
  if (aviso)
    InteracaoAtual()->MostrarDialogo(linha, mtInformacao, mbOKApenas, mbOK, 0);
}

void HabilitarJanela(TNavegacao *navegacao, bool habilitar) {
  if (navegacao)
    navegacao->HabilitarJanela(habilitar);
}
