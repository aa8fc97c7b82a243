/*
 * Sorts a database engine's error text into a few kinds by case-insensitive substring search, and
 * turns the kinds a user can act on into a Portuguese message followed by the marker " Detalhe: "
 * and the engine's own text. ClassificarErroMotor is the one classifier: TraduzirErroMotor builds
 * on it, and TextoConflitoVinculos is the fixed message for the bonds' lock.
 */
#include "dados/errosmotor.h"

#include <QStringList>

namespace {

// Walks a nullptr-terminated array of fragments and answers true on the first one found anywhere
// in texto; an array holding only nullptr answers false.
bool ContemAlgum(const QString &texto, const char *const *trechos) {
  for (const char *const *t = trechos; *t; ++t)
    if (texto.contains(QLatin1String(*t), Qt::CaseInsensitive))
      return true;
  return false;
}

// Separates the translated message from the engine's text; its presence also tells
// TraduzirErroMotor that a text is already translated.
const QString Detalhe = QStringLiteral(" Detalhe: ");

} // namespace

// The lists are tried in a fixed order and the first match wins: a text holding both "deadlock"
// and "connection shutdown" is Conflito, not SemServidor. A text matching no list is Outro.
TErroMotor ClassificarErroMotor(const QString &texto) {
  static const char *const conflito[] = {"lock conflict",
                                         "deadlock",
                                         "update conflicts with concurrent update",
                                         "concurrent transaction number",
                                         "lock denied",
                                         "lock time-out",
                                         nullptr};
  static const char *const naoBase[] = {"is not a valid database",
                                        "not a valid database",
                                        "file is not a database",
                                        "unsupported on-disk structure",
                                        "wrong page type",
                                        "database file appears corrupt",
                                        "bad checksum",
                                        "file corrupt",
                                        nullptr};
  static const char *const somenteLeitura[] = {"read-only database",
                                               "attempt to write a read-only",
                                               "Permission denied",
                                               "Read-only file system",
                                               nullptr};
  static const char *const semServidor[] = {"Unable to complete network request",
                                            "Connection refused",
                                            "Failed to establish a connection",
                                            "connection shutdown",
                                            "Error reading data from the connection",
                                            "Error writing data to the connection",
                                            nullptr};
  if (ContemAlgum(texto, conflito))
    return TErroMotor::Conflito;
  if (ContemAlgum(texto, naoBase))
    return TErroMotor::NaoEBase;
  if (ContemAlgum(texto, somenteLeitura))
    return TErroMotor::SomenteLeitura;
  if (ContemAlgum(texto, semServidor))
    return TErroMotor::SemServidor;
  return TErroMotor::Outro;
}

QString TextoConflitoVinculos() {
  return QStringLiteral("Outro programa está alterando estes vínculos; tente de novo. Nada foi alterado.");
}

QString TraduzirErroMotor(const QString &texto) {
  // A text that already holds the marker is answered unchanged, so translating it again never
  // stacks a second message.
  if (texto.contains(Detalhe))
    return texto;
  QString mensagem;
  switch (ClassificarErroMotor(texto)) {
  // Outro answers the engine's text as it is, without the marker.
  case TErroMotor::Outro:
    return texto;
  case TErroMotor::SemServidor:
    mensagem = QStringLiteral("Não foi possível conectar ao servidor da base de dados: nada respondeu no endereço e "
                              "na porta configurados. Verifique se o servidor está ligado e se o endereço está "
                              "correto.");
    break;
  case TErroMotor::SomenteLeitura:
    mensagem = QStringLiteral("A base de dados não pode ser alterada: o arquivo ou a sua pasta está somente para "
                              "leitura (sem permissão de gravação).");
    break;
  case TErroMotor::NaoEBase:
    mensagem = QStringLiteral("O arquivo não é uma base de dados utilizável: está danificado ou não é uma base de "
                              "dados do ZORV Eletrônica.");
    break;
  case TErroMotor::Conflito:
    mensagem = QStringLiteral("Outro programa está alterando estes dados; tente de novo.");
    break;
  }
  // simplified() folds the engine's line breaks and runs of spaces into single spaces: "lock
  // conflict\n  on no wait" becomes "lock conflict on no wait".
  return mensagem + Detalhe + texto.simplified();
}
