// relatorio guia / relatorio extrato: the company guide (the payment form
// with its barcode) and the worker's statement of a stored guide, as PDF.

#include "app/codigos.h"
#include "cli/comandos.h"
#include "movimento/guiatrabalhador.h"
#include "relatorios/relguia.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>

// In cmd_relatorio.cpp.
bool DestinoPdfCli(TContextoCli &ctx, const QFileInfo &destino);
int GravarPdfCli(TContextoCli &ctx, const TRelatorio &rel, const QFileInfo &destino);

int RelatorioGuiaCli(TContextoCli &ctx) {
  const QString nome = ctx.argumentos.value(0);
  const QString barras = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--barras")));
  const QString pis = Utilitarios().SomenteDigitos(ctx.Opcao(QStringLiteral("--pis")));
  const QString pdf = ctx.Opcao(QStringLiteral("--pdf"));
  if (ctx.argumentos.size() != 1 || pdf.isEmpty() || (barras.size() != 44 && barras.size() != 48) ||
      (nome == QLatin1String("guia") && !pis.isEmpty())) {
    *ctx.erro << "Uso: zorv-cli relatorio guia --barras CODIGO --pdf ARQ\n"
                 "     zorv-cli relatorio extrato --barras CODIGO [--pis PIS] --pdf ARQ\n"
                 "   (CODIGO: a linha digitável de 48 dígitos ou o código de barras de 44)"
              << Qt::endl;
    return SaidaErro;
  }
  const QFileInfo destino(pdf);
  if (!DestinoPdfCli(ctx, destino) || !AbrirBaseCli(ctx))
    return SaidaErro;
  // The guide's key is its typeable line.
  const QString linha = barras.size() == 44 ? Utilitarios().GerarLinhaDigitavel(barras) : barras;
  std::unique_ptr<TRelGuiaPadrao> rel;
  bool montado = false;
  if (nome == QLatin1String("guia")) {
    TDadoEmpresa dado;
    auto guia = std::make_unique<TRelGuiaTotalizadora>();
    montado = TRelGuiaTotalizadora::DadoDaGuia(linha, dado) && guia->Montar({dado});
    rel = std::move(guia);
  } else {
    auto extrato = std::make_unique<TRelPadraoRecolhimento>();
    QStringList chaves;
    if (!pis.isEmpty()) {
      // Every bond of the worker in the guide.
      TGuiaTrabalhador t;
      t.Chave = linha;
      t.ConsultarGuiasTrabalhador();
      for (t.Primeiro(); !t.FimDeDados(); t.Proximo()) {
        t.CarregarCampos();
        if (t.Vinculo().PIS == pis.toLongLong())
          chaves << ChaveTrabalhadorGuia(t.Vinculo().PIS, t.Vinculo().Admissao, t.Vinculo().Categoria);
      }
    }
    montado = (pis.isEmpty() || !chaves.isEmpty()) && extrato->Montar(linha, chaves);
    rel = std::move(extrato);
  }
  if (!montado) {
    if (!rel->Erro.isEmpty())
      *ctx.erro << rel->Erro << Qt::endl;
    EscreverMensagem(ctx, QStringLiteral("RE") + "0086"_msg);
    return SaidaProblemas;
  }
  return GravarPdfCli(ctx, *rel, destino);
}
