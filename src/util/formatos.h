#pragma once
// Locale-independent text forms of numbers and dates under the system's fixed
// regional formats ("," decimal, "." thousands, "dd/mm/yyyy" short date,
// "hh:nn" short time). Shared by the utilities object's operations.

#include <QString>

namespace Formatos {

// A day count since 30/12/1899 split into its calendar and clock fields. Day
// numbers before 01/01/0001 (NullDate among them) have year, month and day 0.
struct TPartesDataHora {
  int ano = 0;
  int mes = 0;
  int dia = 0;
  int diaSemana = 0; // 1 Sunday .. 7 Saturday; 0 when there is no date
  int hora = 0;
  int minuto = 0;
  int segundo = 0;
  int milissegundo = 0;
  bool temData = false;
};

TPartesDataHora DecomporDataHora(double data);

// A date-time written with the format letters of the system: y/yy (two-digit
// year), yyy/yyyy, m/mm (month, or minutes right after an hour), mmm/mmmm
// (month names), d/dd, ddd/dddd (weekday names), ddddd (short date), h/hh,
// n/nn, s/ss, z/zzz, t (short time), tt (long time), c, "/" and ":";
// letters are not case sensitive; text in quotes is copied as it is.
QString FormatarDataHora(const QString &formato, double data);

// The short date text, "dd/mm/yyyy"; "00/00/0000" for NullDate.
QString TextoDataCurta(double data);

// Reads a text in the short date format (day/month[/year], a two-digit year
// taken in the current century). False when the text is not a date.
bool LerDataCurta(const QString &texto, double &data);

// The general decimal form with up to 15 significant digits: fixed notation
// for values from 0.0001 up to 15 integer digits, otherwise d.dddE[-]x.
QString TextoGeral(double valor, QChar separadorDecimal);

// The value rounded to `casas` decimals (exact ties away from zero) with "."
// as decimal separator; a result that rounds to zero carries no sign.
QString TextoFixo(double valor, int casas);

} // namespace Formatos
