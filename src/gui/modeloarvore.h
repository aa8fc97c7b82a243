#pragma once
// The register tree as an item model over the process-wide TArvore: one
// column, the node's text, its icon, and its identity and level under the
// roles below. Every change of the tree after it is built goes through this
// model, so that the views follow.

#include "app/arvore.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QVector>

class TModeloArvore : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Papel { PapelIdNo = Qt::UserRole + 1, PapelNivel, PapelIcone };

  explicit TModeloArvore(TArvore &arvore, QObject *pai = nullptr);

  TArvore &Arvore() const { return m_arvore; }

  QModelIndex index(int linha, int coluna, const QModelIndex &pai = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &filho) const override;
  int rowCount(const QModelIndex &pai = QModelIndex()) const override;
  int columnCount(const QModelIndex &pai = QModelIndex()) const override;
  QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex &pai = QModelIndex()) const override;

  TNoArvore *No(const QModelIndex &indice) const;
  QModelIndex Indice(const TNoArvore *no) const;
  QModelIndex Indice(quintptr id) const;

  // Rebuilds the tree from the database (TArvore::MontarArvore); true when a
  // tree was built.
  bool Montar(TProgresso *progresso = nullptr);
  // Takes a tree built apart (TArvore::MontarArvore on another object, on
  // any thread) in one step; the replaced tree is left in nova.
  void Adotar(TArvore &nova);
  void Limpar();

  // Edits: each tells the views.
  TNoArvore *IncluirNo(TNoArvore *pai, const QString &texto, int icone, const TRecArvore &registro);
  void RemoverNo(TNoArvore *no);
  void AlterarTexto(TNoArvore *no, const QString &texto);
  void AlterarIcone(TNoArvore *no, int icone);
  // Sorts the children of a node by text (the root's companies when no is
  // the root), recursively when recursivo.
  void Ordenar(TNoArvore *no, bool recursivo = false);

  // The image of an icon index.
  static QIcon Icone(int indice);

private:
  TArvore &m_arvore;
};
