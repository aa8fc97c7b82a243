#pragma once
// Message codes are written in code as "0144"_msg (a four-digit code) or
// "000035"_msg (two-character screen prefix + code). Every such literal must
// have its text in the message table delivered with the database; a test
// scans the sources for this literal form and checks it.

#include <QString>
#include <cstddef>

inline QString operator""_msg(const char *texto, std::size_t tamanho) {
  return QString::fromLatin1(texto, static_cast<qsizetype>(tamanho));
}

// The numeric code of a message key (its last four characters), for the
// inconsistency rows that store codes as integers.
inline int NumeroMensagem(const QString &chave) { return chave.right(4).toInt(); }
