#pragma once
// Generator of valid payroll files ("ZORV.re") for the benchmarks and the
// test fixtures: the declarant, several companies, N bonds spread over them
// in key order, and balance complement records for some workers. Every value
// passes the import's checks against the reference data delivered with the
// database and the sample index package (payment date 15/12/2025, in the
// sample's pro-rata window and a business day).

#include <QByteArray>

struct TParametrosFolha {
  int vinculos = 1000;
  int empresas = 10;
  // Every n-th worker gets a complement record (0: none).
  int complementoACada = 20;
  // Competences in each complement record (1 to 14).
  int competencias = 3;
  // Complement records of such a worker: 43 only (1), 43 and 44 (2) or all
  // three (3); each record after the first carries one competence less.
  int registrosComplemento = 1;
  // Terminations of every kind of a company's employee in turn (without
  // justa causa, reciprocal fault, end of a fixed term, other reasons)
  // instead of all of the first kind.
  bool tiposRescisao = false;
  // Another set of companies and workers (1, 2, ...): files of different
  // series can be imported into one register side by side.
  int serie = 0;
};

// The whole file, Latin-1, CR LF line ends.
QByteArray GerarFolha(const TParametrosFolha &p);

// Check-digit helpers, also used to make keys for the floor benchmark.
QString CnpjValido(qint64 base8, int filial = 1);
QString PisValido11(qint64 dez);
QString CpfValido(qint64 nove);
