#pragma once
// Base of the register screens shown in the main window's right-hand panel
// (declarant, company, worker, complementary data, collection opening): a
// title bar, a button bar that switches between browsing ("Al&terar",
// "Excl&uir") and editing ("&Salvar", "&Cancelar" in their places), the one
// editing mode of the program, and the handlers that the screens bind to
// their controls to move the focus on and to filter keys.
//
// A screen derives from TFramePadrao, puts its controls in AreaDados(), sets
// its title with DefinirTitulo, supplies ExibirDados and, as needed,
// ValidarDados, LimparCampos and the hooks below, and registers itself by
// name (registroframes.h).

#include "app/arvore.h"
#include "gui/navegacao.h"

#include <QFrame>
#include <QPointer>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;

// The editing mode, shared by every frame and by the main window.
enum TModoEdicao : quint8 { Inclusao = 0, Alteracao = 1, Consulta = 2 };
extern TModoEdicao ModoEdicao;

class TFramePadrao : public QFrame {
  Q_OBJECT
public:
  explicit TFramePadrao(QWidget *pai = nullptr);
  ~TFramePadrao() override;

  // ----- operations each screen fills in
  // Fills the controls from the screen's entity.
  virtual void ExibirDados() = 0;
  // Copies the controls into the entity and runs its checks; the base answers true.
  virtual bool ValidarDados();
  // Clears the frame's edits, masked edits, date edits and combo boxes (by
  // exact class name; see the .cpp); screens may add to it.
  virtual void LimparCampos();

  // ----- hooks the windows that host the frames call (the main window and
  // the first-run window create frames by name and know only this class)
  // Creates the screen's entity objects and fills its lists the first time;
  // called before the frame is first shown. The base does nothing.
  virtual void Preparar();
  // Loads the entity that a tree node's record names (declarant, company of
  // the record's kind and inscription, bond of the record's key) and shows
  // it. The base runs ExibirDados.
  virtual void CarregarRegistro(const TRecArvore &registro);
  // Starts a new record: the main window's "Novo" commands. The base sets
  // Inclusao, clears the controls and switches to the editing look.
  virtual void NovoRegistro();
  // Stores the record typed in Inclusao on its own (the first-run window:
  // its caller has already validated and confirmed); shows the outcome and
  // answers whether it was stored. Screens that are never stored this way
  // keep the base, which stores nothing and answers false.
  virtual bool IncluirRegistro();

  // ----- the register commands
  // The screens whose buttons run the register commands (declarant,
  // company, worker) follow the main window's rule: while browsing,
  // "Al&terar" and "Excl&uir" (and a screen's own "new" button) are usable
  // exactly when the toolbar's command is, with its reason as their tip.
  // Screens whose buttons mean something else override it with nothing.
  virtual void AplicarComandos(const TComandosCadastro &comandos);
  // Takes the rule from the window that hosts the frame, when it shows it.
  void SeguirComandos();
  // A screen's own button for a new record ("&Nova Empresa", "&Novo
  // Trabalhador") that follows one of the commands (NovaEmpresa, NovoTrabalhador).
  void SeguirComandoNovo(QPushButton *botao, QString TComandosCadastro::*comando);

  // ----- the hosting window
  // The window whose tree the frame follows (the main window sets itself);
  // null when the frame is not in one (the first-run window, a test).
  void DefinirNavegacao(TNavegacao *navegacao) { m_navegacao = navegacao; }
  TNavegacao *Navegacao() const { return m_navegacao; }

  // ----- navigation and buttons
  // On the main window: tree, tab, first six menus and toolbar enabled
  // exactly when habilitar; on the frame: "Al&terar"/"Excl&uir" shown and
  // enabled exactly when habilitar, "&Salvar"/"&Cancelar" exactly when not,
  // in the places of the first two.
  virtual void HabilitarNavegacao(bool habilitar);
  // Standard handlers; the screens override them and call the base around
  // their own steps.
  virtual void btnAlterarClick();
  virtual void btnSalvarClick();
  virtual void btnCancelarClick();
  virtual void btnExcluirClick();
  // Esc, or "Cance&lar" itself, while editing: typed data is thrown away
  // only after the user confirms it ("Não" is the default); with nothing
  // typed it cancels at once.
  void CancelarPorTecla();
  // Enter while editing presses "&Salvar".
  void SalvarPorTecla();
  // Enter belongs to the frame exactly while it edits with its own buttons.
  void AtualizarEnter();
  // The user typed or picked something since the frame last entered editing.
  bool DadosDigitados() const { return m_digitado; }
  // Asks before discarding what was typed; true when nothing was typed or
  // the user agreed.
  bool ConfirmarDescarte();

  // ----- handlers for the screens' controls
  // Bound to an edit's text change: when the edit has the focus, its text
  // has its maximum length and the caret is at the length of the trimmed
  // text, the focus moves to the next control.
  void mudaFocoEdit(QLineEdit *edit);
  // Bound to a drop-down list's choice: a searchable combo box with an item
  // chosen moves the focus on.
  void MudaFocoCombo(QComboBox *combo);
  // Bound to a date edit's text change: a complete, valid, non-empty date of
  // ten characters with the caret at the end moves the focus on.
  void MudaFocoData(QLineEdit *edit);
  // Binding helpers: connect the control's signal to the handler above.
  void LigarMudaFocoEdit(QLineEdit *edit);
  void LigarMudaFocoCombo(QComboBox *combo);
  void LigarMudaFocoData(QLineEdit *edit);
  // Installs the key filter that drops every typed character other than
  // backspace and the digits 0-9.
  void SomenteNumeros(QWidget *controle);

  // ----- layout
  void DefinirTitulo(const QString &titulo);
  QString Titulo() const;
  // Where the screen puts its controls (between title and button bar). It
  // has no layout; the screen sets one.
  QWidget *AreaDados() const { return m_areaDados; }
  // Adds a screen's own button to the button bar, left of the standard ones.
  void AdicionarBotao(QPushButton *botao);
  // Shows or hides the whole button bar (the first-run window drives the
  // declarant frame with its own buttons).
  void MostrarBarraBotoes(bool mostrar);

  QLabel *lblTitulo = nullptr;
  QFrame *pnlTopo = nullptr;
  QFrame *pnlBotoes = nullptr;
  QPushButton *btnAlterar = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnSalvar = nullptr;
  QPushButton *btnCancelar = nullptr;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  // Watches the frame's controls for the user's own edits (text typed,
  // an item or a date picked, a box ticked); programmatic changes are not counted.
  void VigiarDigitacao();
  bool m_digitado = false;
  TNavegacao *m_navegacao = nullptr;
  QList<QShortcut *> m_enter; // Enter and the keypad's Enter
  QPointer<QPushButton> m_botaoNovo;
  QString TComandosCadastro::*m_comandoNovo = nullptr;
  QWidget *m_areaDados = nullptr;
  QHBoxLayout *m_layoutBotoes = nullptr;
  int m_posicaoExtras = 1; // where the next own button goes in the bar
};
