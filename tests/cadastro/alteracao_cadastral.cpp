// The registration-change log: recording the bank's name for a bond,
// rewriting a pending record, and settling the changes from the register tree.

#include "vinculo_fixture.h"

#include "app/arvore.h"
#include "cadastro/alteracaocadastral.h"
#include "cadastro/operacoesvinculo.h"

namespace {

class TesteAlteracao : public TesteVinculo {
protected:
  // The bond every test works on; its values match the key columns InserirConta writes (type 1,
  // CnpjAlfa, PIS 13000000010, category 1, admission '2005-03-01').
  const TChaveVinculo chave{1, CnpjAlfa, 13000000010, 1, Data(1, 3, 2005)};

  // Adds an account row for the bond of chave under bank company 777, so
  // RespostaSimConfirmaOsDaContaComAqueleNome can tie a bank worker number to a name; the name
  // goes into a quoted SQL literal.
  void InserirConta(qint64 empregadoBelvo, const QString &nome) {
    Executar(QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_EMPRESA_BELVO) "
                            "VALUES (1, %1, 13000000010, 1, '2005-03-01', '%2', %3, 777)")
                 .arg(CnpjAlfa)
                 .arg(nome)
                 .arg(empregadoBelvo));
  }

  // The bond's records as "bank worker number:confirmation:previous content".
  QStringList Registros() {
    QStringList r;
    // Ordering by bank worker number keeps the list stable, so tests can compare whole lists such
    // as {"5002:…", "6001:…"}.
    auto d = conexao->AbrirConsulta(QStringLiteral(
        "SELECT NU_EMPREGADO_BELVO_ALT_CDSTL, IC_CONFIRMACAO, DE_CONTEUDO_ANTERIOR, NU_TIPO_ALTERACAO FROM "
        "QHBTBG05_ALTERACAO_CADASTRAL ORDER BY NU_EMPREGADO_BELVO_ALT_CDSTL"));
    // One string per record; the confirmation flag is trimmed so padding around it does not enter
    // the string.
    for (d->First(); !d->Eof(); d->Next())
      r << d->Campo(QStringLiteral("NU_EMPREGADO_BELVO_ALT_CDSTL")).AsString() + QLatin1Char(':') +
               d->Campo(QStringLiteral("IC_CONFIRMACAO")).AsString().trimmed() + QLatin1Char(':') +
               d->Campo(QStringLiteral("DE_CONTEUDO_ANTERIOR")).AsString() + QLatin1Char(':') +
               d->Campo(QStringLiteral("NU_TIPO_ALTERACAO")).AsString();
    return r;
  }

  // Reads the registered name for the PIS of chave, showing whether resolving a change rewrote it.
  QString NomeTrabalhador() {
    return Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 13000000010"),
                 QStringLiteral("NO_EMPREGADO"));
  }
};

// CarregarRegistro leaves the worker named "ANA PEREIRA"; the bank names below differ from it or
// match it ignoring case.
TEST_F(TesteAlteracao, RegistroDoNomeDoBanco) {
  CarregarRegistro();
  TAlteracaoCadastral alt;
  EXPECT_TRUE(alt.NomeConfere(QStringLiteral("ana pereira"), 13000000010)) << "case is ignored";
  EXPECT_FALSE(alt.NomeConfere(QStringLiteral("ANA P SILVA"), 13000000010));

  // The same name: nothing recorded.
  ASSERT_TRUE(alt.RegistrarAlteracaoNome(chave, QStringLiteral("Ana Pereira"), 777, 5001));
  EXPECT_TRUE(Registros().isEmpty());

  ASSERT_TRUE(alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 777, 5001));
  // Reads as bank worker 5001, confirmation N, previous content ANA PEREIRA (the registered name)
  // and change type 406.
  EXPECT_EQ(Registros(), QStringList{"5001:N:ANA PEREIRA:406"});
  // A second load for the same bond and bank worker number rewrites it.
  TAlteracaoCadastral outra;
  // Same bond and bank worker number but company 778: still one record, now carrying 778, so the
  // company is rewritten, not part of what tells records apart.
  ASSERT_TRUE(outra.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 778, 5001));
  EXPECT_EQ(Registros(), QStringList{"5001:N:ANA PEREIRA:406"});
  EXPECT_EQ(Valor(QStringLiteral("SELECT NU_EMPRESA_BELVO_ALT_CADASTRAL FROM QHBTBG05_ALTERACAO_CADASTRAL"),
                  QStringLiteral("NU_EMPRESA_BELVO_ALT_CADASTRAL")),
            "778");
  // Another bank worker number adds a record.
  ASSERT_TRUE(outra.RegistrarAlteracaoNome(chave, QStringLiteral("ANA PEREIRA SILVA"), 777, 5002));
  EXPECT_EQ(Registros().size(), 2);

  // Loading the records back.
  TAlteracaoCadastral lida;
  // The select and from parts come from the class; the ORDER BY uses the ALTCAD alias, which the
  // query needs SqlFrom to define, and puts 5001 first.
  lida.DefinirDataSet(conexao->AbrirConsulta(lida.SqlSelect + lida.SqlFrom +
                                             QStringLiteral("ORDER BY ALTCAD.NU_EMPREGADO_BELVO_ALT_CDSTL")));
  lida.Primeiro();
  EXPECT_EQ(lida.PIS, "13000000010");
  EXPECT_EQ(lida.Admissao, Data(1, 3, 2005));
  EXPECT_EQ(lida.Confirmacao, "N");
  EXPECT_EQ(lida.EmpregadoBelvo, "5001");
  // Trabalhador() gives the joined worker, whose name is the registered one, not the bank's.
  EXPECT_EQ(lida.Trabalhador()->Nome, "ANA PEREIRA");

  // Deleting by bond, then everything.
  lida.Inicializar();
  lida.TipoInscricao = QStringLiteral("1");
  lida.Inscricao = QString::number(CnpjAlfa);
  lida.PIS = QStringLiteral("13000000029");
  ASSERT_TRUE(lida.ExcluirAlteracoes(false));
  EXPECT_EQ(Registros().size(), 2) << "another PIS";
  lida.PIS = QStringLiteral("13000000010");
  lida.Admissao = Data(1, 3, 2005);
  // With the bond's PIS and admission date set, both of its records go.
  ASSERT_TRUE(lida.ExcluirAlteracoes(false));
  EXPECT_TRUE(Registros().isEmpty());
  ASSERT_TRUE(outra.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 777, 5001));
  // The true form is the delete of everything; here it leaves the table empty after one record was
  // added back.
  ASSERT_TRUE(lida.ExcluirAlteracoes(true));
  EXPECT_TRUE(Registros().isEmpty());
}

TEST_F(TesteAlteracao, RespostaNaoAdotaONomeDoBanco) {
  CarregarRegistro();
  TAlteracaoCadastral alt;
  alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 777, 5001);
  alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA PEREIRA SILVA"), 777, 5002);
  ASSERT_EQ(Registros().size(), 2);

  // A bank name that fails the worker's name check: nothing changes.
  EXPECT_FALSE(alt.ResolverAlteracao(chave, QLatin1Char('N'), QStringLiteral("ANA  SILVA")));
  EXPECT_EQ(alt.Mensagem, "0093");
  EXPECT_EQ(Registros().size(), 2);
  EXPECT_EQ(NomeTrabalhador(), "ANA PEREIRA");

  // A valid name with 'N' becomes the registered name and removes every record of the bond.
  ASSERT_TRUE(alt.ResolverAlteracao(chave, QLatin1Char('N'), QStringLiteral("ANA P SILVA"))) << alt.Mensagem.toStdString();
  EXPECT_TRUE(Registros().isEmpty()) << "every change of the bond is deleted";
  EXPECT_EQ(NomeTrabalhador(), "ANA P SILVA");
  // ResolverAlteracao leaves no transaction open behind it.
  EXPECT_FALSE(conexao->EmTransacao());
}

// Answering 'S' with a name keeps and confirms the record whose account carries that name (5002),
// deletes the bond's other records (5001) and leaves record 6001 of the 2011 bond untouched.
TEST_F(TesteAlteracao, RespostaSimConfirmaOsDaContaComAqueleNome) {
  CarregarRegistro();
  InserirConta(5001, QStringLiteral("ANA P SILVA"));
  InserirConta(5002, QStringLiteral("ANA PEREIRA SILVA"));
  TAlteracaoCadastral alt;
  alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 777, 5001);
  alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA PEREIRA SILVA"), 777, 5002);
  // A change of another bond stays.
  alt.RegistrarAlteracaoNome({1, CnpjAlfa, 13000000010, 1, Data(3, 1, 2011)}, QStringLiteral("ANA P SILVA"), 777,
                             6001);

  ASSERT_TRUE(alt.ResolverAlteracao(chave, QLatin1Char('S'), QStringLiteral("ANA PEREIRA SILVA")));
  EXPECT_EQ(Registros(), (QStringList{"5002:S:ANA PEREIRA:406", "6001:N:ANA PEREIRA:406"}));
  EXPECT_EQ(NomeTrabalhador(), "ANA PEREIRA") << "confirming keeps the registered name";
  TAlteracaoCadastral pendente;
  pendente.TipoInscricao = QStringLiteral("1");
  pendente.Inscricao = QString::number(CnpjAlfa);
  pendente.PIS = QStringLiteral("13000000010");
  pendente.Categoria = QStringLiteral("1");
  pendente.Admissao = Data(1, 3, 2005);
  // With no bank worker number the bond still has record 5002, and this answers true; narrowed to
  // 5001, whose record was deleted, it answers false.
  EXPECT_TRUE(pendente.AlteracaoPendente());
  pendente.EmpregadoBelvo = QStringLiteral("5001");
  EXPECT_FALSE(pendente.AlteracaoPendente());
}

// What the register tree's registration-change node and "Excl&uir" on a
// worker node run, inside the transaction the main window holds.
TEST_F(TesteAlteracao, OperacoesDaArvore) {
  CarregarRegistro();
  InstalarOperacoesCadastro();
  TOperacoesCadastro &op = OperacoesCadastro();
  EXPECT_EQ(op.ValidarNomeTrabalhador(QStringLiteral("ANA P SILVA")), "");
  EXPECT_EQ(op.ValidarNomeTrabalhador(QStringLiteral("ANA  SILVA")), "0093");

  TAlteracaoCadastral alt;
  alt.RegistrarAlteracaoNome(chave, QStringLiteral("ANA P SILVA"), 777, 5001);
  {
    // The transaction is destroyed without Confirmar, so the rename done by ConfirmarAlteracao is
    // rolled back: name and record count are as before.
    TTransacao transacao(conexao.get());
    ASSERT_TRUE(op.ConfirmarAlteracao(1, 1, QStringLiteral("N"), QStringLiteral("ANA P SILVA"), Data(1, 3, 2005),
                                      13000000010, CnpjAlfa));
    // Not committed: the main window rolls back what it does not confirm.
  }
  EXPECT_EQ(NomeTrabalhador(), "ANA PEREIRA");
  EXPECT_EQ(Registros().size(), 1);

  // The node of a bond at CeiGama for PIS 13000000126, which CarregarRegistro is expected to hold.
  TRecArvore registro;
  registro.TipoInscricao = 2;
  registro.Inscricao = CeiGama;
  registro.Pis = 13000000126;
  registro.Categoria = 1;
  registro.DataAdmissao = Data(1, 3, 2005);
  {
    TTransacao transacao(conexao.get());
    ASSERT_TRUE(op.ExcluirVinculo(registro));
    // Committing makes the deletes visible to the counts below; without it they would roll back
    // like the block above.
    transacao.Confirmar();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000126")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG07_COMPLEMENTO_SALDO WHERE NU_PIS = 13000000126")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT NU_PIS FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 13000000126")), 0);
  // A default TOperacoesCadastro replaces the installed one, so later tests start without it.
  OperacoesCadastro() = TOperacoesCadastro();
}

} // namespace
