#include "dialogos/oferta.h"

#include "app/mensagens.h"
#include "base/codigos.h"
#include "base/interacao.h"

void OferecerRelatorio(const QString &pergunta, const std::function<void()> &imprimir) {
  if (MostrarMensagem(pergunta, mtConfirmacao, mbSimNao, mbSim) == mrYes) {
    if (imprimir)
      imprimir();
  } else {
    MostrarMensagem("990476"_msg, mtInformacao, mbOKApenas, mbOK);
  }
}
