/*
 * Exposes a TArvore as a one-column Qt item model. Each index carries its TNoArvore as the
 * internal pointer, and the root is the only top-level row. No maps an index to its node, and
 * Indice maps a node back using the node's Linha as its row. Each edit wraps the TArvore change in
 * the matching reset, insert or remove notifications, or emits dataChanged, so views stay in step.
 * Sorting moves persistent indexes along with their nodes. Icons are painted on 16×16 pixmaps and
 * cached per icon index.
 */
#include "gui/modeloarvore.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TModeloArvore::TModeloArvore(TArvore &arvore, QObject *pai) : QAbstractItemModel(pai), m_arvore(arvore) {}

TNoArvore *TModeloArvore::No(const QModelIndex &indice) const {
  // An invalid index, such as the parent of the root, gives nullptr.
  return indice.isValid() ? static_cast<TNoArvore *>(indice.internalPointer()) : nullptr;
}

QModelIndex TModeloArvore::Indice(const TNoArvore *no) const {
  if (!no)
    return {};
  // Relies on Linha being the node's row under its parent; for the root it must be 0.
  return createIndex(no->Linha, 0, const_cast<TNoArvore *>(no));
}

// An unknown id gives a null node and therefore an invalid index.
QModelIndex TModeloArvore::Indice(quintptr id) const { return Indice(m_arvore.No(id)); }

QModelIndex TModeloArvore::index(int linha, int coluna, const QModelIndex &pai) const {
  // Only column 0 exists. Negative rows are refused here; rows that are too large are refused
  // below.
  if (coluna != 0 || linha < 0)
    return {};
  if (!pai.isValid()) {
    TNoArvore *raiz = m_arvore.Raiz();
    // At top level only row 0 exists, and only when there is a root: index(1, 0) at the top is
    // invalid.
    return (raiz && linha == 0) ? createIndex(0, 0, raiz) : QModelIndex();
  }
  TNoArvore *p = No(pai);
  if (!p || linha >= p->QuantidadeFilhos())
    return {};
  return createIndex(linha, 0, p->Filho(linha));
}

QModelIndex TModeloArvore::parent(const QModelIndex &filho) const {
  TNoArvore *n = No(filho);
  if (!n || !n->Pai)
    return {};
  // The parent's row is 0 when the parent is the root, because the root is the only top-level row;
  // otherwise it is the parent's Linha.
  return createIndex(n->Pai->Pai ? n->Pai->Linha : 0, 0, n->Pai);
}

int TModeloArvore::rowCount(const QModelIndex &pai) const {
  if (pai.column() > 0)
    return 0;
  if (!pai.isValid())
    return m_arvore.Raiz() ? 1 : 0;
  // pai is valid here, so No cannot be null.
  return No(pai)->QuantidadeFilhos();
}

int TModeloArvore::columnCount(const QModelIndex &) const { return 1; }

bool TModeloArvore::hasChildren(const QModelIndex &pai) const { return rowCount(pai) > 0; }

QVariant TModeloArvore::data(const QModelIndex &indice, int papel) const {
  const TNoArvore *n = No(indice);
  if (!n)
    return {};
  switch (papel) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole: return n->Texto;
  case Qt::DecorationRole: return Icone(n->Icone);
  // The id comes out as quintptr, the same type Indice(quintptr) takes back.
  case PapelIdNo: return QVariant::fromValue<quintptr>(n->Id());
  case PapelNivel: return n->Nivel();
  case PapelIcone: return n->Icone;
  default: return {};
  }
}

// The reset makes the views drop every index before the tree is rebuilt. The result is
// MontarArvore's.
bool TModeloArvore::Montar(TProgresso *progresso) {
  beginResetModel();
  const bool ok = m_arvore.MontarArvore(progresso);
  endResetModel();
  return ok;
}

void TModeloArvore::Adotar(TArvore &nova) {
  beginResetModel();
  // One reset covers the whole swap; afterwards nova holds the tree that was replaced.
  m_arvore.Trocar(nova);
  endResetModel();
}

void TModeloArvore::Limpar() {
  beginResetModel();
  m_arvore.Limpar();
  endResetModel();
}

TNoArvore *TModeloArvore::IncluirNo(TNoArvore *pai, const QString &texto, int icone, const TRecArvore &registro) {
  // A node without a parent changes the top level, so the whole model is reset.
  if (!pai) {
    beginResetModel();
    TNoArvore *n = m_arvore.IncluirNo(nullptr, texto, icone, registro);
    endResetModel();
    return n;
  }
  // The new row is announced after the last existing child: with 3 children, the new one is row 3.
  const int linha = pai->QuantidadeFilhos();
  beginInsertRows(Indice(pai), linha, linha);
  TNoArvore *n = m_arvore.IncluirNo(pai, texto, icone, registro);
  endInsertRows();
  return n;
}

void TModeloArvore::RemoverNo(TNoArvore *no) {
  if (!no)
    return;
  // Removing the root empties the whole tree through Limpar.
  if (!no->Pai) {
    Limpar();
    return;
  }
  beginRemoveRows(Indice(no->Pai), no->Linha, no->Linha);
  m_arvore.RemoverNo(no);
  endRemoveRows();
}

void TModeloArvore::AlterarTexto(TNoArvore *no, const QString &texto) {
  if (!no)
    return;
  no->Texto = texto;
  const QModelIndex i = Indice(no);
  // Only the display and tooltip roles change, because both come from Texto.
  emit dataChanged(i, i, {Qt::DisplayRole, Qt::ToolTipRole});
}

void TModeloArvore::AlterarIcone(TNoArvore *no, int icone) {
  if (!no)
    return;
  no->Icone = icone;
  const QModelIndex i = Indice(no);
  emit dataChanged(i, i, {Qt::DecorationRole, PapelIcone});
}

void TModeloArvore::Ordenar(TNoArvore *no, bool recursivo) {
  if (!no)
    return;
  // Before sorting, every persistent index is turned into its node. After sorting, each node's
  // index is rebuilt from its new Linha, and views are told the layout changed.
  emit layoutAboutToBeChanged();
  // Persistent indexes (the selection, the expanded nodes) follow their nodes.
  const QModelIndexList antes = persistentIndexList();
  QList<TNoArvore *> nos;
  nos.reserve(antes.size());
  for (const QModelIndex &i : antes)
    nos << No(i);
  m_arvore.OrdenarFilhos(no, recursivo);
  QModelIndexList depois;
  depois.reserve(nos.size());
  for (TNoArvore *n : nos)
    depois << Indice(n);
  changePersistentIndexList(antes, depois);
  emit layoutChanged();
}

namespace {

void Pessoa(QPainter &p, const QColor &cor) {
  // The .5 offsets put one-pixel lines on pixel centres so antialiased edges stay sharp on the
  // 16×16 grid.
  p.setPen(QPen(cor.darker(160), 1));
  p.setBrush(cor);
  p.drawEllipse(QRectF(5.5, 1.5, 5, 5));
  QPainterPath corpo;
  corpo.moveTo(2.5, 14.5);
  corpo.cubicTo(2.5, 8, 13.5, 8, 13.5, 14.5);
  corpo.closeSubpath();
  p.drawPath(corpo);
}

void Predio(QPainter &p, const QColor &cor) {
  p.setPen(QPen(cor.darker(170), 1));
  p.setBrush(cor);
  p.drawRect(QRectF(2.5, 3.5, 8, 11));
  p.drawRect(QRectF(10.5, 7.5, 4, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  for (int y = 5; y <= 11; y += 3)
    for (int x = 4; x <= 7; x += 3)
      p.drawRect(QRectF(x, y, 2, 2));
}

void Marca(QPainter &p, const QColor &cor) {
  // Drawn twice, first with a wide white stroke and then with a narrower coloured one, giving the
  // tick a white outline over the icon beneath.
  p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPolygonF v({QPointF(8.5, 11.5), QPointF(10.8, 14), QPointF(15, 8.5)});
  p.drawPolyline(v);
  p.setPen(QPen(cor, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(v);
}

void Cadeado(QPainter &p) {
  p.setPen(QPen(QColor(90, 70, 20), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRect(QRectF(9.5, 10.5, 6, 5));
  p.setBrush(Qt::NoBrush);
  // drawArc takes angles in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
  // ellipse.
  p.drawArc(QRectF(10.5, 7.5, 4, 6), 0, 180 * 16);
}

void Documento(QPainter &p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9.5, 8.5, 6, 7));
  p.drawLine(QPointF(11, 11), QPointF(14, 11));
  p.drawLine(QPointF(11, 13), QPointF(14, 13));
}

// An index with no case returns a fully transparent pixmap.
QPixmap Desenhar(int indice) {
  QPixmap px(16, 16);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor azul(40, 100, 200), cinza(130, 140, 155), verde(20, 150, 40);
  switch (indice) {
  case icResponsavel: {
    // A star: the declarant at the root.
    QPolygonF estrela;
    // Ten points alternate between outer radius 7.2 and inner radius 3.2. They start at -π/2, the
    // top, and step by π/5 (36°) around the centre (8, 8.3).
    for (int i = 0; i < 10; ++i) {
      const double r = (i % 2) ? 3.2 : 7.2;
      const double a = -M_PI / 2 + i * M_PI / 5;
      estrela << QPointF(8 + r * std::cos(a), 8.3 + r * std::sin(a));
    }
    p.setPen(QPen(QColor(160, 110, 0), 1));
    p.setBrush(QColor(250, 195, 30));
    p.drawPolygon(estrela);
    break;
  }
  case icEmpresa: Predio(p, azul); break;
  case icEmpresaParticipando: Predio(p, azul); Marca(p, verde); break;
  case icEmpresaFechada: Predio(p, cinza); Cadeado(p); break;
  case icTrabalhador: Pessoa(p, QColor(70, 130, 210)); break;
  case icTrabalhadorParticipando: Pessoa(p, QColor(70, 130, 210)); Marca(p, verde); break;
  case icTrabalhadorFechado: Pessoa(p, cinza); Cadeado(p); break;
  case icTrabalhadorProcessado: Pessoa(p, cinza); Documento(p); break;
  case icAlteracaoCadastral: {
    // A yellow warning sign: a name change waiting for an answer.
    QPolygonF t({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)});
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(QColor(255, 210, 40));
    p.drawPolygon(t);
    p.setPen(QPen(Qt::black, 1.6));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    p.drawPoint(QPointF(8, 12.4));
    break;
  }
  default: break;
  }
  return px;
}

} // namespace

QIcon TModeloArvore::Icone(int indice) {
  // Each index is drawn on its first request only; later calls return the cached icon.
  static QHash<int, QIcon> cache;
  auto it = cache.find(indice);
  if (it == cache.end())
    it = cache.insert(indice, QIcon(Desenhar(indice)));
  return *it;
}
