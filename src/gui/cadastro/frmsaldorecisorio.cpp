/*
 * Builds the modal dialog that lists a bond's worker accounts and turns the user's choice into one
 * balance. Preencher walks the account entity from Primeiro until FimDeDados, adding one grid row
 * and one TConta to m_linhas per record, so grid row i always matches entry i of m_linhas.
 * btnSelecionarClick reads the selected rows, refuses a selection that includes a matched account,
 * and accepts with the sum of every matched account plus the selected unmatched ones. Closing
 * through "&Fechar" rejects with m_resultado set to 0.
 */
#include "gui/cadastro/frmsaldorecisorio.h"

#include "base/codigos.h"
#include "calculo/contasaldotrabalhador.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSaldoRecisorio::TfrmSaldoRecisorio(TContaSaldoTrabalhador *contas, QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_contas(contas) {
  setObjectName(QStringLiteral("frmSaldoRecisorio"));
  setWindowTitle(QStringLiteral("Saldo Base para Fins Rescisórios"));
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(6);
  // Three columns and no rows; Preencher adds the rows.
  sgSaldo = new QTableWidget(0, 3, this);
  sgSaldo->setObjectName(QStringLiteral("sgSaldo"));
  sgSaldo->setHorizontalHeaderLabels(
      {QStringLiteral("Batida"), QStringLiteral("Código do Trabalhador na BELVO"), QStringLiteral("Valor")});
  sgSaldo->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgSaldo->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgSaldo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgSaldo->verticalHeader()->setVisible(false);
  sgSaldo->verticalHeader()->setDefaultSectionSize(20);
  // Only the code column stretches; the "Batida" and value columns keep the fixed widths 70 and
  // 110 set below.
  sgSaldo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  sgSaldo->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  sgSaldo->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
  sgSaldo->setColumnWidth(0, 70);
  sgSaldo->setColumnWidth(2, 110);
  layout->addWidget(sgSaldo, 1);

  const char *const textos[] = {
      "As contas batidas já compõem o Saldo Base para Fins Rescisório e não permitem seleção.",
      "As contas não batidas permitem seleção e poderão ser acrescentadas ao Saldo Base para Fins Rescisórios.",
      "Para selecionar mais de um item pressione CTRL", "e clique sobre os ítens."};
  for (const char *t : textos) {
    auto *l = new QLabel(QString::fromUtf8(t), this);
    l->setWordWrap(true);
    layout->addWidget(l);
  }

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
  btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  for (QPushButton *b : {btnSelecionar, btnFechar}) {
    b->setMinimumSize(75, 25);
    // No button becomes the default, so Enter in the grid neither accepts nor closes the dialog.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);
  connect(btnSelecionar, &QPushButton::clicked, this, &TfrmSaldoRecisorio::btnSelecionarClick);
  connect(btnFechar, &QPushButton::clicked, this, [this] {
    // Reset so a caller reading Resultado after "&Fechar" gets 0 even if an earlier selection had
    // set a sum.
    m_resultado = 0;
    reject();
  });

  resize(480, 330);
  // Centred on the screen's available area; with no screen the position is left as it is.
  if (QScreen *tela = screen())
    move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool TfrmSaldoRecisorio::Preencher() {
  // Cleared together so a second call never keeps earlier rows and the grid and m_linhas stay
  // aligned by index.
  sgSaldo->setRowCount(0);
  m_linhas.clear();
  // No entity, no dataset or an empty dataset gives false with an empty grid.
  if (!m_contas || !m_contas->ObterDataSet() || m_contas->ObterDataSet()->IsEmpty())
    return false;
  const TUtilitarios &u = Utilitarios();
  try {
    for (m_contas->Primeiro(); !m_contas->FimDeDados(); m_contas->Proximo()) {
      // SituacaoPis 1 marks a matched account; any other value counts as not matched and stays
      // selectable.
      const TConta conta{m_contas->SituacaoPis == 1, m_contas->Saldo};
      const int linha = sgSaldo->rowCount();
      sgSaldo->insertRow(linha);
      auto *batida = new QTableWidgetItem(conta.batida ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
      batida->setTextAlignment(Qt::AlignCenter);
      auto *numero =
          new QTableWidgetItem(u.PreencherZerosEsquerda(QString::number(m_contas->NumeroEmpregadoBelvo), 11));
      numero->setTextAlignment(Qt::AlignCenter);
      auto *valor = new QTableWidgetItem(u.FormatarValorExibicao(conta.saldo));
      valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      sgSaldo->setItem(linha, 0, batida);
      sgSaldo->setItem(linha, 1, numero);
      sgSaldo->setItem(linha, 2, valor);
      m_linhas << conta;
    }
  } catch (const std::exception &) {
    // A failure partway through drops the rows already added, so the grid never shows part of the
    // accounts.
    sgSaldo->setRowCount(0);
    m_linhas.clear();
    return false;
  }
  return !m_linhas.isEmpty();
}

void TfrmSaldoRecisorio::btnSelecionarClick() {
  TUtilitarios &u = Utilitarios();
  // One flag per entry of m_linhas; rows outside that range are ignored.
  QList<bool> marcada(m_linhas.size(), false);
  bool alguma = false;
  for (const QModelIndex &i : sgSaldo->selectionModel()->selectedRows()) {
    if (i.row() >= 0 && i.row() < marcada.size()) {
      marcada[i.row()] = true;
      alguma = true;
    }
  }
  // With nothing selected, message 0290 of the screen's prefix is shown and the dialog stays open.
  if (!alguma) {
    MostrarMensagem(m_prefixo + "0290"_msg, mtErro, mbOKApenas, mbOK);
    return;
  }
  double soma = 0;
  // Example: matched 100, unmatched 50 selected, unmatched 30 not selected gives 100 + 50 = 150.
  for (int i = 0; i < m_linhas.size(); ++i) {
    const TConta &c = m_linhas.at(i);
    if (c.batida && marcada.at(i)) {
      // A matched account is already part of the balance.
      MostrarMensagem(m_prefixo + "0287"_msg, mtErro, mbOKApenas, mbOK);
      // Zeroing the sum keeps the check below from accepting, so the dialog stays open for a new
      // selection.
      soma = 0;
      break;
    }
    if (c.batida || marcada.at(i))
      soma += c.saldo;
  }
  // A sum of exactly 0 also leaves the dialog open; otherwise the result is cut to two decimal
  // places by TruncarCasas before accepting.
  if (soma != 0) {
    m_resultado = u.TruncarCasas(2, soma);
    accept();
  }
}
