#pragma once
// The index package of the fund: a zip file ("IND_ZORV.zip" or
// "IndicesZORV.zip") with exactly eight entries, four data files and their
// control files:
//
//   DIAUTIL         DIAUTIL.001         QHBTBT15_DIA_UTIL
//   GUIARESCISORIA  GUIARESCISORIA.001  QHBTBT16_INDICE_GUIA_RESCISORIA
//   SIMPLIFICADO    SIMPLIFICADO.001    QHBTBT17_INDICE_SIMPLIFICADO
//   PRORATA         PRORATA.001         QHBTBT18_INDICE_PRORATA
//
// A data file holds one statement per line, each an INSERT INTO the table of
// that file with literal values only; its control file holds in its first
// line the control number of the data file's modification time
// (TUtilitarios::CalcularControleArquivo). The import replaces the four
// tables in one transaction; the maker (EmpacotarIndices) builds a package
// from the four data files of a folder.

#include "arquivos/linhainsercao.h"

#include <QString>
#include <QStringList>

// Limits of a package's files: no entry of these tables comes near them, so
// a package that passes one is refused before anything is extracted (the
// size its directory declares) or while it is extracted (the bytes counted).
inline constexpr qint64 LimiteEntradaIndice = qint64(64) * 1024 * 1024;
// The longest line a data file may have (one INSERT of a few columns).
inline constexpr int LimiteLinhaIndice = 64 * 1024;

struct TArquivoPacoteIndice {
  QString dados;    // data file name, upper case
  QString controle; // control file name
  QString tabela;   // table it fills
};
// The four data files, in table order.
const QList<TArquivoPacoteIndice> &ArquivosPacoteIndice();

// The close check of the package dialog: an existing file named
// "IndicesZORV.zip", or whose name in upper case is "IND_ZORV.ZIP".
bool NomePacoteIndiceAceito(const QString &arquivo);


struct TResultadoImportacaoIndice {
  QString codigo;  // "0074" imported; "0227" no working folder; "0192" package refused or not imported
  QString detalhe; // what went wrong, for the error log and the command line
  int linhas = 0;  // statements executed
};

class TImportacaoIndice {
public:
  // Extracts the package into the working folder's TEMP, checks entries,
  // control files and lines, and replaces the index tables in one
  // transaction: the collection opening row is removed
  // (DataPagamentoRecolhimento := NullDate), DataEditalProrata reloaded, the
  // complements recalculated and their totals updated. On any failure
  // nothing changes. The extracted files are deleted whatever the outcome.
  // A package whose entry names climb out of their folder ("..") or start
  // at a root, or whose entries pass LimiteEntradaIndice, is refused whole.
  // Nothing found in TEMP under the eight names is followed: it is removed
  // and each file is created new.
  TResultadoImportacaoIndice Importar(const QString &pacote);

  // Folder the package is extracted into: the "Ambiente\" folder of the
  // machine settings (the program folder without one) + "TEMP".
  static QString PastaTemporaria();
};

// Makes a package from the four data files of a folder (names compared
// without regard to case), writing each control file from its data file's
// modification time; every line must pass LinhaInsercaoValida. False with
// the reason in erro (and faltaArquivo set when the folder or a data file is
// missing, or the package cannot be written); the package file is written
// whole or not at all.
bool EmpacotarIndices(const QString &pasta, const QString &pacote, QString &erro, bool *faltaArquivo = nullptr);
