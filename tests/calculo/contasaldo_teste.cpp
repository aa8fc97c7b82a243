// The worker's accounts at the fund: queries by bond, company, PIS and
// movement state, sums, field checks of a balance-file row, insert and
// delete.

#include "base_calculo.h"

#include "calculo/contasaldotrabalhador.h"

namespace {

// Default company inscription shared by InserirConta and Chave, so rows inserted and keys built
// without an explicit inscription line up.
const qint64 kEmpresa = 11222333000181;

// The bond is built for the given PIS with a fixed movement date. Every other field keeps
// TVinculoTeste's defaults. The tests treat such a bond as being in movement state 1 until they
// update IC_ESTADO_MOVIMENTO.
TVinculoTeste Vinculo(qint64 pis) {
  TVinculoTeste v;
  v.pis = pis;
  v.movimentacao = QStringLiteral("2026-03-10");
  return v;
}

} // namespace

class ContaSaldoTeste : public TesteComIndices {
protected:
  // Writes an account row straight into the table with type 1, category 1, admission 2000-01-03
  // and interest credit 2025-12-10. These are the same key values Chave sets. The balance is
  // formatted with two decimals, e.g. 1500.25 becomes "1500.25" and 0 becomes "0.00".
  void InserirConta(qint64 pis, qint64 conta, int situacao, double saldo, int situacaoPis = 1,
                    qint64 inscricao = kEmpresa) {
    Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, "
                            "NU_SITUACAO_PIS, VR_SALDO_RESCISORIO, DT_CREDITO_JUROS) VALUES (1, %1, %2, 1, "
                            "'2000-01-03', %3, %4, %5, %6, '2025-12-10')")
                 .arg(inscricao)
                 .arg(pis)
                 .arg(conta)
                 .arg(situacao)
                 .arg(situacaoPis)
                 .arg(saldo, 0, 'f', 2));
  }
  // Fills the key fields so they match rows from InserirConta. Call it before any Localizar,
  // Possui, Soma or Incluir call on the object.
  void Chave(TContaSaldoTrabalhador &c, qint64 pis, qint64 inscricao = kEmpresa) {
    c.TipoInscricao = 1;
    c.Inscricao = inscricao;
    c.Pis = pis;
    c.Categoria = 1;
    c.Admissao = D("2000-01-03");
  }
  // Counts account rows that satisfy a SQL condition. The default "1 = 1" counts the whole table.
  int Contas(const QString &condicao = QStringLiteral("1 = 1")) {
    return Contar(QStringLiteral("SELECT 1 FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") + condicao);
  }
};

TEST_F(ContaSaldoTeste, SituacaoTresSoComLista) {
  InserirVinculo(Vinculo(12345678919));
  InserirConta(12345678919, 501, 0, 1500.25);
  InserirConta(12345678919, 502, 3, 0);
  TContaSaldoTrabalhador c;
  Chave(c, 12345678919);
  // With no situation list, account 502 (situation 3) is left out, so only 501 loads.
  ASSERT_TRUE(c.LocalizarPorVinculo());
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  EXPECT_EQ(c.NumeroEmpregadoBelvo, 501);
  EXPECT_EQ(c.Saldo, 1500.25);
  EXPECT_EQ(c.DataCreditoJuros, D("2025-12-10"));
  ASSERT_TRUE(c.LocalizarPorVinculo({3}));
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  EXPECT_EQ(c.NumeroEmpregadoBelvo, 502);
  // The situation list is written literally into the statement that UltimaConsulta keeps,
  // including the "IN ( 3)" spacing.
  EXPECT_TRUE(c.UltimaConsulta.contains(QStringLiteral("IN ( 3)")));
  // Only one of the two rows comes back here too, so the company query also leaves out the
  // situation-3 account.
  ASSERT_TRUE(c.LocalizarPorEmpresa(QStringLiteral("CTAEPR.NU_PIS")));
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  ASSERT_TRUE(c.LocalizarPorPis(QString(), 12345678919));
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  // Positioning walks the loaded rows.
  ASSERT_TRUE(c.LocalizarPorVinculo({0, 3}));
  // With {0, 3} both rows are loaded, and PosicionarConta finds 502 among them and loads its
  // fields. Account 503 was never loaded, so it returns false.
  EXPECT_TRUE(c.PosicionarConta(1, 1, 502, 12345678919, D("2000-01-03"), kEmpresa));
  EXPECT_EQ(c.SituacaoConta, 3);
  EXPECT_FALSE(c.PosicionarConta(1, 1, 503, 12345678919, D("2000-01-03"), kEmpresa));
  // A statement that fails is "0144".
  c.SqlFrom = QStringLiteral("FROM TABELA_QUE_NAO_EXISTE CTAEPR ");
  // Pointing SqlFrom at a missing table makes the statement fail: the call returns false and sets
  // Mensagem.
  EXPECT_FALSE(c.LocalizarPorVinculo());
  EXPECT_EQ(c.Mensagem, QStringLiteral("0144"));
}

TEST_F(ContaSaldoTeste, SomasEExistencia) {
  InserirVinculo(Vinculo(12345678919));
  TContaSaldoTrabalhador c;
  Chave(c, 12345678919);
  // With no accounts the sum is 0 and PossuiSaldo is false.
  EXPECT_EQ(c.SomaSaldo(), 0);
  EXPECT_FALSE(c.PossuiSaldo());
  InserirConta(12345678919, 501, 0, 0, 1);
  // An account with a zero balance does not count as having a balance.
  EXPECT_FALSE(c.PossuiSaldo());
  InserirConta(12345678919, 502, 0, 100.10, 1);
  InserirConta(12345678919, 503, 0, 200.20, 1);
  // 0 + 100.10 + 200.20 over the three PIS-situation-1 accounts.
  EXPECT_EQ(c.SomaSaldo(), 300.30);
  EXPECT_TRUE(c.PossuiSaldo());
  // False while every account has PIS situation 1; the 5.00 account in PIS situation 2 below makes
  // it true.
  EXPECT_FALSE(c.PossuiSaldoPis2());
  InserirConta(12345678919, 504, 0, 5.00, 2);
  EXPECT_TRUE(c.PossuiSaldoPis2());
}

TEST_F(ContaSaldoTeste, ValidacoesDaLinhaDoArquivo) {
  struct Caso {
    // The order of esperado matches the checks array. After a passing check Mensagem must be empty
    // even when an earlier check failed, so each check clears it. Month 13 with year 1966 yields
    // 0102, not 0034: the year's message replaces the month's. In situation 3, month and year both
    // zero pass, but only one of them set gives 0286. For the credit date, company situation 2
    // with a date gives 0346; situation 0 with a null or 1966 date gives 0369; situation 2 with no
    // date passes.
    int situacao, situacaoPis, mes, ano, situacaoEmpresa;
    qint64 numero;
    double saldo;
    const char *credito; // "" = NullDate
    const char *esperado[6]; // situacao, numero, saldo, pis, maior competencia, credito
  } casos[] = {
      {0, 1, 5, 2005, 0, 77, 10, "2025-12-10", {"", "", "", "", "", ""}},
      {4, 1, 5, 2005, 0, 77, 0, "2025-12-10", {"0216", "", "", "", "", ""}},
      {3, 0, 0, 0, 1, 77, 0, "", {"", "0282", "", "", "", ""}},
      {1, 1, 5, 2005, 0, 77, 10, "2025-12-10", {"", "", "0379", "", "", ""}},
      {0, 0, 5, 2005, 0, 77, 0, "2025-12-10", {"", "", "", "0285", "", ""}},
      {3, 1, 0, 0, 1, 0, 0, "", {"", "", "", "0345", "", ""}},
      {0, 1, 13, 1966, 0, 77, 0, "2025-12-10", {"", "", "", "", "0102", ""}}, // the year rule comes last
      {0, 1, 13, 2005, 0, 77, 0, "2025-12-10", {"", "", "", "", "0034", ""}},
      {3, 0, 1, 0, 1, 0, 0, "", {"", "", "", "", "0286", ""}},
      {3, 0, 0, 2005, 1, 0, 0, "", {"", "", "", "", "0286", ""}},
      {0, 1, 5, 2005, 2, 77, 0, "2025-12-10", {"", "", "", "", "", "0346"}},
      {0, 1, 5, 2005, 0, 77, 0, "1966-12-31", {"", "", "", "", "", "0369"}},
      {0, 1, 5, 2005, 0, 77, 0, "", {"", "", "", "", "", "0369"}},
      {0, 1, 5, 2005, 2, 77, 0, "", {"", "", "", "", "", ""}},
  };
  for (const Caso &k : casos) {
    TContaSaldoTrabalhador c;
    c.SituacaoConta = k.situacao;
    c.SituacaoPis = k.situacaoPis;
    c.MesMaiorCompetencia = k.mes;
    c.AnoMaiorCompetencia = k.ano;
    c.SituacaoContaEmpresa = k.situacaoEmpresa;
    c.NumeroEmpregadoBelvo = k.numero;
    c.Saldo = k.saldo;
    // An empty credito string, tested through its first character, maps to NullDate.
    c.DataCreditoJuros = *k.credito ? D(k.credito) : NullDate;
    SCOPED_TRACE(QStringLiteral("situacao %1 pis %2 mes %3 ano %4").arg(k.situacao).arg(k.situacaoPis).arg(k.mes).arg(k.ano).toStdString());
    // Pointers to member functions in the same order as esperado, so index i pairs each check with
    // its expected code.
    bool (TContaSaldoTrabalhador::*checks[6])() = {
        &TContaSaldoTrabalhador::ValidarSituacaoConta,   &TContaSaldoTrabalhador::ValidarNumeroEmpregado,
        &TContaSaldoTrabalhador::ValidarSaldoSituacao,   &TContaSaldoTrabalhador::ValidarSituacaoPis,
        &TContaSaldoTrabalhador::ValidarMaiorCompetencia, &TContaSaldoTrabalhador::ValidarCreditoJuros};
    for (int i = 0; i < 6; ++i) {
      // A check must pass exactly when its expected code is empty.
      EXPECT_EQ((c.*checks[i])(), QLatin1String(k.esperado[i]).isEmpty()) << i;
      EXPECT_EQ(c.Mensagem, QLatin1String(k.esperado[i])) << i;
    }
  }
}

TEST_F(ContaSaldoTeste, IncluirAtualizaORescisorio) {
  TVinculoTeste v = Vinculo(12345678919);
  v.origem = QStringLiteral("E");
  v.saldo = 10;
  InserirVinculo(v);
  InserirConta(12345678919, 501, 0, 100.00, 2); // PIS situation 2: not in the refreshed balance
  TContaSaldoTrabalhador c;
  Chave(c, 12345678919);
  c.NumeroEmpregadoBelvo = 777;
  c.SituacaoConta = 0;
  c.SituacaoPis = 1;
  c.Saldo = 1234.5;
  c.AnoMaiorCompetencia = 2026;
  c.MesMaiorCompetencia = 2;
  c.DataGravacaoArquivo = D("2026-03-01");
  c.DataCreditoJuros = D("2026-02-10");
  // Inserts account 777 and, with true, refreshes the termination record in QHBTBG06. NO_EMPREGADO
  // is filled from the bond's worker.
  ASSERT_TRUE(c.Incluir(true));
  EXPECT_EQ(Texto(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_EMPREGADO_BELVO = 777")),
            QStringLiteral("TRABALHADOR 12345678919"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE "
                                  "NU_EMPREGADO_BELVO = 777")),
            1234.5);
  // The termination balance: the bond's accounts in PIS situation 1, origin 'C'.
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO")).trimmed(),
            QStringLiteral("C"));
  // Account 501's 100.00 is not added: the total is 1234.5, not 1334.5.
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO")), 1234.5);
  // A second account of the same object: the worker is loaded once per PIS.
  c.NumeroEmpregadoBelvo = 778;
  ASSERT_TRUE(c.Incluir(false));
  // Both 777 and 778 carry the name. Account 501 was inserted directly without one, so it is not
  // counted.
  EXPECT_EQ(Contas(QStringLiteral("NO_EMPREGADO = 'TRABALHADOR 12345678919'")), 2);
}

TEST_F(ContaSaldoTeste, ExcluirContas) {
  // Company A: an open bond (state 1) and a closed one (state 2); company B apart.
  InserirVinculo(Vinculo(12345678919));
  InserirVinculo(Vinculo(10000000002));
  // Moves the second PIS's bond to movement state 2.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = 10000000002"));
  TVinculoTeste outra = Vinculo(12345678919);
  // Same PIS at a second company, whose account 701 must survive every deletion here.
  outra.inscricao = 99888777000166;
  InserirVinculo(outra);
  InserirConta(12345678919, 501, 0, 10);
  InserirConta(12345678919, 502, 0, 20);
  InserirConta(10000000002, 601, 0, 30);
  InserirConta(12345678919, 701, 0, 40, 1, 99888777000166);

  TContaSaldoTrabalhador c;
  Chave(c, 12345678919);
  // An account number the bond does not have: nothing qualifies, nothing goes.
  c.NumeroEmpregadoBelvo = 999;
  // Returns true even when nothing is deleted; all four rows remain.
  EXPECT_TRUE(c.ExcluirContas(false, true, false));
  EXPECT_EQ(Contas(), 4);
  // By account number: every account of the bond goes (not only 501).
  c.NumeroEmpregadoBelvo = 501;
  // Duplicates account 501's row. The deletion then removes both copies and 502, leaving only 601
  // and 701.
  Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV SELECT * FROM QHBTBG10_CONTA_EMPREGADO_QUAV "
                          "WHERE NU_EMPREGADO_BELVO = 501"));
  EXPECT_TRUE(c.ExcluirContas(false, true, false));
  EXPECT_EQ(Contas(QStringLiteral("NU_PIS = 12345678919 AND NU_INSCRICAO = 11222333000181")), 0);
  EXPECT_EQ(Contas(), 2);
  // The whole company sparing closed bonds: the open bond qualifies, and then
  // the accounts of the closed bond go too.
  InserirConta(12345678919, 501, 0, 10);
  // With the reinserted 501, the company-wide run removes it and also 601 of the state-2 bond.
  // Only 701 of the other company stays.
  EXPECT_TRUE(c.ExcluirContas(true, false, true));
  EXPECT_EQ(Contas(QStringLiteral("NU_INSCRICAO = 11222333000181")), 0);
  EXPECT_EQ(Contas(QStringLiteral("NU_INSCRICAO = 99888777000166")), 1);
}

TEST_F(ContaSaldoTeste, PorEstadoDeMovimento) {
  InserirVinculo(Vinculo(12345678919));
  InserirVinculo(Vinculo(10000000002));
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = 10000000002"));
  InserirConta(12345678919, 501, 0, 10);
  InserirConta(12345678919, 502, 3, 0);
  InserirConta(10000000002, 601, 0, 30);
  TContaSaldoTrabalhador c;
  Chave(c, 12345678919);
  // With {1} and true, only account 501 comes back; 502 (situation 3) and the state-2 bond's 601
  // do not.
  ASSERT_TRUE(c.LocalizarPorEstadoMovimento({1}, true));
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  EXPECT_EQ(c.NumeroEmpregadoBelvo, 501);
  ASSERT_TRUE(c.LocalizarPorEstadoMovimento({1, 2}, false));
  EXPECT_EQ(c.QuantidadeRegistros(), 2);
  // The list {601, 999} narrows the rows to 601 even though the key holds the other PIS, so these
  // queries are not keyed on the PIS. The absent 999 simply matches nothing.
  ASSERT_TRUE(c.LocalizarPorEstadoMovimento({1, 2}, false, {601, 999}));
  EXPECT_EQ(c.QuantidadeRegistros(), 1);
  EXPECT_EQ(c.NumeroEmpregadoBelvo, 601);
}
