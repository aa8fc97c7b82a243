#pragma once
// The engine's own handle of an open Qt connection, for the calls Qt's
// driver does not offer (cancelling a running statement).

#include <QSqlDatabase>

#include <ibase.h>

// 0 when the driver gives none.
isc_db_handle HandleBanco(const QSqlDatabase &banco);
