#include "gui/utilitariosgui.h"

#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCollator>
#include <QEvent>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <optional>
#include <memory>

namespace {

struct TItemCombo {
  QString texto;
  QVariant codigo;
};

void Preencher(QComboBox *combo, std::vector<TItemCombo> itens) {
  // Sorted once, alphabetically; the list is left unsorted afterwards, so
  // the items inserted at the top stay there.
  std::stable_sort(itens.begin(), itens.end(), [](const TItemCombo &a, const TItemCombo &b) {
    return QString::compare(a.texto, b.texto, Qt::CaseInsensitive) < 0;
  });
  const QSignalBlocker bloqueio(combo);
  combo->clear();
  for (const TItemCombo &i : itens)
    combo->addItem(i.texto, i.codigo);
}

std::vector<TItemCombo> LerItens(const QString &sql, const std::function<QString(const QString &)> &texto) {
  std::vector<TItemCombo> itens;
  auto d = ConexaoGlobal()->AbrirConsulta(sql);
  const bool comCodigo = d->FieldCount() >= 2;
  itens.reserve(static_cast<size_t>(d->RecordCount()));
  for (d->First(); !d->Eof(); d->Next()) {
    TItemCombo item;
    item.texto = texto(d->Campo(0).AsString());
    if (comCodigo)
      item.codigo = d->Campo(1).AsInteger();
    itens.push_back(std::move(item));
  }
  return itens;
}

bool ClasseE(const QWidget *w, const char *nome) { return qstrcmp(w->metaObject()->className(), nome) == 0; }

} // namespace

void CarregarCombo(QComboBox *combo, const QString &sql, bool brancoPrimeiro, bool todos) {
  const bool semAparar = combo->objectName() == QLatin1String("cmbCBO");
  auto itens = LerItens(sql, [semAparar](const QString &t) { return semAparar ? t : t.trimmed(); });
  combo->clear();
  Preencher(combo, std::move(itens));
  const QSignalBlocker bloqueio(combo);
  if (brancoPrimeiro && combo->count() >= 1)
    combo->insertItem(0, QString());
  if (todos && combo->count() > 1)
    combo->insertItem(0, QStringLiteral("Todos"));
  combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
}

void CarregarComboZeros(QComboBox *combo, const QString &sql, int largura) {
  auto itens = LerItens(sql, [largura](const QString &t) {
    return Utilitarios().PreencherZerosEsquerda(t.trimmed(), largura);
  });
  Preencher(combo, std::move(itens));
  const QSignalBlocker bloqueio(combo);
  combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
}

int CodigoCombo(const QComboBox *combo, int indice) {
  if (!combo)
    return 0;
  if (indice < 0)
    indice = combo->currentIndex();
  if (indice < 0 || indice >= combo->count())
    return 0;
  return combo->itemData(indice).toInt();
}

TJanelaDica::TJanelaDica(QWidget *pai) : QLabel(pai, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("JanelaDica"));
  setWordWrap(true);
  setMargin(3);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setPalette(QPalette(QColor(0xFF, 0xFF, 0xE1)));
  setForegroundRole(QPalette::ToolTipText);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
}

void MostrarDica(TJanelaDica *janela, const QPoint &ponto, const QString &texto) {
  if (!janela || texto.trimmed().isEmpty())
    return;
  janela->setText(texto);
  // The rectangle of the text within a width of 100 pixels.
  const QFontMetrics fm(janela->font());
  const int margem = 2 * (janela->margin() + janela->frameWidth());
  const QRect r = fm.boundingRect(QRect(0, 0, 100, 10000), Qt::TextWordWrap, texto);
  janela->resize(r.width() + margem, r.height() + margem);
  janela->move(ponto + QPoint(10, 10));
  janela->show();
  janela->raise();
}

void EsconderDica(TJanelaDica *janela) {
  if (janela)
    janela->hide();
}

QChar FiltrarTeclaNumerica(QChar tecla) {
  if ((tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')) || tecla == QChar(8) || tecla == QChar(9))
    return tecla;
  return QChar(0);
}

namespace {

// After the focus moved on by itself (a field filled up), the user's own
// Tab, pressed out of habit, must not skip the field the focus came to:
// the first key there, when it is a plain Tab, is swallowed.
class TFiltroTabAposAvanco : public QObject {
public:
  static TFiltroTabAposAvanco &Instancia() {
    static TFiltroTabAposAvanco filtro;
    return filtro;
  }
  void Vigiar(QWidget *w) {
    w->removeEventFilter(this);
    w->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() == QEvent::KeyPress) {
      objeto->removeEventFilter(this);
      const auto *tecla = static_cast<QKeyEvent *>(evento);
      return tecla->key() == Qt::Key_Tab && tecla->modifiers() == Qt::NoModifier;
    }
    if (evento->type() == QEvent::FocusOut || evento->type() == QEvent::MouseButtonPress)
      objeto->removeEventFilter(this);
    return false;
  }
};

} // namespace

void AvancarFoco(QWidget *atual) {
  if (!atual)
    atual = QApplication::focusWidget();
  if (!atual)
    return;
  QWidget *janela = atual->window();
  // The next control of the window's tab order that can take the focus.
  QWidget *w = atual->nextInFocusChain();
  while (w && w != atual) {
    if (w->window() == janela && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !w->focusProxy()) {
      w->setFocus(Qt::TabFocusReason);
      TFiltroTabAposAvanco::Instancia().Vigiar(w);
      return;
    }
    w = w->nextInFocusChain();
  }
}

void AvancarSeCompleto(QChar tecla) {
  QWidget *w = QApplication::focusWidget();
  if (!w)
    return;
  // The edit of an editable combo box belongs to the combo box.
  if (auto *combo = qobject_cast<QComboBox *>(w->parentWidget()); combo && combo->lineEdit() == w)
    w = combo;
  bool completo = false;
  if (qobject_cast<QComboBox *>(w)) {
    completo = true;
  } else if (ClasseE(w, "TEdicaoMoeda")) {
    auto *e = static_cast<QLineEdit *>(w);
    completo = e->text().trimmed().size() == e->maxLength() - 3;
  } else if (ClasseE(w, "TMaskEdicao") || ClasseE(w, "TDataEdicao")) {
    auto *e = static_cast<QLineEdit *>(w);
    completo = e->text().trimmed().size() == e->maxLength() - 1;
  } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
    completo = e->text().trimmed().size() == e->maxLength() - 1 && tecla != QChar(8);
  }
  if (completo)
    AvancarFoco(w);
}

namespace {

// Set on a grid once the user has given a column a width of their own.
constexpr const char *kLarguraDoUsuario = "zorvLarguraDoUsuario";
// Set while the program itself sizes a grid's columns.
constexpr const char *kAjustando = "zorvAjustandoColunas";

// The program's own sizing of a grid's columns: not the user's.
class TAjusteProprio {
public:
  explicit TAjusteProprio(QTableView *g) : m_grade(g), m_antes(g->property(kAjustando).toBool()) {
    g->setProperty(kAjustando, true);
  }
  ~TAjusteProprio() { m_grade->setProperty(kAjustando, m_antes); }

private:
  QTableView *m_grade;
  bool m_antes;
};

// The name column takes the width the others leave; when they leave too
// little (a long barcode on a narrow screen), it keeps a readable width and
// the grid scrolls sideways instead.
void AjustarColunaElastica(QTableView *g, int elastica) {
  const TAjusteProprio proprio(g);
  QHeaderView *h = g->horizontalHeader();
  int outras = 0;
  for (int c = 0; c < h->count(); ++c)
    if (c != elastica && !g->isColumnHidden(c))
      outras += h->sectionSize(c);
  const int conteudo = std::max(h->sectionSizeHint(elastica),
                                static_cast<QAbstractItemView *>(g)->sizeHintForColumn(elastica));
  const int minimo = std::min(conteudo, 260);
  if (g->viewport()->width() - outras >= minimo) {
    h->setSectionResizeMode(elastica, QHeaderView::Stretch);
  } else {
    h->setSectionResizeMode(elastica, QHeaderView::Interactive);
    h->resizeSection(elastica, minimo);
  }
}

class TAjusteElastica : public QObject {
public:
  TAjusteElastica(QTableView *g, int elastica) : QObject(g), m_grade(g), m_elastica(elastica) {}
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (objeto == m_grade) {
      // A grid filled before it was shown (a page not yet open) measured its
      // texts in a font it may not show them in: it fits them again.
      if (evento->type() == QEvent::Show || evento->type() == QEvent::FontChange ||
          evento->type() == QEvent::StyleChange)
        AjustarColunasGrade(m_grade, m_elastica);
    } else if (evento->type() == QEvent::Resize) {
      AjustarColunaElastica(m_grade, m_elastica);
    }
    return QObject::eventFilter(objeto, evento);
  }

private:
  QTableView *m_grade;
  int m_elastica;
};

} // namespace

int LarguraNecessaria(const QTableView *g, int coluna) {
  const QAbstractItemModel *m = g->model();
  const QHeaderView *h = g->horizontalHeader();
  const QStyle *estilo = g->style();
  // The delegate's text margin on each side, as the item view paints it.
  const int margem = 2 * (estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
  const QFontMetrics fm(g->font());
  // Texts are measured by their shape, every digit a "0": the figures of a
  // font are equally wide, so 30,000 amounts or dates come to a few shapes,
  // each measured once (a shape is known by a hash, made without copying
  // the text).
  QHash<quint64, int> medidas;
  int largura = 0;
  bool icone = false;
  for (int linha = 0; linha < m->rowCount(); ++linha) {
    const QModelIndex i = m->index(linha, coluna);
    const QString texto = i.data(Qt::DisplayRole).toString();
    quint64 forma = 1469598103934665603ULL ^ static_cast<quint64>(texto.size());
    for (const QChar c : texto)
      forma = (forma ^ (c.isDigit() && c.unicode() < 128 ? u'0' : c.unicode())) * 1099511628211ULL;
    auto achada = medidas.constFind(forma);
    int l = 0;
    if (achada != medidas.constEnd()) {
      l = achada.value();
    } else {
      QString desenho = texto;
      for (QChar &c : desenho)
        if (c.isDigit() && c.unicode() < 128)
          c = QLatin1Char('0');
      l = fm.horizontalAdvance(desenho);
      if (medidas.size() < 50000)
        medidas.insert(forma, l);
    }
    largura = std::max(largura, l + margem);
    icone = icone || !i.data(Qt::DecorationRole).isNull();
  }
  if (icone)
    largura += g->iconSize().isValid() ? g->iconSize().width() + margem
                                       : estilo->pixelMetric(QStyle::PM_SmallIconSize, nullptr, g) + margem;
  // The title, with the header's margins and room for the sort arrow.
  const QFontMetrics fmTitulo(h->font());
  int titulo = fmTitulo.horizontalAdvance(m->headerData(coluna, Qt::Horizontal).toString()) +
               2 * estilo->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
  if (h->isSortIndicatorShown())
    titulo += estilo->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) +
              estilo->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  return std::max({largura, titulo, h->sectionSizeHint(coluna)});
}

void AcompanharColunas(QTableView *g, int elastica) {
  // A cell is one line: an amount or a date never wraps onto a second one.
  g->setWordWrap(false);
  auto *ajuste = new TAjusteElastica(g, elastica);
  g->viewport()->installEventFilter(ajuste);
  g->installEventFilter(ajuste);
  QHeaderView *cabecalho = g->horizontalHeader();
  // A width of the user's own: a column other than the name column dragged
  // on the header. A page shown by a mouse click also resizes the columns
  // while the button is down; that is the layout's, not the user's.
  QObject::connect(cabecalho, &QHeaderView::sectionResized, g, [g, cabecalho, elastica](int secao, int, int) {
    if (secao != elastica && !g->property(kAjustando).toBool() && (QApplication::mouseButtons() & Qt::LeftButton) &&
        cabecalho->underMouse())
      g->setProperty(kLarguraDoUsuario, true);
  });
  auto pendente = std::make_shared<bool>(false); // one fitting is already queued
  auto ajustar = [g, pendente, elastica] {
    if (*pendente)
      return;
    *pendente = true;
    // Once per filling, after the rows are in.
    QTimer::singleShot(0, g, [g, pendente, elastica] {
      *pendente = false;
      AjustarColunasGrade(g, elastica);
    });
  };
  // Rows set one by one (a QTableWidget); a model taking its rows in one step
  // fits the grid itself (TGradeModelo::Preencher).
  QObject::connect(g->model(), &QAbstractItemModel::dataChanged, g, ajustar);
}

void PrepararGradeLeitura(QTableView *g, int elastica) {
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(false);
  g->horizontalHeader()->setHighlightSections(false);
  // The user may widen or narrow every column; until then the columns fit
  // the rows as they arrive.
  QHeaderView *cabecalho = g->horizontalHeader();
  cabecalho->setSectionResizeMode(QHeaderView::Interactive);
  cabecalho->setSectionResizeMode(elastica, QHeaderView::Stretch);
  AcompanharColunas(g, elastica);
}

void AjustarColunasGrade(QTableView *g, int elastica) {
  const TAjusteProprio proprio(g);
  // Amounts, keys and dates are shown whole; the name column takes the rest.
  if (!g->property(kLarguraDoUsuario).toBool())
    for (int c = 0; c < g->horizontalHeader()->count(); ++c)
      if (c != elastica && !g->isColumnHidden(c))
        g->horizontalHeader()->resizeSection(c, LarguraNecessaria(g, c));
  AjustarColunaElastica(g, elastica);
}

QTableWidget *CriarGradeLeitura(const QStringList &titulos, const QString &nome, int elastica, QWidget *pai) {
  auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
  g->setObjectName(nome);
  g->setHorizontalHeaderLabels(titulos);
  PrepararGradeLeitura(g, elastica);
  OrdenarPeloCabecalho(g);
  auto pendente = std::make_shared<bool>(false); // one sorting is already queued
  QObject::connect(g->model(), &QAbstractItemModel::dataChanged, g, [g, pendente] {
    if (*pendente)
      return;
    *pendente = true;
    // Once per filling, after the rows are in.
    QTimer::singleShot(0, g, [g, pendente] {
      *pendente = false;
      // Rows filled in after the user sorted follow the header's order.
      const QHeaderView *h = g->horizontalHeader();
      if (h->isSortIndicatorShown() && h->sortIndicatorSection() >= 0)
        OrdenarGrade(g, h->sortIndicatorSection(), h->sortIndicatorOrder());
    });
  });
  return g;
}

void AjustarATela(QWidget *janela, QSize desejado) {
  QScreen *tela = janela->screen();
  if (!tela)
    tela = QGuiApplication::primaryScreen();
  if (!tela) {
    janela->resize(desejado);
    return;
  }
  // The title bar and borders the window manager adds around the window.
  const QSize moldura(16, 48);
  const QRect area = tela->availableGeometry();
  const QSize cabe = (area.size() - moldura).boundedTo(desejado).expandedTo(janela->minimumSize());
  janela->resize(cabe);
  janela->move(area.x() + (area.width() - cabe.width()) / 2,
               area.y() + qMax(0, (area.height() - cabe.height() - moldura.height()) / 2));
}

void LeituraLegivel(QWidget *w) {
  QPalette p = w->palette();
  for (QPalette::ColorRole papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, papel, p.color(QPalette::Active, papel));
  p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
  w->setPalette(p);
}

QCollator CollatorGrade() {
  QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setIgnorePunctuation(false);
  return collator;
}

TChaveOrdem ChaveOrdemCelula(const QVariant &ordem, const QString &texto, const QCollator &collator) {
  TChaveOrdem k;
  if (ordem.isValid()) {
    if (ordem.typeId() == QMetaType::QDateTime || ordem.typeId() == QMetaType::QDate) {
      k.classe = 1;
      k.numero = static_cast<double>(ordem.toDateTime().toMSecsSinceEpoch());
      return k;
    }
    bool ok = false;
    k.numero = ordem.toDouble(&ok);
    if (ok && ordem.typeId() != QMetaType::QString) {
      k.classe = 1;
      return k;
    }
  }
  const QString t = (ordem.isValid() ? ordem.toString() : texto).trimmed();
  if (t.isEmpty())
    return k;
  static const QRegularExpression data(QStringLiteral(R"(^(\d{2})/(\d{2})/(\d{4})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
  static const QRegularExpression competencia(QStringLiteral(R"(^(\d{2})/(\d{4})$)"));
  static const QRegularExpression valor(QStringLiteral(R"(^-?[\d.]*\d,\d+$)"));
  static const QRegularExpression documento(QStringLiteral(R"(^[\d./\- ]*\d[\d./\- ]*$)"));
  if (const auto m = data.match(t); m.hasMatch()) {
    k.classe = 1;
    k.numero = m.captured(3).toDouble() * 1e10 + m.captured(2).toDouble() * 1e8 + m.captured(1).toDouble() * 1e6 +
               m.captured(4).toDouble() * 1e4 + m.captured(5).toDouble() * 1e2 + m.captured(6).toDouble();
    return k;
  }
  if (const auto m = competencia.match(t); m.hasMatch()) {
    k.classe = 1;
    k.numero = m.captured(2).toDouble() * 1e10 + m.captured(1).toDouble() * 1e8;
    return k;
  }
  if (valor.match(t).hasMatch()) {
    k.classe = 1;
    k.numero = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return k;
  }
  if (documento.match(t).hasMatch()) {
    k.classe = 2;
    QString d;
    for (QChar c : t)
      if (c.isDigit())
        d += c;
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
      d.remove(0, 1);
    k.digitos = d;
    return k;
  }
  k.classe = 3;
  k.texto = collator.sortKey(t);
  return k;
}

bool ChaveMenor(const TChaveOrdem &a, const TChaveOrdem &b) {
  if (a.classe != b.classe)
    return a.classe < b.classe;
  switch (a.classe) {
  case 1:
    return a.numero < b.numero;
  case 2:
    // Numbers without their leading zeros: the shorter is the smaller.
    return a.digitos.size() != b.digitos.size() ? a.digitos.size() < b.digitos.size() : a.digitos < b.digitos;
  case 3:
    return a.texto->compare(*b.texto) < 0;
  default:
    return false;
  }
}

void OrdenarGrade(QTableWidget *grade, int coluna, Qt::SortOrder ordem) {
  const int linhas = grade->rowCount();
  const int colunas = grade->columnCount();
  if (coluna < 0 || coluna >= colunas || linhas < 2)
    return;
  const QCollator collator = CollatorGrade();
  std::vector<TChaveOrdem> chaves;
  chaves.reserve(static_cast<size_t>(linhas));
  for (int l = 0; l < linhas; ++l) {
    const QTableWidgetItem *item = grade->item(l, coluna);
    chaves.push_back(item ? ChaveOrdemCelula(item->data(PapelOrdemGrade), item->text(), collator) : TChaveOrdem{});
  }
  std::vector<int> nova(static_cast<size_t>(linhas)); // new row -> old row
  std::iota(nova.begin(), nova.end(), 0);
  std::stable_sort(nova.begin(), nova.end(), [&](int a, int b) {
    return ordem == Qt::AscendingOrder ? ChaveMenor(chaves[a], chaves[b]) : ChaveMenor(chaves[b], chaves[a]);
  });
  std::vector<int> destino(static_cast<size_t>(linhas)); // old row -> new row
  for (int l = 0; l < linhas; ++l)
    destino[static_cast<size_t>(nova[static_cast<size_t>(l)])] = l;

  QItemSelectionModel *selecao = grade->selectionModel();
  QList<int> selecionadas;
  for (const QModelIndex &i : selecao->selectedIndexes())
    if (!selecionadas.contains(i.row()))
      selecionadas << i.row();
  const QModelIndex atual = selecao->currentIndex();

  {
    // The rows change places only: nobody listening needs to hear each move.
    const QSignalBlocker bloqueioModelo(grade->model());
    const QSignalBlocker bloqueioSelecao(selecao);
    const QSignalBlocker bloqueioGrade(grade);
    std::vector<QTableWidgetItem *> itens(static_cast<size_t>(linhas) * static_cast<size_t>(colunas));
    for (int l = 0; l < linhas; ++l)
      for (int c = 0; c < colunas; ++c)
        itens[static_cast<size_t>(l) * colunas + c] = grade->takeItem(l, c);
    for (int l = 0; l < linhas; ++l)
      for (int c = 0; c < colunas; ++c)
        if (QTableWidgetItem *item = itens[static_cast<size_t>(nova[static_cast<size_t>(l)]) * colunas + c])
          grade->setItem(l, c, item);
    QItemSelection nova_selecao;
    for (int l : selecionadas) {
      const int n = destino[static_cast<size_t>(l)];
      nova_selecao.select(grade->model()->index(n, 0), grade->model()->index(n, colunas - 1));
    }
    selecao->select(nova_selecao, QItemSelectionModel::ClearAndSelect);
    if (atual.isValid())
      selecao->setCurrentIndex(grade->model()->index(destino[static_cast<size_t>(atual.row())], atual.column()),
                               QItemSelectionModel::NoUpdate);
  }
  grade->viewport()->update();
  if (atual.isValid())
    grade->scrollTo(grade->model()->index(destino[static_cast<size_t>(atual.row())], atual.column()));
}

void OrdenarPeloCabecalho(QTableWidget *grade) {
  QHeaderView *cabecalho = grade->horizontalHeader();
  grade->setSortingEnabled(false);
  cabecalho->setSectionsClickable(true);
  cabecalho->setSortIndicator(-1, Qt::AscendingOrder);
  cabecalho->setSortIndicatorShown(true);
  // The header turns its arrow on each click (up first, then reversed).
  QObject::connect(cabecalho, &QHeaderView::sortIndicatorChanged, grade,
                   [grade](int coluna, Qt::SortOrder ordem) { OrdenarGrade(grade, coluna, ordem); });
}

void OrdenarItensPeloCabecalho(QTableWidget *grade) {
  QHeaderView *cabecalho = grade->horizontalHeader();
  cabecalho->setSectionsClickable(true);
  cabecalho->setSortIndicatorShown(true);
  QObject::connect(cabecalho, &QHeaderView::sortIndicatorChanged, grade,
                   [grade](int coluna, Qt::SortOrder ordem) { grade->sortItems(coluna, ordem); });
}

QString CodigoEmGrupos(const QString &codigo) {
  const QString c = codigo.trimmed();
  if (c.size() != 44 && c.size() != 48)
    return c;
  const int n = static_cast<int>(c.size()) / 4;
  return QStringList{c.mid(0, n), c.mid(n, n), c.mid(2 * n, n), c.mid(3 * n)}.join(QLatin1Char(' '));
}

int LarguraTitulo(const QWidget *janela) {
  QFont fonte = QApplication::font();
  fonte.setBold(true);
  // The window icon, the minimise, maximise and close buttons, the margins.
  const int moldura = 160;
  // The window system adds the program's name to a title that does not end with it.
  QString titulo = janela->windowTitle();
  const QString programa = QGuiApplication::applicationDisplayName();
  if (!programa.isEmpty() && !titulo.endsWith(programa))
    titulo += QStringLiteral(" \u2014 ") + programa;
  return QFontMetrics(fonte).horizontalAdvance(titulo) + moldura;
}

namespace {

class TTitulosInteiros : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject *objeto, QEvent *evento) override {
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
      auto *w = static_cast<QWidget *>(objeto);
      if (w->isWindow() && (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w)) &&
          !qobject_cast<QMessageBox *>(w) && !w->windowTitle().isEmpty())
        Alargar(w);
    }
    return QObject::eventFilter(objeto, evento);
  }

private:
  static void Alargar(QWidget *w) {
    int largura = LarguraTitulo(w);
    if (const QScreen *tela = w->screen())
      largura = std::min(largura, tela->availableGeometry().width() - 16);
    if (w->width() >= largura)
      return;
    if (w->minimumWidth() == w->maximumWidth()) // a fixed size
      w->setFixedWidth(largura);
    else
      w->resize(std::min(largura, w->maximumWidth()), w->height());
  }
};

} // namespace

void InstalarTitulosInteiros(bool ativo) {
  static QPointer<TTitulosInteiros> filtro;
  if (ativo && !filtro && qApp) {
    filtro = new TTitulosInteiros(qApp);
    qApp->installEventFilter(filtro);
  } else if (!ativo && filtro) {
    delete filtro;
  }
}

TCursorEspera::TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TCursorEspera::~TCursorEspera() { QApplication::restoreOverrideCursor(); }
