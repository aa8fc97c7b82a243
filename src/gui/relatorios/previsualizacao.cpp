/*
 * Shows a report page by page with zoom, printing and PDF export, and installs this preview as the
 * program's report viewer. At startup, g_visualizador registers a callback that paginates the
 * report, in the background for long ones, and runs TQReportPreview modally. The dialog owns the
 * page list; its view state is m_pagina and m_zoom. IrPara and DefinirZoom clamp their input, then
 * call Atualizar, which repaints the single TPaginaPrevia and refreshes the status text and
 * navigation actions. Printing and export use the same page list as the screen.
 */
#include "gui/relatorios/previsualizacao.h"
#include "gui/utilitariosgui.h"

#include "base/ambiente.h"
#include "base/interacao.h"
#include "gui/relatorios/relatoriogui.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// One page of the report, painted at the preview's zoom.
class TPaginaPrevia : public QWidget {
public:
  explicit TPaginaPrevia(QWidget *pai) : QWidget(pai) { setAutoFillBackground(false); }
  // Keeps the page pointer without owning it; the page lives in the dialog's m_paginas. The widget
  // is sized to the page in points times the scale, plus a 2-pixel frame. Example: 595×842 points
  // at scale 2 gives 1192×1686.
  void Definir(const TPaginaRelatorio *pagina, QSizeF pontos, double escala) {
    m_pagina = pagina;
    m_pontos = pontos;
    m_escala = escala;
    setFixedSize((pontos * escala).toSize() + QSize(2, 2));
    update();
  }

protected:
  // Paints a white sheet with a 1-pixel gray border. It then moves inside the border and scales
  // points to pixels before drawing the page. With no page, only the blank sheet shows.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_pagina)
      return;
    p.translate(1, 1);
    p.scale(m_escala, m_escala);
    TRelatorio::DesenharPagina(p, *m_pagina);
  }

private:
  const TPaginaRelatorio *m_pagina = nullptr;
  QSizeF m_pontos;
  double m_escala = 1;
};

namespace {

// The desktop program shows every report in this window.
const bool g_visualizador = [] {
  // Parents the preview to the active window. Reports longer than LinhasRelatorioLongo lines are
  // paginated by PaginarEmSegundoPlano, and if that returns false no preview opens.
  DefinirVisualizadorRelatorio([](const TRelatorio &r) {
    QWidget *pai = QApplication::activeWindow();
    // A long report is laid out behind the progress window.
    if (r.Linhas.size() > LinhasRelatorioLongo) {
      QList<TPaginaRelatorio> paginas;
      if (!PaginarEmSegundoPlano(pai, r, paginas))
        return;
      TQReportPreview janela(r, std::move(paginas), pai);
      janela.exec();
      return;
    }
    TQReportPreview janela(r, pai);
    janela.exec();
  });
  return true;
}();

} // namespace

TQReportPreview::TQReportPreview(const TRelatorio &relatorio, QWidget *pai)
    : QDialog(pai), m_relatorio(relatorio), m_paginas(relatorio.Paginar()) {
  CriarJanela();
}

// Takes pages that were already laid out, as the background path supplies them.
TQReportPreview::TQReportPreview(const TRelatorio &relatorio, QList<TPaginaRelatorio> paginas, QWidget *pai)
    : QDialog(pai), m_relatorio(relatorio), m_paginas(std::move(paginas)) {
  CriarJanela();
}

// Both constructors call this after m_paginas is filled, because it ends with Atualizar, which
// reads the current page.
void TQReportPreview::CriarJanela() {
  setObjectName(QStringLiteral("QReportPreview1"));
  setWindowTitle(m_relatorio.TituloPreview);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The desktop theme's icons, the style's own where the theme has none.
  auto acao = [this](const QString &dica, const QString &nome, const char *tema, QStyle::StandardPixmap icone) {
    // Uses the desktop theme icon if there is one, otherwise the style's standard icon.
    auto *a = new QAction(QIcon::fromTheme(QLatin1String(tema), style()->standardIcon(icone)), dica, this);
    a->setObjectName(nome);
    a->setToolTip(dica);
    a->setStatusTip(dica);
    return a;
  };
  actImprimir = acao(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), "document-print",
                     QStyle::SP_DialogApplyButton);
  actExportarPdf = acao(QStringLiteral("Exportar para PDF"), QStringLiteral("btnExportarPdf"), "application-pdf",
                        QStyle::SP_DialogSaveButton);
  actPrimeira = acao(QStringLiteral("Primeira Página"), QStringLiteral("btnPrimeira"), "go-first",
                     QStyle::SP_MediaSkipBackward);
  actAnterior = acao(QStringLiteral("Página Anterior"), QStringLiteral("btnAnterior"), "go-previous",
                     QStyle::SP_MediaSeekBackward);
  actProxima = acao(QStringLiteral("Próxima Página"), QStringLiteral("btnProxima"), "go-next",
                    QStyle::SP_MediaSeekForward);
  actUltima = acao(QStringLiteral("Última Página"), QStringLiteral("btnUltima"), "go-last",
                   QStyle::SP_MediaSkipForward);
  actMaisZoom = acao(QStringLiteral("Mais Zoom"), QStringLiteral("btnMaisZoom"), "zoom-in", QStyle::SP_ArrowUp);
  actMenosZoom = acao(QStringLiteral("Menos Zoom"), QStringLiteral("btnMenosZoom"), "zoom-out", QStyle::SP_ArrowDown);
  actZoom = acao(QStringLiteral("Zoom"), QStringLiteral("btnZoom"), "zoom-fit-width", QStyle::SP_TitleBarMaxButton);
  actFechar = acao(QStringLiteral("Fechar Relatório"), QStringLiteral("btnFechar"), "window-close",
                   QStyle::SP_DialogCloseButton);

  // The menu repeats the commands.
  auto *menu = new QMenuBar(this);
  QMenu *arquivo = menu->addMenu(QStringLiteral("&Arquivo"));
  // Imprimir is connected to the slot directly; the other menu entries forward to their toolbar
  // actions through trigger.
  QAction *imprimirMenu = arquivo->addAction(actImprimir->icon(), QStringLiteral("&Imprimir..."));
  QAction *pdfMenu = arquivo->addAction(actExportarPdf->icon(), QStringLiteral("&Exportar para PDF..."));
  pdfMenu->setObjectName(QStringLiteral("mnuExportarPdf"));
  arquivo->addSeparator();
  QAction *sair = arquivo->addAction(QStringLiteral("Sai&r"));
  QMenu *visualizar = menu->addMenu(QStringLiteral("&Visualizar"));
  QAction *maisMenu = visualizar->addAction(QStringLiteral("Mais zoom"));
  QAction *menosMenu = visualizar->addAction(QStringLiteral("Menos zoom"));
  layout->setMenuBar(menu);

  auto *barra = new QToolBar(this);
  barra->setObjectName(QStringLiteral("tlbPreview"));
  barra->addAction(actImprimir);
  barra->addAction(actExportarPdf);
  barra->addSeparator();
  barra->addAction(actPrimeira);
  barra->addAction(actAnterior);
  barra->addAction(actProxima);
  barra->addAction(actUltima);
  barra->addSeparator();
  barra->addAction(actMaisZoom);
  barra->addAction(actMenosZoom);
  barra->addAction(actZoom);
  barra->addSeparator();
  barra->addAction(actFechar);
  layout->addWidget(barra);

  m_rolagem = new QScrollArea(this);
  m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_rolagem->setBackgroundRole(QPalette::Dark);
  m_vista = new TPaginaPrevia(m_rolagem);
  m_rolagem->setWidget(m_vista);
  layout->addWidget(m_rolagem, 1);

  auto *status = new QStatusBar(this);
  m_status = new QLabel(status);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  status->addWidget(m_status, 1);
  layout->addWidget(status);

  connect(actPrimeira, &QAction::triggered, this, [this] { IrPara(0); });
  connect(actAnterior, &QAction::triggered, this, [this] { IrPara(m_pagina - 1); });
  connect(actProxima, &QAction::triggered, this, [this] { IrPara(m_pagina + 1); });
  connect(actUltima, &QAction::triggered, this, [this] { IrPara(TotalPaginas() - 1); });
  connect(actMaisZoom, &QAction::triggered, this, [this] { DefinirZoom(m_zoom + 10); });
  connect(actMenosZoom, &QAction::triggered, this, [this] { DefinirZoom(m_zoom - 10); });
  connect(maisMenu, &QAction::triggered, actMaisZoom, &QAction::trigger);
  connect(menosMenu, &QAction::triggered, actMenosZoom, &QAction::trigger);
  // Zoom: the page's whole width in the window.
  connect(actZoom, &QAction::triggered, this, [this] {
    // Converts the page width from points to pixels at the logical DPI and leaves 24 pixels of the
    // viewport free. Example: 595 points at 96 dpi is about 793 pixels, so a 1000-pixel viewport
    // gives 976/793 ≈ 123%, truncated and then clamped.
    const double largura = m_relatorio.TamanhoPagina().width() * logicalDpiX() / 72.0;
    DefinirZoom(static_cast<int>(100.0 * (m_rolagem->viewport()->width() - 24) / largura));
  });
  connect(actImprimir, &QAction::triggered, this, &TQReportPreview::Imprimir);
  connect(imprimirMenu, &QAction::triggered, this, &TQReportPreview::Imprimir);
  connect(actExportarPdf, &QAction::triggered, this, &TQReportPreview::ExportarPdfClick);
  connect(pdfMenu, &QAction::triggered, actExportarPdf, &QAction::trigger);
  connect(actFechar, &QAction::triggered, this, &QDialog::accept);
  connect(sair, &QAction::triggered, this, &QDialog::accept);

  // Atualizar runs after AjustarATela, so the first page is laid out at the starting zoom.
  AjustarATela(this, QSize(1200, 860));
  Atualizar();
}

TQReportPreview::~TQReportPreview() = default;

// Pages are shown 1-based, for example "Página 1 de 3".
QString TQReportPreview::TextoStatus() const {
  return QStringLiteral("Página ") + QString::number(m_pagina + 1) + QStringLiteral(" de ") +
         QString::number(TotalPaginas());
}

void TQReportPreview::IrPara(int pagina) {
  // Clamps to the range 0 through the last page. With no pages, the upper bound is 0, so m_pagina
  // stays 0.
  m_pagina = qBound(0, pagina, qMax(0, TotalPaginas() - 1));
  Atualizar();
}

void TQReportPreview::DefinirZoom(int zoom) {
  // Zoom is a percentage between 10 and 400, changed in steps of 10 by the zoom actions.
  m_zoom = qBound(10, zoom, 400);
  Atualizar();
}

void TQReportPreview::Atualizar() {
  // Zoom percentage times pixels per point. Example: 150% at 96 dpi gives 1.5×96/72 = 2.0.
  const double escala = m_zoom / 100.0 * logicalDpiX() / 72.0;
  // With no pages, the widget gets a null page and shows a blank sheet.
  m_vista->Definir(m_paginas.isEmpty() ? nullptr : &m_paginas.at(m_pagina), m_relatorio.TamanhoPagina(), escala);
  m_status->setText(TextoStatus());
  actPrimeira->setEnabled(m_pagina > 0);
  actAnterior->setEnabled(m_pagina > 0);
  actProxima->setEnabled(m_pagina + 1 < TotalPaginas());
  actUltima->setEnabled(m_pagina + 1 < TotalPaginas());
}

// Offers every page by default and clamps a chosen range to the pages that exist. If the user
// cancels the print dialog, nothing is printed.
void TQReportPreview::Imprimir() {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setPageOrientation(m_relatorio.Orientacao == TOrientacao::Paisagem ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
  impressora.setFullPage(true);
  impressora.setFromTo(1, TotalPaginas());
  QPrintDialog dialogo(&impressora, this);
  if (dialogo.exec() != QDialog::Accepted)
    return;
  int de = 1, ate = TotalPaginas();
  if (impressora.printRange() == QPrinter::PageRange) {
    de = qMax(1, impressora.fromPage());
    ate = qMin(TotalPaginas(), impressora.toPage());
  }
  QProgressDialog progresso(QStringLiteral("0% Concluído"), QStringLiteral("Cancelar"), 0, ate - de + 1, this);
  progresso.setWindowTitle(QStringLiteral("Progresso de Impressão"));
  progresso.setWindowModality(Qt::WindowModal);
  QPainter p;
  // If the painter cannot start on the printer, the method returns with no message.
  if (!p.begin(&impressora))
    return;
  // Printer resolution over 72 maps page points to device pixels. Example: at 1200 dpi each point
  // is about 16.7 pixels.
  const double escala = impressora.resolution() / 72.0;
  for (int i = de; i <= ate; ++i) {
    if (progresso.wasCanceled())
      break;
    if (i > de)
      impressora.newPage();
    p.save();
    p.scale(escala, escala);
    TRelatorio::DesenharPagina(p, m_paginas.at(i - 1));
    p.restore();
    progresso.setValue(i - de + 1);
    // Measures progress in pages within the range. Example: for pages 3 to 6, the label reads 50%
    // after page 4. Cancelling stops before the next page, and pages already drawn are kept.
    progresso.setLabelText(QStringLiteral("%1% Concluído").arg(100 * (i - de + 1) / (ate - de + 1)));
  }
  p.end();
}

// An empty file name cancels the export. More than 50 pages are written in the background. An
// error is shown only when the export returns a message.
void TQReportPreview::ExportarPdfClick() {
  const QString arquivo = InteracaoAtual()->EscolherArquivoSalvar(
      QStringLiteral("Exportar relatório para formato PDF"), QStringLiteral("*.pdf"), m_relatorio.NomeArquivoPdf(),
      PastaPrograma());
  if (arquivo.trimmed().isEmpty())
    return;
  QString erro;
  // The pages on screen are the pages written; a long report is written
  // behind the progress window.
  const bool ok = TotalPaginas() > 50 ? ExportarPdfEmSegundoPlano(this, m_relatorio, m_paginas, arquivo, &erro)
                                      : ExportarPdf(m_relatorio, m_paginas, arquivo, &erro);
  if (!ok && !erro.isEmpty())
    InteracaoAtual()->MostrarCaixaSistema(erro, windowTitle(), mtErro);
}
