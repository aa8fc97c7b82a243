// relatorio empresas | trabalhadores | alteracoes-cadastrais | arquivos-enviados:
// the register reports and the sent termination files, as PDF.

#include "cli/relatorioscli.h"
#include "relatorios/relcadastro.h"
#include "util/utilitarios.h"

namespace {

// It returns int, matching the static_cast<int> returns in the lambdas, so that each lambda's
// return statements deduce one type.
int Uso(TContextoCli &ctx, const QString &nome, const QString &opcoes) {
  *ctx.erro << "Uso: zorv-cli relatorio " << nome << (opcoes.isEmpty() ? QString() : QStringLiteral(" ") + opcoes)
            << " --pdf ARQ" << Qt::endl;
  return static_cast<int>(SaidaErro);
}

const TRegistroRelatorioCli rel1(QStringLiteral("empresas"), QString(),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   // The report takes no options, so any leftover argument is a
                                   // usage error.
                                   if (!ctx.argumentos.isEmpty())
                                     return Uso(ctx, QStringLiteral("empresas"), QString());
                                   // When Montar fails, rel stays null and the lambda still
                                   // returns SaidaOk; RelatorioCli turns that into its "no report"
                                   // result.
                                   auto r = std::make_unique<TRelEmpresas>();
                                   if (r->Montar())
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

const TRegistroRelatorioCli rel2(
    QStringLiteral("trabalhadores"), QStringLiteral("[--empresa INSC]"),
    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
      // --empresa is optional. When it is given, it must keep 1 to 14 digits once everything but
      // digits is stripped; for example "12.345.678/0001-90" keeps 14 digits and is accepted,
      // while "abc" keeps none and is refused.
      const QString empresa = ctx.Opcao(QStringLiteral("--empresa"));
      const QString digitos = Utilitarios().SomenteDigitos(empresa);
      if (!ctx.argumentos.isEmpty() || (!empresa.isEmpty() && (digitos.isEmpty() || digitos.size() > 14)))
        return Uso(ctx, QStringLiteral("trabalhadores"), QStringLiteral("[--empresa INSC]"));
      auto r = std::make_unique<TRelTrabalhadores>();
      // Without --empresa, Montar gets an empty list and true as its last argument; with it, a
      // one-element list and false.
      if (r->Montar(digitos.isEmpty() ? QStringList() : QStringList{digitos}, QStringLiteral("EMP.NO_RAZAO_SOCIAL"),
                    digitos.isEmpty()))
        rel = std::move(r);
      return static_cast<int>(SaidaOk);
    });

const TRegistroRelatorioCli rel3(QStringLiteral("alteracoes-cadastrais"), QString(),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   if (!ctx.argumentos.isEmpty())
                                     return Uso(ctx, QStringLiteral("alteracoes-cadastrais"), QString());
                                   // Same contract as the other builders: only a successful Montar
                                   // hands the report over through rel.
                                   auto r = std::make_unique<TRelAlteracaoCadastral>();
                                   if (r->Montar())
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

const TRegistroRelatorioCli rel4(QStringLiteral("arquivos-enviados"), QStringLiteral("[--arquivo ID]"),
                                 [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
                                   // --arquivo is optional and is passed to Montar as given, even
                                   // when empty; it is not validated here.
                                   const QString arquivo = ctx.Opcao(QStringLiteral("--arquivo"));
                                   if (!ctx.argumentos.isEmpty())
                                     return Uso(ctx, QStringLiteral("arquivos-enviados"), QStringLiteral("[--arquivo ID]"));
                                   auto r = std::make_unique<TRelArquivosEnviados>();
                                   // A failed Montar leaves rel null, and the lambda still returns
                                   // SaidaOk.
                                   if (r->Montar(arquivo))
                                     rel = std::move(r);
                                   return static_cast<int>(SaidaOk);
                                 });

} // namespace
