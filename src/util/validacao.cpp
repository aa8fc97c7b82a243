// Checks shared by the register, the calculation and the file loaders:
// character classes, the name rules, reading numbers and dates from text
// (with the two date sentinels), the conversions that record a message code,
// the CNPJ and CEI check digits and the control number of index files.

#include "util/utilitarios.h"

#include "base/codigos.h"
#include "util/divisorlinhas.h"
#include "util/formatos.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

bool EhDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A whole decimal integer: leading blanks, an optional sign, digits and
// nothing else; false on anything else or when outside [minimo, maximo].
bool LerInteiro(const QString &texto, qint64 minimo, qint64 maximo, qint64 &valor) {
  int i = 0;
  const int n = texto.size();
  while (i < n && texto.at(i) == QLatin1Char(' '))
    ++i;
  bool negativo = false;
  if (i < n && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
    negativo = texto.at(i) == QLatin1Char('-');
    ++i;
  }
  if (i >= n)
    return false;
  // Accumulated as a negative number so the most negative value fits.
  qint64 acumulado = 0;
  const qint64 limite = std::numeric_limits<qint64>::min();
  for (; i < n; ++i) {
    const QChar c = texto.at(i);
    if (!EhDigito(c))
      return false;
    const int d = c.unicode() - '0';
    if (acumulado < (limite + d) / 10)
      return false;
    acumulado = acumulado * 10 - d;
  }
  if (!negativo) {
    if (acumulado == limite)
      return false;
    acumulado = -acumulado;
  }
  if (acumulado < minimo || acumulado > maximo)
    return false;
  valor = acumulado;
  return true;
}

bool LerInteiro32(const QString &texto, int &valor) {
  qint64 v = 0;
  if (!LerInteiro(texto, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
    return false;
  valor = static_cast<int>(v);
  return true;
}

// A decimal number with "," as decimal separator and an optional exponent;
// blanks allowed around it.
bool LerReal(const QString &texto, double &valor) {
  const QString t = texto.trimmed();
  int i = 0;
  const int n = t.size();
  QString c; // the number in C notation
  if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
    c += t.at(i++);
  int digitos = 0;
  while (i < n && EhDigito(t.at(i))) {
    c += t.at(i++);
    ++digitos;
  }
  if (i < n && t.at(i) == QLatin1Char(',')) {
    c += QLatin1Char('.');
    ++i;
    while (i < n && EhDigito(t.at(i))) {
      c += t.at(i++);
      ++digitos;
    }
  }
  if (digitos == 0)
    return false;
  if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
    c += QLatin1Char('e');
    ++i;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
      c += t.at(i++);
    int expoente = 0;
    while (i < n && EhDigito(t.at(i))) {
      c += t.at(i++);
      ++expoente;
    }
    if (expoente == 0)
      return false;
  }
  if (i != n)
    return false;
  bool ok = false;
  const double v = c.toDouble(&ok);
  if (!ok)
    return false;
  valor = v;
  return true;
}

bool TodosCaracteres(const QString &texto, int tamanho, QChar caractere) {
  if (texto.size() != tamanho)
    return false;
  for (QChar c : texto)
    if (c != caractere)
      return false;
  return true;
}

// Check digit of the CNPJ: 0 for a remainder of 0 or 1, else 11 - remainder.
int DigitoCnpj(const QString &digitos, const int *pesos, int quantidade) {
  int soma = 0;
  for (int i = 0; i < quantidade; ++i)
    soma += (digitos.at(i).unicode() - '0') * pesos[i];
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

} // namespace

// ----- character tests

bool TUtilitarios::EhNumerico(const QString &texto) const {
  for (QChar c : texto)
    if (!EhDigito(c))
      return false;
  return true;
}

bool TUtilitarios::EhAlfabetico(const QString &texto) const {
  for (QChar c : texto) {
    const bool letra =
        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    if (!letra && c != QLatin1Char(' '))
      return false;
  }
  return true;
}

bool TUtilitarios::TodosZeros(const QString &texto, int tamanho) const {
  return TodosCaracteres(texto, tamanho, QLatin1Char('0'));
}

bool TUtilitarios::TodosNoves(const QString &texto, int tamanho) const {
  return TodosCaracteres(texto, tamanho, QLatin1Char('9'));
}

bool TUtilitarios::SemBrancosDuplos(const QString &texto) const { return !texto.contains(QLatin1String("  ")); }

bool TUtilitarios::SemRepeticaoTotal(const QString &texto) const {
  const QString t = texto.trimmed();
  if (t.isEmpty())
    return true;
  if (t.size() == 1)
    return false;
  const QChar primeiro = t.at(0).toUpper();
  for (QChar c : t)
    if (c.toUpper() != primeiro)
      return true;
  return false;
}

bool TUtilitarios::NomeValido(const QString &texto) const {
  if (texto.isEmpty() || texto.at(0) == QLatin1Char(' '))
    return false;
  // Only a to z are upper-cased: an accented letter stays as it is and fails.
  QString t = texto.trimmed();
  for (QChar &c : t)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  for (QChar c : t)
    if (c != QLatin1Char(' ') && !EhDigito(c) && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
      return false;
  return SemRepeticaoTotal(t) && SemBrancosDuplos(t);
}

bool TUtilitarios::NomeComposto(const QString &texto) const {
  if (texto.isEmpty() || texto.at(0) == QLatin1Char(' '))
    return false;
  const int primeiroBranco = texto.indexOf(QLatin1Char(' '));
  const int primeiraPalavra = primeiroBranco < 0 ? texto.size() : primeiroBranco;
  if (primeiraPalavra < 2)
    return false;
  // Every word that starts after a blank must leave at least two characters
  // to the end of the text; a one-letter middle word passes, a one-letter
  // last word does not.
  bool outraPalavra = false;
  for (int i = 1; i < texto.size(); ++i) {
    if (texto.at(i) != QLatin1Char(' ') && texto.at(i - 1) == QLatin1Char(' ')) {
      outraPalavra = true;
      if (texto.size() - i < 2)
        return false;
    }
  }
  return outraPalavra;
}

bool TUtilitarios::ContemAposInicio(const QString &parte, const QString &texto) const {
  if (parte.isEmpty())
    return false;
  return texto.indexOf(parte, 1) >= 0;
}

bool TUtilitarios::EstaVazio(const QString &texto) const { return texto.trimmed().isEmpty(); }

bool TUtilitarios::TodosIguais(const QString &texto) const {
  for (QChar c : texto)
    if (c != texto.at(0))
      return false;
  return true;
}

// ----- reading numbers

int TUtilitarios::TextoParaInteiro(const QString &texto) const {
  int v = 0;
  return LerInteiro32(texto, v) ? v : 0;
}

qint64 TUtilitarios::TextoParaInteiro64(const QString &texto) const {
  qint64 v = 0;
  return LerInteiro(texto, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), v) ? v : 0;
}

double TUtilitarios::TextoParaReal(const QString &texto) const {
  QString t = texto;
  t.remove(QLatin1Char('.'));
  double v = 0;
  return LerReal(t, v) ? v : 0.0;
}

// ----- conversions with error state

int TUtilitarios::ConverterInteiro(const QString &texto) {
  ErroConversao.clear();
  if (EhNumerico(texto))
    return TextoParaInteiro(texto);
  ErroConversao = "0011"_msg;
  ValorErroConversao = texto;
  return 0;
}

double TUtilitarios::ConverterReal(const QString &texto) {
  ErroConversao.clear();
  if (EhNumerico(texto))
    return TextoParaReal(texto);
  ErroConversao = "0011"_msg;
  ValorErroConversao = texto;
  return 0.0;
}

double TUtilitarios::ConverterQuantidade(const QString &texto) {
  ErroConversao.clear();
  double r = TextoParaReal(texto.left(10)) * 1000.0;
  const double centesimos = TextoParaReal(texto.mid(10, 5));
  if (centesimos > 0)
    r += centesimos / 100.0;
  return r;
}

void TUtilitarios::ValidarDataTexto(const QString &texto, bool anoPrimeiro, QString &exibido) {
  ErroConversao.clear();
  static const QString vazio = Formatos::TextoDataCurta(NullDate);
  const QString t = texto.trimmed();
  if (t.isEmpty() || texto.size() <= 7) {
    exibido = vazio;
    return;
  }
  auto falhar = [&]() {
    exibido = vazio;
    ErroConversao = "0212"_msg;
    ValorErroConversao = texto;
  };
  // Eight digits, day first (every date field of a file, by the hundred
  // thousand): read at once, with the result the general path below gives.
  if (!anoPrimeiro && t.size() == 8) {
    int d[8];
    bool digitos = true;
    for (int i = 0; i < 8 && digitos; ++i) {
      const char16_t c = t.at(i).unicode();
      digitos = c >= u'0' && c <= u'9';
      d[i] = c - u'0';
    }
    if (digitos) {
      const int dia = d[0] * 10 + d[1], mes = d[2] * 10 + d[3];
      const int ano = d[4] * 1000 + d[5] * 100 + d[6] * 10 + d[7];
      if (dia == 0 && mes == 0 && ano == 0)
        exibido = vazio;
      else if (ano < 1 || CodificarData(ano, mes, dia) == DataInvalida)
        falhar();
      else
        exibido = t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4, 4);
      return;
    }
  }
  int numero = 0;
  if (!LerInteiro32(t, numero)) {
    falhar();
    return;
  }
  if (numero == 0) {
    exibido = vazio;
    return;
  }
  if (anoPrimeiro) {
    const double data = TextoParaData(t, true);
    exibido = (data != NullDate && data != DataInvalida) ? Formatos::TextoDataCurta(data) : QStringLiteral("1");
    return;
  }
  // The mask "99/99/9999": the first eight characters, slashes between day,
  // month and year; missing characters are blanks.
  const QString oito = t.left(8).leftJustified(8, QLatin1Char(' '));
  const QString mascarado = oito.left(2) + QLatin1Char('/') + oito.mid(2, 2) + QLatin1Char('/') + oito.mid(4, 4);
  double data = 0;
  if (Formatos::LerDataCurta(mascarado, data))
    exibido = mascarado;
  else
    falhar();
}

// ----- dates

double TUtilitarios::TextoParaData(const QString &texto, bool anoPrimeiro) const {
  QString entrada = texto;
  if (anoPrimeiro)
    entrada = SomenteDigitos(texto.mid(6, 2) + texto.mid(4, 2) + texto.left(4));
  const QString normal = NormalizarDataTexto(entrada, 0);
  auto semBrancos = [](QString s) { return s.remove(QLatin1Char(' ')); };
  const QString juntos = semBrancos(normal.mid(0, 2)) + semBrancos(normal.mid(3, 2)) + semBrancos(normal.mid(6, 4));
  int numero = 0;
  if (!LerInteiro32(juntos, numero))
    numero = -1;
  if (numero == 0)
    return NullDate;
  double data = 0;
  if (!Formatos::LerDataCurta(normal, data) || juntos.size() < 8)
    return DataInvalida;
  return data;
}

int TUtilitarios::ClassificarData(double data) const {
  if (data == DataInvalida)
    return 1;
  if (data == NullDate)
    return 0;
  const Formatos::TPartesDataHora p = Formatos::DecomporDataHora(data);
  if (!p.temData && data > 0)
    return 1; // beyond any calendar
  if (p.ano < 1900)
    return 2;
  if (p.ano == 1900)
    return (p.dia <= 1 && p.mes <= 1) ? 2 : 0;
  // A later calendar day reads back from its "dd/mm/yyyy" text unless the
  // year needs a fifth digit.
  return p.ano <= 9999 ? 0 : 1;
}

// ----- inscriptions

bool TUtilitarios::ValidarCnpj(qint64 inscricao) const {
  const QString t = PreencherZerosEsquerda(QString::number(inscricao), 14);
  if (!EhNumerico(t) || t.size() != 14 || TodosZeros(t, 14))
    return false;
  static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  const int primeiro = DigitoCnpj(t, pesos1, 12);
  if (t.at(12).unicode() - '0' != primeiro)
    return false;
  const int segundo = DigitoCnpj(t, pesos2, 13);
  return t.at(13).unicode() - '0' == segundo;
}

bool TUtilitarios::ValidarCei(qint64 inscricao) const {
  const QString t = PreencherZerosEsquerda(QString::number(inscricao), 12);
  if (!EhNumerico(t) || t.size() != 12 || TodosZeros(t, 12))
    return false;
  // The CEI check digit weighs digits 1 to 11 with 7 4 1 8 5 2 1 6 3 7 4; of
  // a sum of two or more digits only the last digit of (tens + units) counts.
  static const int pesos[] = {7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4};
  int soma = 0;
  for (int i = 0; i < 11; ++i)
    soma += (t.at(i).unicode() - '0') * pesos[i];
  int b = 0;
  if (soma < 10) {
    b = 10 - soma;
  } else {
    const int dezenasUnidades = (soma / 10) % 10 + soma % 10;
    b = 10 - dezenasUnidades % 10;
  }
  const int digito = b == 10 ? 0 : b;
  return t.at(11).unicode() - '0' == digito;
}

// ----- index package files

qint64 TUtilitarios::CalcularControleArquivo(const QString &arquivo) const {
  // The control number of a table file is its modification time in local
  // time as ddMMyyHHmm (ten digits) followed by the sum of those ten digits
  // written with three digits: 13 digits, read as a number (so a day below
  // 10 leaves a leading zero out). The package writer and the import both
  // compute it here.
  const QFileInfo info(arquivo);
  if (!info.exists() || !info.isFile())
    return -1;
  const QString base = info.lastModified().toLocalTime().toString(QStringLiteral("ddMMyyHHmm"));
  int soma = 0;
  for (QChar c : base)
    soma += c.unicode() - '0';
  return (base + QStringLiteral("%1").arg(soma, 3, 10, QLatin1Char('0'))).toLongLong();
}

bool TUtilitarios::ConferirArquivoControle(const QString &arquivoTabela, const QString &arquivoControle) const {
  const QFileInfo tabela(arquivoTabela);
  const QFileInfo controle(arquivoControle);
  if (!tabela.exists() || !tabela.isFile() || !controle.exists() || !controle.isFile())
    return false;
  qint64 lido = -1;
  QFile f(arquivoControle);
  if (f.open(QIODevice::ReadOnly)) {
    // The first line, under the rule of line ends of every file from outside
    // (read up to its end only).
    QString linha;
    TDivisorLinhas divisor([&linha](QByteArrayView bytes) {
      linha = QString::fromLatin1(bytes).trimmed();
      return false;
    });
    TRegraLinhas regra(divisor, 4096);
    if (LerLinhas(f, regra) && regra.Concluir())
      divisor.Concluir();
    qint64 v = 0;
    if (regra.Recusa() == TRegraLinhas::rNenhuma &&
        LerInteiro(linha, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), v))
      lido = v;
  }
  return lido == CalcularControleArquivo(arquivoTabela);
}
