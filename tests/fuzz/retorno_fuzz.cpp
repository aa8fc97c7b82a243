// libFuzzer: any bytes as a processed-guide return (or a rejected-resend
// file), through the reader's record parser and its structure, key and
// validation phases. The storing phase is cancelled as soon as it starts, so
// every input meets the same database. A crash, a sanitizer report or an
// exception that escapes the reader is a finding; so is a run that reports
// success or stores a guide.

#include "ambiente_fuzz.h"
#include "arquivos/arqguia.h"

#include <cstdio>
#include <cstdlib>

namespace {

TAmbienteFuzz &Ambiente() {
  static TAmbienteFuzz *a = [] {
    auto *novo = new TAmbienteFuzz(QStringLiteral("RETORNO.ZVF"));
    // A registry row for the identifier of the seed returns, so that inputs
    // derived from them reach the validation of every record.
    novo->conexao.ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO) VALUES "
        "('202606010930001230000000001234', 3, 'GuiaZORV.ZV')"));
    return novo;
  }();
  return *a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  TAmbienteFuzz &a = Ambiente();
  a.Escrever(dados, tamanho);
  TProgressoFuzz progresso;
  TArqRetornoGuia retorno(5);
  retorno.NomeArquivo = a.arquivo;
  // Small caps, so that inputs reach them (the seeds hold a file just
  // under and just over each).
  retorno.Limites = {16 * 1024, 600};
  retorno.Progresso = &progresso;
  try {
    if (retorno.Processar()) {
      std::fprintf(stderr, "a run that should have been cancelled reported success\n");
      std::abort();
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (a.Contar(QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA")) != 0) {
    std::fprintf(stderr, "a cancelled run stored guides\n");
    std::abort();
  }
  return 0;
}
