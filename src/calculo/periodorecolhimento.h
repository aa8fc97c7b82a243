#pragma once
// Business days and the pro-rata payment window, as the loaded index tables
// give them.

#include <QString>

// Whether QHBTBT15_DIA_UTIL holds the date (read from the database, not
// from the calendar of a calculation).
bool EhDiaUtil(double data);
// Whether the date lies from the 10th of the month of the first pro-rata
// payment date (R) to the 9th of the following month.
bool DentroPeriodoProrata(double data);
// The payment window of DataEditalProrata for messages: "10/mm/yyyy à
// 09/mm/yyyy" (curto) or "(entre 10/mm/yyyy e 09/mm/yyyy)"; without a
// loaded edition, words saying that the index tables are missing.
QString TextoPeriodoRecolhimento(bool curto);
