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
// The owner of the run decides how long the sets stay true: a stage that
// writes rows a kept set holds calls Encerrar first, after which every read
// goes to the database, or Esquecer for the sets of the statements it
// changed (read again when next asked).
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
#include <QString>
#include <QStringList>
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
  // The sets read by statements that begin with inicio are read again.
  void Esquecer(const QString &inicio);
  // Forgets every set and reads from the database from then on.
  void Encerrar();
  bool Encerrada() const { return m_encerrada; }

private:
  class TAntecipacao;
  QHash<QString, TDataSet> m_lidas;
  TPrimeiraFalha m_falhaPropria;
  TPrimeiraFalha *m_falha;
  std::unique_ptr<TAntecipacao> m_antecipacao;
  bool m_encerrada = false;
};
