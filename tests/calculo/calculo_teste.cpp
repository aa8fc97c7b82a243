// The termination calculation on a table of bonds whose amounts were worked
// out by hand. T(x) is x cut (never rounded) to cents; a parcel's amounts
// are deposit (dep), JAM, late fine (multa), contribution (cntro) and the
// late charges on the contribution (mcntro).
//
// Each bond is computed three ways - by its key, through a loaded bond
// object, and from inputs read in one batch - and each must store the same
// row.

#include "base_calculo.h"

#include "app/inicializacao.h"
#include "cadastro/rescisao.h"
#include "cadastro/vinculo.h"
#include "calculo/calculo.h"

#include <functional>

namespace {

struct TParcelaEsperada {
  const char *devida; // "" = NULL
  double dep, jam, multa, cntro, mcntro;
};

struct TCaso {
  QString nome;
  TVinculoTeste v;
  QString pagamento;
  TParcelaEsperada p[4]; // anterior, rescisao, aviso previo, multa
  double jamSaldo;
  double soma;
};

const char *const kSufixos[4] = {"ANTERIOR_RESCISAO", "RESCISAO", "AVISO_PREVIO", "MULTA_RESCISORIA"};
const char *const kMultaCntro[4] = {"VR_MULTA_CNTRO_ANTERIOR_RSCSO", "VR_MULTA_CNTRO_RESCISAO",
                                    "VR_MULTA_CNTRO_AVISO_PREVIO", "VR_MULTA_CNTRO_MULTA_RESCISORIA"};

// A bond of its own company, terminated on `movimentacao`.
TVinculoTeste Vinculo(int n, const char *movimentacao, std::function<void(TVinculoTeste &)> ajuste = {}) {
  TVinculoTeste v;
  v.pis = 10000000000LL + n;
  v.inscricao = 11000000000000LL + n;
  v.movimentacao = QLatin1String(movimentacao);
  if (ajuste)
    ajuste(v);
  return v;
}

const TParcelaEsperada kNula = {"", 0, 0, 0, 0, 0};

QList<TCaso> Casos() {
  QList<TCaso> c;
  // ---- on time: no index needed
  // 1234.56 at 8 % with contribution: T(1234.56 x 0.085) = T(104.9376) = 104.93, dep T(98.7648) = 98.76,
  // cntro 6.17. 1000.00: 85.00 / 80.00 / 5.00. D = 15/06/2006 (Corpus Christi): anterior on the business
  // day on or before 07/06, the others on the first business day after D (16/06).
  // Fine: B = 98.76 + 80.00 + 0 + 1000.00 = 1178.76; T(589.38) = 589.38, dep T(471.504) = 471.50,
  // cntro 117.88. Sum 104.93 + 85.00 + 589.38 = 779.31.
  c << TCaso{"1234,56 em dia", Vinculo(1, "2006-06-15", [](TVinculoTeste &v) {
               v.remAnterior = 1234.56;
               v.remRescisao = 1000.00;
               v.saldo = 1000.00;
               v.origem = QStringLiteral("E");
             }),
             "2006-06-05",
             {{"2006-06-07", 98.76, 0, 0, 6.17, 0}, {"2006-06-16", 80.00, 0, 0, 5.00, 0}, kNula,
              {"2006-06-16", 471.50, 0, 0, 117.88, 0}},
             0, 779.31};
  // FPAS 868: no contribution anywhere, not even on the fine: 98.76 + 80.00 + T(471.504) = 650.26.
  c << TCaso{"FPAS 868", Vinculo(2, "2006-06-15", [](TVinculoTeste &v) {
               v.fpas = 868;
               v.remAnterior = 1234.56;
               v.remRescisao = 1000.00;
               v.saldo = 1000.00;
               v.origem = QStringLiteral("E");
             }),
             "2006-06-05",
             {{"2006-06-07", 98.76, 0, 0, 0, 0}, {"2006-06-16", 80.00, 0, 0, 0, 0}, kNula,
              {"2006-06-16", 471.50, 0, 0, 0, 0}},
             0, 650.26};
  // Fine with contribution, on time, base 1000.00 (no remunerations): dep 400.00, cntro 100.00.
  // The anterior parcel (due 07/01) is late but its base is 0: computed, all 0, no due date.
  c << TCaso{"multa base 1000", Vinculo(3, "2026-01-15", [](TVinculoTeste &v) {
               v.saldo = 1000.00;
               v.origem = QStringLiteral("E");
             }),
             "2026-01-16", {kNula, kNula, kNula, {"2026-01-16", 400.00, 0, 0, 100.00, 0}}, 0, 500.00};
  // Category 4: competence 01/2003 at 2 % (1000 x 0.025 = 25.00: dep 20.00, cntro 5.00), 02/2003 at 8 %
  // (85.00: 80.00 / 5.00). Fine B = 20 + 80 = 100: 50.00 (40.00 / 10.00). Sum 160.00.
  c << TCaso{"categoria 4 em 01 e 02/2003", Vinculo(4, "2003-02-14", [](TVinculoTeste &v) {
               v.categoria = 4;
               v.remAnterior = 1000.00;
               v.remRescisao = 1000.00;
             }),
             "2003-02-03",
             {{"2003-02-07", 20.00, 0, 0, 5.00, 0}, {"2003-02-17", 80.00, 0, 0, 5.00, 0}, kNula,
              {"2003-02-17", 40.00, 0, 0, 10.00, 0}},
             0, 160.00};
  // Competence 12/2006 carries the contribution: T(127.5) - T(120) = 7.50; 01/2007 does not.
  // Anterior due on or before 07/01/2007 (a Sunday): 05/01. Fine B = 240: 120.00 (96.00 / 24.00).
  c << TCaso{"contribuicao 12/2006 e 01/2007", Vinculo(5, "2007-01-15", [](TVinculoTeste &v) {
               v.remAnterior = 1500.00;
               v.remRescisao = 1500.00;
             }),
             "2007-01-05",
             {{"2007-01-05", 120.00, 0, 0, 7.50, 0}, {"2007-01-16", 120.00, 0, 0, 0, 0}, kNula,
              {"2007-01-16", 96.00, 0, 0, 24.00, 0}},
             0, 367.50};
  // FPAS 604 and SIMPLES: termination-month 1000.00 with contribution 80.00 + 5.00, without 80.00; the
  // fine (B = 80) keeps its contribution (32.00 + 8.00) unless SIMPLES is 5 or 6.
  struct Fpas {
    int n, fpas, tipo, simples;
    bool contribuicao, contribuicaoMulta;
  } fpas[] = {{6, 604, 1, 1, true, true},   {7, 604, 1, 2, false, true}, {8, 604, 2, 1, false, true},
              {9, 604, 2, 3, true, true},   {10, 604, 2, 2, false, true}, {11, 515, 1, 2, false, true},
              {12, 515, 2, 4, true, true},  {13, 515, 1, 5, false, false}, {14, 604, 1, 6, false, false},
              {15, 604, 1, 3, true, true}};
  for (const Fpas &f : fpas) {
    const double cntro = f.contribuicao ? 5.00 : 0;
    const double cntroMulta = f.contribuicaoMulta ? 8.00 : 0;
    c << TCaso{QStringLiteral("FPAS %1 tipo %2 SIMPLES %3").arg(f.fpas).arg(f.tipo).arg(f.simples),
               Vinculo(f.n, "2006-06-15", [&f](TVinculoTeste &v) {
                 v.fpas = f.fpas;
                 v.tipo = f.tipo;
                 if (f.tipo == 2)
                   v.inscricao = 120000000000LL + f.n;
                 v.simples = f.simples;
                 v.remRescisao = 1000.00;
               }),
               "2006-06-05",
               {kNula, {"2006-06-16", 80.00, 0, 0, cntro, 0}, kNula, {"2006-06-16", 32.00, 0, 0, cntroMulta, 0}},
               0, 80.00 + cntro + 32.00 + cntroMulta};
  }
  // Category 7 (2 %): 25.00 = 20.00 + 5.00; fine B = 20: 10.00 = 8.00 + 2.00.
  c << TCaso{"categoria 7", Vinculo(20, "2006-06-15", [](TVinculoTeste &v) {
               v.categoria = 7;
               v.remRescisao = 1000.00;
             }),
             "2006-06-05", {kNula, {"2006-06-16", 20.00, 0, 0, 5.00, 0}, kNula, {"2006-06-16", 8.00, 0, 0, 2.00, 0}},
             0, 35.00};
  // Category 6 (domestic): no contribution: 80.00; fine T(80 x 0.4) = 32.00.
  c << TCaso{"categoria 6", Vinculo(21, "2006-06-15", [](TVinculoTeste &v) {
               v.categoria = 6;
               v.remRescisao = 1000.00;
             }),
             "2006-06-05", {kNula, {"2006-06-16", 80.00, 0, 0, 0, 0}, kNula, {"2006-06-16", 32.00, 0, 0, 0, 0}}, 0,
             112.00};
  // Movement I3: the fine has no contribution and no amounts at all; its base (80.00) keeps its due date.
  c << TCaso{"I3", Vinculo(22, "2026-01-15", [](TVinculoTeste &v) {
               v.movimento = QStringLiteral("I3");
               v.remRescisao = 1000.00;
             }),
             "2026-01-16", {kNula, {"2026-01-16", 80.00, 0, 0, 0, 0}, kNula, {"2026-01-16", 0, 0, 0, 0, 0}}, 0, 80.00};
  c << TCaso{"I3 sem base", Vinculo(23, "2026-01-15", [](TVinculoTeste &v) { v.movimento = QStringLiteral("I3"); }),
             "2026-01-16", {kNula, kNula, kNula, kNula}, 0, 0};
  // Movement I2 without contribution: fine rate 20 %: B = 80 + 1000 = 1080, T(216.0) = 216.00.
  c << TCaso{"I2", Vinculo(24, "2026-01-15", [](TVinculoTeste &v) {
               v.movimento = QStringLiteral("I2");
               v.remRescisao = 1000.00;
               v.saldo = 1000.00;
               v.origem = QStringLiteral("E");
             }),
             "2026-01-16", {kNula, {"2026-01-16", 80.00, 0, 0, 0, 0}, kNula, {"2026-01-16", 216.00, 0, 0, 0, 0}}, 0,
             296.00};
  // Agreement (dissidio) on 20/02/2026 after the termination on 15/01: every due date is the business day on
  // or before 07/03 (a Saturday): 06/03; competences move to 02/2026; the fine's base is VR_DISSIDIO:
  // B = 80 + 500 = 580: 290.00 (232.00 / 58.00). The stored JAM of the balance is 0.
  c << TCaso{"dissidio apos a rescisao", Vinculo(25, "2026-01-15", [](TVinculoTeste &v) {
               v.dissidio = QStringLiteral("2026-02-20");
               v.valorDissidio = 500.00;
               v.remRescisao = 1000.00;
             }),
             "2026-03-06",
             {kNula, {"2026-03-06", 80.00, 0, 0, 0, 0}, kNula, {"2026-03-06", 232.00, 0, 0, 58.00, 0}}, 0, 370.00};

  // ---- due dates by notice type: 100.00 in each monthly parcel (8.00 each, no contribution from 2007),
  // fine B = 24: 12.00 (9.60 / 2.40); sum 36.00. The payment date is before every due date.
  struct Prazo {
    int n;
    const char *movimentacao;
    int aviso;
    const char *pagamento, *anterior, *mensal, *multa;
  } prazos[] = {
      {30, "2026-01-15", 1, "2026-01-02", "2026-01-07", "2026-01-16", "2026-01-16"},
      // notice 2/3: t = back(25/01, a Sunday) = 23/01, in D's month
      {31, "2026-01-15", 2, "2026-01-02", "2026-01-07", "2026-01-23", "2026-01-23"},
      {32, "2026-01-15", 3, "2026-01-02", "2026-01-07", "2026-01-23", "2026-01-23"},
      {33, "2026-01-28", 1, "2026-01-02", "2026-01-07", "2026-01-29", "2026-01-29"},
      // D + 10 = 07/02 (Saturday) -> 06/02 for all three
      {34, "2026-01-28", 2, "2026-01-02", "2026-01-07", "2026-02-06", "2026-02-06"},
      // forward(31/01) = 02/02
      {35, "2026-01-30", 1, "2026-01-02", "2026-01-07", "2026-02-02", "2026-02-02"},
      // D + 10 = 09/02, a business day: the fine then; the monthly parcels back to 07/02 -> 06/02
      {36, "2026-01-30", 2, "2026-01-02", "2026-01-07", "2026-02-06", "2026-02-09"},
      {37, "2026-01-30", 3, "2026-01-02", "2026-01-07", "2026-02-06", "2026-02-09"},
      // day 3: forward(04/03) = 04/03, not after the 7th
      {38, "2026-03-03", 1, "2026-03-02", "2026-03-04", "2026-03-04", "2026-03-04"},
      {39, "2026-03-03", 0, "2026-03-02", "2026-03-04", "2026-03-04", "2026-03-04"},
      // notice 2: anterior back(07/03, Saturday) = 06/03; t = back(13/03) = 13/03
      {40, "2026-03-03", 2, "2026-03-02", "2026-03-06", "2026-03-13", "2026-03-13"},
  };
  for (const Prazo &p : prazos)
    c << TCaso{QStringLiteral("prazo %1 aviso %2").arg(QLatin1String(p.movimentacao)).arg(p.aviso),
               Vinculo(p.n, p.movimentacao, [&p](TVinculoTeste &v) {
                 v.aviso = p.aviso;
                 v.remAnterior = v.remRescisao = v.avisoPrevio = 100.00;
               }),
               QLatin1String(p.pagamento),
               {{p.anterior, 8.00, 0, 0, 0, 0}, {p.mensal, 8.00, 0, 0, 0, 0}, {p.mensal, 8.00, 0, 0, 0, 0},
                {p.multa, 9.60, 0, 0, 2.40, 0}},
               0, 36.00};
  // Day 3 of 03/2000: 04 to 07/03 are weekend and Carnival, the first business day after D is the 8th, so
  // the anterior parcel falls back to the business day on or before D + 1 (03/03). Before 2002: no
  // contribution, fine T(24 x 0.4) = 9.60. Sum 33.60.
  c << TCaso{"dia 3 com carnaval", Vinculo(41, "2000-03-03", [](TVinculoTeste &v) {
               v.remAnterior = v.remRescisao = v.avisoPrevio = 100.00;
             }),
             "2000-03-01",
             {{"2000-03-03", 8.00, 0, 0, 0, 0}, {"2000-03-08", 8.00, 0, 0, 0, 0}, {"2000-03-08", 8.00, 0, 0, 0, 0},
              {"2000-03-08", 9.60, 0, 0, 0, 0}},
             0, 33.60};

  // ---- late, paid 16/03/2026: edital 01/03/2026, L = 01/01/2026 (factors set by the test)
  // Terminated 10/03/2026. Anterior (02/2026, due 06/03 = its regular due date): one month before the
  // edital, F = IN_ATRASO_1_MES = 0.09, no JAM: U = T(2000 x 0.09) = 180.00, dep 160.00, multa 20.00.
  // Rescisao (03/2026, due 11/03 before 07/04): guide factor 0.088: U = T(88.0) = 88.00, dep 80.00, multa 8.00.
  // Aviso: base 0 (its guide factor exists): all 0, no due date.
  // Fine with contribution: F = 0.55, B = 160 + 80 + 3000 = 3240: U = T(1782.0) = 1782.00,
  // dep T(1296) = 1296.00, cntro T(324) = 324.00, R = 1782 - 1620 = 162.00, mcntro T(162 / 5) = 32.40,
  // multa 129.60. Sum 180 + 88 + 1782 = 2050.00.
  c << TCaso{"atraso um mes, guia e multa", Vinculo(50, "2026-03-10", [](TVinculoTeste &v) {
               v.remAnterior = 2000.00;
               v.remRescisao = 1000.00;
               v.saldo = 3000.00;
               v.origem = QStringLiteral("E");
             }),
             "2026-03-16",
             {{"2026-03-06", 160.00, 0, 20.00, 0, 0}, {"2026-03-11", 80.00, 0, 8.00, 0, 0}, kNula,
              {"2026-03-11", 1296.00, 0, 129.60, 324.00, 32.40}},
             0, 2050.00};
  // Terminated 15/06/2006 (option 1998: class MAIOR_0971), with contribution.
  // Anterior (05/2006, due 07/06/2006): 238 months late: F = T9(2.5 x 0.1) = 0.25, J = 1.25:
  // U = T(1000 x 0.25 x 1.0625) = T(265.625) = 265.62, dep 80.00, cntro 85.00 - 80.00 = 5.00,
  // JAM T(80 x 1.25) = 100.00, R = 265.62 - 185.00 = 80.62, mcntro T((80.62 + 100) / 17) = T(10.6247) = 10.62,
  // multa 70.00.
  // Rescisao (06/2006, due 16/06/2006 before 07/07): guide 0.3, J = 1.2: U = T(500 x 0.3 x 1.0625) =
  // T(159.375) = 159.37, dep 40.00, cntro 2.50, JAM 48.00, R = 68.87, mcntro T(116.87 / 17) = T(6.8747) = 6.87,
  // multa 62.00.
  // Fine: F = 2.0, J = 1.2, B = 180.00 + 88.00 + 2000.00 = 2268.00: U = 4536.00, dep T(907.2) = 907.20,
  // cntro 226.80, JAM T(907.20 x 1.2) = 1088.64, R = 4536.00 - 2222.64 = 2313.36,
  // mcntro T(3402.00 / 5) = 680.40, multa 1632.96. Sum 265.62 + 159.37 + 4536.00 = 4960.99.
  c << TCaso{"atraso de anos com JAM e contribuicao", Vinculo(51, "2006-06-15", [](TVinculoTeste &v) {
               v.opcao = QStringLiteral("1998-03-01");
               v.remAnterior = 1000.00;
               v.remRescisao = 500.00;
               v.saldo = 2000.00;
               v.origem = QStringLiteral("E");
             }),
             "2026-03-16",
             {{"2006-06-07", 80.00, 100.00, 70.00, 5.00, 10.62}, {"2006-06-16", 40.00, 48.00, 62.00, 2.50, 6.87},
              kNula, {"2006-06-16", 907.20, 1088.64, 1632.96, 226.80, 680.40}},
             0, 4960.99};
  // Terminated 03/02/2026: the termination-month parcel falls due on 04/02, day 10 or less of its own
  // competence month, so its index competence is 01/2026 and the JAM is due already when L (01/01/2026) is
  // on or after the month before the competence. Rescisao (no contribution): guide 0.13, J = 0.5:
  // U = T(130.0) = 130.00, dep 80.00, JAM T(80 x 0.5) = 40.00, multa 10.00.
  // Fine (with contribution, same due date): F = 0.9, J = 0.5, B = 80 + 40 = 120: U = T(108.0) = 108.00,
  // dep 48.00, cntro 12.00, JAM 24.00, R = 108 - 84 = 24.00, mcntro T((24 + 24) / 5) = 9.60, multa 14.40.
  // Sum 130.00 + 108.00 = 238.00.
  c << TCaso{"vencimento no inicio do mes da competencia", Vinculo(53, "2026-02-03", [](TVinculoTeste &v) {
               v.remRescisao = 1000.00;
             }),
             "2026-03-16",
             {kNula, {"2026-02-04", 80.00, 40.00, 10.00, 0, 0}, kNula, {"2026-02-04", 48.00, 24.00, 14.40, 12.00, 9.60}},
             0, 238.00};
  // A fine alone (company balance 1000.00, with contribution), due on 20/01/2026, the first business day after
  // the termination on 19/01. Paid on its due date it is on time: 400.00 + 100.00. Paid the day after it is late:
  // fine factor 0.6, no JAM (L = 01/11/2025 is before the competence 01/2026): U = T(600.0) = 600.00, dep 400.00,
  // cntro 100.00, R = 100.00, mcntro T(100 / 5) = 20.00, multa 80.00.
  auto multaSo = [](TVinculoTeste &v) {
    v.saldo = 1000.00;
    v.origem = QStringLiteral("E");
  };
  c << TCaso{"pago no dia do vencimento", Vinculo(54, "2026-01-19", multaSo), "2026-01-20",
             {kNula, kNula, kNula, {"2026-01-20", 400.00, 0, 0, 100.00, 0}}, 0, 500.00};
  c << TCaso{"pago um dia depois do vencimento", Vinculo(55, "2026-01-19", multaSo), "2026-01-21",
             {kNula, kNula, kNula, {"2026-01-20", 400.00, 0, 80.00, 100.00, 20.00}}, 0, 600.00};
  // The same fine due on 02/03/2026 (terminated on Friday 27/02), paid late: on 09/03 the February edition's
  // factor 0.6 applies (600.00 as above), on 10/03 the March edition's 0.7: U = 700.00, R = 200.00,
  // mcntro 40.00, multa 160.00. Each edition also holds a decoy row for the other payment date.
  c << TCaso{"pago no dia 9: edicao do mes anterior", Vinculo(56, "2026-02-27", multaSo), "2026-03-09",
             {kNula, kNula, kNula, {"2026-03-02", 400.00, 0, 80.00, 100.00, 20.00}}, 0, 600.00};
  c << TCaso{"pago no dia 10: edicao do mes", Vinculo(57, "2026-02-27", multaSo), "2026-03-10",
             {kNula, kNula, kNula, {"2026-03-02", 400.00, 0, 160.00, 100.00, 40.00}}, 0, 700.00};
  // Balance from the bank (origin 'C') last credited 10/12/2025: JAM of competence 11/2025 = 0.05:
  // VrJamSaldo = T(1000 x 0.05) = 50.00; B4 = 1000 + 50 + complement 10.00 = 1060.00; fine on time:
  // 530.00 (424.00 / 106.00).
  c << TCaso{"JAM do saldo", Vinculo(52, "2026-03-10", [](TVinculoTeste &v) {
               v.saldo = 1000.00;
               v.origem = QStringLiteral("C");
               v.complemento = 10.00;
             }),
             "2026-03-11", {kNula, kNula, kNula, {"2026-03-11", 424.00, 0, 0, 106.00, 0}}, 50.00, 530.00};
  return c;
}

} // namespace

class CalculoTeste : public TesteComIndices {
protected:
  void SetUp() override {
    TesteComIndices::SetUp();
    const QString e = QStringLiteral("2026-03-01");
    DefinirIndiceProRata(e, QStringLiteral("2026-03-16"), 0.084, 0.09, 0.1);
    DefinirIndiceGuia(e, QStringLiteral("2026-03-11"), QStringLiteral("2026-03-16"), 0.088, 0.55);
    DefinirIndiceGuia(e, QStringLiteral("2006-06-16"), QStringLiteral("2026-03-16"), 0.3, 2.0);
    DefinirIndiceGuia(e, QStringLiteral("2006-06-21"), QStringLiteral("2026-03-16"), 0.3, 0.9);
    DefinirIndiceSimplificado(e, QStringLiteral("2006-05-01"),
                              {{QStringLiteral("IN_SMPLO_1_OPCAO_MAIOR_0971"), 2.5},
                               {QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 1.25}});
    DefinirIndiceSimplificado(e, QStringLiteral("2006-06-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 1.2}});
    DefinirIndiceSimplificado(e, QStringLiteral("2025-11-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.05}});
    DefinirIndiceGuia(e, QStringLiteral("2026-02-04"), QStringLiteral("2026-03-16"), 0.13, 0.9);
    DefinirIndiceSimplificado(e, QStringLiteral("2026-01-01"), {{QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.5}});
    // The fines paid one day late and on either side of the 10th.
    DefinirIndiceGuia(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-20"), QStringLiteral("2026-01-21"), 0.1, 0.6);
    const QString fevereiro = QStringLiteral("2026-02-01");
    const QString vencimento = QStringLiteral("2026-03-02");
    DefinirIndiceGuia(fevereiro, vencimento, QStringLiteral("2026-03-09"), 0.1, 0.6);
    DefinirIndiceGuia(fevereiro, vencimento, QStringLiteral("2026-03-10"), 0.1, 0.9);
    DefinirIndiceGuia(e, vencimento, QStringLiteral("2026-03-09"), 0.1, 0.8);
    DefinirIndiceGuia(e, vencimento, QStringLiteral("2026-03-10"), 0.1, 0.7);
  }

  void InserirConta(const TVinculoTeste &v, const char *credito) {
    Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, "
                            "NU_SITUACAO_PIS, VR_SALDO_RESCISORIO, DT_CREDITO_JUROS) VALUES (%1, %2, %3, %4, '%5', "
                            "1, 0, 1, %6, '%7')")
                 .arg(v.tipo)
                 .arg(v.inscricao)
                 .arg(v.pis)
                 .arg(v.categoria)
                 .arg(v.admissao)
                 .arg(v.saldo, 0, 'f', 2)
                 .arg(QLatin1String(credito)));
  }

  QString Condicao(const TVinculoTeste &v) {
    return QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2 AND NU_PIS = %3")
        .arg(v.tipo)
        .arg(v.inscricao)
        .arg(v.pis);
  }

  TChaveVinculo Chave(const TVinculoTeste &v) {
    return TChaveVinculo{v.tipo, v.inscricao, v.pis, v.categoria, D(v.admissao.toLatin1().constData())};
  }

  // The stored row of the bond against the expected parcels.
  void ConferirLinha(const TCaso &k) {
    const auto d = conexao->AbrirConsulta(QStringLiteral("SELECT * FROM QHBTBG06_INFORMACAO_RESCISAO") + Condicao(k.v));
    ASSERT_EQ(d->RecordCount(), 1);
    EXPECT_EQ(d->Campo(QStringLiteral("VR_JAM_SALDO_RESCISORIO")).AsFloat(), k.jamSaldo);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kSufixos[i]);
      const QString s = QLatin1String(kSufixos[i]);
      const TParcelaEsperada &e = k.p[i];
      const TCampo devida = d->Campo(QStringLiteral("DT_DEVIDA_") + s);
      if (*e.devida)
        EXPECT_EQ(devida.AsDateTime(), D(e.devida));
      else
        EXPECT_TRUE(devida.IsNull());
      EXPECT_DOUBLE_EQ(d->Campo(QStringLiteral("VR_DEPOSITO_") + s).AsFloat(), e.dep);
      EXPECT_DOUBLE_EQ(d->Campo(QStringLiteral("VR_JAM_") + s).AsFloat(), e.jam);
      EXPECT_DOUBLE_EQ(d->Campo(QStringLiteral("VR_MULTA_") + s).AsFloat(), e.multa);
      EXPECT_DOUBLE_EQ(d->Campo(QStringLiteral("VR_CNTRO_") + s).AsFloat(), e.cntro);
      EXPECT_DOUBLE_EQ(d->Campo(QLatin1String(kMultaCntro[i])).AsFloat(), e.mcntro);
    }
  }

  void LimparLinha(const TCaso &k) {
    Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_JAM_SALDO_RESCISORIO = 12.34, "
                            "DT_DEVIDA_RESCISAO = '1999-09-09', VR_DEPOSITO_RESCISAO = 999.99, "
                            "VR_DEPOSITO_MULTA_RESCISORIA = NULL") +
             Condicao(k.v));
  }
};

TEST_F(CalculoTeste, TabelaDeVinculos) {
  const QList<TCaso> casos = Casos();
  for (const TCaso &k : casos) {
    InserirVinculo(k.v);
    if (k.v.origem == QLatin1String("C"))
      InserirConta(k.v, "2025-12-10");
  }
  for (const TCaso &k : casos) {
    SCOPED_TRACE(k.nome.toStdString());
    DefinirPagamento(k.pagamento);
    for (int caminho = 0; caminho < 3; ++caminho) {
      SCOPED_TRACE(caminho == 0 ? "por chave" : caminho == 1 ? "por objeto" : "em lote");
      LimparLinha(k);
      TCalculo calculo;
      double soma = -2;
      if (caminho == 0) {
        soma = calculo.Calcular(Chave(k.v));
      } else if (caminho == 1) {
        TVinculo vinculo;
        ASSERT_TRUE(vinculo.LocalizarVinculo(k.v.tipo, k.v.categoria, D(k.v.admissao.toLatin1().constData()),
                                             k.v.pis, k.v.inscricao));
        soma = calculo.Calcular(&vinculo);
        // The bond's termination record was loaded again.
        EXPECT_DOUBLE_EQ(vinculo.Rescisao()->ParcelaMultaRescisoria.Deposito, k.p[3].dep);
      } else {
        EXPECT_EQ(calculo.CarregarEntradas(QStringLiteral("VINC.NU_PIS = %1").arg(k.v.pis)), 1);
        soma = calculo.Calcular(Chave(k.v));
      }
      EXPECT_DOUBLE_EQ(soma, k.soma);
      EXPECT_EQ(calculo.CodigoErro, 0);
      EXPECT_DOUBLE_EQ(calculo.VrJamSaldo, k.jamSaldo);
      EXPECT_DOUBLE_EQ(calculo.SomarParcelas(), k.soma);
      const TParcela *parcelas[4] = {&calculo.ParcelaAnterior, &calculo.ParcelaRescisao, &calculo.ParcelaAvisoPrevio,
                                     &calculo.ParcelaMulta};
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(parcelas[i]->Calculada);
        EXPECT_DOUBLE_EQ(parcelas[i]->VrDeposito, k.p[i].dep) << i;
        EXPECT_EQ(parcelas[i]->Competencia, 0) << i; // inputs are not kept in a computed record
      }
      ConferirLinha(k);
    }
  }
}

TEST_F(CalculoTeste, BaseDaMultaEBasesDasParcelas) {
  // The parcels keep their bases: the fine's VrBase is B4, its VrBaseMulta the whole base.
  TCaso k = Casos().at(0);
  InserirVinculo(k.v);
  DefinirPagamento(k.pagamento);
  TCalculo calculo;
  ASSERT_TRUE(calculo.Preparar(Chave(k.v)));
  EXPECT_DOUBLE_EQ(calculo.ParcelaAnterior.VrBase, 1234.56);
  EXPECT_DOUBLE_EQ(calculo.ParcelaAnterior.VrBaseMulta, 98.76);
  EXPECT_DOUBLE_EQ(calculo.ParcelaRescisao.VrBaseMulta, 80.00);
  EXPECT_DOUBLE_EQ(calculo.ParcelaMulta.VrBase, 1000.00);
  EXPECT_DOUBLE_EQ(calculo.ParcelaMulta.VrBaseMulta, 1178.76);
  EXPECT_EQ(calculo.DataEditalCalculo, D("2006-05-01")); // paid on the 5th: the previous month's edition
  // Preparar stores nothing.
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO_RESCISAO FROM QHBTBG06_INFORMACAO_RESCISAO") + Condicao(k.v)),
            999.99);
}

TEST_F(CalculoTeste, FalhasNaoGravamNada) {
  struct Falha {
    const char *nome;
    TVinculoTeste v;
    const char *pagamento;
    int codigo;
    int inconsistencias; // 372 rows of the closing recorded by the lookup
  };
  auto ajusteAnos = [](TVinculoTeste &v) {
    v.opcao = QStringLiteral("1998-03-01");
    v.remAnterior = 1000.00;
    v.remRescisao = 500.00;
    v.saldo = 2000.00;
    v.origem = QStringLiteral("E");
  };
  Executar(QStringLiteral("DELETE FROM QHBTBT18_INDICE_PRORATA WHERE DT_EDITAL_PRORATA = '2026-03-01' AND "
                          "DT_RECOLHIMENTO_PRORATA = '2026-03-17'"));
  Executar(QStringLiteral("DELETE FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO = '2026-03-01' AND "
                          "DT_COMPETENCIA_SIMPLIFICADO = '2025-09-01'"));
  const Falha falhas[] = {
      // no guide row for 23/06/2006: the termination-month parcel is not computed, no code
      {"sem indice de guia", Vinculo(60, "2006-06-22", ajusteAnos), "2026-03-16", 0, 0},
      // no pro-rata row for the payment date: 372
      {"sem pro rata", Vinculo(61, "2026-03-10", [](TVinculoTeste &v) { v.remAnterior = 1000.00; }), "2026-03-17",
       372, 0},
      // fine factor 0.9: U = T(2268 x 0.9) = 2041.20 < dep + JAM + cntro (2222.64): negative amounts, 475
      {"valor negativo", Vinculo(62, "2006-06-20", ajusteAnos), "2026-03-16", 475, 0},
      // balance credited 10/10/2025: JAM of 09/2025 missing: recorded by the lookup, nothing computed
      {"sem JAM do saldo", Vinculo(63, "2026-03-10", [](TVinculoTeste &v) {
         v.saldo = 1000.00;
         v.origem = QStringLiteral("C");
       }),
       "2026-03-11", 0, 1},
  };
  for (const Falha &f : falhas) {
    SCOPED_TRACE(f.nome);
    InserirVinculo(f.v);
    if (f.v.origem == QLatin1String("C"))
      InserirConta(f.v, "2025-10-10");
    DefinirPagamento(QLatin1String(f.pagamento));
    const QString linha = QStringLiteral("SELECT * FROM QHBTBG06_INFORMACAO_RESCISAO") + Condicao(f.v);
    const auto antes = conexao->AbrirConsulta(linha);
    const int inconsistencias = Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                                      "NU_MENSAGEM = 372 AND NU_ARQUIVO = 3"));
    TCalculo calculo;
    EXPECT_EQ(calculo.Calcular(Chave(f.v)), -1);
    EXPECT_EQ(calculo.CodigoErro, f.codigo);
    const auto depois = conexao->AbrirConsulta(linha);
    for (int i = 0; i < antes->FieldCount(); ++i)
      EXPECT_EQ(antes->Linha(0).at(i), depois->Linha(0).at(i)) << antes->Campos().at(i).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM = 372 AND "
                                    "NU_ARQUIVO = 3")),
              inconsistencias + f.inconsistencias);
  }
  // A bond that does not exist.
  TCalculo calculo;
  EXPECT_EQ(calculo.Calcular(TChaveVinculo{1, 1, 1, 1, D("2000-01-01")}), -1);
  EXPECT_EQ(calculo.Calcular(static_cast<TVinculo *>(nullptr)), -1);
}
