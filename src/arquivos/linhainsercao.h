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
