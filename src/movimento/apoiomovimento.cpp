/*
 * Helpers for the movement classes: a date column read with NullDate for null, a digit text made
 * into a safe SQL number, and the choice of session or global connection.
 */
#include "movimento/apoiomovimento.h"

namespace movimento {

double DataCampo(const TCampo &campo) { return campo.IsNull() ? NullDate : campo.AsDateTime(); }

QString NumeroSql(const QString &digitos) {
  const QString t = digitos.trimmed();
  // The 18-digit limit keeps toLongLong inside qint64. The conversion also drops leading zeros, so
  // " 0012 " becomes 12.
  if (t.isEmpty() || t.size() > 18)
    return QStringLiteral("Null");
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return QStringLiteral("Null");
  return QString::number(t.toLongLong());
}

TIbxUtils &Sessao(TIbxUtils *sessao) {
  TIbxUtils *c = sessao ? sessao : ConexaoGlobal();
  if (!c)
    throw EBancoDados(QStringLiteral("Sem conexão com a base de dados."));
  return *c;
}

} // namespace movimento
