// carregar-retorno: the bank's processed-guide return (or its rejection of a
// resend request), with a progress bar when the standard error is a terminal.

#include "app/arvore.h"
#include "app/codigos.h"
#include "app/inconsistencia.h"
#include "app/interacao.h"
#include "arquivos/arqguia.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"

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
    *ctx.saida << "Arquivo de guias processadas carregado: " << retorno.VinculosProcessados
               << " vínculo(s) passaram a guia processada." << Qt::endl;
    return SaidaOk;
  }
  if (retorno.Mensagem == QLatin1String("0396")) {
    EscreverMensagem(ctx, QStringLiteral("99") + "0396"_msg);
    return SaidaProblemas;
  }
  TInconsistencia inc;
  inc.CarregarGuiasProcessadas();
  if (retorno.ReenvioRejeitado && retorno.Mensagem.isEmpty()) {
    *ctx.saida << "Arquivo de reenvio rejeitado pela BELVO: solicitação " << retorno.IdentificadorArquivo.trimmed()
               << " marcada como não atendida." << Qt::endl;
    ListarInconsistencias(ctx, inc);
    return SaidaProblemas;
  }
  if (!inc.ObterDataSet()->IsEmpty())
    EscreverMensagem(ctx, "0209"_msg);
  ListarInconsistencias(ctx, inc);
  return SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("carregar-retorno"), QStringLiteral("carregar-retorno ARQ"),
                          QStringLiteral("carrega o arquivo de guias processadas na BELVO (ou de reenvio rejeitado)"),
                          CarregarRetornoCli);

} // namespace
