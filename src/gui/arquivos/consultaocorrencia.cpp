/*
 * A dialog that browses imported identification-key occurrences on three tabs: declarants, the
 * companies of the one declarant selected, and the workers of the one company selected. Each tab
 * is a sortable grid whose hidden columns carry the keys (identifier, company line, worker line)
 * that later steps read back from the selected rows. AbaMudou lets a forward tab change go ahead
 * only after MontarEmpresas or MontarTrabalhadores has filled the next grid. m_identificador and
 * m_linhaEmpresa remember what is already shown, so a grid is not rebuilt for the same selection.
 * Excluir deletes inside one transaction and then reloads, Imprimir builds a report from Selecao,
 * and CarregarOcorrenciaChaveIdentificacao imports a file through the progress window using the
 * operation registered when the program loads.
 */
#include "gui/arquivos/consultaocorrencia.h"

#include "gui/localizar.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/ocorrenciachave.h"
#include "dados/dbutils.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Operation 3 of the progress window: the loader on the worker thread,
// reporting to the window; its end-of-run dialog is the window's own.
const bool registrado = [] {
  TDefinicaoOperacao op;
  // A fresh loader is made for each run and reports its progress to the window that runs it.
  op.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    auto leitor = std::make_unique<TArqChaveIdentificacao>();
    leitor->Progresso = &janela;
    // The loader gets today as a day count from 30 Dec 1899, the same double form that Data()
    // formats; for example, 1 Jan 1900 gives 2.0.
    leitor->DataRetorno = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    return leitor;
  };
  op.Gerar = true;
  TfrmProgImporta::RegistrarOperacao(opChaveIdentificacao, std::move(op));
  // The lambda runs during static initialisation, so the operation is registered before
  // CarregarOcorrenciaChaveIdentificacao can open the window; the bool exists only to run it.
  return true;
}();

// The pictures of the declarant's state: accepted and rejected.
QIcon IconeEstado(const QString &estado) {
  // Any state other than "1" or "2" gets a null icon, so the cell stays blank while TextoEstado
  // gives "Sem Procuração".
  if (estado != QLatin1String("1") && estado != QLatin1String("2"))
    return {};
  // A transparent 16×16 pixmap, antialiased: a green check for "1" and a red cross for "2".
  QPixmap px(16, 16);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  if (estado == QLatin1String("1")) {
    p.setPen(QPen(QColor(0, 140, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
  } else {
    p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(px);
}

QString TextoEstado(const QString &estado) {
  if (estado == QLatin1String("1"))
    return QStringLiteral("Acatado");
  if (estado == QLatin1String("2"))
    return QStringLiteral("Rejeitado");
  return QStringLiteral("Sem Procuração");
}

// Day counts at or below NullDate show as empty text; the grids still keep the raw number as the
// sort key.
QString Data(double d) { return d <= NullDate ? QString() : Utilitarios().FormatarDataExibicao(d); }

// An item that sorts by its UserRole value when it has one (dates, numbers).
class TItem : public QTableWidgetItem {
public:
  // Items are selectable and enabled but never editable; a sort key is stored only when one is
  // given.
  explicit TItem(const QString &texto, const QVariant &ordem = {}) : QTableWidgetItem(texto) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (ordem.isValid())
      setData(Qt::UserRole, ordem);
  }
  // When both items carry a key they compare as numbers, so dates and guide identifiers sort by
  // value and not by text (as text, "10" would come before "9"). If either item has no key,
  // ordinary text order applies.
  bool operator<(const QTableWidgetItem &outro) const override {
    const QVariant a = data(Qt::UserRole), b = outro.data(Qt::UserRole);
    if (a.isValid() && b.isValid())
      return a.toDouble() < b.toDouble();
    return QTableWidgetItem::operator<(outro);
  }
};

// The column count comes from titulos; a width of 0 hides the column, and these hidden columns
// hold the keys the dialog reads back.
QTableWidget *Grade(const QStringList &titulos, const QList<int> &larguras, const QString &nome, QWidget *pai) {
  auto *g = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
  g->setObjectName(nome);
  g->setHorizontalHeaderLabels(titulos);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(20);
  g->setAlternatingRowColors(true);
  for (int i = 0; i < larguras.size(); ++i) {
    if (larguras.at(i) == 0)
      g->setColumnHidden(i, true);
    else
      g->setColumnWidth(i, larguras.at(i));
  }
  // The name column takes the width left over; the others show their texts whole.
  const int elastica = larguras.size() > 4 && larguras.at(0) == 22 ? 2 : 1;
  // For example, sgResponsavel has six widths starting with 22, so column 2 (Razão Social)
  // stretches; sgEmpresa and sgTrabalhador start with 130, so their column 1 stretches.
  g->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
  AcompanharColunas(g, elastica);
  g->setSortingEnabled(true);
  // The loaders turn sorting off while they fill a grid and back on afterwards; with it on,
  // setItem could move a row before all of its cells were set.
  g->sortByColumn(1, Qt::AscendingOrder);
  return g;
}

QLineEdit *Leitura(const QString &nome, int largura, QWidget *pai) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setFixedWidth(largura);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// An information box with only OK unless another type is given.
void Mensagem(const QString &chave, TTipoDialogo tipo = mtInformacao) {
  MostrarMensagem(chave, tipo, mbOKApenas, mbOK);
}

} // namespace

TfrmConsultaOcorrenciaChaveIdentificacao::TfrmConsultaOcorrenciaChaveIdentificacao(QWidget *pai)
    : QDialog(pai), m_responsavel(std::make_unique<TResponsavelHmlgo>()) {
  setObjectName(QStringLiteral("frmConsultaOcorrenciaChaveIdentificacao"));
  setWindowTitle(QStringLiteral("Consulta Ocorrência Chave Identificação"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);
  pgcGuias = new QTabWidget(this);
  pgcGuias->setObjectName(QStringLiteral("pgcGuias"));
  layout->addWidget(pgcGuias);

  auto caixa = [](const QString &nome, const QString &texto, QWidget *pai) {
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
  };
  // The same "Dados do Responsável" group goes on the company and worker tabs; the suffix "2"
  // keeps the second set's object names distinct.
  auto dadosResponsavel = [this](QWidget *pai, QLineEdit *&insc, QLineEdit *&nome, const QString &sufixo) {
    auto *g = new QGroupBox(QStringLiteral(" Dados do Responsável "), pai);
    auto *l = new QHBoxLayout(g);
    insc = Leitura(QStringLiteral("edtInscricaoResponsavel") + sufixo, 150, g);
    nome = Leitura(QStringLiteral("edtNomeResponsavel") + sufixo, 330, g);
    l->addWidget(insc);
    l->addWidget(nome);
    l->addStretch();
    return g;
  };

  // Declarant.
  auto *abaR = new QWidget(pgcGuias);
  auto *lr = new QVBoxLayout(abaR);
  // Columns: state icon, inscription, name, date, then the hidden identifier (4) and state (5).
  sgResponsavel = Grade({QString(), QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                         QStringLiteral("Data Recebimento"), QString(), QString()},
                        {22, 130, 330, 125, 0, 0}, QStringLiteral("sgResponsavel"), abaR);
  chkResponsavel = caixa(QStringLiteral("chkResponsavel"), QStringLiteral("&Selecionar Todas"), abaR);
  lr->addWidget(sgResponsavel);
  lr->addWidget(chkResponsavel);
  // The order of addTab gives the indexes that abaResponsavel, abaEmpresa and abaTrabalhador are
  // compared against.
  pgcGuias->addTab(abaR, QStringLiteral("Responsável"));

  // Company.
  auto *abaE = new QWidget(pgcGuias);
  auto *le = new QVBoxLayout(abaE);
  le->addWidget(dadosResponsavel(abaE, edtInscricaoResponsavel, edtNomeResponsavel, QString()));
  // The hidden columns hold the declarant identifier (3) and the company line (4) that
  // PosicionarLinha and ExcluirLinha take.
  sgEmpresa = Grade({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"), QStringLiteral("Identificador"),
                     QString(), QString()},
                    {130, 330, 130, 0, 0}, QStringLiteral("sgEmpresa"), abaE);
  chkEmpresa = caixa(QStringLiteral("chkEmpresa"), QStringLiteral("&Selecionar Todas"), abaE);
  le->addWidget(sgEmpresa);
  le->addWidget(chkEmpresa);
  pgcGuias->addTab(abaE, QStringLiteral("Empresa"));

  // Worker.
  auto *abaT = new QWidget(pgcGuias);
  auto *lt = new QVBoxLayout(abaT);
  lt->addWidget(dadosResponsavel(abaT, edtInscricaoResponsavel2, edtNomeResponsavel2, QStringLiteral("2")));
  auto *ge = new QGroupBox(QStringLiteral(" Dados da Empresa "), abaT);
  auto *lge = new QHBoxLayout(ge);
  edtInscricaoEmpresa = Leitura(QStringLiteral("edtInscricaoEmpresa"), 150, ge);
  edtNomeEmpresa = Leitura(QStringLiteral("edtNomeEmpresa"), 330, ge);
  lge->addWidget(edtInscricaoEmpresa);
  lge->addWidget(edtNomeEmpresa);
  lge->addStretch();
  lt->addWidget(ge);
  // The hidden column 4 holds the worker line that Selecao passes to the report.
  sgTrabalhador = Grade({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                         QStringLiteral("Categoria"), QString()},
                        {130, 300, 100, 70, 0}, QStringLiteral("sgTrabalhador"), abaT);
  chkTrabalhador = caixa(QStringLiteral("chkTrabalhador"), QStringLiteral("&Selecionar Todos"), abaT);
  lt->addWidget(sgTrabalhador);
  lt->addWidget(chkTrabalhador);
  pgcGuias->addTab(abaT, QStringLiteral("Trabalhador"));

  auto *botoes = new QHBoxLayout;
  auto botao = [this, botoes](const QString &nome, const QString &texto) {
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nome);
    // With auto-default off, Enter does not press one of these buttons.
    b->setAutoDefault(false);
    botoes->addWidget(b);
    return b;
  };
  botoes->addStretch();
  btnLocalizar = botao(QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"));
  btnExcluir = botao(QStringLiteral("btnExcluir"), QStringLiteral("Excl&uir"));
  btnImprimir = botao(QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir"));
  btnCancelar = botao(QStringLiteral("btnCancelar"), QStringLiteral("&Fechar"));
  // AtualizarBotoes enables it later, on any tab other than the declarant one.
  btnLocalizar->setEnabled(false);
  layout->addLayout(botoes);
  setFixedSize(660, 470);

  // Every tab change, whether from a click, a double-click or MudarAba, passes through AbaMudou's
  // checks.
  connect(pgcGuias, &QTabWidget::currentChanged, this, &TfrmConsultaOcorrenciaChaveIdentificacao::AbaMudou);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnExcluir, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::Excluir);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::Imprimir);
  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::AbrirLocalizar);
  // A selection change keeps the "Selecionar Todas" box in step with the grid.
  connect(sgResponsavel, &QTableWidget::itemSelectionChanged, this,
          [this] { CliqueGrade(sgResponsavel, chkResponsavel); });
  connect(sgEmpresa, &QTableWidget::itemSelectionChanged, this, [this] { CliqueGrade(sgEmpresa, chkEmpresa); });
  connect(sgTrabalhador, &QTableWidget::itemSelectionChanged, this,
          [this] { CliqueGrade(sgTrabalhador, chkTrabalhador); });
  // A double-click only asks for the next tab; AbaMudou still decides whether the change is
  // allowed.
  connect(sgResponsavel, &QTableWidget::cellDoubleClicked, this, [this] { MudarAba(abaEmpresa); });
  connect(sgEmpresa, &QTableWidget::cellDoubleClicked, this, [this] { MudarAba(abaTrabalhador); });
  // clicked is emitted only by the user, so CliqueGrade's setChecked does not call MarcarTodas
  // again.
  connect(chkResponsavel, &QCheckBox::clicked, this, [this](bool v) { MarcarTodas(sgResponsavel, v); });
  connect(chkEmpresa, &QCheckBox::clicked, this, [this](bool v) { MarcarTodas(sgEmpresa, v); });
  connect(chkTrabalhador, &QCheckBox::clicked, this, [this](bool v) { MarcarTodas(sgTrabalhador, v); });
}

TfrmConsultaOcorrenciaChaveIdentificacao::~TfrmConsultaOcorrenciaChaveIdentificacao() = default;

// The declarants load before the dialog is shown. With no rows, "RE0087" appears and the dialog
// never opens; a failed load shows "ZV0144" first.
void TfrmConsultaOcorrenciaChaveIdentificacao::Abrir(QWidget *pai) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TfrmConsultaOcorrenciaChaveIdentificacao janela(pai);
  const bool temLinhas = janela.CarregarResponsaveis();
  QApplication::restoreOverrideCursor();
  if (!temLinhas) {
    Mensagem(QStringLiteral("RE") + "0087"_msg);
    return;
  }
  janela.exec();
}

QString TfrmConsultaOcorrenciaChaveIdentificacao::Texto(const QTableWidget *grade, int linha, int coluna) const {
  const QTableWidgetItem *i = grade->item(linha, coluna);
  // A cell with no item reads as empty text.
  return i ? i->text() : QString();
}

QList<int> TfrmConsultaOcorrenciaChaveIdentificacao::LinhasSelecionadas(const QTableWidget *grade) const {
  QList<int> linhas;
  // Only fully selected rows count; they are returned in ascending order of their current, sorted
  // position.
  for (const QModelIndex &i : grade->selectionModel()->selectedRows())
    linhas << i.row();
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

bool TfrmConsultaOcorrenciaChaveIdentificacao::CarregarResponsaveis() {
  sgResponsavel->setSortingEnabled(false);
  // Emptying the grid and clearing m_identificador below make the next MontarEmpresas rebuild the
  // companies.
  sgResponsavel->setRowCount(0);
  if (!m_responsavel->CarregarOcorrencias()) {
    Mensagem(QStringLiteral("ZV") + "0144"_msg, mtErro);
    return false;
  }
  TResponsavelHmlgo &r = *m_responsavel;
  // The record set is walked as a cursor: CarregarCampos copies the current record into the
  // object's fields before they are read.
  for (r.Primeiro(); !r.FimDeDados(); r.Proximo()) {
    r.CarregarCampos();
    const int n = sgResponsavel->rowCount();
    sgResponsavel->insertRow(n);
    auto *estado = new TItem(QString());
    estado->setIcon(IconeEstado(r.Estado));
    estado->setToolTip(TextoEstado(r.Estado));
    sgResponsavel->setItem(n, 0, estado);
    sgResponsavel->setItem(n, 1, new TItem(FormatarInscricaoOcorrencia(r.TipoInscricao, r.Inscricao)));
    sgResponsavel->setItem(n, 2, new TItem(r.RazaoSocial.trimmed()));
    sgResponsavel->setItem(n, 3, new TItem(Data(r.DataRetorno), r.DataRetorno));
    sgResponsavel->setItem(n, 4, new TItem(r.Identificador));
    sgResponsavel->setItem(n, 5, new TItem(r.Estado));
  }
  // Turning sorting back on re-sorts the rows by the header's current indicator.
  sgResponsavel->setSortingEnabled(true);
  if (sgResponsavel->rowCount() > 0)
    sgResponsavel->selectRow(0);
  m_identificador.clear();
  AtualizarBotoes();
  return sgResponsavel->rowCount() > 0;
}

// This needs exactly one selected declarant. The same identifier with rows already shown reuses
// the grid; otherwise both dependent grids are emptied and m_linhaEmpresa is reset to -1, so
// MontarTrabalhadores rebuilds too.
bool TfrmConsultaOcorrenciaChaveIdentificacao::MontarEmpresas() {
  const QList<int> sel = LinhasSelecionadas(sgResponsavel);
  if (sel.size() != 1)
    return false;
  const QString id = Texto(sgResponsavel, sel.first(), 4);
  if (id == m_identificador && sgEmpresa->rowCount() > 0)
    return true;
  m_identificador = id;
  m_linhaEmpresa = -1;
  sgEmpresa->setSortingEnabled(false);
  sgEmpresa->setRowCount(0);
  sgTrabalhador->setRowCount(0);
  // If the identifier cannot be found, the grids stay empty and the tab change is undone by
  // AbaMudou.
  if (!m_responsavel->LocalizarIdentificador(id))
    return false;
  // The declarant's inscription and name are copied into the header groups of both the company and
  // worker tabs.
  edtInscricaoResponsavel->setText(Texto(sgResponsavel, sel.first(), 1));
  edtNomeResponsavel->setText(Texto(sgResponsavel, sel.first(), 2));
  edtInscricaoResponsavel2->setText(edtInscricaoResponsavel->text());
  edtNomeResponsavel2->setText(edtNomeResponsavel->text());
  TEmpresaHmlgo &e = m_responsavel->Empresas();
  // The loop also stops when there is no data set, so a declarant without companies yields an
  // empty grid and false.
  for (e.Primeiro(); e.ObterDataSet() && !e.FimDeDados(); e.Proximo()) {
    e.CarregarCampos();
    const int n = sgEmpresa->rowCount();
    sgEmpresa->insertRow(n);
    sgEmpresa->setItem(n, 0, new TItem(FormatarInscricaoOcorrencia(e.TipoInscricao, e.Inscricao)));
    sgEmpresa->setItem(n, 1, new TItem(e.RazaoSocial.trimmed()));
    // The guide identifier sorts by its raw number, not by its formatted text.
    sgEmpresa->setItem(n, 2, new TItem(FormatarIdentificadorGuia(e.IdentificadorGuia),
                                       static_cast<double>(e.IdentificadorGuia)));
    sgEmpresa->setItem(n, 3, new TItem(e.Identificador));
    sgEmpresa->setItem(n, 4, new TItem(QString::number(e.LinhaEmpresa)));
  }
  sgEmpresa->setSortingEnabled(true);
  if (sgEmpresa->rowCount() > 0)
    sgEmpresa->selectRow(0);
  return sgEmpresa->rowCount() > 0;
}

bool TfrmConsultaOcorrenciaChaveIdentificacao::MontarTrabalhadores() {
  const QList<int> sel = LinhasSelecionadas(sgEmpresa);
  if (sel.size() != 1)
    return false;
  // The company's key is its hidden line number, not its row position, which changes when the grid
  // is sorted.
  const int linhaEmpresa = Texto(sgEmpresa, sel.first(), 4).toInt();
  // The grid already shows that company (a search may have selected a worker).
  if (linhaEmpresa == m_linhaEmpresa && sgTrabalhador->rowCount() > 0)
    return true;
  m_linhaEmpresa = linhaEmpresa;
  sgTrabalhador->setSortingEnabled(false);
  sgTrabalhador->setRowCount(0);
  TEmpresaHmlgo &e = m_responsavel->Empresas();
  // PosicionarLinha relies on m_identificador, so MontarEmpresas must have run for the declarant
  // shown.
  if (!e.PosicionarLinha(m_identificador, QString::number(linhaEmpresa)))
    return false;
  edtInscricaoEmpresa->setText(Texto(sgEmpresa, sel.first(), 0));
  edtNomeEmpresa->setText(Texto(sgEmpresa, sel.first(), 1));
  TEmpregadoHmlgo &t = e.Empregados();
  const TUtilitarios &u = Utilitarios();
  for (t.Primeiro(); t.ObterDataSet() && !t.FimDeDados(); t.Proximo()) {
    t.CarregarCampos();
    const int n = sgTrabalhador->rowCount();
    sgTrabalhador->insertRow(n);
    sgTrabalhador->setItem(n, 0, new TItem(u.FormatarPis(QString::number(t.PIS))));
    sgTrabalhador->setItem(n, 1, new TItem(t.Nome.trimmed()));
    sgTrabalhador->setItem(n, 2, new TItem(Data(t.Admissao), t.Admissao));
    // The category is padded to two digits, so 5 shows as "05" and text order matches number order
    // below 100.
    sgTrabalhador->setItem(n, 3, new TItem(QStringLiteral("%1").arg(t.Categoria, 2, 10, QLatin1Char('0'))));
    sgTrabalhador->setItem(n, 4, new TItem(QString::number(t.LinhaEmpregado)));
  }
  sgTrabalhador->setSortingEnabled(true);
  if (sgTrabalhador->rowCount() > 0)
    sgTrabalhador->selectRow(0);
  return sgTrabalhador->rowCount() > 0;
}

int TfrmConsultaOcorrenciaChaveIdentificacao::MudarAba(int aba) {
  pgcGuias->setCurrentIndex(aba);
  // The index is read back because AbaMudou may switch straight back during setCurrentIndex; a
  // caller can see whether the change held.
  return pgcGuias->currentIndex();
}

void TfrmConsultaOcorrenciaChaveIdentificacao::AbaMudou(int aba) {
  // m_mudando stops the recursion caused by voltar's own setCurrentIndex.
  if (m_mudando)
    return;
  // m_abaAnterior is the last tab that was allowed, and it decides which checks apply.
  const int anterior = m_abaAnterior;
  auto voltar = [this](int para, const QString &mensagem) {
    m_mudando = true;
    pgcGuias->setCurrentIndex(para);
    m_mudando = false;
    m_abaAnterior = para;
    AtualizarBotoes();
    if (!mensagem.isEmpty())
      Mensagem(mensagem);
  };
  // Leaving the declarant tab needs exactly one selected row, otherwise "ZV0229" appears. A jump
  // straight to the worker tab is sent back without a message, and so is a company tab that
  // MontarEmpresas cannot fill. For example, with two declarants selected, clicking Empresa
  // returns to Responsável with "ZV0229".
  if (anterior == abaResponsavel && aba != abaResponsavel) {
    if (sgResponsavel->rowCount() == 0 || LinhasSelecionadas(sgResponsavel).size() != 1)
      return voltar(abaResponsavel, QStringLiteral("ZV") + "0229"_msg);
    if (aba == abaTrabalhador || !MontarEmpresas())
      return voltar(abaResponsavel, {});
  } else if (anterior == abaEmpresa && aba == abaTrabalhador) {
    if (LinhasSelecionadas(sgEmpresa).size() != 1)
      return voltar(abaEmpresa, QStringLiteral("ZV") + "0229"_msg);
    if (!MontarTrabalhadores())
      return voltar(abaEmpresa, {});
  }
  m_abaAnterior = aba;
  AtualizarBotoes();
}

void TfrmConsultaOcorrenciaChaveIdentificacao::AtualizarBotoes() {
  const int aba = pgcGuias->currentIndex();
  // Deletion is offered only for declarants or companies with rows, never on the worker tab.
  btnExcluir->setEnabled((aba == abaResponsavel && sgResponsavel->rowCount() > 0) ||
                         (aba == abaEmpresa && sgEmpresa->rowCount() > 0));
  btnLocalizar->setEnabled(aba != abaResponsavel);
  // The report is built from exactly one declarant, whichever tab is shown.
  btnImprimir->setEnabled(LinhasSelecionadas(sgResponsavel).size() == 1);
}

void TfrmConsultaOcorrenciaChaveIdentificacao::CliqueGrade(QTableWidget *grade, QCheckBox *caixa) {
  const int n = grade->rowCount();
  // The box is checked only when every row is selected; an empty grid leaves it unchecked.
  caixa->setChecked(n > 0 && LinhasSelecionadas(grade).size() == n);
  AtualizarBotoes();
}

// Unchecking "Selecionar Todas" falls back to selecting the first row, when there is one.
void TfrmConsultaOcorrenciaChaveIdentificacao::MarcarTodas(QTableWidget *grade, bool todas) {
  if (todas)
    grade->selectAll();
  else if (grade->rowCount() > 0)
    grade->selectRow(0);
  AtualizarBotoes();
}

// Finds the first row, in the current order, whose column equals valor ignoring case; with
// contendo, a row that contains it also matches. For example, "silva" matches "Maria Silva" only
// when contendo is true. A match is selected alone and scrolled into view.
bool TfrmConsultaOcorrenciaChaveIdentificacao::SelecionarPrimeira(QTableWidget *grade, int coluna,
                                                                 const QString &valor, bool contendo) {
  for (int i = 0; i < grade->rowCount(); ++i) {
    const QString t = Texto(grade, i, coluna);
    if (t.compare(valor, Qt::CaseInsensitive) == 0 || (contendo && t.contains(valor, Qt::CaseInsensitive))) {
      grade->clearSelection();
      grade->selectRow(i);
      grade->scrollToItem(grade->item(i, coluna));
      return true;
    }
  }
  return false;
}

// INSCRICAO and RAZAO search the company grid of the declarant shown, and NOME searches the worker
// grid shown; these do not change tab except to show a found worker. A blank value or no match
// shows "ZV0092".
bool TfrmConsultaOcorrenciaChaveIdentificacao::Localizar(const QString &tipo, const QString &valor) {
  const TUtilitarios &u = Utilitarios();
  const QString v = valor.trimmed();
  bool achou = false;
  if (!v.isEmpty()) {
    if (tipo == QLatin1String("INSCRICAO")) {
      const QString digitos = u.SomenteDigitos(v);
      // The digits are tried first as a CNPJ padded to 14 (for example, "123" becomes
      // "00000000000123" before formatting), then as a CEI, and finally as the typed text.
      achou = (!digitos.isEmpty() &&
               (SelecionarPrimeira(sgEmpresa, 0, u.FormatarCnpj(digitos.rightJustified(14, QLatin1Char('0'))), false) ||
                SelecionarPrimeira(sgEmpresa, 0, u.FormatarCei(digitos), false))) ||
              SelecionarPrimeira(sgEmpresa, 0, v, false);
    } else if (tipo == QLatin1String("RAZAO")) {
      achou = SelecionarPrimeira(sgEmpresa, 1, v, true);
    } else if (tipo == QLatin1String("PIS/PASEP")) {
      // A separate object runs the PIS query, so m_responsavel's cursors are not moved.
      TEmpregadoHmlgo busca;
      const QString digitos = u.SomenteDigitos(v);
      if (busca.LocalizarPorPIS(digitos)) {
        // The first occurrence of the PIS in the file on screen, when there is one.
        int linhaEmpresa = -1;
        for (busca.Primeiro(); !busca.FimDeDados(); busca.Proximo()) {
          busca.CarregarCampos();
          if (busca.Identificador == m_identificador) {
            linhaEmpresa = busca.LinhaEmpresa;
            break;
          }
        }
        // The company is chosen by its hidden line before MontarTrabalhadores runs, because that
        // method reads the selected company row.
        if (linhaEmpresa >= 0 && SelecionarPrimeira(sgEmpresa, 4, QString::number(linhaEmpresa), false) &&
            MontarTrabalhadores())
          achou = SelecionarPrimeira(sgTrabalhador, 0, u.FormatarPis(digitos), false);
      }
      // The move goes through AbaMudou; from the company tab its check holds because one company
      // row was just selected.
      if (achou)
        MudarAba(abaTrabalhador);
    } else if (tipo == QLatin1String("NOME")) {
      achou = SelecionarPrimeira(sgTrabalhador, 1, v, true);
      if (achou)
        MudarAba(abaTrabalhador);
    }
  }
  if (!achou)
    Mensagem(QStringLiteral("ZV") + "0092"_msg);
  AtualizarBotoes();
  return achou;
}

void TfrmConsultaOcorrenciaChaveIdentificacao::AbrirLocalizar() {
  const QString chave =
      pgcGuias->currentIndex() == abaEmpresa ? PesquisarEmpresa(3, this) : PesquisarTrabalhador(this);
  if (chave.isEmpty())
    return;
  const TChaveBusca busca = SepararChave(chave);
  Localizar(busca.Tipo, busca.Valor);
}

void TfrmConsultaOcorrenciaChaveIdentificacao::Excluir() {
  const int aba = pgcGuias->currentIndex();
  QTableWidget *grade = aba == abaEmpresa ? sgEmpresa : sgResponsavel;
  // The worker tab never deletes; the button is also disabled there.
  if (aba == abaTrabalhador)
    return;
  const QList<int> sel = LinhasSelecionadas(grade);
  if (sel.isEmpty())
    return;
  // "ZV0036" must be confirmed, and Não is the default.
  if (MostrarMensagem(QStringLiteral("ZV") + "0036"_msg, mtConfirmacao, mbSimNao, mbNao) != mrYes)
    return;
  // A single selected row is remembered so that the selection lands near it after the reload.
  const int anterior = sel.size() == 1 ? sel.first() : -1;
  bool voltarResponsavel = false;
  try {
    TTransacao transacao;
    // There are three cases: selected declarants by their hidden identifier; the whole declarant
    // when "Selecionar Todas" is checked on the company tab, which then returns to the declarant
    // tab; or each selected company line of that declarant.
    if (aba == abaResponsavel) {
      for (int l : sel)
        m_responsavel->Excluir(Texto(sgResponsavel, l, 4));
    } else if (chkEmpresa->isChecked()) {
      m_responsavel->DefinirEmpresas(nullptr);
      m_responsavel->Excluir(m_identificador);
      voltarResponsavel = true;
    } else {
      TEmpresaHmlgo empresa;
      for (int l : sel) {
        empresa.Identificador = Texto(sgEmpresa, l, 3);
        empresa.ExcluirLinha(Texto(sgEmpresa, l, 4).toInt());
      }
      m_responsavel->DefinirEmpresas(nullptr);
    }
    // Everything is committed together; Confirmar is reached only when every deletion succeeded.
    transacao.Confirmar();
  } catch (const std::exception &) {
    // The transaction was rolled back: the grids keep their rows.
    Mensagem(QStringLiteral("ZV") + "0144"_msg, mtErro);
    return;
  }
  if (aba == abaResponsavel || voltarResponsavel) {
    CarregarResponsaveis();
    if (sgResponsavel->rowCount() == 0) {
      // With no declarant left, the dialog closes.
      accept();
      return;
    }
    if (anterior >= 0 && !voltarResponsavel)
      sgResponsavel->selectRow(qMin(anterior, sgResponsavel->rowCount() - 1));
    m_identificador.clear();
    sgEmpresa->setRowCount(0);
    if (voltarResponsavel) {
      // m_mudando makes AbaMudou ignore this switch, so m_abaAnterior is set by hand.
      m_mudando = true;
      pgcGuias->setCurrentIndex(abaResponsavel);
      m_mudando = false;
      m_abaAnterior = abaResponsavel;
    }
  } else {
    // Clearing the identifier forces MontarEmpresas to rebuild from the declarant that is still
    // selected, rather than reuse the old rows.
    m_identificador.clear();
    MontarEmpresas();
    if (anterior >= 0 && sgEmpresa->rowCount() > 0)
      sgEmpresa->selectRow(qMin(anterior, sgEmpresa->rowCount() - 1));
  }
  if (sgEmpresa->rowCount() == 0)
    chkEmpresa->setChecked(false);
  AtualizarBotoes();
}

TSelecaoOcorrencia TfrmConsultaOcorrenciaChaveIdentificacao::Selecao() const {
  TSelecaoOcorrencia s;
  s.Aba = pgcGuias->currentIndex();
  const QList<int> resp = LinhasSelecionadas(sgResponsavel);
  if (!resp.isEmpty())
    s.Identificador = Texto(sgResponsavel, resp.first(), 4);
  for (int l : LinhasSelecionadas(sgEmpresa))
    s.LinhasEmpresa << Texto(sgEmpresa, l, 4).toInt();
  // With no company selected, the report falls back to the company whose workers were last shown
  // (-1 if none).
  s.LinhaEmpresa = s.LinhasEmpresa.isEmpty() ? m_linhaEmpresa : s.LinhasEmpresa.first();
  for (int l : LinhasSelecionadas(sgTrabalhador))
    s.LinhasEmpregado << Texto(sgTrabalhador, l, 4).toInt();
  const QHeaderView *he = sgEmpresa->horizontalHeader();
  // Sort columns become 1-based and clamped: company 0..2 gives 1..3, worker 0..3 gives 1..4. An
  // indicator of -1 gives 1, and the hidden line column 4 gives 4.
  s.OrdemEmpresa = qBound(0, he->sortIndicatorSection(), 2) + 1;
  s.EmpresaDecrescente = he->sortIndicatorOrder() == Qt::DescendingOrder;
  const QHeaderView *ht = sgTrabalhador->horizontalHeader();
  s.OrdemEmpregado = qBound(0, ht->sortIndicatorSection(), 3) + 1;
  s.EmpregadoDecrescente = ht->sortIndicatorOrder() == Qt::DescendingOrder;
  return s;
}

void TfrmConsultaOcorrenciaChaveIdentificacao::Imprimir() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TRelOcorrenciaChaveIdentificacao relatorio;
  bool montado = false;
  try {
    // Montar returning false means there is nothing to print ("RE0086"); an exception gives
    // "ZV0144". The wait cursor is restored before either message.
    montado = relatorio.Montar(Selecao());
  } catch (const std::exception &) {
    QApplication::restoreOverrideCursor();
    Mensagem(QStringLiteral("ZV") + "0144"_msg, mtErro);
    return;
  }
  QApplication::restoreOverrideCursor();
  if (!montado) {
    Mensagem(QStringLiteral("RE") + "0086"_msg);
    return;
  }
  Visualizar(relatorio);
}

void TfrmConsultaOcorrenciaChaveIdentificacao::keyPressEvent(QKeyEvent *evento) {
  // The Alt key alone is swallowed.
  if (evento->key() == Qt::Key_Alt) {
    evento->accept();
    return;
  }
  QDialog::keyPressEvent(evento);
}

void CarregarOcorrenciaChaveIdentificacao(QWidget *pai) {
  // The file dialog starts in the program folder's occurrence subfolder; a cancelled or blank
  // choice returns without opening the window.
  const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(
      QStringLiteral("Selecione o arquivo de ocorrência chave identificação para importação"),
      QStringLiteral("Arquivo de Ocorrência Chave Identificação (*.ZV *.zv);;Todos os arquivos (*)"),
      QStringLiteral("*.ZV"), QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Arquivo de Ocorrencia")));
  if (arquivo.trimmed().isEmpty())
    return;
  TfrmProgImporta janela(pai);
  janela.NomeArquivo = arquivo;
  // The three step names are shown by the progress window while it runs the operation registered
  // for opChaveIdentificacao.
  janela.PrepararProgresso(opChaveIdentificacao, QStringLiteral("Importação de Arquivo Chave Identificação"),
                           {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                            QStringLiteral("Incluindo informações na base")});
  janela.exec();
  // AguardarWorker runs after exec returns and before the window is destroyed at the end of the
  // function.
  janela.AguardarWorker();
}
