/*
 * Converts between Qt dates and day counts held as doubles, with day 0 at 30/12/1899. Invalid
 * inputs map to the NullDate or DataInvalida sentinels, and numbers outside years 1–9999 map to an
 * invalid QDate. It also gets the message and class name of any std::exception, taking EZorv's own
 * when the exception is one.
 */
#include "base/tipos.h"

#include <cmath>

namespace {
const QDate kBase(1899, 12, 30);
}

double QDateParaData(const QDate &d) {
  if (!d.isValid())
    return NullDate;
  // For example, 01/01/1900 gives 2.
  return static_cast<double>(kBase.daysTo(d));
}

double QDateTimeParaData(const QDateTime &dt) {
  if (!dt.isValid())
    return NullDate;
  const double dia = QDateParaData(dt.date());
  // The fraction of a day comes from milliseconds: 06:00 is 21600000 ms, which gives 0.25.
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  // Before day 0 the time part counts forward from the day, as the day count
  // runs backwards: -1.25 is 29/12/1899 06:00.
  return dia >= 0 ? dia + frac : dia - frac;
}

QDate DataParaQDate(double data) {
  // NullDate is the lower sentinel, so it and everything below it, DataInvalida and NaN all give
  // an invalid date.
  if (data <= NullDate || data == DataInvalida || std::isnan(data))
    return QDate();
  // trunc rounds toward zero, so -1.25 gives day -1 (29/12/1899), as QDateTimeParaData encodes it.
  const double dia = std::trunc(data);
  if (dia < -693593.0 || dia > 2958465.0) // 01/01/0001 .. 31/12/9999
    return QDate();
  return kBase.addDays(static_cast<qint64>(dia));
}

QDateTime DataParaQDateTime(double data) {
  const QDate d = DataParaQDate(data);
  if (!d.isValid())
    return QDateTime();
  // fabs undoes the backward sign of negative days: -1.25 gives 0.25, which is 06:00.
  double frac = std::fabs(data - std::trunc(data));
  qint64 ms = static_cast<qint64>(std::llround(frac * 86400000.0));
  // Rounding a fraction just under 1 can give 86400000, which is not a valid time of day, so it is
  // kept at the last millisecond.
  if (ms >= 86400000)
    ms = 86399999;
  return QDateTime(d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

double CodificarData(int ano, int mes, int dia) {
  const QDate d(ano, mes, dia);
  if (!d.isValid())
    return DataInvalida;
  return QDateParaData(d);
}

double CodificarDataHora(int ano, int mes, int dia, int h, int mi, int s, int ms) {
  const QDate d(ano, mes, dia);
  const QTime t(h, mi, s, ms);
  if (!d.isValid() || !t.isValid())
    return DataInvalida;
  return QDateTimeParaData(QDateTime(d, t));
}

bool DecodificarData(double data, int &ano, int &mes, int &dia) {
  const QDate d = DataParaQDate(data);
  if (!d.isValid()) {
    ano = mes = dia = 0;
    return false;
  }
  ano = d.year();
  mes = d.month();
  dia = d.day();
  return true;
}

double Agora() { return QDateTimeParaData(QDateTime::currentDateTime()); }
double Hoje() { return QDateParaData(QDate::currentDate()); }

QString MensagemExcecao(const std::exception &e) {
  if (auto z = dynamic_cast<const EZorv *>(&e))
    return z->Mensagem();
  return QString::fromLocal8Bit(e.what());
}

QString ClasseExcecao(const std::exception &e) {
  if (auto z = dynamic_cast<const EZorv *>(&e))
    return z->NomeClasse();
  return QStringLiteral("std::exception");
}
