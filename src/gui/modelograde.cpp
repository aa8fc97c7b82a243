/*
 * Provides a read-only table model and the QTableView that shows it. The model keeps the adopted
 * rows in m_linhas and a separate list, m_ordem, that maps each shown row to its row taken, so
 * sorting and removal only rearrange or shrink m_ordem. Sort keys are built per column from all
 * rows taken, cached, and rebuilt when a cache is cleared. The view connects header clicks to
 * Ordenar, reapplies the current sort after each Preencher, and emits RegistroMudou when the
 * current row's key changes.
 */
#include "gui/modelograde.h"

#include "gui/utilitariosgui.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <numeric>

// There is one alignment per title, each starting as left and vertically centred.
TModeloGrade::TModeloGrade(const QStringList &titulos, QObject *pai)
    : QAbstractTableModel(pai), m_titulos(titulos),
      m_alinhamentos(titulos.size(), Qt::AlignLeft | Qt::AlignVCenter) {}

TModeloGrade::~TModeloGrade() = default;

void TModeloGrade::DefinirTitulo(int coluna, const QString &titulo) {
  // An out-of-range column or an unchanged title emits nothing.
  if (coluna < 0 || coluna >= m_titulos.size() || m_titulos[coluna] == titulo)
    return;
  m_titulos[coluna] = titulo;
  emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

void TModeloGrade::DefinirAlinhamento(int coluna, Qt::Alignment alinhamento) {
  if (coluna >= 0 && coluna < m_alinhamentos.size())
    m_alinhamentos[coluna] = alinhamento;
}

void TModeloGrade::DefinirIcones(const QList<QIcon> &icones) { m_icones = icones; }

// The order is reset to the identity 0..n-1, and each column's key cache is emptied, so the next
// sort rebuilds it.
void TModeloGrade::Adotar(TLinhasGrade linhas) {
  beginResetModel();
  m_linhas = std::move(linhas);
  m_ordem.resize(m_linhas.size());
  std::iota(m_ordem.begin(), m_ordem.end(), 0);
  m_chaves.assign(static_cast<size_t>(m_titulos.size()), {});
  endResetModel();
}

// at() range-checks the shown row before it is mapped to its row taken.
const TLinhaGrade &TModeloGrade::Linha(int linha) const { return m_linhas[static_cast<size_t>(m_ordem.at(linha))]; }

QString TModeloGrade::Texto(int linha, int coluna) const {
  if (linha < 0 || linha >= rowCount())
    return {};
  return Linha(linha).Celulas.value(coluna).Texto;
}

void TModeloGrade::DefinirTexto(int linha, int coluna, const QString &texto) {
  if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
    return;
  // Writes through m_ordem to the row taken. Short rows grow up to the column, and that column's
  // key cache is cleared so the next sort sees the new text.
  TLinhaGrade &l = m_linhas[static_cast<size_t>(m_ordem[static_cast<size_t>(linha)])];
  if (l.Celulas.size() <= coluna)
    l.Celulas.resize(coluna + 1);
  l.Celulas[coluna].Texto = texto;
  m_chaves[static_cast<size_t>(coluna)].clear();
  emit dataChanged(index(linha, coluna), index(linha, coluna));
}

void TModeloGrade::RemoverLinha(int linha) {
  if (linha < 0 || linha >= rowCount())
    return;
  // The row taken stays (its keys are indexed by it); it is no longer shown.
  beginRemoveRows(QModelIndex(), linha, linha);
  // Only the shown order shrinks. m_linhas keeps the row, so the key caches, which are indexed by
  // row taken, stay aligned.
  m_ordem.erase(m_ordem.begin() + linha);
  endRemoveRows();
}

// Searches the shown rows in shown order and returns the first match, or -1 when no row matches.
int TModeloGrade::Procurar(const QVariant &chave) const {
  for (int l = 0; l < rowCount(); ++l)
    if (Linha(l).Chave == chave)
      return l;
  return -1;
}

const std::vector<TChaveOrdem> &TModeloGrade::Chaves(int coluna) {
  std::vector<TChaveOrdem> &chaves = m_chaves[static_cast<size_t>(coluna)];
  // A cache counts as valid while its size equals the number of rows taken. After Adotar or
  // DefinirTexto it is empty, so it is rebuilt; removed rows still get a key.
  if (chaves.size() != m_linhas.size()) {
    const QCollator collator = CollatorGrade();
    chaves.clear();
    chaves.reserve(m_linhas.size());
    for (const TLinhaGrade &l : m_linhas) {
      const TCelulaGrade c = l.Celulas.value(coluna);
      chaves.push_back(ChaveOrdemCelula(c.Ordem, c.Texto, collator));
    }
  }
  return chaves;
}

void TModeloGrade::Ordenar(int coluna, Qt::SortOrder ordem) {
  // With fewer than 2 rows there is nothing to sort.
  if (coluna < 0 || coluna >= columnCount() || rowCount() < 2)
    return;
  const std::vector<TChaveOrdem> &chaves = Chaves(coluna);
  std::vector<int> nova = m_ordem; // row shown -> row taken, in the new order
  // stable_sort keeps equal keys in their current shown order. For a descending sort the arguments
  // are swapped rather than the result reversed, so ties keep that order too.
  std::stable_sort(nova.begin(), nova.end(), [&](int a, int b) {
    return ordem == Qt::AscendingOrder ? ChaveMenor(chaves[static_cast<size_t>(a)], chaves[static_cast<size_t>(b)])
                                       : ChaveMenor(chaves[static_cast<size_t>(b)], chaves[static_cast<size_t>(a)]);
  });
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Where each row taken is shown now, for the indexes the views hold (the
  // selection and the current row follow their records).
  std::vector<int> posicao(m_linhas.size(), -1);
  // posicao maps a row taken to its new shown row; removed rows stay -1. For example, with m_ordem
  // [2,0,1] and nova [0,1,2], the index at shown row 0 (row taken 2) moves to shown row posicao[2]
  // = 2.
  for (size_t l = 0; l < nova.size(); ++l)
    posicao[static_cast<size_t>(nova[l])] = static_cast<int>(l);
  const QModelIndexList antes = persistentIndexList();
  QModelIndexList depois;
  depois.reserve(antes.size());
  for (const QModelIndex &i : antes)
    depois << index(posicao[static_cast<size_t>(m_ordem[static_cast<size_t>(i.row())])], i.column());
  // m_ordem is replaced only after the old positions have been read through it.
  m_ordem = std::move(nova);
  changePersistentIndexList(antes, depois);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TModeloGrade::rowCount(const QModelIndex &pai) const {
  return pai.isValid() ? 0 : static_cast<int>(m_ordem.size());
}

int TModeloGrade::columnCount(const QModelIndex &pai) const {
  return pai.isValid() ? 0 : static_cast<int>(m_titulos.size());
}

QVariant TModeloGrade::data(const QModelIndex &indice, int papel) const {
  if (!indice.isValid() || indice.row() >= rowCount())
    return {};
  const TLinhaGrade &l = Linha(indice.row());
  switch (papel) {
  case Qt::DisplayRole:
    return l.Celulas.value(indice.column()).Texto;
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(m_alinhamentos.value(indice.column()));
  case Qt::DecorationRole:
    // The icon appears only in column 0, and only when the row's icon number falls inside the
    // list.
    if (indice.column() == 0 && l.Icone >= 0 && l.Icone < m_icones.size())
      return m_icones[l.Icone];
    return {};
  case Qt::ToolTipRole:
    return indice.column() == 0 && !l.Dica.isEmpty() ? QVariant(l.Dica) : QVariant();
  case Qt::UserRole:
    return l.Chave;
  case PapelOrdemGrade:
    return l.Celulas.value(indice.column()).Ordem;
  default:
    return {};
  }
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
  if (orientacao == Qt::Horizontal && secao >= 0 && secao < m_titulos.size()) {
    if (papel == Qt::DisplayRole)
      return m_titulos[secao];
    // Makes the first click on a header sort ascending.
    if (papel == Qt::InitialSortOrderRole)
      return static_cast<int>(Qt::AscendingOrder);
  }
  return QAbstractTableModel::headerData(secao, orientacao, papel);
}

Qt::ItemFlags TModeloGrade::flags(const QModelIndex &indice) const {
  return indice.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ----- the view

TGradeModelo::TGradeModelo(const QStringList &titulos, const QString &nome, int elastica, QWidget *pai)
    : QTableView(pai), m_modelo(new TModeloGrade(titulos, this)), m_elastica(elastica) {
  setObjectName(nome);
  setModel(m_modelo);
  PrepararGradeLeitura(this, elastica);
  QHeaderView *cabecalho = horizontalHeader();
  cabecalho->setSectionsClickable(true);
  cabecalho->setSortIndicator(-1, Qt::AscendingOrder);
  cabecalho->setSortIndicatorShown(true);
  // The header turns its arrow on each click (up first, then reversed).
  connect(cabecalho, &QHeaderView::sortIndicatorChanged, m_modelo, [this](int coluna, Qt::SortOrder ordem) {
    m_modelo->Ordenar(coluna, ordem);
    if (currentIndex().isValid())
      scrollTo(currentIndex());
  });
  // Rows of one height: a grid of many rows never measures each.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The shown key is rechecked whenever the current row changes, the model is reset, or rows are
  // removed.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TGradeModelo::ConferirRegistro);
  connect(m_modelo, &QAbstractItemModel::modelReset, this, &TGradeModelo::ConferirRegistro);
  connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &TGradeModelo::ConferirRegistro);
}

int TGradeModelo::LinhaAtual() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TGradeModelo::Preencher(TLinhasGrade linhas) {
  m_modelo->Adotar(std::move(linhas));
  const QHeaderView *h = horizontalHeader();
  // New data keeps the user's sort. The initial indicator section of -1 skips sorting.
  if (h->sortIndicatorSection() >= 0 && h->sortIndicatorSection() < m_modelo->columnCount())
    m_modelo->Ordenar(h->sortIndicatorSection(), h->sortIndicatorOrder());
  AjustarColunasGrade(this, m_elastica);
}

void TGradeModelo::SelecionarLinha(int linha, int coluna) {
  if (linha < 0 || linha >= Linhas())
    return;
  const QModelIndex i = m_modelo->index(linha, coluna);
  // Makes the cell current and selects its whole row, replacing any earlier selection.
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(i);
}

void TGradeModelo::ConferirRegistro() {
  const int linha = LinhaAtual();
  const bool comRegistro = linha >= 0;
  const QVariant registro = comRegistro ? m_modelo->Linha(linha).Chave : QVariant();
  // Emits only when the presence of a current row or its key differs; a reload that leaves the
  // same key on the current row stays silent.
  if (comRegistro == m_comRegistro && registro == m_registro)
    return;
  m_comRegistro = comRegistro;
  m_registro = registro;
  emit RegistroMudou();
}
