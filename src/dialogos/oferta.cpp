/*
 * Holds the shared end-of-job dialogs: the offer of a report and the warning that one printed
 * nothing.
 */
#include "dialogos/oferta.h"

#include "app/mensagens.h"
#include "base/codigos.h"
#include "base/interacao.h"

void OferecerRelatorio(const QString &pergunta, const std::function<void()> &imprimir, const QString &aviso,
                       int padrao) {
  // On Yes with no imprimir, the else branch runs, so aviso is shown just as on No.
  if (MostrarMensagem(pergunta, mtConfirmacao, mbSimNao, padrao) == mrYes && imprimir)
    imprimir();
  else if (!aviso.isEmpty())
    MostrarMensagem(aviso, mtInformacao, mbOKApenas, mbOK);
}

bool AvisarSeVazio(bool impresso) {
  if (!impresso)
    MostrarMensagem(QStringLiteral("RE") + "0086"_msg, mtInformacao, mbOKApenas, mbOK);
  return impresso;
}
