/*
 * Splits day numbers into year, month and day and builds them back through DecodificarData and
 * CodificarData, letting month offsets carry across years.
 */
#include "calculo/datascalculo.h"

#include <QDate>
#include <cmath>

namespace DatasCalculo {

TPartes Partes(double data) {
  TPartes p;
  DecodificarData(data, p.ano, p.mes, p.dia);
  return p;
}

double Data(int ano, int mes, int dia) {
  // Months outside 1..12 carry into the year, both ways.
  int m0 = mes - 1;
  // Floor division by 12, so negative offsets carry down too: mes 0 gives m0 -1, the year drops by
  // (11 + 1) / 12 = 1 and m0 becomes 11, which is December of the previous year; mes 13 gives m0
  // 12, the next year and January.
  ano += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  return CodificarData(ano, m0 + 1, dia);
}

double PrimeiroDiaMes(double data, int meses) { return DiaDoMes(data, 1, meses); }

double DiaDoMes(double data, int dia, int meses) {
  const TPartes p = Partes(data);
  if (p.ano == 0)
    return DataInvalida;
  return Data(p.ano, p.mes + meses, dia);
}

bool MesmoMes(double a, double b) {
  const TPartes pa = Partes(a);
  const TPartes pb = Partes(b);
  return pa.ano == pb.ano && pa.mes == pb.mes;
}

QString AnoMes(double data) {
  const TPartes p = Partes(data);
  return QStringLiteral("%1%2").arg(p.ano, 4, 10, QLatin1Char('0')).arg(p.mes, 2, 10, QLatin1Char('0'));
}

} // namespace DatasCalculo
