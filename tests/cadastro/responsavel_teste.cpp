// The declarant: contact check, insert, load, collection-opening row and the
// moves of states between rows when the declarant's inscription changes.

#include "empresa_fixture.h"

#include "cadastro/responsavel.h"

TEST(Responsavel, Contato) {
  TResponsavel r;
  // Letters and single spaces pass. Digits, an empty text, a leading space, a double space, the
  // accented É and "AAAA" give 0097. A letter repeated three times inside a name gives 0177, in
  // any case. A doubled letter (ANNA) passes.
  struct {
    const char *contato;
    const char *codigo;
  } casos[] = {
      {"JOAO DA SILVA", ""}, {"maria souza", ""},   {"JOAO 2", "0097"},   {"", "0097"},
      {" JOAO", "0097"},     {"JOAO  SILVA", "0097"}, {"AAAA", "0097"},   {"JOSÉ", "0097"},
      {"JOAAAO", "0177"},    {"JoAaAo", "0177"},     {"ANNA", ""},
  };
  for (const auto &c : casos) {
    r.Contato = QString::fromUtf8(c.contato);
    // The return is true exactly when the expected code is empty.
    EXPECT_EQ(r.ValidarContato(), *c.codigo == 0) << c.contato;
    EXPECT_EQ(r.Mensagem.toStdString(), c.codigo) << c.contato;
  }
  // Trailing spaces are trimmed and accepted, while a leading space fails with 0097 above.
  r.Contato = QStringLiteral("JOAO SILVA  ");
  EXPECT_TRUE(r.ValidarContato());
  EXPECT_EQ(r.Contato, QStringLiteral("JOAO SILVA"));
}

class ResponsavelBase : public TesteCadastro {
protected:
  // The declarant as the tree would hold it after loading.
  TChaveResponsavel ChaveAtual() {
    TResponsavel r;
    r.CarregarResponsavel();
    if (r.QuantidadeRegistros() == 0)
      return {};
    return {r.TipoInscricao, r.InscricaoNumero(), r.Estado};
  }
  // Counts the rows in state R or A, the two states that carry the declarant.
  int Declarantes() {
    return Contar(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA IN ('R','A')"));
  }
  // Shows the first collection-opening row as "type number date", or "-" when the table is empty.
  QString Abertura() {
    auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO FROM "
                                                   "QHBTBG01_ABERTURA_RECOLHIMENTO"));
    if (d->IsEmpty())
      return QStringLiteral("-");
    return d->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsString() + QLatin1Char(' ') +
           d->Campo(QStringLiteral("NU_INSCRICAO")).AsString() + QLatin1Char(' ') +
           d->Campo(QStringLiteral("DT_PAGAMENTO")).AsString();
  }
};

TEST_F(ResponsavelBase, IncluirECarregar) {
  TResponsavel r;
  // An empty table still loads successfully, with zero rows and empty fields.
  EXPECT_TRUE(r.CarregarResponsavel());
  EXPECT_EQ(r.QuantidadeRegistros(), 0);
  EXPECT_EQ(r.TipoInscricao, 0);
  EXPECT_TRUE(r.RazaoSocial.isEmpty());

  PreencherValido(r, 1, CnpjA, QStringLiteral("ESCRITORIO CONTABIL ALFA"));
  r.Contato = QStringLiteral("JOAO DA SILVA");
  r.Email = QStringLiteral("joao@alfa.com.br");
  r.Endereco().CEP = QStringLiteral("01001000");
  ASSERT_TRUE(r.Incluir());
  // Incluir stores the row in state R.
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("R"));
  // Bare numbers for CEP, DDD and telephone; the company codes stay empty.
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_CEP")), QStringLiteral("1001000"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_DDD")), QStringLiteral("11"));
  EXPECT_EQ(Coluna(1, CnpjA, QStringLiteral("NU_INSS")), QString());

  TResponsavel lido;
  ASSERT_TRUE(lido.CarregarResponsavel());
  ASSERT_EQ(lido.QuantidadeRegistros(), 1);
  EXPECT_EQ(lido.TipoInscricao, 1);
  EXPECT_EQ(lido.Inscricao, QStringLiteral("11222333000181"));
  EXPECT_EQ(lido.RazaoSocial, QStringLiteral("ESCRITORIO CONTABIL ALFA"));
  EXPECT_EQ(lido.Contato, QStringLiteral("JOAO DA SILVA"));
  EXPECT_EQ(lido.Email, QStringLiteral("joao@alfa.com.br"));
  EXPECT_EQ(lido.Estado, QStringLiteral("R"));
  EXPECT_EQ(lido.Endereco().CEP, QStringLiteral("1001000"));
  EXPECT_EQ(lido.Endereco().UF, QStringLiteral("SP"));
  EXPECT_EQ(lido.DDD, QStringLiteral("11"));
  EXPECT_EQ(lido.Telefone, QStringLiteral("33334444"));

  // A CEI declarant loads with its 14-digit inscription and formats to 12.
  TEstabelecimento &e = lido;
  // The row is found through the base class's lookup by key 1/CnpjA. Key 2/CeiA finds no row.
  ASSERT_TRUE(e.LocalizarPorInscricao(1, CnpjA));
  EXPECT_EQ(e.QuantidadeRegistros(), 1);
  ASSERT_TRUE(e.LocalizarPorInscricao(2, CeiA));
  EXPECT_EQ(e.QuantidadeRegistros(), 0);
}

TEST_F(ResponsavelBase, IncluirChaveRepetidaPassaOErroAdiante) {
  TResponsavel r;
  PreencherValido(r, 1, CnpjA, QStringLiteral("ALFA"));
  ASSERT_TRUE(r.Incluir());
  // The second insert throws after leaving 0144 in Mensagem, and only one row remains.
  EXPECT_THROW(r.Incluir(), std::exception);
  EXPECT_EQ(r.Mensagem, QStringLiteral("0144"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA")), 1);
}

TEST_F(ResponsavelBase, DataDePagamentoCriaEDepoisAtualizaAUnicaLinha) {
  TResponsavel r;
  r.TipoInscricao = 1;
  r.Inscricao = QString::number(CnpjA);
  r.DataPagamento = CodificarData(2024, 5, 10);
  // With no opening row yet, the first call inserts one.
  ASSERT_TRUE(r.GravarDataPagamento());
  EXPECT_EQ(Abertura(), QStringLiteral("1 11222333000181 10/05/2024"));
  r.TipoInscricao = 2;
  r.Inscricao = QString::number(CeiA);
  // The fraction 0.75 is dropped, so the stored date is 03/06/2024.
  r.DataPagamento = CodificarData(2024, 6, 3) + 0.75; // the time is dropped
  ASSERT_TRUE(r.GravarDataPagamento());
  EXPECT_EQ(Abertura(), QStringLiteral("2 111222333443 03/06/2024"));
  // NullDate and DataInvalida both leave the date column empty while keeping the key.
  for (double semData : {NullDate, DataInvalida}) {
    r.DataPagamento = semData;
    ASSERT_TRUE(r.GravarDataPagamento());
    EXPECT_EQ(Abertura(), QStringLiteral("2 111222333443 "));
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 1);
}

// Each case: the rows before, the declarant's new key, the states after.
TEST_F(ResponsavelBase, AlterarMoveOsEstadosEntreAsLinhas) {
  // Each case: the rows before, the declarant's new key, and the states after.
  struct Caso {
    const char *nome;
    QString estadoAnterior;   // the declarant's row before (key 1/CnpjA)
    bool empresaNova;         // whether the new key (1/CnpjB) is an existing 'E' row
    qint64 novaInscricao;
    QString anteriorDepois;   // state of 1/CnpjA afterwards ("-" deleted)
    QString novaDepois;       // state of the new key afterwards
  };
  // An old R row is deleted, and an old A row becomes E. A free new key becomes R, and an existing
  // E row becomes A. Keeping the same inscription keeps the state.
  const Caso casos[] = {
      {"R para inscricao livre", QStringLiteral("R"), false, CnpjB, QStringLiteral("-"), QStringLiteral("R")},
      {"A para inscricao livre", QStringLiteral("A"), false, CnpjB, QStringLiteral("E"), QStringLiteral("R")},
      {"R para empresa existente", QStringLiteral("R"), true, CnpjB, QStringLiteral("-"), QStringLiteral("A")},
      {"A para empresa existente", QStringLiteral("A"), true, CnpjB, QStringLiteral("E"), QStringLiteral("A")},
      {"mesma inscricao", QStringLiteral("R"), false, CnpjA, QStringLiteral("R"), QStringLiteral("R")},
      {"mesma inscricao, A", QStringLiteral("A"), false, CnpjA, QStringLiteral("A"), QStringLiteral("A")},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Both tables are emptied for each case, so no case sees another's rows.
    Executar(QStringLiteral("DELETE FROM QHBTBG02_EMPRESA"));
    Executar(QStringLiteral("DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
    InserirEstabelecimento(1, CnpjA, c.estadoAnterior, QStringLiteral("DECLARANTE ANTIGO"), QStringLiteral("ANA"));
    if (c.empresaNova)
      InserirEstabelecimento(1, CnpjB, QStringLiteral("E"), QStringLiteral("EMPRESA BETA"));
    // The opening row starts on the old key. Every case expects it moved to the new one.
    Executar(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO VALUES (1, %1, '2024-05-10')").arg(CnpjA));

    TResponsavel r;
    PreencherValido(r, 1, c.novaInscricao, QStringLiteral("DECLARANTE NOVO"));
    r.Contato = QStringLiteral("PEDRO");
    // The key is read before the change, as the tree would hold it.
    ASSERT_TRUE(r.Alterar(ChaveAtual()));
    // With the same inscription, the old and new rows are one row, already checked on the next
    // line.
    if (c.novaInscricao != CnpjA)
      EXPECT_EQ(Estado(1, CnpjA), c.anteriorDepois);
    EXPECT_EQ(Estado(1, c.novaInscricao), c.novaDepois);
    // After every case exactly one row is in state R or A.
    EXPECT_EQ(Declarantes(), 1);
    // The declarant's data is in the row of the new key, and the collection
    // opening row follows it with its date.
    EXPECT_EQ(Coluna(1, c.novaInscricao, QStringLiteral("NO_RAZAO_SOCIAL")), QStringLiteral("DECLARANTE NOVO"));
    EXPECT_EQ(Coluna(1, c.novaInscricao, QStringLiteral("NO_CONTATO")), QStringLiteral("PEDRO"));
    EXPECT_EQ(Abertura(), QStringLiteral("1 %1 10/05/2024").arg(c.novaInscricao));
  }
}

TEST_F(ResponsavelBase, AlterarSemDeclaranteAnteriorCriaALinha) {
  TResponsavel r;
  PreencherValido(r, 2, CeiA, QStringLiteral("DECLARANTE CEI"));
  ASSERT_TRUE(r.Alterar(TChaveResponsavel{}));
  EXPECT_EQ(Estado(2, CeiA), QStringLiteral("R"));
}

TEST_F(ResponsavelBase, AlterarQueFalhaNoMeioNaoDeixaNadaPelaMetade) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("R"), QStringLiteral("DECLARANTE ANTIGO"));
  Executar(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO VALUES (1, %1, '2024-05-10')").arg(CnpjA));
  // The new row goes in, then removing the old one fails.
  BloquearEmpresa(QStringLiteral("DELETE"));
  TResponsavel r;
  PreencherValido(r, 1, CnpjB, QStringLiteral("DECLARANTE NOVO"));
  EXPECT_FALSE(r.Alterar(ChaveAtual()));
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("R"));
  EXPECT_EQ(Estado(1, CnpjB), QStringLiteral("-"));
  EXPECT_EQ(Abertura(), QStringLiteral("1 %1 10/05/2024").arg(CnpjA));
  // No transaction is left open after the failure.
  EXPECT_FALSE(conexao->EmTransacao());
}

TEST_F(ResponsavelBase, AlterarDentroDaTransacaoDoChamadorNaoConfirmaSozinho) {
  InserirEstabelecimento(1, CnpjA, QStringLiteral("R"), QStringLiteral("DECLARANTE ANTIGO"));
  {
    // Inside a caller's transaction, Alterar succeeds and leaves the transaction open. When
    // externa leaves scope without being confirmed, every change is undone.
    TTransacao externa(conexao.get());
    TResponsavel r;
    PreencherValido(r, 1, CnpjB, QStringLiteral("DECLARANTE NOVO"));
    ASSERT_TRUE(r.Alterar(ChaveAtual()));
    EXPECT_TRUE(conexao->EmTransacao());
    // Not confirmed: the caller's bracket rolls everything back.
  }
  EXPECT_EQ(Estado(1, CnpjA), QStringLiteral("R"));
  EXPECT_EQ(Estado(1, CnpjB), QStringLiteral("-"));
}
