// relatorio: a report written as PDF, the same pages the preview shows.

#include "base/codigos.h"
#include "cli/comandos.h"
#include "cli/relatorioscli.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

// Before a report goes to PDF: the graphic application (offscreen) and the
// destination folder must exist; the reason is printed when not.
bool DestinoPdfCli(TContextoCli &ctx, const QFileInfo &destino) {
  // qobject_cast gives null when the running instance is only a QCoreApplication, so a PDF is
  // refused before the destination folder is touched.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    *ctx.erro << "O relatório precisa da aplicação gráfica (plataforma offscreen)." << Qt::endl;
    return false;
  }
  // Whether the destination can be used is left entirely to PrepararPastaSaida, called on the
  // folder of the absolute path.
  return PrepararPastaSaida(ctx, destino.absolutePath());
}

// Writes the report's pages as the PDF and says so.
int GravarPdfCli(TContextoCli &ctx, const TRelatorio &rel, const QFileInfo &destino) {
  QString erro;
  // The report is paginated once, and the same list serves both the export and the page count that
  // is printed.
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

// The list is a function-local static so that registrar objects in other files, built during
// static initialisation in any order, always find it already constructed.
QList<TRelatorioCli> &ListaRelatorios() {
  static QList<TRelatorioCli> lista;
  return lista;
}

} // namespace

// This builder form stores only montar and leaves executar empty; RelatorioCli then handles --pdf
// and writes the PDF itself.
TRegistroRelatorioCli::TRegistroRelatorioCli(const QString &nome, const QString &uso,
                                             std::function<int(TContextoCli &, std::unique_ptr<TRelatorio> &)> montar) {
  ListaRelatorios().append(TRelatorioCli{nome, uso, std::move(montar)});
}

TRegistroRelatorioCli::TRegistroRelatorioCli(const QString &nome, const QString &uso,
                                             std::function<int(TContextoCli &)> executar) {
  // This self-running form stores executar and leaves montar empty; RelatorioCli hands the whole
  // context to it.
  ListaRelatorios().append(TRelatorioCli{nome, uso, {}, std::move(executar)});
}

const QList<TRelatorioCli> &TRegistroRelatorioCli::Relatorios() { return ListaRelatorios(); }

// For example, a report named "empresas" with an empty uso gives "relatorio empresas --pdf ARQ".
// The space before uso is added only when uso is not empty, and self-running reports get their uso
// verbatim, with no --pdf appended.
QString UsoRelatorioCli(const TRelatorioCli &relatorio) {
  if (relatorio.executar)
    return QStringLiteral("relatorio ") + relatorio.nome + QStringLiteral(" ") + relatorio.uso;
  return QStringLiteral("relatorio ") + relatorio.nome + (relatorio.uso.isEmpty() ? QString() : QStringLiteral(" ")) +
         relatorio.uso + QStringLiteral(" --pdf ARQ");
}

void ListarRelatoriosCli(QTextStream &saida) {
  // The list is sorted on a copy, so the registration order that RelatorioRegistrado scans stays
  // untouched.
  QList<TRelatorioCli> lista = ListaRelatorios();
  std::sort(lista.begin(), lista.end(), [](const TRelatorioCli &a, const TRelatorioCli &b) { return a.nome < b.nome; });
  saida << "Relatórios:\n";
  for (const TRelatorioCli &r : lista)
    saida << "  " << UsoRelatorioCli(r) << "\n";
  saida.flush();
}

namespace {

// This is a linear scan, so the first report registered under a name wins. The returned pointer
// points into the static list and holds only while nothing more is appended to it.
const TRelatorioCli *RelatorioRegistrado(const QString &nome) {
  for (const TRelatorioCli &r : ListaRelatorios())
    if (r.nome == nome)
      return &r;
  return nullptr;
}

int RelatorioCli(TContextoCli &ctx) {
  // value(0) gives an empty string when no name was given, so a bare "relatorio" falls through to
  // the usage text and the sorted list.
  const TRelatorioCli *registrado = RelatorioRegistrado(ctx.argumentos.value(0));
  if (!registrado) {
    *ctx.erro << "Uso: zorv-cli relatorio NOME [opções] --pdf ARQ" << Qt::endl;
    ListarRelatoriosCli(*ctx.erro);
    return SaidaErro;
  }
  // Self-running reports receive argumentos with their own name still at index 0 and parse their
  // options themselves.
  if (registrado->executar)
    return registrado->executar(ctx);
  // The missing --pdf is caught before the graphics check and before the database is opened.
  const QString pdf = ctx.Opcao(QStringLiteral("--pdf"));
  if (pdf.isEmpty()) {
    *ctx.erro << "Uso: zorv-cli " << UsoRelatorioCli(*registrado) << Qt::endl;
    return SaidaErro;
  }
  const QFileInfo destino(pdf);
  // Short-circuit order: the base is opened only after the application and the folder pass the
  // check.
  if (!DestinoPdfCli(ctx, destino) || !AbrirBaseCli(ctx))
    return SaidaErro;
  // The report name is dropped so that builders see only leftover positional arguments, which they
  // all treat as a usage error.
  ctx.argumentos.removeFirst();
  std::unique_ptr<TRelatorio> rel;
  const int r = registrado->montar(ctx, rel);
  if (r != SaidaOk)
    return r;
  // A builder returns SaidaOk even when its Montar fails and leaves rel null; that case becomes
  // the generic message and SaidaProblemas, not an error exit.
  if (!rel) {
    EscreverMensagem(ctx, QStringLiteral("RE") + "0086"_msg);
    return SaidaProblemas;
  }
  return GravarPdfCli(ctx, *rel, destino);
}

// The inconsistencies recorded for a file kind (3: the closing's).
const TRegistroRelatorioCli relInconsistencias(
    QStringLiteral("inconsistencias"), QStringLiteral("--tipo N"),
    [](TContextoCli &ctx, std::unique_ptr<TRelatorio> &rel) {
      bool ok = false;
      const int tipo = ctx.Opcao(QStringLiteral("--tipo")).toInt(&ok);
      // A missing or non-numeric --tipo leaves ok false, and a number outside 1 to 5 is refused as
      // well; both print the usage with the meaning of each number.
      if (!ctx.argumentos.isEmpty() || !ok || tipo < 1 || tipo > 5) {
        *ctx.erro << "Uso: zorv-cli relatorio inconsistencias --tipo N --pdf ARQ   (N de 1 a 5: 1 folha de "
                     "pagamento, 2 saldo rescisório, 3 fechamento, 4 guias para recolhimento, 5 guias processadas)"
                  << Qt::endl;
        return static_cast<int>(SaidaErro);
      }
      // Type 3 uses its own class and MontarFechamento, which takes no type number.
      if (tipo == 3) {
        auto f = std::make_unique<TRelInconsistenciaFechamento>();
        if (f->MontarFechamento())
          rel = std::move(f);
      } else {
        auto f = std::make_unique<TRelInconsistencia>();
        if (f->Montar(tipo))
          rel = std::move(f);
      }
      // This is SaidaOk even when Montar failed; RelatorioCli detects the null rel.
      return static_cast<int>(SaidaOk);
    });

const TRegistroComando r1(QStringLiteral("relatorio"), QStringLiteral("relatorio NOME [opções] --pdf ARQ"),
                          QStringLiteral("grava um relatório em PDF (os relatórios estão listados abaixo)"),
                          RelatorioCli);

} // namespace
