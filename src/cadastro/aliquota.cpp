/*
 * Reads the category's rate rows, newest first, through the global connection and returns the
 * first whose competence is not later than the date.
 */
#include "cadastro/aliquota.h"

#include "dados/dbutils.h"
#include "util/utilitarios.h"

bool AliquotaVigente(int categoria, bool minimoRemuneracao, double &minimo, double &aliquota, double data) {
  const auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral(" SELECT  AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA,PC_ALIQUOTA,     "
                     "VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO   FROM QHBTBT14_ALIQUOTA_CALCULO_DPSTO  "
                     "WHERE NU_CATEGORIA = ") +
      QString::number(categoria) +
      QStringLiteral(" ORDER BY AA_COMPETENCIA_ALIQUOTA desc , MM_COMPETENCIA_ALIQUOTA desc "));
  // Competences are compared as "yyyymm" text; the month is padded to two digits so that text
  // order matches date order, for example "202307" < "202310".
  const QString alvo = Utilitarios().FormatarDataOuZeros(QStringLiteral("yyyymm"), false, data);
  for (d->First(); !d->Eof(); d->Next()) {
    const QString competencia =
        d->Campo(QStringLiteral("AA_COMPETENCIA_ALIQUOTA")).AsString().trimmed() +
        QStringLiteral("%1").arg(d->Campo(QStringLiteral("MM_COMPETENCIA_ALIQUOTA")).AsInteger(), 2, 10,
                                 QLatin1Char('0'));
    // Rows come newest first, so the first row that is not later than the target is the latest one
    // in force at the date.
    if (competencia <= alvo) {
      minimo = d->Campo(minimoRemuneracao ? QStringLiteral("VR_REMUNERACAO_MINIMA")
                                          : QStringLiteral("VR_SALDO_RESCISORIO_MINIMO"))
                   .AsFloat();
      aliquota = d->Campo(QStringLiteral("PC_ALIQUOTA")).AsFloat();
      return true;
    }
  }
  return false;
}
