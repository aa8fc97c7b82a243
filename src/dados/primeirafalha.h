#pragma once
// The one rule for the failures of a job's helper threads (the writer of a
// delegation, a reading ahead, a reading of its own, a reading off the main
// thread): the first failure is kept with the step the helper was doing, and
// the job stops at its next step with a message that names that step
// ("Falhou a etapa \"leitura das rescisões\": ..."), written once to the
// error log and noted for the job's own message (TomarFalhaMotor). A later
// failure of the same job is an effect of the first and is not kept.
//
// A signal that ends the process (EInterrompido) is not a failure of a step:
// it is raised as it was.

#include <QMutex>
#include <QString>
#include <atomic>
#include <exception>

class TPrimeiraFalha {
public:
  TPrimeiraFalha() = default;
  TPrimeiraFalha(const TPrimeiraFalha &) = delete;
  TPrimeiraFalha &operator=(const TPrimeiraFalha &) = delete;

  // On the helper, inside its catch: keeps the exception being handled as
  // the failure of `etapa` unless one is kept already. True when it was the
  // first.
  bool Anotar(const QString &etapa);
  bool Anotar(const QString &etapa, std::exception_ptr erro);

  // Asked at every statement a job queues: no lock while nothing failed.
  bool Falhou() const { return m_houve.load(std::memory_order_acquire); }
  // "Falhou a etapa \"<etapa>\": <the exception's message>"; empty when none.
  QString Texto() const;

  // On the job's thread: raises the failure kept (the first time also
  // writing it to the error log and noting it for the job's message).
  [[noreturn]] void Levantar();
  void LevantarSeFalhou() {
    if (Falhou())
      Levantar();
  }
  // On the job's thread, inside its catch: the exception being handled is
  // the failure of `etapa` (unless one is kept already), raised naming it.
  [[noreturn]] void Falhar(const QString &etapa) {
    Anotar(etapa);
    Levantar();
  }

private:
  mutable QMutex m_trava;
  std::exception_ptr m_falha;
  std::atomic<bool> m_houve{false}; // m_falha is set (written under m_trava, after it)
  QString m_texto;
  bool m_comunicada = false;
};
