// importar-folha: the payroll import, with a progress bar when the standard
// error is a terminal.

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "base/interrupcao.h"
#include "arquivos/arqfolha.h"
#include "dialogos/importacaofolha.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

int ImportarFolhaCli(TContextoCli &ctx) {
  const QString arquivo = ArquivoEntradaCli(ctx, "importar-folha ARQ   (o arquivo ZORV.re da folha de pagamento)");
  if (arquivo.isEmpty())
    return SaidaErro;
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  if (!IndicesCarregados()) {
    // Every payment date would be refused: say what is missing instead.
    MostrarMensagem("991902"_msg, mtErro, mbOKApenas, mbOK);
    std::fprintf(stderr, "Use: zorv-cli importar-indices IND_ZORV.zip\n");
    return SaidaErro;
  }
  // The register tree decides between inserting and updating.
  Arvore().MontarArvore();
  TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
  progresso.PrepararProgresso(QStringLiteral("Importação de Folha de Pagamento"),
                              {QStringLiteral("Validando arquivo"), QStringLiteral("Validando informações"),
                               QStringLiteral("Incluindo informações na base"),
                               QStringLiteral("Preparando visualização da tela")});
  TArqFolha folha;
  folha.NomeArquivo = arquivo;
  folha.Progresso = &progresso;
  folha.PerguntarTrocaResponsavel = PerguntarTrocaResponsavel;
  // No tree is shown here: only the payment date is reloaded.
  folha.AtualizarArvore = [] { CarregarDataPagamento(); };
  const bool ok = folha.Processar();
  progresso.Encerrar();
  ctx.saida->flush();
  FinalizarImportacaoFolha(folha, ok, Interrompido(), [&ctx] { ListarInconsistencias(ctx, tiFolha); });
  if (folha.ResponsavelRecusado && !Interrompido())
    std::fprintf(stderr, "Para substituir o responsável pelo do arquivo, use --sim.\n");
  return ok ? SaidaOk : SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("importar-folha"), QStringLiteral("importar-folha ARQ"),
                          QStringLiteral("importa o arquivo da folha de pagamento (ZORV.re)"), ImportarFolhaCli);

} // namespace
