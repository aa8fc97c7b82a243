// The register search of "Localizar Empresa/Trabalhador" and the search key
// texts of the key-entry dialogs.

#include "base_teste.h"

#include "cadastro/pesquisacadastro.h"

namespace {

class PesquisaCadastro : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // Each statement is a UTF-8 literal and goes through QString::fromUtf8, so the accented names
    // reach the database with their accents.
    for (const char *sql : {
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
             "VALUES (1, 11222333000181, 'ALFA COMÉRCIO LTDA', 'A')",
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
             "VALUES (1, 22333444000150, 'BETA INDUSTRIA 100%', 'E')",
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
             "VALUES (2, 123456789012, 'GAMA OBRAS', 'E')",
             // The declarant alone is no company.
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
             "VALUES (1, 99888777000166, 'ALFA DECLARANTE', 'R')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000001, 'JOSÉ DA CONCEIÇÃO')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000002, 'MARIA JOSEFA')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000003, 'SEM VINCULO')",
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO) VALUES (1, 11222333000181, 10000000001, 1, '2010-01-04')",
             // José's second bond, in another company.
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO) VALUES (2, 123456789012, 10000000001, 6, '2015-03-02')",
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO) VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10')",
         })
      conexao->ExecutarComando(QString::fromUtf8(sql));
  }
};

// One row of the search table: the register searched, the key kind, the text as typed, and the
// first column each hit should show, in the order the search returns them.
struct TCasoPesquisa {
  const char *descricao;
  TProcurarPor procurarPor;
  TChavePesquisa chave;
  const char *texto;
  QStringList primeiraColuna; // the hits' first column, in order
};

TEST_F(PesquisaCadastro, TabelaDeChaves) {
  // Traced from the seed rows: "a" occurs in all four company names, but the 'R' row is left out,
  // so three hits come back in name order. "jose" yields José once per bond (two bonds) and then
  // MARIA JOSEFA. The masked PIS "100.00000.00-2" reduces to 10000000002. A CEI number searched as
  // a CNPJ finds nothing. A text of only spaces finds nothing.
  const TCasoPesquisa casos[] = {
      {"CNPJ sem máscara", ppEmpresa, chCnpj, "11222333000181", {"ALFA COMÉRCIO LTDA"}},
      {"CNPJ com máscara", ppEmpresa, chCnpj, "11.222.333/0001-81", {"ALFA COMÉRCIO LTDA"}},
      {"CNPJ de um CEI não acha", ppEmpresa, chCnpj, "123456789012", {}},
      {"CEI", ppEmpresa, chCei, "123456789012", {"GAMA OBRAS"}},
      {"parte do nome, minúsculas e sem acento", ppEmpresa, chNome, "comercio", {"ALFA COMÉRCIO LTDA"}},
      {"nome em ordem; o declarante só não é empresa", ppEmpresa, chNome, "a", {"ALFA COMÉRCIO LTDA", "BETA INDUSTRIA 100%", "GAMA OBRAS"}},
      {"% é texto, não curinga", ppEmpresa, chNome, "100%", {"BETA INDUSTRIA 100%"}},
      {"aspas não quebram a consulta", ppEmpresa, chNome, "D'AVILA", {}},
      {"CNPJ digitado como nome", ppEmpresa, chNome, "22.333.444/0001-50", {"BETA INDUSTRIA 100%"}},
      {"trabalhador: um acerto por vínculo", ppTrabalhador, chNome, "jose", {"JOSÉ DA CONCEIÇÃO", "JOSÉ DA CONCEIÇÃO", "MARIA JOSEFA"}},
      {"acento digitado acha sem acento", ppTrabalhador, chNome, "CONCEICAO", {"JOSÉ DA CONCEIÇÃO", "JOSÉ DA CONCEIÇÃO"}},
      {"PIS com máscara", ppTrabalhador, chPisPasep, "100.00000.00-2", {"MARIA JOSEFA"}},
      {"PIS sem vínculo não tem nó", ppTrabalhador, chPisPasep, "10000000003", {}},
      {"PIS nunca procura empresas", ppEmpresa, chPisPasep, "11222333000181", {}},
      {"CNPJ nunca procura trabalhadores", ppTrabalhador, chCnpj, "10000000002", {}},
      {"texto vazio", ppEmpresa, chNome, "  ", {}},
  };
  // Only the first column of each hit is compared, so the table checks which hits come back and
  // their order, not their keys.
  for (const TCasoPesquisa &c : casos) {
    QStringList nomes;
    for (const TAcertoPesquisa &a : PesquisarCadastro(c.procurarPor, c.chave, QString::fromUtf8(c.texto)))
      nomes << a.Colunas.value(0);
    // The description goes into the failure message, because every row of the table runs inside
    // this one test.
    EXPECT_EQ(nomes, c.primeiraColuna) << c.descricao;
  }
}

TEST_F(PesquisaCadastro, AcertosTrazemAChaveDoNo) {
  const auto empresas = PesquisarCadastro(ppEmpresa, chCnpj, QStringLiteral("11222333000181"));
  ASSERT_EQ(empresas.size(), 1);
  // A company hit's key holds only the inscription type 1 and the number; the other members of the
  // aggregate are zero.
  EXPECT_EQ(empresas[0].Registro, (TRecInscricao{0, 1, 11222333000181LL, 0, 0, 0}));
  // Column 1 is the inscription with its mask. The 14 CNPJ digits become 11.222.333/0001-81, and
  // the 12 CEI digits below become 12.345.67890/12.
  EXPECT_EQ(empresas[0].Colunas.value(1), QStringLiteral("11.222.333/0001-81"));
  const auto cei = PesquisarCadastro(ppEmpresa, chCei, QStringLiteral("123456789012"));
  ASSERT_EQ(cei.size(), 1);
  EXPECT_EQ(cei[0].Colunas.value(1), QStringLiteral("12.345.67890/12"));

  // The two bonds of one worker, each with its company, category and admission.
  const auto jose = PesquisarCadastro(ppTrabalhador, chPisPasep, QStringLiteral("10000000001"));
  // One hit per bond of this PIS. The ALFA bond (admitted 2010) comes before the GAMA bond
  // (admitted 2015).
  ASSERT_EQ(jose.size(), 2);
  // Worker hits carry Tipo 1 together with the bond's own inscription type, number and category.
  // This is what tells the two bonds of one PIS apart.
  EXPECT_EQ(jose[0].Registro.Tipo, 1);
  EXPECT_EQ(jose[0].Registro.TipoInscricao, 1);
  EXPECT_EQ(jose[0].Registro.Inscricao, 11222333000181LL);
  EXPECT_EQ(jose[0].Registro.Categoria, 1);
  EXPECT_EQ(jose[1].Registro.TipoInscricao, 2);
  EXPECT_EQ(jose[1].Registro.Inscricao, 123456789012LL);
  EXPECT_EQ(jose[1].Registro.Categoria, 6);
  // A worker hit's columns are: the name, the masked PIS, the admission date as dd/MM/yyyy
  // (2015-03-02 shows as 02/03/2015), and the company's name.
  EXPECT_EQ(jose[1].Colunas, (QStringList{QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("100.00000.00-1"),
                                          QStringLiteral("02/03/2015"), QStringLiteral("GAMA OBRAS")}));
  // Each hit names its company: the same worker in two companies is told apart.
  EXPECT_EQ(jose[0].Colunas.value(3), QStringLiteral("ALFA COMÉRCIO LTDA"));
  EXPECT_EQ(jose[1].Registro.Pis, 10000000001LL);
}

// ChaveEmpresa uses the first non-empty of inscription, name and PIS, in that order, and yields
// "TYPE-VALUE" with the value in upper case. ChaveTrabalhador puts PIS before name. ChaveProtocolo
// treats a protocol of only spaces and dots as empty and then falls back to inscription, then PIS.
// When every input is empty, the key is empty.
TEST(ChaveBusca, TextosDosDialogos) {
  struct {
    QString chave, esperado;
  } casos[] = {
      {ChaveEmpresa(QStringLiteral("112"), QString(), QStringLiteral("100")), QStringLiteral("INSCRICAO-112")},
      {ChaveEmpresa(QString(), QStringLiteral("Alfa é"), QString()), QStringLiteral("RAZAO-ALFA É")},
      {ChaveEmpresa(QString(), QString(), QStringLiteral("100")), QStringLiteral("PIS/PASEP-100")},
      {ChaveEmpresa(QString(), QString(), QString()), QString()},
      {ChaveTrabalhador(QStringLiteral("123"), QStringLiteral("ana")), QStringLiteral("PIS/PASEP-123")},
      {ChaveTrabalhador(QString(), QStringLiteral("ana")), QStringLiteral("NOME-ANA")},
      {ChaveProtocolo(QStringLiteral("        .        .        .        "), QStringLiteral("12"), QString()),
       QStringLiteral("INSCRICAO-12")},
      {ChaveProtocolo(QStringLiteral("        .        .        .        "), QString(), QStringLiteral("9")),
       QStringLiteral("PIS/PASEP-9")},
      {ChaveProtocolo(QStringLiteral("AB12    .        .        .        "), QStringLiteral("12"), QString()),
       QStringLiteral("PROTOCOLO-AB12    .        .        .        ")},
  };
  for (const auto &c : casos)
    EXPECT_EQ(c.chave, c.esperado);
  // The type part may itself contain "/".
  EXPECT_EQ(SepararChave(QStringLiteral("PIS/PASEP-0123")).Tipo, QStringLiteral("PIS/PASEP"));
  // The split is at the first hyphen, so "RAZAO-A-B" keeps "A-B" whole as the value.
  EXPECT_EQ(SepararChave(QStringLiteral("RAZAO-A-B")).Valor, QStringLiteral("A-B"));
  // Upper case without accents is the form that lets the typed "CONCEICAO" find "JOSÉ DA
  // CONCEIÇÃO" in the table above.
  EXPECT_EQ(NomeComparavel(QStringLiteral("José Conceição")), QStringLiteral("JOSE CONCEICAO"));
}

} // namespace
