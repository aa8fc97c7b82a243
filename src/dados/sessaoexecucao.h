#pragma once
// What a long job (the closing, the load of a file, a backup or a restore)
// works through, owned in one place and handed to what the job calls: the
// connection object, the command of its inconsistency rows (committed apart
// from the job's transaction, so that they survive its rollback), the reading
// of its large sets once and ahead (TLeituraUnica), the writer thread that
// runs its transaction (TDelegacaoConexao) and the first failure of any of
// these helpers (TPrimeiraFalha): a failure of one stops the job, and its
// message and the error log name the step that failed.
//
// A job may run its stages one after the other on threads of their own (the
// window's checks, then its file, each behind its progress window). A
// database connection belongs to the thread that opened it, so each stage
// opens a TEtapa on its thread: the stage's inconsistency rows and its
// writer live as long as it does, and the reading serves every stage (the
// job gives it to the business objects that read through it).

#include "dados/leituraunica.h"
#include "dados/primeirafalha.h"

#include <memory>
#include <optional>

class TComando;
class TDelegacaoConexao;
class TIbxUtils;

class TSessaoExecucao {
public:
  // On the connection object given (the global one when null). A job that
  // does not read its sets once (a load) has lerUmaVez false: its reads go
  // to the database.
  explicit TSessaoExecucao(TIbxUtils *conexao = nullptr, bool lerUmaVez = true);
  ~TSessaoExecucao();
  TSessaoExecucao(const TSessaoExecucao &) = delete;
  TSessaoExecucao &operator=(const TSessaoExecucao &) = delete;

  TIbxUtils &Conexao() const { return *m_conexao; }
  TPrimeiraFalha &Falha() { return m_falha; }
  TLeituraUnica &Leitura() { return m_leitura; }

  // A stage of the job on the calling thread, for as long as it lives: the
  // inconsistency rows written here are committed when it ends,
  // whatever happened; a writer it opened is closed (what it still holds
  // uncommitted rolled back). Stages do not nest and run one at a time.
  class TEtapa {
  public:
    explicit TEtapa(TSessaoExecucao &sessao);
    ~TEtapa();
    TEtapa(const TEtapa &) = delete;
    TEtapa &operator=(const TEtapa &) = delete;

  private:
    TSessaoExecucao &m_sessao;
    TLeituraUnica *m_anterior; // the connection's job reading before the stage (a job run inside another)
  };

  // The command the stage's inconsistency rows go through (the stage's
  // thread's autonomous command: each row committed on its own). Only
  // inside a TEtapa on the calling thread.
  TComando &ComandoInconsistencias();
  // The stage's inconsistency rows written in one transaction from now on,
  // committed by ConfirmarInconsistencias or at the end of the stage.
  void AgruparInconsistencias();
  void ConfirmarInconsistencias();

  // Opens the job's writer on the stage's thread: from then on the
  // thread's transaction, reads and writes run on the writer's thread, in
  // order, and a failure of a statement nobody waited for is the job's
  // failure. Closed by FecharEscrita or at the end of the stage.
  TDelegacaoConexao &AbrirEscrita();
  TDelegacaoConexao *Escrita() const { return m_escrita.get(); }
  void FecharEscrita();

private:
  void ExigirEtapa(const char *oque) const;
  TIbxUtils *m_conexao;
  TPrimeiraFalha m_falha;
  TLeituraUnica m_leitura;
  const void *m_etapa = nullptr; // the open stage's thread
  TComando *m_inconsistencias = nullptr;
  std::unique_ptr<TDelegacaoConexao> m_escrita;
};
