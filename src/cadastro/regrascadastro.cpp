/*
 * Upper-cases only a-z and tests the characters of names and addresses against blanks, digits and
 * A-Z; Conexao returns the object's session, else the global connection, and raises EBancoDados
 * when neither exists.
 */
#include "cadastro/regrascadastro.h"

namespace {

bool EhLetraAZ(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool EhDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Looks at each run of three characters ending at i, after upper-casing, so "xAaa" becomes "XAAA"
// and i=3 finds A three times and returns true; a blank counts only when brancos is set, and
// digits never count.
bool Triplo(const QString &texto, bool brancos) {
  const QString t = MaiusculasAZ(texto);
  for (int i = 2; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c != t.at(i - 1) || c != t.at(i - 2))
      continue;
    if (EhLetraAZ(c) || (brancos && c == QLatin1Char(' ')))
      return true;
  }
  return false;
}

} // namespace

QString MaiusculasAZ(const QString &texto) {
  QString r = texto;
  for (QChar &c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return r;
}

bool SomenteBrancosDigitosLetras(const QString &texto) {
  for (QChar c : MaiusculasAZ(texto))
    if (c != QLatin1Char(' ') && !EhDigito(c) && !EhLetraAZ(c))
      return false;
  return true;
}

bool LetraOuBrancoTriplo(const QString &texto) { return Triplo(texto, true); }

bool LetraTripla(const QString &texto) { return Triplo(texto, false); }

TIbxUtils &Conexao(TIbxUtils *sessao) {
  TIbxUtils *c = sessao ? sessao : ConexaoGlobal();
  if (!c)
    throw EBancoDados(QStringLiteral("Não há conexão com a base de dados."));
  return *c;
}
