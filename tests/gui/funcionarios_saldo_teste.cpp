// The balance for termination purposes composed from the bank's accounts:
// the account-selection dialog and the worker screen's use of it.

#include "funcionarios_apoio.h"

#include "calculo/contasaldotrabalhador.h"
#include "gui/cadastro/frmsaldorecisorio.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Adds two bank accounts to the worker fixture for one bond, a matched one of 100,00 and an
// unmatched one of 50,00. It then opens `contas` on that bond so the dialog has rows to list.
class SaldoRecisorio : public TelaTrabalhador {
protected:
  void SetUp() override {
    TelaTrabalhador::SetUp();
    // A matched account of 100,00 and an unmatched one of 50,00; the stored
    // balance is the matched one.
    for (const char *conta : {"5001, 1, 100", "5002, 2, 50"})
      conexao->ExecutarComando(
          QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                         "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, NU_SITUACAO_PIS, "
                         "VR_SALDO_RESCISORIO, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_CONTA_EMPRESA) "
                         "VALUES (1, 11222333000181, 13000000010, 1, '2005-03-01', 'ANA PEREIRA', ") +
          QString::fromLatin1(conta) + QStringLiteral(", 0, 0)"));
    // Every termination row gets origin 'C' and the matched account's 100, so the worker screen
    // loads with 100 in the balance field.
    conexao->ExecutarComando(QStringLiteral(
        "UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = 'C', VR_SALDO_RESCISORIO = 100"));
    // The key fields must equal the values inserted above (type 1, inscription, PIS, category 1,
    // admission 2005-03-01), or `LocalizarPorVinculo` finds nothing and the assert stops every
    // test of the fixture.
    contas = std::make_unique<TContaSaldoTrabalhador>();
    contas->TipoInscricao = 1;
    contas->Inscricao = 11222333000181LL;
    contas->Pis = 13000000010LL;
    contas->Categoria = 1;
    contas->Admissao = CodificarData(2005, 3, 1);
    ASSERT_TRUE(contas->LocalizarPorVinculo());
  }
  void TearDown() override {
    // Releases `contas` before the base fixture tears down, the reverse of the order in `SetUp`.
    contas.reset();
    TelaTrabalhador::TearDown();
  }
  // Replaces the grid's selection with the listed rows, whole rows each. An empty list leaves
  // nothing selected, which the "nada marcado" case relies on.
  static void Marcar(TfrmSaldoRecisorio &d, const QList<int> &linhas) {
    d.sgSaldo->clearSelection();
    for (int l : linhas)
      d.sgSaldo->selectionModel()->select(d.sgSaldo->model()->index(l, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::unique_ptr<TContaSaldoTrabalhador> contas;
};

TEST_F(SaldoRecisorio, DialogoListaAsContasESomaAsEscolhidas) {
  // The dialog gets a raw pointer, so `contas` must outlive it; the fixture keeps it until
  // `TearDown`.
  TfrmSaldoRecisorio dialogo(contas.get());
  EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Saldo Base para Fins Rescisórios"));
  ASSERT_TRUE(dialogo.Preencher());
  ASSERT_EQ(dialogo.sgSaldo->rowCount(), 2);
  QStringList linhas;
  for (int l = 0; l < 2; ++l)
    linhas << dialogo.sgSaldo->item(l, 0)->text() + QLatin1Char('|') + dialogo.sgSaldo->item(l, 1)->text() +
                  QLatin1Char('|') + dialogo.sgSaldo->item(l, 2)->text();
  // Column 0 says whether the account is matched, column 1 holds the account number padded to 11
  // digits (5001 becomes 00000005001), and column 2 holds the amount with a decimal comma.
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("SIM|00000005001|100,00"), QStringLiteral("NÃO|00000005002|50,00")}));

  struct Caso {
    const char *nome;
    QList<int> marcadas;
    QStringList mensagens;
    double resultado; // -1: the dialog stays open
  };
  // Any selection that includes the matched row gives 400287 and keeps the dialog open, and no
  // selection gives 400290. The unmatched row alone is accepted with 150, the matched 100 plus the
  // chosen 50.
  const Caso casos[] = {
      {"nada marcado", {}, {QStringLiteral("400290")}, -1},
      {"conta batida marcada", {0}, {QStringLiteral("400287")}, -1},
      {"batida e nao batida marcadas", {0, 1}, {QStringLiteral("400287")}, -1},
      {"nao batida marcada", {1}, {}, 150},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // Resets the result before each click so that a case expecting the dialog to stay open cannot
    // pass on an Accepted left by an earlier case.
    dialogo.setResult(QDialog::Rejected);
    Marcar(dialogo, c.marcadas);
    // A new interaction per case, so `ChavesDialogos` sees only the dialogs from this click.
    TInteracaoTeste interacao;
    dialogo.btnSelecionar->click();
    EXPECT_EQ(ChavesDialogos(interacao), c.mensagens);
    if (c.resultado < 0) {
      EXPECT_EQ(dialogo.result(), QDialog::Rejected);
    } else {
      EXPECT_EQ(dialogo.result(), QDialog::Accepted);
      EXPECT_DOUBLE_EQ(dialogo.Resultado(), c.resultado);
    }
  }
}

TEST_F(SaldoRecisorio, AlteracaoComSaldoDiferenteDasContasOfereceASelecao) {
  frame->CarregarRegistro(RegistroAna());
  EXPECT_EQ(frame->EdtSaldoResc->Valor(), 100);
  frame->btnAlterarClick();
  ASSERT_TRUE(frame->btnSaldoResc->isEnabled());
  // Yes to "0414": the dialog opens on the financial page; the unmatched
  // account is added to the matched one.
  QTimer::singleShot(0, [] {
    auto *d = qobject_cast<TfrmSaldoRecisorio *>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    Marcar(*d, {1});
    d->btnSelecionar->click();
  });
  {
    TInteracaoTeste interacao;
    interacao.Respostas = {mrYes};
    frame->btnSalvar->click();
    EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("400414")});
  }
  // After Yes the save does not finish: the screen stays in alteration mode on the financial page,
  // with 150 in the field.
  EXPECT_EQ(ModoEdicao, Alteracao);
  EXPECT_EQ(frame->pgcDados->currentWidget(), frame->tbsFinanceiros);
  EXPECT_EQ(frame->EdtSaldoResc->Valor(), 150);
  // No to "0414": the usual question, and the composed balance is stored.
  TInteracaoTeste interacao;
  // The answers are consumed in order: No to 400414, then Yes to 400147, after which 400001 is
  // shown.
  interacao.Respostas = {mrNo, mrYes};
  frame->btnSalvar->click();
  EXPECT_EQ(ChavesDialogos(interacao),
            (QStringList{QStringLiteral("400414"), QStringLiteral("400147"), QStringLiteral("400001")}));
  EXPECT_EQ(Valor(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO")),
            QStringLiteral("C"));
  EXPECT_EQ(Numero(QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QHBTBG06_INFORMACAO_RESCISAO")), 150);
}

// Uses the plain worker fixture, which has no bank accounts, so the balance button shows only
// 400408.
TEST_F(TelaTrabalhador, SemContasDoBancoMostra0408) {
  frame->CarregarRegistro(RegistroAna());
  TInteracaoTeste interacao;
  frame->btnSaldoRescClick();
  EXPECT_EQ(ChavesDialogos(interacao), QStringList{QStringLiteral("400408")});
}

} // namespace
