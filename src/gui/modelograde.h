#pragma once
// A read-only grid over rows read beforehand (on a worker thread, for the
// large ones): the rows are taken in one step, so showing a grid of 100,000
// rows costs no more than painting its first page. A click on a column
// header sorts the rows by value under the rules of OrdenarGrade (a second
// click reverses), the selected and current rows staying with their records.

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <vector>

struct TChaveOrdem;

struct TCelulaGrade {
  QString Texto;
  // What the cell sorts by when its text does not say it (a date-time with
  // its milliseconds); invalid otherwise.
  QVariant Ordem;
};

struct TLinhaGrade {
  QList<TCelulaGrade> Celulas;
  QVariant Chave;  // the record the row shows (Qt::UserRole of each cell)
  int Icone = -1;  // the model's icon drawn in the first column; -1 none
  QString Dica;    // the first column's tooltip
};
using TLinhasGrade = std::vector<TLinhaGrade>;

class TModeloGrade : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TModeloGrade(const QStringList &titulos, QObject *pai = nullptr);
  ~TModeloGrade() override;

  void DefinirTitulo(int coluna, const QString &titulo);
  void DefinirAlinhamento(int coluna, Qt::Alignment alinhamento);
  void DefinirIcones(const QList<QIcon> &icones);

  // Takes the rows in one step, in the order given.
  void Adotar(TLinhasGrade linhas);
  // The row shown at linha (in the order shown).
  const TLinhaGrade &Linha(int linha) const;
  QString Texto(int linha, int coluna) const;
  void DefinirTexto(int linha, int coluna, const QString &texto);
  void RemoverLinha(int linha);
  // The row (in the order shown) of the record with that key; -1 if none.
  int Procurar(const QVariant &chave) const;
  // Puts the rows in the order of a column (stable: equal cells keep their
  // order).
  void Ordenar(int coluna, Qt::SortOrder ordem);

  int rowCount(const QModelIndex &pai = QModelIndex()) const override;
  int columnCount(const QModelIndex &pai = QModelIndex()) const override;
  QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &indice) const override;
  void sort(int coluna, Qt::SortOrder ordem) override { Ordenar(coluna, ordem); }

private:
  const std::vector<TChaveOrdem> &Chaves(int coluna);
  QStringList m_titulos;
  QList<Qt::Alignment> m_alinhamentos;
  QList<QIcon> m_icones;
  TLinhasGrade m_linhas;             // as taken
  std::vector<int> m_ordem;          // row shown -> row taken
  std::vector<std::vector<TChaveOrdem>> m_chaves; // per column, per row taken; empty until sorted by it
};

// The view of such a model, set up as the other read-only grids
// (CriarGradeLeitura): one row selected at a time, the name column (elastica)
// taking the width left over, header clicks sorting.
class TGradeModelo : public QTableView {
  Q_OBJECT
public:
  TGradeModelo(const QStringList &titulos, const QString &nome, int elastica, QWidget *pai = nullptr);

  TModeloGrade *Modelo() const { return m_modelo; }
  int Linhas() const { return m_modelo->rowCount(); }
  // The current row in the order shown; -1 without one.
  int LinhaAtual() const;
  QString Texto(int linha, int coluna) const { return m_modelo->Texto(linha, coluna); }
  // Takes the rows, puts them in the order the header shows and fits the
  // columns; nothing is selected.
  void Preencher(TLinhasGrade linhas);
  // Makes a row current and selected and scrolls to it (nothing for -1).
  void SelecionarLinha(int linha, int coluna = 0);

signals:
  // The current row shows another record (a click, the keys, a new filling;
  // not a sorting, which keeps the record).
  void RegistroMudou();

private:
  void ConferirRegistro();
  TModeloGrade *m_modelo;
  int m_elastica;
  QVariant m_registro; // the record of the current row when last told
  bool m_comRegistro = false;
};
