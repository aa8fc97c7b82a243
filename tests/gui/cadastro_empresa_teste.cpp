// The company and declarant screens: a save refused by a check keeps what
// the user typed and shows the screen's prefix with the code; the key
// checks on leaving the inscription; the first-run registration of the
// declarant.

#include "apoio_gui.h"
#include "base_teste.h"

#include "cadastro/empresa.h"
#include "gui/cadastro/frmempresas.h"
#include "gui/cadastro/frmresponsavel.h"
#include "gui/registroframes.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Everything the user can have typed on the company screen.
QStringList Digitado(const TfrmEmpresas &f) {
  // Returns thirteen values in a fixed order, with each combo read through currentText, so a text
  // typed into an editable combo counts too. Comparing the list before and after a refused save
  // catches a change in any field.
  return {f.cmbTipo->currentText(), f.edtInscricao->text(), f.edtRazao->text(),   f.edtLogradouro->text(),
          f.edtBairro->text(),      f.edtCidade->text(),    f.edtCEP->text(),     f.cmbUF->currentText(),
          f.edtDDD->text(),         f.edtTelefone->text(),  f.cmbCNAE->currentText(), f.cmbFPAS->currentText(),
          f.cmbSimples->currentText()};
}

// findText here matches the whole text, case-sensitively. A miss goes into the edit text of an
// editable combo, so values such as "XX" or "01A1301" still reach the screen's checks. A
// non-editable combo is left with no item chosen.
void Escolher(QComboBox *c, const QString &texto) {
  const int i = c->findText(texto);
  if (i >= 0)
    c->setCurrentIndex(i);
  else if (c->isEditable())
    c->setEditText(texto);
  else
    c->setCurrentIndex(-1);
}

// Leaving a control as the user does, with the keyboard.
void Sair(QWidget *w) {
  // sendEvent delivers the event at once, so the control's leave handling, with its checks,
  // padding and dialogs, has run before the next line. Real focus never moves.
  QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &saida);
}

// The code before the first " - ", so "100207 - text" gives "100207". Tests compare only this
// part, never the message wording.
QString Chave(const TDialogoRegistrado &d) { return d.texto.section(QStringLiteral(" - "), 0, 0); }

class TelaEmpresa : public TesteComBase {
protected:
  // ModoEdicao is set to Consulta before the frame exists, so a later Inclusao can only come from
  // the screen. The frame is shown before Preparar.
  void SetUp() override {
    TesteComBase::SetUp();
    ModoEdicao = Consulta;
    frame = std::make_unique<TfrmEmpresas>();
    frame->resize(640, 440);
    frame->show();
    frame->Preparar();
  }
  // The frame is destroyed before the base class tears down, so the screen never outlives what the
  // base class releases.
  void TearDown() override {
    frame.reset();
    TesteComBase::TearDown();
  }
  // A valid new company, typed in.
  void DigitarValida() {
    // NovoRegistro comes first on each call, so the change left by a previous loop case is
    // overwritten by the full set of valid values below.
    frame->NovoRegistro();
    frame->cmbTipo->setCurrentIndex(0);
    // Index 0 pairs with a 14-digit inscription. The later tests show it saved as type 1, "0019"
    // stored as DDD "19" and CNAE "0111301" stored as "111301".
    frame->edtInscricao->setText(QStringLiteral("12345678000195"));
    frame->edtRazao->setText(QStringLiteral("BETA COMERCIO LTDA"));
    frame->edtLogradouro->setText(QStringLiteral("RUA DAS FLORES 100"));
    frame->edtBairro->setText(QStringLiteral("CENTRO"));
    frame->edtCidade->setText(QStringLiteral("CAMPINAS"));
    frame->edtCEP->setText(QStringLiteral("13010001"));
    Escolher(frame->cmbUF, QStringLiteral("SP"));
    frame->edtDDD->setText(QStringLiteral("0019"));
    frame->edtTelefone->setText(QStringLiteral("32345678"));
    Escolher(frame->cmbCNAE, QStringLiteral("0111301"));
    Escolher(frame->cmbFPAS, QStringLiteral("515"));
    frame->cmbSimples->setCurrentIndex(0);
  }
  // Counts every row of the company table, whatever its state; the declarant row counts as well.
  int Empresas() { return Contar(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA")); }

  std::unique_ptr<TfrmEmpresas> frame;
};

} // namespace

TEST_F(TelaEmpresa, RegistradaPeloNomeEComListasCarregadas) {
  EXPECT_TRUE(FrameRegistrado(QStringLiteral("empresa")));
  EXPECT_TRUE(FrameRegistrado(QStringLiteral("responsavel")));
  // Same as asserting findText >= 0: "SP" is among the loaded states.
  EXPECT_EQ(frame->cmbUF->findText(QStringLiteral("SP")) >= 0, true);
  EXPECT_GE(frame->cmbCNAE->findText(QStringLiteral("0111301")), 0); // seven digits
  EXPECT_EQ(frame->cmbSimples->itemText(0).left(4), QStringLiteral("1 - "));
  EXPECT_EQ(frame->edtRazao->maxLength(), 40);
  EXPECT_EQ(frame->cmbCNAE->lineEdit()->maxLength(), 7);
  EXPECT_EQ(frame->cmbFPAS->lineEdit()->maxLength(), 3);
}

// The texts the layouts keep in capitals without accents become so as they
// are typed (and pasted), instead of being refused at "Salvar".
TEST_F(TelaEmpresa, NomesEEnderecoEmMaiusculasSemAcentoAoDigitar) {
  // NovoRegistro puts the fields in editing state, so key presses reach them.
  frame->NovoRegistro();
  const struct {
    QLineEdit *campo;
    const char *digitado, *mostrado;
  } casos[] = {{frame->edtRazao, "Padaria São João Ltda", "PADARIA SAO JOAO LTDA"},
               {frame->edtLogradouro, "Rua Conceição 10", "RUA CONCEICAO 10"},
               {frame->edtBairro, "Jardim América", "JARDIM AMERICA"},
               {frame->edtCidade, "São Paulo", "SAO PAULO"}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.digitado);
    c.campo->clear();
    c.campo->setFocus();
    // Key by key, each with its character (an accented one as a keyboard sends it).
    for (const QChar ch : QString::fromUtf8(c.digitado)) {
      // Key_unknown carries only the text, so the field must take the character from the event
      // text, as it would for a composed accent.
      QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(c.campo, &tecla);
    }
    EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.mostrado));
  }
  // Pasted in the middle: converted, the cursor after what was pasted.
  frame->edtRazao->setText(QStringLiteral("PADARIA LTDA"));
  // The cursor sits after "PADARIA " at 8. Inserting the four characters of "Pão " must leave it
  // at 8 + 4 = 12, since the conversion keeps the length.
  frame->edtRazao->setCursorPosition(8);
  frame->edtRazao->insert(QStringLiteral("Pão "));
  EXPECT_EQ(frame->edtRazao->text(), QStringLiteral("PADARIA PAO LTDA"));
  EXPECT_EQ(frame->edtRazao->cursorPosition(), 12);
}

TEST_F(TelaEmpresa, SalvarRecusadoPorUmaVerificacaoMantemODigitadoEMostraOCodigo) {
  struct Caso {
    const char *nome;
    std::function<void(TfrmEmpresas &)> alterar;
    const char *chave;
  };
  // Each case breaks one field of an otherwise valid company, or two in the last case, and names
  // the single message code the refusal must show.
  const Caso casos[] = {
      {"CEP reservado", [](TfrmEmpresas &f) { f.edtCEP->setText(QStringLiteral("70000000")); }, "100101"},
      {"bairro vazio", [](TfrmEmpresas &f) { f.edtBairro->clear(); }, "100095"},
      {"razao com letra tripla", [](TfrmEmpresas &f) { f.edtRazao->setText(QStringLiteral("BEEE LTDA")); }, "100177"},
      {"UF inexistente", [](TfrmEmpresas &f) { Escolher(f.cmbUF, QStringLiteral("XX")); }, "100133"},
      {"DDD", [](TfrmEmpresas &f) { f.edtDDD->setText(QStringLiteral("5")); }, "100024"},
      {"CNAE vazio", [](TfrmEmpresas &f) { Escolher(f.cmbCNAE, QString()); }, "100019"},
      {"CNAE com letras", [](TfrmEmpresas &f) { Escolher(f.cmbCNAE, QStringLiteral("01A1301")); }, "100140"},
      {"FPAS domestico com CNPJ", [](TfrmEmpresas &f) { Escolher(f.cmbFPAS, QStringLiteral("868")); }, "100226"},
      {"SIMPLES vazio", [](TfrmEmpresas &f) { f.cmbSimples->setCurrentIndex(-1); }, "100125"},
      {"duas falhas de SIMPLES",
       [](TfrmEmpresas &f) {
         Escolher(f.cmbFPAS, QStringLiteral("582"));
         f.cmbSimples->setCurrentIndex(3);
       },
       "100126"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case starts again from valid data, so only the case's own change can cause the
    // refusal.
    DigitarValida();
    c.alterar(*frame);
    // The snapshot is taken after the change and before the click, so it holds exactly what the
    // user had on screen.
    const QStringList antes = Digitado(*frame);
    // A fresh interaction for each case, so the dialog count starts at zero every time.
    TInteracaoTeste interacao;
    frame->btnSalvar->click();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(Chave(interacao.Dialogos.at(0)).toStdString(), c.chave);
    EXPECT_EQ(interacao.Dialogos.at(0).tipo, mtErro);
    EXPECT_EQ(Digitado(*frame), antes);
    // Still entering the company, nothing written.
    EXPECT_EQ(ModoEdicao, Inclusao);
    EXPECT_TRUE(frame->btnSalvar->isVisible());
    EXPECT_TRUE(frame->tbsDados->isEnabled());
    EXPECT_EQ(Empresas(), 0);
  }
}

// The two clicks share the typed data. The second interaction records the question and then the
// success message, so 100078 is at index 1.
TEST_F(TelaEmpresa, SalvarConfirmadoIncluiERetornaAConsulta) {
  DigitarValida();
  {
    // "No" to the question: still editing, nothing written.
    TInteracaoTeste interacao;
    // The one queued answer goes to the question 100035; "No" must leave the data unwritten.
    interacao.Respostas = {mrNo};
    frame->btnSalvar->click();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("100035"));
    EXPECT_EQ(ModoEdicao, Inclusao);
    EXPECT_EQ(Empresas(), 0);
  }
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  frame->btnSalvar->click();
  ASSERT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_EQ(Chave(interacao.Dialogos.at(1)), QStringLiteral("100078"));
  EXPECT_EQ(ModoEdicao, Consulta);
  EXPECT_FALSE(frame->tbsDados->isEnabled());
  EXPECT_TRUE(frame->btnAlterar->isVisible());
  EXPECT_TRUE(frame->btnNovoTrabalhador->isVisible());
  TEmpresa e;
  // Type 1 and the number typed are looked up. The stored values show the conversions: state "E",
  // CNAE without its leading zero, SIMPLES index 0 stored as 1, DDD without its zeros.
  ASSERT_TRUE(e.LocalizarEmpresa(1, 12345678000195));
  ASSERT_EQ(e.QuantidadeRegistros(), 1);
  EXPECT_EQ(e.Estado, QStringLiteral("E"));
  EXPECT_EQ(e.CNAE, QStringLiteral("111301"));
  EXPECT_EQ(e.Simples, 1);
  EXPECT_EQ(e.Endereco().CEP, QStringLiteral("13010001"));
  EXPECT_EQ(e.DDD, QStringLiteral("19"));
}

TEST_F(TelaEmpresa, InscricaoJaCadastradaOuDoResponsavel) {
  // A declarant row (state 'R') of type 1, then a plain company (state 'E') of type 2 with a
  // 12-digit inscription.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, "
      "NU_CEP, NO_LOCALIDADE, SG_UF, NU_DDD, NU_TELEFONE, NO_CONTATO, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, "
      "'ALFA CONTABIL', 'RUA UM 10', 'CENTRO', 1001000, 'SAO PAULO', 'SP', 11, 33334444, 'ANA', 'R')"));
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (2, 111222333443, 'OBRA', 'E')"));
  frame->NovoRegistro();
  {
    // A company that exists: refused, the inscription cleared.
    TInteracaoTeste interacao;
    // Index 1 with the 12-digit number matches the type-2 row just inserted, so leaving the field
    // must find it.
    frame->cmbTipo->setCurrentIndex(1);
    frame->edtInscricao->setText(QStringLiteral("111222333443"));
    Sair(frame->edtInscricao);
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("100207"));
    // Spaces are dropped before the check, so a field left with only blanks counts as cleared.
    EXPECT_TRUE(frame->edtInscricao->text().remove(QLatin1Char(' ')).isEmpty());
  }
  // The declarant's key: its data comes over, padded to 14 digits on leaving.
  TInteracaoTeste interacao;
  frame->cmbTipo->setCurrentIndex(0);
  frame->edtInscricao->setText(QStringLiteral("11222333000181"));
  Sair(frame->edtInscricao);
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_EQ(frame->edtRazao->text(), QStringLiteral("ALFA CONTABIL"));
  // The declarant's CEP 1001000 arrives padded to eight digits and masked.
  EXPECT_EQ(frame->edtCEP->text(), QStringLiteral("01001-000"));
  EXPECT_EQ(frame->cmbUF->currentText(), QStringLiteral("SP"));
  // The declarant row has no CNAE, so nothing is copied and the test chooses one before saving.
  EXPECT_EQ(frame->cmbCNAE->currentText(), QString());
  Escolher(frame->cmbCNAE, QStringLiteral("0111301"));
  Escolher(frame->cmbFPAS, QStringLiteral("515"));
  frame->cmbSimples->setCurrentIndex(0);
  interacao.Respostas = {mrYes};
  frame->btnSalvar->click();
  ASSERT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_EQ(Chave(interacao.Dialogos.at(1)), QStringLiteral("100078"));
  TEmpresa e;
  ASSERT_TRUE(e.LocalizarPorInscricao(1, 11222333000181));
  // Saving over the declarant's key leaves the row in state "A", not "R" or "E".
  EXPECT_EQ(e.Estado, QStringLiteral("A"));
}

TEST_F(TelaEmpresa, ExcluirPerguntaConformeOsTrabalhadores) {
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'BETA', 'E')"));
  TRecArvore reg;
  reg.TipoInscricao = 1;
  reg.Inscricao = 12345678000195;
  frame->CarregarRegistro(reg);
  EXPECT_EQ(frame->edtRazao->text(), QStringLiteral("BETA"));
  // The stored number comes back in the masked form.
  EXPECT_EQ(frame->edtInscricao->text(), QStringLiteral("12.345.678/0001-95"));
  {
    TInteracaoTeste interacao;
    interacao.Respostas = {mrNo};
    frame->btnExcluir->click();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    // With no worker linked, the question is 100036; "No" keeps the row.
    EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("100036"));
    EXPECT_EQ(Empresas(), 1);
  }
  {
    // One stray Enter answers the default, "Não": the company stays.
    TInteracaoTeste interacao;
    frame->btnExcluir->click();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(interacao.Dialogos.at(0).padrao, static_cast<int>(mbNao));
    EXPECT_EQ(Empresas(), 1);
  }
  // One worker linked to the company changes the question to 100002, which also defaults to "Não".
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, "
                                          "NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) "
                                          "VALUES (1, 12345678000195, 10000000001, 1, '2010-01-04', 0)"));
  TInteracaoTeste interacao;
  interacao.Respostas = {mrYes};
  frame->btnExcluir->click();
  ASSERT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("100002"));
  EXPECT_EQ(interacao.Dialogos.at(0).padrao, static_cast<int>(mbNao));
  // Answering "Yes" deletes the company and its worker, and 100068 reports it.
  EXPECT_EQ(Chave(interacao.Dialogos.at(1)), QStringLiteral("100068"));
  EXPECT_EQ(Empresas(), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO")), 0);
}

class TelaResponsavel : public TesteComBase {};

TEST_F(TelaResponsavel, CadastroDaPrimeiraExecucao) {
  // The frame comes from the registry by name and is then cast to its concrete type. Both asserts
  // stop the test if the name yields nothing or another type.
  std::unique_ptr<TFramePadrao> frame(CriarFrame(QStringLiteral("responsavel"), nullptr));
  ASSERT_TRUE(frame);
  auto *f = qobject_cast<TfrmResponsavel *>(frame.get());
  ASSERT_TRUE(f);
  f->Preparar();
  f->NovoRegistro();
  // isVisibleTo is relative to f, which is never shown, so the button's own hidden state is what
  // is tested.
  EXPECT_FALSE(f->btnExcluir->isVisibleTo(f));
  EXPECT_TRUE(f->tbsDados->isEnabled());
  f->CmbTipo->setCurrentIndex(1);
  f->edtInscricao->setText(QStringLiteral("111222333443"));
  f->edtRazao->setText(QStringLiteral("ESCRITORIO ALFA"));
  f->EdtNome->setText(QStringLiteral("JOAO 2"));
  f->edtDDD_contato->setText(QStringLiteral("11"));
  Sair(f->edtDDD_contato);
  // Leaving the DDD pads "11" to four digits.
  EXPECT_EQ(f->edtDDD_contato->text(), QStringLiteral("0011"));
  f->edtTel->setText(QStringLiteral("33334444"));
  f->edtEmail->setText(QStringLiteral("joao@alfa.com.br"));
  f->edtLogradouro->setText(QStringLiteral("RUA UM 10"));
  f->edtBairro->setText(QStringLiteral("CENTRO"));
  f->edtCidade->setText(QStringLiteral("SAO PAULO"));
  f->edtCEP->setText(QStringLiteral("1001000"));
  Sair(f->edtCEP);
  // The seven-digit CEP is padded with a leading zero and masked on leaving.
  EXPECT_EQ(f->edtCEP->text(), QStringLiteral("01001-000"));
  f->cmbUF->setCurrentIndex(f->cmbUF->findText(QStringLiteral("SP")));
  {
    // A contact with a digit: "00" + the code, the typing kept.
    TInteracaoTeste interacao;
    // Everything else is valid, so the digit in the contact name is the only refusal.
    EXPECT_FALSE(f->ValidarDados());
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("000097"));
    EXPECT_EQ(f->EdtNome->text(), QStringLiteral("JOAO 2"));
  }
  f->EdtNome->setText(QStringLiteral("JOAO"));
  TInteracaoTeste interacao;
  ASSERT_TRUE(f->ValidarDados());
  // The insert ends with no open transaction and one row in state 'R', with the CEP stored as the
  // number 1001000.
  ASSERT_TRUE(f->IncluirRegistro());
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_EQ(Chave(interacao.Dialogos.at(0)), QStringLiteral("000078"));
  EXPECT_FALSE(conexao->EmTransacao());
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'R' AND "
                                  "NU_INSCRICAO = 111222333443 AND NU_CEP = 1001000 AND NO_CONTATO = 'JOAO'")),
            1);
  // A second registration of the same key fails and says so.
  EXPECT_FALSE(f->IncluirRegistro());
  // The failed second insert reports 000144 as the last dialog, and the table still holds one row.
  EXPECT_EQ(Chave(interacao.Dialogos.last()), QStringLiteral("000144"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG02_EMPRESA")), 1);
}
