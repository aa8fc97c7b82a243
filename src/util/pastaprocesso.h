#pragma once
// Work folders of one process: named after the process that made them
// (prefix + pid + "-" + random), readable by their owner alone, removed by
// their run at its end, and by any later run when their process is gone (a
// run killed before it could clean up).

#include <QString>

// A new folder pai/prefixo<pid>-XXXXXX, owner-only; empty when it cannot be
// made (erro, when given, says why).
QString CriarPastaProcesso(const QString &pai, const QString &prefixo, QString *erro = nullptr);

// Removes the folders pai/prefixo<pid>-* whose process is gone.
void LimparPastasAbandonadas(const QString &pai, const QString &prefixo);

// The private folders of backup and restore inside the program's TEMP.
inline constexpr const char *PrefixoPastaBackup = ".zorv-backup-";
