#pragma once
// Reading the fields of a fixed-width line of a file received from outside:
// positions counted from 1 as the layouts give them, fillers checked to
// their exact width (a position the line does not reach is not a blank nor
// a zero), and texts made safe to store.

#include "movimento/arquivo.h"

#include <QString>

// The field at 1-based position pos, tam characters (fewer when the line is short).
inline QString Pos(const QString &l, int pos, int tam) { return l.mid(pos - 1, tam); }

// Exactly tam characters, every one c.
inline bool Exatamente(const QString &s, int tam, QChar c) {
  if (s.size() != tam)
    return false;
  for (QChar x : s)
    if (x != c)
      return false;
  return true;
}

inline QString DoisDigitos(int tipo) { return QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0')); }

// Control characters of a binary file would break the stored row: they are
// written as "?".
inline QString Legivel(const QString &s) { return TextoLegivel(s); }
