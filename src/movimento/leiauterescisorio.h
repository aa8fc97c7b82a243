#pragma once
// Conformance check of a termination collection file against its layout,
// independent of the writer: it reads the bytes as the bank would and checks
// every line's length, end and sequence number, the order of the records,
// every fixed text, digit and blank field, the dates, the keys of a worker's
// records, the company barcode (its check digit, amount and due date, and the
// four block digits beside it), and that every company trailer and the file
// trailer carry exactly the sums and counts of the records they close.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TConferenciaRescisorio {
  int Linhas = 0;
  int Empresas = 0;
  int Trabalhadores = 0;
  // "linha N: …" texts, at most the limit given (the rest are only counted).
  QStringList Erros;
  int TotalErros = 0;
  bool Valido() const { return TotalErros == 0; }
};

// Checks the bytes of a termination file; at most `limite` messages are kept.
TConferenciaRescisorio ConferirLeiauteRescisorio(const QByteArray &dados, int limite = 50);
