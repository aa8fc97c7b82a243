#pragma once
// The main window: the register tree on the left under the tabs "&Cadastro"
// and "&Movimento", the frame of the selected node on the right, menus,
// toolbar and context menus with every command of the system.
//
// It is the navigation (navegacao.h) of the frames it hosts and of the
// windows and jobs it starts: they change the tree through ModeloArvore()
// and ask it to select, show or rebuild nodes, knowing nothing else of it.

#include "app/arvore.h"
#include "cadastro/pesquisacadastro.h"
#include "gui/framepadrao.h"
#include "gui/navegacao.h"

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

class TfrmPrincipal : public QMainWindow, public TNavegacao {
  Q_OBJECT
public:
  // Builds the window and its tree. With mostrarAbertura, a small
  // "Carregando Dados ..." window is shown while the tree is built.
  explicit TfrmPrincipal(QWidget *pai = nullptr, bool mostrarAbertura = true);
  ~TfrmPrincipal() override;

  QWidget *Janela() override { return this; }

  // ----- tree
  TModeloArvore *ModeloArvore() override { return m_modelo; }
  TAba AbaAtual() const;
  void SelecionarAba(TAba aba) override;
  // The selected node, or null; its level, or -1.
  TNoArvore *NoSelecionado() const override;
  int NivelSelecionado() const;
  void SelecionarNo(TNoArvore *no, bool expandir = false) override;
  void ExibirNoSelecionado() override;
  // Rebuilds the tree on that tab and selects the first node. On the
  // window's thread the register is read on a thread of its own while the
  // window keeps painting (user input waits, the cursor shows the wait); the
  // view then takes the new tree in one step. From a worker thread (a file
  // reader's run) the worker reads it and the window only takes it.
  void AtualizarArvore(TAba aba) override;
  // Shows a tree read elsewhere (the register's tree built apart, see
  // ::AtualizarArvore) on that tab and selects the first node; the replaced
  // tree is left in nova.
  void AplicarArvore(TAba aba, TArvore &nova);

  // ----- window state
  // Enables or disables the tab, the tree, the six main menus and the
  // toolbar; enabling gives the focus back to the tree.
  void HabilitarJanela(bool habilitar) override;
  // A frame by its registered name ("responsavel", "empresa", ...), or null
  // when that screen is not part of this build.
  TFramePadrao *Frame(const QString &nome) const;
  TFramePadrao *FrameVisivel() const override;
  // Shows one frame (hiding the others); null hides them all.
  void MostrarFrame(TFramePadrao *frame);
  void InformarConclusao(const QString &linha) override;
  QString Conclusao() const;

  // The one rule of the register commands for the selected node and tab:
  // "Nova empresa" on the declarant, "Novo trabalhador" on a company,
  // "Alterar" on the declarant, a company or a worker that is not closed
  // (icons 23 to 25), "Excluir" on a company or a worker; none on the
  // "&Movimento" tab nor while the window's navigation is disabled. The
  // toolbar, the menus, their shortcuts and the screens' buttons all follow it.
  TComandosCadastro ComandosCadastro() const override;

  // ----- commands the screens start too
  void IncluirEmpresa() override;
  void IncluirTrabalhador() override;
  void actAlterarExecute();
  void actExcluirExecute();
  // "&Localizar": the combined search, then the node of the chosen hit.
  void actLocalizarExecute();
  // Selects (and expands) the node of a company (Tipo 0) or of a worker's
  // bond (Tipo 1) on the current tab; false when the tree does not hold it.
  bool SelecionarRegistro(const TRecInscricao &registro) override;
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
  // "mark every worker"; the selected node gives the scope either way).
  void ParticiparClick(bool todos);
  void DesmarcarClick();

protected:
  void showEvent(QShowEvent *evento) override;
  // Remembers the window's geometry and the tree's width for the next run.
  void closeEvent(QCloseEvent *evento) override;

private:
  void CriarAcoes();
  void CriarMenus();
  QMenu *CriarMenuArquivo();
  QMenu *CriarMenuEditar();
  QMenu *CriarMenuExibir();
  QMenu *CriarMenuRelatorios();
  QMenu *CriarMenuFerramentas();
  QMenu *CriarMenuAjuda();
  void CriarMenusMovimento();
  // Simulates the selected node's bonds (the "&Movimento" tab's context menus).
  void SimularSelecionado();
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
