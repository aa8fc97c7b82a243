/*
 * Builds the dialog that requests the balance file. The user moves companies between an available
 * list and a selected list, opens one selected company on the second tab to choose its workers the
 * same way, and the request is built from every chosen worker of every selected company. Companies
 * live in m_disponiveis and m_selecionadas. Each selected company's worker lists are loaded when
 * first needed and kept in m_listas under its key, and m_atual names the company shown. Grids are
 * refilled from those lists after every move, and each row's first cell carries the entry it
 * stands for, so sorting by a header never misleads the buttons or drags. Abrir fills the dialog
 * before showing it; btnSolicitarClick loads any lists never opened, in one pass off the window's
 * thread, then orders the records and hands them to the request generator.
 */
#include "gui/saldo/solicitacaois.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "cadastro/referenciascadastro.h"
#include "gui/modeloarvore.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "relatorios/relsaldo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Callers pass the message key without its prefix; "SS" is added here, and the box only offers OK.
void Erro(const QString &chave) {
  MostrarMensagem(QStringLiteral("SS") + chave, mtErro, mbOKApenas, mbOK);
}

// A list of rows with its column widths (0: hidden); the column elastica
// takes the width left over.
QTableWidget *Grade(const QStringList &titulos, const QList<int> &larguras, int elastica, const QString &nome,
                    int altura, QWidget *pai) {
  auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
  g->setObjectName(nome);
  g->setHorizontalHeaderLabels(titulos);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(altura);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Dragging is enabled on every grid, but the dialog's event filter takes each drag event on
  // these viewports, so the grid's own drop handling never runs.
  g->setDragEnabled(true);
  g->setAcceptDrops(true);
  g->viewport()->setAcceptDrops(true);
  g->setDragDropMode(QAbstractItemView::DragDrop);
  g->setDefaultDropAction(Qt::MoveAction);
  g->horizontalHeader()->setStretchLastSection(false);
  // A width of 0 hides the column. The companies' third column (inscription type) and the workers'
  // fifth (category) are filled but kept off screen.
  for (int i = 0; i < larguras.size(); ++i) {
    if (larguras[i] == 0)
      g->setColumnHidden(i, true);
    else
      g->setColumnWidth(i, larguras[i]);
  }
  // The stretched column absorbs the width the fixed columns leave: the company name in the
  // company grids, the worker name in the worker grids.
  g->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
  // The PIS, the inscription and the dates show whole.
  AcompanharColunas(g, elastica);
  return g;
}

QTableWidgetItem *Item(const QString &texto) {
  auto *i = new QTableWidgetItem(texto);
  // Items can be selected and dragged but never edited; drops are handled on the viewport, not on
  // items.
  i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
  return i;
}

// The role of a row's first cell that names the entry it shows (a company's
// key, a worker's place in its list): the rows may be sorted on the screen.
constexpr int PapelEntrada = Qt::UserRole + 1;

// The grid's rows in the order its header shows, once they are filled in.
void ReordenarPeloCabecalho(QTableWidget *g) {
  // Filling writes rows in list order, so the sort the header shows is applied again and a refill
  // doesn't undo the user's choice. A section outside the columns leaves the list order.
  const QHeaderView *h = g->horizontalHeader();
  if (h->sortIndicatorSection() >= 0 && h->sortIndicatorSection() < g->columnCount())
    OrdenarGrade(g, h->sortIndicatorSection(), h->sortIndicatorOrder());
}

QString InscricaoExibida(const TEmpresaSolicitacao &e) {
  const TUtilitarios &u = Utilitarios();
  return u.FormatarInscricao(e.TipoInscricao, QString::number(e.Inscricao));
}

// The entries of the highlighted rows, whatever the order shown.
QList<qint64> EntradasMarcadas(const QTableWidget *g) {
  // The set drops duplicates, and the ascending order matters to MoverTrabalhadores, which takes
  // worker indices from the highest down.
  QSet<qint64> entradas;
  for (const QModelIndex &i : g->selectionModel()->selectedRows())
    if (const QTableWidgetItem *item = g->item(i.row(), 0))
      entradas.insert(item->data(PapelEntrada).toLongLong());
  QList<qint64> r(entradas.begin(), entradas.end());
  std::sort(r.begin(), r.end());
  return r;
}

// Companies order by inscription type first, then by inscription number within the same type.
bool MenorEmpresa(const TEmpresaSolicitacao &a, const TEmpresaSolicitacao &b) {
  return a.TipoInscricao != b.TipoInscricao ? a.TipoInscricao < b.TipoInscricao : a.Inscricao < b.Inscricao;
}

} // namespace

TfrmSolicitacaoIS::TfrmSolicitacaoIS(QWidget *pai, TNavegacao *navegacao) : QDialog(pai), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmSolicitacaoIS"));
  setWindowTitle(QStringLiteral("Solicitação de Arquivo de Saldo Rescisório"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);

  // The move buttons are narrow and take no focus, so keyboard focus stays on the grid while they
  // are clicked.
  auto botao = [this](const QString &texto, const QString &nome, const QString &dica, QWidget *pai) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setFixedWidth(44);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  // Lays out a pair of grids: the left list in column 0, the four buttons centred in column 1, the
  // right list in column 2, and the hint across the row below.
  auto par = [&](QWidget *aba, QTableWidget *esquerda, QTableWidget *direita, const QString &tituloE,
                 const QString &tituloD, QPushButton *b1, QPushButton *b2, QPushButton *b3, QPushButton *b4,
                 const QString &texto) {
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(tituloE, aba), 0, 0);
    g->addWidget(new QLabel(tituloD, aba), 0, 2);
    g->addWidget(esquerda, 1, 0);
    auto *botoes = new QVBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {b1, b2, b3, b4})
      botoes->addWidget(b);
    botoes->addStretch();
    g->addLayout(botoes, 1, 1);
    g->addWidget(direita, 1, 2);
    auto *rotulo = new QLabel(texto, aba);
    rotulo->setWordWrap(true);
    g->addWidget(rotulo, 2, 0, 1, 3);
    return g;
  };

  // "Empresa".
  auto *TabEmpresa = new QWidget(PageControl1);
  TabEmpresa->setObjectName(QStringLiteral("TabEmpresa"));
  const QStringList colunasEmpresa{QStringLiteral("Inscrição"), QStringLiteral("Razão Social"), QString()};
  // Column 0 shows the formatted inscription, and its item also carries the company key that moves
  // rely on.
  GridEmpDisp = Grade(colunasEmpresa, {135, 288, 0}, 1, QStringLiteral("GridEmpDisp"), 15 + 6, TabEmpresa);
  GridEmpSel = Grade(colunasEmpresa, {135, 288, 0}, 1, QStringLiteral("GridEmpSel"), 15 + 6, TabEmpresa);
  btnSelecionarEmp = botao(QStringLiteral(">"), QStringLiteral("btnSelecionarEmp"),
                           QStringLiteral("Seleciona Empresa"), TabEmpresa);
  btnSelecionarTodosEmp = botao(QStringLiteral(">>"), QStringLiteral("btnSelecionarTodosEmp"),
                                QStringLiteral("Seleciona todas as empresas"), TabEmpresa);
  btnDesmarcarEmp = botao(QStringLiteral("<"), QStringLiteral("btnDesmarcarEmp"),
                          QStringLiteral("Desfaz a seleção da empresa"), TabEmpresa);
  btnDesmarcarTodosEmp = botao(QStringLiteral("<<"), QStringLiteral("btnDesmarcarTodosEmp"),
                               QStringLiteral("Desfaz a seleção de todas as empresas"), TabEmpresa);
  auto *le = new QVBoxLayout(TabEmpresa);
  le->addLayout(par(TabEmpresa, GridEmpDisp, GridEmpSel, QStringLiteral("Disponíveis"),
                    QStringLiteral("Selecionadas"), btnSelecionarEmp, btnSelecionarTodosEmp, btnDesmarcarEmp,
                    btnDesmarcarTodosEmp,
                    QStringLiteral("Para selecionar, clique na empresa desejada e arraste-a para a lista ao lado ou "
                                   "utilize os botões.")));
  PageControl1->addTab(TabEmpresa, QStringLiteral("Empresa"));

  // "Trabalhador".
  auto *TabTrabalhador = new QWidget(PageControl1);
  TabTrabalhador->setObjectName(QStringLiteral("TabTrabalhador"));
  auto *lt = new QVBoxLayout(TabTrabalhador);
  auto *dados = new QGroupBox(QStringLiteral(" Dados da Empresa "), TabTrabalhador);
  auto *ld = new QHBoxLayout(dados);
  edtInscricao = new QLineEdit(dados);
  edtInscricao->setObjectName(QStringLiteral("edtInscricao"));
  edtInscricao->setReadOnly(true);
  edtInscricao->setFixedWidth(140);
  edtRazaoSocial = new QLineEdit(dados);
  edtRazaoSocial->setObjectName(QStringLiteral("edtRazaoSocial"));
  edtRazaoSocial->setReadOnly(true);
  ld->addWidget(new QLabel(QStringLiteral("Inscrição:"), dados));
  ld->addWidget(edtInscricao);
  ld->addWidget(new QLabel(QStringLiteral("Razão Social:"), dados));
  ld->addWidget(edtRazaoSocial, 1);
  lt->addWidget(dados);
  const QStringList colunasTrab{QString(), QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"),
                                QStringLiteral("Admissão"), QStringLiteral("Categoria")};
  // Column 0 shows only a movement-state icon; the name column stretches.
  GridTrabDisp = Grade(colunasTrab, {24, 108, 190, 84, 0}, 2, QStringLiteral("GridTrabDisp"), 17 + 4, TabTrabalhador);
  GridTrabSel = Grade(colunasTrab, {24, 108, 190, 84, 0}, 2, QStringLiteral("GridTrabSel"), 17 + 4, TabTrabalhador);
  btnSelecionarTrab = botao(QStringLiteral(">"), QStringLiteral("btnSelecionarTrab"),
                            QStringLiteral("Seleciona Trabalhador"), TabTrabalhador);
  btnSelecionarTodosTrab = botao(QStringLiteral(">>"), QStringLiteral("btnSelecionarTodosTrab"),
                                 QStringLiteral("Seleciona todos os trabalhadores"), TabTrabalhador);
  btnDesmarcarTrab = botao(QStringLiteral("<"), QStringLiteral("btnDesmarcarTrab"),
                           QStringLiteral("Desfaz a seleção do trabalhador"), TabTrabalhador);
  btnDesmarcarTodosTrab = botao(QStringLiteral("<<"), QStringLiteral("btnDesmarcarTodosTrab"),
                                QStringLiteral("Desfaz a seleção de todos os trabalhadores"), TabTrabalhador);
  lt->addLayout(par(TabTrabalhador, GridTrabDisp, GridTrabSel, QStringLiteral("Disponíveis"),
                    QStringLiteral("Selecionados"), btnSelecionarTrab, btnSelecionarTodosTrab, btnDesmarcarTrab,
                    btnDesmarcarTodosTrab,
                    QStringLiteral("Para selecionar, clique no trabalhador desejado e arraste-o para a lista ao lado "
                                   "ou utilize os botões.")));
  PageControl1->addTab(TabTrabalhador, QStringLiteral("Trabalhador"));

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnSolicitar = new QPushButton(QStringLiteral("&Solicitar"), this);
  btnSolicitar->setObjectName(QStringLiteral("btnSolicitar"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnSolicitar);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);
  // The dialog is fixed at its size hint, grown to at least 900 by 470.
  setFixedSize(sizeHint().expandedTo(QSize(900, 470)));

  connect(btnSelecionarEmp, &QPushButton::clicked, this, [this] { MoverEmpresas(true, false); });
  connect(btnSelecionarTodosEmp, &QPushButton::clicked, this, [this] { MoverEmpresas(true, true); });
  connect(btnDesmarcarEmp, &QPushButton::clicked, this, [this] { MoverEmpresas(false, false); });
  connect(btnDesmarcarTodosEmp, &QPushButton::clicked, this, [this] { MoverEmpresas(false, true); });
  connect(btnSelecionarTrab, &QPushButton::clicked, this, [this] { MoverTrabalhadores(true, false); });
  connect(btnSelecionarTodosTrab, &QPushButton::clicked, this, [this] { MoverTrabalhadores(true, true); });
  connect(btnDesmarcarTrab, &QPushButton::clicked, this, [this] { MoverTrabalhadores(false, false); });
  connect(btnDesmarcarTodosTrab, &QPushButton::clicked, this, [this] { MoverTrabalhadores(false, true); });
  connect(btnSolicitar, &QPushButton::clicked, this, &TfrmSolicitacaoIS::btnSolicitarClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Every tab change, in either direction, goes through MudarPagina, which can refuse it.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
    if (m_mudando)
      return;
    if (!MudarPagina(pagina)) {
      m_mudando = true;
      // There are only two tabs, so a refused change goes back to the other one. m_mudando keeps
      // that switch back from running MudarPagina again.
      PageControl1->setCurrentIndex(pagina == 1 ? 0 : 1);
      m_mudando = false;
    }
  });
  // The filter sits on the viewports because drag events reach the viewport, not the table itself.
  for (QTableWidget *g : {GridEmpDisp, GridEmpSel, GridTrabDisp, GridTrabSel}) {
    g->viewport()->installEventFilter(this);
    connect(g, &QTableWidget::itemSelectionChanged, this, &TfrmSolicitacaoIS::AtualizarBotoes);
  }
  // Each list sorts by a header click (by value, names as read; a second
  // click reverses); the buttons act on the entries highlighted.
  for (QTableWidget *g : {GridEmpDisp, GridEmpSel, GridTrabDisp, GridTrabSel})
    OrdenarPeloCabecalho(g);
  AtualizarBotoes();
}

bool TfrmSolicitacaoIS::eventFilter(QObject *objeto, QEvent *evento) {
  // A row dragged from one list and dropped on the other moves like its button.
  if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove || evento->type() == QEvent::Drop) {
    auto *e = static_cast<QDropEvent *>(evento);
    QObject *origem = e->source();
    const struct {
      QTableWidget *destino, *origem;
      std::function<void()> mover;
    } pares[] = {{GridEmpSel, GridEmpDisp, [this] { MoverEmpresas(true, false); }},
                 {GridEmpDisp, GridEmpSel, [this] { MoverEmpresas(false, false); }},
                 {GridTrabSel, GridTrabDisp, [this] { MoverTrabalhadores(true, false); }},
                 {GridTrabDisp, GridTrabSel, [this] { MoverTrabalhadores(false, false); }}};
    for (const auto &p : pares) {
      if (objeto != p.destino->viewport())
        continue;
      // A drag from anywhere but the paired list, including one within the same grid, is refused
      // and swallowed.
      if (origem != p.origem) {
        e->ignore();
        return true;
      }
      // The accepted drop carries IgnoreAction, so the source grid removes nothing by itself. The
      // lists move only on Drop, through the same call as the single-arrow button; DragEnter and
      // DragMove only accept.
      e->setDropAction(Qt::IgnoreAction);
      e->accept();
      if (evento->type() == QEvent::Drop)
        p.mover();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// The single-arrow buttons need a highlighted row; the double-arrow buttons need only a row in
// their source list.
void TfrmSolicitacaoIS::AtualizarBotoes() {
  auto marcada = [](QTableWidget *g) { return g->selectionModel() && g->selectionModel()->hasSelection(); };
  btnSelecionarEmp->setEnabled(marcada(GridEmpDisp));
  btnSelecionarTodosEmp->setEnabled(GridEmpDisp->rowCount() > 0);
  btnDesmarcarEmp->setEnabled(marcada(GridEmpSel));
  btnDesmarcarTodosEmp->setEnabled(GridEmpSel->rowCount() > 0);
  btnSelecionarTrab->setEnabled(marcada(GridTrabDisp));
  btnSelecionarTodosTrab->setEnabled(GridTrabDisp->rowCount() > 0);
  btnDesmarcarTrab->setEnabled(marcada(GridTrabSel));
  btnDesmarcarTodosTrab->setEnabled(GridTrabSel->rowCount() > 0);
}

// Returns false when the load fails or finds no company, so Abrir shows its message instead of an
// empty dialog. The first available row starts highlighted.
bool TfrmSolicitacaoIS::Preencher() {
  if (!CarregarEmpresasSolicitacao(m_disponiveis) || m_disponiveis.isEmpty())
    return false;
  std::sort(m_disponiveis.begin(), m_disponiveis.end(), MenorEmpresa);
  PreencherEmpresas(GridEmpDisp, m_disponiveis);
  GridEmpDisp->selectRow(0);
  return true;
}

void TfrmSolicitacaoIS::Abrir(QWidget *pai, TNavegacao *navegacao) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The main window is disabled for the whole run and enabled again after the dialog is gone.
  HabilitarJanela(navegacao, false);
  {
    // The dialog lives in this block, so it is destroyed before the main window is enabled again.
    TfrmSolicitacaoIS tela(pai, navegacao);
    // The tree must hold the declarant and at least one more record.
    const bool cadastro = Arvore().Registros().size() > 1;
    const bool preenchida = cadastro && tela.Preencher();
    // The wait cursor is removed before either the dialog or the message appears, on both paths.
    QApplication::restoreOverrideCursor();
    if (preenchida)
      tela.exec();
    else
      Erro("0088"_msg);
  }
  HabilitarJanela(navegacao, true);
}

// The first cell of each row carries the company key under PapelEntrada, and EntradasMarcadas
// reads it back, so the grid may show the rows in any order.
void TfrmSolicitacaoIS::PreencherEmpresas(QTableWidget *grade, const QList<TEmpresaSolicitacao> &lista) {
  grade->clearSelection();
  grade->setRowCount(static_cast<int>(lista.size()));
  for (int i = 0; i < lista.size(); ++i) {
    QTableWidgetItem *inscricao = Item(InscricaoExibida(lista[i]));
    inscricao->setData(PapelEntrada, Chave(lista[i]));
    grade->setItem(i, 0, inscricao);
    grade->setItem(i, 1, Item(lista[i].RazaoSocial));
    grade->setItem(i, 2, Item(QString::number(lista[i].TipoInscricao)));
  }
  ReordenarPeloCabecalho(grade);
  AtualizarBotoes();
}

// Walks de from the end so that takeAt never shifts an entry not yet visited. Companies are
// matched by key, not by row.
void TfrmSolicitacaoIS::MoverEmpresas(bool paraSelecionadas, bool todas) {
  QList<TEmpresaSolicitacao> &de = paraSelecionadas ? m_disponiveis : m_selecionadas;
  QList<TEmpresaSolicitacao> &para = paraSelecionadas ? m_selecionadas : m_disponiveis;
  QTableWidget *grade = paraSelecionadas ? GridEmpDisp : GridEmpSel;
  const QList<qint64> marcadas = EntradasMarcadas(grade);
  for (qsizetype i = de.size() - 1; i >= 0; --i) {
    if (!todas && !marcadas.contains(Chave(de.at(i))))
      continue;
    const TEmpresaSolicitacao e = de.takeAt(i);
    // A company taken back from the selection loses its worker lists.
    if (!paraSelecionadas) {
      m_listas.remove(Chave(e));
      if (m_atual == Chave(e))
        m_atual = -1;
    }
    para << e;
  }
  // Only the destination is re-sorted; the source keeps its order because removals don't disturb
  // it.
  std::sort(para.begin(), para.end(), MenorEmpresa);
  PreencherEmpresas(GridEmpDisp, m_disponiveis);
  PreencherEmpresas(GridEmpSel, m_selecionadas);
}

// Lists are made once per company key and kept until the company leaves the selection. A new
// company starts with every worker in selecionados and disponiveis empty. A failed load, or a
// company with no workers, returns false and caches nothing, so the next opening tries again.
bool TfrmSolicitacaoIS::CriarListas(const TEmpresaSolicitacao &e) {
  if (m_listas.contains(Chave(e)))
    return true;
  TListas l;
  if (!CarregarTrabalhadoresSolicitacao(e, l.selecionados) || l.selecionados.isEmpty())
    return false;
  m_listas.insert(Chave(e), l);
  return true;
}

// Exactly one company must be highlighted in the selected list: none gives 0116, more than one
// gives 0403.
bool TfrmSolicitacaoIS::MudarPagina(int pagina) {
  const QList<qint64> marcadas = EntradasMarcadas(GridEmpSel);
  if (marcadas.isEmpty()) {
    Erro("0116"_msg);
    return false;
  }
  if (marcadas.size() > 1) {
    Erro("0403"_msg);
    return false;
  }
  const auto marcada = std::find_if(m_selecionadas.cbegin(), m_selecionadas.cend(),
                                    [&marcadas](const TEmpresaSolicitacao &e) { return Chave(e) == marcadas.first(); });
  // A highlighted key that isn't in m_selecionadas is also treated as no choice.
  if (marcada == m_selecionadas.cend()) {
    Erro("0116"_msg);
    return false;
  }
  const TEmpresaSolicitacao e = *marcada;
  // Only entering the worker tab loads the lists. Going back to the company tab just makes the
  // company current, and a company without lists then shows two empty worker grids.
  if (pagina == 1 && !CriarListas(e)) {
    Erro("0350"_msg);
    return false;
  }
  m_atual = Chave(e);
  edtInscricao->setText(InscricaoExibida(e));
  edtRazaoSocial->setText(e.RazaoSocial);
  PreencherTrabalhadores();
  return true;
}

void TfrmSolicitacaoIS::PreencherTrabalhadores() {
  const auto preencher = [this](QTableWidget *g, const QList<TTrabalhadorSolicitacao> &lista) {
    const TUtilitarios &u = Utilitarios();
    g->clearSelection();
    g->setRowCount(static_cast<int>(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
      const TTrabalhadorSolicitacao &t = lista[i];
      // The state column shows only an icon; the state number is stored under PapelOrdemGrade as a
      // value for that column.
      auto *estado = Item(QString());
      estado->setIcon(TModeloArvore::Icone(IconeTrabalhador(t.EstadoMovimento)));
      estado->setData(PapelOrdemGrade, t.EstadoMovimento);
      // The entry is the worker's index in the list shown. It stays valid only until that list
      // changes, which is why every move refills both grids.
      estado->setData(PapelEntrada, i);
      g->setItem(i, 0, estado);
      g->setItem(i, 1, Item(u.FormatarPis(u.PreencherZerosEsquerda(QString::number(t.Pis), 11))));
      g->setItem(i, 2, Item(t.Nome));
      g->setItem(i, 3, Item(u.FormatarDataExibicao(t.Admissao)));
      g->setItem(i, 4, Item(QString::number(t.Categoria)));
    }
    ReordenarPeloCabecalho(g);
    AtualizarBotoes();
  };
  // An m_atual of -1, or a company with no lists yet, gives two empty grids.
  const auto it = m_listas.constFind(m_atual);
  preencher(GridTrabDisp, it == m_listas.cend() ? QList<TTrabalhadorSolicitacao>() : it->disponiveis);
  preencher(GridTrabSel, it == m_listas.cend() ? QList<TTrabalhadorSolicitacao>() : it->selecionados);
}

void TfrmSolicitacaoIS::MoverTrabalhadores(bool paraSelecionados, bool todos) {
  auto it = m_listas.find(m_atual);
  // With no current company lists, the buttons do nothing.
  if (it == m_listas.end())
    return;
  QList<TTrabalhadorSolicitacao> &de = paraSelecionados ? it->disponiveis : it->selecionados;
  QList<TTrabalhadorSolicitacao> &para = paraSelecionados ? it->selecionados : it->disponiveis;
  QTableWidget *grade = paraSelecionados ? GridTrabDisp : GridTrabSel;
  // The rows may be sorted on the screen: each row knows its entry.
  QList<qint64> indices;
  if (todos) {
    for (int i = 0; i < de.size(); ++i)
      indices << i;
  } else {
    indices = EntradasMarcadas(grade);
  }
  // Indices are ascending, so they are taken from the highest down. With entries {1, 3} marked,
  // entry 3 goes first, then entry 1; in the other order the old entry 3 would already have
  // shifted to 2.
  for (auto i = indices.crbegin(); i != indices.crend(); ++i)
    if (*i >= 0 && *i < de.size())
      para << de.takeAt(*i);
  // Moved workers are appended and the destination is sorted by name; the source keeps its order.
  std::sort(para.begin(), para.end(), [](const TTrabalhadorSolicitacao &a, const TTrabalhadorSolicitacao &b) {
    return a.Nome < b.Nome;
  });
  PreencherTrabalhadores();
}

void TfrmSolicitacaoIS::btnSolicitarClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnSolicitar->setEnabled(false);
  btnFechar->setEnabled(false);
  // Going back to the company tab with m_mudando set skips MudarPagina, so its checks and messages
  // don't run.
  m_mudando = true;
  PageControl1->setCurrentIndex(0);
  m_mudando = false;
  // fim enables the buttons again and removes one wait cursor. Each exit below calls it exactly
  // once, matching the cursor set at the start.
  const auto fim = [this] {
    btnSolicitar->setEnabled(true);
    btnFechar->setEnabled(true);
    QApplication::restoreOverrideCursor();
  };
  if (m_selecionadas.isEmpty()) {
    fim();
    Erro("0116"_msg);
    return;
  }
  std::sort(m_selecionadas.begin(), m_selecionadas.end(), MenorEmpresa);
  // The worker lists of the companies not opened yet are read off the
  // window's thread, with the reference tables read once for all of them (a
  // whole register's are 100,000 rows).
  QList<TEmpresaSolicitacao> faltam;
  // Only selected companies never opened are loaded here; opened ones keep the user's choices.
  for (const TEmpresaSolicitacao &e : m_selecionadas)
    if (!m_listas.contains(Chave(e)))
      faltam << e;
  if (!faltam.isEmpty()) {
    QHash<qint64, TListas> lidas;
    bool lidos = true;
    // The captures are by reference and are read right after the call, so LerForaDaLinhaPrincipal
    // must not return before the lambda ends.
    LerForaDaLinhaPrincipal([&faltam, &lidas, &lidos] {
      TReferenciasCadastro referencias;
      try {
        referencias.Carregar();
      } catch (const std::exception &) {
        lidos = false;
        return;
      }
      // A company whose load fails or has no workers is left out of lidas, and the loop below then
      // stops on 0228.
      for (const TEmpresaSolicitacao &e : faltam)
        if (TListas l; CarregarTrabalhadoresSolicitacao(e, l.selecionados, &referencias) && !l.selecionados.isEmpty())
          lidas.insert(Chave(e), l);
    });
    if (!lidos) {
      fim();
      Erro("0144"_msg);
      return;
    }
    m_listas.insert(lidas);
  }
  TArrRegRegistro registros;
  for (const TEmpresaSolicitacao &e : m_selecionadas) {
    // value() of a missing key gives empty lists, so a company whose workers never loaded, or
    // whose workers were all taken back, also ends in 0228.
    QList<TTrabalhadorSolicitacao> selecionados = m_listas.value(Chave(e)).selecionados;
    if (selecionados.isEmpty()) {
      fim();
      Erro("0228"_msg);
      return;
    }
    // Records run company by company in MenorEmpresa order, and each company's workers in PIS
    // order.
    std::sort(selecionados.begin(), selecionados.end(),
              [](const TTrabalhadorSolicitacao &a, const TTrabalhadorSolicitacao &b) { return a.Pis < b.Pis; });
    for (const TTrabalhadorSolicitacao &t : selecionados)
      registros.push_back(RegistroSolicitacao(e, t));
  }
  // Refills the selected list so it shows the order that was just sorted in place.
  PreencherEmpresas(GridEmpSel, m_selecionadas);
  TSolicitacaoSaldoRecisorio solicitacao;
  // The save dialog shows the normal cursor.
  QApplication::restoreOverrideCursor();
  const bool ok = solicitacao.GerarSolicitacao(registros, *InteracaoAtual());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fim();
  if (ok) {
    // The identifier is copied before the dialog closes; the closing message comes after accept.
    Identificador = solicitacao.Identificador;
    accept();
    // The window closes: where the request went is said on the way out.
    InformarConclusao(m_navegacao, solicitacao.Resumo(), true);
  } else if (!solicitacao.Mensagem.isEmpty()) {
    // An empty Mensagem shows nothing.
    Erro(solicitacao.Mensagem);
  }
}
