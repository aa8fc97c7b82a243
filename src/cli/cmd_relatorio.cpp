// relatorio: a report written as PDF, the same pages the preview shows.

#include "app/codigos.h"
#include "cli/comandos.h"
#include "cli/relatorioscli.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

// The guide documents (cmd_relguia.cpp): "guia" and "extrato".
int RelatorioGuiaCli(TContextoCli &ctx);

// Before a report goes to PDF: the graphic application (offscreen) and the
// destination folder must exist; the reason is printed when not.
bool DestinoPdfCli(TContextoCli &ctx, const QFileInfo &destino) {
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    *ctx.erro << "O relatório precisa da aplicação gráfica (plataforma offscreen)." << Qt::endl;
    return false;
  }
  return PrepararPastaSaida(ctx, destino.absolutePath());
}

// Writes the report's pages as the PDF and says so.
int GravarPdfCli(TContextoCli &ctx, const TRelatorio &rel, const QFileInfo &destino) {
  QString erro;
  const QList<TPaginaRelatorio> paginas = rel.Paginar();
  if (!ExportarPdf(rel, paginas, destino.absoluteFilePath(), &erro)) {
    *ctx.erro << erro << Qt::endl;
    return SaidaErro;
  }
  *ctx.saida << "Relatório gravado: " << QDir::toNativeSeparators(destino.absoluteFilePath()) << " ("
             << paginas.size() << " páginas)" << Qt::endl;
  return SaidaOk;
}

namespace {

QList<TRelatorioCli> &ListaRelatorios() {
  static QList<TRelatorioCli> lista;
  return lista;
}

} // namespace

TRegistroRelatorioCli::TRegistroRelatorioCli(const QString &nome, const QString &uso,
                                             std::function<int(TContextoCli &, std::unique_ptr<TRelatorio> &)> montar) {
  ListaRelatorios().append(TRelatorioCli{nome, uso, std::move(montar)});
}

const QList<TRelatorioCli> &TRegistroRelatorioCli::Relatorios() { return ListaRelatorios(); }

namespace {

// The reports registered by name: laid out, then written as the inconsistency
// reports are.
const TRelatorioCli *RelatorioRegistrado(const TContextoCli &ctx) {
  if (ctx.argumentos.isEmpty())
    return nullptr;
  for (const TRelatorioCli &r : ListaRelatorios())
    if (r.nome == ctx.argumentos.first())
      return &r;
  return nullptr;
}

int RelatorioCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty() &&
      (ctx.argumentos.first() == QLatin1String("guia") || ctx.argumentos.first() == QLatin1String("extrato")))
    return RelatorioGuiaCli(ctx);
  const TRelatorioCli *registrado = RelatorioRegistrado(ctx);
  const QString tipoTexto = registrado ? QString() : ctx.Opcao(QStringLiteral("--tipo"));
  const QString pdf = ctx.Opcao(QStringLiteral("--pdf"));
  if (registrado && pdf.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli relatorio " << registrado->nome << ' ' << registrado->uso << " --pdf ARQ" << Qt::endl;
    return SaidaErro;
  }
  bool ok = false;
  const int tipo = tipoTexto.toInt(&ok);
  if (!registrado && (ctx.argumentos != QStringList{QStringLiteral("inconsistencias")} || !ok || tipo < 1 ||
                      tipo > 5 || pdf.isEmpty())) {
    *ctx.erro << "Uso: zorv-cli relatorio inconsistencias --tipo N --pdf ARQ   (N de 1 a 5: 1 folha de pagamento, "
                 "2 saldo rescisório, 3 fechamento, 4 guias para recolhimento, 5 guias processadas)"
              << Qt::endl;
    return SaidaErro;
  }
  const QFileInfo destino(pdf);
  if (!DestinoPdfCli(ctx, destino) || !AbrirBaseCli(ctx))
    return SaidaErro;
  std::unique_ptr<TRelatorio> rel;
  bool temLinhas = false;
  if (registrado) {
    ctx.argumentos.removeFirst();
    const int r = registrado->montar(ctx, rel);
    if (r != SaidaOk)
      return r;
    temLinhas = rel != nullptr;
  } else if (tipo == 3) {
    auto f = std::make_unique<TRelInconsistenciaFechamento>();
    temLinhas = f->MontarFechamento();
    rel = std::move(f);
  } else {
    auto f = std::make_unique<TRelInconsistencia>();
    temLinhas = f->Montar(tipo);
    rel = std::move(f);
  }
  if (!temLinhas) {
    EscreverMensagem(ctx, QStringLiteral("RE") + "0086"_msg);
    return SaidaProblemas;
  }
  return GravarPdfCli(ctx, *rel, destino);
}

const TRegistroComando r1(QStringLiteral("relatorio"), QStringLiteral("relatorio inconsistencias --tipo N --pdf ARQ | relatorio guia --barras CODIGO --pdf ARQ | "
                                         "relatorio extrato --barras CODIGO [--pis PIS] --pdf ARQ | relatorio empresas "
                                         "--pdf ARQ | relatorio trabalhadores [--empresa INSC] --pdf ARQ | relatorio "
                                         "alteracoes-cadastrais --pdf ARQ | relatorio arquivos-enviados [--arquivo ID] "
                                         "--pdf ARQ"),
                          QStringLiteral("grava em PDF o relatório de inconsistências do tipo N (1 a 5)"),
                          RelatorioCli);

} // namespace
