#pragma once
// The business-day calendar (QHBTBT15_DIA_UTIL) held in memory, the due-date
// adjustments built on it and the edital date of a payment date.
//
// The calendar is shared: every calculation object (TCalculo) loads it when it
// is created and makes it the calendar AjustarDiaUtil uses; when that object
// goes away, the calendar of the most recent calculation still alive takes
// its place (none when no calculation exists).

#include "dados/negocio.h"

#include <QSet>
#include <memory>

class TDiaUtil : public TNegocio {
public:
  // With carregar, runs "SELECT DT_UTIL AS DATA FROM QHBTBT15_DIA_UTIL " and
  // keeps the result.
  explicit TDiaUtil(bool carregar = false);
  ~TDiaUtil() override;

  void Inicializar() override;
  void LiberarAssociados() override;
  void CarregarCampos() override;
  void Carregar();

  // The first business day among data, data - 1, ... data - 7; NullDate when
  // none of the eight is one.
  double DiaUtilAnterior(double data) const;
  // The first business day among data, data + 1, ... data + 7; NullDate.
  double DiaUtilPosterior(double data) const;
  bool EhDiaUtil(double data) const;
  int QuantidadeDias() const { return m_dias.size(); }

private:
  QSet<qint64> m_dias; // day numbers of the loaded DATA values
};

// The calendar in force (null when no calculation object exists).
std::shared_ptr<TDiaUtil> DiaUtilCompartilhado();
// Makes a loaded calendar the one in force, and withdraws it again. Used by
// the calculation object's constructor and destructor.
void RegistrarDiaUtil(const std::shared_ptr<TDiaUtil> &calendario);
void RetirarDiaUtil(const std::shared_ptr<TDiaUtil> &calendario);

// DiaUtilPosterior (posterior) or DiaUtilAnterior of the calendar in force;
// the date itself when that finds no business day. Without a calculation
// object the calendar is read from the database for the call.
double AjustarDiaUtil(bool posterior, double data);
// Regular due date of the deposit of a competence month: the business day on
// or before the 7th of the following month.
double VencimentoCompetencia(double competencia);
// Edital date of a payment date: the first day of its month from the 10th
// on, the first day of the previous month on days 1 to 9.
double DataEdital(double pagamento);

// Business days after inicio up to and including fim: the days of the
// calendar table as far as it reaches, Monday to Friday past its last day
// (or for all of it when the table is empty). 0 when fim is not after inicio.
int DiasUteisDecorridos(double inicio, double fim);
