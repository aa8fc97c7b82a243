// How values are written into SQL statements, files and screens; padding of
// fixed-width fields; display dates; the server clock and the system version.
// Every form here is locale-independent: the regional formats of the system
// ("," decimal, "." thousands, "dd/mm/yyyy") are built in.

#include "util/utilitarios.h"

#include "base/ambiente.h"
#include "util/formatos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace {

const QString kNull = QStringLiteral("Null");

// Exact powers of ten up to 10^18.
double PotenciaDez(int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i)
    r *= 10.0;
  return r;
}

} // namespace

// ----- SQL literals

QString TUtilitarios::FormatarTextoSql(const QString &texto) const {
  if (texto.trimmed().isEmpty())
    return kNull;
  QString r = texto;
  r.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString TUtilitarios::FormatarLogicoSql(bool valor) const {
  return valor ? QStringLiteral("'S'") : QStringLiteral("'N'");
}

QString TUtilitarios::FormatarInteiroSql(int valor) const { return valor == 0 ? kNull : QString::number(valor); }

QString TUtilitarios::FormatarInteiro64Sql(qint64 valor) const {
  return valor == 0 ? kNull : QString::number(valor);
}

QString TUtilitarios::FormatarRealSql(double valor) const {
  if (valor == 0)
    return kNull;
  return Formatos::TextoGeral(valor, QLatin1Char('.'));
}

QString TUtilitarios::FormatarDataSql(double data, bool somenteData, bool milissegundos) const {
  if (data <= NullDate)
    return QStringLiteral("NULL");
  if (somenteData) {
    // The common form written at once (the loaders write it by the hundred
    // thousand): the same text the format "yyyy-mm-dd" gives.
    const Formatos::TPartesDataHora p = Formatos::DecomporDataHora(data);
    char texto[40];
    const int n = std::snprintf(texto, sizeof texto, "'%04d-%02d-%02d'", p.ano, p.mes, p.dia);
    return QString::fromLatin1(texto, n);
  }
  QString formato = QStringLiteral("yyyy-mm-dd");
  if (!somenteData)
    formato += milissegundos ? QStringLiteral(" hh:mm:ss.zzz") : QStringLiteral(" hh:mm:ss");
  return QLatin1Char('\'') + Formatos::FormatarDataHora(formato, data) + QLatin1Char('\'');
}

// ----- numbers and text

QString TUtilitarios::FormatarValorPonto(double valor) const { return Formatos::TextoFixo(valor, 2); }

QString TUtilitarios::FormatarValorExibicao(double valor) const {
  const QString fixo = Formatos::TextoFixo(valor, 2);
  const bool negativo = fixo.startsWith(QLatin1Char('-'));
  const QString semSinal = negativo ? fixo.mid(1) : fixo;
  const int ponto = semSinal.indexOf(QLatin1Char('.'));
  const QString inteiros = semSinal.left(ponto);
  QString agrupado;
  for (int i = 0; i < inteiros.size(); ++i) {
    if (i > 0 && (inteiros.size() - i) % 3 == 0)
      agrupado += QLatin1Char('.');
    agrupado += inteiros.at(i);
  }
  return (negativo ? QStringLiteral("-") : QString()) + agrupado + QLatin1Char(',') + semSinal.mid(ponto + 1);
}

QString TUtilitarios::FormatarDoze(qint64 valor) const {
  // The sign, when there is one, goes before the twelve digits.
  const QString digitos = QString::number(valor < 0 ? -static_cast<quint64>(valor) : static_cast<quint64>(valor));
  return (valor < 0 ? QStringLiteral("-") : QString()) + PreencherZerosEsquerda(digitos, 12);
}

QString TUtilitarios::PreencherZerosEsquerda(const QString &texto, int tamanho) const {
  if (texto.size() >= tamanho)
    return texto;
  return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString TUtilitarios::AjustarTamanho(const QString &texto, QChar preenchimento, int tamanho, bool aEsquerda) const {
  if (tamanho <= 0)
    return QString();
  if (texto.size() >= tamanho)
    return texto.left(tamanho);
  const QString enchimento(tamanho - texto.size(), preenchimento);
  return aEsquerda ? enchimento + texto : texto + enchimento;
}

QString TUtilitarios::AjustarTamanhoBrancos(const QString &texto, int tamanho, bool aEsquerda) const {
  return AjustarTamanho(texto, QLatin1Char(' '), tamanho, aEsquerda);
}

QString TUtilitarios::PrimeiroCaractere(const QString &texto) const {
  return texto.isEmpty() ? QStringLiteral(" ") : texto.left(1);
}

QString TUtilitarios::Inteiro64OuTexto(const QString &texto, qint64 valor) const {
  return valor > 0 ? QString::number(valor) : texto;
}

QString TUtilitarios::TextoSeNaoZero(const QString &texto) const {
  return TextoParaInteiro64(texto) > 0 ? texto : QString();
}

QString TUtilitarios::SomenteDigitos(const QString &texto) const {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      r += c;
  return r;
}

QString TUtilitarios::RemoverPontos(const QString &texto) const {
  QString r = texto;
  r.remove(QLatin1Char('.'));
  return r;
}

QString TUtilitarios::ListaInteiros(const QList<int> &lista) const {
  QStringList partes;
  partes.reserve(lista.size());
  for (int v : lista)
    partes << QString::number(v);
  return partes.join(QLatin1Char(','));
}

QString TUtilitarios::SubstituirTextos(const QString &texto, const QString &substituto, const QStringList &textos,
                                       TModoSubstituicao modo) const {
  QString r = texto;
  if (modo == TModoSubstituicao::Todos) {
    for (const QString &t : textos)
      if (!t.isEmpty())
        r.replace(t, substituto);
    return r;
  }
  // In turn: each listed text fills the first placeholder still in the text;
  // a listed text that itself holds the placeholder may be hit by the next one.
  if (substituto.isEmpty())
    return r;
  for (const QString &t : textos) {
    const int pos = r.indexOf(substituto);
    if (pos < 0)
      break;
    r.replace(pos, substituto.size(), t);
  }
  return r;
}

double TUtilitarios::TruncarCasas(int casas, double valor) const {
  // valor x 10^casas rounded to double, written with 15 significant digits;
  // its integer digits, divided back by 10^casas, are the cut value. The
  // 15-digit rounding is what keeps 0.29 x 100 = 28.999999999999996 at 29.
  casas = qBound(0, casas, 18);
  const double fator = PotenciaDez(casas);
  const double escalado = valor * fator;
  if (!std::isfinite(escalado))
    return valor;
  const QString cientifico = QString::number(std::fabs(escalado), 'e', 14);
  const int posE = cientifico.indexOf(QLatin1Char('e'));
  QString digitos = cientifico.left(posE);
  digitos.remove(QLatin1Char('.'));
  const int expoente = cientifico.mid(posE + 1).toInt();
  if (escalado == 0 || expoente < 0)
    return 0.0; // less than one unit of the last decimal
  QString inteiros = digitos.left(expoente + 1);
  inteiros += QString(expoente + 1 - inteiros.size(), QLatin1Char('0'));
  // Up to 18 digits fit a 64-bit integer; beyond that the value is already
  // an integer at double precision.
  const double parteInteira =
      inteiros.size() <= 18 ? static_cast<double>(inteiros.toLongLong()) : inteiros.toDouble();
  const double r = parteInteira / fator;
  return escalado < 0 ? -r : r;
}

// ----- document numbers

QString TUtilitarios::AplicarMascara(const QString &digitos, const QString &tipo) const {
  QString mascara;
  if (tipo.compare(QLatin1String("CNPJ"), Qt::CaseInsensitive) == 0)
    mascara = QStringLiteral("00.000.000/0000-00");
  else if (tipo.compare(QLatin1String("CEI"), Qt::CaseInsensitive) == 0)
    mascara = QStringLiteral("00.000.00000/00");
  else if (tipo.compare(QLatin1String("PIS"), Qt::CaseInsensitive) == 0)
    mascara = QStringLiteral("000.00000.00-0");
  else
    return digitos;
  // Walking the mask: each "0" takes the next digit; any other mask character
  // is written only when a digit follows it.
  QString r;
  QString pendente;
  int d = 0;
  for (QChar m : mascara) {
    if (d >= digitos.size())
      break;
    if (m == QLatin1Char('0')) {
      r += pendente;
      pendente.clear();
      r += digitos.at(d++);
    } else {
      pendente += m;
    }
  }
  return r;
}

QString TUtilitarios::FormatarCnpj(const QString &texto) const {
  return AplicarMascara(PreencherZerosEsquerda(SomenteDigitos(texto.trimmed()), 14), QStringLiteral("CNPJ"));
}

QString TUtilitarios::FormatarCei(const QString &texto) const {
  // A CEI stored in a 14-digit field carries two leading zeros.
  QString d = SomenteDigitos(texto.trimmed());
  while (d.size() > 12 && d.startsWith(QLatin1Char('0')))
    d.remove(0, 1);
  return AplicarMascara(PreencherZerosEsquerda(d, 12), QStringLiteral("CEI"));
}

QString TUtilitarios::FormatarInscricao(int tipo, const QString &texto) const {
  if (tipo == 1)
    return FormatarCnpj(texto);
  if (tipo == 2)
    return FormatarCei(texto);
  return texto.trimmed();
}

QString TUtilitarios::FormatarPis(const QString &texto) const {
  if (texto.trimmed().isEmpty())
    return QString();
  return AplicarMascara(PreencherZerosEsquerda(SomenteDigitos(texto.trimmed()), 11), QStringLiteral("PIS"));
}

// ----- dates

QString TUtilitarios::FormatarDataExibicao(double data) const {
  const int classe = ClassificarData(data);
  if (classe == 1 || classe == 2)
    return QString();
  return Formatos::TextoDataCurta(data);
}

QString TUtilitarios::FormatarDataOuZeros(const QString &formato, bool vazio, double data) const {
  if (data > 0)
    return Formatos::FormatarDataHora(formato, data);
  return vazio ? QString() : QStringLiteral("00000000");
}

QString TUtilitarios::NormalizarDataTexto(const QString &texto, int ordem) const {
  QString digitos = SomenteDigitos(texto);
  if (ordem == 1 && digitos.size() == 8)
    digitos = digitos.mid(6, 2) + digitos.mid(4, 2) + digitos.left(4);
  // The digits as a number written with the pattern "00/00/0000": the last
  // four are the year, the two before them the month, the rest the day.
  while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
    digitos.remove(0, 1);
  digitos = PreencherZerosEsquerda(digitos, 8);
  const int n = digitos.size();
  return digitos.left(n - 6) + QLatin1Char('/') + digitos.mid(n - 6, 2) + QLatin1Char('/') + digitos.right(4);
}

int TUtilitarios::DiferencaMeses(double a, double b) const {
  const Formatos::TPartesDataHora pa = Formatos::DecomporDataHora(a);
  const Formatos::TPartesDataHora pb = Formatos::DecomporDataHora(b);
  return (pa.ano - pb.ano) * 12 + pa.mes - pb.mes;
}

void TUtilitarios::ApagarArquivosPasta(const QString &pasta) const {
  QDir dir(pasta);
  if (pasta.isEmpty() || !dir.exists())
    return;
  const QStringList arquivos = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString &nome : arquivos)
    QFile::remove(dir.filePath(nome));
}

void TUtilitarios::LerPastasRegistro(const QString &subChave, const QStringList &nomes, QStringList &pastas) const {
  const QString programa = PastaPrograma();
  pastas.clear();
  QStringList valores;
  const QString chave = QStringLiteral("\\SOFTWARE\\BELVO\\QRN\\") + subChave;
  if (LeitorRegistro && LeitorRegistro(chave, nomes, valores)) {
    for (int i = 0; i < nomes.size(); ++i)
      pastas << (i < valores.size() ? valores.at(i) : QString());
  } else {
    for (int i = 0; i < nomes.size(); ++i)
      pastas << programa;
  }
  for (QString &pasta : pastas) {
    const QFileInfo info(pasta);
    if (pasta.isEmpty() || !info.exists() || !info.isDir())
      pasta = programa;
  }
}
