#pragma once
// The large sets a run of several stages reads alike, read once. The packed
// sets of many rows asked of it (Consultar, or a business object's packed
// sets when the job gave it the reading: TNegocio::Leitura) are answered
// from the first reading of the same statement: the closing's participation
// checks, its complete validation and its file writer read the
// participants, the terminations and the workers of the register once. Its
// stages may run one after the other on threads of their own; two threads
// never use the same reading at once.
//
// The sets follow what the job writes: told of each statement written
// through the job's connection object while one of its stages is open
// (Escrito), the reading forgets the sets that read the table the statement
// writes (read again when next asked). A job that keeps its sets across a
// write on purpose says so by a rule of its own (Manter) and forgets them
// itself when such a change matters (Esquecer). A stage that writes much
// calls Encerrar first, after which every read goes to the database.
// The sets kept share their rows with the copies answered, so keeping them
// costs little memory while the stages hold their copies.
//
// A run may also have sets read ahead (Antecipar): a thread of its own, on a
// connection of its own, reads them in order while the run does other work;
// Consultar of such a statement takes that reading (waiting while it is
// under way) instead of reading it again. A set read ahead is forgotten by
// Esquecer and Encerrar like a kept one, its reading thrown away when it
// ends; one asked inside the caller's open transaction (which may hold rows
// the other connection does not see) is read again by Consultar on the
// caller's connection. A reading ahead that fails stops the run: the failure
// is kept with its step (TPrimeiraFalha) and raised by the next Consultar.
// The thread stops at the end of the run without finishing the statement
// under way.

#include "dados/dataset.h"
#include "dados/primeirafalha.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class TIbxUtils;

class TLeituraUnica {
public:
  // The failure of a reading ahead is kept in `falha` (the run's, shared
  // with its other helpers) or, without one, in the reading's own.
  explicit TLeituraUnica(TPrimeiraFalha *falha = nullptr);
  ~TLeituraUnica();
  TLeituraUnica(const TLeituraUnica &) = delete;
  TLeituraUnica &operator=(const TLeituraUnica &) = delete;

  // The packed set of sql: read from the database on the first call, a copy
  // of that reading afterwards (after Encerrar, always the database's).
  std::unique_ptr<TDataSet> Consultar(TIbxUtils &sessao, const QString &sql);
  // Starts reading the sets of these statements on the thread of the run's
  // readings ahead, through connections of sessao (after Encerrar, nothing).
  // A statement already kept or already waiting is not read twice. `etapa`
  // names the reading in the failure's message ("leitura das rescisões");
  // when empty, the statement's first table does (EtapaLeitura).
  void Antecipar(TIbxUtils &sessao, const QStringList &sqls, const QString &etapa = QString());
  static QString EtapaLeitura(const QString &sql);
  // A copy of a kept set whose statement begins with inicio (the largest
  // when several do); null when none does.
  std::unique_ptr<TDataSet> CopiaComInicio(const QString &inicio) const;
  // Waits for the sets still being read ahead; raises the failure of one
  // (before a stage that must not start on a set that could not be read).
  void Aguardar();
  // The sets whose statements read the table (named as the statements name
  // it) are read again; with an empty name, every set.
  void Esquecer(const QString &tabela);
  // A statement the job wrote (on whatever thread it ran): the sets that
  // read the table it writes are read again, unless the write is one a
  // rule keeps them across. A statement whose table its first words do not
  // tell (a block) forgets every set; a savepoint writes nothing.
  void Escrito(const QString &sql);
  // The job's rule for a write it keeps its sets across on purpose: an
  // UPDATE of the table that sets that column alone. The job forgets the
  // sets itself when such a change matters to the rows they hold.
  void Manter(const QString &tabela, const QString &coluna);
  // Forgets every set and reads from the database from then on.
  void Encerrar();
  bool Encerrada() const { return m_encerrada.load(std::memory_order_acquire); }

private:
  class TAntecipacao;
  void EsquecerTabela(const QString &tabela);
  TAntecipacao &Antecipacao();
  // Guards the sets kept, the rules and the readings ahead' object: a
  // statement may be written on the job's writer thread.
  mutable QMutex m_trava;
  QHash<QString, TDataSet> m_lidas;
  QList<QRegularExpression> m_mantidas;
  quint64 m_escritas = 0; // sets forgotten by writes so far: a reading under way when one comes is not kept
  TPrimeiraFalha m_falhaPropria;
  TPrimeiraFalha *m_falha;
  std::unique_ptr<TAntecipacao> m_antecipacao;
  std::atomic<bool> m_encerrada{false};
};
