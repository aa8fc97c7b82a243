// libFuzzer: any bytes as a payroll file, through the reader's record parser
// and its structure, key and validation phases; an input whose first line is
// longer than a payroll record (360) goes to the identification-key
// occurrence reader instead, through its key and record passes. The storing phase is
// cancelled as soon as it starts, so every input meets the same database.
// A crash, a sanitizer report or an exception that escapes the reader is a
// finding; so is a run that stores anything.

#include "ambiente_fuzz.h"
#include "app/arvore.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/arqfolha.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TAmbienteFuzz &Ambiente() {
  static TAmbienteFuzz a(QStringLiteral("ZORV.re"));
  return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  TAmbienteFuzz &a = Ambiente();
  a.Escrever(dados, tamanho);
  TProgressoFuzz progresso;
  const uint8_t *fim = static_cast<const uint8_t *>(std::memchr(dados, '\n', tamanho));
  if ((fim ? static_cast<size_t>(fim - dados) : tamanho) > 400) {
    ExecutarOcorrencia(a, progresso);
    return 0;
  }
  TArqFolha folha;
  folha.NomeArquivo = a.arquivo;
  folha.Limites = {16 * 1024, 600};
  folha.Progresso = &progresso;
  folha.AtualizarArvore = [] {};
  try {
    if (folha.Processar()) {
      std::fprintf(stderr, "a run that should have been cancelled reported success\n");
      std::abort();
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (a.Contar(QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO")) != 0) {
    std::fprintf(stderr, "a cancelled run stored bonds\n");
    std::abort();
  }
  return 0;
}
