#pragma once
// The database work of one thread handed to a thread of its own. While an
// object of this class is open, every statement the opening thread runs
// through the connection object (its transaction, its reads, its writes)
// runs instead on the delegation's thread, on that thread's connection, in
// the order it was asked. A statement whose result nobody waits for (the
// rows of a long run written in batches, a stored amount) is queued and the
// opening thread goes on building the next ones while the engine writes:
// on a machine of two cores the engine's work and the program's own overlap.
//
// A queued statement that fails spoils the delegation: the failure is raised
// on the opening thread by its next statement, and from then on every
// statement fails alike, a commit included, so that a caller that swallows
// one failure can never commit a run with rows missing. Only the rollback
// and the question of whether a transaction is open still run. The failure
// names the step of the job that queued the statement (the name given with
// it, or its first words): the message of the job that fails and the error
// log say which one failed, not the statement that happened to come next.

#include "dados/primeirafalha.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <set>

class QThread;
class TIbxUtils;
class TComandoPreparado;

class TDelegacaoConexao {
public:
  // Opens on the calling thread for the connection object (the global one
  // when null). Only one may be open on a connection object at a time. A
  // queued statement's failure is kept in `falha` (the run's, shared with
  // its other helpers) or, without one, in the delegation's own.
  explicit TDelegacaoConexao(TIbxUtils *conexao = nullptr, TPrimeiraFalha *falha = nullptr);
  // Drops what is still queued when the delegation is spoilt, waits for the
  // rest, rolls back a transaction left open and ends the thread (its
  // connection is closed with it).
  ~TDelegacaoConexao();
  TDelegacaoConexao(const TDelegacaoConexao &) = delete;
  TDelegacaoConexao &operator=(const TDelegacaoConexao &) = delete;

  // Runs f on the delegation's thread and waits for it; its result is
  // answered and its exception raised here. `limpeza`: runs even when the
  // delegation is spoilt (a rollback, a release).
  template <class F> auto Executar(F &&f, bool limpeza = false) {
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
      Esperando(std::function<void()>(std::forward<F>(f)), limpeza);
    } else {
      std::optional<R> r;
      Esperando([&] { r.emplace(f()); }, limpeza);
      return std::move(*r);
    }
  }
  // Queues f; a failure is raised by the next call on the opening thread,
  // naming `etapa` ("gravação das guias dos trabalhadores").
  void Adiar(std::function<void()> f, QString etapa);
  // Waits for everything queued; raises a failure not raised yet.
  void Esperar();

  // The thread that opened it (whose statements are delegated).
  QThread *Origem() const { return m_origem; }
  TIbxUtils *Conexao() const { return m_conexao; }
  // The delegation the calling thread opened (the innermost), or null.
  static TDelegacaoConexao *AbertaNaThread();
  // The delegation whose thread is the calling one, or null.
  static TDelegacaoConexao *DaThread();

  // A prepared statement made on the delegation's thread is released there
  // when the delegation ends (Registrar, on that thread), or earlier when
  // its owner is destroyed first (Esquecer, from the opening thread).
  void Registrar(TComandoPreparado *comando);
  void Esquecer(TComandoPreparado *comando);

private:
  void Esperando(std::function<void()> f, bool limpeza);
  void Laco();

  struct TTarefa {
    std::function<void()> f;
    QString etapa;
    bool limpeza = false;
    bool *pronta = nullptr;              // set when a waiting caller's task ends
    std::exception_ptr *falha = nullptr; // a waiting caller's failure
    bool *pulada = nullptr;              // not run: the delegation was spoilt
  };

  TIbxUtils *m_conexao;
  QThread *m_origem;
  TDelegacaoConexao *m_anterior = nullptr; // opened before on the same thread
  QThread *m_thread = nullptr;
  QMutex m_trava;
  QWaitCondition m_haTarefa;
  QWaitCondition m_andou;
  std::deque<TTarefa> m_fila;
  bool m_fim = false;
  // The first failure of a queued task, raised by every later statement.
  TPrimeiraFalha m_falhaPropria;
  TPrimeiraFalha *m_falha;
  std::set<TComandoPreparado *> m_preparados; // touched on the delegation's thread only
};
