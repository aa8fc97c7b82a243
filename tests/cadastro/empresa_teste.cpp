// The company: classification checks, insert with its state rules, update,
// the delete with every dependent row, and the company queries.

#include "empresa_fixture.h"

#include "cadastro/empresa.h"

class EmpresaBase : public TesteCadastro {
protected:
  // Sums the rows of the six bond tables for an inscription; the filter is NU_INSCRICAO alone, not
  // the inscription type.
  int ContarVinculosDe(qint64 inscricao) {
    int total = 0;
    for (const char *tabela : {"QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG05_ALTERACAO_CADASTRAL",
                               "QHBTBG06_INFORMACAO_RESCISAO", "QHBTBG07_COMPLEMENTO_SALDO",
                               "QHBTBG10_CONTA_EMPREGADO_QUAV", "QHBTBG22_EMPREGADO_CNSGTRA"})
      total += Contar(QStringLiteral("SELECT * FROM %1 WHERE NU_INSCRICAO = %2").arg(QLatin1String(tabela)).arg(inscricao));
    return total;
  }
  // Counts every worker row, with or without a bond.
  int Trabalhadores() { return Contar(QStringLiteral("SELECT * FROM QHBTBG03_EMPREGADO")); }

  // Adds the company-only fields with values the CNAE, FPAS and Simples checks accept.
  static void PreencherEmpresa(TEmpresa &e, int tipo, qint64 inscricao, const QString &nome) {
    PreencherValido(e, tipo, inscricao, nome);
    e.CNAE = QStringLiteral("0111301");
    e.FPAS = QStringLiteral("515");
    e.Simples = 1;
  }
};

// A leading zero and surrounding blanks are allowed, empty or blank gives 0019, and a letter, a
// sign or 9999999 gives 0140.
TEST_F(EmpresaBase, ValidarCNAE) {
  TEmpresa e;
  struct {
    const char *cnae;
    const char *codigo;
  } casos[] = {{"0111301", ""}, {"111301", ""}, {" 0111301 ", ""}, {"", "0019"}, {"   ", "0019"},
               {"01113A1", "0140"}, {"9999999", "0140"}, {"-111301", "0140"}};
  for (const auto &c : casos) {
    e.CNAE = QString::fromLatin1(c.cnae);
    // *c.codigo == 0 means the expected code is empty, so the check must pass exactly then.
    EXPECT_EQ(e.ValidarCNAE(), *c.codigo == 0) << c.cnae;
    EXPECT_EQ(e.Mensagem.toStdString(), c.codigo) << c.cnae;
  }
}

// ValidarFPAS reads the company's bonds from the database, so the answer for FPAS 868 and 515
// depends on the categories inserted here.
TEST_F(EmpresaBase, ValidarFPAS) {
  // Company CnpjA has a domestic bond (category 6); CeiA one of category 1.
  InserirVinculo(1, CnpjA, 10000000001, 6);
  InserirVinculo(2, CeiA, 10000000002, 1);
  struct {
    int tipo;
    qint64 inscricao;
    const char *fpas;
    const char *codigo;
  } casos[] = {
      {1, CnpjB, "515", ""},
      {1, CnpjB, "", "0070"},
      {1, CnpjB, "5A5", "0244"},
      {1, CnpjB, "999", "0244"},
      {1, CnpjB, "868", "0226"}, // domestic FPAS needs a CEI
      {2, CeiB, "868", ""},
      {1, CnpjA, "515", "0429"}, // a domestic bond needs FPAS 868
      {1, CnpjA, "868", "0226"}, // every bond of the company is domestic
      {2, CeiA, "868", "0432"},  // FPAS 868 with a bond of another category
      {2, CeiA, "515", ""},
  };
  TEmpresa e;
  for (const auto &c : casos) {
    e.TipoInscricao = c.tipo;
    e.Inscricao = QString::number(c.inscricao);
    e.FPAS = QString::fromLatin1(c.fpas);
    EXPECT_EQ(e.ValidarFPAS(), *c.codigo == 0) << c.fpas << " " << c.inscricao;
    EXPECT_EQ(e.Mensagem.toStdString(), c.codigo) << c.fpas << " " << c.inscricao;
  }
  // The flag picks equal or different category: CnpjA has one category-6 bond (true gives 1, false
  // 0); CeiA has one category-1 bond, which false counts against category 6.
  EXPECT_EQ(e.ContarVinculosCategoria(1, 6, true, CnpjA), 1);
  EXPECT_EQ(e.ContarVinculosCategoria(1, 6, false, CnpjA), 0);
  EXPECT_EQ(e.ContarVinculosCategoria(2, 6, false, CeiA), 1);
}

// Every check runs and the last one to fail sets Mensagem, so a case failing two checks reports
// only the later code.
TEST_F(EmpresaBase, ValidarSimplesOUltimoTesteQueFalhaDecide) {
  struct {
    const char *fpas;
    short simples;
    int tipo;
    const char *codigo;
  } casos[] = {
      {"868", 2, 2, "0123"}, {"868", 1, 2, ""},     {"582", 2, 1, "0124"}, {"639", 5, 1, ""},
      {"582", 4, 1, "0126"}, // 0124, then overwritten by 0126
      {"515", 9, 1, "0213"}, {"515", 0, 1, "0213"}, {"604", 4, 2, ""},     {"604", 4, 1, "0126"},
      {"515", 4, 2, "0126"}, {"515", 6, 1, ""},
  };
  TEmpresa e;
  for (const auto &c : casos) {
    e.FPAS = QString::fromLatin1(c.fpas);
    e.Simples = c.simples;
    e.TipoInscricao = c.tipo;
    EXPECT_EQ(e.ValidarSimples(), *c.codigo == 0) << c.fpas << "/" << c.simples;
    EXPECT_EQ(e.Mensagem.toStdString(), c.codigo) << c.fpas << "/" << c.simples;
  }
}

// A new key is written in state E; CNAE 0111301 is stored as the number 111301 and CEP 01310100 as
// 1310100, contact stays NULL and the email goes to CO_ENDERECO_VIRTUAL_CONTATO.
TEST_F(EmpresaBase, IncluirNovaEmpresaERepetida) {
  TEmpresa e;
  PreencherEmpresa(e, 1, CnpjB, QStringLiteral("COMERCIO BETA LTDA"));
  e.Email = QStringLiteral("beta@beta.com");
  ASSERT_TRUE(e.Incluir()) << e.Mensagem.toStdString();
  EXPECT_EQ(Estado(1, CnpjB), QStringLiteral("E"));
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("NU_IBGE")), QStringLiteral("111301"));
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("NU_INSS")), QStringLiteral("515"));
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("NU_SIMPLES")), QStringLiteral("1"));
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("NU_CEP")), QStringLiteral("1310100"));
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("NO_CONTATO")), QString());
  EXPECT_EQ(Coluna(1, CnpjB, QStringLiteral("CO_ENDERECO_VIRTUAL_CONTATO")), QStringLiteral("beta@beta.com"));

  // A key in state E or A is refused and nothing changes.
  InserirEstabelecimento(1, CnpjA, QStringLiteral("A"), QStringLiteral("DECLARANTE ALFA"));
  // CnpjB now in state E and CnpjA in state A are both refused with 0207, and the stored name
  // stays.
  for (qint64 inscricao : {CnpjB, CnpjA}) {
    TEmpresa outra;
    PreencherEmpresa(outra, 1, inscricao, QStringLiteral("OUTRO NOME"));
    EXPECT_FALSE(outra.Incluir());
    EXPECT_EQ(outra.Mensagem, QStringLiteral("0207"));
    EXPECT_NE(Coluna(1, inscricao, QStringLiteral("NO_RAZAO_SOCIAL")), QStringLiteral("OUTRO NOME"));
  }
}

// Including the declarant's inscription reuses its row: state becomes A, name and FPAS are
// replaced, the declarant's contact and email stay, and there is still one row.
TEST_F(EmpresaBase, IncluirAInscricaoDoResponsavelOTornaEmpresa) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("R"), QStringLiteral("DECLARANTE ALFA"), QStringLiteral("ANA"));
  Executar(QStringLiteral("UPDATE QHBTBG02_EMPRESA SET CO_ENDERECO_VIRTUAL_CONTATO = 'ana@alfa.com'"));
  TEmpresa e;
  PreencherEmpresa(e, 1, CnpjA, QStringLiteral("ALFA COMERCIO"));
  e.FPAS = QStringLiteral("507");
  ASSERT_TRUE(e.Incluir()) << e.Mensagem.toStdString();
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("A"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NO_RAZAO_SOCIAL")), QStringLiteral("ALFA COMERCIO"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_INSS")), QStringLiteral("507"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NO_CONTATO")), QStringLiteral("ANA"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("CO_ENDERECO_VIRTUAL_CONTATO")), QStringLiteral("ana@alfa.com"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG02_EMPRESA")), 1);
}

// Loaded fields show CNAE without its leading zero; Atualizar writes name, FPAS and Simples but
// not the contact, and keeps state A.
TEST_F(EmpresaBase, AtualizarNaoTocaContatoNemEmail) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("A"), QStringLiteral("DECLARANTE ALFA"), QStringLiteral("ANA"));
  TEmpresa e;
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjA));
  ASSERT_EQ(e.QuantidadeRegistros(), 1);
  EXPECT_EQ(e.CNAE, QStringLiteral("111301"));
  EXPECT_EQ(e.FPAS, QStringLiteral("515"));
  EXPECT_EQ(e.Simples, 1);
  EXPECT_EQ(e.Estado, QStringLiteral("A"));
  e.RazaoSocial = QStringLiteral("ALFA ALTERADA");
  e.FPAS = QStringLiteral("507");
  e.Simples = 2;
  e.Contato = QStringLiteral("OUTRO");
  ASSERT_TRUE(e.Atualizar());
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NO_RAZAO_SOCIAL")), QStringLiteral("ALFA ALTERADA"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_INSS")), QStringLiteral("507"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_SIMPLES")), QStringLiteral("2"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NO_CONTATO")), QStringLiteral("ANA"));
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("A"));
}

TEST_F(EmpresaBase, ExcluirEmpresaComSeusVinculos) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("R"), QStringLiteral("DECLARANTE"));
  InserirEstabelecimento(1, CnpjB, QStringLiteral("E"), QStringLiteral("BETA"));
  InserirEstabelecimento(1, CnpjC, QStringLiteral("E"), QStringLiteral("GAMA"));
  InserirVinculo(1, CnpjB, 10000000001);            // only at BETA
  InserirVinculo(1, CnpjB, 10000000002);            // at BETA and at GAMA
  InserirVinculo(1, CnpjC, 10000000002);
  InserirVinculo(1, CnpjB, 10000000003, 1, 2);      // a bond of a closed collection
  Executar(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000009, 'SEM VINCULO')"));
  // Taken before the delete, so the check after it shows GAMA's rows untouched.
  const int deGama = ContarVinculosDe(CnpjC);

  TEmpresa e;
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjB));
  // Before the delete there are four workers (…01, …02, …03 and …09 with no bond); only …02, still
  // bound to GAMA, survives, so the closed-collection bond goes too.
  ASSERT_TRUE(e.Excluir());
  EXPECT_EQ(Estado(1, CnpjB), QStringLiteral("-"));
  EXPECT_EQ(ContarVinculosDe(CnpjB), 0);
  EXPECT_EQ(ContarVinculosDe(CnpjC), deGama);
  // The worker who still has a bond at GAMA stays; every worker left without
  // a bond goes.
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 10000000002")), 1);
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("R"));
  EXPECT_EQ(Estado(1, CnpjC), QStringLiteral("E"));
}

// A company row that is also the declarant is not removed: it goes back to R with Simples, CNAE
// and FPAS set to NULL and its contact kept, while its bonds and the now unbound worker go.
TEST_F(EmpresaBase, ExcluirAEmpresaQueEhOResponsavelVoltaAoEstadoR) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("A"), QStringLiteral("DECLARANTE ALFA"), QStringLiteral("ANA"));
  InserirVinculo(1, CnpjA, 10000000001);
  TEmpresa e;
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjA));
  ASSERT_TRUE(e.Excluir());
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("R"));
  for (const char *coluna : {"NU_SIMPLES", "NU_IBGE", "NU_INSS"})
    EXPECT_EQ(Coluna(1, CnpjA, QLatin1String(coluna)), QString()) << coluna;
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NO_CONTATO")), QStringLiteral("ANA"));
  EXPECT_EQ(ContarVinculosDe(CnpjA), 0);
  EXPECT_EQ(Trabalhadores(), 0);
}

TEST_F(EmpresaBase, ExcluirQueFalhaDeixaTudoComoEstava) {
  InserirEstabelecimento(1, CnpjB, QStringLiteral("E"), QStringLiteral("BETA"));
  InserirVinculo(1, CnpjB, 10000000001);
  InserirVinculo(1, CnpjB, 10000000002, 6);
  const int antes = ContarVinculosDe(CnpjB);
  // The bonds go first; then removing the company row fails.
  BloquearEmpresa(QStringLiteral("DELETE"));
  TEmpresa e;
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjB));
  // Excluir lets the database error out as an exception after setting Mensagem to 0144; everything
  // deleted before it is rolled back and no transaction stays open.
  EXPECT_THROW(e.Excluir(), std::exception);
  EXPECT_EQ(e.Mensagem, QStringLiteral("0144"));
  EXPECT_EQ(Estado(1, CnpjB), QStringLiteral("E"));
  EXPECT_EQ(ContarVinculosDe(CnpjB), antes);
  EXPECT_EQ(Trabalhadores(), 2);
  EXPECT_FALSE(conexao->EmTransacao());
}

TEST_F(EmpresaBase, Consultas) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("R"), QStringLiteral("DECLARANTE"));
  InserirEstabelecimento(1, CnpjB, QStringLiteral("E"), QStringLiteral("BETA COMERCIO"));
  InserirEstabelecimento(2, CeiA, QStringLiteral("E"), QStringLiteral("ALFA OBRAS"));
  InserirEstabelecimento(1, CnpjC, QStringLiteral("A"), QStringLiteral("GAMA SERVICOS"));
  InserirVinculo(1, CnpjB, 10000000001);
  InserirVinculo(1, CnpjB, 10000000002);
  InserirVinculo(1, CnpjC, 10000000003);
  Executar(QStringLiteral("UPDATE QHBTBG10_CONTA_EMPREGADO_QUAV SET NU_SITUACAO_CONTA_EMPREGADO = 3 "
                          "WHERE NU_PIS = 10000000003"));

  TEmpresa e;
  ASSERT_TRUE(e.CarregarEmpresas());
  ASSERT_EQ(e.QuantidadeRegistros(), 3); // the 'R' row is not a company
  QStringList nomes;
  // Rows come ordered by company name, not in insertion order.
  for (e.Primeiro(); !e.FimDeDados(); e.Proximo())
    nomes << e.RazaoSocial;
  EXPECT_EQ(nomes, (QStringList{QStringLiteral("ALFA OBRAS"), QStringLiteral("BETA COMERCIO"),
                                QStringLiteral("GAMA SERVICOS")}));

  // Leading zeros are ignored when matching an inscription among the loaded rows; the R row was
  // never loaded and an empty text matches nothing.
  ASSERT_TRUE(e.LocalizarInscricaoCarregada(QStringLiteral("00") + QString::number(CeiA)));
  EXPECT_EQ(e.TipoInscricao, 2);
  // A CEI is shown with twelve digits.
  EXPECT_EQ(e.InscricaoFormatada(), QStringLiteral("111222333443"));
  EXPECT_FALSE(e.LocalizarInscricaoCarregada(QString::number(CnpjA)));
  EXPECT_FALSE(e.LocalizarInscricaoCarregada(QString()));

  // A part of the name is enough; a search text with a single quote runs and matches nothing.
  ASSERT_TRUE(e.LocalizarPorNome(QStringLiteral("COMERCIO")));
  ASSERT_EQ(e.QuantidadeRegistros(), 1);
  EXPECT_EQ(e.RazaoSocial, QStringLiteral("BETA COMERCIO"));
  ASSERT_TRUE(e.LocalizarPorNome(QStringLiteral("O'HARA")));
  EXPECT_EQ(e.QuantidadeRegistros(), 0);

  // BETA and GAMA have bonds; ALFA OBRAS has none.
  ASSERT_TRUE(e.CarregarEmpresasComVinculos());
  EXPECT_EQ(e.QuantidadeRegistros(), 2);

  // LocalizarEmpresa skips a state R row, while LocalizarPorInscricao finds it.
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjA));
  EXPECT_EQ(e.QuantidadeRegistros(), 0); // the declarant alone is no company
  ASSERT_TRUE(e.LocalizarPorInscricao(1, CnpjA));
  EXPECT_EQ(e.QuantidadeRegistros(), 1);

  // Balances: accounts in situation 3 do not count; the filters narrow.
  ASSERT_TRUE(e.CarregarEmpresasComSaldo(0, 0, 0, QStringLiteral("EMP.NU_INSCRICAO")));
  ASSERT_EQ(e.QuantidadeRegistros(), 1);
  EXPECT_EQ(e.InscricaoFormatada(), QString::number(CnpjB));
  EXPECT_DOUBLE_EQ(e.SaldoEmpresa, 201.0);
  // The PIS filter keeps one account, so the sum is 100.5.
  ASSERT_TRUE(e.CarregarEmpresasComSaldo(1, CnpjB, 10000000002));
  EXPECT_DOUBLE_EQ(e.SaldoEmpresa, 100.5);
  ASSERT_TRUE(e.CarregarEmpresasComSaldo(1, CnpjC, 0));
  EXPECT_EQ(e.QuantidadeRegistros(), 0);
  // The last argument keeps a company even when no account counts for it.
  ASSERT_TRUE(e.CarregarEmpresasComSaldo(1, CnpjC, 0, QString(), true));
  EXPECT_EQ(e.QuantidadeRegistros(), 1);
  // A plain load has no balance field.
  ASSERT_TRUE(e.LocalizarEmpresa(1, CnpjB));
  // The balance reads 0.0 after a query without that field.
  EXPECT_DOUBLE_EQ(e.SaldoEmpresa, 0.0);
}
