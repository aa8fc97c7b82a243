#include "gui/cadastro/frmempresas.h"

#include "app/codigos.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/modeloarvore.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const TRegistroFrame registro(QStringLiteral("empresa"), [](QWidget *pai) { return new TfrmEmpresas(pai); });

QLineEdit *NovaEdicao(const QString &nome, int maximo, QWidget *pai) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (maximo > 0)
    e->setMaxLength(maximo);
  return e;
}

QComboBox *NovaLista(const QString &nome, int maximo, QWidget *pai) {
  auto *c = new QComboBox(pai);
  c->setObjectName(nome);
  if (maximo > 0) {
    // A list that also takes a typed code.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maximo);
  }
  return c;
}

// The hourglass while the database works.
struct TCursorEspera {
  TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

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

void TfrmEmpresas::CriarControles() {
  auto *layout = new QVBoxLayout(AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  pgcDados = new QTabWidget(AreaDados());
  pgcDados->setObjectName(QStringLiteral("pgcDados"));
  layout->addWidget(pgcDados);
  tbsDados = new QWidget;
  tbsDados->setObjectName(QStringLiteral("tbsDados"));
  pgcDados->addTab(tbsDados, QStringLiteral("Dados da Empresa"));

  // Created in tab order.
  cmbTipo = NovaLista(QStringLiteral("cmbTipo"), 0, tbsDados);
  PreencherTiposInscricao(cmbTipo);
  edtInscricao = NovaEdicao(QStringLiteral("edtInscricao"), 0, tbsDados);
  AplicarMascaraInscricao(edtInscricao, TipoInscricaoCnpj);
  edtRazao = NovaEdicao(QStringLiteral("edtRazao"), 40, tbsDados);
  edtLogradouro = NovaEdicao(QStringLiteral("edtLogradouro"), 50, tbsDados);
  edtBairro = NovaEdicao(QStringLiteral("edtBairro"), 20, tbsDados);
  edtCidade = NovaEdicao(QStringLiteral("edtCidade"), 20, tbsDados);
  for (QLineEdit *e : {edtRazao, edtLogradouro, edtBairro, edtCidade})
    MaiusculasSemAcento(e);
  edtCEP = NovaEdicao(QStringLiteral("edtCEP"), 0, tbsDados);
  AplicarMascaraCep(edtCEP);
  cmbUF = NovaLista(QStringLiteral("cmbUF"), 2, tbsDados);
  edtDDD = NovaEdicao(QStringLiteral("edtDDD"), 4, tbsDados);
  edtTelefone = NovaEdicao(QStringLiteral("edtTelefone"), 8, tbsDados);
  cmbCNAE = NovaLista(QStringLiteral("cmbCNAE"), 7, tbsDados);
  cmbFPAS = NovaLista(QStringLiteral("cmbFPAS"), 3, tbsDados);
  cmbSimples = NovaLista(QStringLiteral("cmbSimples"), 0, tbsDados);
  cmbSimples->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmbSimples->setMinimumContentsLength(12);

  auto *grade = new QGridLayout(tbsDados);
  grade->setContentsMargins(8, 8, 8, 8);
  grade->setHorizontalSpacing(10);
  grade->setVerticalSpacing(6);
  AdicionarCampo(grade, 0, 0, 2, QStringLiteral("Tipo de Inscrição"), cmbTipo);
  AdicionarCampo(grade, 0, 2, 2, QStringLiteral("Inscrição"), edtInscricao);
  AdicionarCampo(grade, 1, 0, 4, QStringLiteral("Razão Social"), edtRazao);
  AdicionarCampo(grade, 2, 0, 4, QStringLiteral("Logradouro"), edtLogradouro);
  AdicionarCampo(grade, 3, 0, 2, QStringLiteral("Bairro"), edtBairro);
  AdicionarCampo(grade, 3, 2, 2, QStringLiteral("Cidade"), edtCidade);
  AdicionarCampo(grade, 4, 0, 1, QStringLiteral("CEP"), edtCEP);
  AdicionarCampo(grade, 4, 1, 1, QStringLiteral("UF"), cmbUF);
  AdicionarCampo(grade, 4, 2, 1, QStringLiteral("DDD"), edtDDD);
  AdicionarCampo(grade, 4, 3, 1, QStringLiteral("Telefone"), edtTelefone);
  AdicionarCampo(grade, 5, 0, 1, QStringLiteral("CNAE"), cmbCNAE);
  AdicionarCampo(grade, 5, 1, 1, QStringLiteral("FPAS"), cmbFPAS);
  AdicionarCampo(grade, 5, 2, 2, QStringLiteral("SIMPLES"), cmbSimples);
  for (int c = 0; c < 4; ++c)
    grade->setColumnStretch(c, 1);
  grade->setRowStretch(6, 1);

  SomenteNumeros(edtDDD);
  SomenteNumeros(edtTelefone);
  for (QLineEdit *e : {edtRazao, edtLogradouro, edtBairro, edtCidade, edtDDD, edtTelefone})
    LigarMudaFocoEdit(e);
  LigarAvancoMascara(edtInscricao, this);
  LigarAvancoMascara(edtCEP, this);
  connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
  // Closing the SIMPLES list moves on to "&Salvar".
  connect(cmbSimples, &QComboBox::activated, this, [this] {
    if (btnSalvar->isVisible() && btnSalvar->isEnabled())
      btnSalvar->setFocus();
  });
  for (QWidget *w :
       {static_cast<QWidget *>(edtInscricao), static_cast<QWidget *>(edtDDD), static_cast<QWidget *>(edtCEP)})
    w->installEventFilter(this);
}

bool TfrmEmpresas::eventFilter(QObject *objeto, QEvent *evento) {
  // Leaving a control: not when the whole window merely loses the focus.
  if (SaidaDeControle(evento)) {
    if (objeto == edtInscricao)
      edtInscricaoExit();
    else if (objeto == edtDDD)
      CompletarDDD(edtDDD);
    else if (objeto == edtCEP)
      CompletarCep(edtCEP);
  }
  return TFramePadrao::eventFilter(objeto, evento);
}

void TfrmEmpresas::Preparar() {
  if (!m_empresa)
    m_empresa = std::make_unique<TEmpresa>();
  if (cmbUF->count() == 0)
    CarregarListas();
}

void TfrmEmpresas::CarregarListas() {
  CarregarCombo(cmbUF, QStringLiteral("SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO ORDER BY 1"));
  CarregarComboZeros(
      cmbCNAE, QStringLiteral("SELECT Cast(NU_IBGE AS CHAR(7))  AS NU_IBGE FROM QHBTBT03_ATIVIDADE_CNAE_NIVEL_5 ORDER BY 1"),
      7);
  CarregarCombo(cmbFPAS, QStringLiteral("SELECT NU_INSS FROM QHBTBT01_FPAS ORDER BY 1 "));
  CarregarCombo(cmbSimples, QStringLiteral("SELECT CAST(NU_SIMPLES AS VARCHAR(4)) || ' - ' || DE_SIMPLES, NU_SIMPLES "
                                           "FROM QHBTBT02_TIPO_OPCAO_SIMPLES ORDER BY NU_SIMPLES"));
}

void TfrmEmpresas::cmbTipoChange() {
  const int tipo = TipoEscolhido(cmbTipo);
  if (tipo > 0)
    AplicarMascaraInscricao(edtInscricao, tipo);
}

void TfrmEmpresas::edtInscricaoExit() {
  CompletarInscricao(edtInscricao, TipoEscolhido(cmbTipo));
  if (ModoEdicao == Inclusao)
    VerificarInscricao(true);
}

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
  {
    const QSignalBlocker bloqueio(cmbTipo);
    cmbTipo->setCurrentIndex(e.TipoInscricao >= 1 && e.TipoInscricao <= 2 ? e.TipoInscricao - 1 : -1);
  }
  AplicarMascaraInscricao(edtInscricao, e.TipoInscricao);
  const TUtilitarios &u = Utilitarios();
  const qint64 cnae = u.TextoParaInteiro64(e.CNAE.trimmed());
  cmbCNAE->setCurrentIndex(cnae > 0 ? IndiceTexto(cmbCNAE, u.PreencherZerosEsquerda(QString::number(cnae), 7)) : -1);
  cmbFPAS->setCurrentIndex(IndiceTexto(cmbFPAS, e.FPAS.trimmed()));
  cmbSimples->setCurrentIndex(e.Simples >= 1 && e.Simples <= cmbSimples->count() ? e.Simples - 1 : -1);
  edtInscricao->setText(e.InscricaoFormatada());
  edtRazao->setText(e.RazaoSocial);
  TEndereco &end = e.Endereco();
  edtLogradouro->setText(end.Logradouro);
  edtBairro->setText(end.Bairro);
  edtCidade->setText(end.Localidade);
  edtCEP->setText(CepExibicao(end.CEP));
  cmbUF->setCurrentIndex(IndiceTexto(cmbUF, end.UF.trimmed()));
  edtTelefone->setText(e.Telefone);
  edtDDD->setText(e.DDD);
}

void TfrmEmpresas::LimparCampos() {
  TFramePadrao::LimparCampos();
  edtInscricao->clear();
  edtCEP->clear();
}

void TfrmEmpresas::MostrarErro(const QString &codigo, QWidget *controle) {
  Utilitarios().MostrarMensagem(m_prefixo + CodigoQuatroDigitos(codigo), mtErro, mbOKApenas, mbOK);
  // The key of a company being changed is locked: the focus never goes there.
  if (ModoEdicao == Alteracao && (controle == cmbTipo || controle == edtInscricao))
    return;
  if (controle && controle->isEnabled())
    controle->setFocus();
}

bool TfrmEmpresas::ValidarDados() {
  Preparar();
  TEmpresa &e = *m_empresa;
  e.TipoInscricao = TipoEscolhido(cmbTipo);
  e.Inscricao = DigitosInscricao(edtInscricao);
  e.RazaoSocial = edtRazao->text();
  TEndereco &end = e.Endereco();
  end.Logradouro = edtLogradouro->text();
  end.Bairro = edtBairro->text();
  end.Localidade = edtCidade->text();
  end.CEP = DigitosCep(edtCEP);
  end.UF = cmbUF->currentText();
  e.DDD = edtDDD->text();
  e.Telefone = edtTelefone->text();
  e.CNAE = cmbCNAE->currentText();
  e.FPAS = cmbFPAS->currentText();
  e.Simples = static_cast<short>(Utilitarios().TextoParaInteiro(cmbSimples->currentText().left(1)));

  // A check that fails with a fixed code when the control is empty.
  auto preenchido = [&e](QComboBox *c, const QString &codigo) {
    e.Mensagem.clear();
    if (c->currentText().trimmed().isEmpty())
      e.Mensagem = codigo;
    return e.Mensagem.isEmpty();
  };
  struct Passo {
    std::function<bool()> validar;
    TNegocio *objeto;
    QWidget *controle;
  };
  const Passo passos[] = {
      {[&] { return e.ValidarTipoInscricao(); }, &e, cmbTipo},
      {[&] { return e.ValidarInscricao(); }, &e, edtInscricao},
      {[&] { return e.ValidarRazaoSocial(true); }, &e, edtRazao},
      {[&] { return end.ValidarLogradouro(); }, &end, edtLogradouro},
      {[&] { return end.ValidarBairro(); }, &end, edtBairro},
      {[&] { return end.ValidarCEP(); }, &end, edtCEP},
      {[&] { return end.ValidarLocalidade(); }, &end, edtCidade},
      {[&] { return end.ValidarUF(); }, &end, cmbUF},
      {[&] { return e.ValidarDDD(); }, &e, edtDDD},
      {[&] { return e.ValidarTelefone(); }, &e, edtTelefone},
      {[&] { return preenchido(cmbCNAE, "0019"_msg); }, &e, cmbCNAE},
      {[&] { return e.ValidarCNAE(); }, &e, cmbCNAE},
      {[&] { return preenchido(cmbFPAS, "0070"_msg); }, &e, cmbFPAS},
      {[&] { return e.ValidarFPAS(); }, &e, cmbFPAS},
      {[&] { return preenchido(cmbSimples, "0125"_msg); }, &e, cmbSimples},
      {[&] { return e.ValidarSimples(); }, &e, cmbSimples},
  };
  for (const Passo &p : passos) {
    if (!p.validar()) {
      MostrarErro(p.objeto->Mensagem, p.controle);
      return false;
    }
  }
  return true;
}

void TfrmEmpresas::AparenciaConsulta() {
  tbsDados->setEnabled(false);
  cmbTipo->setEnabled(true);
  edtInscricao->setEnabled(true);
  btnNovoTrabalhador->setVisible(true);
  SeguirComandos();
}

void TfrmEmpresas::VoltarInclusao() {
  ModoEdicao = Inclusao;
  HabilitarNavegacao(false);
  cmbTipoChange();
  tbsDados->setEnabled(true);
  btnNovoTrabalhador->setVisible(false);
  cmbTipo->setFocus();
}

void TfrmEmpresas::LiberarJanela() {
  HabilitarJanela(Navegacao(), true);
}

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
  if (ModoEdicao == Inclusao && !VerificarInscricao(false))
    return;
  if (!ValidarDados())
    return;
  TUtilitarios &u = Utilitarios();
  // On "No" the company stays in editing: the user may go on or cancel.
  if (u.MostrarMensagem(m_prefixo + "0035"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  TEmpresa &e = *m_empresa;
  if (ModoEdicao == Inclusao) {
    bool incluido = false;
    {
      TCursorEspera espera;
      incluido = e.Incluir();
    }
    TFramePadrao::btnSalvarClick();
    AparenciaConsulta();
    LiberarJanela();
    if (incluido) {
      IncluirNaArvore();
      u.MostrarMensagem(m_prefixo + "0078"_msg, mtInformacao, mbOKApenas, mbOK);
    } else {
      u.MostrarMensagem(m_prefixo + e.Mensagem, mtErro, mbOKApenas, mbOK);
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
      if (TNavegacao *janela = Navegacao()) {
        if (TNoArvore *no = janela->NoSelecionado()) {
          janela->ModeloArvore()->AlterarTexto(no, e.RazaoSocial);
          if (TRecArvore *r = Arvore().Registro(no->Id()))
            r->TipoNo = e.Estado;
        }
      }
      u.MostrarMensagem(m_prefixo + "0001"_msg, mtInformacao, mbOKApenas, mbOK);
    }
  }
  LiberarJanela();
}

void TfrmEmpresas::btnCancelarClick() {
  TFramePadrao::btnCancelarClick();
  AparenciaConsulta();
  LiberarJanela();
}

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
  if (!u.ConfirmarExclusao(m_prefixo + pergunta))
    return;
  const QString estadoAnterior = m_empresa->Estado;
  try {
    TCursorEspera espera;
    TTransacao transacao;
    if (!m_empresa->Excluir())
      return;
    transacao.Confirmar();
  } catch (const std::exception &) {
    // Rolled back: nothing of the company was removed.
    return;
  }
  if (janela && no) {
    if (estadoAnterior == QLatin1String("A") && arvore.Raiz())
      if (TRecArvore *r = arvore.Registro(arvore.Raiz()->Id()))
        r->TipoNo = QStringLiteral("R");
    janela->ModeloArvore()->RemoverNo(no);
  }
  u.MostrarMensagem(m_prefixo + "0068"_msg, mtInformacao, mbOKApenas, mbOK);
  if (janela)
    janela->ExibirNoSelecionado();
}

void TfrmEmpresas::btnNovoTrabalhadorClick() {
  if (TNavegacao *janela = Navegacao())
    janela->IncluirTrabalhador();
}
