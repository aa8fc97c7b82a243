/*
 * Runs the marking and unmarking of a participation on the movement tree. TMovimento's outcome is
 * turned into a TFimParticipacao, with the message for each refusal shown along the way.
 */
#include "dialogos/participacao.h"

#include "app/arvore.h"
#include "app/mensagens.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "dialogos/oferta.h"
#include "movimento/movimento.h"
#include "app/inicializacao.h"

namespace {

// A closed participation cannot change: the system box says so.
bool RecusarItemFechado(TMovimento &movimento, quintptr no) {
  if (!movimento.ItemFechado(no))
    return false;
  InteracaoAtual()->MostrarCaixaSistema(QStringLiteral("O item selecionado não pode ser modificado."),
                                        QStringLiteral("ZORV Eletrônica"), mtAviso);
  return true;
}

} // namespace

TFimParticipacao ExecutarParticipacao(TMovimento &movimento, quintptr id, const std::function<void()> &relatorio) {
  const TNoArvore *no = movimento.Arvore().No(id);
  // Only nodes up to level 2 take part; a missing or deeper node is not done, with no message.
  if (!no || no->Nivel() > 2)
    return TFimParticipacao::NaoFeita;
  if (RecusarItemFechado(movimento, id))
    return TFimParticipacao::Recusada;
  // Without a payment date (NullDate), nothing can be included, so FE0062 is shown.
  if (DataPagamentoRecolhimento == NullDate) {
    MostrarMensagem("FE0062"_msg, mtErro, mbOKApenas);
    return TFimParticipacao::Recusada;
  }
  const QString aviso = movimento.AvisosParticipacao(id, no->Nivel());
  // With no warnings the item is included without asking; otherwise the answer to the FE question
  // sets incluir.
  const bool incluir =
      aviso.isEmpty() || MostrarMensagem(QStringLiteral("FE") + aviso, mtConfirmacao, mbSimNao) == mrYes;
  // Every outcome except Feita ends as NaoFeita, after its own message or report offer.
  switch (movimento.Participar(id, incluir)) {
  case TMovimento::TParticipacao::Feita:
    return TFimParticipacao::Feita;
  case TMovimento::TParticipacao::Recusada:
    if (!movimento.Mensagem.isEmpty())
      MostrarMensagem(QStringLiteral("FE") + movimento.Mensagem, mtErro, mbOKApenas);
    break;
  case TMovimento::TParticipacao::Cancelada:
    break;
  case TMovimento::TParticipacao::ComInconsistencias:
    // This question names no default button.
    OferecerRelatorio("FE0224"_msg, relatorio, "FE0400"_msg, -1);
    break;
  }
  return TFimParticipacao::NaoFeita;
}

TFimParticipacao ExecutarDesmarcacao(TMovimento &movimento, quintptr no) {
  if (RecusarItemFechado(movimento, no))
    return TFimParticipacao::Recusada;
  // Unmarking asks no question and shows no message of its own beyond the closed-item refusal.
  return movimento.Desmarcar(no) ? TFimParticipacao::Feita : TFimParticipacao::NaoFeita;
}
