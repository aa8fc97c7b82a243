// empacotar-indices and importar-indices: the index package of the fund.

#include "arquivos/importacaoindice.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Exactly two arguments are required, the source folder and the package path; any other count
// prints the usage and ends with SaidaErro.
int EmpacotarIndicesCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 2) {
    *ctx.erro << "Uso: zorv-cli empacotar-indices PASTA ARQ.zip   (PASTA com os arquivos DIAUTIL, "
                 "GUIARESCISORIA, SIMPLIFICADO e PRORATA)"
              << Qt::endl;
    return SaidaErro;
  }
  const QString pasta = ctx.argumentos.at(0);
  const QString pacote = ctx.argumentos.at(1);
  if (!QFileInfo(pasta).isDir()) {
    *ctx.erro << "Pasta não encontrada: " << QDir::toNativeSeparators(pasta) << Qt::endl;
    return SaidaErro;
  }
  QString erro;
  bool faltaArquivo = false;
  // EmpacotarIndices fills erro on failure and reports through faltaArquivo whether a source file
  // was absent. An absent file maps to SaidaErro; any other failure maps to SaidaProblemas.
  if (!EmpacotarIndices(pasta, pacote, erro, &faltaArquivo)) {
    *ctx.erro << erro << Qt::endl;
    return faltaArquivo ? SaidaErro : SaidaProblemas;
  }
  *ctx.saida << "Pacote de índices gravado: " << QDir::toNativeSeparators(pacote) << Qt::endl;
  return SaidaOk;
}

int ImportarIndicesCli(TContextoCli &ctx) {
  if (ctx.argumentos.size() != 1) {
    *ctx.erro << "Uso: zorv-cli importar-indices ARQ.zip" << Qt::endl;
    return SaidaErro;
  }
  const QString pacote = ctx.argumentos.at(0);
  if (!ConferirArquivoEntradaCli(ctx, pacote))
    return SaidaErro;
  // The package name is checked before AbrirBaseCli, so a wrongly named package is refused without
  // opening the database.
  if (!NomePacoteIndiceAceito(pacote)) {
    *ctx.erro << "O pacote de índices deve se chamar IND_ZORV.zip (ou IndicesZORV.zip)." << Qt::endl;
    return SaidaErro;
  }
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  TImportacaoIndice importacao;
  const TResultadoImportacaoIndice r = importacao.Importar(pacote);
  // The result code becomes a message key through the "TI" prefix. In JSON, both the key and its
  // resolved text are printed, together with the line count and the detail.
  const QString chave = QStringLiteral("TI") + r.codigo;
  if (ctx.json) {
    TTipoDialogo t = mtInformacao;
    *ctx.saida << "{\"mensagem\": " << TextoJson(chave) << ", \"texto\": "
               << TextoJson(TextoMensagem(chave, {}, t)) << ", \"linhas\": " << r.linhas
               << ", \"detalhe\": " << TextoJson(r.detalhe) << "}" << Qt::endl;
  } else {
    EscreverMensagem(ctx, chave);
    if (!r.detalhe.isEmpty())
      *ctx.erro << r.detalhe << Qt::endl;
  }
  // Only code "0074" ends with SaidaOk, and only "0192" ends with SaidaProblemas. Every other
  // code, including an empty one, ends with SaidaErro.
  if (r.codigo == QLatin1String("0074"))
    return SaidaOk;
  return r.codigo == QLatin1String("0192") ? SaidaProblemas : SaidaErro;
}

// Each constant pairs a command name with its usage line, description and handler function.
const TRegistroComando r1(QStringLiteral("empacotar-indices"), QStringLiteral("empacotar-indices PASTA ARQ.zip"),
                          QStringLiteral("monta um pacote de índices a partir dos quatro arquivos de dados da pasta"),
                          EmpacotarIndicesCli);
const TRegistroComando r2(QStringLiteral("importar-indices"), QStringLiteral("importar-indices ARQ.zip"),
                          QStringLiteral("importa o pacote de índices do QUAV (IND_ZORV.zip)"), ImportarIndicesCli);

} // namespace
