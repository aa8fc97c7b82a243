// The bond rules, one table per rule family: each case changes one thing in
// a bond that passes every rule and names the code the rule must answer.
// Every table runs twice, reading the reference tables from the database and
// from the run's copy in memory.

#include "vinculo_fixture.h"

namespace {

using M = TVinculoMemoria;

// Every table below reads its answer through this, so a rule that passes is expected to leave the
// bond's Mensagem empty, and one that fails must leave exactly the code in the table.
QString MsgVinculo(M &m) { return m.vinculo.Mensagem; }

TEST_F(TesteVinculo, CategoriaTipoDeEmpresaEFpas) {
  // Builds a changer that swaps only the company's FPAS. It keeps the C string by pointer, so it
  // is only safe with literals, which is how the table calls it.
  auto fpas = [](const char *f) { return [f](M &m) { m.empresa.FPAS = QLatin1String(f); }; };
  std::vector<TCasoRegra> casos = {
      {"válido", [](M &) {}, ""},
      {"nenhuma categoria escolhida", [](M &m) { m.vinculo.Categoria = 255; }, "14"},
      {"categoria zero", [](M &m) { m.vinculo.Categoria = 0; }, "15"},
      {"categoria fora da tabela", [](M &m) { m.vinculo.Categoria = 9; }, "0336"},
      {"categoria fora da tabela com I4: a regra seguinte prevalece",
       [](M &m) {
         // Category 9 alone answers 0336, but adding I4 makes the expected code 0406: when both
         // checks fail, the movement check's code is the one left in Mensagem.
         m.vinculo.Categoria = 9;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I4");
       },
       "0406"},
      {"doméstico em CNPJ",
       [](M &m) {
         // I2 keeps the movement check out of the way, so the failure comes from category 6 on the
         // fixture's registration type 1 (CNPJ), which is expected to give 0412.
         m.vinculo.Categoria = 6;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I2");
       },
       "0412"},
      {"I4 fora do doméstico", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("I4"); }, "0406"},
      {"i4 em minúsculas também", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("i4"); }, "0406"},
      {"FPAS 868 com categoria 1",
       [](M &m) {
         // Category stays 1, so this isolates FPAS 868 used with a category other than 6 (0431).
         // The type becomes 2 so that no registration-type check answers first.
         m.vinculo.TipoInscricao = 2;
         m.empresa.FPAS = QStringLiteral("868");
       },
       "0431"},
      {"doméstico em CEI com FPAS 868 e I1",
       [](M &m) {
         // Domestic on CEI with FPAS 868, but with the fixture's movement I1, is refused with
         // 0433. The next case changes only the movement to I2 and passes.
         m.vinculo.TipoInscricao = 2;
         m.vinculo.Categoria = 6;
         m.empresa.FPAS = QStringLiteral("868");
       },
       "0433"},
      {"doméstico em CEI com FPAS 868 e I2",
       [](M &m) {
         // The only domestic combination in this table that passes: registration type 2, category
         // 6, movement I2 and FPAS 868.
         m.vinculo.TipoInscricao = 2;
         m.vinculo.Categoria = 6;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I2");
         m.empresa.FPAS = QStringLiteral("868");
       },
       ""},
      {"doméstico em CEI com FPAS 507: 0424",
       [](M &m) {
         // This is the passing domestic case with FPAS 507 in place of 868, so the FPAS alone
         // gives 0424.
         m.vinculo.TipoInscricao = 2;
         m.vinculo.Categoria = 6;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I2");
         m.empresa.FPAS = QStringLiteral("507");
       },
       "0424"},
      {"doméstico com I1 e FPAS 507: a primeira regra que falha é a 0433",
       [](M &m) {
         // Both the movement (I1) and the FPAS (507) are wrong here. The table expects 0433, the
         // movement-related code, and not 0424.
         m.vinculo.TipoInscricao = 2;
         m.vinculo.Categoria = 6;
         m.empresa.FPAS = QStringLiteral("507");
       },
       "0433"},
      {"doméstico sem empresa cadastrada (FPAS vazio)",
       [](M &m) {
         // An empty FPAS gets the same 0424 as 507, so a company with no FPAS is treated like any
         // FPAS other than 868.
         m.vinculo.TipoInscricao = 2;
         m.vinculo.Categoria = 6;
         m.vinculo.CodigoMovimentacao = QStringLiteral("I2");
         m.empresa.FPAS.clear();
       },
       "0424"},
      {"categoria 1 com FPAS 604", fpas("604"), ""},
  };
  // false selects the complete category check. The importation table below runs the same method
  // with true.
  ConferirTabela(casos, [](M &m) { return m.vinculo.ValidarCategoria(false); }, MsgVinculo);

  // The payroll import checks only the category itself.
  std::vector<TCasoRegra> importacao = {
      {"doméstico em CNPJ na importação", [](M &m) { m.vinculo.Categoria = 6; }, ""},
      {"I4 fora do doméstico na importação", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("I4"); }, ""},
      {"categoria fora da tabela na importação", [](M &m) { m.vinculo.Categoria = 8; }, "0336"},
  };
  // With true, the domestic-on-CNPJ and I4 cases that failed above pass. Only the category lookup
  // itself (0336, here for category 8) can still fail.
  ConferirTabela(importacao, [](M &m) { return m.vinculo.ValidarCategoria(true); }, MsgVinculo);
}

// Four separate rules, each with its own table: CBO, service-taker type, service-taker inscription
// and movement code.
TEST_F(TesteVinculo, CboTomadorEMovimentacao) {
  std::vector<TCasoRegra> cbo = {
      {"CBO da tabela", [](M &) {}, ""},
      {"doméstico sem o CBO 005121", [](M &m) { m.vinculo.Categoria = 6; }, "0016"},
      {"doméstico com 005121",
       [](M &m) {
         // Category 6 requires CBO 005121, giving 0016 without it. The case after this shows the
         // converse: 005121 outside category 6 gives 0390.
         m.vinculo.Categoria = 6;
         m.vinculo.CBO = QStringLiteral("005121");
       },
       ""},
      {"005121 fora do doméstico", [](M &m) { m.vinculo.CBO = QStringLiteral("005121"); }, "0390"},
      {"CBO vazio", [](M &m) { m.vinculo.CBO.clear(); }, "0017"},
      {"CBO fora da tabela", [](M &m) { m.vinculo.CBO = QStringLiteral("009999"); }, "0337"},
      {"família sem os zeros à esquerda", [](M &m) { m.vinculo.CBO = QStringLiteral("4110"); }, "0337"},
  };
  // The fixture's "004110" passes while "4110" gives 0337. So the CBO is matched as a
  // six-character code with its leading zeros, not as a number.
  ConferirTabela(cbo, [](M &m) { return m.vinculo.ValidarCBO(); }, MsgVinculo);

  // Type 3, and an inscription given without a type, both give 0148. The passing pair is type 1
  // with the same number as CnpjAlfa.
  std::vector<TCasoRegra> tomador = {
      {"sem tomador", [](M &) {}, ""},
      {"tipo 3", [](M &m) { m.vinculo.TipoTomador = 3; }, "0148"},
      {"inscrição sem tipo", [](M &m) { m.vinculo.InscricaoTomador = 11222333000181; }, "0148"},
      {"CNPJ válido",
       [](M &m) {
         m.vinculo.TipoTomador = 1;
         m.vinculo.InscricaoTomador = 11222333000181;
       },
       ""},
  };
  // This rule checks only whether the type and the inscription go together. A wrong check digit is
  // left to ValidarInscricaoTomador, which the next table runs.
  ConferirTabela(tomador, [](M &m) { return m.vinculo.ValidarTipoTomador(); }, MsgVinculo);
  // Each invalid number differs from a valid one only in its last digit: 11222333000182 against
  // CnpjAlfa's value, and 510000000014 against CeiBeta's. A bad CNPJ gives 0069 and a bad CEI
  // gives 0054.
  std::vector<TCasoRegra> inscricaoTomador = {
      {"CNPJ inválido",
       [](M &m) {
         m.vinculo.TipoTomador = 1;
         m.vinculo.InscricaoTomador = 11222333000182;
       },
       "0069"},
      {"CEI inválido",
       [](M &m) {
         m.vinculo.TipoTomador = 2;
         m.vinculo.InscricaoTomador = 510000000014;
       },
       "0054"},
      {"CEI válido",
       [](M &m) {
         m.vinculo.TipoTomador = 2;
         m.vinculo.InscricaoTomador = 510000000013;
       },
       ""},
  };
  ConferirTabela(inscricaoTomador, [](M &m) { return m.vinculo.ValidarInscricaoTomador(); }, MsgVinculo);

  // Empty gives 0027 and a code outside the table ("J") gives 0338. I3 also depends on the linked
  // termination, so this rule reads the TRescisao that the fixture associates with the bond.
  std::vector<TCasoRegra> movimentacao = {
      {"I1", [](M &) {}, ""},
      {"L", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("L"); }, ""},
      {"vazia", [](M &m) { m.vinculo.CodigoMovimentacao.clear(); }, "0027"},
      {"fora da tabela", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("J"); }, "0338"},
      {"I3 com saldo rescisório",
       [](M &m) {
         // A SaldoRescisorio of 10 on the linked termination turns I3 into 0483. With the
         // fixture's untouched balance, the next case's I3 passes.
         m.vinculo.CodigoMovimentacao = QStringLiteral("I3");
         m.rescisao.SaldoRescisorio = 10;
       },
       "0483"},
      {"I3 sem saldo", [](M &m) { m.vinculo.CodigoMovimentacao = QStringLiteral("I3"); }, ""},
  };
  ConferirTabela(movimentacao, [](M &m) { return m.vinculo.ValidarMovimentacao(); }, MsgVinculo);
}

// Both 31/12/1899 and 01/01/1900 give 0043, so the first accepted admission date is after
// 01/01/1900. Categories 4 and 7 also have their own earliest dates.
TEST_F(TesteVinculo, DatasDeAdmissao) {
  std::vector<TCasoRegra> casos = {
      {"válida", [](M &) {}, ""},
      {"antes de 1900", [](M &m) { m.vinculo.Admissao = Data(31, 12, 1899); }, "0043"},
      {"01/01/1900", [](M &m) { m.vinculo.Admissao = Data(1, 1, 1900); }, "0043"},
      {"vazia na categoria 1", [](M &m) { m.vinculo.Admissao = NullDate; }, "0039"},
      {"vazia no avulso (categoria 2)",
       [](M &m) {
         // Category 2 may have no admission date, while the same empty date in category 1 gives
         // 0039.
         m.vinculo.Categoria = 2;
         m.vinculo.Admissao = NullDate;
       },
       ""},
      {"texto que não é data", [](M &m) { m.vinculo.Admissao = DataInvalida; }, "0046"},
      {"categoria 4 em 21/01/1998",
       [](M &m) {
         // 21/01/1998 gives 0041 and 22/01/1998 passes, so 22/01/1998 is the earliest admission
         // for category 4.
         m.vinculo.Categoria = 4;
         m.vinculo.Admissao = Data(21, 1, 1998);
       },
       "0041"},
      {"categoria 4 em 22/01/1998",
       [](M &m) {
         m.vinculo.Categoria = 4;
         m.vinculo.Admissao = Data(22, 1, 1998);
       },
       ""},
      {"categoria 7 em 19/12/2000",
       [](M &m) {
         m.vinculo.Categoria = 7;
         m.vinculo.Admissao = Data(19, 12, 2000);
       },
       "0040"},
      {"nascimento no dia da admissão", [](M &m) { m.trabalhador.Nascimento = Data(1, 3, 2005); }, "0044"},
      {"nascimento inválido: os testes do trabalhador não correm",
       [](M &m) { m.trabalhador.Nascimento = DataInvalida; },
       ""},
  };
  // With true the birth date is also compared. Admission on the birth day gives 0044, while an
  // invalid birth date passes here, so the worker comparison is skipped when that date is not a
  // date.
  ConferirTabela(casos, [](M &m) { return m.vinculo.ValidarAdmissao(true); }, MsgVinculo);

  // Without the worker flag the birth date is not looked at.
  TVinculoMemoria m;
  // Birth a year after admission, which fails with the flag, is expected to pass when the flag is
  // false.
  m.trabalhador.Nascimento = Data(1, 3, 2006);
  EXPECT_TRUE(m.vinculo.ValidarAdmissao(false));

  // The payroll file's worker records: one of the same PIS admitted before
  // the birth date; records of other types do not count.
  TAdmissoesArquivo registros;
  // Only the first record has type 40 and the same PIS; its admission of 01/01/1979 sits between
  // the two birth dates tried below. The type-43 record and the other PIS use 1970, which would
  // fail against both birth dates if they were counted.
  registros.Adicionar(40, 13000000010, Data(1, 1, 1979));
  registros.Adicionar(43, 13000000010, Data(1, 1, 1970));
  registros.Adicionar(40, 13000000029, Data(1, 1, 1970));
  // Birth on 10/05/1978, before the 1979 record's admission, so it passes.
  m.trabalhador.Nascimento = Data(10, 5, 1978);
  EXPECT_TRUE(m.vinculo.ValidarAdmissao(true, &registros)) << m.vinculo.Mensagem.toStdString();
  // Birth on 10/05/1980, after the 1979 record's admission, so 0443 is expected.
  m.trabalhador.Nascimento = Data(10, 5, 1980);
  EXPECT_FALSE(m.vinculo.ValidarAdmissao(true, &registros));
  EXPECT_EQ(m.vinculo.Mensagem, "0443");

  // A stored bond of the worker admitted before the birth date.
  CarregarRegistro();
  TVinculoMemoria armazenado;
  // Only the PIS and the dates change, so the stored bond of the same worker is the only thing
  // that can make the rule fail. No Referencias are set, so the lookup goes to the database.
  armazenado.vinculo.PIS = 13000000118;
  armazenado.vinculo.Admissao = Data(1, 2, 2005);
  armazenado.vinculo.DataOpcao = Data(1, 2, 2005);
  armazenado.trabalhador.Nascimento = Data(1, 1, 2000);
  EXPECT_FALSE(armazenado.vinculo.ValidarAdmissao(true));
  EXPECT_EQ(armazenado.vinculo.Mensagem, "0443");
}

TEST_F(TesteVinculo, DatasDeOpcao) {
  // The values are captured by copy, so each case keeps its own numbers after datas returns.
  auto datas = [](int categoria, double admissao, double opcao) {
    return [=](M &m) {
      m.vinculo.Categoria = categoria;
      m.vinculo.Admissao = admissao;
      m.vinculo.DataOpcao = opcao;
    };
  };
  // 01/01/1900 gives 0382. Per category, the earliest option dates are: category 1 from 1967
  // (0061), 5 after 01/06/1981 (0394), 4 from 22/01/1998 (0180), 6 from 01/03/2000 (0182), and 7
  // from 20/12/2000 (0181).
  std::vector<TCasoRegra> casos = {
      {"igual à admissão", [](M &) {}, ""},
      {"texto que não é data", [](M &m) { m.vinculo.DataOpcao = DataInvalida; }, "0060"},
      {"antes de 1900", [](M &m) { m.vinculo.DataOpcao = Data(1, 1, 1900); }, "0382"},
      {"vazia na categoria 1", [](M &m) { m.vinculo.DataOpcao = NullDate; }, "0057"},
      {"vazia no avulso", datas(2, Data(1, 3, 2005), NullDate), ""},
      {"antes da admissão", [](M &m) { m.vinculo.DataOpcao = Data(28, 2, 2005); }, "0059"},
      {"categoria 1 antes de 1967", datas(1, Data(1, 1, 1960), Data(31, 12, 1966)), "0061"},
      {"categoria 5 antes de 02/06/1981", datas(5, Data(1, 1, 1980), Data(1, 6, 1981)), "0394"},
      {"categoria 1 admitida antes de 05/10/1988 com opção depois", datas(1, Data(1, 3, 1985), Data(6, 10, 1988)),
       "0058"},
      {"categoria 1 admitida em 01/03/1985 com opção no mesmo dia", datas(1, Data(1, 3, 1985), Data(1, 3, 1985)),
       ""},
      {"categoria 4 antes de 22/01/1998", datas(4, Data(1, 1, 1997), Data(21, 1, 1998)), "0180"},
      {"categoria 6 antes de 01/03/2000", datas(6, Data(1, 1, 1999), Data(29, 2, 2000)), "0182"},
      {"categoria 7 antes de 20/12/2000", datas(7, Data(1, 1, 2000), Data(19, 12, 2000)), "0181"},
      {"categoria 1 admitida em 01/03/1990 com opção em 02/03/1990", datas(1, Data(1, 3, 1990), Data(2, 3, 1990)),
       "0056"},
      {"categoria 6 pode optar depois da admissão", datas(6, Data(1, 3, 2001), Data(2, 3, 2001)), ""},
  };
  // Category 1 must opt on its admission day once admitted on or after 05/10/1988 (01/03/1990 plus
  // one day gives 0056). Admitted earlier, an option after 05/10/1988 gives 0058, and category 6
  // may opt later.
  ConferirTabela(casos, [](M &m) { return m.vinculo.ValidarDataOpcao(); }, MsgVinculo);
}

TEST_F(TesteVinculo, DatasDeMovimentacaoEAviso) {
  std::vector<TCasoRegra> movimentacao = {
      {"válida", [](M &) {}, ""},
      {"texto que não é data", [](M &m) { m.vinculo.DataMovimentacao = DataInvalida; }, "0051"},
      {"antes de 1900", [](M &m) { m.vinculo.DataMovimentacao = Data(1, 1, 1900); }, "0383"},
      {"vazia", [](M &m) { m.vinculo.DataMovimentacao = NullDate; }, "0050"},
      {"antes da opção",
       [](M &m) {
         // The option (01/03/2011) falls after the movement (01/01/2011), which gives 0426.
         m.vinculo.DataOpcao = Data(1, 3, 2011);
         m.vinculo.DataMovimentacao = Data(1, 1, 2011);
       },
       "0426"},
      {"antes da admissão",
       [](M &m) {
         // Category 2 with no option date keeps the option comparison from answering, so the
         // movement before the 01/03/2005 admission is what yields 0175.
         m.vinculo.Categoria = 2;
         m.vinculo.DataOpcao = NullDate;
         m.vinculo.DataMovimentacao = Data(28, 2, 2005);
       },
       "0175"},
      {"15/02/1998",
       [](M &m) {
         // The chained assignment sets both admission and option to 01/01/1997. 15/02/1998 gives
         // 0393 and 16/02/1998 passes, so 16/02/1998 is the earliest accepted movement date.
         m.vinculo.Admissao = m.vinculo.DataOpcao = Data(1, 1, 1997);
         m.vinculo.DataMovimentacao = Data(15, 2, 1998);
       },
       "0393"},
      {"16/02/1998",
       [](M &m) {
         m.vinculo.Admissao = m.vinculo.DataOpcao = Data(1, 1, 1997);
         m.vinculo.DataMovimentacao = Data(16, 2, 1998);
       },
       ""},
  };
  ConferirTabela(movimentacao, [](M &m) { return m.vinculo.ValidarDataMovimentacao(); }, MsgVinculo);

  // Only 1 to 3 are valid notice types; 0 and 4 give 0080. With I3, type 2 gives 0423.
  std::vector<TCasoRegra> tipoAviso = {
      {"trabalhado", [](M &) {}, ""},
      {"I3 indenizado",
       [](M &m) {
         m.vinculo.CodigoMovimentacao = QStringLiteral("I3");
         m.vinculo.AvisoPrevio = 2;
       },
       "0423"},
      {"tipo 0", [](M &m) { m.vinculo.AvisoPrevio = 0; }, "0080"},
      {"tipo 4", [](M &m) { m.vinculo.AvisoPrevio = 4; }, "0080"},
  };
  ConferirTabela(tipoAviso, [](M &m) { return m.vinculo.ValidarTipoAvisoPrevio(); }, MsgVinculo);

  // The fixture's admission (01/03/2005) and movement (15/03/2010) bound the notice start, and a
  // day outside either end gives 0399. Any start together with type 2 gives 0145.
  std::vector<TCasoRegra> datasAviso = {
      {"sem início de aviso", [](M &) {}, ""},
      {"início entre admissão e movimentação", [](M &m) { m.vinculo.InicioAvisoPrevio = Data(13, 2, 2010); }, ""},
      {"início que não é data", [](M &m) { m.vinculo.InicioAvisoPrevio = DataInvalida; }, "0331"},
      {"início com aviso indenizado",
       [](M &m) {
         m.vinculo.AvisoPrevio = 2;
         m.vinculo.InicioAvisoPrevio = Data(13, 2, 2010);
       },
       "0145"},
      {"início antes de 1900", [](M &m) { m.vinculo.InicioAvisoPrevio = Data(1, 1, 1900); }, "0384"},
      {"início antes da admissão", [](M &m) { m.vinculo.InicioAvisoPrevio = Data(28, 2, 2005); }, "0399"},
      {"início depois da movimentação", [](M &m) { m.vinculo.InicioAvisoPrevio = Data(16, 3, 2010); }, "0399"},
  };
  ConferirTabela(datasAviso, [](M &m) { return m.vinculo.ValidarDatasAvisoPrevio(); }, MsgVinculo);
}

// This needs the register's stored data for the CeiGama company. Its references are loaded with
// CarregarAgregados as well as Carregar, which the table runs do not call.
TEST_F(TesteVinculo, ComplementoDepoisDoMesDaMovimentacao) {
  CarregarRegistro();
  TReferenciasCadastro referencias;
  referencias.Carregar();
  referencias.CarregarAgregados();
  // The casts give both elements one pointer type. A bare nullptr next to &referencias could not
  // be deduced into a single initializer_list.
  for (const TReferenciasCadastro *r : {static_cast<const TReferenciasCadastro *>(nullptr),
                                        static_cast<const TReferenciasCadastro *>(&referencias)}) {
    // A bare TVinculo is used instead of the fixture, so every value the rule reads comes from
    // these lines or from the register. Esperado lists this bond with 0441.
    TVinculo v;
    v.Referencias = r;
    v.TipoInscricao = 2;
    v.Inscricao = CeiGama;
    v.PIS = 13000000126;
    v.Categoria = 1;
    v.Admissao = v.DataOpcao = Data(1, 3, 2005);
    v.DataMovimentacao = Data(15, 3, 2010); // the complement is of 05/2010
    EXPECT_FALSE(v.ValidarDataMovimentacao());
    EXPECT_EQ(v.Mensagem, "0441");
    // 15/03/2010 is two months before the complement's 05/2010 and fails; a movement inside
    // 05/2010 is accepted.
    v.DataMovimentacao = Data(1, 5, 2010); // the same month passes
    EXPECT_TRUE(v.ValidarDataMovimentacao()) << v.Mensagem.toStdString();
  }
}

// Hours from 1 to 48 pass, while 0, 100 and -1 give 0111. Replacement must be present (0114) and
// valid (0115), and a lower-case "s" is accepted.
TEST_F(TesteVinculo, HorasVagasESaque) {
  std::vector<TCasoRegra> horasVagas = {
      {"44 horas e reposição N", [](M &) {}, ""},
      {"zero horas", [](M &m) { m.vinculo.HorasSemanais = 0; }, "0111"},
      {"uma hora", [](M &m) { m.vinculo.HorasSemanais = 1; }, ""},
      {"48 horas", [](M &m) { m.vinculo.HorasSemanais = 48; }, ""},
      {"100 horas", [](M &m) { m.vinculo.HorasSemanais = 100; }, "0111"},
      {"horas negativas", [](M &m) { m.vinculo.HorasSemanais = -1; }, "0111"},
      {"reposição vazia", [](M &m) { m.vinculo.ReposicaoVagas.clear(); }, "0114"},
      {"reposição x", [](M &m) { m.vinculo.ReposicaoVagas = QStringLiteral("x"); }, "0115"},
      {"reposição s minúsculo", [](M &m) { m.vinculo.ReposicaoVagas = QStringLiteral("s"); }, ""},
  };
  // The && stops at the first failing rule, so Mensagem holds that rule's code. The hours cases
  // keep the fixture's valid "N" for replacement.
  ConferirTabela(
      horasVagas, [](M &m) { return m.vinculo.ValidarHorasSemanais() && m.vinculo.ValidarReposicaoVagas(); },
      MsgVinculo);

  auto saque = [](int categoria, const char *movimentacao, const char *codigo) {
    return [=](M &m) {
      m.vinculo.Categoria = categoria;
      m.vinculo.CodigoMovimentacao = QLatin1String(movimentacao);
      m.vinculo.CodigoSaque = QLatin1String(codigo);
    };
  };
  // Category x movement x withdrawal, as QHBTBT23_SAQUE_MVMNO_CATEGORIA allows them.
  std::vector<TCasoRegra> casos = {
      {"1 I1 01", saque(1, "I1", "01"), ""},
      {"sem código", saque(1, "I1", ""), "0029"},
      {"código fora da tabela (a combinação também falta)", saque(1, "I1", "99"), "0480"},
      {"1 I1 04", saque(1, "I1", "04"), "0480"},
      {"1 I3 04", saque(1, "I3", "04"), ""},
      {"1 I2 07", saque(1, "I2", "07"), ""},
      {"2 L 06 (avulso)", saque(2, "L", "06"), ""},
      {"1 L 06", saque(1, "L", "06"), "0480"},
      {"2 I1 01", saque(2, "I1", "01"), "0480"},
      {"6 I4 01", saque(6, "I4", "01"), ""},
      {"6 I1 01", saque(6, "I1", "01"), "0480"},
      {"4 I1 10 (sem tempo anterior a 1988)", saque(4, "I1", "10"), "0480"},
      {"3 L 26", saque(3, "L", "26"), ""},
      {"5 I2 07", saque(5, "I2", "07"), "0480"},
      {"7 I3 88", saque(7, "I3", "88"), ""},
  };
  // An empty code gives 0029. An unknown code such as "99" gets 0480, the same as a known code in
  // a combination the table lacks, not a code of its own.
  ConferirTabela(casos, [](M &m) { return m.vinculo.ValidarSaque(); }, MsgVinculo);
}

TEST_F(TesteVinculo, BancoAgenciaEConta) {
  auto conta = [](const char *banco, const char *agencia, const char *numero) {
    return [=](M &m) {
      m.vinculo.Banco = QLatin1String(banco);
      m.vinculo.Agencia = QLatin1String(agencia);
      m.vinculo.Conta = QLatin1String(numero);
    };
  };
  // Nothing at all passes. The bank must be three digits and not 000 (10, 000 and 1A4 give 0032),
  // and an agency with no bank gives 0031.
  std::vector<TCasoRegra> banco = {
      {"nada informado", conta("", "", ""), ""},
      {"completo", conta("104", "1234", "998877"), ""},
      {"banco de dois dígitos", conta("10", "1234", "998877"), "0032"},
      {"banco 000", conta("000", "1234", "998877"), "0032"},
      {"banco com letra", conta("1A4", "1234", "998877"), "0032"},
      {"agência sem banco", conta("", "1234", ""), "0031"},
  };
  ConferirTabela(banco, [](M &m) { return m.vinculo.ValidarBanco(); }, MsgVinculo);
  // ValidarAgencia accepts an agency with no bank, which ValidarBanco refuses. An agency of 0000
  // or one with a letter gives 0023, and a bank or account with no agency gives 0022.
  std::vector<TCasoRegra> agencia = {
      {"completo", conta("104", "1234", "998877"), ""},
      {"agência zero", conta("104", "0000", "998877"), "0023"},
      {"agência com letra", conta("104", "12X4", "998877"), "0023"},
      {"agência sem banco é aceita aqui", conta("", "1234", ""), ""},
      {"banco sem agência", conta("104", "", ""), "0022"},
      {"conta sem agência", conta("", "", "998877"), "0022"},
  };
  ConferirTabela(agencia, [](M &m) { return m.vinculo.ValidarAgencia(); }, MsgVinculo);
  // An account with no bank gives 0032 and one with no agency gives 0023, so this rule also
  // answers bank and agency faults. A zero or missing account beside a bank and agency gives 0150.
  std::vector<TCasoRegra> numero = {
      {"completo", conta("104", "1234", "998877"), ""},
      {"conta zero", conta("104", "1234", "0000"), "0150"},
      {"conta sem banco nem agência", conta("", "", "998877"), "0032"},
      {"conta sem agência", conta("104", "", "998877"), "0023"},
      {"banco e agência sem conta", conta("104", "1234", ""), "0150"},
  };
  ConferirTabela(numero, [](M &m) { return m.vinculo.ValidarConta(); }, MsgVinculo);
}

// These codes are three-character strings ("490", "494"), not four-digit ones like the rest, and
// must be matched exactly. A contract of one repeated character gives 490.
TEST_F(TesteVinculo, ConsignadoEVaga) {
  std::vector<TCasoRegra> contrato = {
      {"contrato comum", [](M &m) { m.vinculo.Contrato = QStringLiteral("AB12345"); }, ""},
      {"um caractere repetido", [](M &m) { m.vinculo.Contrato = QStringLiteral("1111111"); }, "490"},
      {"vazio (a regra posterior prevalece)", [](M &m) { m.vinculo.Contrato.clear(); }, "494"},
  };
  ConferirTabela(contrato, [](M &m) { return m.vinculo.ValidarContrato(); }, MsgVinculo);
  // Surrounding blanks are removed before the lookup. An unknown institution gives 491 and an
  // empty one gives 495.
  std::vector<TCasoRegra> instituicao = {
      {"instituição da tabela", [](M &m) { m.vinculo.Instituicao = QStringLiteral("00001"); }, ""},
      {"com brancos em volta", [](M &m) { m.vinculo.Instituicao = QStringLiteral(" 00237 "); }, ""},
      {"fora da tabela", [](M &m) { m.vinculo.Instituicao = QStringLiteral("99999"); }, "491"},
      {"vazia", [](M &m) { m.vinculo.Instituicao.clear(); }, "495"},
  };
  ConferirTabela(instituicao, [](M &m) { return m.vinculo.ValidarInstituicao(); }, MsgVinculo);
  // No e-mail passes. A valid address needs exactly one "@" and no accented letters; otherwise the
  // rule gives 0065.
  std::vector<TCasoRegra> email = {
      {"sem e-mail", [](M &) {}, ""},
      {"e-mail válido", [](M &m) { m.vinculo.EmailRecrutador = QStringLiteral("rh_vagas@alfa-com.com.br"); }, ""},
      {"sem arroba", [](M &m) { m.vinculo.EmailRecrutador = QStringLiteral("rh.alfa.com"); }, "0065"},
      {"duas arrobas", [](M &m) { m.vinculo.EmailRecrutador = QStringLiteral("rh@@alfa.com"); }, "0065"},
      {"com acento", [](M &m) { m.vinculo.EmailRecrutador = QStringLiteral("joão@alfa.com"); }, "0065"},
  };
  ConferirTabela(email, [](M &m) { return m.vinculo.ValidarEmailRecrutador(); }, MsgVinculo);
}

// Every combination that QHBTBT23_SAQUE_MVMNO_CATEGORIA allows must also get
// through the category and movement rules, which run before the withdrawal
// rule: a combination that they refuse could never be used.
TEST_F(TesteVinculo, CombinacoesDeSaqueCoerentesComAsRegras) {
  // Every allowed combination is read from the test database. The ASSERT keeps an empty table from
  // making the loop pass without checking anything.
  auto d = conexao->AbrirConsulta(
      QStringLiteral("SELECT NU_CATEGORIA, CO_MOVIMENTACAO, CO_SAQUE FROM QHBTBT23_SAQUE_MVMNO_CATEGORIA"));
  ASSERT_GT(d->RecordCount(), 0);
  for (d->First(); !d->Eof(); d->Next()) {
    TVinculoMemoria m;
    m.vinculo.Categoria = d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
    m.vinculo.CodigoMovimentacao = d->Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed();
    m.vinculo.CodigoSaque = d->Campo(QStringLiteral("CO_SAQUE")).AsString().trimmed();
    // On the fixture's CNPJ, category 6 would fail ValidarCategoria with 0412. So these rows use
    // registration type 2 with FPAS 868, as in the passing case of the category table.
    if (m.vinculo.Categoria == 6) {
      // The domestic employer: CEI and FPAS 868.
      m.vinculo.TipoInscricao = 2;
      m.empresa.FPAS = QStringLiteral("868");
    }
    // The two-QString overload of arg fills %2 and %3 in one call, giving a label such as "1 I1
    // 01".
    const std::string combinacao = QStringLiteral("%1 %2 %3")
                                       .arg(m.vinculo.Categoria)
                                       .arg(m.vinculo.CodigoMovimentacao, m.vinculo.CodigoSaque)
                                       .toStdString();
    // All three rules run, even after one fails, so each failure prints the combination and the
    // message left by that rule.
    EXPECT_TRUE(m.vinculo.ValidarCategoria(false)) << combinacao << " " << m.vinculo.Mensagem.toStdString();
    EXPECT_TRUE(m.vinculo.ValidarMovimentacao()) << combinacao << " " << m.vinculo.Mensagem.toStdString();
    EXPECT_TRUE(m.vinculo.ValidarSaque()) << combinacao << " " << m.vinculo.Mensagem.toStdString();
  }
}

TEST_F(TesteVinculo, DescricaoDoAviso) {
  TVinculo v;
  // Types 1 to 3 have descriptions; 0 and 4, just outside that range, must give an empty string.
  const char *esperado[] = {"", "1 - Trabalhado", "2 - Indenizado", "3 - Ausência/Dispensa", ""};
  for (int tipo = 0; tipo <= 4; ++tipo) {
    v.AvisoPrevio = tipo;
    EXPECT_EQ(v.DescricaoAvisoPrevio(), QString::fromUtf8(esperado[tipo]));
  }
}

} // namespace
