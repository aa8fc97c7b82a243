// The guide check over every guide PDF of a run of "zorv-cli relatorio
// guias": for each company guide of the file, its PDF (named as the run
// names it) must show the stored 44 digits to the barcode reader in both
// copies and the typeable line to pdftotext. Prints how many passed; exit 1
// when any failed. Used by bench/guias_bench.sh.
//
//   guias_conferir PASTA_DO_PROGRAMA IDENTIFICADOR PASTA_DOS_PDFS

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "conferencia_guia.h"
#include "dados/dbutils.h"
#include "relatorios/guiasarquivo.h"
#include "util/utilitarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "uso: guias_conferir PASTA_DO_PROGRAMA IDENTIFICADOR PASTA_DOS_PDFS\n");
    return 2;
  }
  DefinirPastaPrograma(args.at(1));
  QString erro;
  if (Inicializar(erro, false) != TResultadoInicio::Ok) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 2;
  }
  QList<TGuiaDoArquivo> guias;
  if (!ListarGuiasArquivo(args.at(2), guias, &erro) || guias.isEmpty()) {
    std::fprintf(stderr, "sem guias: %s\n", qPrintable(erro));
    return 2;
  }
  Finalizar();
  QElapsedTimer relogio;
  relogio.start();
  int falhas = 0;
  for (const TGuiaDoArquivo &g : std::as_const(guias)) {
    const QString linha = g.Dado.LinhaDigitavel;
    const QString r = conferencia_guia::ConferirPdfGuias(
        QDir(args.at(3)).filePath(NomeArquivoGuia(g, TDocumentoGuias::Guias)),
        {Utilitarios().RemoverPosicoesVerificadoras(linha)}, {linha});
    if (!r.isEmpty()) {
      ++falhas;
      std::fprintf(stderr, "%s\n", qPrintable(r));
    }
  }
  std::printf("%lld guias conferidas, %d falhas (%.1f s)\n", static_cast<long long>(guias.size()), falhas,
              relogio.elapsed() / 1000.0);
  return falhas == 0 ? 0 : 1;
}
