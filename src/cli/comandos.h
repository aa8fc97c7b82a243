#pragma once
// Command registry of zorv-cli. Each command lives in its own file under
// src/cli/ and registers itself with a static TRegistroComando.

#include "base/interacao.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

// Exit statuses.
enum TSaidaCli { SaidaOk = 0, SaidaProblemas = 1, SaidaErro = 2 };

struct TContextoCli {
  QStringList argumentos; // arguments after the command name
  bool json = false;
  QString pastaScripts;   // --db: folder of the database scripts
  TInteracaoConsole *interacao = nullptr;
  QTextStream *saida = nullptr;
  QTextStream *erro = nullptr;

  // Value of "--nome VALOR" among the arguments (removed from them), or empty.
  QString Opcao(const QString &nome);
  bool Sinal(const QString &nome); // presence of a flag (removed)
};

using TFuncaoComando = std::function<int(TContextoCli &)>;

struct TComandoCli {
  QString nome;
  QString uso;       // e.g. "inconsistencias --tipo N"
  QString descricao; // one line, Portuguese
  TFuncaoComando executar;
};

class TRegistroComando {
public:
  TRegistroComando(const QString &nome, const QString &uso, const QString &descricao, TFuncaoComando f);
  static const QList<TComandoCli> &Comandos();
};

// Opens the program folder's database as the global connection, as start-up
// does; a missing database is reported, never created (that is criar-base's
// job). Prints the reason and answers false on failure.
bool AbrirBaseCli(TContextoCli &ctx);

// The folder a command writes its output into (--saida, the folder of
// --pdf): created with its parents when missing. Prints the reason and
// answers false when it cannot be created or is not a folder.
bool PrepararPastaSaida(TContextoCli &ctx, const QString &pasta);

// Writes a message-table text ("KEY - text") as the CLI shows messages.
void EscreverMensagem(TContextoCli &ctx, const QString &chave, const QStringList &argumentos = {});
// JSON string literal.
QString TextoJson(const QString &s);

// Lists the recorded inconsistencies of a file kind, one per line ("code -
// text | linha N | registro | conteúdo | PIS name").
void ListarInconsistencias(TContextoCli &ctx, int tipoArquivo);
// The same for the rows an inconsistency object has loaded.
class TInconsistencia;
void ListarInconsistencias(TContextoCli &ctx, TInconsistencia &inc);
