// carregar-retorno: the bank's processed-guide return (or its rejection of a
// resend request), with a progress bar when the standard error is a terminal.

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/resumos.h"
#include "app/inconsistencia.h"
#include "base/interacao.h"
#include "arquivos/arqguia.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "dados/dbutils.h"
#include "relatorios/relguia.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

int CarregarRetornoCli(TContextoCli &ctx) {
  const QString arquivo = ArquivoEntradaCli(ctx, "carregar-retorno ARQ   (o arquivo de guias processadas na BELVO, .ZVF)");
  if (arquivo.isEmpty())
    return SaidaErro;
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
  progresso.PrepararProgresso(QStringLiteral("Importação de Arquivo Processado"),
                              {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                               QStringLiteral("Incluindo informações na base")});
  TArqRetornoGuia retorno(5);
  retorno.NomeArquivo = arquivo;
  retorno.Progresso = &progresso;
  const bool ok = retorno.Processar();
  progresso.Encerrar();
  if (ok) {
    *ctx.saida << ResumoRetornoGuias(retorno.VinculosProcessados) << Qt::endl;
    return SaidaOk;
  }
  if (retorno.Mensagem == QLatin1String("0396")) {
    EscreverMensagem(ctx, QStringLiteral("99") + "0396"_msg);
    return SaidaProblemas;
  }
  TInconsistencia inc;
  inc.CarregarGuiasProcessadas();
  // Stopped by a signal, the rejection was not loaded: nothing to sum up.
  if (retorno.ReenvioRejeitado && retorno.Mensagem.isEmpty() && !progresso.Cancelado()) {
    *ctx.saida << ResumoReenvioRejeitado(retorno.IdentificadorArquivo) << Qt::endl;
    ListarInconsistencias(ctx, inc);
    return SaidaProblemas;
  }
  if (!inc.ObterDataSet()->IsEmpty())
    EscreverMensagem(ctx, "0209"_msg);
  else if (!retorno.Mensagem.isEmpty()) // refused by the database, the file left no row to list
    EscreverMensagem(ctx, retorno.Mensagem);
  ListarInconsistencias(ctx, inc);
  return SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("carregar-retorno"), QStringLiteral("carregar-retorno ARQ"),
                          QStringLiteral("carrega o arquivo de guias processadas na BELVO (ou de reenvio rejeitado)"),
                          CarregarRetornoCli);

// excluir-guia: an unwanted company guide with its worker lines; the bonds
// it held that have no other processed guide go back to the closed movement.
// Asks first ("Não" is the default: --sim to delete from a script).
int ExcluirGuiaCli(TContextoCli &ctx) {
  TUtilitarios &u = Utilitarios();
  const QString barras = u.SomenteDigitos(ctx.Opcao(QStringLiteral("--barras")));
  if (!ctx.argumentos.isEmpty() || (barras.size() != 44 && barras.size() != 48)) {
    *ctx.erro << "Uso: zorv-cli [--sim] excluir-guia --barras CODIGO\n"
                 "   (CODIGO: a linha digitável de 48 dígitos ou o código de barras de 44)"
              << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  const QString linha = barras.size() == 44 ? u.GerarLinhaDigitavel(barras) : barras;
  try {
    if (ConexaoGlobal()
            ->AbrirConsulta(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = ") +
                            u.FormatarTextoSql(linha))
            ->IsEmpty()) {
      *ctx.erro << "Guia não encontrada: " << linha << Qt::endl;
      return SaidaProblemas;
    }
  } catch (const std::exception &) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  if (MostrarMensagem(QStringLiteral("ZV") + "0430"_msg, mtConfirmacao, mbSimNao, mbNao) != mrYes) {
    *ctx.saida << "Nada foi excluído." << Qt::endl;
    return SaidaProblemas;
  }
  int devolvidos = 0;
  if (!ExcluirGuiasEmpresa({linha}, &devolvidos)) {
    EscreverMensagem(ctx, "0144"_msg);
    return SaidaErro;
  }
  *ctx.saida << "Guia excluída; " << devolvidos << " vínculo(s) voltaram ao movimento fechado." << Qt::endl;
  return SaidaOk;
}

const TRegistroComando r2(QStringLiteral("excluir-guia"), QStringLiteral("[--sim] excluir-guia --barras CODIGO"),
                          QStringLiteral("exclui uma guia da empresa e as guias dos seus trabalhadores"),
                          ExcluirGuiaCli);

} // namespace
