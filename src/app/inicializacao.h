#pragma once
// Start-up without windows: regional formats, KLEP.ini, the database
// connection (creating the database from db/ when its file is missing), the
// working folders and the process-wide values. The desktop program and the
// command-line tool share it.

#include <QString>
#include <QStringList>

// Process-wide values.
extern double DataEditalProrata;         // DT_EDITAL_PRORATA of the pro-rata table, or NullDate
extern double DataPagamentoRecolhimento; // DT_PAGAMENTO of the open collection, or NullDate
extern QString GravaArquivo;             // "S" or "N"

// Settings of KLEP.ini.
struct TConfiguracao {
  bool LogSql = false;
  bool GravaArquivo = false;
  // Database password and location; the file may override them with
  // SENHA_BD=... and BANCO_DADOS=... lines (a server database as host:/path).
  QString SenhaBanco = QStringLiteral("lorhavend");
  QString UsuarioBanco = QStringLiteral("SYSDBA");
  QString BancoDados; // empty: the program folder's BD/ZORV.FDB
  // Password of the backup archives (SENHA_BACKUP=...); the default is the
  // one every installation shares, so archives move between them.
  QString SenhaBackup = QStringLiteral("mavt1837");
};

// Reads the settings from the file's lines. LOGSQL and GRAVA_ARQUIVO match
// anywhere in a line; the value is the text after the line's first "=",
// untrimmed, and counts when it is "S" in upper case; a later line never
// switches a setting off.
TConfiguracao LerConfiguracao(const QStringList &linhas);

QString ArquivoConfiguracao();   // program folder + KLEP.ini
QString ArquivoBanco();          // program folder + BD/ZORV.FDB
QStringList PastasTrabalho();    // the working folders, in creation order
void CriarPastasTrabalho();

void FixarFormatosRegionais();

enum class TResultadoInicio {
  Ok,
  SemConfiguracao, // KLEP.ini missing: the caller shows its box and exits
  Falha            // anything else; erro holds the technical text
};

// Steps of start-up up to the working folders: reads KLEP.ini, creates the
// database when its file is missing (when permitido), connects the global
// connection, loads the two dates and the settings.
TResultadoInicio Inicializar(QString &erro, bool criarBaseSeAusente = true);
// Releases the global connection.
void Finalizar();

void CarregarDataEdital();
void CarregarDataPagamento();
// Whether any company (or declarant) is registered.
bool ExistemEmpresas();

// Texts of the missing-configuration box.
QString TextoSemConfiguracao();
QString TituloSemConfiguracao();
