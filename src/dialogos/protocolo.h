#pragma once
// The record of a file's protocol as both programs hold it with the user.

#include <QString>

struct TDadosProtocolo;

// RegistrarProtocolo, asking "FE1191" when the file already has another
// protocol: Sim replaces it, Não (the default) keeps it and answers
// "FE1192".
QString RegistrarProtocoloPerguntando(const TDadosProtocolo &dados, QString *detalhe = nullptr,
                                      bool *assinanteConferido = nullptr);
