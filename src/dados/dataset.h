#pragma once
// Detached, fully fetched result set owned by the caller: the rows of one
// SELECT copied into memory, with first/next navigation and typed readers by
// field name (names compared without regard to case, as the engine answers
// them in upper case).

#include "base/tipos.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TCampo {
public:
  TCampo(QString nome, const QVariant *valor) : m_nome(std::move(nome)), m_valor(valor) {}

  const QString &Nome() const { return m_nome; }
  bool IsNull() const;
  QVariant Valor() const;
  // Text form under the system's regional formats: dates "dd/mm/yyyy" (with
  // " hh:nn:ss" when a time is present), decimals with ",". Null gives "".
  QString AsString() const;
  int AsInteger() const;      // null or not a number: 0
  qint64 AsInt64() const;     // null or not a number: 0
  double AsFloat() const;     // null: 0
  double AsCurrency() const;  // amounts, cut to four decimals as a currency field holds them
  TDateTime AsDateTime() const; // null: 0 (30/12/1899), like an empty date field
  bool AsBoolean() const;     // 'S'/'T'/'1'/non-zero

private:
  QString m_nome;
  const QVariant *m_valor;
};

class TDataSet {
public:
  TDataSet() = default;
  TDataSet(QStringList campos, QVector<QVector<QVariant>> linhas);
  // A packed set (see Compactar) of rows packed by EmpacotarLinha.
  TDataSet(QStringList campos, QVector<QByteArray> linhasCompactas);
  static QByteArray EmpacotarLinha(const QVector<QVariant> &linha);

  int RecordCount() const { return m_compacta ? m_compactas.size() : m_linhas.size(); }
  bool IsEmpty() const { return RecordCount() == 0; }
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  int RecNo() const { return m_atual; } // 0-based row index
  void First();
  void Next();
  void Prior();
  void Last();
  void MoverPara(int linha);
  void Empty(); // drop every row

  int FieldCount() const { return m_campos.size(); }
  const QStringList &Campos() const { return m_campos; }
  bool PossuiCampo(const QString &nome) const;
  // Field of the current row; raises ECampoInexistente for a name the set lacks.
  TCampo Campo(const QString &nome) const;
  TCampo Campo(int indice) const;
  // The values of row i. On a packed set the answer (and any field read
  // before) holds until another row is read.
  const QVector<QVariant> &Linha(int i) const { return m_compacta ? Desempacotar(i) : m_linhas[i]; }

  // Packs every row into a few bytes a value instead of one QVariant each,
  // for a large set kept through a long run and read one row at a time: the
  // values read back are the same (type, null and value). A field read holds
  // until another row is read.
  void Compactar();
  bool Compacta() const { return m_compacta; }
  // Row i of a packed set as packed (shared, not copied): a subset of the
  // rows becomes a packed set of its own without unpacking them.
  const QByteArray &LinhaCompacta(int i) const { return m_compactas[i]; }

private:
  int Indice(const QString &nome) const;
  const QVector<QVariant> &Desempacotar(int linha) const;

  QStringList m_campos;
  QHash<QString, int> m_indices;
  QVector<QVector<QVariant>> m_linhas;
  bool m_compacta = false;
  QVector<QByteArray> m_compactas;
  mutable QVector<QVariant> m_desempacotada;
  mutable int m_linhaDesempacotada = -1;
  int m_atual = 0;
  bool m_eof = true;
  bool m_bof = true;
  static const QVariant s_nulo;
};
