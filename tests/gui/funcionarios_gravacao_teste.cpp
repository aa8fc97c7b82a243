// The worker screen's save, change, delete and cancel: each check's code
// under the prefix "40" with the typed data kept, the rows a new worker
// writes, and what a change of a bond with complements does.

#include "funcionarios_apoio.h"

#include "gui/modeloarvore.h"
#include "gui/principal.h"

#include <QPushButton>
#include <QTreeView>

#include <functional>

namespace {

// Appended to queries so they only see rows for the worker typed by DigitarTrabalhadorValido,
// whose saved name is BRUNO COSTA; the zero count in the refused-save test depends on this filter.
const QString DoBruno = QStringLiteral(" WHERE NU_PIS = 13000000029");

// Each case breaks one field of an otherwise valid worker. The save must then be refused with
// exactly one error dialog, focus on the field to correct on the visible page, every typed value
// kept, the screen still in inclusion and no row written.
TEST_F(TelaTrabalhador, SalvarRecusadoMostraOCodigoFocaOCampoEMantemODigitado) {
  // The widget that must get focus is not always the one changed: a typed agency with no bank
  // sends the cursor to edtBanco, and a percentage pension without a value sends it to
  // edtValorPensao.
  struct Caso {
    const char *nome;
    std::function<void(TfrmFuncionarios &)> alterar;
    const char *chave;
    std::function<QWidget *(TfrmFuncionarios &)> foco;
  };
  const Caso casos[] = {
      {"PIS com digito errado", [](TfrmFuncionarios &f) { f.edtPisPasep->setText(QStringLiteral("13000000028")); },
       "400109", [](TfrmFuncionarios &f) { return f.edtPisPasep; }},
      {"categoria 6 com CNPJ", [](TfrmFuncionarios &f) { Escolher(f.cmbCategoria, QStringLiteral("06")); }, "400412",
       [](TfrmFuncionarios &f) { return f.cmbCategoria; }},
      {"I4 fora da categoria 6", [](TfrmFuncionarios &f) { Escolher(f.cmbMovimentacao, QStringLiteral("I4")); },
       "400406", [](TfrmFuncionarios &f) { return f.cmbMovimentacao; }},
      {"nascimento vazio", [](TfrmFuncionarios &f) { f.dtDataNasc->clear(); }, "400329",
       [](TfrmFuncionarios &f) { return f.dtDataNasc; }},
      {"admissao que nao e data", [](TfrmFuncionarios &f) { f.dtAdmissao->setText(QStringLiteral("31022005")); },
       "400046", [](TfrmFuncionarios &f) { return f.dtAdmissao; }},
      {"sem motivo de saque", [](TfrmFuncionarios &f) { f.cmbSaque->setCurrentIndex(-1); }, "400029",
       [](TfrmFuncionarios &f) { return f.cmbSaque; }},
      {"agencia sem banco", [](TfrmFuncionarios &f) { f.edtAgencia->setText(QStringLiteral("1234")); }, "400031",
       [](TfrmFuncionarios &f) { return f.edtBanco; }},
      {"pensao percentual sem valor", [](TfrmFuncionarios &f) { Escolher(f.CmbIndPensao, QStringLiteral("Perc")); },
       "400183", [](TfrmFuncionarios &f) { return f.edtValorPensao; }},
      {"consignado sem CPF",
       [](TfrmFuncionarios &f) {
         // A movement date on or after 14/07/2016 makes the consigned choice available. With the
         // institution and contract filled in, the missing CPF is the only thing that triggers
         // 400499.
         f.dtMovimentacao->setText(QStringLiteral("20072016"));
         f.cmbConsignado->setCurrentIndex(0);
         Escolher(f.cmbInstConsignataria, QStringLiteral("00001"));
         f.edtNumeroContrato->setText(QStringLiteral("CT2016"));
       },
       "400499", [](TfrmFuncionarios &f) { return f.edtCPF; }},
  };
  // The valid worker is typed again before each case, so the failure comes from that case's single
  // change.
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    DigitarTrabalhadorValido(*frame);
    c.alterar(*frame);
    // Snapshot of the typed values, compared after the refusal to prove the save left them
    // untouched.
    const QStringList antes = Digitado(*frame);
    // Collects the dialogs raised while it lives. A new one per case keeps each case's dialog
    // count apart.
    TInteracaoTeste interacao;
    frame->btnSalvar->click();
    // Exactly one dialog: the first failing check ends the save before any confirmation question
    // is asked.
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(ChaveDialogo(interacao.Dialogos.at(0)).toStdString(), c.chave);
    EXPECT_EQ(interacao.Dialogos.at(0).tipo, mtErro);
    QWidget *foco = c.foco(*frame);
    EXPECT_TRUE(foco->hasFocus()) << foco->objectName().toStdString();
    // The save must also switch to the failing field's page, e.g. the financial page for edtBanco,
    // not just set focus on a hidden widget.
    EXPECT_TRUE(frame->pgcDados->currentWidget()->isAncestorOf(foco));
    // Joined with newlines so a mismatch prints every field side by side.
    EXPECT_EQ(Digitado(*frame).join(QLatin1Char('\n')).toStdString(), antes.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(ModoEdicao, Inclusao);
    EXPECT_TRUE(frame->btnSalvar->isVisible());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM QHBTBG03_EMPREGADO") + DoBruno), QStringLiteral("0"));
  }
  // The valid worker passes every check.
  DigitarTrabalhadorValido(*frame);
  // Confirms the checks pass without the changes, so each refusal above came from its own change.
  EXPECT_TRUE(frame->ValidarDados());
}

// Goes through the main window: opening the frame from the company node, saving, and placing the
// new node in the tree.
TEST_F(TelaTrabalhadorBase, NovoTrabalhadorPelaJanelaGravaAsLinhasEEntraNaArvore) {
  TfrmPrincipal janela(nullptr, false);
  // The fixture's first company under the root; the assert guards the order the rest of the test
  // relies on.
  TNoArvore *alfa = Arvore().Raiz()->Filho(0);
  ASSERT_EQ(alfa->Texto, QStringLiteral("ALFA COMERCIO LTDA"));
  janela.SelecionarNo(alfa);
  // Opening an inclusion must show the frame registered as "trabalhador" and lock the tree until
  // the save or cancel.
  janela.IncluirTrabalhador();
  auto *f = qobject_cast<TfrmFuncionarios *>(janela.Frame(QStringLiteral("trabalhador")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(janela.FrameVisivel(), f);
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_FALSE(janela.tvCadastro->isEnabled());
  DigitarTrabalhadorValido(*f, false);
  f->edtCPF->setText(QStringLiteral("52998224725"));
  f->edtBanco->setText(QStringLiteral("001"));
  f->edtAgencia->setText(QStringLiteral("1234"));
  f->edtConta->setText(QStringLiteral("556677"));

  TInteracaoTeste interacao;
  // The single Yes answers the confirmation 400146; 400078 is the message that follows a
  // successful write.
  interacao.Respostas = {mrYes};
  f->btnSalvar->click();
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("400146"), QStringLiteral("400078")}));

  EXPECT_EQ(Valor("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO" + DoBruno), QStringLiteral("BRUNO COSTA"));
  // Several columns are joined with '/' so one comparison checks them all. For example, the birth
  // date typed as 10051980 comes back as 1980-05-10.
  EXPECT_EQ(Valor("SELECT NU_CTPS || '/' || NU_SERIE_CTPS || '/' || IC_SEXO || '/' || NU_GRAU_INSTRUCAO || '/' || "
                  "NU_INSCRICAO_CPF || '/' || CAST(DT_NASCIMENTO AS VARCHAR(10)) FROM QHBTBG03_EMPREGADO" +
                  DoBruno),
            QStringLiteral("7654321/54321/1/7/52998224725/1980-05-10"));
  // Category 1 with admission after 05/10/1988 copies the admission into the option date, hence
  // 2005-03-01 twice. The bank typed as 001 is stored as the number 1.
  EXPECT_EQ(Valor("SELECT NU_TIPO_INSO_EMPRA || '/' || NU_INSCRICAO || '/' || NU_CATEGORIA || '/' || "
                  "CAST(DT_ADMISSAO_VINCULO AS VARCHAR(10)) || '/' || CAST(DT_OPCAO AS VARCHAR(10)) || '/' || "
                  "CO_MOVIMENTACAO || '/' || CAST(DT_MOVIMENTACAO_VINCULO AS VARCHAR(10)) || '/' || CO_CBO || '/' || "
                  "CO_SAQUE || '/' || IC_AVISO_PREVIO || '/' || QT_HORAS_TRBS_SMNA || '/' || IC_REPOSICAO_VAGAS || "
                  "'/' || IC_CONSIGNADO || '/' || IC_ESTADO_MOVIMENTO || '/' || NU_BANCO_CONTA || '/' || "
                  "NU_AGENCIA_CONTA || '/' || NU_CONTA_BANCARIA FROM QHBTBG04_VINCULO_EMPREGATICIO" +
                  DoBruno),
            QStringLiteral("1/11222333000181/1/2005-03-01/2005-03-01/I1/2010-03-15/004110/01/1/44/N/N/0/1/1234/556677"));
  // Numero reads numeric columns, so amounts compare as numbers; 2500.5 needs EXPECT_DOUBLE_EQ.
  EXPECT_EQ(Numero("SELECT VR_REMUNERACAO_ANTERIOR_RSCSO FROM QHBTBG06_INFORMACAO_RESCISAO" + DoBruno), 1500);
  EXPECT_EQ(Numero("SELECT VR_REMUNERACAO_RESCISAO FROM QHBTBG06_INFORMACAO_RESCISAO" + DoBruno), 1600);
  EXPECT_DOUBLE_EQ(Numero("SELECT VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO" + DoBruno), 2500.5);
  // Two one-letter indicators concatenated, origin E and pension type N.
  EXPECT_EQ(Valor("SELECT IC_ORIGEM_SALDO_RESCISORIO || IC_TIPO_PNSO_ALMNA FROM QHBTBG06_INFORMACAO_RESCISAO" +
                  DoBruno),
            QStringLiteral("EN"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM QHBTBG22_EMPREGADO_CNSGTRA" + DoBruno), QStringLiteral("1"));

  // Back to browsing, the new node under its company, in name order, shown.
  EXPECT_EQ(ModoEdicao, Consulta);
  // The tree is enabled again, and the new node is inserted after ANA PEREIRA in name order and
  // becomes the selection.
  EXPECT_TRUE(janela.tvCadastro->isEnabled());
  ASSERT_EQ(alfa->QuantidadeFilhos(), 2);
  EXPECT_EQ(alfa->Filho(0)->Texto, QStringLiteral("ANA PEREIRA"));
  EXPECT_EQ(alfa->Filho(1)->Texto, QStringLiteral("BRUNO COSTA"));
  EXPECT_EQ(janela.NoSelecionado(), alfa->Filho(1));
  EXPECT_EQ(f->edtNome->text(), QStringLiteral("BRUNO COSTA"));
  // The frame goes back to read-only, with the registration page disabled.
  EXPECT_FALSE(f->tbsCadastrais->isEnabled());
}

// Retyping ANA's PIS over the valid data repeats an existing bond. After the confirmation, 400208
// refuses it, the screen stays in inclusion with the typed name, and ANA's stored row is
// unchanged.
TEST_F(TelaTrabalhador, VinculoRepetidoNaoGravaEContinuaNaInclusao) {
  DigitarTrabalhadorValido(*frame);
  // ANA's own bond typed again.
  frame->edtPisPasep->setText(QStringLiteral("13000000010"));
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  frame->btnSalvar->click();
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("400146"), QStringLiteral("400208")}));
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_EQ(frame->edtNome->text(), QStringLiteral("BRUNO COSTA"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 13000000010")),
            QStringLiteral("ANA PEREIRA"));
}

TEST_F(TelaTrabalhador, AlteracaoComDissidioExcluiOsComplementosJuntoComOVinculo) {
  // Gives ANA's bond one balance complement and a complement deposit of 80, so the change below
  // has complements to delete.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, VR_REMUNERACAO, VR_DEPOSITO) "
      "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 1, 2008, 5, 1000, 80)"));
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = 80"));
  // The loaded record shows the company-informed balance 2000 from the fixture.
  frame->CarregarRegistro(RegistroAna());
  EXPECT_EQ(frame->edtNome->text(), QStringLiteral("ANA PEREIRA"));
  EXPECT_EQ(frame->dtOpcao->text(), QStringLiteral("01/03/2005"));
  EXPECT_EQ(frame->EdtSaldoRescInfoEmp->Valor(), 2000);
  // In editing, the bond's key fields are locked, so the update always targets the same bond.
  frame->btnAlterarClick();
  EXPECT_EQ(ModoEdicao, Alteracao);
  // The bond's key cannot change.
  for (QWidget *w : {static_cast<QWidget *>(frame->edtPisPasep), static_cast<QWidget *>(frame->cmbCategoria),
                     static_cast<QWidget *>(frame->dtAdmissao), static_cast<QWidget *>(frame->dtOpcao)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Zeroing the balances and typing an agreement date and value is the change that asks 400371
  // about the complements.
  frame->EdtSaldoRescInfoEmp->DefinirValor(0);
  frame->edtAntResc->DefinirValor(0);
  frame->edtRescisao->DefinirValor(0);
  frame->dtDissidio->setText(QStringLiteral("01052010"));
  frame->edtVrDissidio->DefinirValor(100);
  frame->edtNome->setText(QStringLiteral("ANA PEREIRA SILVA"));

  const QString complementos = QStringLiteral("SELECT COUNT(*) FROM QHBTBG07_COMPLEMENTO_SALDO");
  {
    // No: nothing changes and the screen stays in editing.
    TInteracaoTeste interacao;
    // No cancels the whole save: the complement and the old name both stay, and editing continues.
    interacao.Respostas = {mrNo};
    frame->btnSalvar->click();
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("400371")});
    EXPECT_EQ(ModoEdicao, Alteracao);
    EXPECT_EQ(Valor(complementos), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 13000000010")),
              QStringLiteral("ANA PEREIRA"));
  }
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  // Yes deletes the complements and writes the bond in one go. The complement deposit becomes
  // NULL, the agreement is stored and the screen returns to browsing.
  frame->btnSalvar->click();
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("400371"), QStringLiteral("400001")}));
  EXPECT_EQ(Valor(complementos), QStringLiteral("0"));
  // COALESCE turns a NULL into 'NULO' so a null deposit shows up in the joined string instead of
  // nulling it all.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COALESCE(CAST(VR_DEPOSITO_CMPLO_SALDO AS VARCHAR(20)), 'NULO') || '/' || "
                                 "CAST(DT_DISSIDIO AS VARCHAR(10)) || '/' || IC_ORIGEM_SALDO_RESCISORIO "
                                 "FROM QHBTBG06_INFORMACAO_RESCISAO")),
            QStringLiteral("NULO/2010-05-01/N"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DISSIDIO FROM QHBTBG06_INFORMACAO_RESCISAO")), 100);
  EXPECT_EQ(Valor(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 13000000010")),
            QStringLiteral("ANA PEREIRA SILVA"));
  EXPECT_EQ(ModoEdicao, Consulta);
  EXPECT_EQ(frame->edtNome->text(), QStringLiteral("ANA PEREIRA SILVA"));
  EXPECT_FALSE(frame->tbsFinanceiros->isEnabled());
}

// Cancel must discard the typed name and amount and reload both from the stored row, then leave
// editing.
TEST_F(TelaTrabalhador, CancelarReleOVinculoDoBanco) {
  frame->CarregarRegistro(RegistroAna());
  frame->btnAlterarClick();
  frame->edtNome->setText(QStringLiteral("NOME DIGITADO"));
  frame->edtRescisao->DefinirValor(9);
  frame->btnCancelar->click();
  EXPECT_EQ(ModoEdicao, Consulta);
  EXPECT_EQ(frame->edtNome->text(), QStringLiteral("ANA PEREIRA"));
  EXPECT_EQ(frame->edtRescisao->Valor(), 1500);
  EXPECT_FALSE(frame->tbsCadastrais->isEnabled());
  EXPECT_TRUE(frame->btnAlterar->isVisible());
}

// The delete question depends on the bond's movement state: state 0 asks 400036 and state 2 asks
// 400445. The row is updated and reloaded with the same state so screen and database agree; No
// keeps the bond.
TEST_F(TelaTrabalhador, ExcluirPerguntaConformeOEstadoDoMovimento) {
  const QString vinculos = QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO");
  for (auto [estado, pergunta] : {std::pair{0, "400036"}, std::pair{2, "400445"}}) {
    SCOPED_TRACE(estado);
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = ") +
                             QString::number(estado));
    frame->CarregarRegistro(RegistroAna(estado));
    TInteracaoTeste interacao;
    interacao.Respostas = {mrNo};
    frame->btnExcluir->click();
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QString::fromLatin1(pergunta)});
    EXPECT_EQ(Valor(vinculos), QStringLiteral("1"));
  }
  // The loop leaves state 2, so the question is 400445. Yes then shows 400068 and removes the
  // bond, its termination data and, as ANA had no other bond, the worker row.
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  frame->btnExcluir->click();
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("400445"), QStringLiteral("400068")}));
  EXPECT_EQ(Valor(vinculos), QStringLiteral("0"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM QHBTBG06_INFORMACAO_RESCISAO")), QStringLiteral("0"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM QHBTBG03_EMPREGADO")), QStringLiteral("0"));
  // After deleting, the frame is cleared.
  EXPECT_EQ(frame->edtNome->text(), QString());
}

// Deleting from the main window must also drop the node and move the selection to its company.
TEST_F(TelaTrabalhadorBase, ExcluirPelaJanelaTiraONoEMostraOSelecionado) {
  TfrmPrincipal janela(nullptr, false);
  TNoArvore *alfa = Arvore().Raiz()->Filho(0);
  ASSERT_EQ(alfa->QuantidadeFilhos(), 1);
  janela.SelecionarNo(alfa->Filho(0));
  auto *f = qobject_cast<TfrmFuncionarios *>(janela.FrameVisivel());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->edtNome->text(), QStringLiteral("ANA PEREIRA"));
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  janela.actExcluirExecute();
  // State 0 in the fixture gives the 400036 question before the deletion message 400068.
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("400036"), QStringLiteral("400068")}));
  EXPECT_EQ(alfa->QuantidadeFilhos(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
  // The company, now selected, is what the window shows.
  EXPECT_EQ(janela.NoSelecionado(), alfa);
  // With the company selected, the window shows another frame instead of the worker's.
  EXPECT_NE(janela.FrameVisivel(), f);
}

} // namespace
