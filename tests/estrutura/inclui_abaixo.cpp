// Built as if it were a file of the database layer: the headers of the
// database itself and of the layers below it are found.
#include "dados/dbutils.h"
#include "util/utilitarios.h"

int CamadaAbaixo() { return 0; }
