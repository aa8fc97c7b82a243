/*
 * Gives the bond key the equality and hash that let it key Qt hash containers, builds the SQL
 * condition that selects one bond, and supplies small helpers for nullable date columns, short
 * message codes and yyyymm periods.
 */
#include "cadastro/chavevinculo.h"

#include "util/utilitarios.h"

#include <QHashFunctions>

bool TChaveVinculo::operator==(const TChaveVinculo &o) const {
  return TipoInscricao == o.TipoInscricao && Inscricao == o.Inscricao && Pis == o.Pis && Categoria == o.Categoria &&
         Admissao == o.Admissao;
}

size_t qHash(const TChaveVinculo &chave, size_t semente) {
  // The date is cast to qint64 before hashing, so only its whole-day part is hashed, while
  // operator== compares the full double.
  return qHashMulti(semente, chave.TipoInscricao, chave.Inscricao, chave.Pis, chave.Categoria,
                    static_cast<qint64>(chave.Admissao));
}

QString CondicaoChaveVinculo(const TChaveVinculo &chave, const QString &prefixo) {
  // A prefix "VINC" gives columns written as "VINC.NU_PIS"; an empty prefix leaves the column
  // names bare.
  const QString p = prefixo.isEmpty() ? QString() : prefixo + QLatin1Char('.');
  auto numero = [&p](const char *coluna, qint64 valor) {
    const QString c = p + QLatin1String(coluna);
    return valor == 0 ? c + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ") + QString::number(valor);
  };
  // Both the empty date and DataInvalida count as no date, so either one yields the IS NULL form.
  const QString data = chave.Admissao <= NullDate || chave.Admissao == DataInvalida
                           ? p + QStringLiteral("DT_ADMISSAO_VINCULO IS NULL")
                           : p + QStringLiteral("DT_ADMISSAO_VINCULO = ") +
                                 Utilitarios().FormatarDataSql(chave.Admissao, true);
  return numero("NU_TIPO_INSO_EMPRA", chave.TipoInscricao) + QStringLiteral(" AND ") +
         numero("NU_INSCRICAO", chave.Inscricao) + QStringLiteral(" AND ") + numero("NU_PIS", chave.Pis) +
         QStringLiteral(" AND ") + numero("NU_CATEGORIA", chave.Categoria) + QStringLiteral(" AND ") + data;
}

double LerData(const TCampo &campo) { return campo.IsNull() ? NullDate : campo.AsDateTime(); }

QString CodigoCurto(const QString &codigo) {
  // The loop stops one short of the end so at least one character stays: "0014" gives "14" and
  // "0000" gives "0". An empty code never enters the loop and comes back empty.
  int i = 0;
  while (i < codigo.size() - 1 && codigo.at(i) == QLatin1Char('0'))
    ++i;
  return codigo.mid(i);
}

int CompetenciaData(double data) {
  int a = 0, m = 0, d = 0;
  // A date that DecodificarData cannot split also gives 0, the same as the empty date.
  if (data <= NullDate || data == DataInvalida || !DecodificarData(data, a, m, d))
    return 0;
  // The month fills the last two digits, so month 3 of year a gives a*100+3.
  return a * 100 + m;
}
