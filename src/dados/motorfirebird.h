#pragma once
// Everything the program asks the Firebird client library itself, past Qt's
// driver, and the one place that reaches into the driver's internals: the
// engine handle of an open connection, cancelling a statement under way,
// the values bound to a prepared statement, creating and dropping a database
// file, the first contact with a database, the engine's shutdown on a
// signal and where the client library lives. No other file includes the
// client library's header.

#include <QByteArray>
#include <QString>
#include <QVariantList>

class QSqlDatabase;
class QSqlResult;

// The engine's handle of a connection (the client library's database
// handle, an unsigned integer in every version this program runs on).
using THandleBanco = unsigned int;

// The handle of an open Qt connection; 0 when the driver gives none.
THandleBanco HandleBanco(const QSqlDatabase &banco);
// Cancels the statement the connection is running (from another thread);
// the statement fails with the engine's "operation was cancelled".
void CancelarOperacao(THandleBanco banco);
// Disables cancelling on the connection: a cancel that came between two
// statements cannot fail the next one (nor the closing of the connection).
void DesativarCancelamento(THandleBanco banco);

// The values a prepared statement's result holds for its markers.
QVariantList &ValoresVinculados(const QSqlResult *resultado);

// CREATE DATABASE through the client library (Qt's driver only opens
// existing databases): false with the engine's words in erro.
bool CriarBancoVazio(const QString &arquivo, const QString &usuario, const QString &senha, QString &erro);
// Drops a database (a server's, where a half-built one cannot be renamed);
// nothing happens when it cannot be opened.
void ApagarBanco(const QString &banco, const QString &usuario, const QString &senha);

// The outcome of attaching to a database and detaching at once.
struct TContatoBanco {
  bool aceitou = false;
  bool ausente = false; // the server or the file system says the file does not exist
  QString texto;        // the engine's words when it refused
};
// `nome` as the client library takes it; `segundos` > 0 is the library's own
// limit on establishing the connection. Blocks as long as the engine does.
TContatoBanco ContatarBanco(const QByteArray &nome, const QString &usuario, const QString &senha, int segundos);

// The client library's shutdown of the engine on a signal is refused: the
// program ends its work itself.
void RecusarDesligamentoPorSinal();

// The file of the client library the program is linked with.
QString ArquivoBibliotecaCliente();
