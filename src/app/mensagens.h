#pragma once
// The system messages: a key (a four-digit code, or a screen prefix and the
// code) names a row of the message table; its text, with "&" replaced by the
// arguments in order, is shown through the interaction in force.

#include "base/interacao.h"

#include <QString>
#include <QStringList>

int MostrarMensagem(const QString &chave, TTipoDialogo tipo, TBotoes botoes, int padrao = -1,
                    const QString &argumento = QString(), int contextoAjuda = 0);
int MostrarMensagemArgumentos(const QString &chave, TTipoDialogo tipo, TBotoes botoes, const QStringList &argumentos,
                              int padrao = -1, const QString &textoPronto = QString(), int contextoAjuda = 0);
// The text a key would show (the dialog's text), with its type possibly
// turned into error when the key is unknown or the database fails.
QString TextoMensagem(const QString &chave, const QStringList &argumentos, TTipoDialogo &tipo,
                      const QString &textoPronto = QString());
// The message of a field left in a wrong state: 0 "0078", 1 "0001", 2 "0068"
// after the screen's prefix; any other kind shows nothing.
void MostrarMensagemCampo(const QString &prefixo, int tipo);
// A question whose "Sim" destroys data (deleting a company, a worker, a
// complement; throwing typed data away): "Não" is the default button, so
// a stray Enter keeps the data. True only when the answer is "Sim".
bool ConfirmarExclusao(const QString &chave, const QStringList &argumentos = {});
// A typed date: empty shows codigoVazio (unless it is empty too), a text that
// is not a date shows codigoInvalido; true when the field may stand.
bool ValidarCampoData(const QString &texto, const QString &prefixo, const QString &codigoVazio,
                      const QString &codigoInvalido);
// Deletes the inconsistency rows of one file kind; false when the database
// refused.
bool LimparInconsistencias(int tipoArquivo);
