/*
 * Builds and runs the worker screen: three tab pages holding a worker's personal data, the bond
 * with a company, the termination figures, and the consigned-credit and vacancy data, all read
 * from and written to a TTrabalhador with its TVinculo and TRescisao. CarregarRegistro locates a
 * bond by the tree record's key, and ExibirDados fills the controls while m_exibindo is set, so
 * the change handlers stay quiet. NovoTrabalhador or btnAlterarClick then enable the pages and
 * apply the control rules. On save, CopiarControles moves the controls into the entity, and
 * ValidarDados runs the screen rules and points at the failing control. SalvarInclusao or
 * SalvarAlteracao then write the bond and update the navigation tree.
 */
#include "gui/cadastro/frmfuncionarios.h"

#include "base/codigos.h"
#include "cadastro/endereco.h"
#include "cadastro/estabelecimento.h"
#include "cadastro/regrasvinculo.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "calculo/contasaldotrabalhador.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/cadastro/frmsaldorecisorio.h"
#include "gui/controles/dataedicao.h"
#include "gui/controles/edicaomoeda.h"
#include "gui/modeloarvore.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "relatorios/relsaldo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dialogos/oferta.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// A namespace-scope object, built during static initialisation of this file, that pairs the key
// "trabalhador" with a factory; the factory creates the frame as a child of the given parent.
const TRegistroFrame registro(QStringLiteral("trabalhador"), [](QWidget *pai) { return new TfrmFuncionarios(pai); });

// Withdrawal reasons offered on the screen (QHBTBT06_MOTIVO_SAQUE).
const char *const MotivosSaque[] = {
    "01 - Despedida sem justa causa",
    "02 - Rescisão do contrato p/culpa recíproca ou força maior",
    "03 - Rescisão do contrato por extinção da empresa",
    "04 - Extinção do contrato trabalho - prazo determinado",
    "05 - Aposentadoria",
    "06 - Trabalhador avulso",
    "07 - Rescisão do contrato por acordo entre trabalhador e empregador",
    "10 - Rescisão com indenização - não optante",
    "23 - Falecimento do trabalhador",
    "26 - Rescisão p/tempo de serviço anterior a 05/10/88 sem indenização",
    "27 - Pagamento da indenização - conta optante",
    "88 - Determinação judicial",
};

// A drop-down list; with maximo > 0 it also takes a typed text of that length.
QComboBox *NovaLista(const QString &nome, int maximo, QWidget *pai, const QStringList &itens = {}) {
  // Shared by every list on the screen. Giving maximo a value above 0 lets a code that is missing
  // from the items still be typed, as cmbCBO and cmbCBOConsignado need.
  auto *c = new QComboBox(pai);
  c->setObjectName(nome);
  if (maximo > 0) {
    c->setEditable(true);
    // NoInsert keeps a typed text out of the items, so a later refill or IndiceTexto search only
    // ever sees the table rows.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maximo);
  }
  c->addItems(itens);
  // Every list starts with no selection. SimNao, CategoriaEscolhida and CopiarControles read index
  // -1 as "not informed" rather than as the first item.
  c->setCurrentIndex(-1);
  // Long descriptions do not widen the screen; the open list shows them whole.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(4);
  return c;
}

// Only the popup view gets wider; the closed combo keeps its grid width. ElideNone shows long
// descriptions in full inside that wider view.
void ListaLarga(QComboBox *c, int larguraLista) {
  c->view()->setMinimumWidth(larguraLista);
  c->view()->setTextElideMode(Qt::ElideNone);
}

TDataEdicao *NovaData(const QString &nome, QWidget *pai) {
  auto *d = new TDataEdicao(pai);
  d->setObjectName(nome);
  return d;
}

TEdicaoMoeda *NovaMoeda(const QString &nome, QWidget *pai) {
  auto *m = new TEdicaoMoeda(pai);
  m->setObjectName(nome);
  return m;
}

// A number shown in an edit: empty for 0.
QString TextoNumero(qint64 valor) { return valor == 0 ? QString() : QString::number(valor); }

} // namespace

// Construction order matters. CriarControles must create every member before LigarEventos connects
// them, and AparenciaConsulta runs last so the frame opens with all pages disabled.
TfrmFuncionarios::TfrmFuncionarios(QWidget *pai) : TFramePadrao(pai) {
  setObjectName(QStringLiteral("frmFuncionarios"));
  DefinirTitulo(QStringLiteral("Cadastro de Trabalhador"));
  CriarControles();
  btnOcorrenciaSaldo = new QPushButton(QStringLiteral("&Ocorrência Saldo"));
  btnOcorrenciaSaldo->setObjectName(QStringLiteral("btnOcorrenciaSaldo"));
  // The button joins the frame's own button row. It is visible only while browsing:
  // AparenciaEdicao hides it and AparenciaConsulta shows it again.
  AdicionarBotao(btnOcorrenciaSaldo);
  connect(btnOcorrenciaSaldo, &QPushButton::clicked, this, [this] { btnOcorrenciaSaldoClick(); });
  LigarEventos();
  AparenciaConsulta();
}

TfrmFuncionarios::~TfrmFuncionarios() = default;

// ----- controls

void TfrmFuncionarios::CriarControles() {
  // A single tab widget fills the frame's data area. Each page builds its own grid, and its
  // controls are children of that page.
  auto *layout = new QVBoxLayout(AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  pgcDados = new QTabWidget(AreaDados());
  pgcDados->setObjectName(QStringLiteral("pgcDados"));
  layout->addWidget(pgcDados);
  // Created page by page in tab order.
  tbsCadastrais = CriarPaginaCadastrais();
  tbsFinanceiros = CriarPaginaFinanceiros();
  tbsConsignado = CriarPaginaConsignado();
  pgcDados->addTab(tbsCadastrais, QStringLiteral("Dados Ca&dastrais"));
  pgcDados->addTab(tbsFinanceiros, QStringLiteral("Dados Fi&nanceiros"));
  pgcDados->addTab(tbsConsignado, QStringLiteral("Dados Consi&gnado"));

  // The order in which Tab moves through all three pages. cmbVagas is hidden and left out. The
  // jump from cmbSaque to the financial page is also handled in eventFilter, because the next
  // control sits on a page that is not shown.
  const QList<QWidget *> ordem = {
      edtPisPasep, edtCPF, cmbCategoria, edtNome, cmbSexo, cmbGrauIns, cmbCBO, edtCTPS, edtSerie, dtDataNasc,
      dtAdmissao, dtOpcao, dtMovimentacao, edtHTrab, cmbMovimentacao, cmbAviso, dtAviso, cmbSaque,
      cmbTipo, edtInscricao, edtBanco, edtAgencia, edtConta, dtDissidio, edtVrDissidio, edtAntResc, edtRescisao,
      EdtAvisoPrevio, CmbIndPensao, edtValorPensao, EdtSaldoResc, btnSaldoResc, EdtSaldoRescInfoEmp,
      cmbConsignado, cmbInstConsignataria, edtNumeroContrato, edtDDDTelTrabalhador, edtTelTrabalhador, cmbVagaApp,
      cmbVagaPne, cmbCBOConsignado, edtDDD, edtTelefone, edtEmail};
  // Starting at 1 links each control to the one before it, so n controls make n-1 links. A list of
  // one control or none sets nothing.
  for (int i = 1; i < ordem.size(); ++i)
    QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
}

QWidget *TfrmFuncionarios::CriarPaginaCadastrais() {
  auto *p = new QWidget;
  p->setObjectName(QStringLiteral("tbsCadastrais"));
  edtPisPasep = NovaEdicao(QStringLiteral("edtPisPasep"), 0, p);
  // In "; " the character after the semicolon is the mask's blank, so text() also holds spaces and
  // separators. Callers strip them with SomenteDigitos before reading a number.
  edtPisPasep->setInputMask(QStringLiteral("000.00000.00-0; "));
  edtCPF = NovaEdicao(QStringLiteral("edtCPF"), 0, p);
  edtCPF->setInputMask(QStringLiteral("000.000.000-00; "));
  cmbCategoria = NovaLista(QStringLiteral("cmbCategoria"), 0, p);
  ListaLarga(cmbCategoria, 420);
  edtNome = NovaEdicao(QStringLiteral("edtNome"), 70, p);
  MaiusculasSemAcento(edtNome);
  cmbSexo = NovaLista(QStringLiteral("cmbSexo"), 0, p, {QStringLiteral("1 - Masculino"), QStringLiteral("2 - Feminino")});
  cmbGrauIns = NovaLista(QStringLiteral("cmbGrauIns"), 0, p);
  ListaLarga(cmbGrauIns, 460);
  // This list is editable and takes up to 6 characters, so a CBO not loaded from the table can
  // still be typed. CopiarControles pads it to 6 digits on save.
  cmbCBO = NovaLista(QStringLiteral("cmbCBO"), 6, p);
  edtCTPS = NovaEdicao(QStringLiteral("edtCTPS"), 7, p);
  edtSerie = NovaEdicao(QStringLiteral("edtSerie"), 5, p);
  dtDataNasc = NovaData(QStringLiteral("dtDataNasc"), p);
  dtAdmissao = NovaData(QStringLiteral("dtAdmissao"), p);
  dtOpcao = NovaData(QStringLiteral("dtOpcao"), p);
  cmbMovimentacao = NovaLista(QStringLiteral("cmbMovimentacao"), 0, p);
  ListaLarga(cmbMovimentacao, 520);
  dtMovimentacao = NovaData(QStringLiteral("dtMovimentacao"), p);
  cmbAviso = NovaLista(QStringLiteral("cmbAviso"), 0, p,
                       {QStringLiteral("1 - Trabalhado"), QStringLiteral("2 - Indenizado"),
                        QStringLiteral("3 - Ausência/Dispensa")});
  dtAviso = NovaData(QStringLiteral("dtAviso"), p);
  // Two characters, digits only (see LigarEventos), so weekly hours run from 0 to 99. An empty
  // edit is stored as 0 and shown empty again by TextoNumero.
  edtHTrab = NovaEdicao(QStringLiteral("edtHTrab"), 2, p);
  // Never shown, yet still used. ExibirDados selects it from ReposicaoVagas, NovoTrabalhador
  // defaults it to "N", CopiarControles stores it, and AtualizarVagas enables or clears the whole
  // vacancy group from its value.
  cmbVagas = NovaLista(QStringLiteral("cmbVagas"), 0, p, {QStringLiteral("Sim"), QStringLiteral("Não")});
  cmbVagas->setVisible(false);
  // Each reason starts with a two-digit code. EscolherPrefixo matches on those two characters and
  // CopiarControles stores only them, so any new entry needs the same prefix.
  QStringList saques;
  for (const char *s : MotivosSaque)
    saques << QString::fromUtf8(s);
  cmbSaque = NovaLista(QStringLiteral("cmbSaque"), 0, p, saques);
  ListaLarga(cmbSaque, 440);

  // Six columns with equal stretch, so a span of 2 takes a third of the width. Row 9 takes the
  // spare height and keeps the fields packed at the top.
  auto *g = new QGridLayout(p);
  g->setContentsMargins(8, 8, 8, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(4);
  AdicionarCampo(g, 0, 0, 2, QStringLiteral("PIS/PASEP"), edtPisPasep);
  AdicionarCampo(g, 0, 2, 2, QStringLiteral("CPF"), edtCPF);
  AdicionarCampo(g, 0, 4, 2, QStringLiteral("Categoria"), cmbCategoria);
  AdicionarCampo(g, 1, 0, 4, QStringLiteral("Nome"), edtNome);
  AdicionarCampo(g, 1, 4, 2, QStringLiteral("Sexo"), cmbSexo);
  AdicionarCampo(g, 2, 0, 4, QStringLiteral("Grau de Instrução"), cmbGrauIns);
  AdicionarCampo(g, 2, 4, 2, QStringLiteral("CBO"), cmbCBO);
  AdicionarCampo(g, 3, 0, 1, QStringLiteral("CTPS"), edtCTPS);
  AdicionarCampo(g, 3, 1, 1, QStringLiteral("Série"), edtSerie);
  AdicionarCampo(g, 3, 2, 2, QStringLiteral("Data de Nascimento"), dtDataNasc);
  AdicionarCampo(g, 3, 4, 2, QStringLiteral("Data de Admissão"), dtAdmissao);
  AdicionarCampo(g, 4, 0, 2, QStringLiteral("Data de Opção"), dtOpcao);
  AdicionarCampo(g, 4, 2, 2, QStringLiteral("Data de Movimentação"), dtMovimentacao);
  AdicionarCampo(g, 4, 4, 2, QStringLiteral("Horas Semanais"), edtHTrab);
  AdicionarCampo(g, 5, 0, 6, QStringLiteral("Movimentação"), cmbMovimentacao);
  AdicionarCampo(g, 6, 0, 3, QStringLiteral("Aviso Prévio"), cmbAviso);
  AdicionarCampo(g, 6, 3, 3, QStringLiteral("Início do Aviso Prévio"), dtAviso);
  AdicionarCampo(g, 7, 0, 6, QStringLiteral("Motivo do Saque"), cmbSaque);
  // Put in the grid without a label so it has a parent and a place, even though it stays hidden.
  g->addWidget(cmbVagas, 8, 0);
  for (int c = 0; c < 6; ++c)
    g->setColumnStretch(c, 1);
  g->setRowStretch(9, 1);
  return p;
}

QWidget *TfrmFuncionarios::CriarPaginaFinanceiros() {
  auto *p = new QWidget;
  p->setObjectName(QStringLiteral("tbsFinanceiros"));
  // The blank first item is tomador type 0. The list index is the type code itself (0 to 2), which
  // ExibirDados, cmbTipoChange and CopiarControles rely on.
  cmbTipo = NovaLista(QStringLiteral("cmbTipo"), 0, p,
                      {QStringLiteral("   "), QStringLiteral("1 - CNPJ"), QStringLiteral("2 - CEI")});
  edtInscricao = NovaEdicao(QStringLiteral("edtInscricao"), 0, p);
  // Starts with the CNPJ mask. cmbTipoChange and ExibirDados reapply the mask whenever the type
  // changes.
  AplicarMascaraInscricao(edtInscricao, TipoInscricaoCnpj);
  edtBanco = NovaEdicao(QStringLiteral("edtBanco"), 3, p);
  edtAgencia = NovaEdicao(QStringLiteral("edtAgencia"), 4, p);
  edtConta = NovaEdicao(QStringLiteral("edtConta"), 13, p);
  dtDissidio = NovaData(QStringLiteral("dtDissidio"), p);
  edtVrDissidio = NovaMoeda(QStringLiteral("edtVrDissidio"), p);
  edtAntResc = NovaMoeda(QStringLiteral("edtAntResc"), p);
  edtRescisao = NovaMoeda(QStringLiteral("edtRescisao"), p);
  EdtAvisoPrevio = NovaMoeda(QStringLiteral("EdtAvisoPrevio"), p);
  CmbIndPensao = NovaLista(QStringLiteral("CmbIndPensao"), 0, p,
                           {QStringLiteral("Não existe"), QStringLiteral("Percentual"), QStringLiteral("Valor")});
  edtValorPensao = NovaMoeda(QStringLiteral("edtValorPensao"), p);
  EdtSaldoResc = NovaMoeda(QStringLiteral("EdtSaldoResc"), p);
  // The bank-side balance cannot be typed. Only btnSaldoRescClick, from the dialog's result, or
  // ExibirDados, from the stored balance, write it.
  EdtSaldoResc->setReadOnly(true);
  btnSaldoResc = new QPushButton(QStringLiteral("..."), p);
  btnSaldoResc->setObjectName(QStringLiteral("btnSaldoResc"));
  btnSaldoResc->setAutoDefault(false);
  btnSaldoResc->setFixedWidth(28);
  btnSaldoResc->setToolTip(QStringLiteral("Saldo Base para Fins Rescisórios"));
  EdtSaldoRescInfoEmp = NovaMoeda(QStringLiteral("EdtSaldoRescInfoEmp"), p);

  // A plain container puts the read-only balance and its "..." button into one grid cell, so
  // AdicionarCampo gives the pair a single label.
  auto *saldoBanco = new QWidget(p);
  auto *ls = new QHBoxLayout(saldoBanco);
  ls->setContentsMargins(0, 0, 0, 0);
  ls->setSpacing(2);
  ls->addWidget(EdtSaldoResc, 1);
  ls->addWidget(btnSaldoResc);

  auto *g = new QGridLayout(p);
  g->setContentsMargins(8, 8, 8, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(4);
  AdicionarCampo(g, 0, 0, 2, QStringLiteral("Tipo do Tomador"), cmbTipo);
  AdicionarCampo(g, 0, 2, 4, QStringLiteral("Inscrição do Tomador"), edtInscricao);
  AdicionarCampo(g, 1, 0, 1, QStringLiteral("Banco"), edtBanco);
  AdicionarCampo(g, 1, 1, 1, QStringLiteral("Agência"), edtAgencia);
  AdicionarCampo(g, 1, 2, 2, QStringLiteral("Conta"), edtConta);
  AdicionarCampo(g, 2, 0, 2, QStringLiteral("Data do Dissídio"), dtDissidio);
  AdicionarCampo(g, 2, 2, 2, QStringLiteral("Valor do Dissídio"), edtVrDissidio);
  AdicionarCampo(g, 3, 0, 2, QStringLiteral("Remuneração Mês Anterior"), edtAntResc);
  AdicionarCampo(g, 3, 2, 2, QStringLiteral("Remuneração Mês Rescisão"), edtRescisao);
  AdicionarCampo(g, 3, 4, 2, QStringLiteral("Aviso Prévio Indenizado"), EdtAvisoPrevio);
  AdicionarCampo(g, 4, 0, 2, QStringLiteral("Pensão Alimentícia"), CmbIndPensao);
  AdicionarCampo(g, 4, 2, 2, QStringLiteral("Percentual/Valor da Pensão"), edtValorPensao);
  auto *grupo = new QGroupBox(QStringLiteral(" Saldo Base para Fins Rescisórios "), p);
  auto *gg = new QGridLayout(grupo);
  gg->setContentsMargins(8, 6, 8, 8);
  gg->setHorizontalSpacing(8);
  // The two balances sit side by side, and AtualizarSaldo enables only one of them at a time,
  // depending on where the balance comes from.
  AdicionarCampo(gg, 0, 0, 1, QStringLiteral("Informado pela BELVO"), saldoBanco);
  AdicionarCampo(gg, 0, 1, 1, QStringLiteral("Informado pela Empresa"), EdtSaldoRescInfoEmp);
  gg->setColumnStretch(0, 1);
  gg->setColumnStretch(1, 1);
  g->addWidget(grupo, 5, 0, 1, 6);
  for (int c = 0; c < 6; ++c)
    g->setColumnStretch(c, 1);
  g->setRowStretch(6, 1);
  return p;
}

QWidget *TfrmFuncionarios::CriarPaginaConsignado() {
  auto *p = new QWidget;
  p->setObjectName(QStringLiteral("tbsConsignado"));
  // The order of Sim and Não is part of the contract: EscolherSimNao maps "S" to index 0 and "N"
  // to index 1 for every list built from this.
  const QStringList simNao = {QStringLiteral("Sim"), QStringLiteral("Não")};
  cmbConsignado = NovaLista(QStringLiteral("cmbConsignado"), 0, p, simNao);
  cmbInstConsignataria = NovaLista(QStringLiteral("cmbInstConsignataria"), 0, p);
  ListaLarga(cmbInstConsignataria, 380);
  edtNumeroContrato = NovaEdicao(QStringLiteral("edtNumeroContrato"), 20, p);
  edtDDDTelTrabalhador = NovaEdicao(QStringLiteral("edtDDDTelTrabalhador"), 2, p);
  edtTelTrabalhador = NovaEdicao(QStringLiteral("edtTelTrabalhador"), 9, p);
  cmbVagaApp = NovaLista(QStringLiteral("cmbVagaApp"), 0, p, simNao);
  cmbVagaPne = NovaLista(QStringLiteral("cmbVagaPne"), 0, p, simNao);
  // Loaded by the same query as cmbCBO and also editable with 6 characters. A code not in the
  // table survives as edit text, in both ExibirDados and CarregarListas.
  cmbCBOConsignado = NovaLista(QStringLiteral("cmbCBOConsignado"), 6, p);
  edtDDD = NovaEdicao(QStringLiteral("edtDDD"), 2, p);
  edtTelefone = NovaEdicao(QStringLiteral("edtTelefone"), 9, p);
  edtEmail = NovaEdicao(QStringLiteral("edtEmail"), 60, p);

  auto *g = new QGridLayout(p);
  g->setContentsMargins(8, 8, 8, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(4);
  auto *credito = new QGroupBox(QStringLiteral(" Crédito Consignado "), p);
  auto *gc = new QGridLayout(credito);
  gc->setContentsMargins(8, 6, 8, 8);
  gc->setHorizontalSpacing(8);
  AdicionarCampo(gc, 0, 0, 1, QStringLiteral("Possui Consignado"), cmbConsignado);
  AdicionarCampo(gc, 0, 1, 3, QStringLiteral("Instituição Consignatária"), cmbInstConsignataria);
  AdicionarCampo(gc, 1, 0, 2, QStringLiteral("Número do Contrato"), edtNumeroContrato);
  AdicionarCampo(gc, 1, 2, 1, QStringLiteral("DDD Celular"), edtDDDTelTrabalhador);
  AdicionarCampo(gc, 1, 3, 1, QStringLiteral("Celular do Trabalhador"), edtTelTrabalhador);
  for (int c = 0; c < 4; ++c)
    gc->setColumnStretch(c, 1);
  auto *vaga = new QGroupBox(QStringLiteral(" Reposição da Vaga "), p);
  auto *gv = new QGridLayout(vaga);
  gv->setContentsMargins(8, 6, 8, 8);
  gv->setHorizontalSpacing(8);
  AdicionarCampo(gv, 0, 0, 2, QStringLiteral("Vaga no Aplicativo da BELVO"), cmbVagaApp);
  AdicionarCampo(gv, 0, 2, 1, QStringLiteral("Vaga PNE"), cmbVagaPne);
  AdicionarCampo(gv, 0, 3, 1, QStringLiteral("CBO da Vaga"), cmbCBOConsignado);
  AdicionarCampo(gv, 1, 0, 1, QStringLiteral("DDD Recrutador"), edtDDD);
  AdicionarCampo(gv, 1, 1, 1, QStringLiteral("Telefone Recrutador"), edtTelefone);
  AdicionarCampo(gv, 1, 2, 2, QStringLiteral("E-mail do Recrutador"), edtEmail);
  for (int c = 0; c < 4; ++c)
    gv->setColumnStretch(c, 1);
  g->addWidget(credito, 0, 0);
  g->addWidget(vaga, 1, 0);
  g->setRowStretch(2, 1);
  return p;
}

// The helpers below are applied per control. Only the numeric fields get the digit filter;
// edtNome, edtNumeroContrato and edtEmail only get the focus behaviour.
void TfrmFuncionarios::LigarEventos() {
  for (QLineEdit *e : {edtNome, edtCTPS, edtSerie, edtHTrab, edtBanco, edtAgencia, edtConta, edtNumeroContrato,
                       edtDDDTelTrabalhador, edtTelTrabalhador, edtDDD, edtTelefone, edtEmail})
    LigarMudaFocoEdit(e);
  for (QWidget *e : {edtCTPS, edtSerie, edtHTrab, edtBanco, edtAgencia, edtConta, edtDDDTelTrabalhador,
                     edtTelTrabalhador, edtDDD, edtTelefone})
    SomenteNumeros(e);
  for (TDataEdicao *d : {dtDataNasc, dtAdmissao, dtOpcao, dtMovimentacao, dtAviso, dtDissidio})
    LigarMudaFocoData(d);
  // A PIS with a wrong check digit keeps the cursor, to be corrected there.
  LigarAvancoMascara(edtPisPasep, this, [](const QString &digitos) { return PisValido(digitos); });
  // CPF and the tomador inscription get the same cursor advance as the PIS, but with no
  // check-digit test.
  for (QLineEdit *e : {edtCPF, edtInscricao})
    LigarAvancoMascara(e, this);
  // The filter sees keys and focus events of just these three controls: Tab on cmbSaque, and
  // leaving the PIS or admission fields.
  for (QWidget *w : {static_cast<QWidget *>(edtPisPasep), static_cast<QWidget *>(dtAdmissao),
                     static_cast<QWidget *>(cmbSaque)})
    w->installEventFilter(this);

  // currentIndexChanged also fires when code sets an index. That is why each rule handler checks
  // Editando(), so fills done by ExibirDados, CarregarListas and LimparCampos do not trigger the
  // rules.
  connect(cmbCategoria, &QComboBox::currentIndexChanged, this, [this] { cmbCategoriaChange(); });
  connect(cmbAviso, &QComboBox::currentIndexChanged, this, [this] { cmbAvisoChange(); });
  connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
  // The remuneration rule is re-evaluated on every keystroke in the admission date. The
  // option-date rule waits for leaving the field or picking a date.
  connect(dtAdmissao, &QLineEdit::textChanged, this, [this] { AtualizarRemuneracaoAnterior(); });
  connect(dtAdmissao, &TDataEdicao::DataEscolhida, this, [this] { dtAdmissaoExit(); });
  // A movement date affects both the previous-month remuneration and whether consigned credit is
  // offered.
  connect(dtMovimentacao, &QLineEdit::textChanged, this, [this] {
    AtualizarRemuneracaoAnterior();
    AtualizarConsignado();
  });
  connect(cmbMovimentacao, &QComboBox::currentIndexChanged, this, [this] {
    AtualizarConsignado();
    AtualizarSaldo();
  });
  // activated fires only on a choice made by the user. So the warning in cmbConsignadoChange never
  // comes up when code sets the list, while the connection below refreshes the dependent fields in
  // both cases.
  connect(cmbConsignado, &QComboBox::activated, this, [this] { cmbConsignadoChange(); });
  connect(cmbConsignado, &QComboBox::currentIndexChanged, this, [this] { AtualizarCamposConsignado(); });
  connect(cmbVagas, &QComboBox::currentIndexChanged, this, [this] { AtualizarVagas(); });
  connect(dtDissidio, &QLineEdit::textChanged, this, [this] { AtualizarSaldo(); });
  connect(edtVrDissidio, &TEdicaoMoeda::ValorAlterado, this, [this] { AtualizarSaldo(); });
  connect(btnSaldoResc, &QPushButton::clicked, this, [this] { btnSaldoRescClick(); });
  // The contract is kept in upper case as it is typed.
  connect(edtNumeroContrato, &QLineEdit::textEdited, this, [this](const QString &texto) {
    const QString maiusculo = texto.toUpper();
    if (maiusculo != texto) {
      // setText puts the cursor at the end. The position is saved and restored so that typing in
      // the middle of the contract carries on where it was.
      const int posicao = edtNumeroContrato->cursorPosition();
      edtNumeroContrato->setText(maiusculo);
      edtNumeroContrato->setCursorPosition(posicao);
    }
  });
}

bool TfrmFuncionarios::eventFilter(QObject *objeto, QEvent *evento) {
  // cmbSaque is the last control of the first page. A plain Tab there would follow the tab chain
  // into a page that is not shown.
  if (evento->type() == QEvent::KeyPress && objeto == cmbSaque) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Tab on the withdrawal reason goes on to the financial page.
    if (tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & Qt::ShiftModifier)) {
      pgcDados->setCurrentWidget(tbsFinanceiros);
      // Focus goes to the first enabled control among these three. If none is enabled, the page
      // still changes and focus stays where it was.
      for (QWidget *w : {static_cast<QWidget *>(cmbTipo), static_cast<QWidget *>(edtInscricao),
                         static_cast<QWidget *>(edtBanco)}) {
        if (w->isEnabled()) {
          w->setFocus(Qt::TabFocusReason);
          break;
        }
      }
      // Returning true consumes the key, so Qt does not also move focus along the tab chain.
      return true;
    }
  }
  // Leaving a control: not when the whole window merely loses the focus.
  if (SaidaDeControle(evento)) {
    if (objeto == edtPisPasep)
      edtPisPasepExit();
    else if (objeto == dtAdmissao)
      dtAdmissaoExit();
  }
  // Every other event, including the exits already handled above, still reaches the base frame's
  // filter.
  return TFramePadrao::eventFilter(objeto, evento);
}

// ----- lists and entity

void TfrmFuncionarios::Preparar() {
  // Creates the entity on first use. The lists are loaded only while the category list is empty,
  // so an empty category table makes every call reload them.
  if (!m_trabalhador)
    m_trabalhador = std::make_unique<TTrabalhador>();
  if (cmbCategoria->count() == 0)
    CarregarListas();
}

// Refilling a combo clears its items and selection. The texts shown before are saved and then
// looked up again by IndiceTexto.
void TfrmFuncionarios::CarregarListas() {
  // The shown choices survive the refill.
  const QString categoria = cmbCategoria->currentText();
  const QString grau = cmbGrauIns->currentText();
  const QString cbo = cmbCBO->currentText();
  const QString movimentacao = cmbMovimentacao->currentText();
  const QString instituicao = cmbInstConsignataria->currentText();
  const QString cboVaga = cmbCBOConsignado->currentText();
  // m_exibindo is raised for the refill so the index changes do not run the control rules. The
  // previous value is put back, so a call during a display keeps the flag raised.
  const bool exibindo = m_exibindo;
  m_exibindo = true;
  CarregarCombo(cmbCategoria,
                QStringLiteral("SELECT LPAD(CAST(NU_CATEGORIA AS VARCHAR(2)), 2, '0') || ' - ' || DE_CATEGORIA "
                               "FROM QHBTBT04_CATEGORIA_EMPREGADO ORDER BY NU_CATEGORIA"));
  CarregarCombo(cmbGrauIns,
                QStringLiteral("SELECT LPAD(CAST(NU_GRAU_INSTRUCAO AS VARCHAR(2)), 2, '0') || ' - ' || "
                               "DE_GRAU_INSTRUCAO FROM QHBTBT09_TIPO_GRAU_INSTRUCAO ORDER BY NU_GRAU_INSTRUCAO"));
  // This list leaves out the one code that cmbCategoriaChange writes as edit text for its
  // category, so that code can never be picked from the list.
  CarregarCombo(cmbCBO, QStringLiteral("SELECT CO_CBO FROM QHBTBT05_OCUPACAO_NIVEL_4 WHERE CO_CBO <> '005121' "
                                       "ORDER BY CO_CBO"));
  CarregarCombo(cmbCBOConsignado, QStringLiteral("SELECT CO_CBO FROM QHBTBT05_OCUPACAO_NIVEL_4 "
                                                 "WHERE CO_CBO <> '005121' ORDER BY CO_CBO"));
  CarregarCombo(cmbMovimentacao, QStringLiteral("SELECT CO_MOVIMENTACAO || ' - ' || DE_MOVIMENTACAO "
                                                "FROM QHBTBT07_TIPO_MOVIMENTACAO ORDER BY CO_MOVIMENTACAO"));
  CarregarCombo(cmbInstConsignataria,
                QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || ' - ' || DE_INSTITUICAO_CNSGTRA "
                               "FROM QHBTBT24_INSTITUICAO_CNSGTRA ORDER BY CO_INSTITUICAO_CNSGTRA"));
  cmbCategoria->setCurrentIndex(IndiceTexto(cmbCategoria, categoria));
  cmbGrauIns->setCurrentIndex(IndiceTexto(cmbGrauIns, grau));
  cmbMovimentacao->setCurrentIndex(IndiceTexto(cmbMovimentacao, movimentacao));
  cmbInstConsignataria->setCurrentIndex(IndiceTexto(cmbInstConsignataria, instituicao));
  cmbCBO->setCurrentIndex(IndiceTexto(cmbCBO, cbo));
  // When the saved CBO is not an item, it is put back as edit text, so a typed code survives the
  // refill.
  if (cmbCBO->currentIndex() < 0)
    cmbCBO->setEditText(cbo);
  cmbCBOConsignado->setCurrentIndex(IndiceTexto(cmbCBOConsignado, cboVaga));
  if (cmbCBOConsignado->currentIndex() < 0)
    cmbCBOConsignado->setEditText(cboVaga);
  m_exibindo = exibindo;
}

// ----- values of the controls

int TfrmFuncionarios::CategoriaEscolhida() const {
  // Reads the two-digit prefix: "06 - ..." gives "06", which becomes 6. With no selection the
  // result is CategoriaNaoInformada, not 0.
  if (cmbCategoria->currentIndex() < 0)
    return CategoriaNaoInformada;
  return Utilitarios().TextoParaInteiro(cmbCategoria->currentText().left(2).trimmed());
}

// The first two characters of the chosen item; no selection gives an empty code.
// AtualizarConsignado and AtualizarSaldo compare it with "I3".
QString TfrmFuncionarios::CodigoMovimentacao() const { return cmbMovimentacao->currentText().left(2).trimmed(); }

// Reads a Sim/Não list as "S", "N" or an empty string. No selection yields the empty string, which
// CopiarControles stores as it is.
QString TfrmFuncionarios::SimNao(const QComboBox *combo) {
  const QString t = combo->currentText();
  if (t == QLatin1String("Sim"))
    return QStringLiteral("S");
  if (t == QStringLiteral("Não"))
    return QStringLiteral("N");
  return {};
}

// Case and surrounding spaces are ignored, so " s " selects Sim. Any other value clears the
// selection.
void TfrmFuncionarios::EscolherSimNao(QComboBox *combo, const QString &valor) {
  const QString v = valor.trimmed().toUpper();
  combo->setCurrentIndex(v == QLatin1String("S") ? 0 : (v == QLatin1String("N") ? 1 : -1));
}

// With largura 2, the code "6" becomes "06" and matches "06 - ..."; with largura 0 the code is
// compared as given. Only each item's first two characters are compared, so a longer code never
// matches and the list ends up with no selection.
void TfrmFuncionarios::EscolherPrefixo(QComboBox *combo, const QString &codigo, int largura) {
  QString c = codigo.trimmed();
  if (c.isEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  if (largura > 0)
    c = Utilitarios().PreencherZerosEsquerda(c, largura);
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemText(i).left(2).trimmed() == c) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  combo->setCurrentIndex(-1);
}

// True only in inclusion or alteration, and only while no programmatic fill is running; every
// control rule returns early otherwise.
bool TfrmFuncionarios::Editando() const { return ModoEdicao != Consulta && !m_exibindo; }

// ----- showing

void TfrmFuncionarios::CarregarRegistro(const TRecArvore &registro) {
  Preparar();
  // m_registro keeps the tree key. btnCancelarClick and SalvarAlteracao use it later to read the
  // bond again when no navigation window hosts the frame.
  m_registro = registro;
  m_trabalhador->Inicializar();
  const bool achou = m_trabalhador->LocalizarVinculo(registro.TipoInscricao, registro.Inscricao,
                                                    registro.DataAdmissao, registro.Categoria, registro.Pis);
  // The fields are cleared before the search result is used, so when the bond is not found the
  // screen shows empty fields instead of the previous worker.
  LimparCampos();
  if (achou)
    ExibirDados();
  HabilitarNavegacao(true);
  AparenciaConsulta();
}

// Fills every control from the entity while m_exibindo is set. No control rule runs here;
// AparenciaEdicao applies them when editing begins.
void TfrmFuncionarios::ExibirDados() {
  if (!m_trabalhador)
    return;
  const TUtilitarios &u = Utilitarios();
  m_exibindo = true;
  TTrabalhador &t = *m_trabalhador;
  TVinculo *v = t.Vinculo();
  TRescisao *r = v->Rescisao();

  edtPisPasep->setText(t.PIS);
  edtCPF->setText(t.CPF);
  EscolherPrefixo(cmbCategoria, QString::number(v->Categoria), 2);
  edtNome->setText(t.Nome);
  // The stored value 1 or 2 maps to index 0 or 1, and anything else leaves no selection. The
  // notice type (1 to 3) below is handled the same way.
  cmbSexo->setCurrentIndex(t.Sexo >= 1 && t.Sexo <= 2 ? t.Sexo - 1 : -1);
  EscolherPrefixo(cmbGrauIns, t.GrauInstrucao, 2);
  const QString cbo = v->CBO.trimmed();
  cmbCBO->setCurrentIndex(IndiceTexto(cmbCBO, cbo));
  if (cmbCBO->currentIndex() < 0)
    cmbCBO->setEditText(cbo);
  edtCTPS->setText(t.CTPS.trimmed());
  edtSerie->setText(t.SerieCTPS.trimmed());
  dtDataNasc->DefinirData(t.Nascimento);
  dtAdmissao->DefinirData(v->Admissao);
  dtOpcao->DefinirData(v->DataOpcao);
  EscolherPrefixo(cmbMovimentacao, v->CodigoMovimentacao, 0);
  dtMovimentacao->DefinirData(v->DataMovimentacao);
  cmbAviso->setCurrentIndex(v->AvisoPrevio >= 1 && v->AvisoPrevio <= 3 ? v->AvisoPrevio - 1 : -1);
  dtAviso->DefinirData(v->InicioAvisoPrevio);
  edtHTrab->setText(TextoNumero(v->HorasSemanais));
  EscolherSimNao(cmbVagas, v->ReposicaoVagas);
  EscolherPrefixo(cmbSaque, v->CodigoSaque, 2);

  // A type outside 0 to 2 shows the blank item.
  cmbTipo->setCurrentIndex(v->TipoTomador >= 0 && v->TipoTomador <= 2 ? v->TipoTomador : 0);
  AplicarMascaraInscricao(edtInscricao, v->TipoTomador);
  // Zero-padded to the digit count of the type, with at least one digit. If DigitosDoTipo gives 8,
  // the inscription 1234 shows as "00001234"; 0 shows an empty edit.
  edtInscricao->setText(v->InscricaoTomador == 0
                            ? QString()
                            : u.PreencherZerosEsquerda(QString::number(v->InscricaoTomador),
                                                       qMax(DigitosDoTipo(v->TipoTomador), 1)));
  edtBanco->setText(v->Banco.trimmed());
  edtAgencia->setText(v->Agencia.trimmed());
  edtConta->setText(v->Conta.trimmed());
  dtDissidio->DefinirData(r->DataDissidio);
  edtVrDissidio->DefinirValor(r->ValorDissidio);
  edtAntResc->DefinirValor(r->RemuneracaoAnterior);
  edtRescisao->DefinirValor(r->RemuneracaoRescisao);
  EdtAvisoPrevio->DefinirValor(r->ValorAvisoPrevio);
  const QString pensao = r->TipoPensao.trimmed().toUpper();
  // N, P and V map to indices 0, 1 and 2, the same order as the pensoes table in CopiarControles.
  // Any other value leaves no selection.
  CmbIndPensao->setCurrentIndex(pensao == QLatin1String("N") ? 0
                                : pensao == QLatin1String("P") ? 1
                                : pensao == QLatin1String("V") ? 2
                                                               : -1);
  edtValorPensao->DefinirValor(r->ValorPensao);
  // Must run before the two balance edits are filled. The stored origin decides which edit shows
  // the stored balance; the other shows 0.
  LerSituacaoSaldo();
  const bool doBanco = m_origemGravada == OrigemSaldoContas;
  EdtSaldoResc->DefinirValor(doBanco ? m_saldoGravado : 0.0);
  EdtSaldoRescInfoEmp->DefinirValor(doBanco ? 0.0 : m_saldoGravado);

  EscolherSimNao(cmbConsignado, v->Consignado);
  cmbInstConsignataria->setCurrentIndex(-1);
  // Items are matched on their first five characters, the width CopiarControles stores. If several
  // items match, the last one stays selected.
  if (!v->Instituicao.trimmed().isEmpty()) {
    for (int i = 0; i < cmbInstConsignataria->count(); ++i)
      if (cmbInstConsignataria->itemText(i).left(5) == v->Instituicao.trimmed().left(5))
        cmbInstConsignataria->setCurrentIndex(i);
  }
  edtNumeroContrato->setText(v->Contrato.trimmed());
  edtDDDTelTrabalhador->setText(TextoNumero(t.DDDCelular));
  edtTelTrabalhador->setText(TextoNumero(t.TelefoneCelular));
  EscolherSimNao(cmbVagaApp, v->VagaAppBelvo);
  EscolherSimNao(cmbVagaPne, v->VagaPNE);
  cmbCBOConsignado->setCurrentIndex(IndiceTexto(cmbCBOConsignado, v->CBOReposicao.trimmed()));
  if (cmbCBOConsignado->currentIndex() < 0)
    cmbCBOConsignado->setEditText(v->CBOReposicao.trimmed());
  edtDDD->setText(TextoNumero(v->DDDRecrutador));
  edtTelefone->setText(TextoNumero(v->TelefoneRecrutador));
  edtEmail->setText(v->EmailRecrutador.trimmed());
  // A category change after this display will save the CTPS and series now shown, not the ones of
  // an earlier bond.
  m_ctpsGuardada = false;
  m_exibindo = false;
}

// Reads the stored origin and balance, and checks whether the bank's accounts exist for this
// bond's five-part key. AtualizarSaldo and CopiarControles read the three results.
void TfrmFuncionarios::LerSituacaoSaldo() {
  TVinculo *v = m_trabalhador->Vinculo();
  TRescisao *r = v->Rescisao();
  m_origemGravada = r->OrigemSaldo.trimmed();
  m_saldoGravado = r->SaldoRescisorio;
  TContaSaldoTrabalhador contas;
  contas.TipoInscricao = v->TipoInscricao;
  contas.Inscricao = v->Inscricao;
  contas.Pis = v->PIS;
  contas.Categoria = v->Categoria;
  contas.Admissao = v->Admissao;
  m_possuiContas = contas.LocalizarPorVinculo() && contas.QuantidadeRegistros() > 0;
}

void TfrmFuncionarios::LimparCampos() {
  // Clearing is not a choice of the user: the control rules stay out of it.
  const bool exibindo = m_exibindo;
  m_exibindo = true;
  TFramePadrao::LimparCampos();
  // The currency edits are set to 0 explicitly here. edtInscricao is cleared after the base call.
  for (TEdicaoMoeda *m : {edtVrDissidio, edtAntResc, edtRescisao, EdtAvisoPrevio, edtValorPensao, EdtSaldoResc,
                          EdtSaldoRescInfoEmp})
    m->DefinirValor(0);
  edtInscricao->clear();
  m_ctpsGuardada = false;
  // Drops the saved CTPS and series, so category 5 cannot bring back values from another worker.
  m_ctpsAnterior.clear();
  m_serieAnterior.clear();
  m_exibindo = exibindo;
}

// The pages are disabled but keep their contents, so the last bond stays readable while browsing.
void TfrmFuncionarios::AparenciaConsulta() {
  for (QWidget *p : {tbsCadastrais, tbsFinanceiros, tbsConsignado})
    p->setEnabled(false);
  btnOcorrenciaSaldo->setVisible(true);
  btnOcorrenciaSaldo->setEnabled(true);
  SeguirComandos();
}

// AtualizarChave runs before AplicarRegras because AtualizarOpcao may disable dtOpcao again; the
// opposite order would leave a computed option date editable.
void TfrmFuncionarios::AparenciaEdicao() {
  for (QWidget *p : {tbsCadastrais, tbsFinanceiros, tbsConsignado})
    p->setEnabled(true);
  btnOcorrenciaSaldo->setVisible(false);
  AtualizarChave();
  AplicarRegras();
}

// ----- starting to edit

void TfrmFuncionarios::NovoRegistro() {
  // A worker can only be started from a company node: no PIS, a positive inscription and node type
  // "A" or "E". From any other node only navigation is re-enabled.
  const TRecArvore empresa = Arvore().Atual;
  const bool ehEmpresa = empresa.Pis == 0 && empresa.Inscricao > 0 &&
                         (empresa.TipoNo == QLatin1String("A") || empresa.TipoNo == QLatin1String("E"));
  if (!ehEmpresa) {
    HabilitarNavegacao(true);
    return;
  }
  NovoTrabalhador(empresa.TipoInscricao, empresa.Inscricao);
}

void TfrmFuncionarios::NovoTrabalhador(int tipo, qint64 inscricao) {
  Preparar();
  // The lists are refilled even when Preparar has already loaded them, so a new bond sees the
  // current tables.
  CarregarListas();
  m_trabalhador->Inicializar();
  TVinculo *v = m_trabalhador->Vinculo();
  v->TipoInscricao = tipo;
  v->Inscricao = inscricao;
  // In inclusion, CopiarControles takes the company's type and inscription from m_registro, so
  // both must be set here and not only on the entity.
  m_registro = TRecArvore();
  m_registro.TipoInscricao = static_cast<qint16>(tipo);
  m_registro.Inscricao = inscricao;
  // A bond that is not stored yet has no stored balance or accounts. Without this reset,
  // AtualizarSaldo would follow the previously shown bond.
  m_origemGravada.clear();
  m_saldoGravado = 0;
  m_possuiContas = false;
  TFramePadrao::NovoRegistro();
  // A new bond neither replaces a vacancy nor has consigned credit until the
  // user says otherwise.
  EscolherSimNao(cmbVagas, QStringLiteral("N"));
  EscolherSimNao(cmbConsignado, QStringLiteral("N"));
  AparenciaEdicao();
  pgcDados->setCurrentWidget(tbsCadastrais);
  edtNome->setFocus();
}

void TfrmFuncionarios::btnAlterarClick() {
  // The base call runs first so ModoEdicao is already alteration when AparenciaEdicao locks the
  // key and applies the rules.
  TFramePadrao::btnAlterarClick();
  AparenciaEdicao();
  pgcDados->setCurrentWidget(tbsCadastrais);
  edtNome->setFocus();
}

// ----- control rules

void TfrmFuncionarios::AplicarRegras() {
  // Category comes first because category 5 sets the notice type to index 2; AtualizarAviso then
  // acts on that value. AtualizarSaldo comes last and reads the movement code.
  cmbCategoriaChange();
  AtualizarAviso();
  AtualizarRemuneracaoAnterior();
  AtualizarConsignado();
  AtualizarVagas();
  AtualizarSaldo();
}

// The bond's key fields (PIS, category, admission) and the option date can only be edited during
// inclusion.
void TfrmFuncionarios::AtualizarChave() {
  const bool inclusao = ModoEdicao == Inclusao;
  for (QWidget *w : {static_cast<QWidget *>(edtPisPasep), static_cast<QWidget *>(cmbCategoria),
                     static_cast<QWidget *>(dtAdmissao), static_cast<QWidget *>(dtOpcao)})
    w->setEnabled(inclusao);
}

void TfrmFuncionarios::cmbCategoriaChange() {
  if (!Editando())
    return;
  const int categoria = CategoriaEscolhida();
  // The domestic worker has one CBO.
  const QString domestico = QStringLiteral("005121");
  if (categoria == 6) {
    cmbCBO->setCurrentIndex(-1);
    cmbCBO->setEditText(domestico);
    cmbCBO->setEnabled(false);
  } else {
    // Leaving category 6 clears the CBO only if it still holds the forced code, so a CBO typed for
    // another category is kept.
    if (cmbCBO->currentText().trimmed() == domestico) {
      cmbCBO->setCurrentIndex(-1);
      cmbCBO->setEditText(QString());
    }
    cmbCBO->setEnabled(true);
  }
  // The director without employment has no work booklet, no worked notice
  // and no collective agreement.
  if (categoria == 5) {
    // The CTPS and series are saved only once, so switching between category 5 and itself again
    // does not overwrite them with the cleared values. Index 2 is "3 - Ausência/Dispensa".
    if (!m_ctpsGuardada) {
      m_ctpsAnterior = edtCTPS->text();
      m_serieAnterior = edtSerie->text();
      m_ctpsGuardada = true;
    }
    edtCTPS->clear();
    edtSerie->clear();
    edtCTPS->setEnabled(false);
    edtSerie->setEnabled(false);
    cmbAviso->setCurrentIndex(2);
    cmbAviso->setEnabled(false);
    dtDissidio->setEnabled(false);
    edtVrDissidio->setEnabled(false);
  } else {
    // Leaving category 5 restores the saved CTPS and series once, then forgets them.
    if (m_ctpsGuardada) {
      edtCTPS->setText(m_ctpsAnterior);
      edtSerie->setText(m_serieAnterior);
      m_ctpsGuardada = false;
    }
    edtCTPS->setEnabled(true);
    edtSerie->setEnabled(true);
    cmbAviso->setEnabled(true);
    dtDissidio->setEnabled(true);
    edtVrDissidio->setEnabled(true);
  }
  AtualizarOpcao();
}

void TfrmFuncionarios::AtualizarOpcao() {
  if (!Editando())
    return;
  // In alteration the option date is part of the stored bond and is never editable.
  if (ModoEdicao != Inclusao) {
    dtOpcao->setEnabled(false);
    return;
  }
  // For these categories an admission from 05/10/1988 on is also the option
  // date; an earlier admission leaves the option date to be typed.
  const int categoria = CategoriaEscolhida();
  // For example, category 3 with an admission on or after the cut-off fills the option date and
  // locks it. Category 2, or an empty admission (Data() is 0), leaves the option date open.
  const bool optanteNaAdmissao = categoria == 1 || categoria == 3 || categoria == 4 || categoria == 7;
  const double admissao = dtAdmissao->Data();
  if (optanteNaAdmissao && admissao > 0 && admissao >= CodificarData(1988, 10, 5)) {
    dtOpcao->DefinirData(admissao);
    dtOpcao->setEnabled(false);
  } else {
    dtOpcao->setEnabled(true);
  }
}

void TfrmFuncionarios::cmbAvisoChange() { AtualizarAviso(); }

void TfrmFuncionarios::AtualizarAviso() {
  if (!Editando())
    return;
  // No selection gives type 0, so both fields stay open. Type 2 clears and locks the start date;
  // types 1 and 3 zero and lock the indemnified amount.
  const int tipo = cmbAviso->currentIndex() + 1;
  if (tipo == 2) {
    EdtAvisoPrevio->setEnabled(true);
    dtAviso->clear();
    dtAviso->setEnabled(false);
  } else if (tipo == 1 || tipo == 3) {
    dtAviso->setEnabled(true);
    EdtAvisoPrevio->DefinirValor(0);
    EdtAvisoPrevio->setEnabled(false);
  } else {
    dtAviso->setEnabled(true);
    EdtAvisoPrevio->setEnabled(true);
  }
}

void TfrmFuncionarios::AtualizarRemuneracaoAnterior() {
  if (!Editando())
    return;
  const double admissao = dtAdmissao->Data();
  const double movimentacao = dtMovimentacao->Data();
  // If both dates fall in the same competence, the previous-month remuneration is forced to 0 and
  // locked. An empty date (0) in either field keeps it open.
  const bool mesmoMes = admissao > 0 && movimentacao > 0 && CompetenciaData(admissao) == CompetenciaData(movimentacao);
  if (mesmoMes) {
    edtAntResc->DefinirValor(0);
    edtAntResc->setEnabled(false);
  } else {
    edtAntResc->setEnabled(true);
  }
}

void TfrmFuncionarios::AtualizarConsignado() {
  if (!Editando())
    return;
  const double movimentacao = dtMovimentacao->Data();
  // Consigned credit is offered only for a movement date from the coded cut-off onward and a
  // movement code other than "I3". Otherwise it is forced to "N" and locked.
  const bool oferecido = movimentacao > 0 && movimentacao >= CodificarData(2016, 7, 14) &&
                         CodigoMovimentacao() != QLatin1String("I3");
  if (oferecido) {
    cmbConsignado->setEnabled(true);
  } else {
    EscolherSimNao(cmbConsignado, QStringLiteral("N"));
    cmbConsignado->setEnabled(false);
  }
  // Called explicitly because EscolherSimNao may leave the index unchanged (already "N"), and then
  // no change signal would fire.
  AtualizarCamposConsignado();
}

void TfrmFuncionarios::cmbConsignadoChange() {
  if (!Editando())
    return;
  // "Sim" cannot be chosen while no institution is loaded; the choice goes back to "N" after the
  // message.
  if (SimNao(cmbConsignado) == QLatin1String("S") && cmbInstConsignataria->count() == 0) {
    MostrarMensagem(m_prefixo + "0508"_msg, mtInformacao, mbOKApenas, mbOK);
    EscolherSimNao(cmbConsignado, QStringLiteral("N"));
  }
  AtualizarCamposConsignado();
}

void TfrmFuncionarios::AtualizarCamposConsignado() {
  if (!Editando())
    return;
  const bool consignado = SimNao(cmbConsignado) == QLatin1String("S");
  // Leaving consigned credit discards the chosen institution and the contract, so CopiarControles
  // stores them empty.
  if (!consignado) {
    cmbInstConsignataria->setCurrentIndex(-1);
    edtNumeroContrato->clear();
  }
  cmbInstConsignataria->setEnabled(consignado);
  edtNumeroContrato->setEnabled(consignado);
}

void TfrmFuncionarios::AtualizarVagas() {
  if (!Editando())
    return;
  const bool repoe = SimNao(cmbVagas) == QLatin1String("S");
  // Any value other than "S", including no selection, clears the whole vacancy group and locks it.
  if (!repoe) {
    cmbVagaApp->setCurrentIndex(-1);
    cmbVagaPne->setCurrentIndex(-1);
    cmbCBOConsignado->setCurrentIndex(-1);
    cmbCBOConsignado->setEditText(QString());
    edtDDD->clear();
    edtTelefone->clear();
    edtEmail->clear();
  }
  for (QWidget *w : {static_cast<QWidget *>(cmbVagaApp), static_cast<QWidget *>(cmbVagaPne),
                     static_cast<QWidget *>(cmbCBOConsignado), static_cast<QWidget *>(edtDDD),
                     static_cast<QWidget *>(edtTelefone), static_cast<QWidget *>(edtEmail)})
    w->setEnabled(repoe);
}

void TfrmFuncionarios::AtualizarSaldo() {
  if (!Editando())
    return;
  // With an agreement, or for the end of a fixed-term contract, there is no
  // termination balance to inform.
  const bool livre = dtDissidio->Vazia() && edtVrDissidio->Valor() == 0 && CodigoMovimentacao() != QLatin1String("I3");
  // The balance counts as the bank's if it was stored with that origin or if accounts exist now.
  // Only one input is usable: the "..." button for the bank's balance, or the company's edit
  // otherwise. A typed agreement date locks both.
  const bool doBanco = m_origemGravada == OrigemSaldoContas || m_possuiContas;
  btnSaldoResc->setEnabled(livre && doBanco);
  EdtSaldoRescInfoEmp->setEnabled(livre && !doBanco);
}

void TfrmFuncionarios::cmbTipoChange() {
  // Typing while the pages are disabled cannot reach this. During a display ExibirDados applies
  // the mask itself, so the handler steps aside.
  const int tipo = qMax(cmbTipo->currentIndex(), 0);
  if (m_exibindo)
    return;
  AplicarMascaraInscricao(edtInscricao, tipo);
}

void TfrmFuncionarios::edtPisPasepExit() {
  // Only during inclusion. An empty PIS, or one not in the register, leaves the screen as it is.
  if (ModoEdicao != Inclusao || m_exibindo)
    return;
  const TUtilitarios &u = Utilitarios();
  const qint64 pis = u.TextoParaInteiro64(u.SomenteDigitos(edtPisPasep->text()));
  if (pis == 0)
    return;
  TTrabalhador cadastrado;
  if (!cadastrado.LocalizarPorPIS(pis))
    return;
  // If anything of the worker was already typed, the user confirms before it is replaced. "Não"
  // keeps what was typed.
  const bool digitado = !edtNome->text().trimmed().isEmpty() || cmbGrauIns->currentIndex() >= 0 ||
                        !edtCTPS->text().trimmed().isEmpty() || !edtSerie->text().trimmed().isEmpty() ||
                        !dtDataNasc->Vazia() || !u.SomenteDigitos(edtCPF->text()).isEmpty();
  if (digitado && MostrarMensagem(m_prefixo + "0453"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  // The worker's own data come from the register; the bond is a new one.
  m_ctpsGuardada = false;
  cmbCategoria->setCurrentIndex(-1);
  cmbAviso->setCurrentIndex(-1);
  cmbSaque->setCurrentIndex(-1);
  edtNome->setText(cadastrado.Nome);
  EscolherPrefixo(cmbGrauIns, cadastrado.GrauInstrucao, 2);
  edtCTPS->setText(cadastrado.CTPS.trimmed());
  edtSerie->setText(cadastrado.SerieCTPS.trimmed());
  cmbSexo->setCurrentIndex(cadastrado.Sexo >= 1 && cadastrado.Sexo <= 2 ? cadastrado.Sexo - 1 : -1);
  dtDataNasc->DefinirData(cadastrado.Nascimento);
  edtCPF->setText(cadastrado.CPF);
  edtDDDTelTrabalhador->setText(TextoNumero(cadastrado.DDDCelular));
  edtTelTrabalhador->setText(TextoNumero(cadastrado.TelefoneCelular));
}

void TfrmFuncionarios::dtAdmissaoExit() {
  // The same rules the date's text and DataEscolhida connections trigger, run again on leaving the
  // field.
  AtualizarOpcao();
  AtualizarRemuneracaoAnterior();
}

// ----- saving

void TfrmFuncionarios::CopiarControles() {
  // Copies every control into the entity without any checking; ValidarDados judges the result
  // afterwards.
  const TUtilitarios &u = Utilitarios();
  TTrabalhador &t = *m_trabalhador;
  TVinculo *v = t.Vinculo();
  // The bond's checks read the birth date typed here.
  v->AssociarTrabalhador(&t);

  // Key fields are copied only in inclusion. In alteration their controls are disabled and the
  // stored key stays.
  if (ModoEdicao == Inclusao) {
    t.PIS = u.SomenteDigitos(edtPisPasep->text());
    v->TipoInscricao = m_registro.TipoInscricao;
    v->Inscricao = m_registro.Inscricao;
    v->PIS = u.TextoParaInteiro64(t.PIS);
    v->Categoria = CategoriaEscolhida();
    v->Admissao = dtAdmissao->Data();
  }
  t.CPF = u.SomenteDigitos(edtCPF->text());
  t.Nome = edtNome->text();
  // No selection gives 0 here, and the notice type below behaves the same way.
  t.Sexo = cmbSexo->currentIndex() + 1;
  t.GrauInstrucao = cmbGrauIns->currentText().left(2).trimmed();
  QString cbo = cmbCBO->currentText().trimmed();
  // Codes shorter than 6 are padded: "12345" is stored as "012345". An empty CBO stays empty.
  if (!cbo.isEmpty())
    cbo = u.PreencherZerosEsquerda(cbo, 6);
  v->CBO = cbo;
  t.CTPS = edtCTPS->text().trimmed();
  t.SerieCTPS = edtSerie->text().trimmed();
  t.Nascimento = dtDataNasc->Data();
  v->DataOpcao = dtOpcao->Data();
  v->CodigoMovimentacao = CodigoMovimentacao();
  v->DataMovimentacao = dtMovimentacao->Data();
  v->AvisoPrevio = cmbAviso->currentIndex() + 1;
  v->InicioAvisoPrevio = dtAviso->Data();
  v->HorasSemanais = u.TextoParaInteiro(edtHTrab->text().trimmed());
  v->ReposicaoVagas = SimNao(cmbVagas);
  // Only the two-digit code is kept: "05 - Aposentadoria" gives "05".
  v->CodigoSaque = cmbSaque->currentIndex() < 0 ? QString() : cmbSaque->currentText().left(2);
  v->Consignado = SimNao(cmbConsignado);
  t.DDDCelular = u.TextoParaInteiro(edtDDDTelTrabalhador->text().trimmed());
  t.TelefoneCelular = u.TextoParaInteiro(edtTelTrabalhador->text().trimmed());

  // The list index is the tomador type; no selection is stored as 0. The inscription keeps only
  // its digits.
  v->TipoTomador = qMax(cmbTipo->currentIndex(), 0);
  v->InscricaoTomador = u.TextoParaInteiro64(DigitosInscricao(edtInscricao));
  v->Banco = edtBanco->text().trimmed();
  v->Agencia = edtAgencia->text().trimmed();
  v->Conta = edtConta->text().trimmed();

  TRescisao *r = v->Rescisao();
  r->DataDissidio = dtDissidio->Data();
  r->ValorDissidio = edtVrDissidio->Valor();
  r->RemuneracaoAnterior = edtAntResc->Valor();
  r->RemuneracaoRescisao = edtRescisao->Valor();
  r->ValorAvisoPrevio = EdtAvisoPrevio->Valor();
  static const char *const pensoes[] = {"N", "P", "V"};
  const int pensao = CmbIndPensao->currentIndex();
  // The table follows the list order; no selection stores an empty type.
  r->TipoPensao = pensao >= 0 && pensao <= 2 ? QString::fromLatin1(pensoes[pensao]) : QString();
  r->ValorPensao = edtValorPensao->Valor();
  // The origin decides from the origin stored, not from an earlier attempt.
  r->OrigemSaldo = m_origemGravada;
  // Both balance edits and the accounts flag are passed on; DefinirSaldoInformado chooses which
  // value is kept.
  r->DefinirSaldoInformado(m_possuiContas, EdtSaldoResc->Valor(), EdtSaldoRescInfoEmp->Valor());

  v->Instituicao = cmbInstConsignataria->currentIndex() < 0 ? QString() : cmbInstConsignataria->currentText().left(5);
  QString contrato = edtNumeroContrato->text().trimmed().toUpper();
  // A contract of 16 characters or more keeps its first 15, so an 18-character entry is stored as
  // 15; one of 15 or fewer is kept whole.
  if (contrato.size() >= 16)
    contrato = contrato.left(15);
  v->Contrato = contrato;
  v->VagaAppBelvo = SimNao(cmbVagaApp);
  v->VagaPNE = SimNao(cmbVagaPne);
  v->CBOReposicao = cmbCBOConsignado->currentText().trimmed();
  v->DDDRecrutador = u.TextoParaInteiro(edtDDD->text().trimmed());
  v->TelefoneRecrutador = u.TextoParaInteiro(edtTelefone->text().trimmed());
  v->EmailRecrutador = edtEmail->text().trimmed();
}

// Shows the message, then brings forward the page that holds the control. Focus moves only if the
// control is enabled; a null control gets only the message.
void TfrmFuncionarios::MostrarErro(const QString &codigo, QWidget *controle) {
  MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
  if (!controle)
    return;
  for (QWidget *p : {tbsCadastrais, tbsFinanceiros, tbsConsignado}) {
    if (p->isAncestorOf(controle)) {
      pgcDados->setCurrentWidget(p);
      break;
    }
  }
  if (controle->isEnabled())
    controle->setFocus();
}

bool TfrmFuncionarios::ValidarDados() {
  Preparar();
  // The entity is filled first so the rules read what is typed. The recruiter's DDD and telephone
  // are also passed as raw text.
  CopiarControles();
  TTrabalhador &t = *m_trabalhador;
  TVinculo &v = *t.Vinculo();
  const QString ddd = edtDDD->text();
  const QString telefone = edtTelefone->text();
  TFichaVinculo ficha{t, v, *v.Rescisao(), &ddd, &telefone};
  // Rules run in RegrasVinculo order, only those marked for the screen, and the first failure
  // stops the check with its message.
  for (const TRegraVinculo &regra : RegrasVinculo()) {
    if (!(regra.onde & NaTela))
      continue;
    // For date fields, a typed text that is empty or not a date is reported before the rule,
    // because Data() would not show the rule what was typed.
    QString codigo = DataDigitadaRecusada(regra.campo);
    if (codigo.isEmpty())
      codigo = regra.conferir(ficha);
    if (codigo.isEmpty())
      continue;
    MostrarErro(codigo, ControleDaRegra(regra.campo, CodigoQuatroDigitos(codigo)));
    return false;
  }
  return true;
}

QString TfrmFuncionarios::DataDigitadaRecusada(CampoVinculo campo) const {
  // A date as typed: empty, or not a date.
  auto recusa = [](const TDataEdicao *d, const QString &vazia, const QString &invalida) {
    if (d->Vazia())
      return vazia;
    return d->Data() == DataInvalida ? invalida : QString();
  };
  switch (campo) {
  case CampoVinculo::Nascimento:
    return recusa(dtDataNasc, "0329"_msg, "0055"_msg);
  case CampoVinculo::Admissao:
    return recusa(dtAdmissao, "0039"_msg, "0046"_msg);
  case CampoVinculo::DataOpcao:
    return recusa(dtOpcao, "0057"_msg, "0060"_msg);
  case CampoVinculo::DataMovimentacao:
    return recusa(dtMovimentacao, "0050"_msg, "0051"_msg);
  default:
    return QString();
  }
}

// Picks the control a failed rule points to. Some codes lead to a different control than the
// rule's field; an unlisted field gives null, so MostrarErro only shows the message.
QWidget *TfrmFuncionarios::ControleDaRegra(CampoVinculo campo, const QString &codigo) const {
  switch (campo) {
  case CampoVinculo::PIS:
    return edtPisPasep;
  case CampoVinculo::CPF:
  case CampoVinculo::CPFConsignado:
    return edtCPF;
  case CampoVinculo::Categoria:
    return (codigo == "0406"_msg || codigo == "0433"_msg) ? static_cast<QWidget *>(cmbMovimentacao) : cmbCategoria;
  case CampoVinculo::Nome:
    return edtNome;
  case CampoVinculo::Sexo:
    return cmbSexo;
  case CampoVinculo::GrauInstrucao:
    return cmbGrauIns;
  case CampoVinculo::CBO:
    return cmbCBO;
  case CampoVinculo::CTPS:
    return edtCTPS;
  case CampoVinculo::SerieCTPS:
    return edtSerie;
  case CampoVinculo::Nascimento:
    return dtDataNasc;
  case CampoVinculo::Admissao:
    return codigo == "0443"_msg ? static_cast<QWidget *>(dtDataNasc) : dtAdmissao;
  case CampoVinculo::DataOpcao:
    return dtOpcao;
  case CampoVinculo::DataMovimentacao:
    return dtMovimentacao;
  case CampoVinculo::Movimentacao:
    return cmbMovimentacao;
  case CampoVinculo::TipoAvisoPrevio:
    return cmbAviso;
  case CampoVinculo::DatasAvisoPrevio:
    return dtAviso;
  case CampoVinculo::HorasSemanais:
    return edtHTrab;
  case CampoVinculo::ReposicaoVagas:
    return cmbVagas;
  case CampoVinculo::Saque:
    return cmbSaque;
  case CampoVinculo::TipoTomador:
    return cmbTipo;
  case CampoVinculo::InscricaoTomador:
    return edtInscricao;
  case CampoVinculo::Banco:
  case CampoVinculo::Agencia:
  case CampoVinculo::Conta:
    // The bank account's controls by the code.
    if (codigo == "0023"_msg || codigo == "0022"_msg)
      return edtAgencia;
    if (codigo == "0032"_msg || codigo == "0031"_msg)
      return edtBanco;
    return edtConta;
  case CampoVinculo::DataDissidio:
    return dtDissidio;
  case CampoVinculo::ValorDissidio:
    return edtVrDissidio;
  case CampoVinculo::RemuneracoesI3:
    // The first of the three remunerations that is 0.
    for (TEdicaoMoeda *m : {edtAntResc, edtRescisao, EdtAvisoPrevio})
      if (m->Valor() == 0)
        return m;
    return edtAntResc;
  case CampoVinculo::RemuneracaoAnterior:
    return edtAntResc;
  case CampoVinculo::RemuneracaoRescisao:
    return edtRescisao;
  case CampoVinculo::AvisoPrevioIndenizado:
    return EdtAvisoPrevio;
  case CampoVinculo::IndicativoPensao:
    return CmbIndPensao;
  case CampoVinculo::PensaoPercentual:
  case CampoVinculo::LimitePercentual:
  case CampoVinculo::PensaoValor:
    return edtValorPensao;
  case CampoVinculo::Celular:
    return edtDDDTelTrabalhador;
  case CampoVinculo::Instituicao:
    return cmbInstConsignataria;
  case CampoVinculo::Contrato:
    return edtNumeroContrato;
  case CampoVinculo::VagaApp:
    return cmbVagaApp;
  case CampoVinculo::VagaPNE:
    return cmbVagaPne;
  case CampoVinculo::CBOReposicao:
    return cmbCBOConsignado;
  case CampoVinculo::DDDRecrutador:
    return edtDDD;
  case CampoVinculo::TelefoneRecrutador:
    return edtTelefone;
  case CampoVinculo::EmailRecrutador:
    return edtEmail;
  }
  return nullptr;
}

void TfrmFuncionarios::btnSalvarClick() {
  // Does nothing while browsing. Then it validates and saves according to the mode.
  if (!Editando())
    return;
  bool valido = false;
  {
    // The wait cursor covers only the validation and ends before the save methods ask their
    // questions.
    TCursorEspera espera;
    valido = ValidarDados();
  }
  if (!valido)
    return;
  if (ModoEdicao == Inclusao)
    SalvarInclusao();
  else if (ModoEdicao == Alteracao)
    SalvarAlteracao();
}

void TfrmFuncionarios::SalvarInclusao() {
  TUtilitarios &u = Utilitarios();
  // Nothing is written unless the user confirms. The entity's own message code, when there is one,
  // is shown instead of the generic one.
  if (MostrarMensagem(m_prefixo + "0146"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  TTrabalhador &t = *m_trabalhador;
  QString codigo;
  try {
    // One transaction of the worker's own: all of it or nothing.
    TCursorEspera espera;
    if (!t.Incluir())
      codigo = t.Mensagem.isEmpty() ? "0144"_msg : t.Mensagem;
  } catch (const std::exception &) {
    // Rolled back: nothing of the worker was written.
    codigo = t.Mensagem.isEmpty() ? "0144"_msg : t.Mensagem;
  }
  if (!codigo.isEmpty()) {
    // Still entering the worker, with everything typed.
    MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
    return;
  }
  TVinculo *v = t.Vinculo();
  // m_registro becomes the new bond's full key, with node type "F". Both the tree insert and the
  // node search below match on it.
  m_registro.Pis = v->PIS;
  m_registro.Categoria = static_cast<qint16>(v->Categoria);
  m_registro.DataAdmissao = v->Admissao;
  m_registro.Estado = emForaDoMovimento;
  m_registro.TipoNo = QStringLiteral("F");
  AparenciaConsulta();
  TFramePadrao::btnSalvarClick();
  IncluirNaArvore();
  MostrarMensagem(m_prefixo + "0078"_msg, mtInformacao, mbOKApenas, mbOK);
  // The stored bond is shown: its node is selected, or it is read again.
  TNavegacao *janela = Navegacao();
  TNoArvore *no = nullptr;
  if (janela) {
    // Searches every tree record for the new bond. If several match, the last one is selected;
    // without a window or a node, the bond is read again.
    for (const TRecArvore &r : Arvore().Registros())
      if (r.TipoNo == QLatin1String("F") && r.TipoInscricao == m_registro.TipoInscricao &&
          r.Inscricao == m_registro.Inscricao && r.Pis == m_registro.Pis && r.Categoria == m_registro.Categoria &&
          r.DataAdmissao == m_registro.DataAdmissao)
        no = Arvore().No(r.No);
  }
  if (janela && no)
    janela->SelecionarNo(no);
  else
    CarregarRegistro(m_registro);
}

void TfrmFuncionarios::IncluirNaArvore() {
  TNavegacao *janela = Navegacao();
  TArvore &arvore = Arvore();
  // The company node is looked for only among the root's direct children: no PIS, with the same
  // type and inscription. If none matches, the tree is left as it is.
  if (!janela || !arvore.Raiz())
    return;
  TNoArvore *raiz = arvore.Raiz();
  TNoArvore *empresa = nullptr;
  for (int i = 0; i < raiz->QuantidadeFilhos() && !empresa; ++i) {
    const TRecArvore *r = arvore.Registro(raiz->Filho(i)->Id());
    if (r && r->Pis == 0 && r->TipoInscricao == m_registro.TipoInscricao && r->Inscricao == m_registro.Inscricao)
      empresa = raiz->Filho(i);
  }
  if (!empresa)
    return;
  TRecArvore reg = m_registro;
  // The new node starts with account situation -1 and not validated. The company's children are
  // sorted again after the insert.
  reg.SituacaoConta = -1;
  reg.Validado = false;
  janela->ModeloArvore()->IncluirNo(empresa, m_trabalhador->Nome.trimmed(), icTrabalhador, reg);
  janela->ModeloArvore()->Ordenar(empresa);
}

void TfrmFuncionarios::SalvarAlteracao() {
  TUtilitarios &u = Utilitarios();
  TTrabalhador &t = *m_trabalhador;
  TVinculo *v = t.Vinculo();
  const TChaveVinculo chave = v->Chave();

  // The stored balance no longer matches the bank's accounts: offer to compose it.
  if (btnSaldoResc->isEnabled()) {
    TContaSaldoTrabalhador contas;
    contas.TipoInscricao = chave.TipoInscricao;
    contas.Inscricao = chave.Inscricao;
    contas.Pis = chave.Pis;
    contas.Categoria = chave.Categoria;
    contas.Admissao = chave.Admissao;
    // Differences under half a cent are ignored: a stored 100.00 against accounts of 100.004 asks
    // nothing, but 100.01 asks. Answering "Sim" opens the balance dialog and leaves the save
    // undone until it is tried again.
    if (std::fabs(contas.SomaSaldo() - m_saldoGravado) >= 0.005 &&
        MostrarMensagem(m_prefixo + "0414"_msg, mtConfirmacao, mbSimNao, mbSim) == mrYes) {
      pgcDados->setCurrentWidget(tbsFinanceiros);
      btnSaldoRescClick();
      return;
    }
  }
  // An agreement replaces the balance complements of the bond.
  bool excluirComplementos = false;
  // Complements are checked only when an agreement date is typed. When they exist, a different
  // question is asked.
  if (!dtDissidio->Vazia()) {
    TComplementoSaldo complementos;
    complementos.DefinirChave(chave);
    excluirComplementos = complementos.PossuiComplemento();
  }
  const QString pergunta = excluirComplementos ? "0371"_msg : "0147"_msg;
  // Dropping the complements is the destructive answer: "Não" is the default then.
  if (MostrarMensagem(m_prefixo + pergunta, mtConfirmacao, mbSimNao, excluirComplementos ? mbNao : mbSim) != mrYes)
    return;
  try {
    TCursorEspera espera;
    AlterarVinculo(t, excluirComplementos);
  } catch (const std::exception &) {
    // Rolled back: the bond stays as stored and the screen keeps what was typed.
    MostrarMensagem(m_prefixo + "0144"_msg, mtErro, mbOKApenas, mbOK);
    return;
  }
  AparenciaConsulta();
  TFramePadrao::btnSalvarClick();
  TNavegacao *janela = Navegacao();
  // Only a level-2 selected node gets the new name.
  if (janela)
    if (TNoArvore *no = janela->NoSelecionado(); no && no->Nivel() == 2)
      janela->ModeloArvore()->AlterarTexto(no, t.Nome.trimmed());
  MostrarMensagem(m_prefixo + "0001"_msg, mtInformacao, mbOKApenas, mbOK);
  if (janela)
    janela->ExibirNoSelecionado();
  else
    CarregarRegistro(m_registro);
}

void TfrmFuncionarios::btnCancelarClick() {
  // The mode is read before the base cancel resets it.
  const bool inclusao = ModoEdicao == Inclusao;
  AparenciaConsulta();
  TFramePadrao::btnCancelarClick();
  if (Navegacao())
    return;
  // Without a window hosting the frame the bond is read again here.
  if (!inclusao && m_registro.Pis != 0) {
    CarregarRegistro(m_registro);
  } else {
    m_trabalhador->Inicializar();
    LimparCampos();
  }
}

void TfrmFuncionarios::btnExcluirClick() {
  // Deleting requires a loaded dataset with at least one row.
  if (!m_trabalhador || !m_trabalhador->ObterDataSet() || m_trabalhador->ObterDataSet()->IsEmpty())
    return;
  TUtilitarios &u = Utilitarios();
  TVinculo *v = m_trabalhador->Vinculo();
  // A closed or processed movement asks a different confirmation question.
  const bool fechado = v->EstadoMovimento == emFechado || v->EstadoMovimento == emProcessado;
  if (!ConfirmarExclusao(m_prefixo + (fechado ? "0445"_msg : "0036"_msg)))
    return;
  // The key is copied before the delete because Inicializar resets the entity afterwards, while
  // the tree search below still needs it.
  const TChaveVinculo chave = v->Chave();
  bool excluido = false;
  {
    TCursorEspera espera;
    excluido = m_trabalhador->ExcluirVinculo(chave);
  }
  if (!excluido) {
    MostrarMensagem(m_prefixo + "0144"_msg, mtErro, mbOKApenas, mbOK);
    return;
  }
  // The bond is gone: nothing of it stays on the screen.
  m_trabalhador->Inicializar();
  LimparCampos();
  TNavegacao *janela = Navegacao();
  if (janela) {
    for (const TRecArvore &r : Arvore().Registros()) {
      // Only the first node with the deleted bond's full key is removed.
      if (r.TipoNo == QLatin1String("F") && r.TipoInscricao == chave.TipoInscricao && r.Inscricao == chave.Inscricao &&
          r.Pis == chave.Pis && r.Categoria == chave.Categoria && r.DataAdmissao == chave.Admissao) {
        if (TNoArvore *no = Arvore().No(r.No))
          janela->ModeloArvore()->RemoverNo(no);
        break;
      }
    }
  }
  MostrarMensagem(m_prefixo + "0068"_msg, mtInformacao, mbOKApenas, mbOK);
  if (janela)
    janela->ExibirNoSelecionado();
}

// ----- balance

void TfrmFuncionarios::btnSaldoRescClick() {
  // Accounts are located by the bond's key before the dialog is built from them.
  Preparar();
  const TChaveVinculo chave = m_trabalhador->Vinculo()->Chave();
  TContaSaldoTrabalhador contas;
  contas.TipoInscricao = chave.TipoInscricao;
  contas.Inscricao = chave.Inscricao;
  contas.Pis = chave.Pis;
  contas.Categoria = chave.Categoria;
  contas.Admissao = chave.Admissao;
  contas.LocalizarPorVinculo();
  TfrmSaldoRecisorio dialogo(&contas, this);
  // If Preencher fails, a message is shown and the dialog never opens.
  if (!dialogo.Preencher()) {
    MostrarMensagem(m_prefixo + "0408"_msg, mtInformacao, mbOKApenas, mbOK);
    return;
  }
  // A result of 0 is ignored, so accepting with nothing composed keeps the balance shown before.
  if (dialogo.exec() == QDialog::Accepted && dialogo.Resultado() != 0)
    EdtSaldoResc->DefinirValor(dialogo.Resultado());
}

// Prints the balance occurrences report; AvisarSeVazio receives what Imprimir returns.
void TfrmFuncionarios::btnOcorrenciaSaldoClick() { AvisarSeVazio(TRelOcorrenciaSaldo().Imprimir()); }
