// Built as if it were a file of the database layer: the messages live in the
// layer above, so their header must not be found.
#include "dados/dbutils.h"
#include "app/mensagens.h"

int CamadaAcima() { return 0; }
