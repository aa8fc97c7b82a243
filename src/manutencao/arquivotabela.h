#pragma once
// The text of a backup's table files: one INSERT INTO the file's table per
// line, CR LF ended, Latin-1 as the files of the system are.

#include "arquivos/linhainsercao.h"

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
// plain ASCII, Latin-1 otherwise.
QString DecodificarArquivoTabela(const QByteArray &bytes);
