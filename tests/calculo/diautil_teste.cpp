// Business days on the sample calendar, due-date adjustment, edital date and
// the payment window.

#include "base_calculo.h"

#include "app/inicializacao.h"
#include "calculo/calculo.h"
#include "calculo/diautil.h"
#include "util/utilitarios.h"
#include "calculo/periodorecolhimento.h"

class DiaUtilTeste : public TesteComIndices {};

TEST_F(DiaUtilTeste, CalendarioDaAmostra) {
  TDiaUtil calendario(true);
  struct Caso {
    const char *data;
    bool util;
  } casos[] = {
      {"2026-02-13", true},  {"2026-02-16", false}, {"2026-02-17", false}, // Carnival 2026 (Easter 5 April)
      {"2026-02-18", true},  {"2026-04-02", true},  {"2026-04-03", false}, // Good Friday
      {"2026-06-04", false}, {"2026-06-05", true},                         // Corpus Christi
      {"2000-03-06", false}, {"2000-03-07", false}, {"2000-04-21", false}, // Carnival 2000, Tiradentes
      {"2026-01-01", false}, {"2026-11-20", false}, {"2023-11-20", true},  // 20 Nov only from 2024
      {"1979-10-12", true},  {"1980-10-13", true},  {"1981-10-12", false}, // 12 Oct only from 1980
      {"2026-02-14", false}, {"2026-02-15", false},                        // weekend
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(calendario.EhDiaUtil(D(c.data)), c.util);
    EXPECT_EQ(EhDiaUtil(D(c.data)), c.util);
  }
}

TEST_F(DiaUtilTeste, AjusteParaTrasEParaFrente) {
  TCalculo calculo; // its calendar is the one in force
  struct Caso {
    bool posterior;
    const char *data;
    const char *esperado;
  } casos[] = {
      {false, "2026-02-15", "2026-02-13"}, // Sunday -> Friday
      {true, "2026-02-14", "2026-02-18"},  // Saturday -> after Carnival
      {false, "2026-04-05", "2026-04-02"}, // Easter Sunday -> Thursday before Good Friday
      {true, "2026-04-03", "2026-04-06"},
      {true, "2026-06-04", "2026-06-05"},
      {false, "2026-03-10", "2026-03-10"}, // a business day is itself
      {false, "1967-01-01", "1967-01-01"}, // nothing in the 7 days before: the date itself
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(AjustarDiaUtil(c.posterior, D(c.data)), D(c.esperado));
  }
  // 7 February 2026 is a Saturday: the deposit of January falls due on the 6th.
  EXPECT_EQ(VencimentoCompetencia(D("2026-01-01")), D("2026-02-06"));
  EXPECT_EQ(VencimentoCompetencia(D("2026-02-01")), D("2026-03-06"));
  EXPECT_EQ(VencimentoCompetencia(D("2026-03-01")), D("2026-04-07"));
}

TEST_F(DiaUtilTeste, DataEdital) {
  EXPECT_EQ(DataEdital(D("2026-03-09")), D("2026-02-01"));
  EXPECT_EQ(DataEdital(D("2026-03-10")), D("2026-03-01"));
  EXPECT_EQ(DataEdital(D("2026-01-05")), D("2025-12-01"));
  EXPECT_EQ(DataEdital(D("2026-12-31")), D("2026-12-01"));
}

TEST_F(DiaUtilTeste, CalendarioCompartilhadoEntreCalculos) {
  // Each calculation loads the calendar; a later one replaces it, and when it
  // goes away the calendar of the one still alive is used again.
  Executar(QStringLiteral("DELETE FROM QHBTBT15_DIA_UTIL WHERE DT_UTIL = '2026-03-10'"));
  auto primeiro = std::make_unique<TCalculo>();
  EXPECT_EQ(AjustarDiaUtil(false, D("2026-03-10")), D("2026-03-09"));
  Executar(QStringLiteral("INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-10')"));
  EXPECT_TRUE(EhDiaUtil(D("2026-03-10"))); // the database sees the row at once
  EXPECT_EQ(AjustarDiaUtil(false, D("2026-03-10")), D("2026-03-09")); // the loaded calendar does not
  {
    TCalculo segundo;
    EXPECT_EQ(AjustarDiaUtil(false, D("2026-03-10")), D("2026-03-10"));
  }
  EXPECT_EQ(AjustarDiaUtil(false, D("2026-03-10")), D("2026-03-09"));
  primeiro.reset();
  EXPECT_EQ(DiaUtilCompartilhado(), nullptr);
  // Without a calculation the calendar is read for the call.
  EXPECT_EQ(AjustarDiaUtil(false, D("2026-03-10")), D("2026-03-10"));
}

TEST_F(DiaUtilTeste, PeriodoProrata) {
  // The window of the first pro-rata payment date R: from the 10th of R's
  // month to the 9th of the next month.
  Executar(QStringLiteral("DELETE FROM QHBTBT18_INDICE_PRORATA"));
  EXPECT_FALSE(DentroPeriodoProrata(D("2026-03-15")));
  Executar(QStringLiteral("INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                          "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2026-03-01', '2026-03-20', 1, 1, 1)"));
  struct Caso {
    const char *data;
    bool dentro;
  } casos[] = {{"2026-03-09", false}, {"2026-03-10", true}, {"2026-04-09", true}, {"2026-04-10", false}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(DentroPeriodoProrata(D(c.data)), c.dentro);
  }
}

TEST_F(DiaUtilTeste, TextoPeriodoRecolhimento) {
  // The sample's first edition is December 2025.
  EXPECT_EQ(DataEditalProrata, D("2025-12-01"));
  EXPECT_EQ(TextoPeriodoRecolhimento(true), QStringLiteral("10/12/2025 à 09/01/2026"));
  EXPECT_EQ(TextoPeriodoRecolhimento(false), QStringLiteral("(entre 10/12/2025 e 09/01/2026)"));
  // The window of the first pro-rata row agrees with it.
  EXPECT_TRUE(DentroPeriodoProrata(D("2026-01-09")));
  EXPECT_FALSE(DentroPeriodoProrata(D("2026-01-10")));
}
