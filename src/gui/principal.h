#pragma once
// The main window: the register tree on the left under the tabs "&Cadastro"
// and "&Movimento", the frame of the selected node on the right, menus,
// toolbar and context menus with every command of the system.
//
// Screens reach it through JanelaPrincipal() (null while it is not open, e.g.
// in the first-run window) and change the tree through ModeloArvore().

#include "app/arvore.h"
#include "cadastro/pesquisacadastro.h"
#include "gui/framepadrao.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeView;
class TFramePadrao;
class TModeloArvore;

// Tabs of the tree.
enum TAba { abaCadastro = 0, abaMovimento = 1 };

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window and its tree. With mostrarAbertura, a small
  // "Carregando Dados ..." window is shown while the tree is built.
  explicit TfrmPrincipal(QWidget *pai = nullptr, bool mostrarAbertura = true);
  ~TfrmPrincipal() override;

  // ----- tree
  TModeloArvore *ModeloArvore() const { return m_modelo; }
  TAba AbaAtual() const;
  void SelecionarAba(TAba aba);
  // The selected node, or null; its level, or -1.
  TNoArvore *NoSelecionado() const;
  int NivelSelecionado() const;
  // Selects a node (and expands it when asked); selecting shows its frame.
  void SelecionarNo(TNoArvore *no, bool expandir = false);
  // Shows the frame of the selected node again, reloading it from the database.
  void ExibirNoSelecionado();
  // Rebuilds the tree (after imports, loads, restores) on that tab and
  // selects the first node. The register is read on a thread of its own
  // while the window keeps painting (user input waits, the cursor shows the
  // wait); the view then takes the new tree in one step.
  void AtualizarArvore(TAba aba);
  // Shows a tree read elsewhere (the register's tree built apart, see
  // ::AtualizarArvore) on that tab and selects the first node; the replaced
  // tree is left in nova.
  void AplicarArvore(TAba aba, TArvore &nova);

  // ----- window state
  // Enables or disables the tab, the tree, the six main menus and the
  // toolbar; enabling gives the focus back to the tree.
  void HabilitarJanela(bool habilitar);
  // A frame by its registered name ("responsavel", "empresa", ...), or null
  // when that screen is not part of this build.
  TFramePadrao *Frame(const QString &nome) const;
  // The frame shown on the right, or null.
  TFramePadrao *FrameVisivel() const;
  // Shows one frame (hiding the others); null hides them all.
  void MostrarFrame(TFramePadrao *frame);
  // The line a long job ends with (what it did), kept in the status bar
  // until the next one.
  void InformarConclusao(const QString &linha);
  QString Conclusao() const;

  // The one rule of the register commands for the selected node and tab:
  // "Nova empresa" on the declarant, "Novo trabalhador" on a company,
  // "Alterar" on the declarant, a company or a worker that is not closed
  // (icons 23 to 25), "Excluir" on a company or a worker; none on the
  // "&Movimento" tab nor while the window's navigation is disabled. The
  // toolbar, the menus, their shortcuts and the screens' buttons all follow it.
  TComandosCadastro ComandosCadastro() const;

  // ----- commands the screens start too
  void actIncluirEmpresaExecute();
  void actIncluirTrabalhadorExecute();
  void actAlterarExecute();
  void actExcluirExecute();
  // "&Localizar": the combined search, then the node of the chosen hit.
  void actLocalizarExecute();
  // Selects (and expands) the node of a company (Tipo 0) or of a worker's
  // bond (Tipo 1) on the current tab; false when the tree does not hold it.
  bool SelecionarRegistro(const TRecInscricao &registro);
  void Sair1Click();

  // Widgets and actions, named as the commands they run.
  QTabBar *TabTreeView = nullptr;
  QTreeView *tvCadastro = nullptr;
  QToolBar *tlbPrincipal = nullptr;
  QAction *actIncluirEmpresa = nullptr;
  QAction *actIncluirTrabalhador = nullptr;
  QAction *actAlterar = nullptr;
  QAction *actExcluir = nullptr;
  QAction *actLocalizar = nullptr;
  QAction *actRetirarParticipaodeMovimento = nullptr;
  QAction *actImportar = nullptr;
  QAction *actSair = nullptr;
  QAction *actAjuda = nullptr;
  QAction *actPendencias = nullptr; // "E&xibir", "&Pendências"
  QMenu *mnuNovo = nullptr;
  QMenu *mnuEditar = nullptr;
  QAction *mnParticipar = nullptr;
  QAction *mnDesmarcar = nullptr;
  QMenu *pmnParticipar = nullptr;
  QMenu *pmnDesmarcar = nullptr;
  QList<QMenu *> MenusPrincipais; // the six main menus, in order

  // Participation commands of the "&Movimento" tab (todos: the declarant's
  // "mark every worker").
  void ParticiparClick(bool todos);
  void DesmarcarClick();

protected:
  void showEvent(QShowEvent *evento) override;
  // Remembers the window's geometry and the tree's width for the next run.
  void closeEvent(QCloseEvent *evento) override;

private:
  void CriarAcoes();
  void CriarMenus();
  void CriarBarraFerramentas();
  void CriarFrames();
  void SelecaoMudou();
  void SelecionarNoCadastro(TNoArvore *no);
  void SelecionarNoMovimento(TNoArvore *no);
  void SelecionarAlteracaoCadastral(TNoArvore *no);
  void TabTreeViewChange(int aba);
  void MenuContexto(const QPoint &ponto);
  void Editar1Click();
  void AtualizarBarraStatus();
  void AtualizarAcoes();
  // "ZORV Eletrônica - declarant - program folder".
  void AtualizarTitulo();
  void ExcluirVinculo(TNoArvore *no);
  QAction *Comando(QMenu *menu, const QString &texto, const QString &nome, const QKeySequence &atalho = {});

  TModeloArvore *m_modelo = nullptr;
  QStackedWidget *m_painelFrames = nullptr;
  QSplitter *m_divisor = nullptr;
  QLabel *m_status = nullptr;
  QLabel *m_conclusao = nullptr;
  QHash<QString, TFramePadrao *> m_frames;
  bool m_primeiraExibicao = true;
  bool m_selecionando = false;
  bool m_navegacaoHabilitada = true;
  quintptr m_noExibido = 0;
  bool m_lendoArvore = false;   // a tree is being read for AtualizarArvore
  bool m_lerDeNovo = false;     // asked again meanwhile: read once more
};

// The open main window, or null.
TfrmPrincipal *JanelaPrincipal();
// Rebuilds the main window's tree on that tab and selects its first node;
// reloads DataPagamentoRecolhimento first. Nothing else when no main window
// is open. Called from a worker thread (a file reader's run), the tree is read
// on that thread and the window only takes it.
void AtualizarArvore(TAba aba = abaCadastro);
// The line a long job ends with, in the main window's status bar (nothing
// when no main window is open); with aviso, in an information message too.
void InformarConclusao(const QString &linha, bool aviso = false);
// Repaints every open window now (long work on the main thread calls it
// between steps).
void AtualizarFormularios();
