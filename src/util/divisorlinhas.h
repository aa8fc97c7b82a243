#pragma once
// Splits Latin-1 text into lines as it arrives in pieces: CR LF, LF or CR
// ends a line (a CR LF split between two pieces is still one end), and a
// last line without an end counts. A long file is read piece by piece into
// its lines, never held whole beside them.
//
// TRegraLinhas is the rule every reader of a file from outside applies on
// the way to the divisor: what may surround the lines (a byte-order mark,
// empty lines and a Ctrl-Z at the end) and a cap on a line's length.

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QLatin1StringView>
#include <QList>
#include <QStringList>

#include <functional>
#include <limits>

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
  // A line's bytes without its end, handed on as the line ends (valid
  // during the call); false stops the reading.
  using TCadaLinha = std::function<bool(QByteArrayView)>;

  // With `compactas`, the lines go there as bytes and Concluir answers an
  // empty list.
  explicit TDivisorLinhas(TLinhasLatin1 *compactas = nullptr)
      : m_compactas(compactas), m_inicioAberta(compactas ? compactas->m_dados.size() : 0) {}
  // Each line handed to `cada` as it ends and not kept: only the line still
  // open is held, a file of any size read in the memory of its longest line.
  // Concluir hands on the last line and answers an empty list.
  explicit TDivisorLinhas(TCadaLinha cada) : m_cada(std::move(cada)) {}
  // False once `cada` has stopped the reading: nothing more is handed on.
  bool Acrescentar(const char *dados, qsizetype n);
  // The lines so far, with the one still open; the divisor is emptied.
  QStringList Concluir();
  // Room for about n more bytes of text (a file's size known beforehand).
  void Reservar(qsizetype n);
  bool Parado() const { return m_parado; }

private:
  void Fim(const char *p, qsizetype n);   // the last piece of a line, then its end
  void Parte(const char *p, qsizetype n); // a piece of the line still open
  TLinhasLatin1 *m_compactas = nullptr;
  TCadaLinha m_cada;
  qsizetype m_inicioAberta = 0; // with m_compactas: where the open line starts
  QStringList m_linhas;
  QByteArray m_resto;        // the open line's start, from earlier pieces
  bool m_crPendente = false; // the last piece ended in CR: an LF next belongs to it
  bool m_parado = false;
};

// Reads the open file from where it stands to its end, in blocks, into the
// divisor; false on a read error.
bool LerLinhas(QFileDevice &arquivo, TDivisorLinhas &divisor);

// The rule of what surrounds the lines of a file from outside, applied alike
// by every reader as the file arrives in blocks on its way to the divisor:
// - a UTF-8 byte-order mark at the start is dropped; text past ASCII after
//   it is UTF-8, and a reader that reads Latin-1 refuses the file (its
//   accents would read wrong);
// - the empty lines and Ctrl-Z bytes (0x1A, left by old transfer tools)
//   after the last line are held back and dropped at the end: a file ending
//   in them reads as without them, while inside the text an empty line stays
//   a line and a Ctrl-Z a character of its line;
// - a line longer than the cap (its end not counted) stops the reading,
//   found before more than the cap of it is handed on.
class TRegraLinhas {
public:
  enum TRecusa { rNenhuma, rLinhaLonga, rMarcaComAcentos };
  // How the reader takes a line's bytes past ASCII: as Latin-1, or each line
  // as UTF-8 when it is valid UTF-8 (the reader itself then refuses, after a
  // mark, a line that is not).
  enum TAcentos { Latin1, Utf8PorLinha };

  TRegraLinhas(TDivisorLinhas &divisor, qsizetype limiteLinha, TAcentos acentos = Latin1)
      : m_divisor(divisor), m_limite(limiteLinha), m_acentosLatin1(acentos == Latin1) {}
  // False when the reading stops: a line past the cap (Recusa), or the
  // divisor's reader stopped it.
  bool Acrescentar(QByteArrayView bloco);
  // The end of the file: what is held back dropped, a mark before Latin-1
  // accents refused. The divisor is concluded by its owner after this.
  bool Concluir();

  TRecusa Recusa() const { return m_recusa; }
  // A byte-order mark was dropped.
  bool Marca() const { return m_marca; }
  // What was refused, said of the file `nome` (or without its name); empty
  // when nothing was.
  QString Motivo(const QString &nome = QString()) const;

private:
  bool Soltar(const char *p, qsizetype n); // text on to the divisor, measured
  TDivisorLinhas &m_divisor;
  qsizetype m_limite;
  bool m_acentosLatin1;
  TRecusa m_recusa = rNenhuma;
  QByteArray m_inicio;       // the first bytes while they may still be a mark
  bool m_inicioVisto = false;
  QByteArray m_pendente;     // line ends and Ctrl-Z after the last text
  qint64 m_linha = 1;        // of the line being read
  qsizetype m_comprimento = 0;
  bool m_cr = false;         // the last byte handed on was a CR
  bool m_aberta = false;     // a line with text is open (its end not come yet)
  bool m_marca = false;
  bool m_acentos = false;    // bytes past ASCII after a mark
};

// Reads the open file from where it stands to its end, a block at a time,
// through the rule (so into its divisor), until the end or until the rule
// stops; false on a read error or when more than `limite` bytes come (a file
// that grows while it is read: the file's error() tells the two apart). The
// rule is not concluded.
bool LerLinhas(QFileDevice &arquivo, TRegraLinhas &regra, qint64 limite = std::numeric_limits<qint64>::max());
