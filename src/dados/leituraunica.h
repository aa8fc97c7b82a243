#pragma once
// The large sets a run of several stages reads alike, read once. While an
// object of this class is open on a thread, the packed sets of many rows
// (TNegocio::LeituraCompacta, or Consultar here) that the thread asks for
// are answered from the first reading of the same statement: the closing's
// participation checks, its complete validation and its file writer read
// the participants, the terminations and the workers of the register once.
//
// The owner of the run decides how long the sets stay true: a stage that
// writes rows a kept set holds calls Encerrar first, after which every read
// goes to the database, or Esquecer for the sets of the statements it
// changed (read again when next asked).
// The sets kept share their rows with the copies answered, so keeping them
// costs little memory while the stages hold their copies.

#include "dados/dataset.h"

#include <QHash>
#include <QString>
#include <memory>

class TIbxUtils;

class TLeituraUnica {
public:
  TLeituraUnica();
  ~TLeituraUnica();
  TLeituraUnica(const TLeituraUnica &) = delete;
  TLeituraUnica &operator=(const TLeituraUnica &) = delete;

  // The one open on the calling thread (the innermost), or null.
  static TLeituraUnica *Atual();

  // The packed set of sql: read from the database on the first call, a copy
  // of that reading afterwards (after Encerrar, always the database's).
  std::unique_ptr<TDataSet> Consultar(TIbxUtils &sessao, const QString &sql);
  // A copy of a kept set whose statement begins with inicio (the largest
  // when several do); null when none does.
  std::unique_ptr<TDataSet> CopiaComInicio(const QString &inicio) const;
  // The sets read by statements that begin with inicio are read again.
  void Esquecer(const QString &inicio);
  // Forgets every set and reads from the database from then on.
  void Encerrar();
  bool Encerrada() const { return m_encerrada; }

private:
  QHash<QString, TDataSet> m_lidas;
  bool m_encerrada = false;
  TLeituraUnica *m_anterior = nullptr;
};
