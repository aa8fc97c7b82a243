// libFuzzer: any bytes as an index package (a zip archive), through the
// import: the entries' names and sizes, their extraction into TEMP, the
// control files and every line of the data files. A package the fuzzer
// could make valid would replace the index tables; the tables are compared
// before and after, so that a refused package that changes them is a
// finding. So is a crash, a sanitizer report, an exception that escapes the
// import, or a file left in TEMP.

#include "ambiente_fuzz.h"
#include "arquivos/importacaoindice.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  static TAmbienteFuzz *a = new TAmbienteFuzz(QStringLiteral("IND_ZORV.zip"));
  a->Escrever(dados, tamanho);
  const int antes = a->Contar(QStringLiteral("QHBTBT16_INDICE_GUIA_RESCISORIA"));
  TResultadoImportacaoIndice r;
  try {
    r = TImportacaoIndice().Importar(a->arquivo);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the import: %s\n", e.what());
    std::abort();
  }
  if (r.codigo != QLatin1String("0074") && a->Contar(QStringLiteral("QHBTBT16_INDICE_GUIA_RESCISORIA")) != antes) {
    std::fprintf(stderr, "a refused package changed the index tables\n");
    std::abort();
  }
  const QDir temp(TImportacaoIndice::PastaTemporaria());
  if (temp.exists() && !temp.entryList(QDir::Files).isEmpty()) {
    std::fprintf(stderr, "the import left files in TEMP\n");
    std::abort();
  }
  return 0;
}
