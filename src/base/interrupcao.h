#pragma once
// Ending the process on SIGINT, SIGTERM or SIGHUP (the end of the login).
//
// The handlers only note the signal; a watcher thread then asks the program
// to stop (the callback), and the running job sees Interrompido() where it
// checks for a cancel. From then on no transaction is committed: a commit
// rolls back instead and raises EInterrompido, so nothing of an interrupted
// import, closing or load stays. When the program has not ended within the
// grace period, or a second signal arrives, the watcher removes the
// temporary files registered and ends the process at once (the database
// discards the work of a transaction that was never committed).
//
// The embedded database client installs handlers of its own that shut the
// engine down under the running program: the programs refuse that through
// the client library (RecusarDesligamentoPorSinal, right after installing
// these), and the handlers are installed again after every connection is
// opened.

#include "base/tipos.h"

#include <QString>
#include <functional>

// Raised by a commit attempted after the signal: the transaction was rolled back.
class EInterrompido : public EZorv {
public:
  EInterrompido();
  QString NomeClasse() const override { return QStringLiteral("EInterrompido"); }
};

// Installs the handlers once. `programa` names the process in the line it
// writes; `prazo` is the grace period in seconds; `aoInterromper` is called
// on the watcher thread with the signal's number.
void InstalarTratamentoSinais(const QString &programa, int prazo, std::function<void(int)> aoInterromper = {});
// Puts the handlers back in place of any installed since (the database client's).
void ReforcarTratamentoSinais();

// The signals are taken by the watcher thread alone; every other thread
// started after the installation blocks them, and a program started from
// such a thread would inherit the block. Held while another program is
// started, this lets the started program receive them as usual.
class TSinaisDesbloqueados {
public:
  TSinaisDesbloqueados();
  ~TSinaisDesbloqueados();
  TSinaisDesbloqueados(const TSinaisDesbloqueados &) = delete;
  TSinaisDesbloqueados &operator=(const TSinaisDesbloqueados &) = delete;

private:
  bool m_desbloqueou = false;
};

// The signal received (0 while none).
int SinalRecebido();
bool Interrompido();
// Exit status for the signal: 128 + its number.
int SaidaSinal(int sinal);
// The one line that says the process was interrupted.
QString TextoInterrupcao(int sinal);

// Called when a transaction is rolled back after the signal.
void AnotarDesfeitoPorInterrupcao();

// A file that must not outlive an interruption (a database being built, an
// output file being written under a temporary name): registered for its
// scope, removed by the forced end.
class TTemporarioRegistrado {
public:
  explicit TTemporarioRegistrado(const QString &caminho);
  ~TTemporarioRegistrado();
  TTemporarioRegistrado(const TTemporarioRegistrado &) = delete;
  TTemporarioRegistrado &operator=(const TTemporarioRegistrado &) = delete;

private:
  QString m_caminho;
};
