#pragma once
// Small rules shared by the register classes: the character tests of names
// and addresses, and the connection a business object works on.

#include "dados/dbutils.h"

#include <QString>

// Only a-z become upper case; every other character (accented letters
// included) stays as it is.
QString MaiusculasAZ(const QString &texto);
// Every character is a blank, a digit or a letter A-Z (after MaiusculasAZ
// the lower-case letters count as well).
bool SomenteBrancosDigitosLetras(const QString &texto);
// The same letter (regardless of case) or a blank three times in a row;
// digits may repeat.
bool LetraOuBrancoTriplo(const QString &texto);
// The same letter (regardless of case) three times in a row.
bool LetraTripla(const QString &texto);
// The object's connection, or the run's one; raises EBancoDados without any.
TIbxUtils &Conexao(TIbxUtils *sessao);
