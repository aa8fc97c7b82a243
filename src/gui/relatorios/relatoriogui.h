#pragma once
// Long reports behind the progress window: the rows are read and the pages
// laid out on its worker thread, so the window keeps answering while a
// register of a hundred thousand workers is paginated; the preview then
// opens on the pages already laid out. The PDF export of a long report runs
// the same way.

#include "relatorios/relatorio.h"

#include <functional>

class QWidget;

// Reports with more rows than this are laid out behind the progress window.
constexpr int LinhasRelatorioLongo = 3000;

// Runs montar (which reads the rows; false when there is none) and the
// layout behind the progress window, then shows the preview. "RE0086" when
// montar found nothing; false then, and when the user cancelled.
bool VisualizarEmSegundoPlano(QWidget *pai, TRelatorio &relatorio, const std::function<bool()> &montar);
// Lays the pages of a report already read out behind the progress window;
// false (no page) when the user cancelled.
bool PaginarEmSegundoPlano(QWidget *pai, const TRelatorio &relatorio, QList<TPaginaRelatorio> &paginas);
// Writes the PDF behind the progress window; false with the reason in erro
// (empty when the user cancelled).
bool ExportarPdfEmSegundoPlano(QWidget *pai, const TRelatorio &relatorio, const QList<TPaginaRelatorio> &paginas,
                               const QString &arquivo, QString *erro);
