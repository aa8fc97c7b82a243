#pragma once
// Program folder and the process-wide values every layer reads.

#include <QString>

// Folder of the program, always ending in "/". It is the executable's folder
// unless --pasta or ZORV_PASTA named another one.
QString PastaPrograma();
void DefinirPastaPrograma(const QString &pasta);
// A path inside the program folder; parts joined with "/".
QString CaminhoPrograma(const QString &relativo);

// The program folder named on the command line (--pasta) or by ZORV_PASTA
// must be valid UTF-8: every file name is handed on as UTF-8, and a name
// that is not would silently become another folder. Reads the raw bytes of
// the arguments and the environment; answers the reason of the refusal, or
// empty when both are usable.
QString ConferirNomePastaPrograma(int argc, char **argv);
