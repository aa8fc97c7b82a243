/*
 * Registers a file's protocol and asks the user before replacing one that is already recorded: a
 * first try with the last flag false, then, after "FE1191" and a Sim, a second try with it true.
 */
#include "dialogos/protocolo.h"

#include "app/mensagens.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "movimento/protocolo.h"

QString RegistrarProtocoloPerguntando(const TDadosProtocolo &dados, QString *detalhe, bool *assinanteConferido) {
  QString anterior;
  const QString codigo = RegistrarProtocolo(dados, detalhe, assinanteConferido, false, &anterior);
  if (codigo != QLatin1String("FE1191"))
    return codigo;
  if (MostrarMensagemArgumentos(codigo, mtConfirmacao, mbSimNao, {dados.Identificador, anterior, dados.Protocolo},
                                mbNao) != mrYes)
    return "FE1192"_msg;
  return RegistrarProtocolo(dados, detalhe, assinanteConferido, true);
}
