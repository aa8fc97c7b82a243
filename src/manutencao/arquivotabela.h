#pragma once
// The text of a backup's table files: one INSERT INTO the file's table per
// line, CR LF ended, Latin-1 as the files of the system are.

#include "arquivos/linhainsercao.h"
#include "util/divisorlinhas.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One statement of a table file, as read and checked.
struct TLinhaTabela {
  int numero = 0;           // line number in the file
  TLinhaInsercao insercao;  // its columns and literals
  QString texto;            // the statement without its ";"
};

// One statement of a table file as the check read it, without copies: its
// values are spans of the line, its columns the reader's.
struct TLinhaTabelaLida {
  int numero;                          // line number in the file
  const QString &linha;                // the line as written, without its line end
  const TLeitorLinhasInsercao &leitor; // TemColunas, Colunas, ColunasNovas
  const QList<TValorLido> &valores;
  // The value's text: a text unquoted, the others as written.
  QString Valor(int i) const;
  // The statement without the blanks around it and without its ";".
  QString Texto() const;
};

// The check of PercorrerArquivoTabela, handing each statement to cada as
// read; stops at the first line refused.
bool PercorrerLinhasTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                           const std::function<void(const TLinhaTabelaLida &)> &cada);

// A line of a table file holds one row: a few thousand characters at the
// most. A longer one is refused before more than this much of it is held.
inline constexpr qsizetype LimiteLinhaTabela = 64 * 1024;

// The same over a file given a block at a time (blocks cut anywhere), so
// that a large file is never whole in memory: the lines go through the rule
// of line ends of every file from outside, and their numbers and the
// reader's columns carry on from block to block. Concluir ends the file.
class TPercursoTabela {
public:
  using TCada = std::function<void(const TLinhaTabelaLida &)>;
  explicit TPercursoTabela(const QString &tabela);
  TPercursoTabela(const TPercursoTabela &) = delete;
  TPercursoTabela &operator=(const TPercursoTabela &) = delete;
  bool Percorrer(QByteArrayView bloco, QString &erro, const TCada &cada);
  bool Concluir(QString &erro, const TCada &cada);
  // The open file from where it stands, read a block at a time and concluded.
  bool PercorrerArquivo(QFileDevice &arquivo, QString &erro, const TCada &cada);

private:
  bool Linha(QByteArrayView bytes);
  bool Fim(bool lido, QString &erro);
  QString m_tabela;
  TLeitorLinhasInsercao m_leitor;
  QList<TValorLido> m_valores;
  TDivisorLinhas m_divisor;
  TRegraLinhas m_regra;
  const TCada *m_cada = nullptr; // of the call under way
  QString m_erro;                // a line refused
  int m_numero = 0;
};

// Reads the text of a table file (Latin-1; a line that is valid UTF-8 as UTF-8):
// every line that is not blank must be one INSERT INTO tabela with literal
// values. False with the file's line in erro otherwise.
bool LerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QList<TLinhaTabela> &linhas, QString &erro);
// The same check, handing each statement to cada as it is read instead of
// keeping them; stops at the first line refused.
bool PercorrerArquivoTabela(const QByteArray &conteudo, const QString &tabela, QString &erro,
                            const std::function<void(const TLinhaTabela &)> &cada);

// The bytes of a table file's text: Latin-1; a text holding a character
// Latin-1 lacks is written in UTF-8 instead, so nothing typed is lost.
QByteArray CodificarArquivoTabela(const QString &texto);
// The text of a table file's line: UTF-8 when it is valid UTF-8 and not
// plain ASCII, Latin-1 otherwise (then latin1, when given, is set).
QString DecodificarArquivoTabela(QByteArrayView bytes, bool *latin1 = nullptr);
