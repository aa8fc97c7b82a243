#pragma once
// The resend request: when the processed-guide file of some guides was lost
// or never arrived, the employer asks the bank to send it again. The guides
// are typed one by one (company, payment date, typeable line); the request is
// a text file of 90-character lines - header "0", one record "1" per guide,
// trailer "9" - registered as a sent file of kind 6 with one company row per
// guide, and delivered inside the bank's envelope.

#include "base/tipos.h"

#include <QList>
#include <QString>
#include <QStringList>

// One requested guide.
struct TGuiaReenvio {
  int TipoInscricao = 0;     // 1 CNPJ, 2 CEI
  QString Inscricao;         // digits
  double DataPagamento = NullDate;
  QString LinhaDigitavel;    // 48 digits
  QString CodigoBarras;      // 44 digits: the four blocks without their check digits
  // The typeable line as the list shows it: its eight parts joined with blanks.
  QString LinhaExibida() const;
  // The inscription with its mask ("99.999.999/9999-99" or 12 digits).
  QString InscricaoExibida() const;
};

// Where a refused guide sends the user back.
enum class TCampoGuia { Nenhum, Tipo, Inscricao, Data, CodigoBarras };

// Checks a typed guide against the list so far: the type and inscription
// given ("0239", "0240"), the inscription's check digits (its own code), a
// valid payment date ("0063"), the eight parts of the typeable line complete
// ("0241") with their block check digits right ("0242"), and a line not yet
// in the list ("0471"). Answers the four-digit code, empty when the guide is
// good (then `guia` is filled); `campo` names the field to go back to.
// partes: the four 11-digit blocks and their check digits, in the order of
// the typeable line (block, digit, block, digit, ...).
QString ConferirGuiaReenvio(int tipo, const QString &inscricao, double dataPagamento, const QStringList &partes,
                            const QList<TGuiaReenvio> &lista, TGuiaReenvio &guia, TCampoGuia &campo);

class TSolicitacaoReenvio {
public:
  // Name of the work file packed into the envelope.
  static constexpr const char *NomeArquivoTrabalho = "GuiaZORV.ZV";

  QList<TGuiaReenvio> Guias;
  // After Montar / Gerar.
  QString Identificador;
  QStringList Linhas;
  // The code of the failure ("0088", "0144", "0532", "0488" to "0491"); empty on success.
  QString Mensagem;

  // Builds the lines for the declarant of the register (header, one record
  // per guide in list order, trailer); false with "0088" for an empty list,
  // "0144" when the declarant cannot be read.
  bool Montar();
  // Builds the lines, seals them into the envelope `envelope` (full path)
  // in a work folder beside it, registers the request (kind 6, one company
  // row per guide) and only then puts the envelope in its place; an
  // existing file there is replaced. A request is never registered without
  // its file, nor left as a file the registry does not know: on failure
  // neither is there, and Mensagem holds the code ("0532" the folder took
  // no file, an envelope code, "0144").
  bool Gerar(const QString &envelope);
};
