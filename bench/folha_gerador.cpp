/*
 * Produces a fixed-width payroll text in which every record is padded or cut to 359 characters and
 * ended by '*', joined with CR LF and encoded as Latin-1. GerarFolha derives CNPJs with check
 * digits and writes the header with the first one. Then, for each company, it writes a type 10
 * record followed by its workers' type 40 records. Some workers are followed by 43-45 complement
 * records that copy their key columns from the 40 line. A "90" trailer ends the file. Values
 * derive deterministically from the worker index and the series.
 */
#include "folha_gerador.h"

#include <QString>
#include <QStringList>

namespace {

// Cuts then pads on the right: Texto("CENTRO", 20) is "CENTRO" followed by 14 spaces.
QString Texto(const QString &s, int tam) { return s.left(tam).leftJustified(tam, QLatin1Char(' ')); }
// Right-aligned with zeros: Num(42, 5) is "00042". A value with more digits than tam is not cut,
// so it would widen the field.
QString Num(qint64 v, int tam) { return QStringLiteral("%1").arg(v, tam, 10, QLatin1Char('0')); }
QString Brancos(int tam) { return QString(tam, QLatin1Char(' ')); }

QString Fechar(QString l) {
  // Every line comes out at exactly 360 characters, the '*' included.
  l = l.leftJustified(359, QLatin1Char(' '));
  l.truncate(359);
  return l + QLatin1Char('*');
}

// Indexed with i % 16 and (i / 16) % 14, (i / 7) % 14, which match these two arrays' sizes.
const char *const Nomes[] = {"MARIA", "JOSE", "ANA", "JOAO", "ANTONIO", "FRANCISCA", "CARLOS", "PAULO", "LUCIA",
                             "PEDRO", "MARCOS", "ADRIANA", "RAFAEL", "JULIANA", "FERNANDO", "PATRICIA"};
const char *const Sobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
                                  "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO"};
const char *const Cbos[] = {"003161", "003163", "003171", "003172"};

QString Cabecalho(const QString &cnpj) {
  QString l = QStringLiteral("00") + Brancos(51) + QStringLiteral("2") + QStringLiteral("1") + cnpj +
              Texto(QStringLiteral("DECLARANTE FOLHA LTDA"), 30) + Texto(QStringLiteral("JOAO CONTATO"), 20) +
              Texto(QStringLiteral("RUA DAS FLORES 100"), 50) + Texto(QStringLiteral("CENTRO"), 20) +
              QStringLiteral("01001000") + Texto(QStringLiteral("SAO PAULO"), 20) + QStringLiteral("SP") +
              QStringLiteral("0011") + QStringLiteral("32345678") +
              Texto(QStringLiteral("contato@declarante.com.br"), 60) + QStringLiteral("15122025");
  return Fechar(l);
}

QString Empresa(const QString &cnpj, int i) {
  QString l = QStringLiteral("10") + QStringLiteral("1") + cnpj + QString(36, QLatin1Char('0')) +
              Texto(QStringLiteral("EMPRESA NUMERO %1 LTDA").arg(i + 1), 40) +
              Texto(QStringLiteral("AVENIDA BRASIL %1").arg(100 + i), 50) + Texto(QStringLiteral("JARDIM AMERICA"), 20) +
              QStringLiteral("01310100") + Texto(QStringLiteral("SAO PAULO"), 20) + QStringLiteral("SP") +
              QStringLiteral("0011") + QStringLiteral("33334444") + QStringLiteral("0111301") + QStringLiteral("1") +
              QStringLiteral("515");
  return Fechar(l);
}

// Movement code and withdrawal code of each kind of termination of an
// employee of a company; the end of a fixed term takes no balance for
// termination purposes and no complement.
struct TTipoRescisao {
  const char *movimentacao;
  const char *saque;
  bool saldo;
};
// The codes are padded to their fixed widths, two characters for the movement and three for the
// withdrawal, so later columns keep their positions.
const TTipoRescisao TiposRescisao[] = {
    {"I1", "01 ", true}, {"I2", "02 ", true}, {"I3", "04 ", false}, {"L ", "05 ", true}};

QString Trabalhador(const QString &cnpj, const QString &pis, const QString &cpf, int i, const TTipoRescisao &t) {
  const QString nome = QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(Nomes[i % 16]), QLatin1String(Sobrenomes[(i / 16) % 14]),
                                QLatin1String(Sobrenomes[(i / 7) % 14]));
  // The day stays at most 28, valid in every month. For i = 30 the date is "03072010". It is
  // written both at columns 44-51 and 155-162.
  const QString admissao = QStringLiteral("%1%2%3").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(2010 + i % 10);
  QString l = QStringLiteral("40") + QStringLiteral("1") + cnpj + QStringLiteral("0") + Num(0, 14) + pis + admissao +
              QStringLiteral("01") + Texto(nome, 70) + Num(1000000 + i % 8000000, 7) +
              Num(100 + i % 900, 5) + QString::number(1 + i % 2) + QStringLiteral("07") +
              QStringLiteral("1505198%1").arg(i % 10) + QStringLiteral("44") + QLatin1String(Cbos[i % 4]) +
              admissao + QLatin1String(t.movimentacao) + QStringLiteral("30112025") + QLatin1String(t.saque) +
              QStringLiteral("1") + QStringLiteral("01112025") + QStringLiteral("N") + QStringLiteral("00000000") +
              Num(0, 15) + Num(250000 + i % 1000, 15) + Num(180000 + i % 1000, 15) + Num(0, 15) +
              QStringLiteral("N") + Num(0, 5) + Num(0, 15) + cpf + Num(0, 3) + Num(0, 4) + Num(0, 13) +
              Num(i % 3 == 0 && t.saldo ? 1234567 : 0, 15);
  return Fechar(l);
}

// Columns 3-17 and 33-53 are copied from the worker's line, so the inscription, PIS, admission
// date and category match it exactly. With competencias = 3 the slots hold 202508, 202509 and
// 202510, valued 150000, 150001 and 150002 cents. The remaining slots are 21 zeros.
QString Complemento(const QString &linha40, int tipo, int competencias) {
  QString l = QString::number(tipo) + linha40.mid(2, 15) + QStringLiteral("0") + Num(0, 14) + linha40.mid(32, 21);
  for (int k = 0; k < 14; ++k) {
    if (k < competencias)
      l += QStringLiteral("2025%1").arg(10 - competencias + k + 1, 2, 10, QLatin1Char('0')) + Num(150000 + k, 15);
    else
      l += Num(0, 21);
  }
  return Fechar(l);
}

// Weights the first pesos.size() digits; a remainder of 0 or 1 gives 0, otherwise 11 minus it. For
// PIS "1200000000": 1·3 + 2·2 = 7, digit 11 - 7 = 4.
int DigitoMod11(const QString &d, std::initializer_list<int> pesos) {
  int soma = 0, i = 0;
  for (int p : pesos)
    soma += d.at(i++).digitValue() * p;
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

} // namespace

// The second digit is computed over the 13 characters that include the first. For base 11222333,
// branch 1: the sum 102 leaves remainder 3, giving digit 8; then 120 leaves remainder 10, giving
// digit 1, so "11222333000181".
QString CnpjValido(qint64 base8, int filial) {
  QString d = Num(base8, 8) + Num(filial, 4);
  d += QString::number(DigitoMod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  d += QString::number(DigitoMod11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return d;
}

QString PisValido11(qint64 dez) {
  const QString d = Num(dez, 10);
  return d + QString::number(DigitoMod11(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// For 123456000: 140 leaves remainder 8, giving digit 3; then 167 leaves remainder 2, giving digit
// 9, so "12345600039".
QString CpfValido(qint64 nove) {
  QString d = Num(nove, 9);
  d += QString::number(DigitoMod11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
  d += QString::number(DigitoMod11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return d;
}

QByteArray GerarFolha(const TParametrosFolha &p) {
  QStringList linhas;
  // At least one company, even for a count of zero or below.
  const int empresas = qMax(1, p.empresas);
  QStringList cnpjs;
  for (int e = 0; e < empresas; ++e)
    cnpjs << CnpjValido(11222333 + 1000 * e + 5000000LL * p.serie);
  linhas << Cabecalho(cnpjs.first());
  int trabalhador = 0;
  // 10000 bonds over 10 companies gives 1000 each. The last company takes whatever remains, so
  // 10005 bonds give it 1005. With fewer bonds than companies, each gets one and the loop stops
  // once the bonds run out, so some companies are never written.
  const int porEmpresa = qMax(1, p.vinculos / empresas);
  for (int e = 0; e < empresas && trabalhador < p.vinculos; ++e) {
    linhas << Empresa(cnpjs.at(e), e);
    const int ate = e == empresas - 1 ? p.vinculos : qMin(p.vinculos, trabalhador + porEmpresa);
    for (; trabalhador < ate; ++trabalhador) {
      // PIS ascending within the company; distinct over the file.
      const QString pis = PisValido11(1200000000LL + 300000000LL * p.serie + static_cast<qint64>(trabalhador) * 7);
      const QString cpf = trabalhador % 2 == 0 ? CpfValido(123456000LL + trabalhador) : Num(0, 11);
      // Cycles the four kinds by worker index; otherwise every worker takes the first kind.
      const TTipoRescisao &tipo = TiposRescisao[p.tiposRescisao ? trabalhador % 4 : 0];
      const QString l = Trabalhador(cnpjs.at(e), pis, cpf, trabalhador, tipo);
      linhas << l;
      // Worker 0 always qualifies when its kind takes a balance. Record r is type 43 + r. With
      // competencias 3 and three records, 43 gets 3 competences and both 44 and 45 get 2.
      if (p.complementoACada > 0 && trabalhador % p.complementoACada == 0 && tipo.saldo)
        for (int r = 0; r < qBound(1, p.registrosComplemento, 3); ++r)
          linhas << Complemento(l, 43 + r, qBound(1, p.competencias - (r > 0 ? 1 : 0), 14));
    }
  }
  linhas << Fechar(QStringLiteral("90") + QString(51, QLatin1Char('9')));
  // The last line also ends in CR LF.
  return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
