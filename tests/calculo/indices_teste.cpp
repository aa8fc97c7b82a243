// Index lookups: the column chosen by category, option class, series and
// delay; missing rows; the answers from memory equal those of the
// statements; the rate in force.

#include "base_calculo.h"

#include "cadastro/aliquota.h"
#include "calculo/indices.h"

namespace {
// An edition the sample does not have: every row of it is the test's own.
const QString E = QStringLiteral("2030-01-01");
// (a function: a day number must not be computed during static initialisation)
double Edital() { return D("2030-01-01"); }
} // namespace

// The table rows that IndiceJam adds when a lookup finds no row.
class IndicesTeste : public TesteComIndices {
protected:
  // Counts rows with message 372 and file 3.
  int Inconsistencias372() {
    return Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM = 372 "
                                 "AND NU_ARQUIVO = 3"));
  }
};

TEST_F(IndicesTeste, JamPorClasseDeOpcao) {
  // One row in the 2030 edition at competence 2020-05-01, with a distinct value in each JAM
  // column, so the value returned identifies the column that was chosen.
  DefinirIndiceSimplificado(E, QStringLiteral("2020-05-01"),
                            {{QStringLiteral("IN_JAM_OPCAO_67"), 0.67}, {QStringLiteral("IN_JAM_OPCAO_68"), 0.68},
                             {QStringLiteral("IN_JAM_OPCAO_69"), 0.69}, {QStringLiteral("IN_JAM_OPCAO_70"), 0.70},
                             {QStringLiteral("IN_JAM_OPCAO_ATE_0971"), 0.71},
                             {QStringLiteral("IN_JAM_OPCAO_MAIOR_0971"), 0.72}});
  // For category 1 the option date picks the column, e.g. 1971-09-22 gives ATE_0971 (0.71) and
  // 1971-09-23 gives MAIOR_0971 (0.72). Category 2 ignores the option. An option before 1967 gives
  // -1.
  struct Caso {
    int categoria;
    const char *opcao;
    double esperado;
  } casos[] = {
      {1, "1967-05-01", 0.67}, {1, "1968-01-01", 0.68}, {1, "1969-12-31", 0.69}, {1, "1970-06-30", 0.70},
      {1, "1971-01-01", 0.71}, {1, "1971-09-22", 0.71}, {1, "1971-09-23", 0.72}, {1, "1990-02-01", 0.72},
      {2, "1967-05-01", 0.72}, // category 2: always the MAIOR_0971 column
      {2, "1960-01-01", 0.72}, {1, "1966-12-31", -1},
  };
  // Every case runs once with the in-memory tables and once with statements, and both must give
  // the same answer.
  for (bool memoria : {true, false}) {
    TIndices indices(memoria);
    for (const Caso &c : casos) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(memoria).arg(c.categoria).arg(QLatin1String(c.opcao)).toStdString());
      EXPECT_EQ(indices.IndiceJam(c.categoria, Edital(), D(c.opcao), D("2020-05-01")), c.esperado);
    }
  }
  // An option before 1967 has no column but records nothing.
  EXPECT_EQ(Inconsistencias372(), 0);
}

TEST_F(IndicesTeste, JamAusenteRegistraInconsistencia) {
  for (bool memoria : {true, false}) {
    TIndices indices(memoria);
    const int antes = Inconsistencias372();
    // Competence 2020-06-01 has no row: -1 and one more recorded inconsistency in each mode.
    EXPECT_EQ(indices.IndiceJam(1, Edital(), D("1990-01-01"), D("2020-06-01")), -1);
    EXPECT_EQ(Inconsistencias372(), antes + 1);
  }
  // A competence that is not a date (0 = 30/12/1899) keys no row either.
  TIndices indices;
  // A default-constructed TIndices adds the third record, after the two from the loop.
  EXPECT_EQ(indices.IndiceJam(1, Edital(), D("1990-01-01"), 0), -1);
  EXPECT_EQ(Inconsistencias372(), 3);
}

TEST_F(IndicesTeste, ProRataPorAtrasoESerie) {
  // IN_ATRASO_2_MESES shared by all three pro-rata rows. The expected values below are this times
  // the simplified column.
  const double g2 = 0.1;
  // Rows keyed by payment date (16 Jan, 8 Feb, 5 Feb 2030). The cases show 0.084 is the in-month
  // value and 0.09 the one-month value.
  DefinirIndiceProRata(E, QStringLiteral("2030-01-16"), 0.084, 0.09, g2);
  DefinirIndiceProRata(E, QStringLiteral("2030-02-08"), 0.084, 0.09, g2);
  DefinirIndiceProRata(E, QStringLiteral("2030-02-05"), 0.084, 0.09, g2);
  // A payment on day 16 reads the series-1 column (2.5 × 0.1 = 0.25) and one on day 8 the series-2
  // column (3.0 × 0.1 = 0.3).
  DefinirIndiceSimplificado(E, QStringLiteral("2020-05-01"),
                            {{QStringLiteral("IN_SMPLO_1_OPCAO_MAIOR_0971"), 2.5},
                             {QStringLiteral("IN_SMPLO_2_OPCAO_MAIOR_0971"), 3.0},
                             {QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_67"), 3.333333333}});
  // For a day-5 payment with an option in 1968, competence 08/1989 reads series 2 (1.2) and
  // 09/1989 reads series 1 (1.3).
  DefinirIndiceSimplificado(E, QStringLiteral("1989-08-01"),
                            {{QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_68"), 1.1},
                             {QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_68"), 1.2}});
  DefinirIndiceSimplificado(E, QStringLiteral("1989-09-01"),
                            {{QStringLiteral("IN_SIMPLIFICADO_1_OPCAO_68"), 1.3},
                             {QStringLiteral("IN_SIMPLIFICADO_2_OPCAO_68"), 1.4}});
  // An option in 1975 with competence 08/1971 still reads ATE_0971 (1.5 × 0.1 = 0.15).
  DefinirIndiceSimplificado(E, QStringLiteral("1971-08-01"),
                            {{QStringLiteral("IN_SMPLO_1_OPCAO_ATE_0971"), 1.5},
                             {QStringLiteral("IN_SMPLO_1_OPCAO_MAIOR_0971"), 1.6}});
  struct Caso {
    const char *nome;
    const char *opcao;
    const char *competencia;
    const char *pagamento;
    const char *competenciaIndice;
    double esperado;
  } casos[] = {
      // one month before the edital: IN_ATRASO_1_MES as it is (no second row needed)
      {"um mes", "1990-01-01", "2029-12-01", "2030-01-16", "2029-11-01", 0.09},
      {"no mes", "1990-01-01", "2030-01-01", "2030-01-16", "2030-01-01", 0.084},
      {"competencia apos o edital", "1990-01-01", "2030-02-01", "2030-01-16", "2030-02-01", 0},
      // two or more months: IN_ATRASO_2_MESES x the simplified column (9 decimals)
      {"dia 16 serie 1", "1990-01-01", "2020-05-01", "2030-01-16", "2020-05-01", 0.25},       // 2.5 x 0.1
      {"dia 8 serie 2", "1990-01-01", "2020-05-01", "2030-02-08", "2020-05-01", 0.3},         // 3.0 x 0.1
      {"dia 5 antes de 09/1989", "1968-03-01", "1989-08-01", "2030-02-05", "1989-08-01", 0.12}, // 1.2 x 0.1
      {"dia 5 de 09/1989", "1968-03-01", "1989-09-01", "2030-02-05", "1989-09-01", 0.13},       // 1.3 x 0.1
      // from 1971 on the simplified class compares the competence, not the option
      {"opcao 1975 competencia 08/1971", "1975-01-01", "1971-08-01", "2030-01-16", "1971-08-01", 0.15},
      {"opcao anterior a 1967", "1960-01-01", "2020-05-01", "2030-01-16", "2020-05-01", 0.1},   // h = 1
      {"nove casas", "1967-01-01", "2020-05-01", "2030-01-16", "2020-05-01", 0.333333333},       // 0.3333333333
      {"sem linha simplificada", "1990-01-01", "2020-04-01", "2030-01-16", "2020-04-01", 0},     // h = 0
      {"sem linha pro rata", "1990-01-01", "2029-12-01", "2030-01-17", "2029-12-01", 0},
  };
  for (bool memoria : {true, false}) {
    TIndices indices(memoria);
    for (const Caso &c : casos) {
      SCOPED_TRACE(c.nome);
      // Products such as 2.5 × 0.1 are not exact in binary, hence the ULP comparison. "nove casas"
      // shows rounding to nine decimals: 3.333333333 × 0.1 = 0.3333333333 becomes 0.333333333.
      EXPECT_DOUBLE_EQ(indices.IndiceProRata(Edital(), D(c.opcao), D(c.competencia), D(c.pagamento),
                                             D(c.competenciaIndice)),
                       c.esperado);
    }
  }
}

TEST_F(IndicesTeste, GuiaEMultaRescisoria) {
  // One row keyed by edition, due date 2029-12-03 and payment 2030-01-16 holds both the guide
  // factor and the termination fine.
  DefinirIndiceGuia(E, QStringLiteral("2029-12-03"), QStringLiteral("2030-01-16"), 0.0875, 0.555);
  for (bool memoria : {true, false}) {
    TIndices indices(memoria);
    double f = -5;
    EXPECT_TRUE(indices.IndiceGuia(Edital(), D("2029-12-03"), D("2030-01-16"), f));
    EXPECT_EQ(f, 0.0875);
    EXPECT_EQ(indices.IndiceMultaRescisoria(Edital(), D("2029-12-03"), D("2030-01-16")), 0.555);
    f = -5;
    // A due date with no row returns false and leaves the output at -5.
    EXPECT_FALSE(indices.IndiceGuia(Edital(), D("2029-12-04"), D("2030-01-16"), f));
    EXPECT_EQ(f, -5);
    EXPECT_EQ(indices.IndiceMultaRescisoria(Edital(), D("2029-12-04"), D("2030-01-16")), 0);
    // A null edition also yields 0.
    EXPECT_EQ(indices.IndiceMultaRescisoria(NullDate, D("2029-12-03"), D("2030-01-16")), 0);
  }
}

TEST_F(IndicesTeste, MemoriaIgualAosComandosNaAmostra) {
  // Keys across the sample's editions, present and missing alike.
  TIndices memoria(true);
  TIndices consulta(false);
  // 2024-01-01 and 2028-12-01 stand for editions the sample lacks, so missing rows are compared as
  // well as present ones.
  const double editais[] = {D("2025-12-01"), D("2026-03-01"), D("2028-12-01"), D("2024-01-01")};
  const double pagamentos[] = {D("2026-03-16"), D("2026-04-08"), D("2026-01-09")};
  const double opcoes[] = {D("1967-02-01"), D("1971-03-01"), D("2001-01-01")};
  int comparados = 0;
  for (double e : editais)
    for (double p : pagamentos)
      for (int m = -1; m < 700; m += 89) {
        // The competence lies m months before the edition; m = -1 puts it one month after. ci is
        // one month before c. The guide date moves back m/7 whole days, e.g. 622/7 = 88 and -1/7 =
        // 0.
        const double c = QDateParaData(DataParaQDate(e).addMonths(-m));
        const double ci = QDateParaData(DataParaQDate(c).addMonths(-1));
        const double v = QDateParaData(DataParaQDate(p).addDays(-m / 7));
        for (double o : opcoes) {
          EXPECT_EQ(memoria.IndiceProRata(e, o, c, p, ci), consulta.IndiceProRata(e, o, c, p, ci));
          // m cycles -1, 88, 177, …, 622. Since -1 % 3 is -1, category 0 is compared too,
          // alongside 1 and 2.
          EXPECT_EQ(memoria.IndiceJam(1 + m % 3, e, o, c), consulta.IndiceJam(1 + m % 3, e, o, c));
        }
        // Both outputs start equal, so a lookup that leaves them untouched still compares equal.
        double a = -9, b = -9;
        EXPECT_EQ(memoria.IndiceGuia(e, v, p, a), consulta.IndiceGuia(e, v, p, b));
        EXPECT_EQ(a, b);
        EXPECT_EQ(memoria.IndiceMultaRescisoria(e, v, p), consulta.IndiceMultaRescisoria(e, v, p));
        ++comparados;
      }
  // 4 editions × 3 payments × 8 values of m = 96.
  EXPECT_EQ(comparados, 4 * 3 * 8);
}

TEST_F(IndicesTeste, AliquotaVigente) {
  // Two category-9 rows; the one in force is the latest whose competence is not after the date. So
  // 2002-12-31 reads the 1967 row and 2003-01-01 the 2003 row.
  Executar(QStringLiteral("INSERT INTO QHBTBT14_ALIQUOTA_CALCULO_DPSTO (NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, "
                          "MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO) "
                          "VALUES (9, 1967, 1, 2.5, 100.00, 10.00)"));
  Executar(QStringLiteral("INSERT INTO QHBTBT14_ALIQUOTA_CALCULO_DPSTO (NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, "
                          "MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO) "
                          "VALUES (9, 2003, 1, 8.5, 200.00, 20.00)"));
  // minimoRemuneracao picks VR_REMUNERACAO_MINIMA (100/200) over VR_SALDO_RESCISORIO_MINIMO
  // (10/20). Categories 4, 7 and 1 have no inserted row, yet give rates with zero minimums.
  // Category 4 moves from 2.0 to 8.0 on 2003-02-01.
  struct Caso {
    int categoria;
    bool minimoRemuneracao;
    const char *data;
    double minimo;
    double aliquota;
  } casos[] = {
      {9, true, "2002-12-31", 100.00, 2.5}, {9, true, "2003-01-01", 200.00, 8.5},
      {9, false, "2003-01-31", 20.00, 8.5}, {9, false, "1999-06-15", 10.00, 2.5},
      {4, true, "2003-01-31", 0.00, 2.0},   {4, true, "2003-02-01", 0.00, 8.0}, // delivered rates
      {7, true, "2026-03-10", 0.00, 2.0},   {1, true, "1967-01-01", 0.00, 8.0},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.data);
    double minimo = -1, aliquota = -1;
    EXPECT_TRUE(AliquotaVigente(c.categoria, c.minimoRemuneracao, minimo, aliquota, D(c.data)));
    EXPECT_EQ(minimo, c.minimo);
    EXPECT_EQ(aliquota, c.aliquota);
  }
  // No row in force: the outputs keep what they held.
  double minimo = -1, aliquota = -1;
  // Before 1967 no row applies.
  EXPECT_FALSE(AliquotaVigente(9, true, minimo, aliquota, D("1966-12-31")));
  EXPECT_EQ(minimo, -1);
  EXPECT_EQ(aliquota, -1);
}
