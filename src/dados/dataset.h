#pragma once
// Detached, fully fetched result set owned by the caller: the rows of one
// SELECT copied into memory, with first/next navigation and typed readers by
// field name (names compared without regard to case, as the engine answers
// them in upper case).

#include "dados/tipos.h"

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

  int RecordCount() const { return m_linhas.size(); }
  bool IsEmpty() const { return m_linhas.isEmpty(); }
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
  const QVector<QVariant> &Linha(int i) const { return m_linhas[i]; }

private:
  int Indice(const QString &nome) const;

  QStringList m_campos;
  QHash<QString, int> m_indices;
  QVector<QVector<QVariant>> m_linhas;
  int m_atual = 0;
  bool m_eof = true;
  bool m_bof = true;
  static const QVariant s_nulo;
};
