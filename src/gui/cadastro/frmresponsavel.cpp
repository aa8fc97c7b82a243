#include "gui/cadastro/frmresponsavel.h"

#include "app/codigos.h"
#include "cadastro/responsavel.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/modeloarvore.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeView>
#include <QFocusEvent>
#include <QVBoxLayout>

#include <functional>

namespace {

const TRegistroFrame registro(QStringLiteral("responsavel"), [](QWidget *pai) { return new TfrmResponsavel(pai); });

const QString SqlUF = QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO ORDER BY 1");

QLineEdit *NovaEdicao(const QString &nome, int maximo, QWidget *pai) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (maximo > 0)
    e->setMaxLength(maximo);
  return e;
}

} // namespace

TfrmResponsavel::TfrmResponsavel(QWidget *pai) : TFramePadrao(pai) {
  setObjectName(QStringLiteral("frmResponsavel"));
  DefinirTitulo(QStringLiteral("Cadastro de Responsável"));
  CriarControles();
  btnNovaEmpresa = new QPushButton(QStringLiteral("&Nova Empresa"));
  btnNovaEmpresa->setObjectName(QStringLiteral("btnNovaEmpresa"));
  AdicionarBotao(btnNovaEmpresa);
  connect(btnNovaEmpresa, &QPushButton::clicked, this, [this] { btnNovaEmpresaClick(); });
  SeguirComandoNovo(btnNovaEmpresa, &TComandosCadastro::NovaEmpresa);
  // The declarant cannot be deleted.
  btnExcluir->setVisible(false);
  btnExcluir->setEnabled(false);
  tbsDados->setEnabled(false);
}

TfrmResponsavel::~TfrmResponsavel() = default;

void TfrmResponsavel::CriarControles() {
  auto *layout = new QVBoxLayout(AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  pgcDados = new QTabWidget(AreaDados());
  pgcDados->setObjectName(QStringLiteral("pgcDados"));
  layout->addWidget(pgcDados);
  tbsDados = new QWidget;
  tbsDados->setObjectName(QStringLiteral("tbsDados"));
  pgcDados->addTab(tbsDados, QStringLiteral("Dados do Responsável"));

  // Created in tab order.
  CmbTipo = new QComboBox(tbsDados);
  CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
  PreencherTiposInscricao(CmbTipo);
  edtInscricao = NovaEdicao(QStringLiteral("edtInscricao"), 0, tbsDados);
  AplicarMascaraInscricao(edtInscricao, TipoInscricaoCnpj);
  edtRazao = NovaEdicao(QStringLiteral("edtRazao"), 40, tbsDados);
  EdtNome = NovaEdicao(QStringLiteral("EdtNome"), 20, tbsDados);
  edtDDD_contato = NovaEdicao(QStringLiteral("edtDDD_contato"), 4, tbsDados);
  edtTel = NovaEdicao(QStringLiteral("edtTel"), 8, tbsDados);
  edtEmail = NovaEdicao(QStringLiteral("edtEmail"), 60, tbsDados);
  edtLogradouro = NovaEdicao(QStringLiteral("edtLogradouro"), 50, tbsDados);
  edtBairro = NovaEdicao(QStringLiteral("edtBairro"), 20, tbsDados);
  edtCidade = NovaEdicao(QStringLiteral("edtCidade"), 20, tbsDados);
  for (QLineEdit *e : {edtRazao, EdtNome, edtLogradouro, edtBairro, edtCidade})
    MaiusculasSemAcento(e);
  edtCEP = NovaEdicao(QStringLiteral("edtCEP"), 0, tbsDados);
  AplicarMascaraCep(edtCEP);
  cmbUF = new QComboBox(tbsDados);
  cmbUF->setObjectName(QStringLiteral("cmbUF"));
  cmbUF->setEditable(true);
  cmbUF->setInsertPolicy(QComboBox::NoInsert);
  cmbUF->lineEdit()->setMaxLength(2);

  auto *grade = new QGridLayout(tbsDados);
  grade->setContentsMargins(8, 8, 8, 8);
  grade->setHorizontalSpacing(10);
  grade->setVerticalSpacing(6);
  AdicionarCampo(grade, 0, 0, 2, QStringLiteral("Tipo de Inscrição"), CmbTipo);
  AdicionarCampo(grade, 0, 2, 2, QStringLiteral("Inscrição"), edtInscricao);
  AdicionarCampo(grade, 1, 0, 4, QStringLiteral("Razão Social"), edtRazao);
  AdicionarCampo(grade, 2, 0, 2, QStringLiteral("Contato"), EdtNome);
  AdicionarCampo(grade, 2, 2, 1, QStringLiteral("DDD"), edtDDD_contato);
  AdicionarCampo(grade, 2, 3, 1, QStringLiteral("Telefone"), edtTel);
  AdicionarCampo(grade, 3, 0, 4, QStringLiteral("E-mail"), edtEmail);
  AdicionarCampo(grade, 4, 0, 4, QStringLiteral("Logradouro"), edtLogradouro);
  AdicionarCampo(grade, 5, 0, 2, QStringLiteral("Bairro"), edtBairro);
  AdicionarCampo(grade, 5, 2, 2, QStringLiteral("Cidade"), edtCidade);
  AdicionarCampo(grade, 6, 0, 1, QStringLiteral("CEP"), edtCEP);
  AdicionarCampo(grade, 6, 1, 1, QStringLiteral("UF"), cmbUF);
  for (int c = 0; c < 4; ++c)
    grade->setColumnStretch(c, 1);
  grade->setRowStretch(7, 1);

  // Digits only in DDD and telephone; the e-mail takes letters, digits,
  // blank, '-', '.', '@' and '_'.
  SomenteNumeros(edtDDD_contato);
  SomenteNumeros(edtTel);
  edtEmail->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9 @._-]*")), edtEmail));

  for (QLineEdit *e : {edtRazao, EdtNome, edtDDD_contato, edtTel, edtEmail, edtLogradouro, edtBairro, edtCidade})
    LigarMudaFocoEdit(e);
  LigarAvancoMascara(edtInscricao, this);
  LigarAvancoMascara(edtCEP, this);
  connect(CmbTipo, &QComboBox::currentIndexChanged, this, [this] { CmbTipoChange(); });
  for (QWidget *w : {static_cast<QWidget *>(edtInscricao), static_cast<QWidget *>(edtDDD_contato),
                     static_cast<QWidget *>(edtCEP)})
    w->installEventFilter(this);
}

bool TfrmResponsavel::eventFilter(QObject *objeto, QEvent *evento) {
  // Leaving a control: not when the whole window merely loses the focus.
  if (SaidaDeControle(evento)) {
    if (objeto == edtInscricao)
      edtInscricaoExit();
    else if (objeto == edtDDD_contato)
      CompletarDDD(edtDDD_contato);
    else if (objeto == edtCEP)
      CompletarCep(edtCEP);
  }
  return TFramePadrao::eventFilter(objeto, evento);
}

void TfrmResponsavel::GarantirEntidade() {
  if (!m_responsavel)
    m_responsavel = std::make_unique<TResponsavel>();
}

void TfrmResponsavel::Preparar() {
  GarantirEntidade();
  if (cmbUF->count() == 0)
    CarregarCombo(cmbUF, SqlUF);
}

void TfrmResponsavel::CmbTipoChange() {
  const int tipo = TipoEscolhido(CmbTipo);
  if (tipo > 0)
    AplicarMascaraInscricao(edtInscricao, tipo);
}

void TfrmResponsavel::edtInscricaoExit() {
  const int tipo = TipoEscolhido(CmbTipo);
  CompletarInscricao(edtInscricao, tipo);
  const qint64 numero = Utilitarios().TextoParaInteiro64(DigitosInscricao(edtInscricao));
  if (tipo <= 0 || numero == 0)
    return;
  GarantirEntidade();
  // An inscription already in the register (in any state) shows its row.
  if (m_responsavel->LocalizarPorInscricao(tipo, numero) && m_responsavel->QuantidadeRegistros() > 0)
    ExibirDados();
}

void TfrmResponsavel::ExibirDados() {
  m_prefixo = QStringLiteral("00");
  CmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  TResponsavel *r = m_responsavel.get();
  if (!r || !r->ObterDataSet() || r->QuantidadeRegistros() == 0)
    return;
  {
    const QSignalBlocker bloqueio(CmbTipo);
    CmbTipo->setCurrentIndex(r->TipoInscricao >= 1 && r->TipoInscricao <= 2 ? r->TipoInscricao - 1 : -1);
  }
  AplicarMascaraInscricao(edtInscricao, r->TipoInscricao);
  edtInscricao->setText(r->InscricaoFormatada());
  edtRazao->setText(r->RazaoSocial);
  EdtNome->setText(r->Contato.trimmed());
  edtDDD_contato->setText(r->DDD);
  edtTel->setText(r->Telefone);
  edtEmail->setText(r->Email.trimmed());
  TEndereco &e = r->Endereco();
  edtLogradouro->setText(e.Logradouro);
  edtBairro->setText(e.Bairro);
  edtCidade->setText(e.Localidade);
  edtCEP->setText(CepExibicao(e.CEP));
  cmbUF->setCurrentIndex(IndiceTexto(cmbUF, e.UF.trimmed()));
}

void TfrmResponsavel::LimparCampos() {
  TFramePadrao::LimparCampos();
  AplicarMascaraInscricao(edtInscricao, TipoInscricaoCnpj);
  edtInscricao->clear();
  edtCEP->clear();
}

void TfrmResponsavel::MostrarErro(const QString &codigo, QWidget *controle) {
  Utilitarios().MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
  if (controle && controle->isEnabled())
    controle->setFocus();
}

bool TfrmResponsavel::ValidarDados() {
  GarantirEntidade();
  TResponsavel &r = *m_responsavel;
  r.TipoInscricao = TipoEscolhido(CmbTipo);
  r.Inscricao = DigitosInscricao(edtInscricao);
  r.RazaoSocial = edtRazao->text();
  r.Contato = EdtNome->text();
  r.DDD = edtDDD_contato->text();
  r.Telefone = edtTel->text();
  r.Email = edtEmail->text();
  TEndereco &e = r.Endereco();
  e.Logradouro = edtLogradouro->text();
  e.Bairro = edtBairro->text();
  e.Localidade = edtCidade->text();
  e.CEP = DigitosCep(edtCEP);
  e.UF = cmbUF->currentText();

  struct Passo {
    std::function<bool()> validar;
    TNegocio *objeto;
    QWidget *controle;
  };
  const Passo passos[] = {
      {[&] { return r.ValidarTipoInscricao(); }, &r, CmbTipo},
      {[&] { return r.ValidarInscricao(); }, &r, edtInscricao},
      {[&] { return r.ValidarRazaoSocial(true); }, &r, edtRazao},
      {[&] { return r.ValidarContato(); }, &r, EdtNome},
      {[&] { return r.ValidarDDD(); }, &r, edtDDD_contato},
      {[&] { return r.ValidarTelefone(); }, &r, edtTel},
      {[&] { return r.ValidarEmail(); }, &r, edtEmail},
      {[&] { return e.ValidarLogradouro(); }, &e, edtLogradouro},
      {[&] { return e.ValidarBairro(); }, &e, edtBairro},
      {[&] { return e.ValidarCEP(); }, &e, edtCEP},
      {[&] { return e.ValidarLocalidade(); }, &e, edtCidade},
      {[&] { return e.ValidarUF(); }, &e, cmbUF},
  };
  for (const Passo &p : passos) {
    if (!p.validar()) {
      MostrarErro(p.objeto->Mensagem, p.controle);
      return false;
    }
  }
  return true;
}

void TfrmResponsavel::AparenciaConsulta() {
  tbsDados->setEnabled(false);
  btnNovaEmpresa->setVisible(true);
  btnExcluir->setVisible(false);
  btnExcluir->setEnabled(false);
  SeguirComandos();
}

void TfrmResponsavel::HabilitarNavegacao(bool habilitar) {
  TFramePadrao::HabilitarNavegacao(habilitar);
  btnExcluir->setVisible(false);
  btnExcluir->setEnabled(false);
}

void TfrmResponsavel::CarregarRegistro(const TRecArvore &) {
  Preparar();
  m_responsavel->CarregarResponsavel();
  LimparCampos();
  ExibirDados();
  HabilitarNavegacao(true);
  AparenciaConsulta();
}

void TfrmResponsavel::NovoRegistro() {
  Preparar();
  TFramePadrao::NovoRegistro();
  btnNovaEmpresa->setVisible(false);
  tbsDados->setEnabled(true);
  CmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  CmbTipo->setFocus();
}

bool TfrmResponsavel::IncluirRegistro() {
  GarantirEntidade();
  TUtilitarios &u = Utilitarios();
  bool incluido = false;
  try {
    TTransacao transacao;
    incluido = m_responsavel->Incluir();
    transacao.Confirmar();
  } catch (const std::exception &) {
    // Rolled back by the bracket.
    incluido = false;
    if (m_responsavel->Mensagem.isEmpty())
      m_responsavel->Mensagem = "0144"_msg;
  }
  if (incluido) {
    u.MostrarMensagem("000078"_msg, mtInformacao, mbOKApenas, mbOK);
    return true;
  }
  u.MostrarMensagem(m_prefixo + m_responsavel->Mensagem, mtErro, mbOKApenas, mbOK);
  return false;
}

void TfrmResponsavel::btnAlterarClick() {
  TFramePadrao::btnAlterarClick();
  btnNovaEmpresa->setVisible(false);
  tbsDados->setEnabled(true);
  CmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  CmbTipo->setFocus();
}

void TfrmResponsavel::btnSalvarClick() {
  if (!ValidarDados())
    return;
  TUtilitarios &u = Utilitarios();
  if (u.MostrarMensagem(m_prefixo + "0035"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  TNavegacao *janela = Navegacao();
  TArvore &arvore = Arvore();
  if (ModoEdicao == Inclusao) {
    bool incluido = false;
    try {
      incluido = m_responsavel->Incluir();
    } catch (const std::exception &) {
      incluido = false;
    }
    if (incluido && janela && !arvore.Raiz()) {
      TRecArvore reg;
      reg.TipoInscricao = static_cast<qint16>(m_responsavel->TipoInscricao);
      reg.Inscricao = m_responsavel->InscricaoNumero();
      reg.TipoNo = QStringLiteral("R");
      janela->ModeloArvore()->IncluirNo(nullptr, m_responsavel->RazaoSocial, icResponsavel, reg);
    }
    if (!incluido)
      u.MostrarMensagem(m_prefixo + m_responsavel->Mensagem, mtErro, mbOKApenas, mbOK);
  } else if (ModoEdicao == Alteracao) {
    // The declarant as the tree holds it before the change.
    TChaveResponsavel anterior;
    if (!arvore.Registros().empty()) {
      const TRecArvore &primeiro = arvore.Registros().front();
      anterior = {primeiro.TipoInscricao, primeiro.Inscricao, primeiro.TipoNo};
    }
    if (m_responsavel->Alterar(anterior)) {
      m_responsavel->CarregarResponsavel();
      if (TNoArvore *raiz = arvore.Raiz()) {
        if (TRecArvore *reg = arvore.Registro(raiz->Id())) {
          reg->TipoInscricao = static_cast<qint16>(m_responsavel->TipoInscricao);
          reg->Inscricao = m_responsavel->InscricaoNumero();
          reg->TipoNo = m_responsavel->Estado;
        }
      }
      if (janela)
        if (TNoArvore *no = janela->NoSelecionado())
          janela->ModeloArvore()->AlterarTexto(no, m_responsavel->RazaoSocial);
      u.MostrarMensagem(m_prefixo + "0001"_msg, mtInformacao, mbOKApenas, mbOK);
    }
  }
  TFramePadrao::btnSalvarClick();
  AparenciaConsulta();
}

void TfrmResponsavel::btnCancelarClick() {
  TFramePadrao::btnCancelarClick();
  AparenciaConsulta();
}

void TfrmResponsavel::btnNovaEmpresaClick() {
  TNavegacao *janela = Navegacao();
  if (!janela || !janela->ComandosCadastro().PermiteNovaEmpresa())
    return;
  btnNovaEmpresa->setEnabled(false);
  janela->IncluirEmpresa();
}
