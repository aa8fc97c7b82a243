#pragma once
// The restore of a backup as both programs hold it with the user.

#include "manutencao/backup.h"

// RestaurarBackup, asking "990477" when the backup is of another version:
// Sim (the default) validates its bonds now, Não marks them for later.
TResultadoBackup RestaurarBackupPerguntando(const QString &arquivo, TProgresso *progresso = nullptr);
