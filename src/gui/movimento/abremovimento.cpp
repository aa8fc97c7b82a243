/*
 * Builds the frame that opens a new collection: one tab with the payment-date edit, and the
 * frame's own buttons placed where the register buttons were. The frame switches between browsing
 * (Nova Abertura, Simulação and Fechamento shown) and editing (Salvar and Cancelar shown, date
 * edit enabled) only through btnNovaAberturaClick, which save and cancel also call to return to
 * browsing. DataPagamentoRecolhimento is the state shared with the rest of the program:
 * ExibirDados shows it, and each toggle copies the date edit into it when that date is above 0.
 * HabilitarJanela is called with false on every toggle and with true once save or cancel has
 * finished.
 */
#include "gui/movimento/abremovimento.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "gui/controles/dataedicao.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/registroframes.h"
#include "movimento/movimento.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Factory kept under the name "abertura": each call builds a new frame under the given parent.
const TRegistroFrame registro(QStringLiteral("abertura"), [](QWidget *pai) { return new TfrmAbreMovimento(pai); });

} // namespace

TfrmAbreMovimento::TfrmAbreMovimento(QWidget *pai) : TFramePadrao(pai) {
  setObjectName(QStringLiteral("frmAbreMovimento"));
  DefinirTitulo(QStringLiteral("Abertura de Movimento"));

  auto *layout = new QVBoxLayout(AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  pgcDados = new QTabWidget(AreaDados());
  pgcDados->setObjectName(QStringLiteral("pgcDados"));
  auto *aba = new QWidget(pgcDados);
  aba->setObjectName(QStringLiteral("tbsInformacoesGerais"));
  pgcDados->addTab(aba, QStringLiteral("Informações Gerais"));
  layout->addWidget(pgcDados);

  auto *grade = new QGridLayout(aba);
  auto *rotulo = new QLabel(QStringLiteral("Data de pagamento do recolhimento:"), aba);
  rotulo->setObjectName(QStringLiteral("lblDataRecolhimento"));
  dteDataRecolhimento = new TDataEdicao(aba);
  dteDataRecolhimento->setObjectName(QStringLiteral("dteDataRecolhimento"));
  dteDataRecolhimento->setToolTip(QStringLiteral("Seleciona a data"));
  dteDataRecolhimento->setFixedWidth(110);
  // Disabled while browsing; btnNovaAberturaClick flips it on entering and on leaving edit mode.
  dteDataRecolhimento->setEnabled(false);
  rotulo->setBuddy(dteDataRecolhimento);
  grade->addWidget(rotulo, 0, 0);
  grade->addWidget(dteDataRecolhimento, 0, 1);
  grade->setColumnStretch(2, 1);
  grade->setRowStretch(1, 1);

  // The frame has no "Al&terar"/"Excl&uir"; its own buttons stand in their
  // places, and "&Salvar"/"&Cancelar" in those of "&Simulação"/"Fec&hamento".
  btnAlterar->hide();
  btnExcluir->hide();
  btnNovaAbertura = new QPushButton(QStringLiteral("&Nova Abertura"));
  btnNovaAbertura->setObjectName(QStringLiteral("btnNovaAbertura"));
  btnSimulacao = new QPushButton(QStringLiteral("&Simulação"));
  btnSimulacao->setObjectName(QStringLiteral("btnSimulacao"));
  btnFechamento = new QPushButton(QStringLiteral("Fec&hamento"));
  btnFechamento->setObjectName(QStringLiteral("btnFechamento"));
  AdicionarBotao(btnNovaAbertura);
  AdicionarBotao(btnSimulacao);
  AdicionarBotao(btnFechamento);
  btnSalvar->hide();
  btnCancelar->hide();
  connect(btnNovaAbertura, &QPushButton::clicked, this, [this] { btnNovaAberturaClick(); });
  connect(btnSimulacao, &QPushButton::clicked, this, [this] { btnSimulacaoClick(); });
  connect(btnFechamento, &QPushButton::clicked, this, [this] { btnFechamentoClick(); });
}

// The record's content is not used; each load only redisplays the shared date.
void TfrmAbreMovimento::CarregarRegistro(const TRecArvore &) { ExibirDados(); }

void TfrmAbreMovimento::ExibirDados() {
  // A date of 0 or less counts as no open collection: the edit shows NullDate and both actions are
  // disabled.
  const bool aberto = DataPagamentoRecolhimento > 0;
  dteDataRecolhimento->DefinirData(aberto ? DataPagamentoRecolhimento : NullDate);
  btnSimulacao->setEnabled(aberto);
  btnFechamento->setEnabled(aberto);
}

void TfrmAbreMovimento::btnNovaAberturaClick() {
  // Taken before the toggle. On entering edit mode it is the date shown, which btnCancelarClick
  // later restores. On leaving it is the date typed or restored, which the check below copies into
  // DataPagamentoRecolhimento.
  m_dataAnterior = dteDataRecolhimento->Data();
  // The current mode is read from whether btnNovaAbertura is shown, not from a flag.
  const bool navegando = !btnNovaAbertura->isHidden();
  // Browsing -> editing, or back.
  btnNovaAbertura->setVisible(!navegando);
  btnSimulacao->setVisible(!navegando);
  btnFechamento->setVisible(!navegando);
  btnSalvar->setVisible(navegando);
  btnSalvar->setEnabled(navegando);
  btnCancelar->setVisible(navegando);
  btnCancelar->setEnabled(navegando);
  AtualizarEnter();
  // Toggled rather than set, so it must start disabled (as the constructor leaves it) for edit
  // mode to enable it.
  dteDataRecolhimento->setEnabled(!dteDataRecolhimento->isEnabled());
  // Example: browsing with a date shown, Nova Abertura takes that date and writes the same value
  // back. Salvar after typing a new date comes back here with the new date, which becomes
  // DataPagamentoRecolhimento. With no date (0), the actions stay disabled.
  if (m_dataAnterior > 0) {
    DataPagamentoRecolhimento = m_dataAnterior;
  } else {
    btnSimulacao->setEnabled(false);
    btnFechamento->setEnabled(false);
  }
  if (dteDataRecolhimento->isEnabled())
    dteDataRecolhimento->setFocus();
  // Called with false in both directions; btnSalvarClick and btnCancelarClick call it with true
  // after this returns, so that order matters.
  HabilitarJanela(Navegacao(), false);
}

void TfrmAbreMovimento::btnSalvarClick() {
  TUtilitarios &u = Utilitarios();
  const double data = dteDataRecolhimento->Data();
  TMovimento movimento(::Arvore());
  // A refused opening leaves the frame in edit mode with the focus on the date; a message is shown
  // only when a code comes back.
  const TResultadoAbertura r = movimento.AbrirRecolhimento(data);
  if (!r.Gravada) {
    if (!r.Codigo.isEmpty())
      MostrarMensagem(r.Codigo, static_cast<TTipoDialogo>(r.Tipo), mbOKApenas, -1, r.Argumento);
    dteDataRecolhimento->setFocus();
    return;
  }
  btnSimulacao->setEnabled(true);
  btnFechamento->setEnabled(true);

  // The first worker not yet in a closed collection.
  const TArvore &arvore = ::Arvore();
  // 0 means no such worker, and the confirmation below is then skipped.
  quintptr trabalhador = 0;
  for (const TRecArvore &reg : arvore.Registros())
    if (reg.TipoNo == QLatin1String("F") && reg.Estado != 2) {
      trabalhador = reg.No;
      break;
    }
  // Back to browsing; this also copies the saved date into DataPagamentoRecolhimento.
  btnNovaAberturaClick();
  // Asked only when the tree holds more than one record and such a worker exists. On yes, the
  // navigation is enabled and moved to that worker's node, if the tree still finds it.
  if (arvore.Registros().size() > 1 && trabalhador != 0 &&
      MostrarMensagem("FE1905"_msg, mtConfirmacao, mbSimNao, mbSim) == mrYes) {
    if (TNavegacao *navegacao = Navegacao())
      if (TNoArvore *no = arvore.No(trabalhador)) {
        navegacao->HabilitarJanela(true);
        navegacao->SelecionarNo(no);
      }
  }
  HabilitarJanela(Navegacao(), true);
}

void TfrmAbreMovimento::btnCancelarClick() {
  const double lembrada = m_dataAnterior;
  // The date remembered on entering edit mode goes back into the edit before the toggle reads it,
  // so a typed date is dropped. For example: X shown, Y typed, cancel gives X shown and X kept in
  // DataPagamentoRecolhimento.
  dteDataRecolhimento->DefinirData(lembrada);
  btnNovaAberturaClick();
  HabilitarJanela(Navegacao(), true);
}

void TfrmAbreMovimento::btnSimulacaoClick() {
  // The simulation of every marked bond (scope 0, the declarant's node).
  const TNoArvore *raiz = ::Arvore().Raiz();
  // Without a root, id 0 is passed.
  Simular(0, raiz ? raiz->Id() : 0, this, Navegacao());
}

void TfrmAbreMovimento::btnFechamentoClick() {
  // The enabled states of the three buttons are saved first. The callback given to
  // ExecutarFechamento disables all three, and once ExecutarFechamento returns each button gets
  // its saved state back.
  QPushButton *botoes[] = {btnNovaAbertura, btnSimulacao, btnFechamento};
  bool habilitados[3];
  for (int i = 0; i < 3; ++i)
    habilitados[i] = botoes[i]->isEnabled();
  ExecutarFechamento(this, Navegacao(), [&] {
    for (QPushButton *b : botoes)
      b->setEnabled(false);
  });
  for (int i = 0; i < 3; ++i)
    botoes[i]->setEnabled(habilitados[i]);
  // Redisplays DataPagamentoRecolhimento after the closing, as ExibirDados does; only the date is
  // refreshed, not the buttons.
  dteDataRecolhimento->DefinirData(DataPagamentoRecolhimento > 0 ? DataPagamentoRecolhimento : NullDate);
}
