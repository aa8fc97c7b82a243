#pragma once
// Small helpers shared by the movement classes: reading dates and numbers
// from result sets and writing digit texts as SQL literals.

#include "dados/dataset.h"
#include "dados/dbutils.h"

#include <QString>

namespace movimento {

// A date column: NullDate for a null value.
double DataCampo(const TCampo &campo);
// A text of digits as an unquoted number literal; "Null" for a blank text or
// one that is not made of digits only (nothing else ever reaches the SQL).
QString NumeroSql(const QString &digitos);
// The object's session, or the run's connection; raises EBancoDados without one.
TIbxUtils &Sessao(TIbxUtils *sessao);

} // namespace movimento
