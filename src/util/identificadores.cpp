// The 30-digit identifier of every generated file, the 17-digit guide
// identifier, the 44-digit collection barcode (product 8, segment 5, value
// type 8: check digits modulo 11) and its 48-digit typeable line.

#include "util/utilitarios.h"

#include "util/formatos.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

QString Numero(qint64 valor, int largura) {
  return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

constexpr int kTamanhoCodigoBarras = 44;
constexpr int kTamanhoLinhaDigitavel = 48;
constexpr int kTamanhoBloco = 11;

// The instant (ms of the date-time count) of the last file identifier made
// by this process.
std::atomic<qint64> ultimoInstanteArquivo{-1};

// The later of the clock's instant and the last one handed out + 1, kept as
// the last one: no two callers get the same instant.
qint64 ProximoInstante(std::atomic<qint64> &ultimo, qint64 relogio) {
  qint64 anterior = ultimo.load();
  qint64 escolhido = 0;
  do {
    escolhido = std::max(relogio, anterior + 1);
  } while (!ultimo.compare_exchange_weak(anterior, escolhido));
  return escolhido;
}

} // namespace

qint64 TUtilitarios::SomaCaracteres(const QString &texto) const {
  qint64 soma = 0;
  for (QChar c : texto)
    soma += c.unicode();
  return soma;
}

QString TUtilitarios::GerarIdentificadorArquivo(const QString &texto, double agora) const {
  // yyyy mm dd hh nn ss zzz of the server clock, then the character sum with 13 digits.
  // Two files asked for within one millisecond must not share the
  // identifier (the registry's key): each takes the later of the clock and
  // the previous identifier's instant + 1 ms.
  constexpr double msDia = 86400000.0;
  const qint64 escolhido = agora >= 0 ? ProximoInstante(ultimoInstanteArquivo, std::llround(agora * msDia)) : -1;
  const Formatos::TPartesDataHora p =
      Formatos::DecomporDataHora(escolhido >= 0 ? static_cast<double>(escolhido) / msDia : agora);
  return Numero(p.ano, 4) + Numero(p.mes, 2) + Numero(p.dia, 2) + Numero(p.hora, 2) + Numero(p.minuto, 2) +
         Numero(p.segundo, 2) + Numero(p.milissegundo, 3) + Numero(SomaCaracteres(texto), 13);
}

QString TUtilitarios::GerarIdentificadorGuia(qint64 inscricao) {
  // No two guides of one run share the seconds field: each takes the later of
  // the clock and the previous guide's second + 1. Seconds are counted on the
  // local calendar (day number x 86400 + seconds of the day), so a run of
  // guides that passes midnight carries on into the next day.
  const QDateTime agora = Relogio ? Relogio() : QDateTime::currentDateTime();
  const qint64 real = agora.date().toJulianDay() * 86400 + agora.time().msecsSinceStartOfDay() / 1000;
  const qint64 escolhido = ProximoInstante(m_ultimoInstanteGuia, real);

  const QDate dia = QDate::fromJulianDay(escolhido / 86400);
  const qint64 segundos = escolhido % 86400;
  const QString inscricao14 = PreencherZerosEsquerda(QString::number(inscricao), 14);
  return Numero(dia.dayOfYear(), 3) + QString::number(dia.year() % 10) + Numero(segundos, 5) +
         inscricao14.mid(1, 7) + QLatin1Char('2');
}

QString TUtilitarios::GerarCodigoBarras(qint64 inscricao, double vencimento, double valor) {
  const QString identificador = GerarIdentificadorGuia(inscricao);
  const QString centavos = PreencherZerosEsquerda(QString::number(std::llround(valor * 100.0)), 11);
  const QString data = FormatarDataOuZeros(QStringLiteral("yyyymmdd"), false, vencimento);
  const QString semDigito = QStringLiteral("858") + centavos + QStringLiteral("0239") + data + identificador;
  return semDigito.left(3) + QString::number(DigitoModulo11(semDigito)) + semDigito.mid(3);
}

int TUtilitarios::DigitoModulo11(const QString &digitos) const {
  // Weights 2 to 9 from the rightmost digit, starting again at 2 after 9.
  int soma = 0;
  int peso = 2;
  for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
    const QChar c = digitos.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      continue;
    soma += (c.unicode() - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

QString TUtilitarios::GerarLinhaDigitavel(const QString &codigoBarras) const {
  if (codigoBarras.size() != kTamanhoCodigoBarras || !EhNumerico(codigoBarras))
    return QString();
  QString r;
  for (int b = 0; b < 4; ++b) {
    const QString bloco = codigoBarras.mid(b * kTamanhoBloco, kTamanhoBloco);
    r += bloco + QString::number(DigitoModulo11(bloco));
  }
  return r;
}

QString TUtilitarios::DigitosBlocos(const QString &codigoBarras) const {
  if (codigoBarras.size() != kTamanhoCodigoBarras || !EhNumerico(codigoBarras))
    return QString();
  QString r;
  for (int b = 0; b < 4; ++b)
    r += QString::number(DigitoModulo11(codigoBarras.mid(b * kTamanhoBloco, kTamanhoBloco)));
  return r;
}

bool TUtilitarios::ConferirLinhaDigitavel(const QString &linha) const {
  const QString digitos = SomenteDigitos(linha);
  if (digitos.size() != kTamanhoLinhaDigitavel)
    return false;
  for (int b = 0; b < 4; ++b) {
    const int inicio = b * (kTamanhoBloco + 1);
    const int esperado = DigitoModulo11(digitos.mid(inicio, kTamanhoBloco));
    if (digitos.at(inicio + kTamanhoBloco).unicode() - '0' != esperado)
      return false;
  }
  return true;
}

QString TUtilitarios::RemoverPosicoesVerificadoras(const QString &linha) const {
  QString r = linha;
  for (int posicao : {47, 35, 23, 11})
    if (posicao < r.size())
      r.remove(posicao, 1);
  return r;
}
