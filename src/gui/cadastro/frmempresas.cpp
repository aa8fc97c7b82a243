/*
 * The company register page: a TBlocoEstabelecimento builds the key, address and telephone
 * controls, and three code lists (CNAE, FPAS, SIMPLES) are added beside them. The data lives in a
 * TEmpresa held by m_empresa. Preparar creates it and fills the lists; ExibirDados copies it into
 * the controls and ValidarDados copies the controls back into it. btnSalvarClick inserts or
 * updates the company after validation and a confirmation, then keeps the navigation tree in step.
 * btnExcluirClick picks its question from the states of the company's workers and deletes inside a
 * transaction. Every message is prefixed with m_prefixo, which ExibirDados sets to "10".
 */
#include "gui/cadastro/frmempresas.h"

#include "base/codigos.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "gui/cadastro/blocoestabelecimento.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/modeloarvore.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Registers the frame's factory under the key "empresa" during static initialisation, so the page
// can be created by that name.
const TRegistroFrame registro(QStringLiteral("empresa"), [](QWidget *pai) { return new TfrmEmpresas(pai); });

// With maximo above zero the list is editable and limits typed codes to that length; zero leaves a
// plain drop-down, as used for SIMPLES.
QComboBox *NovaLista(const QString &nome, int maximo, QWidget *pai) {
  auto *c = new QComboBox(pai);
  c->setObjectName(nome);
  if (maximo > 0) {
    // A list that also takes a typed code.
    c->setEditable(true);
    // Typed text only selects a matching entry; it is never added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maximo);
  }
  return c;
}

} // namespace

// The data tab stays disabled until CarregarRegistro, NovoRegistro or an alteration enables it.
// The new-worker button is tied to the NovoTrabalhador command through SeguirComandoNovo.
TfrmEmpresas::TfrmEmpresas(QWidget *pai) : TFramePadrao(pai) {
  setObjectName(QStringLiteral("frmEmpresas"));
  DefinirTitulo(QStringLiteral("Cadastro de Empresa"));
  CriarControles();
  btnNovoTrabalhador = new QPushButton(QStringLiteral("&Novo Trabalhador"));
  btnNovoTrabalhador->setObjectName(QStringLiteral("btnNovoTrabalhador"));
  AdicionarBotao(btnNovoTrabalhador);
  connect(btnNovoTrabalhador, &QPushButton::clicked, this, [this] { btnNovoTrabalhadorClick(); });
  SeguirComandoNovo(btnNovoTrabalhador, &TComandosCadastro::NovoTrabalhador);
  tbsDados->setEnabled(false);
}

TfrmEmpresas::~TfrmEmpresas() = default;

// The block lays out its rows first: key at row 0, address at row 2 and telephone at row 4 from
// column 2. The code lists go on row 5, and the stretch on row 6 keeps the rows packed at the top.
void TfrmEmpresas::CriarControles() {
  m_bloco = new TBlocoEstabelecimento(this, {QStringLiteral("cmbTipo"), QStringLiteral("edtDDD"),
                                             QStringLiteral("edtTelefone")});
  QGridLayout *grade = m_bloco->CriarPagina(QStringLiteral("Dados da Empresa"));
  pgcDados = m_bloco->Abas;
  tbsDados = m_bloco->Pagina;
  // Created in tab order.
  m_bloco->CriarChave(0);
  m_bloco->CriarEndereco(2);
  m_bloco->CriarTelefone(4, 2);
  // Leaving the inscription field during an inclusion checks the key at once with assumir true, so
  // a declarant's data can be taken over before the user types it.
  m_bloco->AoSairInscricao = [this] {
    if (ModoEdicao == Inclusao)
      VerificarInscricao(true);
  };
  cmbTipo = m_bloco->Tipo;
  edtInscricao = m_bloco->Inscricao;
  edtRazao = m_bloco->Razao;
  edtLogradouro = m_bloco->Logradouro;
  edtBairro = m_bloco->Bairro;
  edtCidade = m_bloco->Cidade;
  edtCEP = m_bloco->CEP;
  cmbUF = m_bloco->UF;
  edtDDD = m_bloco->DDD;
  edtTelefone = m_bloco->Telefone;
  // The typed limits match the stored codes: seven digits for CNAE, as loaded by CarregarListas
  // with zero padding, and three for FPAS.
  cmbCNAE = NovaLista(QStringLiteral("cmbCNAE"), 7, tbsDados);
  cmbFPAS = NovaLista(QStringLiteral("cmbFPAS"), 3, tbsDados);
  cmbSimples = NovaLista(QStringLiteral("cmbSimples"), 0, tbsDados);
  cmbSimples->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbSimples->setMinimumContentsLength(12);
  AdicionarCampo(grade, 5, 0, 1, QStringLiteral("CNAE"), cmbCNAE);
  AdicionarCampo(grade, 5, 1, 1, QStringLiteral("FPAS"), cmbFPAS);
  AdicionarCampo(grade, 5, 2, 2, QStringLiteral("SIMPLES"), cmbSimples);
  grade->setRowStretch(6, 1);

  // Closing the SIMPLES list moves on to "&Salvar".
  connect(cmbSimples, &QComboBox::activated, this, [this] {
    if (btnSalvar->isVisible() && btnSalvar->isEnabled())
      btnSalvar->setFocus();
  });
}

// Creates the TEmpresa once. The lists are filled only while the UF list is still empty, so
// repeated calls do not reload them.
void TfrmEmpresas::Preparar() {
  if (!m_empresa)
    m_empresa = std::make_unique<TEmpresa>();
  if (cmbUF->count() == 0)
    CarregarListas();
}

void TfrmEmpresas::CarregarListas() {
  CarregarCombo(cmbUF, QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO ORDER BY 1"));
  // CNAE codes are zero-padded to seven characters, which is the form ExibirDados searches for.
  CarregarComboZeros(
      cmbCNAE, QStringLiteral("SELECT Cast(NU_IBGE AS CHAR(7))  AS NU_IBGE FROM QHBTBT03_ATIVIDADE_CNAE_NIVEL_5 ORDER BY 1"),
      7);
  CarregarCombo(cmbFPAS, QStringLiteral("SELECT NU_INSS FROM QHBTBT01_FPAS ORDER BY 1 "));
  // Each SIMPLES item reads as "number - description", ordered by number. ValidarDados reads the
  // number back from the item text.
  CarregarCombo(cmbSimples, QStringLiteral("SELECT CAST(NU_SIMPLES AS VARCHAR(4)) || ' - ' || DE_SIMPLES, NU_SIMPLES "
                                           "FROM QHBTBT02_TIPO_OPCAO_SIMPLES ORDER BY NU_SIMPLES"));
}

// Returns false only when the typed key already exists with state "E" or "A". A missing type, a
// zero number, a key not found or any other state passes. When assumir is true and the state is
// "R", the record's data is copied into the new company with the codes left blank. On save,
// assumir is false, so "R" passes without copying.
bool TfrmEmpresas::VerificarInscricao(bool assumir) {
  const int tipo = TipoEscolhido(cmbTipo);
  const qint64 numero = Utilitarios().TextoParaInteiro64(DigitosInscricao(edtInscricao));
  if (tipo <= 0 || numero == 0)
    return true;
  TEstabelecimento existente;
  if (!existente.LocalizarPorInscricao(tipo, numero) || existente.QuantidadeRegistros() == 0)
    return true;
  if (existente.Estado == QLatin1String("E") || existente.Estado == QLatin1String("A")) {
    edtInscricao->clear();
    MostrarErro("0207"_msg, edtInscricao);
    return false;
  }
  if (assumir && existente.Estado == QLatin1String("R")) {
    // The declarant's own key: its data becomes the new company's, the
    // company codes still to be chosen.
    Preparar();
    TEmpresa &e = *m_empresa;
    e.TipoInscricao = existente.TipoInscricao;
    e.Inscricao = existente.Inscricao;
    e.RazaoSocial = existente.RazaoSocial;
    e.Telefone = existente.Telefone;
    e.DDD = existente.DDD;
    e.Endereco().Logradouro = existente.Endereco().Logradouro;
    e.Endereco().Bairro = existente.Endereco().Bairro;
    e.Endereco().Localidade = existente.Endereco().Localidade;
    e.Endereco().CEP = existente.Endereco().CEP;
    e.Endereco().UF = existente.Endereco().UF;
    e.CNAE.clear();
    e.FPAS.clear();
    e.Simples = 0;
    ExibirDados();
  }
  return true;
}

void TfrmEmpresas::ExibirDados() {
  m_prefixo = QStringLiteral("10");
  if (!m_empresa)
    return;
  TEmpresa &e = *m_empresa;
  m_bloco->Exibir(e);
  const TUtilitarios &u = Utilitarios();
  const qint64 cnae = u.TextoParaInteiro64(e.CNAE.trimmed());
  // The stored CNAE is trimmed, turned into a number and padded back to seven digits, so "12345"
  // is looked up as "0012345". Zero or non-numeric text clears the selection.
  cmbCNAE->setCurrentIndex(cnae > 0 ? IndiceTexto(cmbCNAE, u.PreencherZerosEsquerda(QString::number(cnae), 7)) : -1);
  cmbFPAS->setCurrentIndex(IndiceTexto(cmbFPAS, e.FPAS.trimmed()));
  // The value n selects item n-1, so Simples 2 shows the second item. A value of 0, or one above
  // the item count, clears the selection.
  cmbSimples->setCurrentIndex(e.Simples >= 1 && e.Simples <= cmbSimples->count() ? e.Simples - 1 : -1);
}

void TfrmEmpresas::LimparCampos() {
  TFramePadrao::LimparCampos();
  edtInscricao->clear();
  edtCEP->clear();
}

void TfrmEmpresas::MostrarErro(const QString &codigo, QWidget *controle) {
  // The code is normalised to four digits and joined to the page prefix, so "0019" becomes
  // "100019".
  MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
  // The key of a company being changed is locked: the focus never goes there.
  if (ModoEdicao == Alteracao && (controle == cmbTipo || controle == edtInscricao))
    return;
  if (controle && controle->isEnabled())
    controle->setFocus();
}

// Copies all controls into the TEmpresa before any check, so the entity validators see the current
// values.
bool TfrmEmpresas::ValidarDados() {
  Preparar();
  TEmpresa &e = *m_empresa;
  m_bloco->Ler(e);
  e.CNAE = cmbCNAE->currentText();
  e.FPAS = cmbFPAS->currentText();
  // Only the first character of the chosen item is taken, so "3 - ..." gives 3, and an empty
  // selection gives the converter's result for empty text.
  e.Simples = static_cast<short>(Utilitarios().TextoParaInteiro(cmbSimples->currentText().left(1)));

  // A check that fails with a fixed code when the control is empty.
  auto preenchido = [&e](QComboBox *c, const QString &codigo) {
    e.Mensagem.clear();
    if (c->currentText().trimmed().isEmpty())
      e.Mensagem = codigo;
    return e.Mensagem.isEmpty();
  };
  const TPassosValidacao codigos = {
      {[&] { return preenchido(cmbCNAE, "0019"_msg); }, &e, cmbCNAE},
      {[&] { return e.ValidarCNAE(); }, &e, cmbCNAE},
      {[&] { return preenchido(cmbFPAS, "0070"_msg); }, &e, cmbFPAS},
      {[&] { return e.ValidarFPAS(); }, &e, cmbFPAS},
      {[&] { return preenchido(cmbSimples, "0125"_msg); }, &e, cmbSimples},
      {[&] { return e.ValidarSimples(); }, &e, cmbSimples},
  };
  // The groups are passed in the order key, address, telephone, codes. Each failure is shown
  // through MostrarErro, which also sets the focus.
  return ExecutarPassos(
      {m_bloco->PassosChave(e), m_bloco->PassosEndereco(e), m_bloco->PassosTelefone(e), codigos},
      [this](const QString &codigo, QWidget *controle) { MostrarErro(codigo, controle); });
}

// Restores the key controls that btnAlterarClick or NovoRegistro changed, and shows the new-worker
// button again.
void TfrmEmpresas::AparenciaConsulta() {
  tbsDados->setEnabled(false);
  cmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  btnNovoTrabalhador->setVisible(true);
  SeguirComandos();
}

// Used after an insertion rejected with "0207". The page goes back to editing a new company with
// the data tab open.
void TfrmEmpresas::VoltarInclusao() {
  ModoEdicao = Inclusao;
  HabilitarNavegacao(false);
  m_bloco->AplicarMascara();
  tbsDados->setEnabled(true);
  btnNovoTrabalhador->setVisible(false);
  cmbTipo->setFocus();
}

void TfrmEmpresas::LiberarJanela() {
  HabilitarJanela(Navegacao(), true);
}

// The fields are filled only if the company was found; otherwise they stay cleared.
void TfrmEmpresas::CarregarRegistro(const TRecArvore &registro) {
  Preparar();
  m_empresa->LocalizarEmpresa(registro.TipoInscricao, registro.Inscricao);
  LimparCampos();
  if (m_empresa->QuantidadeRegistros() > 0)
    ExibirDados();
  HabilitarNavegacao(true);
  AparenciaConsulta();
}

void TfrmEmpresas::NovoRegistro() {
  Preparar();
  // The lists are reloaded on each new record, not only the first time as in Preparar.
  CarregarListas();
  m_empresa->Inicializar();
  TFramePadrao::NovoRegistro();
  btnNovoTrabalhador->setVisible(false);
  tbsDados->setEnabled(true);
  cmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  cmbTipo->setFocus();
}

void TfrmEmpresas::btnAlterarClick() {
  TFramePadrao::btnAlterarClick();
  btnNovoTrabalhador->setVisible(false);
  tbsDados->setEnabled(true);
  // The key of a company cannot be changed.
  cmbTipo->setEnabled(false);
  edtInscricao->setEnabled(false);
  edtRazao->setFocus();
}

// Adds the company under the root as an "E" node. If the declarant is active ("A") and has the
// same key, the root and the new node are both marked "A" and the root takes the company's name.
// The children are then sorted.
void TfrmEmpresas::IncluirNaArvore() {
  TNavegacao *janela = Navegacao();
  TArvore &arvore = Arvore();
  TNoArvore *raiz = arvore.Raiz();
  if (!janela || !raiz)
    return;
  TEmpresa &e = *m_empresa;
  TRecArvore reg;
  reg.TipoInscricao = static_cast<qint16>(e.TipoInscricao);
  reg.Inscricao = e.InscricaoNumero();
  reg.TipoNo = QStringLiteral("E");
  TNoArvore *no = janela->ModeloArvore()->IncluirNo(raiz, e.RazaoSocial, icEmpresa, reg);
  janela->SelecionarNo(raiz, true);
  // Registering the declarant's own key made it a company as well.
  TResponsavel responsavel;
  if (responsavel.CarregarResponsavel() && responsavel.Estado == QLatin1String("A") &&
      responsavel.TipoInscricao == e.TipoInscricao && responsavel.InscricaoFormatada() == e.InscricaoFormatada()) {
    if (TRecArvore *r = arvore.Registro(raiz->Id()))
      r->TipoNo = QStringLiteral("A");
    if (TRecArvore *r = arvore.Registro(no->Id()))
      r->TipoNo = QStringLiteral("A");
    janela->ModeloArvore()->AlterarTexto(raiz, e.RazaoSocial);
  }
  janela->ModeloArvore()->Ordenar(raiz);
}

void TfrmEmpresas::btnSalvarClick() {
  // On insertion the key is checked again with assumir false, so a key already in use stops the
  // save before validation.
  if (ModoEdicao == Inclusao && !VerificarInscricao(false))
    return;
  if (!ValidarDados())
    return;
  TUtilitarios &u = Utilitarios();
  // On "No" the company stays in editing: the user may go on or cancel.
  if (MostrarMensagem(m_prefixo + "0035"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  TEmpresa &e = *m_empresa;
  if (ModoEdicao == Inclusao) {
    bool incluido = false;
    {
      TCursorEspera espera;
      incluido = e.Incluir();
    }
    // The base save step and the return to consultation run whatever the insertion result was.
    // Only the message and the tree differ.
    TFramePadrao::btnSalvarClick();
    AparenciaConsulta();
    LiberarJanela();
    if (incluido) {
      IncluirNaArvore();
      MostrarMensagem(m_prefixo + "0078"_msg, mtInformacao, mbOKApenas, mbOK);
    } else {
      MostrarMensagem(m_prefixo + e.Mensagem, mtErro, mbOKApenas, mbOK);
      // For a duplicate key the page returns to inclusion mode, so the user can type another key.
      if (e.Mensagem == "0207"_msg)
        VoltarInclusao();
    }
    return;
  }
  if (ModoEdicao == Alteracao) {
    bool alterado = false;
    {
      TCursorEspera espera;
      alterado = e.Atualizar();
    }
    TFramePadrao::btnSalvarClick();
    AparenciaConsulta();
    if (alterado) {
      // The selected node takes the new name and the company's current state as its node type.
      if (TNavegacao *janela = Navegacao()) {
        if (TNoArvore *no = janela->NoSelecionado()) {
          janela->ModeloArvore()->AlterarTexto(no, e.RazaoSocial);
          if (TRecArvore *r = Arvore().Registro(no->Id()))
            r->TipoNo = e.Estado;
        }
      }
      MostrarMensagem(m_prefixo + "0001"_msg, mtInformacao, mbOKApenas, mbOK);
    }
  }
  // Reached only after an alteration, or in any other edit mode. The inclusion branch releases the
  // window before it returns.
  LiberarJanela();
}

void TfrmEmpresas::btnCancelarClick() {
  TFramePadrao::btnCancelarClick();
  AparenciaConsulta();
  LiberarJanela();
}

// The question depends on the workers. Any worker in state 2 or 3 gives "0446", no workers gives
// "0036", and otherwise it is "0002". For example, workers in states 1 and 3 give "0446". With a
// selected node the workers are read from its "F" children; without one they come from the
// database.
void TfrmEmpresas::btnExcluirClick() {
  if (!m_empresa || m_empresa->QuantidadeRegistros() == 0)
    return;
  TNavegacao *janela = Navegacao();
  TNoArvore *no = janela ? janela->NoSelecionado() : nullptr;
  TArvore &arvore = Arvore();
  // The question follows the company's workers: some in a closed or
  // processed collection, none at all, or some.
  bool algum = false;
  bool fechado = false;
  if (no) {
    for (int i = 0; i < no->QuantidadeFilhos(); ++i) {
      const TRecArvore *r = arvore.Registro(no->Filho(i)->Id());
      if (!r || r->TipoNo != QLatin1String("F"))
        continue;
      algum = true;
      fechado = fechado || r->Estado == 2 || r->Estado == 3;
    }
  } else {
    const TUtilitarios &u = Utilitarios();
    auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA = ") +
        u.FormatarInteiroSql(m_empresa->TipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") +
        u.FormatarInteiro64Sql(m_empresa->InscricaoNumero()));
    for (d->First(); !d->Eof(); d->Next()) {
      algum = true;
      const int estado = d->Campo(QStringLiteral("IC_ESTADO_MOVIMENTO")).AsInteger();
      fechado = fechado || estado == 2 || estado == 3;
    }
  }
  const QString pergunta = fechado ? "0446"_msg : (!algum ? "0036"_msg : "0002"_msg);
  TUtilitarios &u = Utilitarios();
  if (!ConfirmarExclusao(m_prefixo + pergunta))
    return;
  const QString estadoAnterior = m_empresa->Estado;
  try {
    TCursorEspera espera;
    TTransacao transacao;
    // If Excluir fails, the method returns before confirming, and the tree and messages are left
    // untouched.
    if (!m_empresa->Excluir())
      return;
    transacao.Confirmar();
  } catch (const std::exception &) {
    // Rolled back: nothing of the company was removed.
    return;
  }
  if (janela && no) {
    // A company that was also the declarant ("A") turns the root back to "R" before its node is
    // removed.
    if (estadoAnterior == QLatin1String("A") && arvore.Raiz())
      if (TRecArvore *r = arvore.Registro(arvore.Raiz()->Id()))
        r->TipoNo = QStringLiteral("R");
    janela->ModeloArvore()->RemoverNo(no);
  }
  MostrarMensagem(m_prefixo + "0068"_msg, mtInformacao, mbOKApenas, mbOK);
  if (janela)
    janela->ExibirNoSelecionado();
}

// Worker insertion is carried out by the navigation window; without one, nothing happens.
void TfrmEmpresas::btnNovoTrabalhadorClick() {
  if (TNavegacao *janela = Navegacao())
    janela->IncluirTrabalhador();
}
