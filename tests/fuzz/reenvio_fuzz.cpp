// libFuzzer: any bytes as the bank's rejection of a resend request, through
// the processed-guide import (which recognises the file by its first line)
// and the rejected-resend reader's structure, key and field phases and its
// recording of the bank's occurrences. Nothing is stored but inconsistency
// rows, so every input meets the same register. The caps of the file and of
// a line are set small, so that inputs reach them (the seeds hold a file
// just under and just over each). A crash, a sanitizer report or an
// exception that escapes the reader is a finding; so is a run that reports
// success or stores a guide.

#include "ambiente_fuzz.h"
#include "arquivos/arqguia.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  static TAmbienteFuzz *a = new TAmbienteFuzz(QStringLiteral("REENVIO.ZVF"));
  // A first line blank from position 91 on is a rejected resend: the input
  // is kept that way, so that the run goes to that reader.
  QByteArray bytes(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
  const qsizetype fim = bytes.indexOf('\n');
  if (fim < 0 || fim < 91)
    return 0;
  for (qsizetype i = 90; i < fim; ++i)
    if (bytes.at(i) != ' ' && bytes.at(i) != '\r')
      return 0;
  a->Escrever(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
  TProgressoFuzz progresso;
  TArqRetornoGuia retorno(5);
  retorno.NomeArquivo = a->arquivo;
  retorno.Progresso = &progresso;
  retorno.Limites = {16 * 1024, 600};
  try {
    retorno.Processar();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "exception escaped the reader: %s\n", e.what());
    std::abort();
  }
  if (a->Contar(QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA")) != 0) {
    std::fprintf(stderr, "a rejected resend stored guides\n");
    std::abort();
  }
  return 0;
}
