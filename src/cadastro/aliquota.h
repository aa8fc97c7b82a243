#pragma once
// The deposit rate of a worker category in force at a date, with the two
// minimum values of QHBTBT14_ALIQUOTA_CALCULO_DPSTO.

// Walks the category's rows from the latest competence (year, month) down and
// takes the first whose "YYYYMM" is not greater than that of the date:
// minimo := VR_REMUNERACAO_MINIMA (minimoRemuneracao) or
// VR_SALDO_RESCISORIO_MINIMO, aliquota := PC_ALIQUOTA (percent), and answers
// true. When no row qualifies both outputs keep what the caller put in them
// and the answer is false.
bool AliquotaVigente(int categoria, bool minimoRemuneracao, double &minimo, double &aliquota, double data);
