#pragma once
// What the screens ask of the window that hosts the register tree: select a
// node, show it again, rebuild the tree, enable or disable the window while a
// job runs, the line a job ends with. The main window implements it and hands
// itself to the frames it hosts and to the windows and jobs it starts; a
// screen given none (the first-run window, a test) has no tree to follow.

#include <QString>

class QWidget;
class TFramePadrao;
class TModeloArvore;
struct TNoArvore;
struct TRecInscricao;

// Tabs of the tree.
enum TAba { abaCadastro = 0, abaMovimento = 1 };

// The register commands of the node the main window shows, decided by one
// rule for the toolbar, the menus and the screens' own buttons alike: each
// reason is empty when the command is allowed; none runs while the window's
// navigation is disabled.
struct TComandosCadastro {
  bool Livre = true; // the window's navigation is enabled
  QString NovaEmpresa;
  QString NovoTrabalhador;
  QString Alterar;
  QString Excluir;
  static bool Permite(bool livre, const QString &motivo) { return livre && motivo.isEmpty(); }
  bool PermiteNovaEmpresa() const { return Permite(Livre, NovaEmpresa); }
  bool PermiteNovoTrabalhador() const { return Permite(Livre, NovoTrabalhador); }
  bool PermiteAlterar() const { return Permite(Livre, Alterar); }
  bool PermiteExcluir() const { return Permite(Livre, Excluir); }
};

class TNavegacao {
public:
  virtual ~TNavegacao() = default;

  // The window itself: the parent of the dialogs the screens open for it.
  virtual QWidget *Janela() = 0;

  // ----- tree
  // The tree's model: every change of a node goes through it.
  virtual TModeloArvore *ModeloArvore() = 0;
  virtual TNoArvore *NoSelecionado() const = 0;
  virtual void SelecionarAba(TAba aba) = 0;
  // Selects a node (and expands it when asked); selecting shows its frame.
  virtual void SelecionarNo(TNoArvore *no, bool expandir = false) = 0;
  // Selects (and expands) the node of a company or of a worker's bond on the
  // current tab; false when the tree does not hold it.
  virtual bool SelecionarRegistro(const TRecInscricao &registro) = 0;
  // Shows the frame of the selected node again, reloading it from the database.
  virtual void ExibirNoSelecionado() = 0;
  // Rebuilds the tree on that tab (after imports, loads, restores) and
  // selects its first node, reloading the collection's payment date first.
  // Callable from a worker thread: the tree is then read on that thread and
  // the window only takes it.
  virtual void AtualizarArvore(TAba aba) = 0;

  // ----- window state
  // Enables or disables the tab, the tree, the main menus and the toolbar.
  virtual void HabilitarJanela(bool habilitar) = 0;
  // The rule of the register commands for the selected node and tab.
  virtual TComandosCadastro ComandosCadastro() const = 0;
  // The frame shown on the right, or null.
  virtual TFramePadrao *FrameVisivel() const = 0;
  // The "Novo" commands: a new company under the declarant, a new worker
  // under the selected company.
  virtual void IncluirEmpresa() = 0;
  virtual void IncluirTrabalhador() = 0;
  // The line a long job ends with (what it did), kept in the status bar
  // until the next one.
  virtual void InformarConclusao(const QString &linha) = 0;
};

// The tree rebuilt through navegacao; with none, only the collection's
// payment date is read again.
void AtualizarArvore(TNavegacao *navegacao, TAba aba);
// The line a long job ends with, through navegacao when there is one; with
// aviso, in an information message too.
void InformarConclusao(TNavegacao *navegacao, const QString &linha, bool aviso = false);
// Enables or disables the window behind navegacao, when there is one.
void HabilitarJanela(TNavegacao *navegacao, bool habilitar);
