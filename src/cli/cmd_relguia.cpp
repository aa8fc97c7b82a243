// relatorio guia / relatorio extrato: the company guide (the payment form
// with its barcode) and the worker's statement of a stored guide, as PDF.

#include "base/codigos.h"
#include "cli/comandos.h"
#include "cli/relatorioscli.h"
#include "movimento/guiatrabalhador.h"
#include "relatorios/relguia.h"
#include "util/utilitarios.h"

namespace {

// The guide's typeable line from --barras (48 digits, or the 44 of the
// barcode); empty, with the usage printed, when it is neither.
QString LinhaDaGuia(TContextoCli &ctx, const QString &nome, const QString &opcoes) {
  // The option is stripped to digits, so a code typed with dots or spaces is accepted. A missing
  // option gives 0 digits and fails the length check.
  const QString barras = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--barras")));
  if (!ctx.argumentos.isEmpty() || (barras.size() != 44 && barras.size() != 48)) {
    *ctx.erro << "Uso: zorv-cli relatorio " << nome << " " << opcoes
              << " --pdf ARQ\n   (CODIGO: a linha digitável de 48 dígitos ou o código de barras de 44)" << Qt::endl;
    return QString();
  }
  // A 44-digit barcode is turned into the 48-digit typeable line, so both forms reach the lookups
  // as the same key.
  return barras.size() == 44 ? Utilitarios().GerarLinhaDigitavel(barras) : barras;
}

// A guide document laid out, or its reason printed.
void Entregar(TContextoCli &ctx, std::unique_ptr<TRelGuiaPadrao> documento, bool montado,
              std::unique_ptr<TRelatorio> &rel) {
  // On failure, the document's Erro is printed only when it is not empty. rel stays null either
  // way, so RelatorioCli adds its generic message.
  if (montado)
    rel = std::move(documento);
  else if (!documento->Erro.isEmpty())
    *ctx.erro << documento->Erro << Qt::endl;
}

const TRegistroRelatorioCli relGuia(QStringLiteral("guia"), QStringLiteral("--barras CODIGO"),
                                    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                      const QString linha =
                                          LinhaDaGuia(ctx, QStringLiteral("guia"), QStringLiteral("--barras CODIGO"));
                                      if (linha.isEmpty())
                                        return static_cast<int>(SaidaErro);
                                      TDadoEmpresa dado;
                                      auto guia = std::make_unique<TRelGuiaTotalizadora>();
                                      // Montar runs only when DadoDaGuia found the guide's company
                                      // data; the guide is laid out from that one-company list.
                                      const bool montado =
                                          TRelGuiaTotalizadora::DadoDaGuia(linha, dado) && guia->Montar({dado});
                                      Entregar(ctx, std::move(guia), montado, rel);
                                      // SaidaOk is returned even when nothing was built; success
                                      // is signalled by whether rel was filled.
                                      return static_cast<int>(SaidaOk);
                                    });

const TRegistroRelatorioCli relExtrato(
    QStringLiteral("extrato"), QStringLiteral("--barras CODIGO [--pis PIS]"),
    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
      // --pis is optional and is kept as digits only.
      const QString pis = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--pis")));
      const QString linha = LinhaDaGuia(ctx, QStringLiteral("extrato"), QStringLiteral("--barras CODIGO [--pis PIS]"));
      if (linha.isEmpty())
        return static_cast<int>(SaidaErro);
      QStringList chaves;
      if (!pis.isEmpty()) {
        // Every bond of the worker in the guide.
        TGuiaTrabalhador t;
        t.Chave = linha;
        // Each row must have CarregarCampos called before Vinculo() is read.
        t.ConsultarGuiasTrabalhador();
        for (t.Primeiro(); !t.FimDeDados(); t.Proximo()) {
          t.CarregarCampos();
          // PIS values are compared as numbers, so a --pis typed with leading zeros, such as
          // "012345", still matches 12345.
          if (t.Vinculo().PIS == pis.toLongLong())
            chaves << ChaveTrabalhadorGuia(t.Vinculo().PIS, t.Vinculo().Admissao, t.Vinculo().Categoria);
        }
      }
      auto extrato = std::make_unique<TRelPadraoRecolhimento>();
      // With --pis but no matching bond, nothing is built and rel stays null; without --pis,
      // Montar gets an empty key list.
      const bool montado = (pis.isEmpty() || !chaves.isEmpty()) && extrato->Montar(linha, chaves);
      Entregar(ctx, std::move(extrato), montado, rel);
      return static_cast<int>(SaidaOk);
    });

} // namespace
