// The worker screen while a worker is typed in: the controls that the
// category, the notice, the dates and the consigned credit lock, fill and
// give back; the Tab from the withdrawal reason; an existing PIS.

#include "funcionarios_apoio.h"

#include "gui/interacaogui.h"
#include "gui/registroframes.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>

namespace {

TEST_F(TelaTrabalhador, RegistradaComSuasListasEPaginas) {
  EXPECT_TRUE(FrameRegistrado(QStringLiteral("trabalhador")));
  ASSERT_EQ(frame->pgcDados->count(), 3);
  EXPECT_EQ(frame->pgcDados->tabText(0), QStringLiteral("Dados Ca&dastrais"));
  EXPECT_EQ(frame->pgcDados->tabText(1), QStringLiteral("Dados Fi&nanceiros"));
  EXPECT_EQ(frame->pgcDados->tabText(2), QStringLiteral("Dados Consi&gnado"));
  EXPECT_TRUE(frame->cmbCategoria->itemText(0).startsWith(QStringLiteral("01 - ")));
  EXPECT_LT(frame->cmbCBO->findText(QStringLiteral("005121")), 0); // the domestic CBO comes only from category 6
  EXPECT_GE(frame->cmbCBO->findText(QStringLiteral("004110")), 0);
  EXPECT_EQ(frame->cmbCBO->lineEdit()->maxLength(), 6);
  EXPECT_EQ(frame->edtNome->maxLength(), 70);
  EXPECT_EQ(frame->edtConta->maxLength(), 13);
  EXPECT_EQ(frame->edtNumeroContrato->maxLength(), 20);
  EXPECT_FALSE(frame->cmbVagas->isVisibleTo(frame.get()));
  EXPECT_TRUE(frame->EdtSaldoResc->isReadOnly());
  // Typed digits fill the masks.
  frame->NovoTrabalhador(1, 11222333000181LL);
  frame->edtPisPasep->setText(QStringLiteral("13000000029"));
  EXPECT_EQ(frame->edtPisPasep->text(), QStringLiteral("130.00000.02-9"));
  frame->dtDataNasc->setText(QStringLiteral("10051980"));
  EXPECT_EQ(frame->dtDataNasc->text(), QStringLiteral("10/05/1980"));
  EXPECT_EQ(frame->dtDataNasc->Data(), CodificarData(1980, 5, 10));
  frame->dtDataNasc->setText(QStringLiteral("3102"));
  EXPECT_EQ(frame->dtDataNasc->Data(), DataInvalida);
  frame->dtDataNasc->setText(QStringLiteral("31022001"));
  EXPECT_EQ(frame->dtDataNasc->Data(), DataInvalida);
  frame->dtDataNasc->clear();
  EXPECT_EQ(frame->dtDataNasc->Data(), NullDate);
}

TEST_F(TelaTrabalhador, DatasEValoresComoOUsuarioDigita) {
  frame->NovoTrabalhador(1, 11222333000181LL);
  // Eight digits of a valid date move on; an impossible date stays.
  frame->dtDataNasc->setFocus();
  QTest::keyClicks(frame->dtDataNasc, "3102198");
  EXPECT_TRUE(frame->dtDataNasc->hasFocus());
  QTest::keyClicks(frame->dtDataNasc, "0");
  EXPECT_TRUE(frame->dtDataNasc->hasFocus()); // 31/02/1980
  frame->dtDataNasc->clear();
  QTest::keyClicks(frame->dtDataNasc, "10051980");
  EXPECT_EQ(frame->dtDataNasc->text(), QStringLiteral("10/05/1980"));
  EXPECT_TRUE(frame->dtAdmissao->hasFocus());

  // The calendar puts the picked date into the edit.
  frame->dtAdmissao->AbrirCalendario();
  ASSERT_NE(frame->dtAdmissao->Calendario(), nullptr);
  EXPECT_TRUE(frame->dtAdmissao->Calendario()->isVisible());
  emit frame->dtAdmissao->Calendario()->clicked(QDate(2005, 3, 1));
  EXPECT_FALSE(frame->dtAdmissao->Calendario()->isVisible());
  EXPECT_EQ(frame->dtAdmissao->Data(), CodificarData(2005, 3, 1));

  // Amounts: "," is the decimal separator; the point key types it too.
  struct Caso {
    const char *digitado;
    double valor;
    const char *exibido;
  };
  const Caso casos[] = {{"1234,5", 1234.5, "1.234,50"}, {"1234.56", 1234.56, "1.234,56"}, {"7", 7, "7,00"},
                        {"12,345", 12.34, "12,34"}, {"a1b", 1, "1,00"}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.digitado);
    frame->edtRescisao->setFocus();
    frame->edtRescisao->selectAll();
    QTest::keyClicks(frame->edtRescisao, c.digitado);
    EXPECT_DOUBLE_EQ(frame->edtRescisao->Valor(), c.valor);
    frame->edtAntResc->setFocus();
    EXPECT_EQ(frame->edtRescisao->text(), QString::fromUtf8(c.exibido));
  }
}

TEST_F(TelaTrabalhador, CategoriaTravaPreencheEDevolveOsControles) {
  frame->NovoTrabalhador(1, 11222333000181LL);
  frame->edtCTPS->setText(QStringLiteral("1234567"));
  frame->edtSerie->setText(QStringLiteral("12345"));
  Escolher(frame->cmbCBO, QStringLiteral("004110"));

  // The domestic worker: the one CBO, locked.
  Escolher(frame->cmbCategoria, QStringLiteral("06"));
  EXPECT_EQ(frame->cmbCBO->currentText(), QStringLiteral("005121"));
  EXPECT_FALSE(frame->cmbCBO->isEnabled());
  Escolher(frame->cmbCategoria, QStringLiteral("01"));
  EXPECT_EQ(frame->cmbCBO->currentText(), QString());
  EXPECT_TRUE(frame->cmbCBO->isEnabled());

  // The director: no booklet, notice 3, no agreement; all given back after.
  Escolher(frame->cmbCategoria, QStringLiteral("05"));
  EXPECT_EQ(frame->edtCTPS->text(), QString());
  EXPECT_EQ(frame->edtSerie->text(), QString());
  EXPECT_FALSE(frame->edtCTPS->isEnabled());
  EXPECT_FALSE(frame->edtSerie->isEnabled());
  EXPECT_EQ(frame->cmbAviso->currentIndex(), 2);
  EXPECT_FALSE(frame->cmbAviso->isEnabled());
  EXPECT_FALSE(frame->dtDissidio->isEnabled());
  EXPECT_FALSE(frame->edtVrDissidio->isEnabled());
  Escolher(frame->cmbCategoria, QStringLiteral("07"));
  EXPECT_EQ(frame->edtCTPS->text(), QStringLiteral("1234567"));
  EXPECT_EQ(frame->edtSerie->text(), QStringLiteral("12345"));
  for (QWidget *w : {static_cast<QWidget *>(frame->edtCTPS), static_cast<QWidget *>(frame->edtSerie),
                     static_cast<QWidget *>(frame->cmbAviso), static_cast<QWidget *>(frame->dtDissidio),
                     static_cast<QWidget *>(frame->edtVrDissidio)})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

  // Option date of categories 1, 3, 4 and 7: the admission from 05/10/1988 on.
  struct Caso {
    const char *categoria;
    const char *admissao;
    const char *opcao; // what the option date shows after leaving the admission
    bool travada;
  };
  const Caso casos[] = {
      {"01", "05101988", "05/10/1988", true},
      {"07", "01032005", "01/03/2005", true},
      {"01", "04101988", "", false}, // before: the option date is typed
      {"02", "01032005", "", false},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.categoria) + " " + c.admissao);
    frame->dtAdmissao->clear();
    Escolher(frame->cmbCategoria, QString::fromLatin1(c.categoria));
    frame->dtOpcao->clear();
    frame->dtAdmissao->setText(QString::fromLatin1(c.admissao));
    Sair(frame->dtAdmissao);
    EXPECT_EQ(frame->dtOpcao->text() == QStringLiteral("//") ? QString() : frame->dtOpcao->text(),
              QString::fromLatin1(c.opcao));
    EXPECT_EQ(frame->dtOpcao->isEnabled(), !c.travada);
  }
}

TEST_F(TelaTrabalhador, AvisoMesDaAdmissaoConsignadoVagaESaldo) {
  frame->NovoTrabalhador(1, 11222333000181LL);

  // Notice type decides between start date and amount.
  frame->dtAviso->setText(QStringLiteral("01022010"));
  frame->EdtAvisoPrevio->DefinirValor(300);
  Escolher(frame->cmbAviso, QStringLiteral("2"));
  EXPECT_TRUE(frame->dtAviso->Vazia());
  EXPECT_FALSE(frame->dtAviso->isEnabled());
  EXPECT_TRUE(frame->EdtAvisoPrevio->isEnabled());
  EXPECT_EQ(frame->EdtAvisoPrevio->Valor(), 300);
  Escolher(frame->cmbAviso, QStringLiteral("1"));
  EXPECT_EQ(frame->EdtAvisoPrevio->Valor(), 0);
  EXPECT_FALSE(frame->EdtAvisoPrevio->isEnabled());
  EXPECT_TRUE(frame->dtAviso->isEnabled());

  // Admission and termination in one month: no previous-month remuneration.
  frame->edtAntResc->DefinirValor(900);
  frame->dtAdmissao->setText(QStringLiteral("02032010"));
  frame->dtMovimentacao->setText(QStringLiteral("20032010"));
  EXPECT_EQ(frame->edtAntResc->Valor(), 0);
  EXPECT_FALSE(frame->edtAntResc->isEnabled());
  frame->dtMovimentacao->setText(QStringLiteral("20042010"));
  EXPECT_TRUE(frame->edtAntResc->isEnabled());

  // Consigned credit from 14/07/2016, never for I3.
  Escolher(frame->cmbMovimentacao, QStringLiteral("I1"));
  struct Caso {
    const char *data;
    const char *movimentacao;
    bool oferecido;
  };
  const Caso casos[] = {{"13072016", "I1", false}, {"14072016", "I1", true}, {"14072016", "I3", false},
                        {"1407", "I1", false}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(std::string(c.data) + " " + c.movimentacao);
    Escolher(frame->cmbMovimentacao, QString::fromLatin1(c.movimentacao));
    frame->dtMovimentacao->setText(QString::fromLatin1(c.data));
    EXPECT_EQ(frame->cmbConsignado->isEnabled(), c.oferecido);
    if (!c.oferecido)
      EXPECT_EQ(frame->cmbConsignado->currentText(), QStringLiteral("Não"));
  }
  Escolher(frame->cmbMovimentacao, QStringLiteral("I1"));
  frame->dtMovimentacao->setText(QStringLiteral("14072016"));
  ASSERT_TRUE(frame->cmbConsignado->isEnabled());
  frame->cmbConsignado->setCurrentIndex(0);
  emit frame->cmbConsignado->activated(0);
  EXPECT_TRUE(frame->cmbInstConsignataria->isEnabled());
  EXPECT_TRUE(frame->edtNumeroContrato->isEnabled());
  Escolher(frame->cmbInstConsignataria, QStringLiteral("00001"));
  frame->edtNumeroContrato->setText(QStringLiteral("ABC123"));
  frame->cmbConsignado->setCurrentIndex(1);
  EXPECT_EQ(frame->cmbInstConsignataria->currentIndex(), -1);
  EXPECT_EQ(frame->edtNumeroContrato->text(), QString());
  EXPECT_FALSE(frame->cmbInstConsignataria->isEnabled());

  // A bond that does not replace a vacancy has no vacancy data.
  EXPECT_EQ(frame->cmbVagas->currentText(), QStringLiteral("Não"));
  EXPECT_FALSE(frame->edtEmail->isEnabled());
  frame->cmbVagas->setCurrentIndex(0);
  EXPECT_TRUE(frame->edtEmail->isEnabled());
  frame->edtEmail->setText(QStringLiteral("rh@alfa.com.br"));
  frame->cmbVagas->setCurrentIndex(1);
  EXPECT_EQ(frame->edtEmail->text(), QString());
  EXPECT_FALSE(frame->cmbVagaApp->isEnabled());

  // Without accounts from the bank the company informs the balance; an
  // agreement leaves no balance to inform.
  EXPECT_TRUE(frame->EdtSaldoRescInfoEmp->isEnabled());
  EXPECT_FALSE(frame->btnSaldoResc->isEnabled());
  frame->edtVrDissidio->DefinirValor(100);
  EXPECT_FALSE(frame->EdtSaldoRescInfoEmp->isEnabled());
  frame->edtVrDissidio->DefinirValor(0);
  EXPECT_TRUE(frame->EdtSaldoRescInfoEmp->isEnabled());
  Escolher(frame->cmbMovimentacao, QStringLiteral("I3"));
  EXPECT_FALSE(frame->EdtSaldoRescInfoEmp->isEnabled());
}

TEST_F(TelaTrabalhador, SaldoDoBancoQuandoHaContas) {
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, "
      "VR_SALDO_RESCISORIO, NU_SITUACAO_CONTA_EMPRESA) "
      "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 'ANA PEREIRA', 5001, 0, 1, 100, 0)"));
  frame->CarregarRegistro(RegistroAna());
  // Stored as informed by the company: shown there until edited.
  EXPECT_EQ(frame->EdtSaldoRescInfoEmp->Valor(), 2000);
  frame->btnAlterarClick();
  EXPECT_TRUE(frame->btnSaldoResc->isEnabled());
  EXPECT_FALSE(frame->EdtSaldoRescInfoEmp->isEnabled());
}

TEST_F(TelaTrabalhador, TabNoMotivoDeSaqueVaiParaASegundaPagina) {
  frame->NovoTrabalhador(1, 11222333000181LL);
  frame->cmbSaque->setFocus();
  ASSERT_TRUE(frame->cmbSaque->hasFocus());
  QTest::keyClick(frame->cmbSaque, Qt::Key_Tab);
  EXPECT_EQ(frame->pgcDados->currentWidget(), frame->tbsFinanceiros);
  EXPECT_TRUE(frame->cmbTipo->hasFocus());

  // Shift+Tab goes back as usual, on the first page.
  frame->pgcDados->setCurrentWidget(frame->tbsCadastrais);
  frame->cmbSaque->setFocus();
  QTest::keyClick(frame->cmbSaque, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(frame->pgcDados->currentWidget(), frame->tbsCadastrais);
  EXPECT_TRUE(frame->dtAviso->hasFocus());
}

TEST_F(TelaTrabalhador, PisCadastradoPerguntaAntesDeTrazerOTrabalhador) {
  // Nothing typed yet: the registered worker comes without a question.
  {
    TInteracaoTeste interacao;
    frame->NovoTrabalhador(1, 11222333000181LL);
    frame->edtPisPasep->setText(QStringLiteral("13000000010"));
    Sair(frame->edtPisPasep);
    EXPECT_TRUE(interacao.Dialogos.isEmpty());
    EXPECT_EQ(frame->edtNome->text(), QStringLiteral("ANA PEREIRA"));
    EXPECT_EQ(frame->dtDataNasc->text(), QStringLiteral("10/05/1980"));
    EXPECT_EQ(frame->cmbSexo->currentIndex(), 1);
    EXPECT_EQ(frame->edtTelTrabalhador->text(), QStringLiteral("987654321"));
  }
  // A name typed: "0453"; No keeps what was typed.
  {
    TInteracaoTeste interacao;
    interacao.Respostas = {mrNo};
    frame->NovoTrabalhador(1, 11222333000181LL);
    frame->edtNome->setText(QStringLiteral("OUTRO NOME"));
    Escolher(frame->cmbCategoria, QStringLiteral("03"));
    frame->edtPisPasep->setText(QStringLiteral("13000000010"));
    Sair(frame->edtPisPasep);
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("400453")});
    EXPECT_EQ(frame->edtNome->text(), QStringLiteral("OUTRO NOME"));
    EXPECT_TRUE(frame->cmbCategoria->currentText().startsWith(QStringLiteral("03")));
  }
  // Yes: the register's data replace it and the bond's choices are cleared.
  {
    TInteracaoTeste interacao;
    interacao.Respostas = {mrYes};
    Sair(frame->edtPisPasep);
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("400453")});
    EXPECT_EQ(frame->edtNome->text(), QStringLiteral("ANA PEREIRA"));
    EXPECT_EQ(frame->edtCTPS->text(), QStringLiteral("1234567"));
    EXPECT_EQ(frame->cmbCategoria->currentIndex(), -1);
  }
}

// After "PIS/PASEP inválido" (the real message box, closed by its button) the
// cursor is in the PIS; correcting it there, a PIS that is still wrong keeps
// the cursor, and the right one moves it on to the CPF.
TEST_F(TelaTrabalhador, FocoFicaNoPisAteQueEleSejaValido) {
  TInteracaoGui gui;
  TInteracao *antes = InteracaoAtual();
  DefinirInteracao(&gui);
  DigitarTrabalhadorValido(*frame);
  frame->edtPisPasep->setText(QStringLiteral("13000000028"));
  frame->edtCPF->setFocus();
  QString mensagem;
  // The box is answered by its default button as soon as it is up.
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); caixa && mensagem.isEmpty()) {
      mensagem = caixa->text();
      caixa->defaultButton()->click();
    }
  });
  vigia.start(20);
  frame->btnSalvar->click();
  vigia.stop();
  // The window is active again once the box is gone, as the window manager makes it.
  QApplication::setActiveWindow(frame.get());
  QApplication::processEvents();
  DefinirInteracao(antes);
  EXPECT_TRUE(mensagem.startsWith(QStringLiteral("400109"))) << mensagem.toStdString();
  EXPECT_EQ(QApplication::focusWidget(), frame->edtPisPasep);
  // The last digit typed again, still wrong: the cursor stays.
  frame->edtPisPasep->end(false);
  QTest::keyClick(frame->edtPisPasep, Qt::Key_Backspace);
  QTest::keyClicks(frame->edtPisPasep, QStringLiteral("7"));
  EXPECT_EQ(QApplication::focusWidget(), frame->edtPisPasep);
  // The right one: on to the CPF.
  QTest::keyClick(frame->edtPisPasep, Qt::Key_Backspace);
  QTest::keyClicks(frame->edtPisPasep, QStringLiteral("9"));
  EXPECT_EQ(QApplication::focusWidget(), frame->edtCPF);
}

} // namespace
