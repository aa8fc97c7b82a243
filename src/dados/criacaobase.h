#pragma once
// Building the database file from the scripts delivered with the program:
// db/schema.sql creates the tables, then every db/dados/*.sql, in file-name
// order, fills the reference tables in one transaction. The file is built
// under a temporary name and renamed into place only when everything
// succeeded, so a half-built database never stays behind.

#include <QString>
#include <QStringList>

class TProgresso;

// Splits a script into statements at every ";" outside quoted text and
// comments. Comment-only and blank pieces are dropped.
QStringList DividirScript(const QString &texto);

// The folder holding schema.sql and dados/: ZORV_DB when set, else the
// installed copy beside the program (bin/../share/zorv/db), else the source
// tree's db/ the program was built from. Empty when none is found.
QString LocalizarPastaScripts();

// Creates the database file `arquivo` from the scripts in `pastaScripts`.
// Fails (and leaves no file) when the file already exists or any statement
// fails; `erro` then says why.
bool CriarBase(const QString &arquivo, const QString &pastaScripts, const QString &usuario, const QString &senha,
               QString &erro, TProgresso *progresso = nullptr);

// Removes the half-built files ("ZORV.FDB.criando-PID") beside a database
// file whose creating process no longer runs (a creation that was killed).
// A file of a process still running is left alone.
void RemoverBasesInacabadas(const QString &arquivo);
