#include "util/utilitarios.h"

TUtilitarios &Utilitarios() {
  // Built on first call; one instance for the whole run.
  static TUtilitarios instancia;
  return instancia;
}
