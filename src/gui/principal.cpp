/*
 * Builds and runs the main window: a tab bar over a single tree view of the register (declarant,
 * companies, workers, and registration-change nodes below workers), beside a stacked panel with
 * one frame per record kind, plus the menus, toolbar and status bar. Selecting a node goes through
 * SelecaoMudou, which positions the global tree on that node and loads its record into the frame
 * that FrameDoNivel picks for the current tab. AtualizarAcoes turns the rules from
 * ComandosCadastro into enabled states and tips, and hands the same rules to the visible frame.
 * The tree is rebuilt off the window's thread by AtualizarArvore and installed by AplicarArvore.
 * Inclusion and change commands disable navigation through HabilitarJanela(false), and Sair1Click
 * deletes the frames before disconnecting.
 */
#include "gui/principal.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interrupcao.h"
#include "base/interacao.h"
#include "app/resumos.h"
#include "base/tratamentoerros.h"
#include "dados/dbutils.h"
#include "gui/arquivos/consultaocorrencia.h"
#include "gui/framepadrao.h"
#include "gui/importinstconsig.h"
#include "gui/importacaoindice.h"
#include "gui/manutencao/backupgui.h"
#include "gui/modeloarvore.h"
#include "gui/pendencias.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/progimporta.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "gui/saldo/cargasaldogui.h"
#include "gui/saldo/solicitacaois.h"
#include "gui/solicitacao/reenvioarqprocessado.h"
#include "dialogos/participacao.h"
#include "dialogos/oferta.h"
#include "movimento/movimento.h"
#include "relatorios/relinconsistencia.h"
#include "relatorios/relsaldo.h"
#include "util/formatos.h"
#include "util/utilitarios.h"
#include "gui/relatorios/consultaguias.h"
#include "cadastro/operacoesvinculo.h"
#include "gui/localizar.h"
#include "gui/relatorios/selecaoempresa.h"
#include "relatorios/relcadastro.h"
#include "app/mensagens.h"
#include "dados/sistema.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QCloseEvent>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Registered names of the frames, with the names the window gives them.
struct TFrameJanela {
  // Key passed to CriarFrame and stored in m_frames; FrameDoNivel and the inclusion and deletion
  // commands look frames up by this key.
  const char *registro;
  // Object name given to the created frame.
  const char *nome;
};
// The frames are added to the panel in this order, after the blank page that stays at index 0.
const TFrameJanela FramesJanela[] = {{"responsavel", "frmResponsavel1"},
                                     {"empresa", "frmEmpresas1"},
                                     {"trabalhador", "frmFuncionarios1"},
                                     {"dadoscomplementares", "frmDadosComplementares1"},
                                     {"abertura", "frmAbreMovimento1"}};

// Frame of a level on each tab.
QString FrameDoNivel(int nivel, TAba aba) {
  // Indexed by tree level on the Cadastro tab: 0 is the declarant, 1 a company, 2 a worker.
  static const char *cadastro[] = {"responsavel", "empresa", "trabalhador"};
  // On the Movimento tab, level 0 shows the opening frame, level 1 the company frame and level 2
  // the complementary-data frame. For example, FrameDoNivel(2, abaMovimento) gives
  // "dadoscomplementares".
  static const char *movimento[] = {"abertura", "empresa", "dadoscomplementares"};
  // Level -1 (nothing selected) and level 3 (registration-change node) give an empty key. Frame()
  // maps that key to null, and MostrarFrame(nullptr) then shows the blank page.
  if (nivel < 0 || nivel > 2)
    return {};
  return QString::fromLatin1(aba == abaCadastro ? cadastro[nivel] : movimento[nivel]);
}

// The small window shown while the tree is built.
class TJanelaCarregando : public QFrame {
public:
  // A parentless splash-style frame with no title bar, so it appears as its own top-level window
  // while the main window is still being built.
  TJanelaCarregando() : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCarregando"));
    setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    auto *titulo = new QLabel(QStringLiteral("Carregando Dados ..."), this);
    QFont f = titulo->font();
    f.setBold(true);
    // The title is drawn bold at 1.3 times the label's normal point size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    l->addWidget(titulo);
    l->addWidget(new QLabel(QStringLiteral("Inicializando sistema ..."), this));
    // The size is fixed before centring, so rect() already has its final dimensions when it is
    // used below.
    adjustSize();
    // Centres the window on the primary screen's available area. Without a primary screen it keeps
    // its default position.
    if (QScreen *tela = QApplication::primaryScreen())
      move(tela->availableGeometry().center() - rect().center());
  }
};

// Whether some worker node under no (no itself included) has one of the movement states.
bool ExisteEstadoSob(const TArvore &arvore, const TNoArvore *no, std::initializer_list<int> estados) {
  // A null node has nothing under it.
  if (!no)
    return false;
  // Scans every record and walks each match up its parent chain, so the cost grows with the number
  // of records times the tree depth. It runs on every context-menu and Editar menu opening.
  for (const TRecArvore &r : arvore.Registros()) {
    // Only worker records (TipoNo "F") whose Estado is one of the listed values are considered.
    // Editar1Click and MenuContexto pass {2, 3} for the closing-removal command, {0} for marking
    // and {1} for simulation.
    if (r.TipoNo != QLatin1String("F") || std::find(estados.begin(), estados.end(), r.Estado) == estados.end())
      continue;
    // The record stores its node's address as an integer, which is turned back into a pointer. The
    // walk up Pai stops at the root. For example, a worker under company C under the root matches
    // when no is the worker, C or the root.
    for (const TNoArvore *n = reinterpret_cast<const TNoArvore *>(r.No); n; n = n->Pai)
      if (n == no)
        return true;
  }
  return false;
}

// A line "SITE_BELVO=address" of KLEP.ini, when there is one.
QString EnderecoSiteBelvo() {
  // An unreadable configuration file gives an empty string, which the site command treats as not
  // configured.
  QFile f(ArquivoConfiguracao());
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  QTextStream s(&f);
  while (!s.atEnd()) {
    const QString linha = s.readLine();
    // The key is matched without regard to case. The value is everything after the first '=',
    // trimmed, and the first matching line wins. A space before the '=' keeps a line from
    // matching.
    if (linha.startsWith(QLatin1String("SITE_BELVO="), Qt::CaseInsensitive))
      return linha.mid(linha.indexOf(QLatin1Char('=')) + 1).trimmed();
  }
  return {};
}

// A pencil: the "change" command.
QIcon IconeAlterar() {
  // Drawn at 24 by 24 to match the toolbar icon size set in CriarBarraFerramentas.
  QPixmap px(24, 24);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  // The origin moves to the centre and turns by -45 degrees, so the shapes below are drawn
  // horizontally and come out as a diagonal pencil.
  p.translate(12, 12);
  p.rotate(-45);
  p.setPen(QPen(QColor(90, 70, 20), 1));
  p.setBrush(QColor(245, 190, 50));
  // The body runs from x = -7 to 5. An eraser covers 5 to 8, and a triangle from -7 out to a point
  // at -11 forms the tip.
  p.drawRect(QRectF(-7, -2.5, 12, 5));
  p.setBrush(QColor(230, 120, 120));
  p.drawRect(QRectF(5, -2.5, 3, 5));
  p.setBrush(QColor(240, 220, 180));
  p.drawPolygon(QPolygonF({QPointF(-7, -2.5), QPointF(-11, 0), QPointF(-7, 2.5)}));
  return QIcon(px);
}

} // namespace

// Widgets, actions, menus, toolbar and frames must all exist before the first tree read at the
// end, because AplicarArvore selects the root and loads its frame. When mostrarAbertura is set,
// the loading window stays up during that first read.
TfrmPrincipal::TfrmPrincipal(QWidget *pai, bool mostrarAbertura) : QMainWindow(pai) {
  setObjectName(QStringLiteral("frmPrincipal"));
  setWindowTitle(QStringLiteral("ZORV Eletrônica"));

  // The model wraps the global tree. Later trees reach it through Adotar in AplicarArvore.
  m_modelo = new TModeloArvore(::Arvore(), this);

  // Left: the tabs over the one tree; right: the frame panel.
  m_divisor = new QSplitter(Qt::Horizontal, this);
  m_divisor->setObjectName(QStringLiteral("Splitter1"));
  // Neither side can be dragged to zero width, and the left side keeps at least 50 pixels.
  m_divisor->setChildrenCollapsible(false);
  auto *esquerda = new QWidget(m_divisor);
  esquerda->setMinimumWidth(50);
  auto *le = new QVBoxLayout(esquerda);
  le->setContentsMargins(2, 2, 0, 2);
  le->setSpacing(0);
  // A tab bar rather than a tab widget: both tabs share the one tvCadastro, and the current tab
  // only decides which frames and commands apply.
  TabTreeView = new QTabBar(esquerda);
  TabTreeView->setObjectName(QStringLiteral("TabTreeView"));
  // Tab indices 0 and 1 are cast to and from TAba by AbaAtual and SelecionarAba, so this order has
  // to match the enum.
  TabTreeView->addTab(QStringLiteral("&Cadastro"));
  TabTreeView->addTab(QStringLiteral("&Movimento"));
  TabTreeView->setExpanding(false);
  TabTreeView->setDrawBase(false);
  le->addWidget(TabTreeView);
  tvCadastro = new QTreeView(esquerda);
  tvCadastro->setObjectName(QStringLiteral("tvCadastro"));
  tvCadastro->setHeaderHidden(true);
  tvCadastro->setUniformRowHeights(true);
  tvCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
  // Right-clicks go to MenuContexto through customContextMenuRequested.
  tvCadastro->setContextMenuPolicy(Qt::CustomContextMenu);
  tvCadastro->setModel(m_modelo);
  le->addWidget(tvCadastro, 1);

  m_painelFrames = new QStackedWidget(m_divisor);
  m_painelFrames->setObjectName(QStringLiteral("pnlFrames"));
  // The blank page must be index 0, because MostrarFrame(nullptr) and CriarFrames fall back to
  // setCurrentIndex(0).
  m_painelFrames->addWidget(new QWidget(m_painelFrames)); // nothing selected
  m_divisor->addWidget(esquerda);
  m_divisor->addWidget(m_painelFrames);
  // Spare width goes to the tree as well as to the frame panel.
  m_divisor->setStretchFactor(0, 1);
  m_divisor->setStretchFactor(1, 1);
  // The starting split applies until showEvent restores the saved splitter state, which an empty
  // setting leaves unchanged.
  m_divisor->setSizes({300, 530});
  setCentralWidget(m_divisor);

  m_status = new QLabel(this);
  m_conclusao = new QLabel(this);
  m_conclusao->setObjectName(QStringLiteral("lblConclusao"));
  m_conclusao->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  // The conclusion line takes the spare width, and the version and date label stays at the right.
  statusBar()->addWidget(m_conclusao, 1);
  statusBar()->addPermanentWidget(m_status);

  // Actions come first because menus and toolbar add them. Menus come before the toolbar because
  // it uses mnuNovo and MenusPrincipais[3]. Frames come last and get this window through
  // DefinirNavegacao.
  CriarAcoes();
  CriarMenus();
  CriarBarraFerramentas();
  CriarFrames();
  // Marking and unmarking a company or all workers run behind the progress
  // window; the tree is not painted while the worker changes its nodes.
  TMovimento::ExecucaoLote() = [this](const QString &titulo, const QString &etapa,
                                      const TMovimento::TTrabalhoLote &trabalho) {
    // Called from another thread, the work runs at once with no progress object and always counts
    // as finished. Only on the window's thread does it go behind the progress window.
    if (QThread::currentThread() != thread()) {
      trabalho(nullptr);
      return true;
    }
    // Tree painting stops for the whole task and starts again whatever ExecutarTarefa returns.
    tvCadastro->setUpdatesEnabled(false);
    const bool terminou =
        ExecutarTarefa(this, this, titulo, {etapa}, [&trabalho](TProgresso &progresso) { trabalho(&progresso); });
    tvCadastro->setUpdatesEnabled(true);
    return terminou;
  };

  // Switching tabs refreshes the commands and reloads the shown node in the new tab's frame.
  connect(TabTreeView, &QTabBar::currentChanged, this, &TfrmPrincipal::TabTreeViewChange);
  // Every change of current item, by mouse, keyboard or code, funnels into SelecaoMudou.
  connect(tvCadastro->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &, const QModelIndex &) { SelecaoMudou(); });
  connect(tvCadastro, &QWidget::customContextMenuRequested, this, &TfrmPrincipal::MenuContexto);
  // Shift+F10, as the context-menu key does, opens the menu of the selected node.
  auto *menuTeclado = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), tvCadastro);
  menuTeclado->setContext(Qt::WidgetShortcut);
  connect(menuTeclado, &QShortcut::activated, this, [this] {
    // The centre of the current item's rectangle is passed as the point, so MenuContexto finds the
    // same index again. With no current item nothing opens.
    const QModelIndex i = tvCadastro->currentIndex();
    if (i.isValid())
      MenuContexto(tvCadastro->visualRect(i).center());
  });

  // The loading window is destroyed when the constructor returns, that is, right after the first
  // tree read.
  std::unique_ptr<TJanelaCarregando> carregando;
  if (mostrarAbertura) {
    carregando = std::make_unique<TJanelaCarregando>();
    carregando->show();
    // Lets the loading window paint before the read starts.
    QApplication::processEvents();
  }
  // The first read always starts on the Cadastro tab.
  AtualizarArvore(abaCadastro);
}

TfrmPrincipal::~TfrmPrincipal() {
  // The frames go first: their handlers may still look for the window.
  for (TFramePadrao *f : std::as_const(m_frames))
    delete f;
  // Empties the map so no lookup can return a deleted frame.
  m_frames.clear();
  // Clears the hook so later batch work cannot call into a destroyed window.
  TMovimento::ExecucaoLote() = nullptr;
}

// The action is owned by the window. A null menu means the caller places it itself, in a menu, the
// toolbar or both.
QAction *TfrmPrincipal::Comando(QMenu *menu, const QString &texto, const QString &nome, const QKeySequence &atalho) {
  auto *a = new QAction(texto, this);
  a->setObjectName(nome);
  if (!atalho.isEmpty())
    a->setShortcut(atalho);
  if (menu)
    menu->addAction(a);
  return a;
}

void TfrmPrincipal::CriarAcoes() {
  QStyle *s = style();
  // These actions are created without a menu: CriarMenuArquivo, CriarMenuEditar and the toolbar
  // place them, and AtualizarAcoes enables them.
  actIncluirEmpresa = Comando(nullptr, QStringLiteral("&Empresa"), QStringLiteral("actIncluirEmpresa"));
  actIncluirTrabalhador = Comando(nullptr, QStringLiteral("&Trabalhador"), QStringLiteral("actIncluirTrabalhador"));
  actAlterar = Comando(nullptr, QStringLiteral("Al&terar"), QStringLiteral("actAlterar"), QKeySequence(Qt::Key_F8));
  actAlterar->setIcon(IconeAlterar());
  actExcluir = Comando(nullptr, QStringLiteral("Excl&uir"), QStringLiteral("actExcluir"), QKeySequence(Qt::Key_F9));
  actExcluir->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
  actLocalizar = Comando(nullptr, QStringLiteral("&Localizar"), QStringLiteral("actLocalizar"));
  actLocalizar->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
  actRetirarParticipaodeMovimento =
      Comando(nullptr, QStringLiteral("&Retirar Fechamento"), QStringLiteral("actRetirarParticipaodeMovimento"));
  actImportar = Comando(nullptr, QStringLiteral("&Importar Folha"), QStringLiteral("Importar1"));
  actImportar->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  actSair = Comando(nullptr, QStringLiteral("&Sair"), QStringLiteral("Sair1"));
  actSair->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
  actAjuda = Comando(nullptr, QStringLiteral("&Ajuda"), QStringLiteral("Ajuda2"), QKeySequence(Qt::Key_F1));
  actAjuda->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
  // WindowShortcut lets F8, F9 and F1 work anywhere in the main window, frames included, but not
  // from other top-level windows.
  for (QAction *a : {actAlterar, actExcluir, actAjuda})
    a->setShortcutContext(Qt::WindowShortcut);

  connect(actIncluirEmpresa, &QAction::triggered, this, &TfrmPrincipal::IncluirEmpresa);
  connect(actIncluirTrabalhador, &QAction::triggered, this, &TfrmPrincipal::IncluirTrabalhador);
  connect(actAlterar, &QAction::triggered, this, &TfrmPrincipal::actAlterarExecute);
  connect(actExcluir, &QAction::triggered, this, &TfrmPrincipal::actExcluirExecute);
  connect(actLocalizar, &QAction::triggered, this, &TfrmPrincipal::actLocalizarExecute);
  connect(actRetirarParticipaodeMovimento, &QAction::triggered, this, [this] {
    TNoArvore *no = NoSelecionado();
    if (!no)
      return;
    // The conclusion line changes only when RetirarFechamento reports success. The repaint, the
    // command refresh and the reselection happen either way, so icons and the frame show whatever
    // state resulted.
    if (RetirarFechamento(no->Id(), this))
      InformarConclusao(ResumoParticipacao(::Arvore()));
    tvCadastro->viewport()->update();
    AtualizarAcoes();
    // Reselecting the same node reaches ExibirNoSelecionado, which reloads the frame with the new
    // state.
    if (TNoArvore *atual = NoSelecionado())
      SelecionarNo(atual);
  });
  connect(actImportar, &QAction::triggered, this, [this] {
    // The import stops when GarantirIndicesParaFolha returns false. The status bar is refreshed
    // before the file is chosen, and a blank file name cancels.
    if (!GarantirIndicesParaFolha(this))
      return;
    AtualizarBarraStatus();
    const QString arquivo = EscolherArquivoFolha();
    if (!arquivo.trimmed().isEmpty())
      ExecutarImportacaoFolha(this, this, arquivo);
  });
  connect(actSair, &QAction::triggered, this, &TfrmPrincipal::Sair1Click);
  connect(actAjuda, &QAction::triggered, this, [this] {
    QMessageBox::information(
        this, QStringLiteral("Ajuda"),
        QStringLiteral("A árvore à esquerda mostra o responsável, suas empresas e os trabalhadores de cada "
                       "empresa. Selecione um item para ver seus dados à direita.\n\n"
                       "Na aba Cadastro: F8 altera o item selecionado e F9 o exclui; o menu Arquivo > Novo "
                       "inclui empresas e trabalhadores.\n"
                       "Na aba Movimento: o botão direito do mouse sobre um item mostra as opções de "
                       "participação no recolhimento."));
  });
}

void TfrmPrincipal::CriarMenus() {
  // The order is fixed: index 3 is Relatórios, used by the toolbar button, and HabilitarJanela
  // disables all six entries together.
  MenusPrincipais = {CriarMenuArquivo(),    CriarMenuEditar(),      CriarMenuExibir(),
                     CriarMenuRelatorios(), CriarMenuFerramentas(), CriarMenuAjuda()};
  // The two context menus of the Movimento tab are not added to the menu bar.
  CriarMenusMovimento();
}

QMenu *TfrmPrincipal::CriarMenuArquivo() {
  QMenu *arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
  arquivo->setObjectName(QStringLiteral("Arquivo1"));
  // Kept as a member because the toolbar's Novo button pops it up and AtualizarAcoes enables it.
  mnuNovo = arquivo->addMenu(QStringLiteral("&Novo"));
  mnuNovo->setObjectName(QStringLiteral("Novo1"));
  mnuNovo->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  mnuNovo->addAction(actIncluirEmpresa);
  mnuNovo->addAction(actIncluirTrabalhador);
  arquivo->addAction(actAlterar);
  arquivo->addAction(actExcluir);
  arquivo->addSeparator();
  arquivo->addAction(actImportar);
  arquivo->addSeparator();
  arquivo->addAction(actSair);
  return arquivo;
}

QMenu *TfrmPrincipal::CriarMenuEditar() {
  mnuEditar = menuBar()->addMenu(QStringLiteral("&Editar"));
  mnuEditar->setObjectName(QStringLiteral("Editar1"));
  // These entries are shown only on the Movimento tab; Editar1Click and the two SelecionarNo*
  // methods set their visibility.
  mnParticipar = Comando(mnuEditar, QStringLiteral("&Marcar Participação"), QStringLiteral("Participar"));
  mnDesmarcar = Comando(mnuEditar, QStringLiteral("&Desmarcar Participação"), QStringLiteral("Desmarcar"));
  mnuEditar->addAction(actRetirarParticipaodeMovimento);
  mnuEditar->addSeparator();
  mnuEditar->addAction(actLocalizar);
  // Visibility and enabled state are recomputed each time the menu is about to open, from the
  // current tab and node.
  connect(mnuEditar, &QMenu::aboutToShow, this, &TfrmPrincipal::Editar1Click);
  connect(mnParticipar, &QAction::triggered, this, [this] {
    // ParticiparClick is told true only when the declarant (level 0) is selected.
    TNoArvore *no = NoSelecionado();
    if (no && no->Nivel() == 0)
      ParticiparClick(true);
    else
      ParticiparClick(false);
  });
  connect(mnDesmarcar, &QAction::triggered, this, [this] { DesmarcarClick(); });
  return mnuEditar;
}

QMenu *TfrmPrincipal::CriarMenuExibir() {
  QMenu *exibir = menuBar()->addMenu(QStringLiteral("E&xibir"));
  exibir->setObjectName(QStringLiteral("Exibir1"));
  connect(Comando(exibir, QStringLiteral("Arquivos &Gerados para Envio à BELVO"),
                  QStringLiteral("ArquivosEnviadosBelvo1")),
          &QAction::triggered, this, [this] { TfrmArquivosEnviadosCx::Abrir(this); });
  connect(Comando(exibir, QStringLiteral("&Saldo Rescisório"), QStringLiteral("SaldoCarregadoIS1")), &QAction::triggered,
          this, [this] { TfrmConsultaSaldoCarregadoIS::Abrir(this, this); });
  exibir->addSeparator();
  // Kept as a member so the toolbar can add a button for the same action.
  actPendencias = Comando(exibir, QStringLiteral("&Pendências"), QStringLiteral("Pendencias1"));
  actPendencias->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
  actPendencias->setToolTip(QStringLiteral("O que aguarda o usuário, do mais urgente ao menos urgente"));
  // Per the dialog's own declaration, Abrir creates the window on first use and then shows and
  // raises it.
  connect(actPendencias, &QAction::triggered, this, [this] { TfrmPendencias::Abrir(this); });
  return exibir;
}

QMenu *TfrmPrincipal::CriarMenuRelatorios() {
  QMenu *relatorios = menuBar()->addMenu(QStringLiteral("&Relatórios"));
  relatorios->setObjectName(QStringLiteral("Relatorios1"));
  QMenu *relCadastro = relatorios->addMenu(QStringLiteral("&Cadastro"));
  connect(Comando(relCadastro, QStringLiteral("&Empresa"), QStringLiteral("Empresa2")), &QAction::triggered, this,
          [] { AvisarSeVazio(TRelEmpresas().Imprimir()); });
  connect(Comando(relCadastro, QStringLiteral("&Trabalhador"), QStringLiteral("Empregado2")), &QAction::triggered,
          this, [this] { AbrirSelecaoEmpresa(this); });
  connect(Comando(relCadastro, QStringLiteral("&Alteração Cadastral"), QStringLiteral("AlteraoCadastral1")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelAlteracaoCadastral().Imprimir()); });
  QMenu *relInconsistencia = relatorios->addMenu(QStringLiteral("&Inconsistência"));
  connect(Comando(relInconsistencia, QStringLiteral("&Folha de Pagamento"), QStringLiteral("FolhadePagamento1")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelInconsistencia().ImprimirFolha()); });
  connect(Comando(relInconsistencia, QStringLiteral("Fe&chamento"), QStringLiteral("Fechamento1")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelInconsistenciaFechamento().ImprimirFechamento()); });
  connect(Comando(relInconsistencia, QStringLiteral("&Arquivo de Saldo Rescisório"), QStringLiteral("ArquivodeSaldo1")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelInconsistencia().ImprimirSaldo()); });
  connect(Comando(relInconsistencia, QStringLiteral("Arquivo Guias &Processadas na BELVO"),
                  QStringLiteral("ArquivoProcessado1")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelInconsistencia().ImprimirGuiasProcessadas()); });
  connect(Comando(relatorios, QStringLiteral("&Ocorrência Arquivo Saldo Rescisório"), QStringLiteral("OcorrenciaSaldo")),
          &QAction::triggered, this, [] { AvisarSeVazio(TRelOcorrenciaSaldo().Imprimir()); });
  connect(Comando(relatorios, QStringLiteral("Oco&rrência Chave Identificação"),
                  QStringLiteral("OcorrnciaChaveIdentificao1")),
          &QAction::triggered, this, [this] { TfrmConsultaOcorrenciaChaveIdentificacao::Abrir(this); });
  QMenu *relGuias = relatorios->addMenu(QStringLiteral("&Guias"));
  connect(Comando(relGuias, QStringLiteral("Por &Guias"), QStringLiteral("PorGuias")), &QAction::triggered, this,
          [this] { AbrirSelecaoGuias(this, this); });
  connect(Comando(relGuias, QStringLiteral("Por &Protocolo"), QStringLiteral("PorProtocolo")), &QAction::triggered,
          this, [this] { PorProtocolo(this, this); });
  return relatorios;
}

QMenu *TfrmPrincipal::CriarMenuFerramentas() {
  QMenu *ferramentas = menuBar()->addMenu(QStringLiteral("&Ferramentas"));
  ferramentas->setObjectName(QStringLiteral("Ferramentas1"));
  QMenu *carga = ferramentas->addMenu(QStringLiteral("&Carga"));
  connect(Comando(carga, QStringLiteral("Guias &Processadas na BELVO"), QStringLiteral("ArquivoProcessado3")),
          &QAction::triggered, this, [this] { CarregarGuiasProcessadas(this, this); });
  connect(Comando(carga, QStringLiteral("&Valor para Fins Rescisórios"), QStringLiteral("ArquivodeSaldoIS1")),
          &QAction::triggered, this, [this] { ExecutarCargaSaldo(this, this); });
  connect(Comando(carga, QStringLiteral("&Ocorrência Chave Identificação"), QStringLiteral("OcorrnciaChaveIdentificao2")),
          &QAction::triggered, this, [this] { CarregarOcorrenciaChaveIdentificacao(this); });
  // After an index import the status bar is refreshed through the callback.
  QAction *indices = Comando(carga, QStringLiteral("&Índices do QUAV"), QStringLiteral("ndicesKLEPQUAV1"));
  connect(indices, &QAction::triggered, this,
          [this] { AbrirImportacaoIndice(this, [this] { AtualizarBarraStatus(); }); });
  connect(Comando(carga, QStringLiteral("Instituição Consig&natária "), QStringLiteral("InstituicaoConsignataria")),
          &QAction::triggered, this, [this] {
            // A modal import dialog on the stack; the commands are refreshed once it returns.
            TfrmImportInstConsig janela(this);
            janela.ExecutarInterativo();
            AtualizarAcoes();
          });
  QMenu *gerar = ferramentas->addMenu(QStringLiteral("&Gerar"));
  connect(Comando(gerar, QStringLiteral("Solicitação de Saldo &Rescisório"), QStringLiteral("SolicitarArquivodeSaldoIS2")),
          &QAction::triggered, this, [this] { TfrmSolicitacaoIS::Abrir(this, this); });
  connect(Comando(gerar, QStringLiteral("Solicitação de Reenvio de Guias &Processadas na BELVO"),
                  QStringLiteral("ReenviodeArquivoProcessado2")),
          &QAction::triggered, this, [this] {
            // Navigation is disabled around the call to Abrir and enabled again when it returns.
            HabilitarJanela(false);
            TfrmReenvioArqProcessado::Abrir(this, this);
            HabilitarJanela(true);
          });
  ferramentas->addSeparator();
  connect(Comando(ferramentas, QStringLiteral("&Fazer Backup"), QStringLiteral("FazerBackup1")), &QAction::triggered,
          this, [this] {
            TfrmBackup janela(this);
            janela.exec();
          });
  connect(Comando(ferramentas, QStringLiteral("&Restaurar Backup"), QStringLiteral("RestaurarBackup1")),
          &QAction::triggered, this, [this] {
            // After the restore dialog closes, the status bar and the commands are refreshed from
            // whatever data is then loaded.
            TfrmRestaurarBackup janela(this, this);
            janela.exec();
            AtualizarBarraStatus();
            AtualizarAcoes();
          });
  return ferramentas;
}

QMenu *TfrmPrincipal::CriarMenuAjuda() {
  QMenu *ajuda = menuBar()->addMenu(QStringLiteral("A&juda"));
  ajuda->setObjectName(QStringLiteral("Ajuda1"));
  ajuda->addAction(actAjuda);
  QAction *site = Comando(ajuda, QStringLiteral("Site da &BELVO"), QStringLiteral("SitedaBELVO1"));
  connect(site, &QAction::triggered, this, [] {
    // An empty value means no readable key line. The user is then told how to set it, and nothing
    // opens.
    const QString endereco = EnderecoSiteBelvo();
    if (endereco.isEmpty()) {
      InteracaoAtual()->MostrarCaixaSistema(
          QStringLiteral("O endereço do site da BELVO não está configurado. Informe-o no arquivo KLEP.ini, "
                         "em uma linha SITE_BELVO=endereço."),
          QStringLiteral("ZORV Eletrônica"), mtInformacao);
      return;
    }
    // A TSinaisDesbloqueados object stays alive for the duration of the openUrl call.
    const TSinaisDesbloqueados desbloqueio;
    // QUrl::fromUserInput accepts a value typed without a scheme and builds a full web address
    // from it.
    QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
  });
  ajuda->addSeparator();
  QAction *sobre = Comando(ajuda, QStringLiteral("&Sobre ..."), QStringLiteral("Sobre1"));
  connect(sobre, &QAction::triggered, this, [this] {
    // The version is HTML-escaped because the about box renders rich text.
    QMessageBox::about(this, QStringLiteral("Sobre o ZORV Eletrônica"),
                       QStringLiteral("<b>ZORV Eletrônica</b><br>Versão %1<br><br>Recolhimento rescisório do QUAV.")
                           .arg(VersaoSistema(true).trimmed().toHtmlEscaped()));
  });
  return ajuda;
}

// Context menus of the "&Movimento" tab.
void TfrmPrincipal::CriarMenusMovimento() {
  // pmnParticipar is for unmarked nodes and pmnDesmarcar for marked ones; MenuContexto picks one
  // by the node's icon.
  pmnParticipar = new QMenu(this);
  pmnParticipar->setObjectName(QStringLiteral("pmnParticipar"));
  QAction *marcar = Comando(pmnParticipar, QStringLiteral("&Marcar Participação"), QStringLiteral("mnMarcar"));
  QAction *simular = Comando(pmnParticipar, QStringLiteral("&Simulação"), QStringLiteral("mnSimulacao"));
  // Shares the action with the Editar menu. The visibility MenuContexto sets here also shows there
  // until Editar1Click or SelecionarNoCadastro sets it again.
  pmnParticipar->addAction(actRetirarParticipaodeMovimento);
  QAction *guia = Comando(pmnParticipar, QStringLiteral("&Imprimir Guia Processada"), QStringLiteral("mnImprimirGuia"));
  connect(marcar, &QAction::triggered, this, [this] {
    TNoArvore *no = NoSelecionado();
    // Same rule as the Editar menu: true only for the declarant.
    ParticiparClick(no && no->Nivel() == 0);
  });
  connect(simular, &QAction::triggered, this, &TfrmPrincipal::SimularSelecionado);
  connect(guia, &QAction::triggered, this, [this] {
    TNoArvore *no = NoSelecionado();
    // The guide is printed only when the selected node has a record in the register.
    if (const TRecArvore *r = no ? ::Arvore().Registro(no->Id()) : nullptr)
      ImprimirGuiaProcessadaVinculo(*r);
  });

  pmnDesmarcar = new QMenu(this);
  pmnDesmarcar->setObjectName(QStringLiteral("pmnDesmarcar"));
  QAction *desmarcar = Comando(pmnDesmarcar, QStringLiteral("&Desmarcar Participação"), QStringLiteral("mnDesmarcar"));
  QAction *simular2 = Comando(pmnDesmarcar, QStringLiteral("&Simulação"), QStringLiteral("mnSimulacao2"));
  connect(desmarcar, &QAction::triggered, this, [this] { DesmarcarClick(); });
  connect(simular2, &QAction::triggered, this, &TfrmPrincipal::SimularSelecionado);
}

// Simulates the selected node at its level, then repaints and refreshes the commands.
void TfrmPrincipal::SimularSelecionado() {
  if (TNoArvore *no = NoSelecionado()) {
    Simular(no->Nivel(), no->Id(), this, this);
    tvCadastro->viewport()->update(); // bonds that failed left the movement
    AtualizarAcoes();
  }
}

void TfrmPrincipal::CriarBarraFerramentas() {
  // A fixed toolbar with captions under 24-pixel icons.
  tlbPrincipal = addToolBar(QStringLiteral("Barra de ferramentas"));
  tlbPrincipal->setObjectName(QStringLiteral("tlbPrincipal"));
  tlbPrincipal->setMovable(false);
  tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tlbPrincipal->setIconSize(QSize(24, 24));

  // The Novo button has no action of its own; it pops up mnuNovo at once.
  auto *novo = new QToolButton(tlbPrincipal);
  novo->setObjectName(QStringLiteral("tbtNovo"));
  novo->setText(QStringLiteral("Novo"));
  novo->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  novo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  novo->setMenu(mnuNovo);
  novo->setPopupMode(QToolButton::InstantPopup);
  tlbPrincipal->addWidget(novo);
  // Usable exactly when the "&Novo" menu is.
  connect(mnuNovo->menuAction(), &QAction::changed, novo,
          [this, novo] { novo->setEnabled(mnuNovo->menuAction()->isEnabled()); });

  // Makes a button that runs acao but keeps its own short caption, which is shorter than the menu
  // text with its mnemonic.
  auto botao = [this](QAction *acao, const QString &texto, const QString &nome) {
    auto *b = new QToolButton(tlbPrincipal);
    b->setObjectName(nome);
    b->setDefaultAction(acao);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button keeps its own caption when the action's changes.
    connect(acao, &QAction::changed, b, [b, texto] { b->setText(texto); });
    tlbPrincipal->addWidget(b);
    return b;
  };
  botao(actAlterar, QStringLiteral("Alterar"), QStringLiteral("tbtAlterar"));
  botao(actExcluir, QStringLiteral("Excluir"), QStringLiteral("tbtExcluir"));
  tlbPrincipal->addSeparator();
  botao(actImportar, QStringLiteral("Importar Folha"), QStringLiteral("tbtImportar"));

  auto *relatorios = new QToolButton(tlbPrincipal);
  relatorios->setObjectName(QStringLiteral("tbtRelatorios"));
  relatorios->setText(QStringLiteral("Relatórios"));
  relatorios->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  relatorios->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Index 3 of MenusPrincipais is Relatórios, by the order in CriarMenus.
  relatorios->setMenu(MenusPrincipais.at(3));
  relatorios->setPopupMode(QToolButton::InstantPopup);
  tlbPrincipal->addWidget(relatorios);

  botao(actLocalizar, QStringLiteral("Localizar"), QStringLiteral("tbtLocalizar"));
  botao(actPendencias, QStringLiteral("Pendências"), QStringLiteral("tbtPendencias"));
  tlbPrincipal->addSeparator();
  botao(actAjuda, QStringLiteral("Ajuda"), QStringLiteral("tbtAjuda"));
  // No mnemonic here: Alt+S is the frames' "&Salvar".
  botao(actSair, QStringLiteral("Sair"), QStringLiteral("tbtSair"));
}

// A key that CriarFrame cannot build is skipped, and every later lookup of it returns null. A
// Preparar failure is reported, but the frame stays in the panel and in m_frames.
void TfrmPrincipal::CriarFrames() {
  for (const TFrameJanela &f : FramesJanela) {
    const QString nome = QString::fromLatin1(f.registro);
    // CriarFrame may return null for a key.
    TFramePadrao *frame = CriarFrame(nome, m_painelFrames);
    if (!frame)
      continue;
    frame->setObjectName(QString::fromLatin1(f.nome));
    // Gives the frame this window as its navigation before Preparar runs.
    frame->DefinirNavegacao(this);
    m_painelFrames->addWidget(frame);
    m_frames.insert(nome, frame);
    try {
      // Preparar runs after the frame is in the panel and the map, so it can already be found by
      // its key.
      frame->Preparar();
    } catch (const std::exception &e) {
      TratarExcecao(e);
    }
  }
  // Nothing is selected yet, so the blank page shows.
  m_painelFrames->setCurrentIndex(0);
}

// An unknown or empty key gives null, for example Frame(FrameDoNivel(3, abaCadastro)).
TFramePadrao *TfrmPrincipal::Frame(const QString &nome) const { return m_frames.value(nome, nullptr); }

// Null while the blank page at index 0 is current, since that page is a plain QWidget.
TFramePadrao *TfrmPrincipal::FrameVisivel() const {
  return qobject_cast<TFramePadrao *>(m_painelFrames->currentWidget());
}

// Null shows the blank page.
void TfrmPrincipal::MostrarFrame(TFramePadrao *frame) {
  if (frame)
    m_painelFrames->setCurrentWidget(frame);
  else
    m_painelFrames->setCurrentIndex(0);
}

// The tooltip carries the same text, so it can still be read when the stretched label cuts it
// short.
void TfrmPrincipal::InformarConclusao(const QString &linha) {
  m_conclusao->setText(linha);
  m_conclusao->setToolTip(linha);
}

QString TfrmPrincipal::Conclusao() const { return m_conclusao->text(); }

// With a root node titled "X", this gives "X - <program folder> - <program name>". With no root,
// the first part is left out.
void TfrmPrincipal::AtualizarTitulo() {
  // The program's name last: the window system adds it to a title that does
  // not end with it.
  QStringList partes;
  if (const TNoArvore *raiz = m_modelo->Arvore().Raiz())
    partes << raiz->Texto.trimmed();
  partes << QDir::toNativeSeparators(QDir(PastaPrograma()).absolutePath()) << QStringLiteral("ZORV Eletrônica");
  setWindowTitle(partes.join(QStringLiteral(" - ")));
}

// Any index other than 1 counts as Cadastro.
TAba TfrmPrincipal::AbaAtual() const { return TabTreeView->currentIndex() == 1 ? abaMovimento : abaCadastro; }

// Relies on each TAba value equalling its tab index.
void TfrmPrincipal::SelecionarAba(TAba aba) { TabTreeView->setCurrentIndex(static_cast<int>(aba)); }

// Null when there is no current index or the model has no node for it.
TNoArvore *TfrmPrincipal::NoSelecionado() const { return m_modelo->No(tvCadastro->currentIndex()); }

// -1 when nothing is selected.
int TfrmPrincipal::NivelSelecionado() const {
  const TNoArvore *n = NoSelecionado();
  return n ? n->Nivel() : -1;
}

// A node the model cannot index is ignored. Setting the index that is already current would emit
// no currentChanged, so that case reloads through ExibirNoSelecionado instead.
void TfrmPrincipal::SelecionarNo(TNoArvore *no, bool expandir) {
  const QModelIndex i = m_modelo->Indice(no);
  if (!i.isValid())
    return;
  if (i == tvCadastro->currentIndex())
    ExibirNoSelecionado();
  else
    tvCadastro->setCurrentIndex(i);
  tvCadastro->scrollTo(i);
  if (expandir)
    tvCadastro->expand(i);
}

// Forgetting the shown node makes SelecaoMudou load the frame again instead of stopping at its
// same-node check.
void TfrmPrincipal::ExibirNoSelecionado() {
  // A registration-change node has no frame; its question is asked when it
  // is selected, not again.
  if (NivelSelecionado() == 3)
    return;
  m_noExibido = 0;
  SelecaoMudou();
}

// Off the window's thread, the tree is built on the calling worker and handed over synchronously.
// On the window's thread, the read runs on a helper thread while events keep flowing, and repeated
// requests are coalesced.
void TfrmPrincipal::AtualizarArvore(TAba aba) {
  if (QThread::currentThread() != thread()) {
    // A worker reads the register itself; the window only takes the tree.
    // The replaced tree is freed here, on the worker.
    TArvore nova;
    // The register read happens entirely on the worker.
    nova.MontarArvore();
    // Guards against the window being destroyed before the queued call runs.
    QPointer<TfrmPrincipal> janela = this;
    // BlockingQueuedConnection keeps the worker waiting until AplicarArvore has finished on the
    // window's thread. That is why the lambda can capture nova and aba by reference.
    QMetaObject::invokeMethod(
        this,
        [&] {
          if (janela)
            janela->AplicarArvore(aba, nova);
        },
        Qt::BlockingQueuedConnection);
    return;
  }
  // A request can arrive while AguardarThread lets events through. It only sets m_lerDeNovo, and
  // the running loop reads once more.
  if (m_lendoArvore) {
    // Asked while a read runs (from an event the wait let through): one more
    // read once it ends.
    m_lerDeNovo = true;
    return;
  }
  // The flag is set before the wait begins, so any nested call is detected.
  m_lendoArvore = true;
  // The wait cursor stays up across all rounds and is restored once, after the loop.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  do {
    m_lerDeNovo = false;
    // The register is read on a thread of its own (with its own connection,
    // closed when it ends) while this thread keeps painting and running its
    // timers; the user's input waits until the tree is shown.
    auto nova = std::make_unique<TArvore>();
    // nova is captured by reference and used only after AguardarThread has returned.
    QThread *leitura = QThread::create([&nova] { nova->MontarArvore(); });
    leitura->start();
    AguardarThread(leitura);
    // Deleted here because the thread has already finished.
    delete leitura;
    // After Adotar, nova holds the tree the model gave up, which is why it is freed next.
    AplicarArvore(aba, *nova);
    // The replaced tree is freed on a thread of its own too.
    QThread *liberacao =
        QThread::create([velha = std::shared_ptr<TArvore>(std::move(nova))]() mutable { velha.reset(); });
    // The thread object deletes itself once it finishes, so nothing here waits for it.
    connect(liberacao, &QThread::finished, liberacao, &QObject::deleteLater);
    liberacao->start();
  } while (m_lerDeNovo);
  QApplication::restoreOverrideCursor();
  m_lendoArvore = false;
}

void TfrmPrincipal::AplicarArvore(TAba aba, TArvore &nova) {
  // The payment date is loaded first so AtualizarBarraStatus below shows the current value.
  CarregarDataPagamento();
  {
    // Blocking the tab bar's signals keeps TabTreeViewChange from reloading a frame against the
    // outgoing tree.
    const QSignalBlocker b(TabTreeView);
    SelecionarAba(aba);
  }
  // Reset so that selecting the root always loads its frame. If setCurrentIndex fires
  // currentChanged, SelecaoMudou sets m_noExibido and the direct call is skipped. If the root
  // index equals the old current index, no signal fires, m_noExibido stays 0 and the direct call
  // loads it.
  m_noExibido = 0;
  tvCadastro->setUpdatesEnabled(false);
  // Painting stays off while the model switches trees.
  m_modelo->Adotar(nova);
  if (m_modelo->Arvore().Raiz()) {
    const QModelIndex raiz = m_modelo->index(0, 0);
    tvCadastro->expand(raiz);
    tvCadastro->setCurrentIndex(raiz);
    if (m_noExibido == 0)
      SelecaoMudou();
  } else {
    // An empty tree leaves the blank page showing.
    MostrarFrame(nullptr);
  }
  tvCadastro->setUpdatesEnabled(true);
  AtualizarAcoes();
  AtualizarBarraStatus();
  AtualizarTitulo();
}

// Called with false by the inclusion and change commands. The flag it sets becomes
// TComandosCadastro::Livre, which disables every command that follows it.
void TfrmPrincipal::HabilitarJanela(bool habilitar) {
  m_navegacaoHabilitada = habilitar;
  TabTreeView->setEnabled(habilitar);
  tvCadastro->setEnabled(habilitar);
  for (QMenu *m : std::as_const(MenusPrincipais))
    m->menuAction()->setEnabled(habilitar);
  tlbPrincipal->setEnabled(habilitar);
  AtualizarAcoes();
  // An edit that ends may have changed the collection's payment date ("Nova Abertura").
  if (habilitar)
    AtualizarBarraStatus();
  // Focus returns to the tree when navigation is re-enabled.
  if (habilitar)
    tvCadastro->setFocus();
}

// A non-empty string is the reason a command is refused, shown in its tip. For example, on
// Cadastro with an open company (level 1) selected, only NovaEmpresa carries a reason.
TComandosCadastro TfrmPrincipal::ComandosCadastro() const {
  TComandosCadastro c;
  c.Livre = m_navegacaoHabilitada;
  // On Movimento, all four register commands get the same reason whatever is selected.
  if (AbaAtual() != abaCadastro) {
    const QString motivo = QStringLiteral("Na aba Movimento o cadastro não é alterado: use a aba Cadastro.");
    c.NovaEmpresa = c.NovoTrabalhador = c.Alterar = c.Excluir = motivo;
    return c;
  }
  const TNoArvore *no = NoSelecionado();
  const int nivel = no ? no->Nivel() : -1;
  // A node counts as closed when it shows a closed worker, closed company or processed worker
  // icon.
  const bool fechado = no && (no->Icone == icTrabalhadorFechado || no->Icone == icEmpresaFechada ||
                              no->Icone == icTrabalhadorProcessado);
  if (nivel != 0)
    c.NovaEmpresa = QStringLiteral("Selecione o responsável (o primeiro item da árvore) para incluir uma empresa.");
  if (nivel != 1)
    c.NovoTrabalhador = QStringLiteral("Selecione na árvore a empresa do novo trabalhador.");
  // Level -1 or 3 cannot be changed. A closed company or worker gets a reason worded for its
  // level, while a closed declarant keeps Alterar empty.
  if (nivel < 0 || nivel > 2)
    c.Alterar = QStringLiteral("Selecione na árvore o responsável, uma empresa ou um trabalhador para alterar.");
  else if (fechado)
    c.Alterar = nivel == 1 ? QStringLiteral("A empresa só tem trabalhadores em movimento fechado ou com guia "
                                            "processada: seus dados não podem ser alterados.")
                           : QStringLiteral("O trabalhador participa de movimento fechado ou tem guia "
                                            "processada: seus dados não podem ser alterados.");
  // Only companies and workers can be deleted.
  if (nivel != 1 && nivel != 2)
    c.Excluir = QStringLiteral("Selecione na árvore uma empresa ou um trabalhador para excluir.");
  return c;
}

void TfrmPrincipal::AtualizarAcoes() {
  // The commands' shortcuts work while their menu is disabled, so the
  // commands themselves follow the window's state.
  const TComandosCadastro c = ComandosCadastro();
  // Novo is enabled only while the window is free and on the Cadastro tab.
  mnuNovo->menuAction()->setEnabled(c.Livre && AbaAtual() == abaCadastro);
  // A command that cannot run is disabled and its tip says why (toolbar
  // tooltip, status bar on the menu).
  auto aplicar = [&c](QAction *acao, const QString &dica, const QString &motivo) {
    const bool permitido = TComandosCadastro::Permite(c.Livre, motivo);
    acao->setEnabled(permitido);
    // The reason is appended only while the window is free. During an edit the tip is the plain
    // caption, for example "Excluir (F9)" rather than "Excluir (F9): Selecione ...".
    const QString texto = (c.Livre && !motivo.isEmpty()) ? dica + QStringLiteral(": ") + motivo : dica;
    acao->setToolTip(texto);
    acao->setStatusTip(texto);
  };
  aplicar(actIncluirEmpresa, QStringLiteral("Nova empresa"), c.NovaEmpresa);
  aplicar(actIncluirTrabalhador, QStringLiteral("Novo trabalhador"), c.NovoTrabalhador);
  aplicar(actAlterar, QStringLiteral("Alterar (F8)"), c.Alterar);
  aplicar(actExcluir, QStringLiteral("Excluir (F9)"), c.Excluir);
  // These commands follow only the window's free state, not the selection.
  for (QAction *a : {actLocalizar, actImportar, actAjuda, actRetirarParticipaodeMovimento})
    a->setEnabled(c.Livre);
  actSair->setEnabled(c.Livre);
  // The frame shown follows the same rule with its own buttons.
  if (TFramePadrao *frame = FrameVisivel())
    frame->AplicarComandos(c);
  // The title is refreshed too, since the root's text may have changed through an edit.
  AtualizarTitulo();
}

// The payment date is added only when one is set.
void TfrmPrincipal::AtualizarBarraStatus() {
  QString texto = QStringLiteral("Versão %1").arg(VersaoSistema(false).trimmed());
  if (DataPagamentoRecolhimento != NullDate)
    texto += QStringLiteral("    Data de pagamento do recolhimento: %1")
                 .arg(Formatos::TextoDataCurta(DataPagamentoRecolhimento));
  m_status->setText(texto);
}

void TfrmPrincipal::SelecaoMudou() {
  TNoArvore *no = NoSelecionado();
  // m_selecionando blocks re-entry, since loading a frame or focusing the tree can change the
  // current item again.
  if (!no || m_selecionando)
    return;
  // Reselecting the node already shown does nothing. If the blank page is up, it reloads.
  if (no->Id() == m_noExibido && FrameVisivel())
    return;
  m_selecionando = true;
  // The guard clears m_selecionando on every exit, including the early level-3 return and
  // exceptions from the frame loads.
  struct TFim {
    bool &f;
    ~TFim() { f = false; }
  } fim{m_selecionando};
  m_noExibido = no->Id();
  ::Arvore().LocalizarNo(no->Id());
  const int nivel = no->Nivel();
  if (nivel == 3) {
    // The question runs outside the selection change, once the view has
    // settled on the node.
    QTimer::singleShot(0, this, [this, id = no->Id()] {
      TNoArvore *n = ::Arvore().No(id);
      if (n && n == NoSelecionado())
        SelecionarAlteracaoCadastral(n);
    });
    // Level 3 returns before the status bar and the commands are refreshed.
    return;
  }
  if (AbaAtual() == abaCadastro)
    SelecionarNoCadastro(no);
  else
    SelecionarNoMovimento(no);
  AtualizarBarraStatus();
  AtualizarAcoes();
}

void TfrmPrincipal::SelecionarNoCadastro(TNoArvore *no) {
  // On Cadastro the participation entries are hidden from the Editar menu.
  mnParticipar->setVisible(false);
  mnDesmarcar->setVisible(false);
  actRetirarParticipaodeMovimento->setVisible(false);
  TFramePadrao *frame = Frame(FrameDoNivel(no->Nivel(), abaCadastro));
  MostrarFrame(frame);
  if (frame) {
    // Loading a record always puts the frames in consultation mode.
    ModoEdicao = Consulta;
    try {
      frame->CarregarRegistro(::Arvore().Atual);
    } catch (const std::exception &e) {
      // Load errors are reported, and the frame stays in the panel.
      TratarExcecao(e);
    }
  }
  // The tree takes focus back only when it is enabled, that is, not while an edit holds the
  // window.
  if (tvCadastro->isEnabled())
    tvCadastro->setFocus();
}

void TfrmPrincipal::SelecionarNoMovimento(TNoArvore *no) {
  mnParticipar->setVisible(true);
  mnDesmarcar->setVisible(true);
  actRetirarParticipaodeMovimento->setVisible(true);
  TFramePadrao *frame = Frame(FrameDoNivel(no->Nivel(), abaMovimento));
  MostrarFrame(frame);
  if (!frame)
    return;
  ModoEdicao = Consulta;
  try {
    frame->CarregarRegistro(::Arvore().Atual);
  } catch (const std::exception &) {
    // A frame of this tab that cannot be loaded just stays as it was.
  }
}

// Asks whether the name held by the bank replaces the worker's name. No takes the bank's name, Yes
// keeps the current one, and Cancel changes nothing and moves the selection to the worker.
void TfrmPrincipal::SelecionarAlteracaoCadastral(TNoArvore *no) {
  TArvore &arvore = ::Arvore();
  const TRecArvore *reg = arvore.Registro(no->Id());
  TNoArvore *trabalhador = no->Pai;
  if (!reg || !trabalhador)
    return;
  // The record and the node's text are copied before any dialog, since the dialogs let events run
  // that can change the tree.
  const TRecArvore registro = *reg;
  const QString nomeBanco = no->Texto;
  TOperacoesCadastro &op = OperacoesCadastro();
  TUtilitarios &u = Utilitarios();

  // Each branch below either confirms or undoes this transaction.
  TTransacao transacao;
  const int resposta = MostrarMensagem("990301"_msg, mtConfirmacao, mbSimNaoCancelar, mbNao);
  // The register operations are installed only for answers that use them, and only when either is
  // unset.
  if ((resposta == mrNo || resposta == mrYes) && (!op.ValidarNomeTrabalhador || !op.ConfirmarAlteracao))
    InstalarOperacoesCadastro();
  try {
    if (resposta == mrNo) {
      // The name held by the bank becomes the worker's name.
      const QString codigo = op.ValidarNomeTrabalhador(nomeBanco);
      // A non-empty code means the name was refused. The message id is "99" followed by the code's
      // last four characters, padded with zeros; for example, code "12" gives "990012".
      if (!codigo.isEmpty()) {
        transacao.Desfazer();
        MostrarMensagem(QStringLiteral("99") + codigo.right(4).rightJustified(4, QLatin1Char('0')), mtErro,
                          mbOKApenas);
        SelecionarNo(trabalhador);
        return;
      }
      if (op.ConfirmarAlteracao(registro.TipoInscricao, registro.Categoria, QStringLiteral("N"), nomeBanco,
                                registro.DataAdmissao, registro.Pis, registro.Inscricao)) {
        transacao.Confirmar();
        // Only after the commit does the worker's node take the bank's name.
        m_modelo->AlterarTexto(trabalhador, nomeBanco);
      } else {
        transacao.Desfazer();
      }
    } else if (resposta == mrYes) {
      MostrarMensagem("990302"_msg, mtInformacao, mbOKApenas);
      if (op.ConfirmarAlteracao(registro.TipoInscricao, registro.Categoria, QStringLiteral("S"), nomeBanco,
                                registro.DataAdmissao, registro.Pis, registro.Inscricao))
        transacao.Confirmar();
      else
        transacao.Desfazer();
    } else {
      // Cancel undoes and moves the selection back to the worker.
      transacao.Desfazer();
      SelecionarNo(trabalhador);
    }
  } catch (const std::exception &e) {
    // Any exception undoes the transaction, including one from ConfirmarAlteracao.
    transacao.Desfazer();
    TratarExcecao(e);
  }
}

void TfrmPrincipal::TabTreeViewChange(int) {
  AtualizarAcoes();
  ExibirNoSelecionado();
}

// The Editar menu is recomputed just before it opens.
void TfrmPrincipal::Editar1Click() {
  const bool movimento = AbaAtual() == abaMovimento;
  TNoArvore *no = NoSelecionado();
  mnParticipar->setVisible(movimento);
  mnDesmarcar->setVisible(movimento);
  actRetirarParticipaodeMovimento->setVisible(movimento);
  if (!movimento || !no)
    return;
  const int icone = no->Icone;
  // Marked means the node shows a participating company or worker icon.
  const bool marcado = icone == icEmpresaParticipando || icone == icTrabalhadorParticipando;
  // Marking needs an unmarked, not closed node at level 2 or above.
  mnParticipar->setEnabled(!marcado && icone != icTrabalhadorFechado && icone != icEmpresaFechada &&
                           icone != icTrabalhadorProcessado && no->Nivel() <= 2);
  // Unmarking is always offered on the declarant.
  mnDesmarcar->setEnabled(marcado || no->Nivel() == 0);
  // The declarant's undoes the whole closing at once.
  actRetirarParticipaodeMovimento->setEnabled(no->Nivel() <= 2 && ExisteEstadoSob(::Arvore(), no, {2, 3}));
}

// Works only on the Movimento tab. The clicked item becomes current first, so the menu acts on it.
void TfrmPrincipal::MenuContexto(const QPoint &ponto) {
  const QModelIndex i = tvCadastro->indexAt(ponto);
  if (!i.isValid() || AbaAtual() != abaMovimento)
    return;
  tvCadastro->setCurrentIndex(i);
  TNoArvore *no = m_modelo->No(i);
  // Registration-change nodes get no menu.
  if (!no || no->Nivel() > 2)
    return;
  const int icone = no->Icone;
  QMenu *menu = (icone == icEmpresaParticipando || icone == icTrabalhadorParticipando) ? pmnDesmarcar : pmnParticipar;
  const TArvore &arvore = ::Arvore();
  const QList<QAction *> acoes = menu->actions();
  for (QAction *a : acoes) {
    const QString nome = a->objectName();
    // On the declarant, marking needs some worker in state 0. On other nodes it needs the node not
    // to be closed.
    if (nome == QLatin1String("mnMarcar"))
      a->setEnabled(no->Nivel() == 0 ? ExisteEstadoSob(arvore, no, {0})
                                     : !(icone == icTrabalhadorFechado || icone == icEmpresaFechada ||
                                         icone == icTrabalhadorProcessado));
    else if (nome == QLatin1String("mnSimulacao") || nome == QLatin1String("mnSimulacao2"))
      a->setEnabled(no->Nivel() != 0 || ExisteEstadoSob(arvore, no, {1}));
    else if (a == actRetirarParticipaodeMovimento) {
      // Made visible because SelecionarNoCadastro or Editar1Click may have hidden the shared
      // action.
      a->setVisible(true);
      a->setEnabled(ExisteEstadoSob(arvore, no, {2, 3}));
    } else if (nome == QLatin1String("mnImprimirGuia"))
      a->setVisible(no->Nivel() == 2 && icone == icTrabalhadorProcessado);
  }
  // popup does not block; the chosen entry runs through its connected slot.
  menu->popup(tvCadastro->viewport()->mapToGlobal(ponto));
}

void TfrmPrincipal::ParticiparClick([[maybe_unused]] bool todos) {
  TNoArvore *no = NoSelecionado();
  if (!no)
    return;
  TMovimento movimento(::Arvore());
  // The callback prints the closing inconsistency report when ExecutarParticipacao calls it. A
  // refusal leaves the summary, icons and selection untouched.
  if (ExecutarParticipacao(movimento, no->Id(),
                           [] { AvisarSeVazio(TRelInconsistenciaFechamento().ImprimirFechamento()); }) ==
      TFimParticipacao::Recusada)
    return;
  InformarConclusao(ResumoParticipacao(::Arvore()));
  tvCadastro->viewport()->update();
  AtualizarAcoes();
  // Reselecting the same node reloads its frame with the new state.
  SelecionarNo(no);
}

void TfrmPrincipal::DesmarcarClick() {
  TNoArvore *no = NoSelecionado();
  if (!no)
    return;
  TMovimento movimento(::Arvore());
  if (ExecutarDesmarcacao(movimento, no->Id()) == TFimParticipacao::Recusada)
    return;
  InformarConclusao(ResumoParticipacao(::Arvore()));
  tvCadastro->viewport()->update();
  AtualizarAcoes();
  SelecionarNo(no);
}

void TfrmPrincipal::actLocalizarExecute() {
  const TRecInscricao achado = AbrirLocalizar(this);
  // An inscription of 0 means the search window returned nothing.
  if (achado.Inscricao == 0)
    return;
  if (!SelecionarRegistro(achado))
    MostrarMensagem("990092"_msg, mtInformacao, mbOKApenas, mbOK);
}

// A company matches a non-root record with PIS 0 and node type "A" or "E". A bond matches a worker
// record with the same PIS, category and admission date. Both also need the same inscription type
// and number, and the first match in register order wins.
bool TfrmPrincipal::SelecionarRegistro(const TRecInscricao &achado) {
  // The node of the company, or of the worker's bond.
  const TArvore &arvore = ::Arvore();
  const quintptr raiz = arvore.Raiz() ? arvore.Raiz()->Id() : 0;
  for (const TRecArvore &r : arvore.Registros()) {
    const bool empresa = achado.Tipo == 0 && r.Pis == 0 && r.No != raiz &&
                         (r.TipoNo == QLatin1String("A") || r.TipoNo == QLatin1String("E"));
    const bool vinculo = achado.Tipo == 1 && r.TipoNo == QLatin1String("F") && r.Pis == achado.Pis &&
                         r.Categoria == achado.Categoria && r.DataAdmissao == achado.DataAdmissao;
    if ((empresa || vinculo) && r.TipoInscricao == achado.TipoInscricao && r.Inscricao == achado.Inscricao) {
      if (TNoArvore *no = arvore.No(r.No)) {
        SelecionarNo(no, true);
        return true;
      }
    }
  }
  return false;
}

void TfrmPrincipal::IncluirEmpresa() {
  // Checked again because the toolbar and shortcuts can trigger the action.
  if (!ComandosCadastro().PermiteNovaEmpresa())
    return;
  TFramePadrao *frame = Frame(QStringLiteral("empresa"));
  if (!frame)
    return;
  // Navigation stays disabled until HabilitarJanela(true) is called again.
  HabilitarJanela(false);
  MostrarFrame(frame);
  frame->NovoRegistro();
}

void TfrmPrincipal::IncluirTrabalhador() {
  if (!ComandosCadastro().PermiteNovoTrabalhador())
    return;
  TFramePadrao *frame = Frame(QStringLiteral("trabalhador"));
  if (!frame)
    return;
  HabilitarJanela(false);
  MostrarFrame(frame);
  frame->NovoRegistro();
}

void TfrmPrincipal::actAlterarExecute() {
  TNoArvore *no = NoSelecionado();
  if (!no || !ComandosCadastro().PermiteAlterar())
    return;
  TFramePadrao *frame = Frame(FrameDoNivel(no->Nivel(), abaCadastro));
  if (!frame)
    return;
  // Change mode is set before the frame's change handler runs.
  ModoEdicao = Alteracao;
  HabilitarJanela(false);
  MostrarFrame(frame);
  frame->btnAlterarClick();
}

void TfrmPrincipal::actExcluirExecute() {
  TNoArvore *no = NoSelecionado();
  if (!no || !ComandosCadastro().PermiteExcluir())
    return;
  const int nivel = no->Nivel();
  // Level 1 goes to the company frame. Level 2 goes to the worker frame, or to ExcluirVinculo when
  // that frame does not exist.
  if (nivel == 1) {
    if (TFramePadrao *frame = Frame(QStringLiteral("empresa"))) {
      MostrarFrame(frame);
      frame->btnExcluirClick();
    }
  } else if (nivel == 2) {
    if (TFramePadrao *frame = Frame(QStringLiteral("trabalhador"))) {
      MostrarFrame(frame);
      frame->btnExcluirClick();
    } else {
      ExcluirVinculo(no);
    }
  }
}

void TfrmPrincipal::ExcluirVinculo(TNoArvore *no) {
  TOperacoesCadastro &op = OperacoesCadastro();
  // The operation is installed only when unset.
  if (!op.ExcluirVinculo)
    InstalarOperacoesCadastro();
  const TRecArvore *reg = ::Arvore().Registro(no->Id());
  if (!reg)
    return;
  const TRecArvore registro = *reg;
  TUtilitarios &u = Utilitarios();
  // Messages under the worker screen's prefix.
  const QString prefixo = QStringLiteral("40");
  // Records in state 2 or 3 get a different question from the rest, both under the worker screen's
  // prefix.
  const QString pergunta = (registro.Estado == 2 || registro.Estado == 3) ? prefixo + "0445"_msg : prefixo + "0036"_msg;
  if (!ConfirmarExclusao(pergunta))
    return;
  TTransacao transacao;
  try {
    // A false result is turned into an exception so it shares the rollback and error message
    // below.
    if (!op.ExcluirVinculo(registro))
      throw EBancoDados(QStringLiteral("Exclusão do vínculo não realizada."));
    // The parent is taken before RemoverNo, since the node is gone afterwards.
    TNoArvore *empresa = no->Pai;
    m_modelo->RemoverNo(no);
    transacao.Confirmar();
    MostrarMensagem(prefixo + "0068"_msg, mtInformacao, mbOKApenas);
    // The company node becomes current, so its frame shows.
    SelecionarNo(empresa);
  } catch (const std::exception &) {
    transacao.Desfazer();
    MostrarMensagem(prefixo + "0144"_msg, mtErro, mbOKApenas);
  }
}

void TfrmPrincipal::Sair1Click() {
  // The frames and their entity objects go before the connection.
  MostrarFrame(nullptr);
  for (TFramePadrao *f : std::as_const(m_frames))
    delete f;
  m_frames.clear();
  const QString temp = CaminhoPrograma(QStringLiteral("TEMP"));
  // The program's TEMP folder is emptied only when it exists.
  if (QDir(temp).exists())
    Utilitarios().ApagarArquivosPasta(temp);
  try {
    if (TIbxUtils *con = ConexaoGlobal())
      con->Desconectar();
    // Any failure returns before close(), so the window stays open.
    Finalizar();
  } catch (...) {
    // A failure to disconnect ends the command silently.
    return;
  }
  // close() runs closeEvent, which saves the geometry.
  close();
}

void TfrmPrincipal::closeEvent(QCloseEvent *evento) {
  // Geometry and splitter state are saved on every close, whatever closed the window.
  QSettings ajustes;
  ajustes.setValue(QStringLiteral("janelaPrincipal/geometria"), saveGeometry());
  ajustes.setValue(QStringLiteral("janelaPrincipal/divisor"), m_divisor->saveState());
  QMainWindow::closeEvent(evento);
}

void TfrmPrincipal::showEvent(QShowEvent *evento) {
  QMainWindow::showEvent(evento);
  // Restoring runs only on the first show, not after the window is hidden and shown again.
  if (m_primeiraExibicao) {
    m_primeiraExibicao = false;
    // The last run's size and place (kept on screen), else a size that fits.
    const QSettings ajustes;
    // restoreGeometry returns false on empty or invalid data, as on the first run.
    if (!restoreGeometry(ajustes.value(QStringLiteral("janelaPrincipal/geometria")).toByteArray())) {
      // Large screens give the tree and the frames more room.
      const QSize area = screen() ? screen()->availableGeometry().size() : QSize(830, 620);
      // For a 1920 by 1040 available area this asks for 1280 by 780. A smaller screen still asks
      // for at least 830 by 620.
      AjustarATela(this, QSize(qMax(830, area.width() * 2 / 3), qMax(620, area.height() * 3 / 4)));
    }
    // Empty saved data leaves the 300/530 split from the constructor.
    m_divisor->restoreState(ajustes.value(QStringLiteral("janelaPrincipal/divisor")).toByteArray());
    // Runs once, after the first show.
    AtualizarInstituicoesAoIniciar(this);
  }
}
