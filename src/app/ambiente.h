#pragma once
// Program folder and the process-wide values every layer reads.

#include <QString>

// Folder of the program, always ending in "/". It is the executable's folder
// unless --pasta or ZORV_PASTA named another one.
QString PastaPrograma();
void DefinirPastaPrograma(const QString &pasta);
// A path inside the program folder; parts joined with "/".
QString CaminhoPrograma(const QString &relativo);
