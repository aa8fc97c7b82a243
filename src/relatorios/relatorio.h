#pragma once
// The banded report of the system on QPainter: the report frames' page
// header (product line, title, issue date and time, "000/000" page label,
// version line, and the report's own header labels), a column-header band on
// every page, group bands and detail bands. The rows are computed by each
// report; one paint function serves the preview, the printer and the PDF.
//
// Everything is laid out in points (1/72 inch) on an A4 page, portrait
// (TRelPadrao) or landscape (TRelPadraoPaisagem); the painter is scaled to
// the device.

#include <QDateTime>
#include <QFontMetricsF>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class TProgresso;

enum class TOrientacao { Retrato, Paisagem };

struct TColunaRelatorio {
  QString Titulo;
  double Largura = 50; // points
  Qt::Alignment Alinhamento = Qt::AlignLeft;
  bool Visivel = true;
  bool Quebrar = false; // long texts wrap over several lines instead of being cut
};

// One detail row; a group band is printed before it when Grupo differs from
// the previous row's (an empty Grupo prints no band).
struct TLinhaRelatorio {
  QString Grupo;
  QStringList Celulas;
  // A band of free text: the first cell across the whole width, wrapped,
  // with its line breaks kept.
  bool Faixa = false;
};

// What the layout puts on a page: texts in their boxes and ruling lines.
struct TTextoPagina {
  QRectF Area;
  QString Texto;
  QFont Fonte;
  Qt::Alignment Alinhamento;
  QString Papel; // "titulo", "pagina", "cabecalho", "coluna", "grupo", "detalhe", ...
  double Largura = -1; // the one-line text's width when the layout measured it
};
// A picture drawn into its box, its proportions kept.
struct TImagemPagina {
  QRectF Area;
  QImage Imagem;
};
struct TPaginaRelatorio {
  QList<TTextoPagina> Textos;
  QList<QLineF> Linhas;
  QList<QRectF> Barras; // filled black (a barcode's bars)
  QList<TImagemPagina> Imagens;
};

class TRelatorio {
public:
  virtual ~TRelatorio() = default;

  // ----- the frame
  TOrientacao Orientacao = TOrientacao::Paisagem;
  QString Titulo;        // qrDefinicaoRel
  QString TipoArquivo;   // lblTipoArquivo (empty: not shown)
  QString RotuloCabecalho; // QRLabel1 ("RESPONSÁVEL: ...")
  QString LinhaProduto;  // "ZORV ELETRÔNICA " + version with its date
  QString LinhaVersao;   // "Versão do Aplicativo: " + version with its date
  QDateTime Emissao;
  QString TituloPreview = QStringLiteral("Relatório");
  // What the report is about (a company, a file), added to its file name.
  QString Assunto;

  // The name an export proposes: the report's own title and its subject,
  // without accents or characters a file name cannot hold, with ".pdf".
  QString NomeArquivoPdf() const;

  // ----- bands
  QList<TColunaRelatorio> Colunas;
  QList<TLinhaRelatorio> Linhas;
  // Each group band after the first starts a new page.
  bool QuebraPaginaGrupo = false;
  // When set, Paginar advances it once per row and, when it is cancelled,
  // stops and answers no page.
  TProgresso *Progresso = nullptr;

  // Fills the frame's texts from the running system (version, issue time).
  void PrepararMoldura();

  // Page size in points.
  QSizeF TamanhoPagina() const;
  // The pages, laid out; the page label of page i reads (i+1)/total. A
  // report with a free layout (a form) gives its own pages.
  virtual QList<TPaginaRelatorio> Paginar() const;
  // The frame's header band and the column headers of a page; answers where
  // the page's detail starts.
  double Cabecalhos(TPaginaRelatorio &pg, const QList<TColunaRelatorio> &colunas) const;
  // Paints one laid-out page on a painter whose unit is the point.
  static void DesenharPagina(QPainter &p, const TPaginaRelatorio &pagina);

  static QString RotuloPagina(int pagina, int total); // "003/005"

private:
  double AlturaLinha(const QFont &f) const;
  // The columns as they are printed: a column that does not wrap widened to
  // its widest text, no title word broken, the wrapping columns narrowed to
  // keep the row on the page.
  QList<TColunaRelatorio> ColunasInteiras(const std::function<double(const QString &)> &larguraTexto,
                                          const QFontMetricsF &mTitulo, double larguraPagina) const;
};

// The font of every report, in layout units (points): DejaVu Sans, or
// DejaVu Sans Mono when fixa; without ligatures, so that a PDF's text reads
// as typed.
QFont FonteRelatorio(int pontos, bool negrito = false, bool fixa = false);

// Writes the report as a PDF (A4, the report's orientation), written whole
// or not at all. False with the reason in erro.
bool ExportarPdf(const TRelatorio &relatorio, const QString &arquivo, QString *erro = nullptr);
// The same from pages already laid out; with progresso, one step per page
// and a cancel leaves no file (erro empty).
bool ExportarPdf(const TRelatorio &relatorio, const QList<TPaginaRelatorio> &paginas, const QString &arquivo,
                 QString *erro = nullptr, TProgresso *progresso = nullptr);

// A PDF written a page at a time (A4, the report's orientation), so that a
// long run never holds all its pages: written whole by Concluir, or not at
// all (Descartar, a failure, or the object going away unfinished).
class TGravadorPdf {
public:
  TGravadorPdf();
  ~TGravadorPdf();
  TGravadorPdf(const TGravadorPdf &) = delete;
  TGravadorPdf &operator=(const TGravadorPdf &) = delete;

  // Starts the file (any earlier one unfinished is discarded); false with
  // the reason in Erro.
  bool Abrir(const TRelatorio &relatorio, const QString &arquivo);
  void Adicionar(const TPaginaRelatorio &pagina);
  int Paginas() const;
  // Puts the file in its place; false with the reason in Erro.
  bool Concluir();
  void Descartar();
  QString Erro;

private:
  struct TEstado;
  std::unique_ptr<TEstado> m_estado;
};

// The window that shows a report (the preview). The desktop program installs
// it; without one, Visualizar answers false.
void DefinirVisualizadorRelatorio(std::function<void(const TRelatorio &)> visualizador);
bool Visualizar(const TRelatorio &relatorio);
// A laid-out report in the preview (when one is installed); false, with
// nothing shown, when it has no row: saying so is the caller's.
bool MostrarRelatorio(const TRelatorio &relatorio);

// The two report frames.
class TRelPadrao : public TRelatorio {
public:
  TRelPadrao() {
    Orientacao = TOrientacao::Retrato;
    PrepararMoldura();
  }
};

class TRelPadraoPaisagem : public TRelatorio {
public:
  TRelPadraoPaisagem() {
    Orientacao = TOrientacao::Paisagem;
    PrepararMoldura();
  }
};
