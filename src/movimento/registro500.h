#pragma once
// Reading of the 500-character records of the termination collection file
// (and of the processed-guide file the bank returns in the same layout) into
// the guide entities: record 00 gives the file identifier and payment date,
// record 10 the company guide, record 40 the worker part of the worker guide
// and record 42 its twenty amounts and total.

#include "movimento/leiauterescisorio500.h"
#include "movimento/guiaempresa.h"
#include "movimento/guiatrabalhador.h"

#include <QString>

class TLeitorRegistro500 {
public:
  // Reads one line; false when it is not 500 characters long or its record
  // type is not one of 00, 10, 40 and 42 (the other types carry nothing the
  // guides need, and answer true).
  bool Ler(const QString &linha);

  // From record 00.
  QString IdentificadorArquivo;
  double DataPagamento = NullDate;
  // Record 10 into the company guide (its key is the typeable line of its
  // barcode); records 40 and 42 into the worker guide (key: the
  // company guide's key of that moment).
  TGuiaEmpresa GuiaEmpresa;
  TGuiaTrabalhador GuiaTrabalhador;
  // Sum of the twenty amounts of the last record 42.
  double TotalTrabalhador = 0;
  // The company's total so far; the writer adds each worker total to it.
  double TotalEmpresa = 0;

  // The field readers, each by a field of the layout (Leiaute500).
  static double Numero(const QString &linha, const TCampoLeiaute &campo);
  static double Centavos(const QString &linha, const TCampoLeiaute &campo);
  // A date field in its kind's order (DataDMA ddmmyyyy, DataAMD yyyymmdd);
  // NullDate for zeros or no date.
  static double Data(const QString &linha, const TCampoLeiaute &campo);
  // The company guide's key of a record 10: the typeable line of its barcode.
  static QString ChaveGuiaEmpresa(const QString &linha);

private:
  void LerEmpresa(const QString &linha);
  void LerTrabalhador(const QString &linha);
  void LerValores(const QString &linha);
};
