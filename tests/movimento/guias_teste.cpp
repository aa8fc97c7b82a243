// Company guides and worker guide lines.

#include "base_teste.h"
#include "cadastro/endereco.h"
#include "movimento/guiaempresa.h"
#include "movimento/guiatrabalhador.h"
#include "util/utilitarios.h"

namespace {

const QString Id = QStringLiteral("123456789012345678901234567890");
const QString Chave1 = QStringLiteral("858200000012345678901234567890123456789012345678");

class Guias : public TesteComBase {
protected:
  void PreencherEmpresa(TGuiaEmpresa &g, const QString &chave) {
    g.Chave = chave;
    g.IdentificadorArquivo = Id;
    g.DataRecolhimento = CodificarData(2024, 5, 15);
    g.Total = 1234.56;
    TEmpresa &e = g.Empresa();
    e.TipoInscricao = 1;
    e.Inscricao = QStringLiteral("11222333000181");
    e.RazaoSocial = QStringLiteral("PADARIA D'OESTE LTDA");
    e.DDD = QStringLiteral("61");
    e.Telefone = QStringLiteral("33334444");
    e.FPAS = QStringLiteral("507");
    e.Simples = 1;
    e.CNAE = QStringLiteral("1091101");
    TEndereco &end = e.Endereco();
    end.Logradouro = QStringLiteral("RUA A 1");
    end.Bairro = QStringLiteral("CENTRO");
    end.Localidade = QStringLiteral("BRASILIA");
    end.UF = QStringLiteral("DF");
    end.CEP = QStringLiteral("70000000");
  }
  void PreencherTrabalhador(TGuiaTrabalhador &g, qint64 pis) {
    g.Chave = Chave1;
    g.Trabalhador().Nome = QStringLiteral("JOSE DA SILVA");
    g.Trabalhador().Nascimento = CodificarData(1980, 1, 2);
    g.Trabalhador().CTPS = QStringLiteral("1234567");
    g.Trabalhador().SerieCTPS = QStringLiteral("12345");
    TVinculo &v = g.Vinculo();
    v.PIS = pis;
    v.Admissao = CodificarData(2010, 3, 1);
    v.Categoria = 1;
    v.DataMovimentacao = CodificarData(2024, 4, 30);
    v.CodigoMovimentacao = QStringLiteral("I1");
    v.AvisoPrevio = 2;
    TRescisao &r = g.Rescisao();
    r.RemuneracaoAnterior = 3000;
    r.RemuneracaoRescisao = 1500.5;
    r.ValorAvisoPrevio = 3000;
    r.SaldoRescisorio = 45678.9; // the base of the termination fine
    int n = 1;
    // Numbers 1 to 20 go in turn, plus 0.01, to the five values of each of the four parcels:
    // ParcelaAnterior gets 1.01 to 5.01, ParcelaRescisao 6.01 to 10.01, ParcelaAvisoPrevio 11.01
    // to 15.01 (its Contribuicao, fourth, is 14.01) and ParcelaMultaRescisoria 16.01 to 20.01, so
    // each of the twenty stored columns holds a distinct value.
    for (TParcelaRescisao *p : {&r.ParcelaAnterior, &r.ParcelaRescisao, &r.ParcelaAvisoPrevio,
                                &r.ParcelaMultaRescisoria})
      for (double *x : {&p->Deposito, &p->Jam, &p->Multa, &p->Contribuicao, &p->MultaContribuicao})
        *x = n++ + 0.01;
  }
};

TEST_F(Guias, GuiaEmpresaGravaLeAtualizaEExclui) {
  TGuiaEmpresa g;
  // A provisional key of 44 nines, which the next step replaces.
  PreencherEmpresa(g, QStringLiteral("9").repeated(44));
  ASSERT_TRUE(g.GravarGuiaGerada()) << g.Mensagem.toStdString();

  // The closing gives the guide its real key and total.
  ASSERT_TRUE(g.AtualizarCodigoBarras(QStringLiteral("9").repeated(44), Chave1, 99.9));
  TGuiaEmpresa l;
  ASSERT_TRUE(l.LocalizarPorCodigoBarras(Chave1));
  // Exactly one row, so the move did not leave a copy under the provisional key.
  ASSERT_EQ(l.QuantidadeRegistros(), 1);
  EXPECT_EQ(l.IdentificadorArquivo, Id);
  EXPECT_EQ(l.Empresa().TipoInscricao, 1);
  EXPECT_EQ(l.Empresa().InscricaoFormatada(), QStringLiteral("11222333000181"));
  EXPECT_EQ(l.Empresa().RazaoSocial, QStringLiteral("PADARIA D'OESTE LTDA"));
  EXPECT_EQ(l.Empresa().Endereco().UF, QStringLiteral("DF"));
  EXPECT_EQ(l.Empresa().Endereco().CEP, QStringLiteral("70000000"));
  EXPECT_EQ(l.Empresa().FPAS, QStringLiteral("507"));
  EXPECT_EQ(l.Empresa().Simples, 1);
  EXPECT_EQ(l.Empresa().CNAE, QStringLiteral("1091101"));
  // Banco, DataQuitacao and the other bank fields were never set, so they read back empty or as
  // NullDate.
  EXPECT_TRUE(l.Banco.isEmpty());
  EXPECT_DOUBLE_EQ(l.DataRecolhimento, CodificarData(2024, 5, 15));
  EXPECT_EQ(l.DataQuitacao, NullDate);
  EXPECT_DOUBLE_EQ(l.Total, 99.9);

  // A second store of the same key updates the row.
  l.Total = 10;
  l.Empresa().RazaoSocial = QStringLiteral("OUTRA");
  // The key is already stored, so this call rewrites the row's name and total and inserts no
  // second row.
  ASSERT_TRUE(l.GravarGuiaGerada());
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA WHERE NO_RAZAO_SOCIAL = 'OUTRA' "
                                  "AND VR_TOTAL_RECOLHIDO = 10")),
            1);

  // With an empty key the UPDATE runs and changes nothing.
  TGuiaEmpresa vazia;
  PreencherEmpresa(vazia, QString());
  // The call still reports success even though the blank key matches no row.
  EXPECT_TRUE(vazia.GravarGuiaGerada());
  // Still one row: the blank key neither inserted nor changed anything.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA")), 1);

  TGuiaEmpresa a;
  // LocalizarPorArquivo finds guides by the file identifier, here the one set by PreencherEmpresa.
  EXPECT_TRUE(a.LocalizarPorArquivo(Id));
  EXPECT_EQ(a.Chave, Chave1);
  // An identifier with no guides makes the lookup fail.
  EXPECT_FALSE(a.LocalizarPorArquivo(QStringLiteral("0")));
  // The quoted second key matches no row, so only Chave1's guide comes back, ordered by the named
  // column.
  EXPECT_TRUE(a.LocalizarPorCodigosBarras({Chave1, QStringLiteral("x' OR 1=1 --")}, QStringLiteral("NO_RAZAO_SOCIAL")));
  EXPECT_EQ(a.QuantidadeRegistros(), 1);

  // Removes every guide stored under the file identifier, which leaves the table empty.
  EXPECT_TRUE(a.ExcluirGuiasArquivo(Id));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA")), 0);
}

// A run that knows the stored keys (read once, kept as it writes) stores every
// guide exactly as one that asks the database for each key: the same rows,
// inserted or updated alike, whatever the blanks around a key.
TEST_F(Guias, ChavesConhecidasGravamComoAsConsultadas) {
  // A 48-character provisional key that is reused after each move to a real key.
  const QString provisoria = QStringLiteral("9").repeated(48);
  // Runs the same sequence of stores against a fresh table and returns every row as text, so the
  // two modes can be compared line by line.
  const auto rodar = [&](bool conhecidas) {
    // Clears the table so that both runs start from the same two rows.
    conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG08_GUIA_TOTALIZADORA"));
    // Stored before the run: a key with trailing blanks and another one.
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NO_RAZAO_SOCIAL) "
        "VALUES ('K1  ', '1', 'ANTES 1')"));
    conexao->ExecutarComando(QStringLiteral(
        "INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NO_RAZAO_SOCIAL) "
        "VALUES ('K0', '1', 'ANTES 0')"));
    TGuiaEmpresa g;
    // With known keys the guide reads the stored keys once and keeps that set up to date as it
    // writes, instead of querying for each key.
    if (conhecidas)
      g.ConhecerChaves();
    int passo = 0;
    const auto gravar = [&](const QString &chave) {
      PreencherEmpresa(g, chave);
      // Each store writes its step number into the name, so the final rows show which call was the
      // last to write each key.
      g.Empresa().RazaoSocial = QStringLiteral("PASSO %1").arg(++passo);
      EXPECT_TRUE(g.GravarGuiaGerada()) << passo;
    };
    gravar(QStringLiteral("K1"));         // stored with blanks: updated
    gravar(provisoria);                   // new: inserted
    EXPECT_TRUE(g.AtualizarCodigoBarras(provisoria, QStringLiteral("K2"), 1));
    gravar(provisoria);                   // new again once moved away
    EXPECT_TRUE(g.AtualizarCodigoBarras(provisoria, QStringLiteral("K3 "), 2));
    gravar(QStringLiteral("K3"));         // the moved key: updated
    gravar(QStringLiteral(" K4"));        // inserted trimmed
    gravar(QStringLiteral("K4"));         // updated
    gravar(QString());                    // a blank key changes nothing
    EXPECT_TRUE(g.AtualizarCodigoBarras(QStringLiteral("ZZ"), QStringLiteral("K5"), 3)); // no row moves
    gravar(QStringLiteral("K5"));         // so K5 is new
    EXPECT_TRUE(g.ExcluirGuias(QStringLiteral("WHERE CO_BARRAS = 'K2'")));
    gravar(QStringLiteral("K2"));         // removed: inserted again
    gravar(QStringLiteral("K0"));         // stored before: updated
    // Five keys are inserted or updated: K0 and K1 came before the run, K2 to K5 were added during
    // it, and the provisional key is moved away each time, giving the six rows checked below.
    QStringList linhas;
    const auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO FROM "
        "QHBTBG08_GUIA_TOTALIZADORA ORDER BY CO_BARRAS, NO_RAZAO_SOCIAL"));
    for (d->First(); !d->Eof(); d->Next())
      linhas << QStringLiteral("[%1|%2|%3|%4]")
                    .arg(d->Campo(0).AsString(), d->Campo(1).AsString(), d->Campo(2).AsString(),
                         d->Campo(3).AsString());
    return linhas;
  };
  const QStringList consultadas = rodar(false);
  EXPECT_EQ(consultadas.size(), 6) << consultadas.join(QLatin1Char('\n')).toStdString();
  // Both modes must leave identical rows, with matching names, identifiers and totals.
  EXPECT_EQ(rodar(true), consultadas);
}

TEST_F(Guias, GuiaProcessadaAtualizaBancoOuInclui) {
  TGuiaEmpresa g;
  PreencherEmpresa(g, QString());
  // GravarGuiaProcessada refuses a guide with no key, unlike GravarGuiaGerada.
  EXPECT_FALSE(g.GravarGuiaProcessada()); // no key

  PreencherEmpresa(g, Chave1);
  ASSERT_TRUE(g.GravarGuiaGerada());
  g.Banco = QStringLiteral("104");
  g.Agencia = QStringLiteral("1234");
  g.DataQuitacao = CodificarData(2024, 5, 16);
  g.DataProcessamento = CodificarData(2024, 5, 17);
  // The key is stored, so the bank's fields are written into the existing row.
  ASSERT_TRUE(g.GravarGuiaProcessada());
  TGuiaEmpresa l;
  ASSERT_TRUE(l.LocalizarPorCodigoBarras(Chave1));
  EXPECT_EQ(l.Banco, QStringLiteral("104"));
  EXPECT_EQ(l.Agencia, QStringLiteral("1234"));
  EXPECT_DOUBLE_EQ(l.DataProcessamento, CodificarData(2024, 5, 17));
  EXPECT_DOUBLE_EQ(l.Total, 1234.56); // untouched by the bank's data

  // An unknown key is inserted without a total.
  TGuiaEmpresa n;
  // This key was never stored, so the processed guide is inserted.
  PreencherEmpresa(n, QStringLiteral("1").repeated(48));
  n.Banco = QStringLiteral("001");
  ASSERT_TRUE(n.GravarGuiaProcessada());
  ASSERT_TRUE(l.LocalizarPorCodigoBarras(QStringLiteral("1").repeated(48)));
  // The bank code is stored as a number, so "001" reads back as "1".
  EXPECT_EQ(l.Banco, QStringLiteral("1"));
  // Inserted from the bank's data alone, so no total is recorded.
  EXPECT_DOUBLE_EQ(l.Total, 0);
}

TEST_F(Guias, GuiaTrabalhadorGravaELeOsVinteValores) {
  TGuiaTrabalhador g;
  // The PIS becomes part of the worker line's key, along with the admission date and category set
  // by the fixture.
  PreencherTrabalhador(g, 12345678901);
  ASSERT_TRUE(g.GravarGuiaTrabalhador()) << g.Mensagem.toStdString();
  // Same key again: an update, not a second row.
  g.Rescisao().ParcelaMultaRescisoria.MultaContribuicao = 777.77;
  ASSERT_TRUE(g.GravarGuiaTrabalhador());
  // The second store matched the first row, so the table still has one row.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL")), 1);

  // The lines are read through their company guide.
  TGuiaTrabalhador l;
  l.Chave = Chave1;
  // Succeeds with no rows while no company guide exists under Chave1, because worker lines are
  // read through that guide.
  ASSERT_TRUE(l.ConsultarGuiasTrabalhador());
  EXPECT_EQ(l.QuantidadeRegistros(), 0);
  TGuiaEmpresa e;
  PreencherEmpresa(e, Chave1);
  ASSERT_TRUE(e.GravarGuiaGerada());
  ASSERT_TRUE(l.ConsultarGuiasTrabalhador());
  ASSERT_EQ(l.QuantidadeRegistros(), 1);
  // The PIS is read back as text.
  EXPECT_EQ(l.Trabalhador().PIS, QStringLiteral("12345678901"));
  EXPECT_EQ(l.Trabalhador().Nome, QStringLiteral("JOSE DA SILVA"));
  EXPECT_EQ(l.Trabalhador().CTPS, QStringLiteral("1234567"));
  EXPECT_DOUBLE_EQ(l.Vinculo().Admissao, CodificarData(2010, 3, 1));
  EXPECT_EQ(l.Vinculo().CodigoMovimentacao, QStringLiteral("I1"));
  EXPECT_EQ(l.Vinculo().AvisoPrevio, 2);
  // DataDissidio was never set, so it reads back as NullDate.
  EXPECT_EQ(l.Rescisao().DataDissidio, NullDate);
  EXPECT_DOUBLE_EQ(l.Rescisao().RemuneracaoRescisao, 1500.5);
  EXPECT_DOUBLE_EQ(l.Rescisao().SaldoRescisorio, 45678.9);
  EXPECT_DOUBLE_EQ(l.Rescisao().ParcelaAnterior.Deposito, 1.01);
  EXPECT_DOUBLE_EQ(l.Rescisao().ParcelaRescisao.Deposito, 6.01);
  EXPECT_DOUBLE_EQ(l.Rescisao().ParcelaAvisoPrevio.Contribuicao, 14.01);
  EXPECT_DOUBLE_EQ(l.Rescisao().ParcelaMultaRescisoria.Deposito, 16.01);
  EXPECT_DOUBLE_EQ(l.Rescisao().ParcelaMultaRescisoria.MultaContribuicao, 777.77);
}

TEST_F(Guias, ConsultaPorChavesDeTrabalhadorEmGruposDeTres) {
  TGuiaEmpresa e;
  PreencherEmpresa(e, Chave1);
  ASSERT_TRUE(e.GravarGuiaGerada());
  QStringList chaves;
  // Five workers share one company guide and one admission date, and differ only by PIS.
  for (qint64 pis : {11111111111LL, 22222222222LL, 33333333333LL, 44444444444LL, 55555555555LL}) {
    TGuiaTrabalhador g;
    PreencherTrabalhador(g, pis);
    ASSERT_TRUE(g.GravarGuiaTrabalhador());
    // Each worker key is its PIS, then the admission date as 2010-03-01, then category 1.
    chaves << QString::number(pis) + QStringLiteral("2010-03-011");
  }
  TGuiaTrabalhador g;
  g.Chave = Chave1;
  const QString cinco = g.SqlConsultaGuias(chaves, QString());
  // Five keys form two groups of three that overlap by one key: the first three keys, then the
  // third to the fifth, joined by a single union.
  EXPECT_EQ(cinco.count(QStringLiteral(" union ")), 1);
  const qsizetype uniao = cinco.indexOf(QStringLiteral(" union "));
  EXPECT_TRUE(cinco.left(uniao).endsWith(QStringLiteral("IN ('111111111112010-03-011','222222222222010-03-011',"
                                                        "'333333333332010-03-011')")));
  EXPECT_TRUE(cinco.endsWith(QStringLiteral("IN ('333333333332010-03-011','444444444442010-03-011',"
                                            "'555555555552010-03-011')")));
  // Two keys fit in one group, so no union is needed.
  EXPECT_EQ(g.SqlConsultaGuias(chaves.mid(0, 2), QString()).count(QStringLiteral(" union ")), 0);

  ASSERT_TRUE(g.ConsultarGuiasTrabalhador(chaves, QStringLiteral("NU_PIS_GUIA")));
  // The third worker appears in both groups, but the union returns it only once, so there are five
  // rows.
  EXPECT_EQ(g.QuantidadeRegistros(), 5); // the union drops the shared k3
  EXPECT_EQ(g.Trabalhador().PIS, QStringLiteral("11111111111"));
  // A single key selects only that worker's line.
  ASSERT_TRUE(g.ConsultarGuiasTrabalhador({chaves[3]}, QStringLiteral("NU_PIS_GUIA")));
  EXPECT_EQ(g.QuantidadeRegistros(), 1);
  EXPECT_EQ(g.Trabalhador().PIS, QStringLiteral("44444444444"));
  // A column that is not one of the guide's is not ordered by.
  EXPECT_FALSE(g.SqlConsultaGuias({}, QStringLiteral("1; DROP TABLE X")).contains(QStringLiteral("DROP")));

  // Paid guides: only once the bank's dates are there.
  TGuiaTrabalhador p;
  PreencherTrabalhador(p, 22222222222LL);
  p.Vinculo().TipoInscricao = 1;
  p.Vinculo().Inscricao = 11222333000181LL;
  // The company guide has no quitting or processing date yet, so no worker guide counts as paid.
  ASSERT_TRUE(p.LocalizarGuiasPagas());
  EXPECT_EQ(p.QuantidadeRegistros(), 0);
  e.DataQuitacao = CodificarData(2024, 5, 16);
  e.DataProcessamento = CodificarData(2024, 5, 17);
  // Stores the bank's dates on the company guide, after which the worker's guide is found as paid.
  ASSERT_TRUE(e.GravarGuiaProcessada());
  ASSERT_TRUE(p.LocalizarGuiasPagas());
  EXPECT_EQ(p.QuantidadeRegistros(), 1);
}

} // namespace
