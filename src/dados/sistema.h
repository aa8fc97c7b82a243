#pragma once
// What the database knows of the system: the server's clock and the version
// recorded in QHBTBT22_PARAMETRO_SISTEMA. Both need the run's connection.

#include <QString>

// The server's current date and time as a day count; the date alone (its
// midnight) when comHora is false.
double DataHoraServidor(bool comHora);
// "3.3.9 " or "3.3.9  - dd/mm/yyyy"; " " when the table is empty.
QString VersaoSistema(bool comData);
