#pragma once
// The program's logs in the program folder, the SQL log KLEPBD.log and the
// error log LogErro.log, are appended to an entry at a time through here.
// A log never grows past its size: when an entry would take the file past
// it, the file becomes NAME.1 (NAME.1 becomes NAME.2, and so on; the oldest
// goes) and a new one starts. An entry larger than the whole size is cut.
// No entry keeps a password: the text a statement gives after PASSWORD, and
// the value of a SENHA_ setting, are written as asterisks. The files are
// their owner's alone. Several processes may append to one log at once.

#include <QString>
#include <QtGlobal>

struct TLimiteLog {
  qint64 bytesPorArquivo = qint64(10) << 20;
  // How many files a log keeps: the current one and the older ones
  // (NAME.1 … NAME.N-1).
  int arquivos = 3;
};

// The limit of the logs for the rest of the run (from KLEP.ini).
void DefinirLimiteLog(const TLimiteLog &limite);
TLimiteLog LimiteLog();

// Appends the entry to the log file; false when it could not be written.
bool AcrescentarAoLog(const QString &arquivo, const QString &entrada);

// The text with the passwords it carries replaced by asterisks.
QString OcultarSenhas(const QString &texto);
