// Business-day test and payment window of the utilities object.

#include "app/inicializacao.h"
#include "calculo/datascalculo.h"
#include "dados/dbutils.h"
#include "util/formatos.h"
#include "util/utilitarios.h"

#include <cmath>

bool TUtilitarios::EhDiaUtil(double data) const {
  return !ConexaoGlobal()
              ->AbrirConsulta(QStringLiteral("SELECT DT_UTIL AS DATA FROM QHBTBT15_DIA_UTIL WHERE DT_UTIL = ") +
                              FormatarDataSql(data))
              ->IsEmpty();
}

bool TUtilitarios::DentroPeriodoProrata(double data) const {
  const auto d =
      ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QHBTBT18_INDICE_PRORATA "));
  const double r = d->IsEmpty() ? NullDate : d->Campo(QStringLiteral("DT_RECOLHIMENTO_PRORATA")).AsDateTime();
  const double inicio = DatasCalculo::DiaDoMes(r, 10);
  const double fim = DatasCalculo::DiaDoMes(r, 9, 1);
  if (inicio == DataInvalida || fim == DataInvalida)
    return false; // no pro-rata payment date, no window
  const double dia = std::floor(data);
  return dia >= inicio && dia <= fim;
}

QString TUtilitarios::TextoPeriodoRecolhimento(bool curto) const {
  const double e = DataEditalProrata;
  // Without a loaded edition both ends read "00/00/0000".
  const double inicio = DatasCalculo::DiaDoMes(e, 10);
  const double fim = DatasCalculo::DiaDoMes(e, 9, 1);
  const QString a = Formatos::TextoDataCurta(inicio == DataInvalida ? NullDate : inicio);
  const QString b = Formatos::TextoDataCurta(fim == DataInvalida ? NullDate : fim);
  if (curto)
    return a + QStringLiteral(" à ") + b;
  return QStringLiteral("(entre ") + a + QStringLiteral(" e ") + b + QLatin1Char(')');
}
