#pragma once
// Backup and restore of the register.
//
// A backup is a folder of text files, one per table of the list below, plus
// "VERSAO.txt" (the running version with its date). Each table file holds one
// statement per row, CR LF ended:
//
//   INSERT INTO T ("COL1", "COL2") VALUES (value1, value2);
//
// with NULL for a null, texts between single quotes (an inner quote doubled),
// numbers with "." as decimal separator, dates as 'mm/dd/yyyy', timestamps as
// 'mm/dd/yyyy hh:mm:ss' (a fraction of a second follows when there is one)
// and times as 'hh:mm:ss'. The backup archive is a zip of those files, each
// entry encrypted (AES-256 on writing; the traditional zip encryption is read
// too) with the archive password of KLEP.ini (SENHA_BACKUP=).
//
// A restore reads every line of every table file first and refuses the whole
// backup when one is not a single INSERT INTO that file's own table with
// literal values; only then are the rows deleted and loaded again, in one
// transaction.

#include "manutencao/arquivotabela.h"

#include <QString>
#include <QStringList>

class QDir;
class TIbxUtils;
class TSessaoExecucao;

#include <functional>

class TProgresso;



class TBackup {
public:
  // The full table list.
  TBackup();
  // One table; condicao (a WHERE clause without the word) limits the rows
  // exported and deleted.
  TBackup(const QString &tabela, const QString &condicao);

  // The full table list, in load order (deletion runs in reverse).
  static const QStringList &TabelasBackup();
  // The password of the backup archives: KLEP.ini's SENHA_BACKUP, or the
  // default that every installation shares.
  static QString SenhaArquivo();
  // The passwords a restore tries, in order: SenhaArquivo(), then the shared
  // default when the office set its own.
  static QStringList SenhasRestauracao();
  // "ZORV_db_" + the server's date and time as yyyyMMddhhmm + ".zip".
  static QString NomeProposto();
  // The working folder of backup and restore: program folder + "TEMP".
  static QString PastaTrabalho();
  // A new private folder of this run inside it (PrefixoPastaBackup), for the
  // table files, which are the register in clear text: the run removes it
  // at its end, and a killed run's is removed by the next backup, restore
  // or start of either program. Empty when it cannot be made.
  static QString AbrirPastaPrivada();
  // The default folder of the archives: program folder + "Backup".
  static QString PastaBackup();

  // Writes "VERSAO.txt" and one file per listed table into the folder. Every
  // table is read inside one snapshot transaction (the caller's when it
  // holds one), so the files agree with each other even when another
  // workstation writes meanwhile. False with the reason in Erro.
  bool ExportarTabelas(const QString &pasta);
  // Replaces the rows of the listed tables by the statements of the folder's
  // files (see the header comment); false after any error, with everything
  // rolled back and the reason in Erro (EstruturaAlterada when a table file
  // does not match its table).
  bool ImportarTabelas(const QString &pasta);
  // Whether the folder's "VERSAO.txt" names the running version; sets
  // VersaoLida and VersaoIgual.
  bool MesmaVersao(const QString &pasta);
  // Deletes the listed tables' files and "VERSAO.txt" from the folder.
  void LimparPasta(const QString &pasta);
  // Whether a listed table has no file in the folder.
  bool BackupIncompleto(const QString &pasta);
  // DELETE FROM every listed table, in reverse order (with the condition).
  void ExcluirDados();

  // Zips the folder's backup files into the archive, encrypted with the
  // password; the archive is written to a temporary name and renamed into
  // place. False with the reason in Erro.
  bool Compactar(const QString &pasta, const QString &arquivo, const QString &senha);
  // Extracts the archive's backup files (entries named "VERSAO.txt" or a
  // listed table's file, without folders; any other entry is ignored) into
  // the folder. False on a damaged or truncated archive, a wrong password or
  // an entry too large; no file is left behind then.
  bool Extrair(const QString &arquivo, const QString &pasta, const QString &senha);
  // No table file of a real register comes near these sizes (the largest at
  // 100,000 bonds is about 130 MB); an archive whose entry, or whole content,
  // passes one is refused as it is extracted, saying which, before it fills
  // the disk.
  qint64 LimiteEntrada = qint64(2) << 30;
  qint64 LimiteTotal = qint64(8) << 30;

  QStringList Tabelas;
  QString Condicao;
  QString VersaoLida;
  bool VersaoIgual = false;
  bool ValidarAgora = false;
  bool Incompleto = false;
  bool EstruturaAlterada = false;
  bool InconsistenciasEncontradas = false;
  // Optional: called by ExportarTabelas as each file of the folder is
  // complete (the version file, then each table's), with its name and path.
  std::function<void(const QString &nome, const QString &caminho)> ArquivoPronto;
  // Optional: called by ExportarTabelas with each block of a table's file as
  // it is written (the exact bytes, in order), before the file is complete.
  std::function<void(const QString &nome, const QByteArray &bloco)> BlocoGravado;
  QString Erro;                    // what went wrong, for the error log and the command line
  TProgresso *Progresso = nullptr; // optional; its cancel ends the run
  // The run session the object works on: its connection, and its one rule
  // for failures (the step that failed, or the helper, named in Erro and in
  // the error log). Without one, a session of its own on the global
  // connection.
  TSessaoExecucao *Execucao = nullptr;

private:
  TIbxUtils &Conexao() const;
  void ExportarTabela(TIbxUtils &c, const QDir &dir, const QString &tabela, int dialeto);
  void ValidarVinculos(TIbxUtils &conexao);
};

struct TResultadoBackup {
  QString codigo;  // message code without prefix
  QString detalhe; // technical reason of a failure
  bool inconsistencias = false; // restore: the validation recorded inconsistencies
  bool senhaPadrao = false;     // backup: protected by the password every installation shares
};

// The backup of the menu: exports every table into the working folder and
// zips it into the archive. "0252" written; "0227" no working folder; "0107"
// any failure. The working folder is emptied afterwards. senhaPadrao tells
// the caller to warn that the archive opens with the shared password.
TResultadoBackup FazerBackup(const QString &arquivo, TProgresso *progresso = nullptr);
// The warning for a backup protected by the shared password (one line).
QString AvisoSenhaBackupPadrao();

// The restore of the menu (the archive opened with each of
// TBackup::SenhasRestauracao() in turn): "0251" no such archive; "0479" a table file does
// not match its table; "0104" any other failure (nothing changed); "0255"
// restored. A backup of another version calls validarAgora: true when
// its bonds are validated now, false when they are marked for a later
// validation (unset: now). The process-wide payment and edition dates are
// reloaded after a restore. The working folder is emptied afterwards.
TResultadoBackup RestaurarBackup(const QString &arquivo, TProgresso *progresso = nullptr,
                                 const std::function<bool()> &validarAgora = {});
