// Saving, loading and deleting workers with their bonds: the rows of the
// worker, bond, termination and consigned-credit tables go together, and a
// failure leaves none of them behind.

#include "vinculo_fixture.h"

namespace {

// The six tables keyed by the bond. The deletion test puts one key row in each of them for every
// bond, then checks that a deletion removes exactly the rows of the bond it names.
const char *const kTabelasDoVinculo[] = {"QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG05_ALTERACAO_CADASTRAL",
                                         "QHBTBG06_INFORMACAO_RESCISAO", "QHBTBG07_COMPLEMENTO_SALDO",
                                         "QHBTBG10_CONTA_EMPREGADO_QUAV", "QHBTBG22_EMPREGADO_CNSGTRA"};

// Adds two things to TesteVinculo that every saving test here uses: a filler that sets each field
// a screen would set, and a counter of rows per PIS.
class TesteGravacaoTrabalhador : public TesteVinculo {
protected:
  // A new worker of company Alfa filled as a screen fills it.
  void Preencher(TTrabalhador &t, const QString &pis, double admissao, const QString &nome) {
    t.PIS = pis;
    t.Nome = nome;
    t.GrauInstrucao = QStringLiteral("7");
    t.CTPS = QStringLiteral("1234567");
    t.SerieCTPS = QStringLiteral("12345");
    t.Sexo = 1;
    t.Nascimento = Data(10, 5, 1980);
    t.CPF = QStringLiteral("52998224725");
    t.DDDCelular = 11;
    t.TelefoneCelular = 987654321;
    // The bond takes the same PIS as the worker, but as a number. Linhas, LocalizarVinculo and the
    // deletion keys all look rows up by that numeric PIS, so the two must describe the same
    // worker.
    TVinculo *v = t.Vinculo();
    v->TipoInscricao = 1;
    v->Inscricao = CnpjAlfa;
    v->PIS = pis.toLongLong();
    v->Categoria = 1;
    v->Admissao = admissao;
    v->DataOpcao = admissao;
    v->DataMovimentacao = Data(15, 3, 2010);
    v->CodigoMovimentacao = QStringLiteral("I1");
    v->CodigoSaque = QStringLiteral("01");
    v->CBO = QStringLiteral("004110");
    v->AvisoPrevio = 1;
    v->HorasSemanais = 44;
    // This is lower case here, yet the first test expects the stored IC_REPOSICAO_VAGAS to read N.
    // Saving therefore upper-cases it.
    v->ReposicaoVagas = QStringLiteral("n");
    v->Banco = QStringLiteral("012");
    v->Agencia = QStringLiteral("1234");
    v->Conta = QStringLiteral("998877");
    // With S plus an institution and a contract, Incluir also writes the QHBTBG22 consigned-credit
    // row that the tests count.
    v->Consignado = QStringLiteral("S");
    v->Instituicao = QStringLiteral("00001");
    v->Contrato = QStringLiteral("CT123");
    // These termination amounts go into QHBTBG06. The failing-save test depends on that row being
    // written last.
    TRescisao *r = v->Rescisao();
    r->RemuneracaoAnterior = 1500.5;
    r->RemuneracaoRescisao = 1600.25;
    r->TipoPensao = QStringLiteral("N");
  }

  // The table name is spliced into the SQL text, so only the constant table names of this file are
  // passed in.
  int Linhas(const char *tabela, qint64 pis) {
    return Contar(QStringLiteral("SELECT NU_PIS FROM %1 WHERE NU_PIS = %2").arg(QLatin1String(tabela)).arg(pis));
  }

  // The bond's company has to exist: LocalizarVinculo reads RazaoSocial from this row, and the
  // first test expects that name back.
  void InserirEmpresaAlfa() {
    Executar(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_INSS, "
                            "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, %1, 515, 'ALFA COMERCIO LTDA', 'E')")
                 .arg(CnpjAlfa));
  }
};

TEST_F(TesteGravacaoTrabalhador, IncluirGravaTudoJuntoERecarrega) {
  InserirEmpresaAlfa();
  {
    TTrabalhador t;
    Preencher(t, QStringLiteral("13000000010"), Data(1, 3, 2005), QStringLiteral("ANA PEREIRA"));
    ASSERT_TRUE(t.Incluir()) << t.Mensagem.toStdString();
  }
  // One insertion leaves exactly one row for this PIS in each of the four tables.
  for (const char *tabela : {"QHBTBG03_EMPREGADO", "QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG06_INFORMACAO_RESCISAO",
                             "QHBTBG22_EMPREGADO_CNSGTRA"})
    EXPECT_EQ(Linhas(tabela, 13000000010), 1) << tabela;
  // Preencher sets no movement state, and the saved bond reads 0.
  EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO"),
                  QStringLiteral("IC_ESTADO_MOVIMENTO")),
            "0");
  // Preencher gave the lower-case n; the stored value is N.
  EXPECT_EQ(Valor(QStringLiteral("SELECT IC_REPOSICAO_VAGAS FROM QHBTBG04_VINCULO_EMPREGATICIO"),
                  QStringLiteral("IC_REPOSICAO_VAGAS")),
            "N");

  TTrabalhador lido;
  ASSERT_TRUE(lido.LocalizarVinculo(1, CnpjAlfa, Data(1, 3, 2005), 1, 13000000010));
  EXPECT_EQ(lido.PIS, "13000000010");
  EXPECT_EQ(lido.Nome, "ANA PEREIRA");
  EXPECT_EQ(lido.CPF, "52998224725");
  EXPECT_EQ(lido.CTPS, "1234567");
  EXPECT_EQ(lido.Nascimento, Data(10, 5, 1980));
  EXPECT_EQ(lido.TelefoneCelular, 987654321);
  TVinculo *v = lido.Vinculo();
  EXPECT_EQ(v->Banco, "012");
  EXPECT_EQ(v->Conta, "998877");
  EXPECT_EQ(v->Instituicao, "00001");
  EXPECT_EQ(v->Contrato, "CT123");
  EXPECT_EQ(v->DataMovimentacao, Data(15, 3, 2010));
  EXPECT_EQ(v->Empresa()->RazaoSocial, "ALFA COMERCIO LTDA");
  EXPECT_DOUBLE_EQ(v->Rescisao()->RemuneracaoAnterior, 1500.5);
  EXPECT_DOUBLE_EQ(v->Rescisao()->RemuneracaoRescisao, 1600.25);
  // Preencher never sets OrigemSaldo, so this N comes from the termination row read back.
  EXPECT_EQ(v->Rescisao()->OrigemSaldo, "N");

  // A second bond of the same PIS reuses the worker row and updates it.
  {
    TTrabalhador t;
    Preencher(t, QStringLiteral("13000000010"), Data(3, 1, 2011), QStringLiteral("ANA PEREIRA SOUZA"));
    // A different contract lets the reload below show that the second bond's consigned data
    // replaced the first's, since there is only one consigned row per worker.
    t.Vinculo()->Contrato = QStringLiteral("CT999");
    ASSERT_TRUE(t.Incluir()) << t.Mensagem.toStdString();
  }
  EXPECT_EQ(Linhas("QHBTBG03_EMPREGADO", 13000000010), 1);
  EXPECT_EQ(Linhas("QHBTBG04_VINCULO_EMPREGATICIO", 13000000010), 2);
  EXPECT_EQ(Linhas("QHBTBG22_EMPREGADO_CNSGTRA", 13000000010), 1) << "one consigned-credit row per worker";
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO"), QStringLiteral("NO_EMPREGADO")),
            "ANA PEREIRA SOUZA");
  TTrabalhador segundo;
  ASSERT_TRUE(segundo.LocalizarVinculo(1, CnpjAlfa, Data(3, 1, 2011), 1, 13000000010));
  EXPECT_EQ(segundo.Vinculo()->Contrato, "CT999") << "the second bond's consigned data were stored";

  // The same bond again: refused before anything is written.
  TTrabalhador repetido;
  // The PIS and admission repeat the first bond's key. The different name shows that the refused
  // call leaves the worker row alone.
  Preencher(repetido, QStringLiteral("13000000010"), Data(1, 3, 2005), QStringLiteral("OUTRO NOME"));
  EXPECT_FALSE(repetido.Incluir());
  EXPECT_EQ(repetido.Mensagem, "0208");
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO"), QStringLiteral("NO_EMPREGADO")),
            "ANA PEREIRA SOUZA");
}

TEST_F(TesteGravacaoTrabalhador, GravacaoQueFalhaNaoDeixaLinhas) {
  InserirEmpresaAlfa();
  // The termination row is written last; an amount the column cannot hold
  // makes it fail after the worker, bond and consigned-credit rows.
  TTrabalhador t;
  Preencher(t, QStringLiteral("13000000029"), Data(1, 3, 2005), QStringLiteral("BRUNO COSTA"));
  t.Vinculo()->Rescisao()->RemuneracaoAnterior = 1e18;
  // Incluir reports this failure by throwing rather than by returning false, and Mensagem is still
  // set when the exception escapes.
  EXPECT_THROW(t.Incluir(), std::exception);
  EXPECT_EQ(t.Mensagem, "0144");
  // All four tables are empty, so the worker, bond and consigned rows written before the failing
  // statement were undone too.
  for (const char *tabela : {"QHBTBG03_EMPREGADO", "QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG06_INFORMACAO_RESCISAO",
                             "QHBTBG22_EMPREGADO_CNSGTRA"})
    EXPECT_EQ(Linhas(tabela, 13000000029), 0) << tabela;
  // No transaction is left open after the failure, so the calls that follow start their own.
  EXPECT_FALSE(conexao->EmTransacao());

  // An alteration that fails at the end leaves the worker as it was.
  t.Vinculo()->Rescisao()->RemuneracaoAnterior = 100;
  // The same object, now holding an amount the column can store, is inserted. Its key stays set
  // for the alterations below.
  ASSERT_TRUE(t.Incluir());
  t.Nome = QStringLiteral("BRUNO COSTA NOVO");
  t.Vinculo()->CodigoSaque = QStringLiteral("02");
  // This value is also too large, so Alterar fails after the name and withdrawal-code changes have
  // already been issued.
  t.Vinculo()->Rescisao()->ValorAvisoPrevio = 1e18;
  EXPECT_THROW(t.Alterar(), std::exception);
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO"), QStringLiteral("NO_EMPREGADO")),
            "BRUNO COSTA");
  EXPECT_EQ(Valor(QStringLiteral("SELECT CO_SAQUE FROM QHBTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("CO_SAQUE")),
            "01");

  // Inside the caller's transaction the failure is passed on and the caller
  // undoes everything, the earlier statements of its own included.
  {
    TTransacao externa(conexao.get());
    // This update runs inside the outer transaction, before the failing call. The check after the
    // block shows it was undone as well.
    Executar(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NU_GRAU_INSTRUCAO = 9"));
    EXPECT_THROW(t.Alterar(), std::exception);
  }
  // The value is still the 7 that Preencher set: leaving the block without a commit rolled back
  // the update to 9.
  EXPECT_EQ(Valor(QStringLiteral("SELECT NU_GRAU_INSTRUCAO FROM QHBTBG03_EMPREGADO"),
                  QStringLiteral("NU_GRAU_INSTRUCAO")),
            "7");

  // A successful alteration marks the bond as not validated.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = 'S'"));
  // Zero fits the column, so this Alterar succeeds and saves the name change made earlier on the
  // object.
  t.Vinculo()->Rescisao()->ValorAvisoPrevio = 0;
  ASSERT_TRUE(t.Alterar());
  EXPECT_EQ(Valor(QStringLiteral("SELECT IC_VALIDACAO_VINCULO FROM QHBTBG04_VINCULO_EMPREGATICIO"),
                  QStringLiteral("IC_VALIDACAO_VINCULO")),
            "N");
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO"), QStringLiteral("NO_EMPREGADO")),
            "BRUNO COSTA NOVO");
}

TEST_F(TesteGravacaoTrabalhador, ExcluirVinculoLevaSuasLinhasEOTrabalhadorComOUltimo) {
  const QString colunas = QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO");
  // Writes the worker row only once per PIS, then one row in each bond table. Only the five key
  // columns are filled, so deletion has nothing but the key to go by.
  auto inserir = [&](qint64 pis, int categoria, const QString &admissao) {
    const QString chave = QStringLiteral("1, %1, %2, %3, %4").arg(CnpjAlfa).arg(pis).arg(categoria).arg(admissao);
    if (Linhas("QHBTBG03_EMPREGADO", pis) == 0)
      Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'X')").arg(pis));
    for (const char *tabela : kTabelasDoVinculo)
      Executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(tabela), colunas, chave));
  };
  inserir(13000000010, 1, QStringLiteral("'2005-03-01'"));
  inserir(13000000010, 1, QStringLiteral("'2011-01-03'"));
  inserir(13000000029, 1, QStringLiteral("'2005-03-01'"));
  inserir(13000000037, 2, QStringLiteral("NULL")); // a casual worker without admission date

  TTrabalhador t;
  // The key's order here is type, registration, PIS, category, admission, which differs from the
  // argument order of LocalizarVinculo.
  ASSERT_TRUE(t.ExcluirVinculo({1, CnpjAlfa, 13000000010, 1, Data(1, 3, 2005)})) << t.Mensagem.toStdString();
  for (const char *tabela : kTabelasDoVinculo)
    EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM %1 WHERE NU_PIS = 13000000010 AND DT_ADMISSAO_VINCULO = "
                                    "'2011-01-03'")
                         .arg(QLatin1String(tabela))),
              1)
        << tabela << ": the other bond keeps its rows";
  // Only the bond that was deleted lost its rows; the same PIS's other bond is counted here.
  EXPECT_EQ(Linhas("QHBTBG04_VINCULO_EMPREGATICIO", 13000000010), 1);
  EXPECT_EQ(Linhas("QHBTBG03_EMPREGADO", 13000000010), 1) << "the worker still has a bond";

  // Deleting the last bond of this PIS also removes the worker row.
  ASSERT_TRUE(t.ExcluirVinculo({1, CnpjAlfa, 13000000010, 1, Data(3, 1, 2011)}));
  for (const char *tabela : kTabelasDoVinculo)
    EXPECT_EQ(Linhas(tabela, 13000000010), 0) << tabela;
  EXPECT_EQ(Linhas("QHBTBG03_EMPREGADO", 13000000010), 0) << "the last bond took the worker";

  // NullDate still finds the bond stored with a NULL admission date and removes its rows in every
  // table.
  ASSERT_TRUE(t.ExcluirVinculo({1, CnpjAlfa, 13000000037, 2, NullDate}));
  for (const char *tabela : kTabelasDoVinculo)
    EXPECT_EQ(Linhas(tabela, 13000000037), 0) << tabela << ": bond without admission date";
  for (const char *tabela : kTabelasDoVinculo)
    EXPECT_EQ(Linhas(tabela, 13000000029), 1) << tabela << ": another worker untouched";

  // Every bond of the company.
  t.Vinculo()->TipoInscricao = 1;
  t.Vinculo()->Inscricao = CnpjAlfa;
  ASSERT_TRUE(t.ExcluirVinculos(true));
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO")), 0);
}

TEST_F(TesteGravacaoTrabalhador, ConsultasECarteiraDaCategoriaSemCtps) {
  CarregarRegistro();
  // Category 5 has no work booklet: what is stored is not shown.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET NU_CATEGORIA = 5 WHERE NU_PIS = 13000000096"));
  TTrabalhador t;
  ASSERT_TRUE(t.LocalizarPorPIS(13000000096));
  // Because the bond is now category 5, LocalizarPorPIS hands back empty booklet fields even
  // though they are stored. The next PIS, whose category is untouched, shows its booklet.
  EXPECT_TRUE(t.CTPS.isEmpty());
  EXPECT_TRUE(t.SerieCTPS.isEmpty());
  ASSERT_TRUE(t.LocalizarPorPIS(13000000088));
  EXPECT_EQ(t.CTPS, "1234567");

  // A mixed-case part of the name still finds both bonds of ANA PEREIRA. The first record and
  // Proximo show them in the order of their admission.
  t.LocalizarPorNome(QStringLiteral("Pereira"));
  EXPECT_EQ(t.QuantidadeRegistros(), 2) << "two bonds of ANA PEREIRA";
  EXPECT_EQ(t.Vinculo()->Admissao, Data(1, 3, 2005));
  t.Proximo();
  EXPECT_EQ(t.Vinculo()->Admissao, Data(3, 1, 2011));
  EXPECT_EQ(t.NomePorPIS(QStringLiteral("13000000010")), "ANA PEREIRA");
  EXPECT_EQ(t.NomePorPIS(QStringLiteral("13000000029")), "");
  // A name containing an apostrophe runs without error and matches nothing.
  t.LocalizarPorNome(QStringLiteral("O'BRIEN"));
  EXPECT_EQ(t.QuantidadeRegistros(), 0);

  // Loads the bonds of company type 2 CeiGama. Campo exposes the joined company column next to the
  // worker fields of the current record.
  t.CarregarPorEmpresaComRescisao(2, CeiGama);
  ASSERT_EQ(t.QuantidadeRegistros(), 2);
  EXPECT_EQ(t.Nome, "DANIEL ALVES");
  EXPECT_EQ(t.Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString(), "GAMA OBRAS");

  TTrabalhador sem;
  // With the one-character PIS, NomePorPIS throws ENegocio instead of returning a name.
  EXPECT_THROW(sem.NomePorPIS(QStringLiteral("1")), ENegocio);
}

TEST_F(TesteGravacaoTrabalhador, SaldoRescisorioDasContas) {
  CarregarRegistro();
  // The shared key of both account rows: type 1, company Alfa, PIS 13000000010, category 1 and the
  // first bond's admission.
  const QString chave = QStringLiteral("1, %1, 13000000010, 1, '2005-03-01'").arg(CnpjAlfa);
  // Every termination row starts with a JAM of 5, so a later 0 shows that a row was cleared.
  Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_JAM_SALDO_RESCISORIO = 5"));
  // Two accounts for the same bond: situation 1 holding 300.10 and situation 2 holding 50.00.
  for (const char *conta : {"1, 300.10", "2, 50.00"})
    Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO) VALUES (%1, %2)")
                 .arg(chave, QLatin1String(conta)));
  TTrabalhador t;
  // With a zero category, AtualizarSaldoRescisorio returns false.
  EXPECT_FALSE(t.AtualizarSaldoRescisorio(1, CnpjAlfa, 13000000010, 0, Data(1, 3, 2005))) << "a key part is zero";
  ASSERT_TRUE(t.AtualizarSaldoRescisorio(1, CnpjAlfa, 13000000010, 1, Data(1, 3, 2005)));
  TRescisao r;
  r.LocalizarRescisao(1, 1, Data(1, 3, 2005), 13000000010, CnpjAlfa);
  EXPECT_EQ(r.OrigemSaldo, "C");
  EXPECT_DOUBLE_EQ(r.SaldoRescisorio, 300.10) << "the balance sums the accounts whose PIS situation is 1";
  EXPECT_DOUBLE_EQ(r.JamSaldo, 5);

  // A bond without accounts: origin N and its JAM cleared.
  ASSERT_TRUE(t.AtualizarSaldoRescisorio(1, CnpjAlfa, 13000000029, 6, Data(1, 3, 2005)));
  ASSERT_TRUE(t.AtualizarSaldoRescisorio(1, CnpjAlfa, 13000000053, 1, Data(1, 3, 2005)));
  // This PIS has no QHBTBG10 rows. The JAM set to 5 above now reads 0.
  r.LocalizarRescisao(1, 1, Data(1, 3, 2005), 13000000053, CnpjAlfa);
  EXPECT_EQ(r.OrigemSaldo, "N");
  EXPECT_DOUBLE_EQ(r.JamSaldo, 0);

  // Every row at once: the sum of all the bond's accounts.
  Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = 'E', "
                          "VR_SALDO_RESCISORIO = 9"));
  // Both fields were overwritten first, so the reads below prove they were recomputed. For
  // 13000000010 the sum is 300.10 + 50.00 = 350.10, counting the situation 2 account that the
  // single-bond update left out.
  ASSERT_TRUE(t.AtualizarSaldosRescisorios());
  r.LocalizarRescisao(1, 1, Data(1, 3, 2005), 13000000010, CnpjAlfa);
  EXPECT_EQ(r.OrigemSaldo, "C");
  EXPECT_DOUBLE_EQ(r.SaldoRescisorio, 350.10);
  r.LocalizarRescisao(1, 1, Data(1, 3, 2005), 13000000053, CnpjAlfa);
  EXPECT_EQ(r.OrigemSaldo, "N");
  // A bond with no accounts ends with origin N and a balance of 0, replacing the E and 9 written
  // above.
  EXPECT_DOUBLE_EQ(r.SaldoRescisorio, 0);
}

} // namespace
