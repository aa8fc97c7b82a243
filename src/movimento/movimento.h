#pragma once
// The collection movement: opening a collection for a payment date and the
// participation of the bonds (marking and unmarking all workers, a company
// or one worker), with the checks a bond must pass to take part. The
// operations work on the register tree's nodes and records and on the
// bonds' movement state IC_ESTADO_MOVIMENTO.

#include "app/arvore.h"
#include "cadastro/chavevinculo.h"
#include "dados/dbutils.h"

#include <QList>
#include <functional>
#include <QString>
#include <vector>

class TProgresso;
class TVinculo;
class TResponsavel;
class TFonteParticipacao;
class TParticipacaoLote;

// Scopes of ValidarParticipacao.
enum TEscopoParticipacao {
  epTrabalhador = 1, // one worker: the first failure ends the command, its code in Mensagem
  epLote = 2         // a company, all workers, simulation or closing: each failure is recorded
};

// Result of the opening of a collection.
struct TResultadoAbertura {
  bool Gravada = false;
  QString Codigo;    // message key with the "FE" prefix; empty when nothing is to be shown
  QString Argumento; // argument of the message
  int Tipo = 0;      // TTipoDialogo of the message
};

class TMovimento {
public:
  explicit TMovimento(TArvore &arvore);
  // The register tree the commands work on.
  TArvore &Arvore() const { return m_arvore; }

  // Code of the last failed check (four digits).
  QString Mensagem;

  // Checks the payment date and, when it has a pro-rata index row, stores it
  // as the open collection's date for the declarant and in
  // DataPagamentoRecolhimento. Shows nothing.
  TResultadoAbertura AbrirRecolhimento(double data);

  // The checks a bond must pass to take part (contexts "PARTICIPAR",
  // "PARTICIPAR_EMPRESA", "PARTICIPAR_RESP", "SIMULACAO", "FECHAMENTO").
  bool ValidarParticipacao(int escopo, TVinculo &vinculo, const QString &contexto, TResponsavel &responsavel);

  // The same checks on the bond a run positioned (TParticipacaoLote): what
  // they read besides the bond comes from the run's data, and a failure's
  // inconsistency row takes the run's company and worker rows. Call it
  // while a TExecucaoLote of the run lives.
  bool ValidarParticipacao(TParticipacaoLote &lote, const QString &contexto, TResponsavel &responsavel);

  // Returns the bonds of the keys to state 0 as DesmarcarTrabalhador does one
  // by one (only from state 0 or 1; a closed bond stays), in one
  // transaction: the tree's worker records and icons follow, and each
  // company touched gets its state once. Keys without a worker record in
  // the tree are skipped. Answers the bonds unmarked, or -1 (Mensagem
  // "0144", nothing changed) when the database failed.
  int DesmarcarVinculos(const QList<TChaveVinculo> &chaves);

  // Records a closing inconsistency (kind 3) of the bond with its worker,
  // company and declarant context, as a failed check of a run does.
  void RegistrarInconsistencia(const QString &codigo, TVinculo &vinculo, TResponsavel &responsavel) {
    Reportar(epLote, codigo, vinculo, responsavel);
  }

  // The warning (four digits) to confirm before marking a node: escopo 0
  // all, 1 a company, 2 a worker; empty when none.
  QString AvisosParticipacao(quintptr no, int escopo);

  // Marks every eligible worker; true when at least one failed. With a
  // progress it counts the bonds and, when cancelled, rolls the marking back
  // (the tree unchanged); the tree follows the marks once they are committed.
  bool MarcarTodos(bool incluir, TProgresso *progresso = nullptr);
  // Marks the eligible workers of one company; true when none failed. The
  // progress as in MarcarTodos.
  bool MarcarEmpresa(quintptr noEmpresa, bool incluir, TProgresso *progresso = nullptr);
  // Marks one worker (only with the include flag); true when it was marked.
  bool MarcarTrabalhador(quintptr noTrabalhador, bool incluir);
  // Returns the company's bonds in the given states to state 0.
  bool DesmarcarEmpresa(quintptr noEmpresa, const QList<int> &estados);
  // Returns one bond to state 0; a bond in state 2 or 3 (closed) is refused.
  bool DesmarcarTrabalhador(quintptr noTrabalhador);
  // "&Retirar Fechamento" of one bond: returns it to state 0 from any state.
  bool RetirarTrabalhador(quintptr noTrabalhador);
  // Whether the node is a closed participation (a bond in state 2 or 3, a
  // company whose bonds are all closed). Marking and unmarking refuse it.
  bool ItemFechado(quintptr no);

  // How a participation command ended.
  enum class TParticipacao {
    Feita,              // every eligible bond of the node was marked
    Recusada,           // nothing was done: a closed item, or the worker failed its checks (code in Mensagem)
    Cancelada,          // the run of a company or of all workers was cancelled: nothing was marked
    ComInconsistencias  // a company or all workers left someone out, with closing inconsistency rows
  };
  // The participation commands' work on a node (declarant: all workers;
  // company; worker), asking nothing: incluir says whether workers whose
  // account situation is 3 go in, the answer to the warning of
  // AvisosParticipacao. A company or all workers clear the closing
  // inconsistencies first and run through ExecutarLote.
  TParticipacao Participar(quintptr no, bool incluir);
  // Unmarks a company or a worker; on the declarant every participating
  // company. A closed item is refused with nothing done.
  bool Desmarcar(quintptr no);
  // Runs the long part of Participar and Desmarcar on a company or on all
  // workers (between their questions): the desktop program runs it on a
  // worker behind its progress window, with that caption and stage text. Answers false when it was cancelled
  // or failed. Unset, the job runs here with no progress.
  using TTrabalhoLote = std::function<void(TProgresso *progresso)>;
  static std::function<bool(const QString &titulo, const QString &etapa, const TTrabalhoLote &trabalho)> &
  ExecucaoLote();

private:
  friend class TExecucaoLote;
  // The checks, with what they read besides the bond from fonte (the
  // database one bond at a time, or a run's preloaded data).
  bool ValidarParticipacao(int escopo, TVinculo &vinculo, const QString &contexto, TResponsavel &responsavel,
                           TFonteParticipacao &fonte);
  bool Marcar(const TRecArvore &registro, int escopo, const QString &contexto, TResponsavel &responsavel);
  // Marks the eligible records of a company (tipo and inscricao > 0) or of
  // the register, reading once for the run: the same checks, inconsistency
  // rows and states as Marcar on each; the nodes marked are noted in
  // m_marcados for MostrarMarcados. The caller holds the transaction. True
  // when one failed. A cancel through the progress stops it.
  bool MarcarLote(const std::vector<const TRecArvore *> &registros, int tipo, qint64 inscricao,
                  const QString &contexto, TResponsavel &responsavel, TProgresso *progresso);
  // The tree's records and icons of the bonds a committed marking put in
  // state 1, and their companies'.
  void MostrarMarcados(const std::vector<quintptr> &nos);
  std::vector<quintptr> m_marcados; // the nodes MarcarLote marked, shown after the commit
  // Runs a job through ExecucaoLote (or here); false when cancelled or failed.
  static bool ExecutarLote(const QString &titulo, const QString &etapa, const TTrabalhoLote &trabalho);
  bool Elegivel(const TRecArvore &r, bool incluir) const;
  void Reportar(int escopo, const QString &codigo, TVinculo &vinculo, TResponsavel &responsavel);
  void AtualizarEmpresa(TNoArvore *noEmpresa);
  bool TirarDoMovimento(quintptr noTrabalhador, bool retirada);
  TArvore &m_arvore;
  TParticipacaoLote *m_lote = nullptr; // the run in progress, if any
};

// A run of the participation checks over many bonds read once (marking, the
// simulation, the closing's checks): while it lives, the movement's failures
// take their company and worker from the run, and the inconsistency rows go
// through the connection's autonomous command, committed together when the
// run ends (also when it fails), so that they survive a rollback of the run.
class TExecucaoLote {
public:
  TExecucaoLote(TMovimento &movimento, TParticipacaoLote &lote);
  ~TExecucaoLote();
  TExecucaoLote(const TExecucaoLote &) = delete;
  TExecucaoLote &operator=(const TExecucaoLote &) = delete;

private:
  TMovimento &m_movimento;
  TConfirmacaoAoSair m_autonoma;
};
