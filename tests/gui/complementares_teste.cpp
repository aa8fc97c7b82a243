// The complementary-data screen: the three complement kinds with their
// prefixes, adding and removing a competence with the totals following, and
// the checks of the competence dialog.

#include "funcionarios_apoio.h"

#include "app/inicializacao.h"
#include "gui/cadastro/frmadicionarcompetencia.h"
#include "gui/cadastro/frmdadoscomplementares.h"
#include "gui/registroframes.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Fixture for the complementary-data frame. SetUp saves the two global dates, sets the ones the
// tests need and builds the frame. TearDown destroys the frame first, then restores both globals,
// and runs the base TearDown last, so the frame never outlives what the base set up.
class TelaComplementos : public TelaTrabalhadorBase {
protected:
  void SetUp() override {
    TelaTrabalhadorBase::SetUp();
    pagamento = DataPagamentoRecolhimento;
    edital = DataEditalProrata;
    // A payment date has to be set for "&Novo Complemento" to be accepted. The "sem data de
    // pagamento" case clears it to NullDate to show the refusal.
    DataPagamentoRecolhimento = CodificarData(2010, 4, 20);
    DataEditalProrata = NullDate; // no index edition: deposits without JAM
    frame = std::make_unique<TfrmDadosComplementares>();
    frame->resize(600, 480);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    DataPagamentoRecolhimento = pagamento;
    DataEditalProrata = edital;
    TelaTrabalhadorBase::TearDown();
  }
  // The dialog of "&Novo Complemento", filled and confirmed as soon as it opens.
  void ResponderDialogo(const QString &mes, const QString &ano, double remuneracao) {
    // singleShot(0) only queues the lambda. It runs once the event loop turns, which happens
    // inside the modal dialog that the button click opens. So this must be called before the
    // click. The arguments are captured by value because this method returns long before the
    // lambda runs. The ASSERT_NE there leaves only the lambda, not the test.
    QTimer::singleShot(0, [mes, ano, remuneracao] {
      auto *d = qobject_cast<TfrmAdicionarCompetencia *>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->cmbMes->setCurrentIndex(d->cmbMes->findText(mes));
      d->cmbAno->setCurrentIndex(d->cmbAno->findText(ano));
      d->edtRemuneracao->DefinirValor(remuneracao);
      d->btnOk->click();
    });
  }
  // Totals use Brazilian formatting, with dots between thousands and a comma before the decimals,
  // e.g. "2.035,50".
  QString TextoTotal() const { return frame->lblTotal->text(); }

  std::unique_ptr<TfrmDadosComplementares> frame;
  // Both fields are overwritten in SetUp. They exist only to carry the old global values to
  // TearDown.
  double pagamento = NullDate;
  double edital = NullDate;
};

TEST_F(TelaComplementos, IncluirCompetenciaAtualizaAsTotais) {
  EXPECT_TRUE(FrameRegistrado(QStringLiteral("dadoscomplementares")));
  frame->CarregarRegistro(RegistroAna(1));
  EXPECT_TRUE(frame->lblTrabalhador->text().startsWith(QStringLiteral("ANA PEREIRA")));
  // The stored balance and its JAM; no complement yet.
  EXPECT_DOUBLE_EQ(frame->SaldoBase(), 2035.5);
  EXPECT_EQ(TextoTotal(), QStringLiteral("2.035,50"));
  EXPECT_TRUE(frame->btnSimulacao->isEnabled()); // movement state 1
  EXPECT_TRUE(frame->lblObservacao->isVisibleTo(frame.get()));

  // Page index 1 is the one checked below through sgComplemento[1] and lblTotalPagina[1].
  frame->pgcComplementos->setCurrentIndex(1); // "Recolhidos e Não Processados"
  ResponderDialogo(QStringLiteral("05"), QStringLiteral("2008"), 1000);
  {
    // TInteracaoTeste records the dialogs shown while it is alive. The block limits the recording
    // to this one click.
    TInteracaoTeste interacao;
    frame->btnNovoComplemento->click();
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("440078")});
  }
  QTableWidget *grade = frame->sgComplemento[1];
  ASSERT_EQ(grade->rowCount(), 1);
  EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("05/2008"));
  EXPECT_EQ(grade->item(0, 1)->text(), QStringLiteral("1000,00"));
  // Worked number: 1000 × 8 % = 80, so the page total is 80,00 and the overall total is 2035,50 +
  // 80 = 2115,50.
  EXPECT_EQ(grade->item(0, 2)->text(), QStringLiteral("80,00")); // 8 % of the remuneration
  EXPECT_EQ(frame->lblTotalPagina[1]->text(), QStringLiteral("80,00"));
  EXPECT_EQ(TextoTotal(), QStringLiteral("2.115,50"));
  // The row saved from page 1 carries complement number 2, with year before month in the
  // concatenation.
  EXPECT_EQ(Valor(QStringLiteral("SELECT NU_COMPLEMENTO || '/' || AA_COMPETENCIA || '/' || MM_COMPETENCIA "
                                 "FROM QHBTBG07_COMPLEMENTO_SALDO")),
            QStringLiteral("2/2008/5"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO")), 80);

  // A second one of an earlier month goes before it; the totals add up.
  ResponderDialogo(QStringLiteral("12"), QStringLiteral("2007"), 500);
  {
    TInteracaoTeste interacao;
    frame->btnNovoComplemento->click();
  }
  // The 12/2007 competence sorts ahead of 05/2008 into row 0. Its deposit is 500 × 8 % = 40, so
  // the page total is 80 + 40 = 120 and the overall total is 2035,50 + 120 = 2155,50.
  ASSERT_EQ(grade->rowCount(), 2);
  EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("12/2007"));
  EXPECT_EQ(frame->lblTotalPagina[1]->text(), QStringLiteral("120,00"));
  EXPECT_EQ(TextoTotal(), QStringLiteral("2.155,50"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO")), 120);

  // Reading the bond again shows the same.
  frame->CarregarRegistro(RegistroAna(1));
  EXPECT_EQ(frame->sgComplemento[1]->rowCount(), 2);
  EXPECT_EQ(TextoTotal(), QStringLiteral("2.155,50"));

  // Removing the highlighted one takes its deposit off both totals.
  frame->pgcComplementos->setCurrentIndex(1);
  // After sorting, row 1 holds 05/2008 with a deposit of 80. Removing it leaves 2155,50 − 80 =
  // 2075,50 and a stored deposit of 120 − 80 = 40.
  frame->sgComplemento[1]->selectRow(1);
  TInteracaoTeste interacao;
  // The queued mrYes answers the confirmation. Two dialog keys are expected: the question and the
  // one that follows the delete.
  interacao.Respostas = {mrYes};
  frame->btnExcluir->click();
  EXPECT_EQ(ChavesDialogos(interacao), (QStringList{QStringLiteral("440036"), QStringLiteral("440068")}));
  EXPECT_EQ(frame->sgComplemento[1]->rowCount(), 1);
  EXPECT_EQ(TextoTotal(), QStringLiteral("2.075,50"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO")), 40);
}

TEST_F(TelaComplementos, NovoEExcluirRecusadosComOPrefixoDaPagina) {
  frame->CarregarRegistro(RegistroAna());
  EXPECT_FALSE(frame->btnSimulacao->isEnabled());
  // Table of cases: each one prepares global or database state, picks a page and clicks a button
  // that must be refused with one dialog key.
  struct Caso {
    const char *nome;
    int pagina;
    std::function<void()> preparar;
    QPushButton *botao;
    const char *chave;
  };
  // The cases run in order and their state carries over. The third case restores the payment date
  // that the second one cleared, and its dissídio update stays for the rest of the test.
  const Caso casos[] = {
      {"excluir sem linhas", 0, [] {}, frame->btnExcluir, "430290"},
      {"sem data de pagamento", 2, [] { DataPagamentoRecolhimento = NullDate; }, frame->btnNovoComplemento, "450062"},
      {"com dissidio", 1,
       [this] {
         DataPagamentoRecolhimento = CodificarData(2010, 4, 20);
         conexao->ExecutarComando(
             QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = '2010-05-01', VR_DISSIDIO = 10"));
       },
       frame->btnNovoComplemento, "440489"},
  };
  for (const Caso &c : casos) {
    // SCOPED_TRACE adds the case name to any failure message inside the loop.
    SCOPED_TRACE(c.nome);
    c.preparar();
    frame->pgcComplementos->setCurrentIndex(c.pagina);
    TInteracaoTeste interacao;
    c.botao->click();
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QString::fromLatin1(c.chave)});
  }
  // An agreement replaces the balance in the base.
  frame->CarregarRegistro(RegistroAna());
  // After the reload, the base equals the VR_DISSIDIO of 10 written by the third case, not the
  // stored balance.
  EXPECT_DOUBLE_EQ(frame->SaldoBase(), 10);
  // None of the refused clicks wrote a complement row.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM QHBTBG07_COMPLEMENTO_SALDO")), QStringLiteral("0"));
}

TEST_F(TelaComplementos, DialogoRecusaCompetenciaSemDadosForaDoVinculoOuRepetida) {
  // Inserts an existing 05/2008 competence for complement 3 of the same bond, admitted 2005-03-01.
  // This row is what the "repetida" case collides with.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, VR_REMUNERACAO, VR_DEPOSITO) "
      "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 3, 2008, 5, 1000, 80)"));
  struct Caso {
    const char *nome;
    const char *mes;
    const char *ano;
    double remuneracao;
    const char *chave; // "" when the dialog closes
  };
  // Each case changes one field from an accepted entry: an empty month or year, a zero
  // remuneration, 02/2005 (before the admission month), 04/2010, and 05/2008, which already
  // exists.
  const Caso casos[] = {
      {"sem mes", "", "2008", 100, "450278"},
      {"sem ano", "05", "", 100, "450279"},
      {"sem remuneracao", "05", "2008", 0, "450274"},
      {"antes da opcao", "02", "2005", 100, "450395"},
      {"depois da rescisao", "04", "2010", 100, "450411"},
      {"repetida", "05", "2008", 100, "450292"},
      {"aceita", "06", "2008", 100, ""},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh dialog for each case, so a rejected one leaves no state behind. Its key arguments
    // and complement number 3 match the row inserted above.
    TfrmAdicionarCompetencia d(1, 11222333000181LL, 13000000010LL, 1, CodificarData(2005, 3, 1), 3,
                               TfrmDadosComplementares::PrefixoComplemento(3));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Adicionar Competência"));
    EXPECT_EQ(d.cmbMes->count(), 12);
    EXPECT_EQ(d.cmbAno->itemText(0), QStringLiteral("1967"));
    // With "" no item matches. findText then returns -1, and setting index -1 leaves the combo
    // with no selection, which is what "sem mes" and "sem ano" rely on.
    d.cmbMes->setCurrentIndex(d.cmbMes->findText(QString::fromLatin1(c.mes)));
    d.cmbAno->setCurrentIndex(d.cmbAno->findText(QString::fromLatin1(c.ano)));
    d.edtRemuneracao->DefinirValor(c.remuneracao);
    TInteracaoTeste interacao;
    // btnOkClick is called directly, without exec(), and result() then tells whether the dialog
    // accepted or rejected.
    d.btnOkClick();
    if (*c.chave) {
      EXPECT_EQ(ChavesDialogos(interacao), QStringList{QString::fromLatin1(c.chave)});
      EXPECT_EQ(d.result(), QDialog::Rejected);
    } else {
      EXPECT_TRUE(interacao.Dialogos.isEmpty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.Competencia(), QStringLiteral("06/2008"));
      EXPECT_DOUBLE_EQ(d.Remuneracao(), 100);
    }
  }
}

} // namespace
