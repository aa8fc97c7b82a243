/*
 * Restores a backup through RestaurarBackup with a question callback that counts every answer
 * except Não as yes.
 */
#include "dialogos/restauracao.h"

#include "app/mensagens.h"
#include "base/codigos.h"
#include "base/interacao.h"

TResultadoBackup RestaurarBackupPerguntando(const QString &arquivo, TProgresso *progresso) {
  return RestaurarBackup(arquivo, progresso,
                         [] { return MostrarMensagem("990477"_msg, mtConfirmacao, mbSimNao, mbSim) != mrNo; });
}
