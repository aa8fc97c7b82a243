/*
 * Builds and drives the establishment block that several register screens share, plus the runner
 * of their validation steps. A screen first calls CriarPagina; the three Criar* methods then build
 * on the page and grid it made. Each Criar* links its edits to the frame for focus moves and
 * installs this object as the event filter on the inscription, CEP and DDD, so leaving those
 * fields completes their zeros. Exibir and Ler move an entity's fields into and out of the
 * controls. The Passos* methods pair each entity check with the control to focus, ready for
 * ExecutarPassos.
 */
#include "gui/cadastro/blocoestabelecimento.h"

#include "cadastro/estabelecimento.h"
#include "gui/cadastro/camposcadastro.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/framepadrao.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// Stops at the first failing step, so later steps and groups never run. The code handed to erro is
// read from the step's object after its validar ran, so it is the message that check just set.
bool ExecutarPassos(std::initializer_list<TPassosValidacao> grupos,
                    const std::function<void(const QString &codigo, QWidget *controle)> &erro) {
  for (const TPassosValidacao &passos : grupos) {
    for (const TPassoValidacao &p : passos) {
      if (!p.validar()) {
        erro(p.objeto->Mensagem, p.controle);
        return false;
      }
    }
  }
  return true;
}

// Parented to the frame, so the block is destroyed with it.
TBlocoEstabelecimento::TBlocoEstabelecimento(TFramePadrao *frame, const TNomes &nomes)
    : QObject(frame), m_frame(frame), m_nomes(nomes) {}

QGridLayout *TBlocoEstabelecimento::CriarPagina(const QString &titulo) {
  auto *layout = new QVBoxLayout(m_frame->AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  // The tab control and the page go into the frame's data area. Pagina and m_grade must exist
  // before any Criar* call, since all of them place their controls there.
  Abas = new QTabWidget(m_frame->AreaDados());
  Abas->setObjectName(QStringLiteral("pgcDados"));
  layout->addWidget(Abas);
  Pagina = new QWidget;
  Pagina->setObjectName(QStringLiteral("tbsDados"));
  Abas->addTab(Pagina, titulo);
  m_grade = new QGridLayout(Pagina);
  m_grade->setContentsMargins(8, 8, 8, 8);
  m_grade->setHorizontalSpacing(10);
  m_grade->setVerticalSpacing(6);
  // Four equal columns, so spans of 1, 2 and 4 columns line up across rows.
  for (int c = 0; c < 4; ++c)
    m_grade->setColumnStretch(c, 1);
  return m_grade;
}

void TBlocoEstabelecimento::CriarChave(int linha) {
  QWidget *pai = Pagina;
  QGridLayout *grade = m_grade;
  Tipo = new QComboBox(pai);
  Tipo->setObjectName(m_nomes.tipo);
  PreencherTiposInscricao(Tipo);
  // A maximum of 0 leaves the length to the mask, which sets 18 for CNPJ and 12 for CEI.
  Inscricao = NovaEdicao(QStringLiteral("edtInscricao"), 0, pai);
  // Starts with the CNPJ mask while no kind is chosen; AplicarMascara replaces it only once a kind
  // exists.
  AplicarMascaraInscricao(Inscricao, TipoInscricaoCnpj);
  Razao = NovaEdicao(QStringLiteral("edtRazao"), 40, pai);
  MaiusculasSemAcento(Razao);
  AdicionarCampo(grade, linha, 0, 2, QStringLiteral("Tipo de Inscrição"), Tipo);
  AdicionarCampo(grade, linha, 2, 2, QStringLiteral("Inscrição"), Inscricao);
  AdicionarCampo(grade, linha + 1, 0, 4, QStringLiteral("Razão Social"), Razao);
  m_frame->LigarMudaFocoEdit(Razao);
  LigarAvancoMascara(Inscricao, m_frame);
  // The mask follows the kind chosen.
  connect(Tipo, &QComboBox::currentIndexChanged, this, &TBlocoEstabelecimento::AplicarMascara);
  // Through the filter, leaving this field completes its zeros and then runs AoSairInscricao.
  Inscricao->installEventFilter(this);
}

void TBlocoEstabelecimento::CriarEndereco(int linha) {
  QWidget *pai = Pagina;
  QGridLayout *grade = m_grade;
  Logradouro = NovaEdicao(QStringLiteral("edtLogradouro"), 50, pai);
  Bairro = NovaEdicao(QStringLiteral("edtBairro"), 20, pai);
  Cidade = NovaEdicao(QStringLiteral("edtCidade"), 20, pai);
  for (QLineEdit *e : {Logradouro, Bairro, Cidade})
    MaiusculasSemAcento(e);
  CEP = NovaEdicao(QStringLiteral("edtCEP"), 0, pai);
  AplicarMascaraCep(CEP);
  UF = new QComboBox(pai);
  UF->setObjectName(QStringLiteral("cmbUF"));
  // The list also takes a typed abbreviation.
  UF->setEditable(true);
  // NoInsert keeps typed text out of the list, and the two-character limit fits an abbreviation.
  UF->setInsertPolicy(QComboBox::NoInsert);
  UF->lineEdit()->setMaxLength(2);
  AdicionarCampo(grade, linha, 0, 4, QStringLiteral("Logradouro"), Logradouro);
  AdicionarCampo(grade, linha + 1, 0, 2, QStringLiteral("Bairro"), Bairro);
  AdicionarCampo(grade, linha + 1, 2, 2, QStringLiteral("Cidade"), Cidade);
  AdicionarCampo(grade, linha + 2, 0, 1, QStringLiteral("CEP"), CEP);
  AdicionarCampo(grade, linha + 2, 1, 1, QStringLiteral("UF"), UF);
  for (QLineEdit *e : {Logradouro, Bairro, Cidade})
    m_frame->LigarMudaFocoEdit(e);
  LigarAvancoMascara(CEP, m_frame);
  // The CEP is the only address field completed with zeros on leaving.
  CEP->installEventFilter(this);
}

void TBlocoEstabelecimento::CriarTelefone(int linha, int coluna) {
  DDD = NovaEdicao(m_nomes.ddd, 4, Pagina);
  Telefone = NovaEdicao(m_nomes.telefone, 8, Pagina);
  AdicionarCampo(m_grade, linha, coluna, 1, QStringLiteral("DDD"), DDD);
  AdicionarCampo(m_grade, linha, coluna + 1, 1, QStringLiteral("Telefone"), Telefone);
  for (QLineEdit *e : {DDD, Telefone}) {
    m_frame->SomenteNumeros(e);
    m_frame->LigarMudaFocoEdit(e);
  }
  // Only the DDD is filtered; the telephone number itself is never completed.
  DDD->installEventFilter(this);
}

void TBlocoEstabelecimento::AplicarMascara() {
  const int tipo = TipoEscolhido(Tipo);
  // With no kind chosen (index -1 gives 0), the mask in force is kept. Switching to another kind
  // clears the text through AplicarMascaraInscricao.
  if (tipo > 0)
    AplicarMascaraInscricao(Inscricao, tipo);
}

bool TBlocoEstabelecimento::eventFilter(QObject *objeto, QEvent *evento) {
  // Leaving a control: not when the whole window merely loses the focus.
  if (SaidaDeControle(evento)) {
    if (objeto == Inscricao) {
      CompletarInscricao(Inscricao, TipoEscolhido(Tipo));
      if (AoSairInscricao)
        AoSairInscricao();
    } else if (objeto == DDD) {
      CompletarDDD(DDD);
    } else if (objeto == CEP) {
      CompletarCep(CEP);
    }
  }
  // Returns the base result, so the focus change still reaches the control.
  return QObject::eventFilter(objeto, evento);
}

void TBlocoEstabelecimento::Exibir(TEstabelecimento &e) {
  {
    // Blocked so that setting the index does not fire AplicarMascara. A kind outside 1..2 leaves
    // the list with no selection.
    const QSignalBlocker bloqueio(Tipo);
    Tipo->setCurrentIndex(e.TipoInscricao >= 1 && e.TipoInscricao <= 2 ? e.TipoInscricao - 1 : -1);
  }
  // The mask comes from the entity's kind and is applied before the text is set, because a mask
  // change to another kind clears the edit.
  AplicarMascaraInscricao(Inscricao, e.TipoInscricao);
  Inscricao->setText(e.InscricaoFormatada());
  Razao->setText(e.RazaoSocial);
  TEndereco &end = e.Endereco();
  Logradouro->setText(end.Logradouro);
  Bairro->setText(end.Bairro);
  Cidade->setText(end.Localidade);
  CEP->setText(CepExibicao(end.CEP));
  UF->setCurrentIndex(IndiceTexto(UF, end.UF.trimmed()));
  DDD->setText(e.DDD);
  Telefone->setText(e.Telefone);
}

void TBlocoEstabelecimento::Ler(TEstabelecimento &e) const {
  // 0 when no kind is chosen; the entity's own checks then judge that value.
  e.TipoInscricao = TipoEscolhido(Tipo);
  e.Inscricao = DigitosInscricao(Inscricao);
  e.RazaoSocial = Razao->text();
  TEndereco &end = e.Endereco();
  end.Logradouro = Logradouro->text();
  end.Bairro = Bairro->text();
  end.Localidade = Cidade->text();
  end.CEP = DigitosCep(CEP);
  end.UF = UF->currentText();
  e.DDD = DDD->text();
  e.Telefone = Telefone->text();
}

TPassosValidacao TBlocoEstabelecimento::PassosChave(TEstabelecimento &e) const {
  // The lambdas keep a pointer to e, so the entity must outlive any run of these steps.
  TEstabelecimento *p = &e;
  return {{[p] { return p->ValidarTipoInscricao(); }, p, Tipo},
          {[p] { return p->ValidarInscricao(); }, p, Inscricao},
          {[p] { return p->ValidarRazaoSocial(true); }, p, Razao}};
}

TPassosValidacao TBlocoEstabelecimento::PassosEndereco(TEstabelecimento &e) const {
  // Points at the address object the entity holds, so its checks see what Ler wrote there.
  TEndereco *end = &e.Endereco();
  return {{[end] { return end->ValidarLogradouro(); }, end, Logradouro},
          {[end] { return end->ValidarBairro(); }, end, Bairro},
          {[end] { return end->ValidarCEP(); }, end, CEP},
          {[end] { return end->ValidarLocalidade(); }, end, Cidade},
          {[end] { return end->ValidarUF(); }, end, UF}};
}

TPassosValidacao TBlocoEstabelecimento::PassosTelefone(TEstabelecimento &e) const {
  TEstabelecimento *p = &e;
  return {{[p] { return p->ValidarDDD(); }, p, DDD}, {[p] { return p->ValidarTelefone(); }, p, Telefone}};
}
