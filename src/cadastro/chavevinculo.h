#pragma once
// Small pieces shared by the worker, bond, termination and registration-change
// classes: the five-part bond key and its SQL condition, reading date
// columns, and the short message codes of the bond rules.

#include "dados/dataset.h"

#include <QHash>
#include <QString>

#include <memory>

// The key of an employment bond.
struct TChaveVinculo {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  qint64 Pis = 0;
  int Categoria = 0;
  double Admissao = NullDate;

  bool operator==(const TChaveVinculo &o) const;
};
size_t qHash(const TChaveVinculo &chave, size_t semente = 0);

// "PFX.NU_TIPO_INSO_EMPRA = 1 AND PFX.NU_INSCRICAO = ... AND PFX.DT_ADMISSAO_VINCULO = 'yyyy-mm-dd'".
// A key part that is empty (0, or the empty date) is compared with IS NULL,
// so that a bond stored without an admission date (a casual worker) is
// still found. The prefix may be empty (no "PFX.").
QString CondicaoChaveVinculo(const TChaveVinculo &chave, const QString &prefixo = QString());

// A date column: the empty date when the column is null.
double LerData(const TCampo &campo);

// The same code without its leading zeros ("0014" -> "14"): some bond and
// termination rules report their codes in this short form, which the screens
// widen to four digits again.
QString CodigoCurto(const QString &codigo);

// Year and month of a date as yyyymm (0 for the empty date or no date).
int CompetenciaData(double data);

// The associated object (bond, termination…) of an object keyed by a bond:
// reused while it belongs to the same bond, loaded again when the key moved,
// created empty when associated objects are not loaded.
template <typename T, typename FCarregar>
T *AssociadoDoVinculo(std::unique_ptr<T> &associado, bool carregar, const TChaveVinculo &chave, FCarregar carga) {
  if (associado && carregar && !(associado->Chave() == chave))
    associado.reset();
  if (!associado) {
    associado = std::make_unique<T>();
    if (carregar)
      carga(*associado);
  }
  return associado.get();
}
