/*
 * The declarant screen: one page with the declarant's key, contact, phone, e-mail and address. The
 * key, phone and address controls come from a shared establishment block, and this frame's fields
 * point at them. Browsing shows the declarant loaded from the register with the page locked.
 * "Alterar" and the new-record command unlock it, and saving validates in steps, asks for
 * confirmation, then inserts or changes the row and keeps the register tree's root in step.
 * Leaving the inscription looks it up, and "&Nova Empresa" hands over to the main window's company
 * insertion.
 */
#include "gui/cadastro/frmresponsavel.h"

#include "base/codigos.h"
#include "cadastro/responsavel.h"
#include "gui/cadastro/blocoestabelecimento.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/modeloarvore.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Registers the screen under the name "responsavel" with a factory that builds it on the given
// parent.
const TRegistroFrame registro(QStringLiteral("responsavel"), [](QWidget *pai) { return new TfrmResponsavel(pai); });

// The state list for cmbUF, sorted by its only column.
const QString SqlUF = QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO ORDER BY 1");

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
  // The page starts locked; only NovoRegistro and btnAlterarClick unlock it.
  tbsDados->setEnabled(false);
}

TfrmResponsavel::~TfrmResponsavel() = default;

void TfrmResponsavel::CriarControles() {
  m_bloco = new TBlocoEstabelecimento(this, {QStringLiteral("CmbTipo"), QStringLiteral("edtDDD_contato"),
                                             QStringLiteral("edtTel")});
  QGridLayout *grade = m_bloco->CriarPagina(QStringLiteral("Dados do Responsável"));
  pgcDados = m_bloco->Abas;
  tbsDados = m_bloco->Pagina;
  // Created in tab order.
  m_bloco->CriarChave(0);
  EdtNome = NovaEdicao(QStringLiteral("EdtNome"), 20, tbsDados);
  MaiusculasSemAcento(EdtNome);
  AdicionarCampo(grade, 2, 0, 2, QStringLiteral("Contato"), EdtNome);
  m_bloco->CriarTelefone(2, 2);
  edtEmail = NovaEdicao(QStringLiteral("edtEmail"), 60, tbsDados);
  AdicionarCampo(grade, 3, 0, 4, QStringLiteral("E-mail"), edtEmail);
  m_bloco->CriarEndereco(4);
  // Leaving the inscription runs LocalizarInscricao, so an inscription already registered fills
  // the screen with its row.
  m_bloco->AoSairInscricao = [this] { LocalizarInscricao(); };
  CmbTipo = m_bloco->Tipo;
  edtInscricao = m_bloco->Inscricao;
  edtRazao = m_bloco->Razao;
  edtDDD_contato = m_bloco->DDD;
  edtTel = m_bloco->Telefone;
  edtLogradouro = m_bloco->Logradouro;
  edtBairro = m_bloco->Bairro;
  edtCidade = m_bloco->Cidade;
  edtCEP = m_bloco->CEP;
  cmbUF = m_bloco->UF;
  // Row 7 takes the spare height, so the rows above stay packed at the top of the page.
  grade->setRowStretch(7, 1);

  // The e-mail takes letters, digits, blank, '-', '.', '@' and '_'.
  edtEmail->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9 @._-]*")), edtEmail));
  for (QLineEdit *e : {EdtNome, edtEmail})
    LigarMudaFocoEdit(e);
}

// Creates the declarant on first use. Preparar, the lookup, validation and insertion call it
// first, so the entity exists before any of them reads it.
void TfrmResponsavel::GarantirEntidade() {
  if (!m_responsavel)
    m_responsavel = std::make_unique<TResponsavel>();
}

void TfrmResponsavel::Preparar() {
  GarantirEntidade();
  // An empty list means it was never filled; later calls keep the loaded states.
  if (cmbUF->count() == 0)
    CarregarCombo(cmbUF, SqlUF);
}

void TfrmResponsavel::LocalizarInscricao() {
  const int tipo = TipoEscolhido(CmbTipo);
  const qint64 numero = Utilitarios().TextoParaInteiro64(DigitosInscricao(edtInscricao));
  // No chosen type (0 or below) or an inscription that reads as 0 skips the lookup.
  if (tipo <= 0 || numero == 0)
    return;
  GarantirEntidade();
  // An inscription already in the register (in any state) shows its row.
  if (m_responsavel->LocalizarPorInscricao(tipo, numero) && m_responsavel->QuantidadeRegistros() > 0)
    ExibirDados();
}

void TfrmResponsavel::ExibirDados() {
  // From here on, messages carry the prefix "00", which MostrarErro, insertion and saving put
  // ahead of their codes. Type and inscription are unlocked even when there is nothing to show.
  m_prefixo = QStringLiteral("00");
  CmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  TResponsavel *r = m_responsavel.get();
  // Without an entity, a data set or a row, the fields keep what they hold.
  if (!r || !r->ObterDataSet() || r->QuantidadeRegistros() == 0)
    return;
  m_bloco->Exibir(*r);
  EdtNome->setText(r->Contato.trimmed());
  edtEmail->setText(r->Email.trimmed());
}

void TfrmResponsavel::LimparCampos() {
  TFramePadrao::LimparCampos();
  // The mask goes back to CNPJ before clearing, so the next entry starts under the CNPJ mask.
  AplicarMascaraInscricao(edtInscricao, TipoInscricaoCnpj);
  edtInscricao->clear();
  edtCEP->clear();
}

void TfrmResponsavel::MostrarErro(const QString &codigo, QWidget *controle) {
  MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
  // A locked control cannot take the focus, so the message alone is shown.
  if (controle && controle->isEnabled())
    controle->setFocus();
}

bool TfrmResponsavel::ValidarDados() {
  GarantirEntidade();
  TResponsavel &r = *m_responsavel;
  // The controls are copied into the entity first, so the rules check the typed values.
  m_bloco->Ler(r);
  r.Contato = EdtNome->text();
  r.Email = edtEmail->text();
  // Steps run in the order key, contact, phone, e-mail, address. Each pairs a rule with the entity
  // and the control to focus, and a failing rule's code and control go to MostrarErro.
  return ExecutarPassos({m_bloco->PassosChave(r),
                         {{[&] { return r.ValidarContato(); }, &r, EdtNome}},
                         m_bloco->PassosTelefone(r),
                         {{[&] { return r.ValidarEmail(); }, &r, edtEmail}},
                         m_bloco->PassosEndereco(r)},
                        [this](const QString &codigo, QWidget *controle) { MostrarErro(codigo, controle); });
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
    // If Incluir throws, Confirmar is never reached.
    transacao.Confirmar();
  } catch (const std::exception &) {
    // Rolled back by the bracket.
    incluido = false;
    // A failure that left no message of its own reports "0144".
    if (m_responsavel->Mensagem.isEmpty())
      m_responsavel->Mensagem = "0144"_msg;
  }
  if (incluido) {
    MostrarMensagem("000078"_msg, mtInformacao, mbOKApenas, mbOK);
    return true;
  }
  MostrarMensagem(m_prefixo + m_responsavel->Mensagem, mtErro, mbOKApenas, mbOK);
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
  // Any answer but Yes returns before the base save, so the screen stays in editing.
  if (MostrarMensagem(m_prefixo + "0035"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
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
    // Only a tree without a root gets the new declarant as its first node, of node type "R". This
    // insertion runs without a TTransacao.
    if (incluido && janela && !arvore.Raiz()) {
      TRecArvore reg;
      reg.TipoInscricao = static_cast<qint16>(m_responsavel->TipoInscricao);
      reg.Inscricao = m_responsavel->InscricaoNumero();
      reg.TipoNo = QStringLiteral("R");
      janela->ModeloArvore()->IncluirNo(nullptr, m_responsavel->RazaoSocial, icResponsavel, reg);
    }
    if (!incluido)
      MostrarMensagem(m_prefixo + m_responsavel->Mensagem, mtErro, mbOKApenas, mbOK);
  } else if (ModoEdicao == Alteracao) {
    // The declarant as the tree holds it before the change.
    TChaveResponsavel anterior;
    // The first record of the tree gives the key before the change; an empty tree leaves a default
    // key.
    if (!arvore.Registros().empty()) {
      const TRecArvore &primeiro = arvore.Registros().front();
      anterior = {primeiro.TipoInscricao, primeiro.Inscricao, primeiro.TipoNo};
    }
    if (m_responsavel->Alterar(anterior)) {
      // Reloaded so the root record and the node text take the stored values. The root's node type
      // becomes the declarant's state.
      m_responsavel->CarregarResponsavel();
      if (TNoArvore *raiz = arvore.Raiz()) {
        if (TRecArvore *reg = arvore.Registro(raiz->Id())) {
          reg->TipoInscricao = static_cast<qint16>(m_responsavel->TipoInscricao);
          reg->Inscricao = m_responsavel->InscricaoNumero();
          reg->TipoNo = m_responsavel->Estado;
        }
      }
      // The selected node is renamed to the new company name.
      if (janela)
        if (TNoArvore *no = janela->NoSelecionado())
          janela->ModeloArvore()->AlterarTexto(no, m_responsavel->RazaoSocial);
      MostrarMensagem(m_prefixo + "0001"_msg, mtInformacao, mbOKApenas, mbOK);
    }
  }
  // Both inclusion and change, whatever their outcome, end back in browsing.
  TFramePadrao::btnSalvarClick();
  AparenciaConsulta();
}

void TfrmResponsavel::btnCancelarClick() {
  TFramePadrao::btnCancelarClick();
  AparenciaConsulta();
}

void TfrmResponsavel::btnNovaEmpresaClick() {
  TNavegacao *janela = Navegacao();
  // Nothing happens without the main window or when its commands refuse a new company.
  if (!janela || !janela->ComandosCadastro().PermiteNovaEmpresa())
    return;
  // The button is disabled before the main window starts the company insertion.
  btnNovaEmpresa->setEnabled(false);
  janela->IncluirEmpresa();
}
