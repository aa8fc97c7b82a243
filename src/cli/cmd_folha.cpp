// importar-folha: the payroll import, with a progress bar when the standard
// error is a terminal.

#include "app/arvore.h"
#include "app/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "app/interacao.h"
#include "arquivos/arqfolha.h"
#include "cli/comandos.h"
#include "cli/apoiocarga.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

void ListarInconsistenciasArquivo(TContextoCli &ctx, int tipoArquivo) {
  TInconsistencia inc;
  inc.FiltroTipo = QString::number(tipoArquivo);
  inc.Carregar();
  if (inc.ObterDataSet()->IsEmpty())
    return;
  for (inc.Primeiro(); !inc.FimDeDados(); inc.Proximo()) {
    QTextStream &o = *ctx.saida;
    o << QStringLiteral("%1").arg(inc.CodigoMensagem, 4, 10, QLatin1Char('0')) << " - " << inc.DescricaoMensagem
      << " | linha " << inc.Linha;
    if (!inc.Registro.isEmpty())
      o << " | registro " << inc.Registro;
    if (!inc.ConteudoCampo.trimmed().isEmpty())
      o << " | conteúdo \"" << inc.ConteudoCampo.trimmed() << "\"";
    if (!inc.Pis.isEmpty())
      o << " | PIS " << inc.Pis << " " << inc.NomeEmpregado.trimmed();
    o << "\n";
  }
  ctx.saida->flush();
}

namespace {

int ImportarFolhaCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli importar-folha ARQ   (o arquivo ZORV.re da folha de pagamento)" << Qt::endl;
    return SaidaErro;
  }
  const QString arquivo = QFileInfo(ctx.argumentos.at(0)).absoluteFilePath();
  if (!QFileInfo(arquivo).isFile()) {
    *ctx.erro << "Arquivo não encontrado: " << QDir::toNativeSeparators(arquivo) << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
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
  // No tree is shown here: only the payment date is reloaded.
  folha.AtualizarArvore = [] { CarregarDataPagamento(); };
  const bool ok = folha.Processar();
  progresso.Encerrar();
  ctx.saida->flush();
  FinalizarImportacaoFolha(folha, ok, false, [&ctx] { ListarInconsistenciasArquivo(ctx, tiFolha); });
  return ok ? SaidaOk : SaidaProblemas;
}

const TRegistroComando r1(QStringLiteral("importar-folha"), QStringLiteral("importar-folha ARQ"),
                          QStringLiteral("importa o arquivo da folha de pagamento (ZORV.re)"), ImportarFolhaCli);

} // namespace
