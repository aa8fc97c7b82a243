/*
 * Turns the system's date-time doubles (a whole day count plus a fraction for the time of day)
 * into calendar and clock fields and into text, reads short dates back, and writes numbers in
 * general and fixed decimal forms. DecomporDataHora is the one place a double becomes fields.
 * FormatarDataHora and TextoDataCurta read only those fields, so a date it cannot place prints its
 * date fields as zeros. Nothing is kept between calls beyond the constant tables.
 */
#include "util/formatos.h"

#include "base/tipos.h"

#include <QDate>
#include <QStringList>
#include <cmath>

namespace Formatos {

namespace {

// Julian day of day number 0, so day number d is the QDate at Julian day kDiaBaseJuliano + d.
const qint64 kDiaBaseJuliano = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 kMsDia = 86400000;
// Day 1 - 693594 is 01/01/0001, the first day that has calendar fields.
constexpr qint64 kPrimeiroDia = -693593;
// Far beyond any year the calendar fields are kept for.
constexpr double kLimiteDias = 1.0e8;

// Name tables are indexed by month - 1 and by diaSemana - 1, and are read as UTF-8.
const char *const kMesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char *const kMesesLongos[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                    "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char *const kDiasCurtos[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char *const kDiasLongos[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                   "quinta-feira", "sexta-feira",   "sábado"};

// The width is a minimum, not a cut: Numero(7, 2) gives "07" and Numero(1234, 2) stays "1234".
QString Numero(int valor, int largura) {
  return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

// letra must already be upper case, so a mixed run such as "yYyy" counts 4.
int ContarRepeticao(const QString &formato, int inicio, QChar letra) {
  int n = 0;
  while (inicio + n < formato.size() && formato.at(inicio + n).toUpper() == letra)
    ++n;
  return n;
}

} // namespace

TPartesDataHora DecomporDataHora(double data) {
  TPartesDataHora p;
  // Non-finite or far-out values give all fields 0 and temData false.
  if (!std::isfinite(data) || std::fabs(data) > kLimiteDias)
    return p;
  qint64 dia = 0;
  qint64 ms = 0;
  if (data >= 0) {
    // Rounded to the millisecond first, so 23:59:59.9996 rolls into the next day.
    const qint64 total = std::llround(data * static_cast<double>(kMsDia));
    // Example: 1.5 gives total 129600000, so dia 1 and ms 43200000, which is 12:00:00.000.
    dia = total / kMsDia;
    ms = total % kMsDia;
  } else {
    // Before 30/12/1899 the day counts backwards and the time part forwards.
    const double inteiro = std::trunc(data);
    dia = static_cast<qint64>(inteiro);
    ms = std::llround((inteiro - data) * static_cast<double>(kMsDia));
    if (ms >= kMsDia)
      ms = kMsDia - 1;
  }
  p.hora = static_cast<int>(ms / 3600000);
  p.minuto = static_cast<int>(ms / 60000 % 60);
  p.segundo = static_cast<int>(ms / 1000 % 60);
  p.milissegundo = static_cast<int>(ms % 1000);
  // Days before kPrimeiroDia keep date fields and weekday 0 but still get their clock fields.
  if (dia >= kPrimeiroDia) {
    const QDate d = QDate::fromJulianDay(kDiaBaseJuliano + dia);
    if (d.isValid()) {
      p.ano = d.year();
      p.mes = d.month();
      p.dia = d.day();
      // QDate counts Monday 1 to Sunday 7; % 7 + 1 shifts Sunday to 1 and Saturday to 7.
      p.diaSemana = d.dayOfWeek() % 7 + 1;
      p.temData = true;
    }
  }
  return p;
}

QString FormatarDataHora(const QString &formato, double data) {
  const TPartesDataHora p = DecomporDataHora(data);
  QString r;
  // Only letters update ultimaLetra, so in "hh:mm" the ':' does not break the hour-minute link.
  QChar ultimaLetra; // "m" right after an hour means minutes
  int i = 0;
  const int n = formato.size();
  while (i < n) {
    const QChar c = formato.at(i);
    // Quoted text is copied without its quotes; an unclosed quote copies up to the end of the
    // format.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int fim = formato.indexOf(c, i + 1);
      if (fim < 0)
        fim = n;
      r += formato.mid(i + 1, fim - i - 1);
      i = fim + 1;
      continue;
    }
    QChar letra = c.toUpper();
    const bool ehLetra = letra >= QLatin1Char('A') && letra <= QLatin1Char('Z');
    if (ehLetra && letra == QLatin1Char('M') && ultimaLetra == QLatin1Char('H'))
      letra = QLatin1Char('N');
    // The run is counted on the written letter, not on the remapped one, so "mm" after an hour
    // still counts its two m's. A non-letter always counts 1.
    const int qtd = ehLetra ? ContarRepeticao(formato, i, c.toUpper()) : 1;
    switch (letra.unicode()) {
    case 'Y':
      // The whole run is consumed here, so "yyyyy" also gives four digits.
      r += qtd <= 2 ? Numero(p.ano % 100, 2) : Numero(p.ano, 4);
      i += qtd;
      break;
    case 'M': {
      // A longer run is cut at 4: "mmmmm" writes the long name and then starts a new "m" token.
      const int q = qMin(qtd, 4);
      if (q <= 2)
        r += Numero(p.mes, q);
      else if (p.mes >= 1)
        r += QString::fromUtf8(q == 3 ? kMesesCurtos[p.mes - 1] : kMesesLongos[p.mes - 1]);
      i += q;
      break;
    }
    case 'D': {
      const int q = qMin(qtd, 6);
      // With no date, mes and diaSemana are 0 and name forms write nothing, while numeric forms
      // write zeros.
      if (q <= 2)
        r += Numero(p.dia, q);
      else if (q <= 4) {
        if (p.diaSemana >= 1)
          r += QString::fromUtf8(q == 3 ? kDiasCurtos[p.diaSemana - 1] : kDiasLongos[p.diaSemana - 1]);
      } else {
        r += QStringLiteral("%1/%2/%3").arg(Numero(p.dia, 2), Numero(p.mes, 2), Numero(p.ano, 4));
      }
      i += q;
      break;
    }
    case 'H': {
      const int q = qMin(qtd, 2);
      r += Numero(p.hora, q);
      i += q;
      break;
    }
    case 'N': {
      const int q = qMin(qtd, 2);
      r += Numero(p.minuto, q);
      i += q;
      break;
    }
    case 'S': {
      const int q = qMin(qtd, 2);
      r += Numero(p.segundo, q);
      i += q;
      break;
    }
    case 'Z': {
      const int q = qMin(qtd, 3);
      // Only "zzz" pads to three digits; "z" and "zz" write the plain number.
      r += q == 3 ? Numero(p.milissegundo, 3) : QString::number(p.milissegundo);
      i += q;
      break;
    }
    case 'T': {
      const int q = qMin(qtd, 2);
      r += Numero(p.hora, 2) + QLatin1Char(':') + Numero(p.minuto, 2);
      if (q == 2)
        r += QLatin1Char(':') + Numero(p.segundo, 2);
      i += q;
      break;
    }
    case 'C':
      r += QStringLiteral("%1/%2/%3").arg(Numero(p.dia, 2), Numero(p.mes, 2), Numero(p.ano, 4));
      // The time part is added only when some clock field is nonzero, so a whole-day value prints
      // as the date alone.
      if (p.hora || p.minuto || p.segundo || p.milissegundo)
        r += QStringLiteral(" %1:%2:%3").arg(Numero(p.hora, 2), Numero(p.minuto, 2), Numero(p.segundo, 2));
      i += 1;
      break;
    default:
      r += c;
      i += 1;
      break;
    }
    if (ehLetra)
      ultimaLetra = letra;
  }
  return r;
}

QString TextoDataCurta(double data) { return FormatarDataHora(QStringLiteral("dd/mm/yyyy"), data); }

bool LerDataCurta(const QString &texto, double &data) {
  // Each part must be 1 to 4 digits. Day/month takes the current year. A year of 1 or 2 digits
  // gets the current century added, while 3 or 4 digits are taken as written.
  const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
  if (partes.size() < 2 || partes.size() > 3)
    return false;
  // The current year is asked of the clock only when the text leaves it
  // out or gives two digits: a file's dates are read by the hundred thousand.
  int valores[3] = {0, 0, partes.size() < 3 || partes.at(2).size() <= 2 ? QDate::currentDate().year() : 0};
  for (int i = 0; i < partes.size(); ++i) {
    const QString &parte = partes.at(i);
    if (parte.isEmpty() || parte.size() > 4)
      return false;
    for (QChar c : parte)
      if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return false;
    valores[i] = parte.toInt();
  }
  if (partes.size() == 3 && partes.at(2).size() <= 2)
    valores[2] += QDate::currentDate().year() / 100 * 100;
  // Year 0 cannot be encoded; CodificarData then decides whether month and day are real.
  if (valores[2] < 1)
    return false;
  const double d = CodificarData(valores[2], valores[1], valores[0]);
  if (d == DataInvalida)
    return false;
  data = d;
  return true;
}

// Example: 1234.5 gives "1.23450000000000e+03", so digits "12345" after trimming zeros and
// exponent 3. That yields integer part "1234" and fraction "5".
QString TextoGeral(double valor, QChar separadorDecimal) {
  if (std::isnan(valor))
    return QStringLiteral("NAN");
  if (std::isinf(valor))
    return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (valor == 0)
    return QStringLiteral("0");
  // Fifteen significant digits, correctly rounded: "d.dddddddddddddde+x".
  const QString cientifico = QString::number(std::fabs(valor), 'e', 14);
  const int posE = cientifico.indexOf(QLatin1Char('e'));
  QString digitos = cientifico.left(posE);
  digitos.remove(QLatin1Char('.'));
  const int expoente = cientifico.mid(posE + 1).toInt();
  while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0')))
    digitos.chop(1);

  QString r = valor < 0 ? QStringLiteral("-") : QString();
  // Fixed notation covers exponents -4 to 14. Example: 0.00012 (exponent -4) gives "0", the
  // separator, "000", then "12". 1e15 gives "1E15".
  if (expoente >= -4 && expoente <= 14) {
    if (expoente >= 0) {
      const int inteiros = expoente + 1;
      QString parteInteira = digitos.left(inteiros);
      // When there are fewer digits than integer places, zeros are added: 1e14 becomes "1"
      // followed by 14 zeros.
      parteInteira += QString(inteiros - parteInteira.size(), QLatin1Char('0'));
      r += parteInteira;
      const QString fracao = digitos.mid(inteiros);
      if (!fracao.isEmpty())
        r += separadorDecimal + fracao;
    } else {
      r += QLatin1Char('0') + QString(separadorDecimal) + QString(-expoente - 1, QLatin1Char('0')) + digitos;
    }
  } else {
    r += digitos.left(1);
    if (digitos.size() > 1)
      r += separadorDecimal + digitos.mid(1);
    r += QLatin1Char('E');
    if (expoente < 0)
      r += QLatin1Char('-');
    r += QString::number(std::abs(expoente));
  }
  return r;
}

QString TextoFixo(double valor, int casas) {
  QString r = QString::number(valor, 'f', casas);
  // Example: -0.001 with 2 decimals gives "-0.00", whose sign is dropped, so the result is "0.00".
  if (r.startsWith(QLatin1Char('-'))) {
    bool soZeros = true;
    for (int i = 1; i < r.size() && soZeros; ++i)
      soZeros = r.at(i) == QLatin1Char('0') || r.at(i) == QLatin1Char('.');
    if (soZeros)
      r.remove(0, 1);
  }
  return r;
}

} // namespace Formatos
