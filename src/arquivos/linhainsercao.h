#pragma once
// The line check of the files whose lines are SQL statements (the index
// package's data files, a backup's table files): a line is accepted only when
// it is one INSERT INTO the file's own table, with literal values.

#include <QList>
#include <QString>
#include <QStringList>

// Whether a line is one INSERT INTO the table with an optional column list
// and a VALUES list of literals (numbers, quoted texts, NULL, DATE/TIME/
// TIMESTAMP 'text'), optionally ended by ";". Keywords and the table name
// are compared without regard to case.
// Column names may be plain (kept in upper case) or between double quotes.
bool LinhaInsercaoValida(const QString &linha, const QString &tabela);

// What LinhaInsercaoValida read from a line: the column names (empty without
// a column list) and each literal of the VALUES list, texts unquoted.
struct TLinhaInsercao {
  enum TTipoValor { vTexto, vNumero, vNulo, vTipado }; // vTipado: DATE/TIME/TIMESTAMP 'text', kept whole
  struct TValor {
    TTipoValor tipo;
    QString texto;
  };
  bool temColunas = false;
  QStringList colunas;
  QList<TValor> valores;
};
// LinhaInsercaoValida, keeping what was read in saida.
bool LerLinhaInsercao(const QString &linha, const QString &tabela, TLinhaInsercao &saida);

// A literal of a VALUES list as a span of its line: for a text, the span
// between its quotes (an inner quote still doubled when aspasDobradas); for
// the others, the literal as written. Nothing is copied.
struct TValorLido {
  TLinhaInsercao::TTipoValor tipo;
  int inicio;
  int tamanho;
  bool aspasDobradas;
};

// The check of LinhaInsercaoValida over the lines of one file, in turn. The
// lines of a file repeat the same beginning ("INSERT INTO T (...) VALUES ("):
// a line that begins with exactly the text that the line before had up to
// the "(" of its VALUES list reads the same up to there, so it is read from
// its VALUES list on, with that line's column list (shared, not copied).
class TLeitorLinhasInsercao {
public:
  explicit TLeitorLinhasInsercao(QString tabela) : m_tabela(std::move(tabela)) {}
  // Whether the line (without its line end) is one INSERT INTO the table
  // with literal values; its values go to valores.
  bool Ler(const QString &linha, QList<TValorLido> &valores);
  bool TemColunas() const { return m_temColunas; }
  // The column names of the last line read (see TLinhaInsercao::colunas).
  const QStringList &Colunas() const { return m_colunas; }
  // Whether the last line read gave a column list of its own, different from
  // the one of the line read before it.
  bool ColunasNovas() const { return m_colunasNovas; }

private:
  QString m_tabela;
  QString m_inicio; // the last line read, up to the "(" of its VALUES list
  bool m_temColunas = false;
  bool m_colunasNovas = false;
  QStringList m_colunas;
};
