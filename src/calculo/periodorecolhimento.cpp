// Business-day test and payment window.

#include "calculo/periodorecolhimento.h"

#include "app/inicializacao.h"
#include "calculo/datascalculo.h"
#include "dados/dbutils.h"
#include "util/formatos.h"
#include "util/utilitarios.h"

#include <cmath>

// Asks the database on every call, without the in-memory calendar; true when the table has a row
// for that exact date.
bool EhDiaUtil(double data) {
  return !ConexaoGlobal()
              ->AbrirConsulta(QStringLiteral("SELECT DT_UTIL AS DATA FROM QHBTBT15_DIA_UTIL WHERE DT_UTIL = ") +
                              Utilitarios().FormatarDataSql(data))
              ->IsEmpty();
}

bool DentroPeriodoProrata(double data) {
  // The statement has no filter or order, so the window comes from whatever row the database
  // returns first.
  const auto d =
      ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QHBTBT18_INDICE_PRORATA "));
  const double r = d->IsEmpty() ? NullDate : d->Campo(QStringLiteral("DT_RECOLHIMENTO_PRORATA")).AsDateTime();
  // The window runs from the 10th of that date's month to the 9th of the next: a pro-rata date of
  // 15/03/2020 gives 10/03/2020 to 09/04/2020. An empty table gives NullDate, which is not a
  // calendar date, so both ends become DataInvalida.
  const double inicio = DatasCalculo::DiaDoMes(r, 10);
  const double fim = DatasCalculo::DiaDoMes(r, 9, 1);
  if (inicio == DataInvalida || fim == DataInvalida)
    return false; // no pro-rata payment date, no window
  const double dia = std::floor(data);
  return dia >= inicio && dia <= fim;
}

QString TextoPeriodoRecolhimento(bool curto) {
  // Uses the same 10th-to-9th window as DentroPeriodoProrata, but starts from the global
  // DataEditalProrata instead of the table.
  const double e = DataEditalProrata;
  const double inicio = DatasCalculo::DiaDoMes(e, 10);
  const double fim = DatasCalculo::DiaDoMes(e, 9, 1);
  if (e <= 0 || inicio == DataInvalida || fim == DataInvalida) {
    // No edition loaded: there is no window, and the text says why.
    if (curto)
      return QStringLiteral("nenhum, pois as tabelas de índices ainda não foram importadas");
    return QStringLiteral("(nenhum: as tabelas de índices ainda não foram importadas)");
  }
  const QString a = Formatos::TextoDataCurta(inicio);
  const QString b = Formatos::TextoDataCurta(fim);
  if (curto)
    return a + QStringLiteral(" à ") + b;
  return QStringLiteral("(entre ") + a + QStringLiteral(" e ") + b + QLatin1Char(')');
}
