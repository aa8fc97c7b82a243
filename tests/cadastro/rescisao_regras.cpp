// The termination data: the checks of the informed amounts (one table per
// rule family), the rate in force, the balance origin, and the clearing of
// the computed portions.

#include "vinculo_fixture.h"

namespace {

using M = TVinculoMemoria;

// Each rule leaves its message code in rescisao.Mensagem. This reader is passed to ConferirTabela
// so the code can be compared with the expected one.
QString MsgRescisao(M &m) { return m.rescisao.Mensagem; }

class TesteRescisao : public TesteVinculo {
protected:
  // Minimum remunerations in the rate table (the delivered rows have none).
  void DefinirMinimos() {
    // The statement has no WHERE, so every category and competence gets the same minimums. The
    // 509.99 and 510 cases below rest on this 510.
    Executar(QStringLiteral("UPDATE QHBTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_REMUNERACAO_MINIMA = 510, "
                            "VR_SALDO_RESCISORIO_MINIMO = 50"));
  }
};

TEST_F(TesteRescisao, Dissidio) {
  // Judging by the case names, the fixture's movement date is 15/03/2010. Only a date after it
  // passes. Dates before 1900 give 0472, past the calendar 0048, before admission 0047, and on or
  // before the movement 0409.
  std::vector<TCasoRegra> data = {
      {"sem dissídio", [](M &) {}, ""},
      {"depois da movimentação", [](M &m) { m.rescisao.DataDissidio = Data(1, 6, 2010); }, ""},
      {"antes de 1900", [](M &m) { m.rescisao.DataDissidio = Data(1, 1, 1900); }, "0472"},
      {"além do calendário", [](M &m) { m.rescisao.DataDissidio = 3000000.0; }, "0048"},
      {"antes da admissão", [](M &m) { m.rescisao.DataDissidio = Data(28, 2, 2005); }, "0047"},
      {"no dia da movimentação", [](M &m) { m.rescisao.DataDissidio = Data(15, 3, 2010); }, "0409"},
      {"antes da movimentação", [](M &m) { m.rescisao.DataDissidio = Data(1, 1, 2010); }, "0409"},
  };
  // Only the date is judged here. Whether a value goes with it is the second table's rule.
  ConferirTabela(data, [](M &m) { return m.rescisao.ValidarDataDissidio(); }, MsgRescisao);

  // Captures date and value by copy, so each row's setup keeps its own pair.
  auto dissidio = [](double data, double valor) {
    return [=](M &m) {
      m.rescisao.DataDissidio = data;
      m.rescisao.ValorDissidio = valor;
    };
  };
  // A value without a date gives 0191, even a negative one. A date without a value gives 0136. A
  // complete pair is still refused for movement I3 (0444) or for balance origin E (0482).
  std::vector<TCasoRegra> valor = {
      {"sem dissídio", dissidio(NullDate, 0), ""},
      {"data e valor", dissidio(Data(1, 6, 2010), 150), ""},
      {"valor sem data", dissidio(NullDate, 150), "0191"},
      {"valor negativo sem data", dissidio(NullDate, -1), "0191"},
      {"data sem valor", dissidio(Data(1, 6, 2010), 0), "0136"},
      {"valor com I3",
       [](M &m) {
         m.rescisao.DataDissidio = Data(1, 6, 2010);
         m.rescisao.ValorDissidio = 150;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I3");
       },
       "0444"},
      {"valor com saldo de origem E",
       [](M &m) {
         m.rescisao.DataDissidio = Data(1, 6, 2010);
         m.rescisao.ValorDissidio = 150;
         m.rescisao.OrigemSaldo = QStringLiteral("E");
       },
       "0482"},
  };
  ConferirTabela(valor, [](M &m) { return m.rescisao.ValidarValorDissidio(); }, MsgRescisao);
}

TEST_F(TesteRescisao, PensaoAlimenticia) {
  auto pensao = [](const char *tipo, double valor) {
    return [=](M &m) {
      m.rescisao.TipoPensao = QLatin1String(tipo);
      m.rescisao.ValorPensao = valor;
    };
  };
  // The indicator rule accepts N and lower-case p. An empty indicator gives 0081, and X gives the
  // two-character code "82".
  std::vector<TCasoRegra> indicativo = {
      {"N", pensao("N", 0), ""},
      {"p minúsculo", pensao("p", 10), ""},
      {"vazio", pensao("", 0), "0081"},
      {"X", pensao("X", 0), "82"},
  };
  ConferirTabela(indicativo, [](M &m) { return m.rescisao.ValidarIndicativoPensao(); }, MsgRescisao);
  // Only upper-case P is judged here, and only for zero (0183). The 100 % ceiling belongs to
  // ValidarLimitePercentual, so 120 passes.
  std::vector<TCasoRegra> percentual = {
      {"P 30", pensao("P", 30), ""},
      {"P 120 passa aqui", pensao("P", 120), ""},
      {"P zero", pensao("P", 0), "0183"},
      {"p zero em minúsculas não é conferido aqui", pensao("p", 0), ""},
  };
  ConferirTabela(percentual, [](M &m) { return m.rescisao.ValidarPensaoPercentual(); }, MsgRescisao);
  // Above 100 gives 0378. Unlike the rule before it, this one also catches a lower-case p with
  // zero (0183). V rows are not judged.
  std::vector<TCasoRegra> limite = {
      {"P 100", pensao("P", 100), ""},
      {"P 120", pensao("P", 120), "0378"},
      {"p zero", pensao("p", 0), "0183"},
      {"V 500 não é percentual", pensao("V", 500), ""},
  };
  ConferirTabela(limite, [](M &m) { return m.rescisao.ValidarLimitePercentual(); }, MsgRescisao);
  // Only upper-case V with zero gives 0210. ConferirPensaoValor in the next table also catches the
  // lower-case v.
  std::vector<TCasoRegra> valor = {
      {"V 500", pensao("V", 500), ""},
      {"V zero", pensao("V", 0), "0210"},
      {"v zero em minúsculas não é conferido aqui", pensao("v", 0), ""},
  };
  ConferirTabela(valor, [](M &m) { return m.rescisao.ValidarPensaoValor(); }, MsgRescisao);
  std::vector<TCasoRegra> conferir = {
      {"v zero em minúsculas", pensao("v", 0), "0210"},
      {"V 1", pensao("V", 1), ""},
  };
  ConferirTabela(conferir, [](M &m) { return m.rescisao.ConferirPensaoValor(); }, MsgRescisao);

  // Without alimony the value is set to 0.
  TVinculoMemoria m;
  // A default record has no alimony type. Both rules still return true, and they clear the value
  // as they pass.
  m.rescisao.ValorPensao = 55;
  EXPECT_TRUE(m.rescisao.ValidarPensaoPercentual());
  EXPECT_EQ(m.rescisao.ValorPensao, 0);
  // The value is set to 55 again so that the second rule's clearing is seen on its own.
  m.rescisao.ValorPensao = 55;
  EXPECT_TRUE(m.rescisao.ValidarPensaoValor());
  EXPECT_EQ(m.rescisao.ValorPensao, 0);
}

TEST_F(TesteRescisao, RemuneracoesAvisoEMinimoDaAliquota) {
  // The minimums must be in the rate table before any of the tables below compare against them.
  DefinirMinimos();
  // The bond and the termination record are both set to category 4.
  auto categoria4 = [](M &m) {
    m.vinculo.Categoria = 4;
    m.rescisao.Categoria = 4;
  };
  // Notice 2 requires a value (0391), and any other notice with a value gives 0392. I3 with a
  // value gives 0428. An indemnified value below the rate's minimum gives 0448 at 8 % or 0447 at 2
  // %.
  std::vector<TCasoRegra> aviso = {
      {"trabalhado sem valor", [](M &) {}, ""},
      {"indenizado sem valor", [](M &m) { m.vinculo.AvisoPrevio = 2; }, "0391"},
      {"indenizado com valor",
       [](M &m) {
         m.vinculo.AvisoPrevio = 2;
         m.rescisao.ValorAvisoPrevio = 1500;
       },
       ""},
      {"trabalhado com valor", [](M &m) { m.rescisao.ValorAvisoPrevio = 1500; }, "0392"},
      {"ausência com valor",
       [](M &m) {
         m.vinculo.AvisoPrevio = 3;
         m.rescisao.ValorAvisoPrevio = 1500;
       },
       "0392"},
      {"valor com I3",
       [](M &m) {
         m.vinculo.CodigoMovimentacao = QStringLiteral("I3");
         m.rescisao.ValorAvisoPrevio = 1500;
       },
       "0428"},
      {"indenizado abaixo do mínimo a 8 %",
       [](M &m) {
         m.vinculo.AvisoPrevio = 2;
         // One cent below the 510 set by DefinirMinimos.
         m.rescisao.ValorAvisoPrevio = 509.99;
       },
       "0448"},
      {"indenizado abaixo do mínimo a 2 % (categoria 4 até 01/2003)",
       [=](M &m) {
         categoria4(m);
         m.vinculo.AvisoPrevio = 2;
         // 31/01/2003 is the last day at 2 % for category 4. From 01/02/2003 the same 100 is
         // judged at 8 % and gives 0448.
         m.vinculo.DataMovimentacao = Data(31, 1, 2003);
         m.rescisao.ValorAvisoPrevio = 100;
       },
       "0447"},
      {"categoria 4 a partir de 02/2003 tem 8 %",
       [=](M &m) {
         categoria4(m);
         m.vinculo.AvisoPrevio = 2;
         m.vinculo.DataMovimentacao = Data(1, 2, 2003);
         m.rescisao.ValorAvisoPrevio = 100;
       },
       "0448"},
  };
  ConferirTabela(aviso, [](M &m) { return m.rescisao.ValidarAvisoPrevioIndenizado(); }, MsgRescisao);

  // The fixture's 1500 passes. With a dissídio the result is 0186. A movement in the admission
  // month (03/2005) gives 0425 unless the previous remuneration is zero.
  std::vector<TCasoRegra> anterior = {
      {"1500", [](M &) {}, ""},
      {"com dissídio", [](M &m) { m.rescisao.DataDissidio = Data(1, 6, 2010); }, "0186"},
      {"movimentação no mês da admissão", [](M &m) { m.vinculo.DataMovimentacao = Data(20, 3, 2005); }, "0425"},
      {"zero no mês da admissão",
       [](M &m) {
         m.vinculo.DataMovimentacao = Data(20, 3, 2005);
         m.rescisao.RemuneracaoAnterior = 0;
       },
       ""},
      {"abaixo do mínimo: substitui o código anterior",
       [](M &m) {
         // Both a dissídio and 300 are set, yet the expected code is 0448, so the below-minimum
         // code is the one left in Mensagem.
         m.rescisao.DataDissidio = Data(1, 6, 2010);
         m.rescisao.RemuneracaoAnterior = 300;
       },
       "0448"},
      // The previous month of a termination in 02/2003 is 01/2003: 2 % for category 4.
      {"mês anterior à movimentação ainda a 2 %",
       [=](M &m) {
         categoria4(m);
         m.vinculo.DataMovimentacao = Data(10, 2, 2003);
         m.rescisao.RemuneracaoAnterior = 300;
       },
       "0447"},
  };
  ConferirTabela(anterior, [](M &m) { return m.rescisao.ValidarRemuneracaoAnterior(); }, MsgRescisao);

  // With a dissídio the result is 0187. 509.99 gives 0448 while 510 passes, so the minimum itself
  // is accepted. Zero is skipped, not compared.
  std::vector<TCasoRegra> rescisao = {
      {"1500", [](M &) {}, ""},
      {"com dissídio", [](M &m) { m.rescisao.DataDissidio = Data(1, 6, 2010); }, "0187"},
      {"abaixo do mínimo a 8 %", [](M &m) { m.rescisao.RemuneracaoRescisao = 509.99; }, "0448"},
      {"no mínimo", [](M &m) { m.rescisao.RemuneracaoRescisao = 510; }, ""},
      {"zero nunca é comparado ao mínimo", [](M &m) { m.rescisao.RemuneracaoRescisao = 0; }, ""},
      {"abaixo do mínimo a 2 %",
       [=](M &m) {
         categoria4(m);
         m.vinculo.DataMovimentacao = Data(10, 1, 2003);
         m.rescisao.RemuneracaoRescisao = 300;
       },
       "0447"},
  };
  ConferirTabela(rescisao, [](M &m) { return m.rescisao.ValidarRemuneracaoRescisao(); }, MsgRescisao);

  // "nada informado" expects 0225, which shows the fixture's balance and complement are already
  // zero. So only the movement code and the two remunerations need setting.
  auto zeros = [](const char *movimentacao) {
    return [=](M &m) {
      m.vinculo.CodigoMovimentacao = QLatin1String(movimentacao);
      m.rescisao.RemuneracaoAnterior = 0;
      m.rescisao.RemuneracaoRescisao = 0;
    };
  };
  // Any one of the remunerations, the balance or the complement is enough. Records with movement
  // I3 are left to ValidarRemuneracoesI3.
  std::vector<TCasoRegra> informados = {
      {"remunerações", [](M &) {}, ""},
      {"nada informado", zeros("I1"), "0225"},
      {"só o saldo", [=](M &m) { zeros("I1")(m); m.rescisao.SaldoRescisorio = 10; }, ""},
      {"só o complemento", [=](M &m) { zeros("I1")(m); m.rescisao.DepositoComplemento = 10; }, ""},
      {"I3 sem nada não é conferido aqui", zeros("I3"), ""},
  };
  ConferirTabela(informados, [](M &m) { return m.rescisao.ValidarValoresInformados(); }, MsgRescisao);
  // With the flag true, I3 needs a remuneration. A balance alone still gives 0455.
  std::vector<TCasoRegra> i3 = {
      {"I3 com remuneração", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("I3"); }, ""},
      {"I3 sem remunerações", zeros("I3"), "0455"},
      {"I3 só com o saldo", [=](M &m) { zeros("I3")(m); m.rescisao.SaldoRescisorio = 10; }, "0455"},
      {"I1 sem remunerações não é conferido aqui", zeros("I1"), ""},
  };
  ConferirTabela(i3, [](M &m) { return m.rescisao.ValidarRemuneracoesI3(true); }, MsgRescisao);
  TVinculoMemoria semFlag;
  zeros("I3")(semFlag);
  // With the flag false, the same empty I3 record gives 0225 instead of 0455.
  EXPECT_FALSE(semFlag.rescisao.ValidarRemuneracoesI3(false));
  EXPECT_EQ(semFlag.rescisao.Mensagem, "0225");
}

TEST_F(TesteRescisao, AliquotaVigente) {
  // Two category-1 rows: competence 06/2009 (minimum 465, balance 40) and 04/2010 (minimum 510,
  // balance 45).
  Executar(QStringLiteral("INSERT INTO QHBTBT14_ALIQUOTA_CALCULO_DPSTO (NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, "
                          "MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO) "
                          "VALUES (1, 2009, 6, 8, 465, 40)"));
  Executar(QStringLiteral("INSERT INTO QHBTBT14_ALIQUOTA_CALCULO_DPSTO (NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, "
                          "MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO) "
                          "VALUES (1, 2010, 4, 8, 510, 45)"));
  TReferenciasCadastro referencias;
  referencias.Carregar();
  // The same expectations are run once without references and once with loaded references.
  for (const TReferenciasCadastro *r : {static_cast<const TReferenciasCadastro *>(nullptr),
                                        static_cast<const TReferenciasCadastro *>(&referencias)}) {
    TRescisao resc;
    resc.Referencias = r;
    resc.Categoria = 1;
    double minimo = -1, aliquota = -1;
    // The first argument picks the output. True gives the minimum remuneration, and false (below)
    // gives the minimum balance, 45 for the 04/2010 row.
    resc.AliquotaVigente(true, minimo, aliquota, Data(31, 3, 2010));
    EXPECT_EQ(minimo, 465) << "the greatest competence not after 03/2010 is 06/2009";
    EXPECT_EQ(aliquota, 8);
    resc.AliquotaVigente(false, minimo, aliquota, Data(1, 4, 2010));
    EXPECT_EQ(minimo, 45);
    resc.AliquotaVigente(true, minimo, aliquota, Data(1, 1, 2000));
    EXPECT_EQ(minimo, 0) << "the 01/1967 row";
    // Reset so that the next call can show it leaves both outputs untouched.
    minimo = -1;
    aliquota = -1;
    resc.AliquotaVigente(true, minimo, aliquota, Data(31, 12, 1966));
    EXPECT_EQ(minimo, -1) << "no row in force: the outputs keep their values";
    EXPECT_EQ(aliquota, -1);
    // Nothing is found for category 9, so aliquota keeps the -1 set above.
    resc.Categoria = 9;
    resc.AliquotaVigente(true, minimo, aliquota, Data(1, 1, 2010));
    EXPECT_EQ(aliquota, -1) << "a category without rates";
  }
}

TEST_F(TesteRescisao, OrigemDoSaldo) {
  // Traced from the rows: stored N or empty takes C with the bank amount when there are accounts,
  // E with the company amount otherwise, and N with zero when neither applies. Stored C keeps the
  // balance 999 and only switches to E when there are no accounts.
  struct {
    const char *armazenada;
    bool contas;
    double banco;
    double empresa;
    const char *origem;
    double saldo;
  } casos[] = {
      {"N", true, 800, 0, "C", 800},   {"N", false, 0, 300, "E", 300}, {"", false, 0, 0, "N", 0},
      {"E", false, 0, 250, "E", 250},  {"C", false, 0, 300, "E", 999}, {"C", true, 0, 0, "C", 999},
  };
  for (const auto &c : casos) {
    TRescisao r;
    r.OrigemSaldo = QLatin1String(c.armazenada);
    // 999 is set in advance so the cases that keep the stored balance are visible.
    r.SaldoRescisorio = 999;
    r.DefinirSaldoInformado(c.contas, c.banco, c.empresa);
    EXPECT_EQ(r.OrigemSaldo, QLatin1String(c.origem)) << c.armazenada << c.contas << c.banco << c.empresa;
    EXPECT_EQ(r.SaldoRescisorio, c.saldo) << c.armazenada << c.contas << c.banco << c.empresa;
  }
}

TEST_F(TesteRescisao, CarregarELimparCalculo) {
  CarregarRegistro();
  // There is no WHERE, so every termination row gets these computed amounts before the clearing
  // starts.
  const QString calculado =
      QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET DT_DEVIDA_RESCISAO = '2010-04-07', "
                     "VR_DEPOSITO_RESCISAO = 120.00, VR_JAM_RESCISAO = 1.50, VR_MULTA_MULTA_RESCISORIA = 48.00, "
                     "VR_CNTRO_AVISO_PREVIO = 3.00, VR_MULTA_CNTRO_ANTERIOR_RSCSO = 0.75, VR_JAM_SALDO_RESCISORIO = 9, "
                     "VR_DEPOSITO_CMPLO_SALDO = 80");
  Executar(calculado);
  // 13000000029 and 13000000045 go to state 2, and 13000000061 to state 3. 13000000053 stays at 0.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS IN "
                          "(13000000029, 13000000045)"));
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 3 WHERE NU_PIS = "
                          "13000000061"));

  TRescisao r;
  // Loads the termination of the bond with PIS 13000000029 in company Alfa.
  ASSERT_TRUE(r.LocalizarRescisao(1, 6, Data(1, 3, 2005), 13000000029, CnpjAlfa));
  EXPECT_EQ(r.ParcelaRescisao.DataDevida, Data(7, 4, 2010));
  EXPECT_DOUBLE_EQ(r.ParcelaRescisao.Deposito, 120);
  EXPECT_DOUBLE_EQ(r.ParcelaRescisao.Jam, 1.5);
  EXPECT_DOUBLE_EQ(r.ParcelaMultaRescisoria.Multa, 48);
  EXPECT_DOUBLE_EQ(r.ParcelaAvisoPrevio.Contribuicao, 3);
  EXPECT_DOUBLE_EQ(r.ParcelaAnterior.MultaContribuicao, 0.75);
  // Only the fine-contribution column of the previous portion was set, so its due date loads as
  // NullDate.
  EXPECT_EQ(r.ParcelaAnterior.DataDevida, NullDate);
  // VR_DEPOSITO_CMPLO_SALDO loads into DepositoComplemento, not into a portion.
  EXPECT_DOUBLE_EQ(r.DepositoComplemento, 80);

  // A sample of the computed columns: the row counts as cleared when all four are NULL.
  auto limpos = [&](qint64 pis) {
    return Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = %1 AND "
                                 "VR_DEPOSITO_RESCISAO IS NULL AND DT_DEVIDA_RESCISAO IS NULL AND "
                                 "VR_JAM_SALDO_RESCISORIO IS NULL AND VR_MULTA_CNTRO_ANTERIOR_RSCSO IS NULL")
                     .arg(pis)) == 1;
  };
  // One bond: the others of its company keep their amounts.
  ASSERT_TRUE(r.LimparCalculo(1, CnpjAlfa, 13000000029, 6, Data(1, 3, 2005)));
  EXPECT_TRUE(limpos(13000000029));
  EXPECT_FALSE(limpos(13000000061)) << "another bond of the company";

  // Only the bonds of company Alfa in state 2 or 3.
  ASSERT_TRUE(r.LimparCalculo(1, CnpjAlfa, -1, 0, NullDate));
  EXPECT_TRUE(limpos(13000000029));
  EXPECT_TRUE(limpos(13000000061));
  EXPECT_FALSE(limpos(13000000045)) << "another company";
  EXPECT_FALSE(limpos(13000000053)) << "state 0";
  // The complement column keeps 80 after every clearing.
  EXPECT_EQ(Valor(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = "
                                 "13000000029"),
                  QStringLiteral("VR_DEPOSITO_CMPLO_SALDO")),
            "80") << "the complement total is not a computed portion";

  // No company filter: every bond in state 2 or 3.
  ASSERT_TRUE(r.LimparCalculo(-1, -1, -1, 0, NullDate));
  EXPECT_TRUE(limpos(13000000045));
  EXPECT_FALSE(limpos(13000000053));
}

} // namespace
