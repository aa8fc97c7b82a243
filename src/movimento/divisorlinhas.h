#pragma once
// Splits Latin-1 text into lines as it arrives in pieces: CR LF, LF or CR
// ends a line (a CR LF split between two pieces is still one end), and a
// last line without an end counts. A long file is read piece by piece into
// its lines, never held whole beside them.

#include <QByteArray>
#include <QStringList>

class TDivisorLinhas {
public:
  void Acrescentar(const char *dados, qsizetype n);
  // The lines so far, with the one still open; the divisor is emptied.
  QStringList Concluir();

private:
  QStringList m_linhas;
  QByteArray m_resto;        // the open line's start, from earlier pieces
  bool m_crPendente = false; // the last piece ended in CR: an LF next belongs to it
};
