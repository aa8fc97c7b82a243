#pragma once
// Checking a database before the connection proper: a server that accepts
// the connection and then never answers would hold the program for minutes,
// so the first contact runs on a thread of its own and is given up after
// the time limit of the settings.

#include <QString>

enum class TEstadoBanco {
  Existe,     // the database answered and accepted the login
  Ausente,    // the server (or the file system) says the file does not exist
  Falha,      // any other refusal; erro holds the reason
  SemResposta // nothing within the time limit
};

// Whether a database name points at a server ("host:/path",
// "host/port:/path", "inet://...") rather than a local file.
bool BancoRemoto(const QString &banco);

// Attaches to `banco` and detaches at once, waiting at most `segundos`.
TEstadoBanco SondarBanco(const QString &banco, const QString &usuario, const QString &senha, int segundos,
                         QString &erro);

// The message for a server that did not answer in time.
QString TextoSemResposta(const QString &banco, int segundos);
