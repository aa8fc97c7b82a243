#include "gui/framepadrao.h"

#include "base/codigos.h"
#include "gui/controles/dataedicao.h"
#include "gui/utilitariosgui.h"
#include "util/formatos.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

TModoEdicao ModoEdicao = Inclusao;

namespace {

const char *const PropriedadeSomenteNumeros = "zorvSomenteNumeros";

QPushButton *NovoBotao(const QString &texto, const QString &nome, QWidget *pai) {
  auto *b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(75, 25);
  b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  b->setAutoDefault(false);
  return b;
}

// A control inside a composite widget (the edit of a combo box or of a spin
// box) is part of that widget, not a control of the frame.
bool ParteDeOutroControle(const QWidget *w, const QWidget *frame) {
  for (const QWidget *p = w->parentWidget(); p && p != frame; p = p->parentWidget())
    if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
      return true;
  return false;
}

// A key of the frame's (Enter, Esc) is the frame's: no other modal window
// (a message over it, not yet active) is up.
bool TeclaDoFrame(const QWidget *frame) {
  const QWidget *modal = QApplication::activeModalWidget();
  return !modal || modal == frame->window();
}

} // namespace

TFramePadrao::TFramePadrao(QWidget *pai) : QFrame(pai) {
  setObjectName(QStringLiteral("FramePadrao"));
  resize(454, 374);

  auto *principal = new QVBoxLayout(this);
  principal->setContentsMargins(0, 0, 0, 0);
  principal->setSpacing(0);

  pnlTopo = new QFrame(this);
  pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
  pnlTopo->setFixedHeight(29);
  pnlTopo->setFrameShape(QFrame::NoFrame);
  pnlTopo->setAutoFillBackground(true);
  {
    QPalette p = pnlTopo->palette();
    p.setColor(QPalette::Window, QColor(0x00, 0x66, 0xCC)); // the system's "hot light" blue
    p.setColor(QPalette::WindowText, p.color(QPalette::Base));
    pnlTopo->setPalette(p);
  }
  lblTitulo = new QLabel(QStringLiteral("Cadastro de ..."), pnlTopo);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  {
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPixelSize(16);
    lblTitulo->setFont(f);
    QPalette p = lblTitulo->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lblTitulo->setPalette(p);
  }
  auto *layoutTopo = new QHBoxLayout(pnlTopo);
  layoutTopo->setContentsMargins(8, 0, 8, 0);
  layoutTopo->addWidget(lblTitulo);
  layoutTopo->addStretch();
  principal->addWidget(pnlTopo);

  m_areaDados = new QWidget(this);
  m_areaDados->setObjectName(QStringLiteral("pnlDados"));
  // Browsing disables the controls; what they show must still read clearly.
  LeituraLegivel(m_areaDados);
  principal->addWidget(m_areaDados, 1);

  pnlBotoes = new QFrame(this);
  pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
  pnlBotoes->setFixedHeight(36);
  pnlBotoes->setFrameShape(QFrame::StyledPanel);
  pnlBotoes->setFrameShadow(QFrame::Sunken);
  m_layoutBotoes = new QHBoxLayout(pnlBotoes);
  m_layoutBotoes->setContentsMargins(3, 4, 6, 4);
  m_layoutBotoes->setSpacing(0);

  btnAlterar = NovoBotao(QStringLiteral("Al&terar"), QStringLiteral("btnAlterar"), pnlBotoes);
  btnExcluir = NovoBotao(QStringLiteral("Excl&uir"), QStringLiteral("btnExcluir"), pnlBotoes);
  btnSalvar = NovoBotao(QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"), pnlBotoes);
  // Alt+C is the tree's "&Cadastro" tab, beside the frame in the main window.
  btnCancelar = NovoBotao(QStringLiteral("Cance&lar"), QStringLiteral("btnCancelar"), pnlBotoes);
  btnSalvar->setVisible(false);
  btnSalvar->setEnabled(false);
  btnCancelar->setVisible(false);
  btnCancelar->setEnabled(false);

  // Everything sits at the right. Hidden buttons take no room, so in the
  // editing look "&Salvar" and "Cance&lar" stand where "Al&terar" and
  // "Excl&uir" stood.
  m_layoutBotoes->addStretch(1);
  m_posicaoExtras = 1;
  m_layoutBotoes->addWidget(btnSalvar);
  m_layoutBotoes->addWidget(btnCancelar);
  m_layoutBotoes->addWidget(btnAlterar);
  m_layoutBotoes->addWidget(btnExcluir);
  m_layoutBotoes->setSpacing(2);
  principal->addWidget(pnlBotoes);

  connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
  // The button asks as Esc does before typed data are thrown away.
  connect(btnCancelar, &QPushButton::clicked, this, [this] {
    if (ConfirmarDescarte())
      btnCancelarClick();
  });

  // "&Cancelar" is the cancel button: Esc presses it while it is available.
  auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, this, [this] { CancelarPorTecla(); });
  // "&Salvar" is the default button: Enter presses it while the frame edits
  // with its own buttons (a multi-line text keeps its Enter, an open list its
  // choice); otherwise Enter is left to the window.
  for (int tecla : {Qt::Key_Return, Qt::Key_Enter}) {
    auto *enter = new QShortcut(QKeySequence(tecla), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    enter->setEnabled(false);
    connect(enter, &QShortcut::activated, this, [this] { SalvarPorTecla(); });
    m_enter << enter;
  }
}

void TFramePadrao::AtualizarEnter() {
  const bool editando = !pnlBotoes->isHidden() && !btnSalvar->isHidden() && btnSalvar->isEnabled();
  for (QShortcut *s : std::as_const(m_enter))
    s->setEnabled(editando);
}

void TFramePadrao::SalvarPorTecla() {
  if (!TeclaDoFrame(this) || pnlBotoes->isHidden() || !btnSalvar->isVisible() || !btnSalvar->isEnabled())
    return;
  // What is being typed in the focused control reaches the entity first.
  btnSalvar->setFocus(Qt::ShortcutFocusReason);
  btnSalvar->click();
}

void TFramePadrao::VigiarDigitacao() {
  const char *const vigiado = "zorvDigitacaoVigiada";
  auto marcar = [this] { m_digitado = true; };
  for (QWidget *w : m_areaDados->findChildren<QWidget *>()) {
    if (w->property(vigiado).toBool())
      continue;
    w->setProperty(vigiado, true);
    if (auto *e = qobject_cast<QLineEdit *>(w))
      connect(e, &QLineEdit::textEdited, this, marcar);
    if (auto *d = qobject_cast<TDataEdicao *>(w))
      connect(d, &TDataEdicao::DataEscolhida, this, marcar);
    if (auto *c = qobject_cast<QComboBox *>(w))
      connect(c, &QComboBox::activated, this, marcar);
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
      connect(b, &QAbstractButton::clicked, this, marcar);
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
      connect(t, &QPlainTextEdit::textChanged, this, [this, t] {
        if (t->hasFocus())
          m_digitado = true;
      });
  }
}

bool TFramePadrao::ConfirmarDescarte() {
  return !m_digitado || ConfirmarExclusao("991900"_msg);
}

void TFramePadrao::CancelarPorTecla() {
  if (!TeclaDoFrame(this))
    return;
  if (pnlBotoes->isHidden()) {
    // A window that drives the frame with its own buttons decides (the first-run window).
    if (auto *dialogo = qobject_cast<QDialog *>(window()))
      dialogo->reject();
    return;
  }
  if (!btnCancelar->isVisible() || !btnCancelar->isEnabled())
    return;
  btnCancelar->click();
}

TFramePadrao::~TFramePadrao() = default;

bool TFramePadrao::ValidarDados() { return true; }

void TFramePadrao::LimparCampos() {
  // The control's class decides, by its exact name: a class derived under
  // another name is left alone.
  const QList<QWidget *> controles = findChildren<QWidget *>();
  for (QWidget *w : controles) {
    if (ParteDeOutroControle(w, this))
      continue;
    const QString classe = QString::fromLatin1(w->metaObject()->className());
    if (classe == QLatin1String("QLineEdit") || classe == QLatin1String("TMaskEdicao")) {
      static_cast<QLineEdit *>(w)->clear();
    } else if (classe == QLatin1String("QComboBox") || classe == QLatin1String("TComboBoxPesqRef")) {
      auto *c = static_cast<QComboBox *>(w);
      c->setCurrentIndex(-1);
      if (classe == QLatin1String("TComboBoxPesqRef") && c->isEditable())
        c->setEditText(QString());
    } else if (classe == QLatin1String("TDataEdicao")) {
      static_cast<QLineEdit *>(w)->clear();
    } else if (classe == QLatin1String("QDoubleSpinBox") || classe == QLatin1String("TFloatEdit")) {
      static_cast<QDoubleSpinBox *>(w)->setValue(0);
    } else if (classe == QLatin1String("QPlainTextEdit")) {
      static_cast<QPlainTextEdit *>(w)->clear();
    } else if (classe == QLatin1String("QTextEdit")) {
      static_cast<QTextEdit *>(w)->clear();
    } else if (classe == QLatin1String("TEdicao")) {
      static_cast<QLineEdit *>(w)->clear();
    }
  }
}

void TFramePadrao::Preparar() {}

void TFramePadrao::CarregarRegistro(const TRecArvore &) { ExibirDados(); }

void TFramePadrao::NovoRegistro() {
  ModoEdicao = Inclusao;
  LimparCampos();
  HabilitarNavegacao(false);
}

bool TFramePadrao::IncluirRegistro() { return false; }

void TFramePadrao::HabilitarNavegacao(bool habilitar) {
  HabilitarJanela(m_navegacao, habilitar);
  btnAlterar->setVisible(habilitar);
  btnAlterar->setEnabled(habilitar);
  btnExcluir->setVisible(habilitar);
  btnExcluir->setEnabled(habilitar);
  btnSalvar->setVisible(!habilitar);
  btnSalvar->setEnabled(!habilitar);
  btnCancelar->setVisible(!habilitar);
  btnCancelar->setEnabled(!habilitar);
  // Entering or leaving editing starts with nothing typed.
  m_digitado = false;
  if (!habilitar)
    VigiarDigitacao();
  else
    SeguirComandos();
  AtualizarEnter();
}

void TFramePadrao::AplicarComandos(const TComandosCadastro &c) {
  if (m_botaoNovo && m_comandoNovo && m_botaoNovo->isVisibleTo(this)) {
    m_botaoNovo->setEnabled(TComandosCadastro::Permite(c.Livre, c.*m_comandoNovo));
    m_botaoNovo->setToolTip(c.*m_comandoNovo);
  }
  if (!btnAlterar->isVisibleTo(this) && !btnExcluir->isVisibleTo(this))
    return; // editing: the browsing buttons are away
  btnAlterar->setEnabled(c.PermiteAlterar());
  btnAlterar->setToolTip(c.Alterar);
  btnExcluir->setEnabled(c.PermiteExcluir());
  btnExcluir->setToolTip(c.Excluir);
}

void TFramePadrao::SeguirComandoNovo(QPushButton *botao, QString TComandosCadastro::*comando) {
  m_botaoNovo = botao;
  m_comandoNovo = comando;
}

void TFramePadrao::SeguirComandos() {
  if (m_navegacao && m_navegacao->FrameVisivel() == this)
    AplicarComandos(m_navegacao->ComandosCadastro());
}

void TFramePadrao::btnAlterarClick() {
  if (ModoEdicao != Inclusao)
    ModoEdicao = Alteracao;
  else
    LimparCampos();
  HabilitarNavegacao(false);
}

void TFramePadrao::btnSalvarClick() {
  ModoEdicao = Consulta;
  HabilitarNavegacao(true);
}

void TFramePadrao::btnCancelarClick() {
  ModoEdicao = Consulta;
  HabilitarNavegacao(true);
  // Showing the selected node again reads its record from the database, so
  // whatever was typed is discarded.
  if (m_navegacao)
    m_navegacao->ExibirNoSelecionado();
}

void TFramePadrao::btnExcluirClick() {}

void TFramePadrao::mudaFocoEdit(QLineEdit *edit) {
  if (!edit || !edit->hasFocus())
    return;
  const QString texto = edit->text();
  if (texto.size() == edit->maxLength() && edit->cursorPosition() == texto.trimmed().size())
    AvancarFoco(edit);
}

void TFramePadrao::MudaFocoCombo(QComboBox *combo) {
  if (!combo)
    return;
  const bool pesquisavel = QLatin1String(combo->metaObject()->className()) == QLatin1String("TComboBoxPesqRef");
  if (pesquisavel && combo->currentIndex() >= 0)
    AvancarFoco(combo);
}

void TFramePadrao::MudaFocoData(QLineEdit *edit) {
  if (!edit || !edit->hasFocus())
    return;
  const QString texto = edit->text().trimmed();
  if (texto.size() != 10 || edit->cursorPosition() != 10)
    return;
  TUtilitarios &u = Utilitarios();
  QString exibido;
  u.ValidarDataTexto(u.SomenteDigitos(texto), false, exibido);
  if (u.ErroConversao.isEmpty() && exibido != Formatos::TextoDataCurta(NullDate))
    AvancarFoco(edit);
}

void TFramePadrao::LigarMudaFocoEdit(QLineEdit *edit) {
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { mudaFocoEdit(edit); });
}

void TFramePadrao::LigarMudaFocoCombo(QComboBox *combo) {
  connect(combo, &QComboBox::activated, this, [this, combo] { MudaFocoCombo(combo); });
}

void TFramePadrao::LigarMudaFocoData(QLineEdit *edit) {
  connect(edit, &QLineEdit::textChanged, this, [this, edit] { MudaFocoData(edit); });
}

void TFramePadrao::SomenteNumeros(QWidget *controle) {
  if (!controle)
    return;
  controle->setProperty(PropriedadeSomenteNumeros, true);
  controle->installEventFilter(this);
}

bool TFramePadrao::eventFilter(QObject *objeto, QEvent *evento) {
  if (evento->type() == QEvent::KeyPress && objeto->property(PropriedadeSomenteNumeros).toBool()) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Only keys that type a character are filtered; navigation and dialog
    // keys (Tab, Enter, Esc, Delete, arrows) pass.
    static const QList<int> teclasLivres = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,
                                            Qt::Key_Enter, Qt::Key_Escape,  Qt::Key_Delete};
    const QString texto = tecla->text();
    if (!texto.isEmpty() && !teclasLivres.contains(tecla->key())) {
      const QChar c = texto.at(0);
      const bool permitido = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8) || tecla->key() == Qt::Key_Backspace;
      if (!permitido || texto.size() > 1)
        return true;
    }
  }
  return QFrame::eventFilter(objeto, evento);
}

void TFramePadrao::DefinirTitulo(const QString &titulo) { lblTitulo->setText(titulo); }

QString TFramePadrao::Titulo() const { return lblTitulo->text(); }

void TFramePadrao::AdicionarBotao(QPushButton *botao) {
  botao->setParent(pnlBotoes);
  botao->setMinimumSize(75, 25);
  botao->setAutoDefault(false);
  m_layoutBotoes->insertWidget(m_posicaoExtras++, botao);
}

void TFramePadrao::MostrarBarraBotoes(bool mostrar) {
  pnlBotoes->setVisible(mostrar);
  AtualizarEnter();
}
