// relatorio guias / relatorio extratos: every company guide (or every worker
// statement) of a sent termination file, one PDF per company in --saida, or
// one PDF with --um-pdf.

#include "base/codigos.h"
#include "cli/comandos.h"
#include "cli/progressoterminal.h"
#include "cli/relatorioscli.h"
#include "relatorios/guiasarquivo.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

namespace {

// Both "guias" and "extratos" run this function with their name still at argumentos[0]; any name
// other than "extratos" prints company guides.
int RelatorioGuiasArquivoCli(TContextoCli &ctx) {
  const QString nome = ctx.argumentos.value(0);
  TImpressaoGuias impressao;
  impressao.Documento = nome == QLatin1String("extratos") ? TDocumentoGuias::Extratos : TDocumentoGuias::Guias;
  impressao.Identificador = ctx.Opcao(QStringLiteral("--arquivo")).trimmed();
  const QString saida = ctx.Opcao(QStringLiteral("--saida"));
  impressao.UmPdf = ctx.Sinal(QStringLiteral("--um-pdf"));
  impressao.Substituir = ctx.Sinal(QStringLiteral("--substituir"));
  bool empresasValidas = true;
  // --empresa may repeat. The loop keeps reading until Opcao returns an empty value, and each
  // value goes into the company filter.
  for (QString e = ctx.Opcao(QStringLiteral("--empresa")); !e.isEmpty(); e = ctx.Opcao(QStringLiteral("--empresa"))) {
    const QString digitos = Utilitarios().SomenteDigitos(e);
    // A single bad value marks the whole set invalid, even though it was still appended (an empty
    // value becomes 0); the usage check below then rejects the run.
    empresasValidas = empresasValidas && !digitos.isEmpty() && digitos.size() <= 14;
    impressao.Empresas << digitos.toLongLong();
  }
  // size() must be exactly 1 because only the report name may remain. The identifier must consist
  // entirely of digits, which is checked by comparing it with its digit-only form.
  if (ctx.argumentos.size() != 1 || impressao.Identificador.isEmpty() || saida.isEmpty() || !empresasValidas ||
      Utilitarios().SomenteDigitos(impressao.Identificador) != impressao.Identificador) {
    *ctx.erro << "Uso: zorv-cli relatorio guias --arquivo ID --saida PASTA [--empresa INSC]... [--um-pdf] "
                 "[--substituir]\n"
                 "     zorv-cli relatorio extratos --arquivo ID --saida PASTA [--empresa INSC]... [--um-pdf] "
                 "[--substituir]\n"
                 "   (ID: o identificador do arquivo rescisório, como `zorv-cli arquivos` o lista)"
              << Qt::endl;
    return SaidaErro;
  }
  // This path bypasses RelatorioCli's --pdf handling, so the graphics check is repeated here.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    *ctx.erro << "O relatório precisa da aplicação gráfica (plataforma offscreen)." << Qt::endl;
    return SaidaErro;
  }
  impressao.Pasta = QFileInfo(saida).absoluteFilePath();
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  // Preparar's Erro is printed in every failure case; only SemGuias leads to the "no report"
  // message and SaidaProblemas.
  if (!impressao.Preparar()) {
    *ctx.erro << impressao.Erro << Qt::endl;
    // A file without guides has nothing to print; anything else is a usage fault.
    if (impressao.SemGuias) {
      EscreverMensagem(ctx, QStringLiteral("RE") + "0086"_msg);
      return SaidaProblemas;
    }
    return SaidaErro;
  }
  // The overwrite check runs before the folder is prepared or anything is written; the message
  // gives the count, the folder and the first clashing file name.
  if (!impressao.Substituir && !impressao.Existentes().isEmpty()) {
    *ctx.erro << QStringLiteral("%1 arquivo(s) já existe(m) em %2, como %3; use --substituir para substituí-los. "
                                "Nada foi gravado.")
                     .arg(impressao.Existentes().size())
                     .arg(QDir::toNativeSeparators(impressao.Pasta),
                          QFileInfo(impressao.Existentes().first()).fileName())
              << Qt::endl;
    return SaidaErro;
  }
  if (!PrepararPastaSaida(ctx, impressao.Pasta))
    return SaidaErro;
  // The progress is drawn as a terminal bar only when standard error is a terminal.
  TProgressoTerminal progresso(isatty(fileno(stderr)) != 0);
  progresso.PrepararProgresso(QStringLiteral("Impressão de guias"), {});
  const bool ok = impressao.Gravar(&progresso);
  // The progress display is closed before the summary is printed.
  progresso.Encerrar();
  // The JSON summary is printed even after a failed Gravar, listing the files written so far along
  // with Erro.
  if (ctx.json) {
    QStringList arquivos;
    for (const QString &g : std::as_const(impressao.Gravados))
      arquivos << TextoJson(QDir::toNativeSeparators(g));
    *ctx.saida << QStringLiteral("{\"gravados\": %1, \"empresas\": %2, \"arquivos\": [%3], \"erro\": %4}")
                      .arg(impressao.Gravados.size())
                      .arg(impressao.Guias().size())
                      .arg(arquivos.join(QStringLiteral(", ")), TextoJson(impressao.Erro))
               << Qt::endl;
  } else {
    for (const QString &g : std::as_const(impressao.Gravados))
      *ctx.saida << QDir::toNativeSeparators(g) << Qt::endl;
    *ctx.saida << impressao.Gravados.size() << (impressao.Gravados.size() == 1 ? " arquivo gravado" : " arquivos gravados")
               << " (" << impressao.Guias().size() << (impressao.Guias().size() == 1 ? " empresa)" : " empresas)")
               << Qt::endl;
  }
  // A partial write still exits with an error, after the files that were written have been listed.
  if (!ok) {
    if (!impressao.Erro.isEmpty())
      *ctx.erro << impressao.Erro << Qt::endl;
    return SaidaErro;
  }
  return SaidaOk;
}

// Both reports share one usage string because they take the same options.
const QString usoGuias = QStringLiteral("--arquivo ID --saida PASTA [--empresa INSC]... [--um-pdf] [--substituir]");
const TRegistroRelatorioCli relGuias(QStringLiteral("guias"), usoGuias, RelatorioGuiasArquivoCli);
const TRegistroRelatorioCli relExtratos(QStringLiteral("extratos"), usoGuias, RelatorioGuiasArquivoCli);

} // namespace
