/*
 * Checks and reads fixed-width fields of file lines. The Campos tests cover digits, eight-digit
 * dates, filled runs and fixed text, and Confere picks among them by the field's type. A
 * per-thread cache holds parsed dates. ConferirData and ConferirNumero leave their verdict in the
 * shared utilities object's ErroConversao and ValorErroConversao. TipoRegistro reads a record type
 * from a line's leading digits, and LinhaForaDeSequencia finds the first line that breaks header
 * and trailer order.
 */
#include "util/leiaute.h"

#include "base/codigos.h"
#include "util/utilitarios.h"

#include <QHash>

namespace Campos {

// A blank field passes as 0. Otherwise it needs exactly tamanho digits, at most 18 so the value
// fits a qint64. valor may be null when only the check is wanted.
bool Digitos(QStringView texto, int tamanho, qint64 *valor) {
  qint64 v = 0;
  if (!texto.isEmpty()) {
    if (texto.size() != tamanho || tamanho > 18)
      return false;
    for (QChar c : texto) {
      if (c.unicode() < '0' || c.unicode() > '9')
        return false;
      v = v * 10 + (c.unicode() - '0');
    }
  }
  if (valor)
    *valor = v;
  return true;
}

// The text must be eight digits before TextoParaData judges it; anoPrimeiro selects year-first
// order. data is written even when the date fails.
bool Data(QStringView texto, bool anoPrimeiro, double &data) {
  if (texto.size() != 8)
    return false;
  for (QChar c : texto)
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
  data = Utilitarios().TextoParaData(texto.toString(), anoPrimeiro);
  return data != DataInvalida;
}

bool Preenchido(QStringView texto, int tamanho, QChar c) {
  if (texto.size() != tamanho)
    return false;
  for (QChar x : texto)
    if (x != c)
      return false;
  return true;
}

// valor is reset to 0 first. Up to 18 digits are accepted, and an empty text fails.
bool Inteiro(QStringView texto, qint64 &valor) {
  valor = 0;
  if (texto.isEmpty() || texto.size() > 18)
    return false;
  for (QChar c : texto) {
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
    valor = valor * 10 + (c.unicode() - '0');
  }
  return true;
}

// ddmmyyyy becomes the number yyyymmdd, so dates compare in calendar order as plain integers.
qint64 DataOrdem(QStringView ddmmaaaa) {
  qint64 ano = 0, mes = 0, dia = 0;
  Inteiro(ddmmaaaa.mid(4, 4), ano);
  Inteiro(ddmmaaaa.mid(2, 2), mes);
  Inteiro(ddmmaaaa.left(2), dia);
  return ano * 10000 + mes * 100 + dia;
}

// Texto fields accept anything. For dates the parsed value is discarded, and only the check
// counts.
bool Confere(const TCampoLeiaute &campo, QStringView linha) {
  const QString texto = campo.Em(linha);
  double data = 0;
  switch (campo.Tipo) {
  case TTipoCampo::Digitos:
  case TTipoCampo::Valor: return Digitos(texto, campo.Tamanho);
  case TTipoCampo::DataDMA: return Data(texto, false, data);
  case TTipoCampo::DataAMD: return Data(texto, true, data);
  case TTipoCampo::Brancos: return Preenchido(texto, campo.Tamanho, QLatin1Char(' '));
  case TTipoCampo::Zeros: return Preenchido(texto, campo.Tamanho, QLatin1Char('0'));
  case TTipoCampo::Fixo: return texto == QLatin1String(campo.Fixo);
  case TTipoCampo::Texto: break;
  }
  return true;
}

namespace {

// Parsed dates per text for the calling thread, DataInvalida results included. After 200000
// entries new texts are parsed each time and not stored. EsquecerDatas clears only the calling
// thread's table.
thread_local QHash<QString, double> t_datas;

bool OitoDigitos(const QString &s) {
  if (s.size() != 8)
    return false;
  for (QChar c : s)
    if (c.unicode() < '0' || c.unicode() > '9')
      return false;
  return true;
}

} // namespace

double DataTexto(const QString &texto) {
  const auto it = t_datas.constFind(texto);
  if (it != t_datas.cend())
    return *it;
  const double d = Utilitarios().TextoParaData(texto, false);
  if (t_datas.size() < 200000)
    t_datas.insert(texto, d);
  return d;
}

void EsquecerDatas() { t_datas.clear(); }

// An eight-digit text fails exactly when it does not read as a date.
void ConferirData(const QString &texto) {
  TUtilitarios &u = Utilitarios();
  // Texts not of eight digits are passed to ValidarDataTexto, and its display text is dropped.
  if (!OitoDigitos(texto)) {
    QString exibido;
    u.ValidarDataTexto(texto, false, exibido);
    return;
  }
  if (DataTexto(texto) == DataInvalida) {
    u.ErroConversao = "0212"_msg;
    u.ValorErroConversao = texto;
  } else {
    // A good date clears any error left by an earlier check.
    u.ErroConversao.clear();
  }
}

void ConferirNumero(const QString &texto) {
  TUtilitarios &u = Utilitarios();
  if (u.EhNumerico(texto)) {
    u.ErroConversao.clear();
  } else {
    u.ErroConversao = "0011"_msg;
    u.ValorErroConversao = texto;
  }
}

} // namespace Campos

namespace {

// Serves both QStringView and QLatin1StringView lines. It returns -1 when the line is shorter than
// largura or a leading character is not a digit. Example: "03..." with largura 2 gives 3.
template <typename Vista> int TipoRegistroDe(Vista linha, int largura) {
  if (linha.size() < largura)
    return -1;
  int v = 0;
  for (int i = 0; i < largura; ++i) {
    const char16_t c = QChar(linha.at(i)).unicode();
    if (c < '0' || c > '9')
      return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

} // namespace

int TipoRegistro(QStringView linha, int largura) { return TipoRegistroDe(linha, largura); }
int TipoRegistro(QLatin1StringView linha, int largura) { return TipoRegistroDe(linha, largura); }

QString RotuloTipoRegistro(QStringView linha, int largura) {
  const int tipo = TipoRegistro(linha, largura);
  // An unreadable type is shown as the raw leading characters.
  return tipo < 0 ? linha.left(largura).toString() : DoisDigitos(tipo);
}

// Returns the index of the first line at fault, or -1. A second header or a trailer before the
// last line is blamed on itself. When seguinteErrado(i) holds, line i + 1 is blamed. On each line
// the header and trailer tests come first.
int LinhaForaDeSequencia(int n, const std::function<int(int)> &tipo, int cabecalho, int trailer,
                         const std::function<bool(int)> &seguinteErrado) {
  int cabecalhos = 0;
  for (int i = 0; i < n; ++i) {
    const int t = tipo(i);
    if (t == cabecalho && ++cabecalhos > 1)
      return i;
    if (t == trailer && i != n - 1)
      return i;
    if (i + 1 < n && seguinteErrado(i))
      return i + 1;
  }
  return -1;
}

