#pragma once
// What every reader of a file from outside (the bank's files, the payroll
// file, the index package's data files) goes through before and around its
// own checks:
//
// - the layouts as data (util/leiaute.h): a record is a table of fields,
//   each with the label the inconsistency report gives it, where it starts
//   and how long it is, and its kind; the field reading and the generic
//   checks come from there;
// - one line model (the file's Latin-1 bytes with the bounds of each line)
//   and one rule for what surrounds the lines: CR LF, LF or CR end a line,
//   empty lines at the end and a final Ctrl-Z (0x1A) are dropped, a UTF-8
//   byte-order mark is dropped when the rest is plain ASCII and refused when
//   it is not (the accents would read wrong);
// - caps on the file's size and the length of a line, checked before the
//   file is read (its size) and while it is read (its lines);
// - one inconsistency context per row (TContextoInconsistencia, beside
//   TArquivo), cleaned once;
// - one bracket around a load: the inconsistency rows' own transaction,
//   progress and cancel, the support copy (GRAVA_ARQUIVO), the registry
//   mark of the file the load answers.

#include "arquivos/progressoleitor.h"
#include "util/leiaute.h"
#include "cadastro/chaveregistro.h"
#include "dados/sessaoexecucao.h"
#include "movimento/arquivo.h"
#include "util/divisorlinhas.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <span>

class TEndereco;
class TEstabelecimento;
class TIbxUtils;
class TProtocolo;
class TTrabalhador;

// ---------------------------------------------------------------- key checks

// The key checks of one key record, shared by the readers of the register's
// files: the inscription type and the inscription of every record (checked
// by est: the declarant, or a company), and for a worker record also the
// PIS, the admission date and the categoria. Each problem goes to anotar
// (content, four-digit code).
void ConferirChaveRegistro(const TRegRegistro &r, bool registroTrabalhador, TEstabelecimento &est,
                           TTrabalhador &trabalhador,
                           const std::function<void(const QString &, const QString &)> &anotar);
// The key phase of a register file, one key record per line: every record
// but the trailers (semChave) gets ConferirChaveRegistro, a declarant's
// (record 00) checked by `responsavel`, the others' by `empresa`, and a
// worker record's (trabalhador(tipo)) worker part by `t`; each problem goes
// to anotar (0-based line, content, code). One progress step a line; false
// when the run was cancelled.
bool ConferirChavesRegistros(const TArrRegRegistro &registros, const TProgressoLeitor &progresso,
                             const std::function<bool(int)> &semChave, const std::function<bool(int)> &trabalhador,
                             TEstabelecimento &responsavel, TEstabelecimento &empresa, TTrabalhador &t,
                             const std::function<void(int, const QString &, const QString &)> &anotar);

// ---------------------------------------------------------------- establishment checks

// The register's checks of a declarant's or a company's record that the
// register's files share, each with the field of the file it reads.
enum class TConferenciaEstabelecimento {
  TipoInscricao, // ValidarTipoInscricao
  Inscricao,     // ValidarInscricao
  RazaoSocial,   // ValidarRazaoSocial, double blanks refused
  Telefone,      // the DDD and the number as one field; ValidarTelefone
  Ddd,           // ValidarDDD
  Contato,       // ValidarContato (a declarant)
  Email,         // ValidarEmail
  Cnae,          // ValidarCNAE (a company)
  Simples,       // ValidarSimples (a company)
  Fpas,          // ValidarFPAS (a company)
  Numero,        // digits only, nothing more
  Endereco       // the address block (BlocoEndereco) from the field's start: ValidarLogradouro,
                 // ValidarBairro, ValidarCEP, ValidarLocalidade, ValidarUF
};
struct TCampoEstabelecimento {
  TConferenciaEstabelecimento Conferencia;
  TCampoLeiaute Campo;
};

// The address block of a declarant's or a company's record, as the register
// holds it: the texts without their trailing blanks, the CEP as given.
void CopiarEndereco(QStringView linha, const TBlocoEndereco &bloco, TEndereco &end);

// What a failing check of a text field records: the field as the file
// gives it, or the text as the register holds it once checked (trimmed).
enum class TConteudoEstabelecimento { Arquivo, Cadastro };

// Runs a record's checks in the order the file gives them, on `est` filled
// from the line by the reader. A check that reads a number (the telephone,
// CNAE, Simples, FPAS, the CEP, a Numero field) needs the field's digits first:
// otherwise 0011 with "Rótulo: " and the text, and the check does not run.
// A failing check goes to anotar (content, the register's code): a text
// field as `textos` says, the telephone as its number, any other field as
// the file gives it.
void ConferirEstabelecimento(std::span<const TCampoEstabelecimento> campos, QStringView linha,
                             TEstabelecimento &est, TConteudoEstabelecimento textos,
                             const std::function<void(const QString &, const QString &)> &anotar);

// ---------------------------------------------------------------- reading

// Caps of a file from outside: no real file comes near them, and a file past
// one is refused before it costs its size in memory.
struct TLimitesArquivo {
  qint64 Tamanho = qint64(512) * 1024 * 1024; // bytes of the whole file
  qsizetype Linha = 64 * 1024;                // characters of one line
};

// Why a file could not be read into lines: the code of its inconsistency row
// (empty when it was read) and the row's content, which says what was found.
struct TFalhaLeitura {
  QString Codigo;
  QString Conteudo;
  bool Falhou() const { return !Codigo.isEmpty(); }
};

// What a path names when it is not a plain file ("uma pasta", "um FIFO (pipe
// nomeado)", …); empty for a plain file or a path that does not exist.
QString NaturezaCaminho(const QString &caminho);

// What can be said of a file before it is read: 1198 not a plain file (it
// is never opened: a FIFO would wait for a writer), 0151 cannot be opened,
// 1199 past the size cap. No failure when it may be read.
TFalhaLeitura ConferirArquivoExterno(const QString &caminho, const TLimitesArquivo &limites);

// Reads the file into lines under the caps and the rule of line ends, empty
// last lines, Ctrl-Z and byte-order mark. The failures: 0151 cannot be
// opened or read (the path as content), 1198 not a plain file, 1194 empty
// (nothing but what is dropped), 1199 past the size cap, 1200 a line past the
// line cap, 1201 a byte-order mark before accented text.
TFalhaLeitura LerArquivoExterno(const QString &caminho, const TLimitesArquivo &limites, TLinhasLatin1 &linhas);
// The same into texts, for the readers that keep their lines as TArquivo::Linhas.
TFalhaLeitura LerArquivoExterno(const QString &caminho, const TLimitesArquivo &limites, QStringList &linhas);

// ---------------------------------------------------------------- the bracket

// What every load does around its phases, for as long as it lives: the old
// inconsistency rows of the reader's file kind deleted and the new ones
// written in one transaction of the autonomous command (so they survive the
// rollback of the load's own transaction), committed when the bracket ends,
// whatever happened; after a signal that ends the process that commit rolls
// back, and nothing of the load stays. The load's own progress and cancel
// (`progresso`, none: only a signal stops it) tell the bracket whether the
// load was stopped, and a stopped load marks nothing in the registry. The
// load's connections and helper threads are those of its run session
// (Execucao), whose stage lasts as long as the bracket.
class TCargaArquivo {
public:
  explicit TCargaArquivo(TArquivo &leitor, const TProgressoLeitor *progresso = nullptr);
  ~TCargaArquivo();
  TCargaArquivo(const TCargaArquivo &) = delete;
  TCargaArquivo &operator=(const TCargaArquivo &) = delete;

  // Commits the inconsistency rows now (nothing more is recorded).
  void Concluir();

  // The load's run session: what its helper threads fail with
  // (Execucao().Falha()) stops the load and names the step.
  TSessaoExecucao &Execucao() { return m_sessao; }

  // The load was cancelled from its progress, or the process is ending on a
  // signal: what it did is undone, and it is not a refusal of the file.
  bool Interrompida() const;

  // Rows recorded together or not at all: `gravar` writes them on the
  // inconsistency rows' transaction under a savepoint, and when it answers
  // false (a row could not be written) or raises, none of the rows it wrote
  // stays (what it raised goes on). True when they stay.
  bool GravarJuntas(const std::function<bool()> &gravar);

  // The registry row of the file or request the loaded file answers
  // (QHBTBG13, found by its identifier on `sessao`), marked valid or not at
  // `quando`; `conferir`, given the row found, may keep it as it is (false).
  // Nothing when the identifier is blank or no row has it. The row marked,
  // or none (also when the mark could not be written).
  static std::unique_ptr<TProtocolo> MarcarRegistro(TIbxUtils *sessao, const QString &identificador, bool valido,
                                                    double quando,
                                                    const std::function<bool(const TProtocolo &)> &conferir = {});
  // The same for this load, on its reader's session; a load stopped before
  // it was done is not marked not valid (nothing of it stays).
  std::unique_ptr<TProtocolo> MarcarRegistro(const QString &identificador, bool valido, double quando,
                                             const std::function<bool(const TProtocolo &)> &conferir = {}) const;

  // With GRAVA_ARQUIVO=S, the lines read are written as a text copy in the
  // program folder under `nome`, for the support.
  static void CopiaSuporte(const QStringList &linhas, const QString &nome);

private:
  TArquivo &m_leitor;
  const TProgressoLeitor *m_progresso;
  TSessaoExecucao m_sessao;
  TSessaoExecucao::TEtapa m_etapa;
  TConfirmacaoAoSair m_confirmar;
};
