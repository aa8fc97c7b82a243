// libFuzzer: any bytes as the bank's identification-key occurrence file,
// through the reader's key and record passes (ExecutarOcorrencia). The
// storing stage is cancelled as soon as it starts, so every input meets the
// same database.

#include "ambiente_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  static TAmbienteFuzz *a = new TAmbienteFuzz(QStringLiteral("OCORRENCIA.ZV"));
  a->Escrever(dados, tamanho);
  TProgressoFuzz progresso;
  ExecutarOcorrencia(*a, progresso);
  return 0;
}
