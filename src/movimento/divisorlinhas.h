#pragma once
// Splits Latin-1 text into lines as it arrives in pieces: CR LF, LF or CR
// ends a line (a CR LF split between two pieces is still one end), and a
// last line without an end counts. A long file is read piece by piece into
// its lines, never held whole beside them.

#include <QByteArray>
#include <QFileDevice>
#include <QLatin1StringView>
#include <QList>
#include <QStringList>

// Lines kept as their Latin-1 bytes, one byte a character: half of what the
// same lines take as QString, for a long file whose lines are gone over
// several times.
class TLinhasLatin1 {
public:
  qsizetype size() const { return m_inicios.size(); }
  bool isEmpty() const { return m_inicios.isEmpty(); }
  QLatin1StringView Vista(qsizetype i) const {
    return QLatin1StringView(m_dados.constData() + m_inicios.at(i), m_fins.at(i) - m_inicios.at(i));
  }
  QString Linha(qsizetype i) const { return QString(Vista(i)); }
  // Every line loses its trailing blanks (other white space stays).
  void RemoverBrancosFinais();
  QStringList Lista() const;
  void clear();

private:
  friend class TDivisorLinhas;
  QByteArray m_dados; // the lines' bytes one after the other, without their ends
  QList<qsizetype> m_inicios;
  QList<qsizetype> m_fins;
};

class TDivisorLinhas {
public:
  // With `compactas`, the lines go there as bytes and Concluir answers an
  // empty list.
  explicit TDivisorLinhas(TLinhasLatin1 *compactas = nullptr)
      : m_compactas(compactas), m_inicioAberta(compactas ? compactas->m_dados.size() : 0) {}
  void Acrescentar(const char *dados, qsizetype n);
  // The lines so far, with the one still open; the divisor is emptied.
  QStringList Concluir();
  // Room for about n more bytes of text (a file's size known beforehand).
  void Reservar(qsizetype n);

private:
  void Fim(const char *p, qsizetype n);   // the last piece of a line, then its end
  void Parte(const char *p, qsizetype n); // a piece of the line still open
  TLinhasLatin1 *m_compactas = nullptr;
  qsizetype m_inicioAberta = 0; // with m_compactas: where the open line starts
  QStringList m_linhas;
  QByteArray m_resto;        // the open line's start, from earlier pieces
  bool m_crPendente = false; // the last piece ended in CR: an LF next belongs to it
};

// Reads the open file from where it stands to its end, in blocks, into the
// divisor; false on a read error.
bool LerLinhas(QFileDevice &arquivo, TDivisorLinhas &divisor);
