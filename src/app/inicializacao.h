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
  // CERTIFICADO_BELVO=...: the file of the certificate(s) that the signer of
  // the bank's protocol files must chain to (relative paths are taken from
  // the program folder); empty when none is configured.
  QString CertificadoBelvo;
  // TEMPO_CONEXAO=seconds: how long a database server has to answer.
  int TempoConexao = 5;
  // ESPERA_VINCULOS=seconds: how long a change of bonds waits for another
  // program that is changing bonds before it gives up with nothing changed.
  int EsperaVinculos = 15;
  // Password of the backup archives (SENHA_BACKUP=...); the default is the
  // one every installation shares, so archives move between them.
  QString SenhaBackup = SenhaBackupCompartilhada();
  // TAMANHO_LOG=megabytes and ARQUIVOS_LOG=n: the size of each file of the
  // SQL and error logs, and how many files each keeps (the current one
  // included) before the oldest goes.
  int TamanhoLogMb = 10;
  int ArquivosLog = 3;
  // DIAS_SEM_RETORNO=N: business days a sent termination file may wait for
  // the bank's return before "Pendências" calls it late.
  int DiasSemRetorno = 5;

  static QString SenhaBackupCompartilhada() { return QStringLiteral("mavt1837"); }
  bool SenhaBackupPadrao() const { return SenhaBackup == SenhaBackupCompartilhada(); }
};

// The database the settings name: BANCO_DADOS, else the program folder's file.
QString BancoConfigurado(const TConfiguracao &cfg);

// Reads the settings from the file's lines. LOGSQL and GRAVA_ARQUIVO match
// anywhere in a line; the value is the text after the line's first "=",
// untrimmed, and counts when it is "S" in upper case; a later line never
// switches a setting off.
TConfiguracao LerConfiguracao(const QStringList &linhas);

QString ArquivoConfiguracao();   // program folder + KLEP.ini
// Sets settings in the program folder's KLEP.ini: a line "KEY=..." of each
// key given is replaced (the first one; later ones go), the keys the file
// lacks are added at its end, every other line stays as it was. The file is
// written whole or not at all, readable by its owner alone. False with the
// reason in erro.
bool GravarConfiguracao(const QList<QPair<QString, QString>> &valores, QString &erro);
// When the program folder's KLEP.ini holds a password (SENHA_BD, SENHA_BACKUP)
// and other users of the computer can read it: the warning that says so and
// how to fix it. Empty otherwise.
QString AvisoConfiguracaoExposta();
// Makes KLEP.ini readable by its owner alone; false with the reason in erro.
bool RestringirConfiguracao(QString &erro);
// The settings of the program folder's KLEP.ini (the defaults when it is
// missing or unreadable; `lido` tells which, with the reason in erro).
TConfiguracao LerConfiguracaoPrograma(bool *lido = nullptr, QString *erro = nullptr);
// The trusted certificate file of CERTIFICADO_BELVO as an absolute path, or
// empty when the setting is absent.
QString CertificadoConfiavelProtocolo();
QString ArquivoBanco();          // program folder + BD/ZORV.FDB
QStringList PastasTrabalho();    // the working folders, in creation order
void CriarPastasTrabalho();

// Regional formats, and a UTF-8 LC_CTYPE for the database client's file names.
void FixarFormatosRegionais();
// Whether the process's LC_CTYPE is a UTF-8 locale.
bool CaracteresUtf8();
// Whether a path can reach the database client: always under a UTF-8
// LC_CTYPE, otherwise only when it is plain ASCII.
bool CaminhoRepresentavel(const QString &caminho);

enum class TResultadoInicio {
  Ok,
  SemConfiguracao, // KLEP.ini missing: the caller shows its box and exits
  Falha,           // anything else; erro holds the technical text
  SemResposta      // the database server did not answer in time; erro says so, for the user
};

// The part of start-up that may take long, without the connection itself:
// reads KLEP.ini (into *configuracao), checks that a database server answers
// within the time limit, and creates the database where the settings say
// when it is missing (when permitido). The desktop program runs it off the
// window's thread; Inicializar runs it again, quickly, before connecting.
TResultadoInicio PrepararBase(QString &erro, bool criarBaseSeAusente = true, TConfiguracao *configuracao = nullptr);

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
// Whether the index tables hold a pro-rata edition: without one no payment
// date lies inside a collection window, so a payroll import cannot succeed.
bool IndicesCarregados();

// Texts of the missing-configuration box.
QString TextoSemConfiguracao();
QString TituloSemConfiguracao();
