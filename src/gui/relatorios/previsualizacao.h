#pragma once
// The report preview window: the rendered pages of a report with the tool
// bar and menu of the system's reports (page navigation, zoom, printing
// through the platform's print dialog, export to PDF, close).

#include "relatorios/relatorio.h"

#include <QDialog>

class QLabel;
class QScrollArea;
class QToolButton;
class QAction;

class TPaginaPrevia;

class TQReportPreview : public QDialog {
  Q_OBJECT
public:
  explicit TQReportPreview(const TRelatorio &relatorio, QWidget *pai = nullptr);
  // On pages already laid out (a long report paginated off this thread).
  TQReportPreview(const TRelatorio &relatorio, QList<TPaginaRelatorio> paginas, QWidget *pai = nullptr);
  ~TQReportPreview() override;

  int PaginaAtual() const { return m_pagina; }
  int TotalPaginas() const { return static_cast<int>(m_paginas.size()); }
  int Zoom() const { return m_zoom; }
  QString TextoStatus() const;

  void IrPara(int pagina); // 0-based, clamped
  void DefinirZoom(int zoom);
  void Imprimir();
  // Asks for the file ("Exportar relatório para formato PDF") and writes it.
  void ExportarPdfClick();

  QAction *actPrimeira = nullptr;
  QAction *actAnterior = nullptr;
  QAction *actProxima = nullptr;
  QAction *actUltima = nullptr;
  QAction *actMaisZoom = nullptr;
  QAction *actMenosZoom = nullptr;
  QAction *actZoom = nullptr;
  QAction *actImprimir = nullptr;
  QAction *actExportarPdf = nullptr;
  QAction *actFechar = nullptr;

private:
  void Atualizar();
  void CriarJanela();

  const TRelatorio &m_relatorio;
  QList<TPaginaRelatorio> m_paginas;
  int m_pagina = 0;
  int m_zoom = 70;
  TPaginaPrevia *m_vista = nullptr;
  QScrollArea *m_rolagem = nullptr;
  QLabel *m_status = nullptr;
};
