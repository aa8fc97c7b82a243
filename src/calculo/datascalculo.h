#pragma once
// Calendar arithmetic on day numbers (days since 30/12/1899) used by the
// calculation: parts of a date, first days of months, months added. A day
// number that is not a calendar date (NullDate, DataInvalida) has year,
// month and day 0.

#include "base/tipos.h"

namespace DatasCalculo {

struct TPartes {
  int ano = 0;
  int mes = 0;
  int dia = 0;
};

TPartes Partes(double data);
inline int Ano(double data) { return Partes(data).ano; }
inline int Mes(double data) { return Partes(data).mes; }
inline int Dia(double data) { return Partes(data).dia; }

// The day number of a calendar date; the month may run outside 1..12 (it
// carries into the year). DataInvalida for a day that the month lacks.
double Data(int ano, int mes, int dia);
// First day of the date's month, moved by `meses` months; DataInvalida when
// the date is not a calendar date.
double PrimeiroDiaMes(double data, int meses = 0);
// The date with its day replaced (the month moved by `meses` months).
double DiaDoMes(double data, int dia, int meses = 0);
// Same month and year.
bool MesmoMes(double a, double b);
// "YYYYMM" of the date ("000000" when it is not a calendar date).
QString AnoMes(double data);

} // namespace DatasCalculo
