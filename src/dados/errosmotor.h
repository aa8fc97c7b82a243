#pragma once
// The database engine speaks English. The failures a user can meet and act
// on (a server that does not answer, a database that cannot be written, a
// file that is not a database, another program changing the same rows) are
// told in Portuguese, with the engine's own text after it for support.

#include <QString>

enum class TErroMotor {
  Outro,          // none of the kinds below
  SemServidor,    // nothing answers at the server's address and port
  SomenteLeitura, // the file or its folder cannot be written
  NaoEBase,       // the file is not a usable database
  Conflito,       // another transaction holds the rows (lock conflict, deadlock, update conflict)
};

// The kind of an engine's error text.
TErroMotor ClassificarErroMotor(const QString &texto);

// The Portuguese message of the kind, followed by " Detalhe: " and the
// engine's text; the text unchanged when it is of none of the kinds (or is
// already one of these messages).
QString TraduzirErroMotor(const QString &texto);

// The message of a lock conflict on bonds.
QString TextoConflitoVinculos();
