// relatorio: a report written as PDF, the same pages the preview shows.

#include "app/codigos.h"
#include "cli/comandos.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

QList<TComandoCli> &ListaRelatorios() {
  static QList<TComandoCli> lista;
  return lista;
}

int RelatorioCli(TContextoCli &ctx) {
  if (!ctx.argumentos.isEmpty())
    for (const TComandoCli &r : ListaRelatorios())
      if (r.nome == ctx.argumentos.first()) {
        ctx.argumentos.removeFirst();
        return r.executar(ctx);
      }
  const QString tipoTexto = ctx.Opcao(QStringLiteral("--tipo"));
  const QString pdf = ctx.Opcao(QStringLiteral("--pdf"));
  bool ok = false;
  const int tipo = tipoTexto.toInt(&ok);
  if (ctx.argumentos != QStringList{QStringLiteral("inconsistencias")} || !ok || tipo < 1 || tipo > 5 ||
      pdf.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli relatorio inconsistencias --tipo N --pdf ARQ   (N de 1 a 5: 1 folha de pagamento, "
                 "2 saldo rescisório, 3 fechamento, 4 guias para recolhimento, 5 guias processadas)"
              << Qt::endl;
    return SaidaErro;
  }
  if (!PrepararPdfCli(ctx, pdf))
    return SaidaErro;
  const QFileInfo destino(pdf);
  if (!AbrirBaseCli(ctx))
    return SaidaErro;
  std::unique_ptr<TRelInconsistencia> rel;
  bool temLinhas = false;
  if (tipo == 3) {
    auto f = std::make_unique<TRelInconsistenciaFechamento>();
    temLinhas = f->MontarFechamento();
    rel = std::move(f);
  } else {
    rel = std::make_unique<TRelInconsistencia>();
    temLinhas = rel->Montar(tipo);
  }
  if (!temLinhas) {
    EscreverMensagem(ctx, QStringLiteral("RE") + "0086"_msg);
    return SaidaProblemas;
  }
  return GravarPdfCli(ctx, *rel, destino.absoluteFilePath());
}

} // namespace

TRegistroRelatorio::TRegistroRelatorio(const QString &nome, const QString &uso, TFuncaoComando f) {
  ListaRelatorios().append(TComandoCli{nome, uso, QString(), std::move(f)});
}

const QList<TComandoCli> &TRegistroRelatorio::Relatorios() { return ListaRelatorios(); }

bool PrepararPdfCli(TContextoCli &ctx, const QString &pdf) {
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    *ctx.erro << "O relatório precisa da aplicação gráfica (plataforma offscreen)." << Qt::endl;
    return false;
  }
  const QFileInfo destino(pdf);
  if (!destino.absoluteDir().exists()) {
    *ctx.erro << "Pasta não encontrada: " << QDir::toNativeSeparators(destino.absolutePath()) << Qt::endl;
    return false;
  }
  return true;
}

int GravarPdfCli(TContextoCli &ctx, const TRelatorio &relatorio, const QString &pdf) {
  const QString caminho = QFileInfo(pdf).absoluteFilePath();
  QString erro;
  if (!ExportarPdf(relatorio, caminho, &erro)) {
    *ctx.erro << erro << Qt::endl;
    return SaidaErro;
  }
  *ctx.saida << "Relatório gravado: " << QDir::toNativeSeparators(caminho) << " (" << relatorio.Paginar().size()
             << " páginas)" << Qt::endl;
  return SaidaOk;
}

namespace {

const TRegistroComando r1(QStringLiteral("relatorio"), QStringLiteral("relatorio inconsistencias --tipo N --pdf ARQ"),
                          QStringLiteral("grava em PDF o relatório de inconsistências do tipo N (1 a 5)"),
                          RelatorioCli);

} // namespace
