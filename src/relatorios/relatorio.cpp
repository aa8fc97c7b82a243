/*
 * Lays out a report as pages of placed texts, rules, bars and images, then paints those pages into
 * a PDF or hands the whole report to a registered viewer. Paginar first settles column widths with
 * ColunasInteiras, then opens each page through Cabecalhos and stacks rows down it, starting a new
 * page when a row does not fit or when a group changes. DesenharPagina paints one page in points,
 * and TGravadorPdf scales its painter from points to the writer's resolution. Output goes through
 * a QSaveFile, so a cancelled or failed export never replaces the target. The header prints the
 * product, version and issue lines that PrepararMoldura sets.
 */
#include "relatorios/relatorio.h"

#include "base/interacao.h"
#include "util/utilitarios.h"
#include "dados/sistema.h"

#include <QFileInfo>
#include <QHash>
#include <optional>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Page margin in points, used for the left, right and top edges and for the bottom limit of the
// rows.
constexpr double Margem = 22;
// Gap in points kept between cells and around rules and group titles.
constexpr double Espaco = 2;

// Holds the viewer registered by DefinirVisualizadorRelatorio. It stays empty until then, and
// while it is empty Visualizar returns false.
std::function<void(const TRelatorio &)> &Visualizador() {
  static std::function<void(const TRelatorio &)> v;
  return v;
}

QFont Fonte(int pontos, bool negrito = false) { return FonteRelatorio(pontos, negrito); }

// Word wrap of a text into lines no wider than largura.
QStringList Quebrar(const QString &texto, const QFontMetricsF &fm, double largura) {
  QStringList linhas;
  QString atual;
  const QStringList palavras = texto.split(QLatin1Char(' '));
  for (const QString &p : palavras) {
    const QString tentativa = atual.isEmpty() ? p : atual + QLatin1Char(' ') + p;
    // The first word of a line is always taken, even when it is too wide, so no line comes out
    // empty. The loop below then cuts that word.
    if (fm.horizontalAdvance(tentativa) <= largura || atual.isEmpty()) {
      atual = tentativa;
    } else {
      linhas << atual;
      atual = p;
    }
    // A single word wider than the column is cut character by character.
    while (fm.horizontalAdvance(atual) > largura && atual.size() > 1) {
      // Shrinks the prefix until it fits, but never below one character, so each pass removes at
      // least one character. For example, if only five letters of "Identificador" fit, it comes
      // out as "Ident", "ifica", "dor".
      int n = atual.size() - 1;
      while (n > 1 && fm.horizontalAdvance(atual.left(n)) > largura)
        --n;
      linhas << atual.left(n);
      atual = atual.mid(n);
    }
  }
  // Empty text still gives one empty line, so the row keeps a height of one line.
  if (!atual.isEmpty() || linhas.isEmpty())
    linhas << atual;
  return linhas;
}

} // namespace

QFont FonteRelatorio(int pontos, bool negrito, bool fixa) {
  QFont f(fixa ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  f.setStyleHint(fixa ? QFont::Monospace : QFont::SansSerif);
  // Sizes in layout units (points): the painter's scale makes them device sizes.
  f.setPixelSize(pontos);
  f.setBold(negrito);
  // Letters stay letters: no "fi" or "fl" ligature, so the PDF's text is
  // found and copied as it was typed ("Identificador").
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// Builds an ASCII file name from the title and subject. For example, with TituloPreview
// "Relatório", Titulo "Relação de Vínculos" and an empty Assunto and TipoArquivo, the result is
// "Relacao de Vinculos.pdf".
QString TRelatorio::NomeArquivoPdf() const {
  // The preview's own title, unless it is the frame's default one.
  QString base =
      TituloPreview != QStringLiteral("Relatório") || Titulo.trimmed().isEmpty() ? TituloPreview : Titulo;
  const QString assunto = Assunto.trimmed().isEmpty() ? TipoArquivo.trimmed() : Assunto.trimmed();
  if (!assunto.isEmpty())
    base += QStringLiteral(" ") + assunto;
  QString nome;
  // NFD splits an accented letter into its base letter and a combining mark. Dropping the marks
  // turns "ç" into "c" and "í" into "i". Any other character becomes a space.
  for (const QChar c : base.normalized(QString::NormalizationForm_D)) {
    if (c.category() == QChar::Mark_NonSpacing)
      continue;
    const bool valido = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit() || c == QLatin1Char('-');
    nome += valido ? c : QLatin1Char(' ');
  }
  nome = nome.simplified();
  // If nothing valid is left, for example a title made only of punctuation, the name falls back to
  // "Relatorio.pdf".
  return (nome.isEmpty() ? QStringLiteral("Relatorio") : nome) + QStringLiteral(".pdf");
}

void TRelatorio::PrepararMoldura() {
  // Cabecalhos prints these strings on every page, and it takes the date and time lines from
  // Emissao.
  const QString versao = VersaoSistema(true);
  LinhaProduto = QStringLiteral("ZORV ELETRÔNICA ") + versao;
  LinhaVersao = QStringLiteral("Versão do Aplicativo: ") + versao;
  Emissao = QDateTime::currentDateTime();
}

QSizeF TRelatorio::TamanhoPagina() const {
  // A4 in points is about 595 by 842. Landscape swaps the two.
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
  return Orientacao == TOrientacao::Paisagem ? a4.transposed() : a4;
}

QString TRelatorio::RotuloPagina(int pagina, int total) {
  // Both numbers are padded to three digits: page 7 of 120 gives "007/120". Values above 999 print
  // in full.
  return QStringLiteral("%1/%2").arg(pagina, 3, 10, QLatin1Char('0')).arg(total, 3, 10, QLatin1Char('0'));
}

double TRelatorio::AlturaLinha(const QFont &f) const { return QFontMetricsF(f).height(); }

// Returns a copy of Colunas whose widths are raised to each column's minimum. Wrapping columns are
// then trimmed toward the page width. Non-wrapping columns are never trimmed, so the total can
// still exceed the page when the wrapping columns have too little slack.
QList<TColunaRelatorio> TRelatorio::ColunasInteiras(const std::function<double(const QString &)> &larguraTexto,
                                                     const QFontMetricsF &mTitulo, double larguraPagina) const {
  QList<TColunaRelatorio> colunas = this->Colunas;
  const int n = static_cast<int>(colunas.size());
  // The narrowest each column may be: its title's longest word never breaks.
  QList<double> minimo(n, 0);
  for (int i = 0; i < n; ++i)
    for (const QString &palavra : colunas.at(i).Titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      minimo[i] = std::max(minimo[i], mTitulo.horizontalAdvance(palavra) + Espaco + 1);
  // A column that does not wrap holds its widest text: an amount, a date or
  // a key is printed whole.
  for (const TLinhaRelatorio &linha : Linhas) {
    // Band rows span the whole page and wrap across its width, so they set no column minimum.
    if (linha.Faixa)
      continue;
    for (int i = 0; i < n && i < linha.Celulas.size(); ++i)
      if (colunas.at(i).Visivel && !colunas.at(i).Quebrar && !linha.Celulas.at(i).isEmpty())
        minimo[i] = std::max(minimo[i], larguraTexto(linha.Celulas.at(i)) + Espaco + 1);
  }
  double total = 0;
  for (int i = 0; i < n; ++i) {
    if (colunas.at(i).Visivel)
      colunas[i].Largura = std::max(colunas.at(i).Largura, minimo.at(i));
    // Invisible columns still add their width, because Cabecalhos and Paginar also move x past
    // them.
    total += colunas.at(i).Largura;
  }
  // What that costs past the page comes out of the columns that wrap (names,
  // messages), down to their own narrowest width.
  double excesso = total - larguraPagina;
  double folga = 0;
  for (int i = 0; i < n; ++i)
    if (colunas.at(i).Visivel && colunas.at(i).Quebrar)
      folga += colunas.at(i).Largura - std::max(minimo.at(i), 40.0);
  // Nothing is trimmed when the columns already fit or when no wrapping column has slack.
  if (excesso > 0 && folga > 0) {
    const double fracao = std::min(1.0, excesso / folga);
    for (int i = 0; i < n; ++i)
      if (colunas.at(i).Visivel && colunas.at(i).Quebrar) {
        const double livre = colunas.at(i).Largura - std::max(minimo.at(i), 40.0);
        if (livre > 0)
          colunas[i].Largura -= livre * fracao;
      }
  }
  return colunas;
}

namespace {
void AdicionarTexto(TPaginaRelatorio &pg, const QRectF &r, const QString &t, const QFont &f, Qt::Alignment a,
                    const QString &papel) {
  // Every text gets vertical centring added, which DesenharPagina uses to centre one-line texts in
  // their box.
  pg.Textos << TTextoPagina{r, t, f, a | Qt::AlignVCenter, papel};
}
} // namespace

// Fills the header band and column titles of one page, and returns the y where the first row
// starts.
double TRelatorio::Cabecalhos(TPaginaRelatorio &pg, const QList<TColunaRelatorio> &colunas) const {
  const QSizeF tam = TamanhoPagina();
  const double esquerda = Margem;
  const double direita = tam.width() - Margem;
  const double largura = direita - esquerda;
  const QFont fTitulo = Fonte(11, true);
  const QFont fCabecalho = Fonte(8);
  const QFont fCabecalhoNegrito = Fonte(8, true);
  const QFont fColuna = Fonte(7, true);
  const auto texto = &AdicionarTexto;
  double yy = Margem;
  const double hCab = AlturaLinha(fCabecalho);
  // Logo: the product's mark in a box.
  const QRectF logo(esquerda, yy, 54, 30);
  pg.Linhas << QLineF(logo.topLeft(), logo.topRight()) << QLineF(logo.topRight(), logo.bottomRight())
            << QLineF(logo.bottomRight(), logo.bottomLeft()) << QLineF(logo.bottomLeft(), logo.topLeft());
  texto(pg, logo, QStringLiteral("ZORV"), Fonte(13, true), Qt::AlignHCenter, QStringLiteral("logo"));
  // Width of the right-hand block that holds the date, time and page lines.
  const double colunaData = 150;
  texto(pg, QRectF(esquerda + 62, yy, largura - 62 - colunaData, hCab), LinhaProduto, fCabecalhoNegrito,
        Qt::AlignLeft, QStringLiteral("produto"));
  texto(pg, QRectF(direita - colunaData, yy, colunaData, hCab),
        QStringLiteral("Data: ") + Emissao.date().toString(QStringLiteral("dd/MM/yyyy")), fCabecalho,
        Qt::AlignRight, QStringLiteral("data"));
  yy += hCab;
  texto(pg, QRectF(esquerda + 62, yy, largura - 62 - colunaData, AlturaLinha(fTitulo)), Titulo, fTitulo,
        Qt::AlignHCenter, QStringLiteral("titulo"));
  texto(pg, QRectF(direita - colunaData, yy, colunaData, hCab),
        QStringLiteral("Hora: ") + Emissao.time().toString(QStringLiteral("HH:mm")), fCabecalho, Qt::AlignRight,
        QStringLiteral("hora"));
  yy += hCab;
  // Placeholder with role "pagina". Paginar writes the page label into it once the page count is
  // known.
  texto(pg, QRectF(direita - colunaData, yy, colunaData, hCab), QString(), fCabecalho, Qt::AlignRight,
        QStringLiteral("pagina"));
  // Keeps the version line below the 30-point logo box even when the header lines above are
  // shorter.
  yy = qMax(yy + hCab, logo.bottom() + Espaco);
  texto(pg, QRectF(esquerda, yy, largura, hCab), LinhaVersao, fCabecalho, Qt::AlignLeft, QStringLiteral("versao"));
  yy += hCab;
  if (!TipoArquivo.isEmpty()) {
    texto(pg, QRectF(esquerda, yy, largura, hCab), TipoArquivo, fCabecalhoNegrito, Qt::AlignHCenter,
          QStringLiteral("tipoArquivo"));
    yy += hCab;
  }
  if (!RotuloCabecalho.isEmpty()) {
    texto(pg, QRectF(esquerda, yy, largura, hCab), RotuloCabecalho, fCabecalhoNegrito, Qt::AlignLeft,
          QStringLiteral("cabecalho"));
    yy += hCab;
  }
  yy += Espaco;
  pg.Linhas << QLineF(esquerda, yy, direita, yy);
  yy += Espaco;
  // Column headers, wrapped in their width.
  double x = esquerda;
  double hColunas = 0;
  const QFontMetricsF mColuna(fColuna);
  for (const TColunaRelatorio &c : colunas) {
    if (c.Visivel) {
      const QStringList partes = Quebrar(c.Titulo, mColuna, c.Largura - Espaco);
      // The header band grows to the tallest wrapped column title.
      const double h = partes.size() * AlturaLinha(fColuna);
      texto(pg, QRectF(x, yy, c.Largura - Espaco, h), partes.join(QLatin1Char('\n')), fColuna, c.Alinhamento,
            QStringLiteral("coluna"));
      hColunas = qMax(hColunas, h);
    }
    // x advances past invisible columns too, so each column title lines up with its detail cells.
    x += c.Largura;
  }
  yy += hColunas + Espaco;
  pg.Linhas << QLineF(esquerda, yy, direita, yy);
  return yy + Espaco;
}

QList<TPaginaRelatorio> TRelatorio::Paginar() const {
  const QSizeF tam = TamanhoPagina();
  const double esquerda = Margem;
  const double direita = tam.width() - Margem;
  const double largura = direita - esquerda;
  const double fundo = tam.height() - Margem;
  const QFont fColuna = Fonte(7, true);
  const QFont fGrupo = Fonte(8, true);
  const QFont fDetalhe = Fonte(7);
  const QFontMetricsF mDetalhe(fDetalhe);
  // Widths of the detail texts: dates, codes and totals repeat down a long
  // report, so each is measured once.
  QHash<QString, double> larguras;
  // Caches measured widths by text. After 20000 distinct texts, new ones are measured each time
  // and not stored, which bounds the cache.
  auto larguraTexto = [&](const QString &t) {
    auto i = larguras.constFind(t);
    if (i != larguras.constEnd())
      return i.value();
    const double l = mDetalhe.horizontalAdvance(t);
    if (larguras.size() < 20000)
      larguras.insert(t, l);
    return l;
  };
  const double hDetalhe = AlturaLinha(fDetalhe);
  // This local copy hides the member Colunas, so every step below uses the adjusted widths.
  const QList<TColunaRelatorio> Colunas = ColunasInteiras(larguraTexto, QFontMetricsF(fColuna), largura);

  QList<TPaginaRelatorio> paginas;
  double y = 0;
  const auto texto = &AdicionarTexto;

  // The frame's header band and the column-header band, on every page.
  auto novaPagina = [&]() {
    paginas << TPaginaRelatorio();
    y = Cabecalhos(paginas.last(), Colunas);
  };

  novaPagina();
  QString grupoAnterior;
  bool primeiro = true;
  if (Progresso)
    Progresso->DefinirMaximo(static_cast<int>(Linhas.size()));
  for (const TLinhaRelatorio &linha : Linhas) {
    if (Progresso) {
      // On cancellation the result is an empty list, with no partial pages.
      if (Progresso->Cancelado())
        return {};
      Progresso->AvancarProgresso();
    }
    // Cells, wrapped where the column allows.
    QList<QStringList> celulas;
    int alturaLinhas = 1;
    // Band rows skip per-column layout and are wrapped as a whole below.
    for (int i = 0; i < Colunas.size() && !linha.Faixa; ++i) {
      const TColunaRelatorio &c = Colunas.at(i);
      const QString t = i < linha.Celulas.size() ? linha.Celulas.at(i) : QString();
      QStringList partes;
      if (!c.Visivel)
        partes << QString();
      else if (c.Quebrar)
        partes = Quebrar(t, mDetalhe, c.Largura - Espaco);
      else if (t.isEmpty() || larguraTexto(t) <= c.Largura - Espaco)
        partes << t; // fits: no eliding to work out
      else
        partes << mDetalhe.elidedText(t, Qt::ElideRight, c.Largura - Espaco);
      alturaLinhas = qMax(alturaLinhas, static_cast<int>(partes.size()));
      celulas << partes;
    }
    QStringList faixa;
    if (linha.Faixa) {
      const QString t = linha.Celulas.isEmpty() ? QString() : linha.Celulas.first();
      // Each paragraph of a band wraps on its own, so explicit line breaks are kept.
      for (const QString &paragrafo : t.split(QLatin1Char('\n')))
        faixa << Quebrar(paragrafo, mDetalhe, largura - Espaco);
      alturaLinhas = static_cast<int>(faixa.size());
    }
    // A row's height is its tallest cell in lines plus 2 points. A cell wrapped into three lines
    // makes the whole row three lines tall.
    const double hLinha = alturaLinhas * hDetalhe + 2;
    // A group title prints on the first row or whenever the group text changes, and never for an
    // empty group. An empty group still becomes grupoAnterior, so the same group after it prints
    // its title again.
    const bool grupoNovo = (primeiro || linha.Grupo != grupoAnterior) && !linha.Grupo.isEmpty();
    const double hGrupo = grupoNovo ? AlturaLinha(fGrupo) + 2 * Espaco : 0;
    // The check covers the group title and the row together, so a title is not left alone at a
    // page bottom. With QuebraPaginaGrupo, a new group starts a new page only when a non-empty
    // group came before it.
    if (y + hGrupo + hLinha > fundo || (grupoNovo && QuebraPaginaGrupo && !primeiro && !grupoAnterior.isEmpty()))
      novaPagina();
    TPaginaRelatorio &pg = paginas.last();
    if (grupoNovo) {
      y += Espaco;
      texto(pg, QRectF(esquerda, y, largura, AlturaLinha(fGrupo)), linha.Grupo, fGrupo, Qt::AlignLeft,
            QStringLiteral("grupo"));
      y += AlturaLinha(fGrupo) + Espaco;
    }
    if (linha.Faixa)
      texto(pg, QRectF(esquerda, y, largura - Espaco, hLinha), faixa.join(QLatin1Char('\n')), fDetalhe, Qt::AlignLeft,
            QStringLiteral("faixa"));
    double x = esquerda;
    for (int i = 0; i < Colunas.size() && !linha.Faixa; ++i) {
      const TColunaRelatorio &c = Colunas.at(i);
      if (c.Visivel) {
        texto(pg, QRectF(x, y, c.Largura - Espaco, hLinha), celulas.at(i).join(QLatin1Char('\n')), fDetalhe,
              c.Alinhamento, QStringLiteral("detalhe"));
        // Centred and right-aligned cells are placed by their width.
        if (celulas.at(i).size() == 1 && (c.Alinhamento & (Qt::AlignRight | Qt::AlignHCenter)))
          pg.Textos.last().Largura = larguraTexto(celulas.at(i).first());
      }
      x += c.Largura;
    }
    y += hLinha;
    grupoAnterior = linha.Grupo;
    primeiro = false;
  }
  // Labels are written last, because the total is known only after every row has been placed.
  const int total = static_cast<int>(paginas.size());
  for (int i = 0; i < total; ++i)
    for (TTextoPagina &t : paginas[i].Textos)
      if (t.Papel == QLatin1String("pagina"))
        t.Texto = QStringLiteral("Página: ") + RotuloPagina(i + 1, total);
  return paginas;
}

// Paints in layout points. The caller sets any scale, and the painter's state is restored on
// return.
void TRelatorio::DesenharPagina(QPainter &p, const TPaginaRelatorio &pagina) {
  p.save();
  p.setPen(QPen(Qt::black, 0.5));
  for (const QLineF &l : pagina.Linhas)
    p.drawLine(l);
  if (!pagina.Barras.isEmpty()) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Bars are drawn solid with antialiasing off, which keeps their edges sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &b : pagina.Barras)
      p.drawRect(b);
    p.restore();
  }
  for (const TImagemPagina &im : pagina.Imagens) {
    if (im.Imagem.isNull() || im.Area.isEmpty())
      continue;
    // The image is fitted into its area keeping its aspect ratio, aligned to the right edge and
    // centred vertically.
    QSizeF tamanho = QSizeF(im.Imagem.size()).scaled(im.Area.size(), Qt::KeepAspectRatio);
    const QRectF alvo(im.Area.right() - tamanho.width(), im.Area.top() + (im.Area.height() - tamanho.height()) / 2,
                      tamanho.width(), tamanho.height());
    p.drawImage(alvo, im.Imagem);
  }
  // A one-line text is placed by its own metrics (the painter's text layout
  // of a box is only needed for several lines): thousands of pages of a
  // long report go to the PDF in a fraction of the time.
  const QFont *fonteAtual = nullptr;
  std::optional<QFontMetricsF> medidas;
  for (const TTextoPagina &t : pagina.Textos) {
    if (t.Texto.isEmpty())
      continue;
    // Fonts are compared by value, so the painter's font and metrics change only when the next
    // text's font actually differs.
    if (!fonteAtual || *fonteAtual != t.Fonte) {
      p.setFont(t.Fonte);
      medidas.emplace(t.Fonte);
      fonteAtual = &t.Fonte;
    }
    // Multi-line texts use the painter's box layout and alignment flags.
    if (t.Texto.contains(QLatin1Char('\n'))) {
      p.drawText(t.Area, static_cast<int>(t.Alinhamento), t.Texto);
      continue;
    }
    double x = t.Area.left();
    if (t.Alinhamento & (Qt::AlignRight | Qt::AlignHCenter)) {
      // A non-negative Largura is the width Paginar already measured. Otherwise the text is
      // measured here.
      const double l = t.Largura >= 0 ? t.Largura : medidas->horizontalAdvance(t.Texto);
      x = (t.Alinhamento & Qt::AlignRight) ? t.Area.right() - l : t.Area.left() + (t.Area.width() - l) / 2;
    }
    // The baseline sits one ascent below the top. With vertical centring, the font's line height
    // is centred in the box instead.
    double y = t.Area.top() + medidas->ascent();
    if (t.Alinhamento & Qt::AlignVCenter)
      y = t.Area.top() + (t.Area.height() - medidas->height()) / 2 + medidas->ascent();
    else if (t.Alinhamento & Qt::AlignBottom)
      y = t.Area.bottom() - medidas->descent();
    p.drawText(QPointF(x, y), t.Texto);
  }
  p.restore();
}

bool ExportarPdf(const TRelatorio &relatorio, const QString &arquivo, QString *erro) {
  // Paginates the report and writes every page, with no progress reporting.
  return ExportarPdf(relatorio, relatorio.Paginar(), arquivo, erro);
}

bool ExportarPdf(const TRelatorio &relatorio, const QList<TPaginaRelatorio> &paginas, const QString &arquivo,
                 QString *erro, TProgresso *progresso) {
  TGravadorPdf pdf;
  if (!pdf.Abrir(relatorio, arquivo)) {
    if (erro)
      *erro = pdf.Erro;
    return false;
  }
  if (progresso)
    progresso->DefinirMaximo(static_cast<int>(paginas.size()));
  for (const TPaginaRelatorio &pagina : paginas) {
    // On cancel the partial file is dropped and erro is cleared. An empty message tells a
    // cancellation apart from a write failure.
    if (progresso && progresso->Cancelado()) {
      pdf.Descartar();
      if (erro)
        erro->clear();
      return false;
    }
    pdf.Adicionar(pagina);
    if (progresso)
      progresso->AvancarProgresso();
  }
  const bool gravado = pdf.Concluir();
  if (!gravado && erro)
    *erro = pdf.Erro;
  return gravado;
}

// ----- TGravadorPdf

struct TGravadorPdf::TEstado {
  // saida is declared before pdf and pintor, so it is destroyed after them. The writer streams
  // into saida until it is reset.
  explicit TEstado(const QString &arquivo) : saida(arquivo) {}
  QSaveFile saida;
  std::unique_ptr<QPdfWriter> pdf;
  QPainter pintor;
  double escala = 1;
  int paginas = 0;
};

TGravadorPdf::TGravadorPdf() = default;

TGravadorPdf::~TGravadorPdf() { Descartar(); }

bool TGravadorPdf::Abrir(const TRelatorio &relatorio, const QString &arquivo) {
  // Any document still open is dropped first, so one recorder can be reused for several exports.
  Descartar();
  Erro.clear();
  auto estado = std::make_unique<TEstado>(arquivo);
  if (!estado->saida.open(QIODevice::WriteOnly)) {
    Erro = estado->saida.errorString();
    return false;
  }
  estado->pdf = std::make_unique<QPdfWriter>(&estado->saida);
  QPdfWriter &pdf = *estado->pdf;
  pdf.setCreator(QStringLiteral("ZORV Eletrônica"));
  pdf.setTitle(relatorio.Titulo);
  // At 720 dpi the scale below is 10, so each layout point covers ten device units. The page
  // margins are zero because the report draws its own margins.
  pdf.setResolution(720);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                relatorio.Orientacao == TOrientacao::Paisagem ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
  if (!estado->pintor.begin(&pdf)) {
    // The writer is released before cancelWriting, so nothing more is written to the file.
    estado->pdf.reset();
    estado->saida.cancelWriting();
    Erro = QStringLiteral("Não foi possível gerar o PDF.");
    return false;
  }
  estado->escala = pdf.resolution() / 72.0;
  m_estado = std::move(estado);
  return true;
}

void TGravadorPdf::Adicionar(const TPaginaRelatorio &pagina) {
  if (!m_estado)
    return;
  TEstado &e = *m_estado;
  // The writer starts with one page, so newPage is called only before the second and later pages.
  if (e.paginas++ > 0)
    e.pdf->newPage();
  // Scaling happens inside save and restore, so it does not build up from page to page.
  e.pintor.save();
  e.pintor.scale(e.escala, e.escala);
  TRelatorio::DesenharPagina(e.pintor, pagina);
  e.pintor.restore();
}

int TGravadorPdf::Paginas() const { return m_estado ? m_estado->paginas : 0; }

bool TGravadorPdf::Concluir() {
  if (!m_estado)
    return false;
  // Moving the state out makes a later Concluir or Descartar do nothing. The painter is ended and
  // the writer destroyed before the commit, so the PDF is complete when the file replaces the
  // target.
  std::unique_ptr<TEstado> estado = std::move(m_estado);
  estado->pintor.end();
  estado->pdf.reset();
  if (!estado->saida.commit()) {
    Erro = estado->saida.errorString();
    return false;
  }
  return true;
}

void TGravadorPdf::Descartar() {
  if (!m_estado)
    return;
  // cancelWriting leaves any existing file at the target path as it was.
  std::unique_ptr<TEstado> estado = std::move(m_estado);
  estado->pintor.end();
  estado->pdf.reset();
  estado->saida.cancelWriting();
}

void DefinirVisualizadorRelatorio(std::function<void(const TRelatorio &)> visualizador) {
  Visualizador() = std::move(visualizador);
}

bool Visualizar(const TRelatorio &relatorio) {
  if (!Visualizador())
    return false;
  Visualizador()(relatorio);
  return true;
}

// An empty report is not shown and gives false. Otherwise the result is true, even when no viewer
// is registered.
bool MostrarRelatorio(const TRelatorio &relatorio) {
  if (relatorio.Linhas.isEmpty())
    return false;
  Visualizar(relatorio);
  return true;
}
