#pragma once
// The embedded engine in its shared mode. By default the embedded engine
// opens a database file for its process alone, so the desktop program and
// an office script running zorv-cli on the same folder could not work side
// by side. Before the first connection of a process, the engine is pointed
// at a configuration root of our own (a private folder holding our
// firebird.conf and links to the installed engine's plugins, character sets
// and messages) whose ServerMode lets every process of the program open the
// file together; the lock folder (FIREBIRD_LOCK) is shared as before.

#include <QString>
#include <QStringList>

// Prepares the configuration root and sets FIREBIRD to it, unless FIREBIRD
// is already set (an administrator's own installation) or the installed
// engine cannot be found. Must run before the first database call of the
// process. Answers the root in use, empty when the engine's default stays.
QString PrepararMotorCompartilhado();

// Where that root lives: a folder of the user's own (under XDG_RUNTIME_DIR,
// else a folder of the temporary area named after the user id).
QString RaizMotorCompartilhado();

// The text our firebird.conf holds.
QByteArray ConfiguracaoMotorCompartilhado();

// The other programs (name and process number) that hold a file open, as
// far as the system lets this process see them.
QStringList ProgramasComArquivoAberto(const QString &arquivo);

// Whether a connection error is the engine's refusal of a file that another
// process opened in exclusive mode.
bool ErroBaseEmUsoExclusivo(const QString &erro);

// The Portuguese message for that refusal, naming the other programs.
QString TextoBaseEmUsoExclusivo(const QString &arquivo);
