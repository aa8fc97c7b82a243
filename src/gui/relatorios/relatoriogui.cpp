/*
 * Runs a report task on the worker of the modal progress window. Executar publishes the task
 * through a file-scope pointer, and the registered operation's Criar wraps it in a TArquivo whose
 * Processar runs it; the result is read back once the window closes. Paginar lends the window's
 * progress to the report only while it paginates. The three public functions use this for
 * pagination alone, for reading rows then paginating then opening the preview, and for PDF export.
 */
#include "gui/relatorios/relatoriogui.h"

#include "gui/progimporta.h"
#include "gui/relatorios/previsualizacao.h"
#include "movimento/arquivo.h"
#include "util/utilitarios.h"
#include "dialogos/oferta.h"

#include <QApplication>

namespace {

// Operation code under which the report job is registered with TfrmProgImporta and later passed to
// PrepararProgresso.
constexpr int opRelatorio = 20;

// The job handed to the worker: one at a time, as the progress window is modal.
struct TTrabalhoRelatorio {
  std::function<bool(TProgresso &)> Executar;
  bool Resultado = false;
};
// Set only while Executar runs, pointing at its stack-held job; Criar reads it when the window
// starts its worker.
TTrabalhoRelatorio *g_trabalho = nullptr;

class TArqRelatorio : public TArquivo {
public:
  TArqRelatorio(TTrabalhoRelatorio *trabalho, TProgresso *progresso) : m_trabalho(trabalho), m_progresso(progresso) {}
  bool Processar() override {
    // A cancelled run counts as failed even when the job itself returned true.
    m_trabalho->Resultado = m_trabalho->Executar(*m_progresso) && !m_progresso->Cancelado();
    return m_trabalho->Resultado;
  }

private:
  TTrabalhoRelatorio *m_trabalho;
  TProgresso *m_progresso;
};

// Registers the operation during static initialization of this file; Finalizar does nothing
// because Executar reads the result from the job after the window closes.
const bool g_registrado = [] {
  TDefinicaoOperacao d;
  d.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    return std::make_unique<TArqRelatorio>(g_trabalho, &janela);
  };
  d.Finalizar = [](TfrmProgImporta &, TArquivo &) {};
  TfrmProgImporta::RegistrarOperacao(opRelatorio, std::move(d));
  return true;
}();

bool Executar(QWidget *pai, const QString &titulo, const QStringList &etapas,
              std::function<bool(TProgresso &)> trabalho) {
  (void)g_registrado;
  TTrabalhoRelatorio t{std::move(trabalho)};
  // The job lives on this stack frame, so the pointer is set before the window exists and cleared
  // only after the window is gone.
  g_trabalho = &t;
  {
    TfrmProgImporta janela(pai);
    janela.PrepararProgresso(opRelatorio, titulo, etapas);
    janela.exec();
    // Waits for the worker, which writes t.Resultado, before the result is read or t leaves scope.
    janela.AguardarWorker();
    // Cancellation overrides whatever the worker returned.
    if (janela.Cancelado())
      t.Resultado = false;
  }
  g_trabalho = nullptr;
  return t.Resultado;
}

// Layout of the rows with the progress of the window.
bool Paginar(const TRelatorio &relatorio, TProgresso &progresso, QList<TPaginaRelatorio> &paginas) {
  // Paginar is const but reads the progress pointer from the report, so the pointer is set on the
  // shared object for the length of the call.
  TRelatorio &r = const_cast<TRelatorio &>(relatorio);
  r.Progresso = &progresso;
  try {
    paginas = relatorio.Paginar();
  } catch (...) {
    // Cleared before rethrowing so the report never keeps the address of a window that is about to
    // close.
    r.Progresso = nullptr;
    throw;
  }
  r.Progresso = nullptr;
  // An empty page list counts as failure, and so does a cancellation.
  return !paginas.isEmpty() && !progresso.Cancelado();
}

} // namespace

bool PaginarEmSegundoPlano(QWidget *pai, const TRelatorio &relatorio, QList<TPaginaRelatorio> &paginas) {
  // Cleared up front and again on failure, so the caller never gets partial pages.
  paginas.clear();
  const bool ok = Executar(pai, relatorio.TituloPreview, {QStringLiteral("Montando as páginas do relatório")},
                           [&](TProgresso &p) {
                             p.MarcarEtapa(1);
                             const bool r = Paginar(relatorio, p, paginas);
                             p.MarcarEtapa(5);
                             return r;
                           });
  if (!ok)
    paginas.clear();
  return ok;
}

bool VisualizarEmSegundoPlano(QWidget *pai, TRelatorio &relatorio, const std::function<bool()> &montar) {
  QList<TPaginaRelatorio> paginas;
  bool semLinhas = false;
  const bool ok = Executar(pai, relatorio.TituloPreview,
                           {QStringLiteral("Consultando os dados"), QStringLiteral("Montando as páginas do relatório")},
                           [&](TProgresso &p) {
                             p.MarcarEtapa(1);
                             // montar returns false when it read no rows; pagination is then
                             // skipped.
                             semLinhas = !montar();
                             p.MarcarEtapa(5);
                             if (semLinhas || p.Cancelado())
                               return false;
                             p.MarcarEtapa(2);
                             const bool r = Paginar(relatorio, p, paginas);
                             p.MarcarEtapa(6);
                             return r;
                           });
  // Checked before ok because a run with no rows also returns false; the caller gets the
  // empty-report warning instead.
  if (semLinhas)
    return AvisarSeVazio(false);
  if (!ok)
    return false;
  // The preview opens on the main thread, on the pages the worker laid out.
  TQReportPreview janela(relatorio, paginas, pai);
  janela.exec();
  return true;
}

bool ExportarPdfEmSegundoPlano(QWidget *pai, const TRelatorio &relatorio, const QList<TPaginaRelatorio> &paginas,
                               const QString &arquivo, QString *erro) {
  QString motivo;
  const bool ok = Executar(pai, QStringLiteral("Exportar para PDF"), {QStringLiteral("Gravando o arquivo PDF")},
                           [&](TProgresso &p) {
                             p.MarcarEtapa(1);
                             const bool r = ExportarPdf(relatorio, paginas, arquivo, &motivo, &p);
                             p.MarcarEtapa(5);
                             return r;
                           });
  // erro is optional; on success it gets an empty string, otherwise the reason the job left in
  // motivo.
  if (erro)
    *erro = ok ? QString() : motivo;
  return ok;
}
