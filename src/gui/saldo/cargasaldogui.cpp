/*
 * Drives the rescission balance load from a chosen .ZVF file and the screens around it.
 * ExecutarCargaSaldo runs the load on the progress window's worker, through the operation
 * registered at static initialization. When the worker ends, FinalizarCarga runs on the main
 * thread, reports what was stored and hands FinalizarCargaSaldo two actions: the confirmation
 * dialog for pending workers and opening the consultation. The confirmation dialog maps each grid
 * row back to its pending entry through a stored index, so sorting never breaks Selecionados. The
 * consultation shows companies on one tab and the current company's workers on the other, and
 * reloads from the database after each delete.
 */
#include "gui/saldo/cargasaldogui.h"
#include "dialogos/cargasaldo.h"

#include "gui/localizar.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "app/resumos.h"
#include "cadastro/trabalhador.h"
#include "gui/modeloarvore.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "relatorios/relsaldo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dialogos/oferta.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Read-only grid item: selectable and enabled, never editable.
class TItem : public QTableWidgetItem {
public:
  explicit TItem(const QString &texto, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) : QTableWidgetItem(texto) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setTextAlignment(a);
  }
  // Sorts by its UserRole value when it has one (amounts, dates, keys).
  bool operator<(const QTableWidgetItem &outro) const override {
    const QVariant a = data(Qt::UserRole);
    const QVariant b = outro.data(Qt::UserRole);
    // String comparison gives numeric order only because Ordem, OrdemValor and the inscription
    // keys pad their numbers to a fixed width.
    if (a.isValid() && b.isValid())
      return a.toString() < b.toString();
    return QTableWidgetItem::operator<(outro);
  }
};

// Items made without a key sort by their text.
QTableWidgetItem *Item(const QString &texto, const QVariant &ordem = QVariant(),
                       Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
  auto *i = new TItem(texto, a);
  if (ordem.isValid())
    i->setData(Qt::UserRole, ordem);
  return i;
}

// The value is shifted by 1000000 and padded to 12 digits, so string order follows numeric order
// even a little below zero; 45000.0 becomes "000001045000".
QString Ordem(double data) { return QStringLiteral("%1").arg(static_cast<qint64>(data + 1000000), 12, 10, QLatin1Char('0')); }
// Amounts are rounded to whole cents and padded to 18 digits; 12.34 gives 1234, shown as
// "000000000000001234".
QString OrdemValor(double v) { return QStringLiteral("%1").arg(static_cast<qint64>(v * 100 + 0.5), 18, 10, QLatin1Char('0')); }

QString Inscricao(int tipo, qint64 inscricao) { return TextoInscricaoRelatorio(tipo, inscricao); }
QString Pis(qint64 pis) {
  // The PIS is padded to 11 digits before the mask; 123 is masked from "00000000123".
  return Utilitarios().FormatarPis(Utilitarios().PreencherZerosEsquerda(QString::number(pis), 11));
}
// Zero or negative dates show as blank.
QString Data(double d) { return d > 0 ? Utilitarios().FormatarDataExibicao(d) : QString(); }

int Mensagem(const QString &chave, TTipoDialogo tipo, TBotoes botoes = mbOKApenas, int padrao = mbOK) {
  return MostrarMensagem(chave, tipo, botoes, padrao);
}

// The end of a balance load run: the confirmation screen and the
// consultation, on the main thread.
void FinalizarCarga(TfrmProgImporta &janela, TArquivo &objeto) {
  // Any other kind of operation object is ignored.
  auto *leitor = dynamic_cast<TArqCargaSaldo *>(&objeto);
  if (!leitor)
    return;
  TFinalizacaoCargaSaldo acoes;
  // Returns 0 when no pending row is left once grouped by link, 2 when the confirmation closed
  // without saving, and 1 after a save, with limpo taken from the dialog.
  acoes.Confirmar = [&janela](const TArqCargaSaldo &l, bool &limpo) {
    if (PendentesPorVinculo(l.Pendentes()).isEmpty())
      return 0;
    // The progress window is the parent, so the confirmation opens over it.
    TfrmConfAtualSaldoRescisorio tela(l.Pendentes(), &janela, janela.Navegacao);
    tela.exec();
    if (!tela.Gravado)
      return 2;
    limpo = tela.Limpo;
    return 1;
  };
  TNavegacao *navegacao = janela.Navegacao;
  // With no navigation, the consultation opens without a parent.
  acoes.Consultar = [navegacao] {
    TfrmConsultaSaldoCarregadoIS::Abrir(navegacao ? navegacao->Janela() : nullptr, navegacao);
  };
  // What was stored and where the file read went, before the questions.
  if (!janela.Cancelado())
    InformarConclusao(
        navegacao, ResumoCargaSaldo(leitor->Gravados(), static_cast<int>(leitor->Pendentes().size()), leitor->CopiaRecebida()));
  // The summary is skipped on cancel, but FinalizarCargaSaldo is called in every case, along with
  // the run's outcome.
  FinalizarCargaSaldo(*leitor, janela.Sucesso, janela.Cancelado(), janela.CodigoResultado, acoes);
}

// Registered at static initialization of this file under opCargaSaldo; each run gets a new
// TArqCargaSaldo that reports to its window.
const bool g_operacaoRegistrada = [] {
  TDefinicaoOperacao d;
  d.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    auto carga = std::make_unique<TArqCargaSaldo>();
    carga->Progresso = &janela;
    // The tree is read here, on the worker; the main window only takes it.
    carga->AtualizarArvore = [navegacao = janela.Navegacao] { ::AtualizarArvore(navegacao, abaCadastro); };
    return carga;
  };
  d.Finalizar = FinalizarCarga;
  TfrmProgImporta::RegistrarOperacao(opCargaSaldo, std::move(d));
  return true;
}();

} // namespace

void ExecutarCargaSaldo(QWidget *pai, TNavegacao *navegacao) {
  // The folder is created when missing, so the file dialog can start in it.
  const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Saldo Rescisorio"));
  QDir().mkpath(pasta);
  const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(
      QStringLiteral("Selecione o arquivo de Saldo Rescisório para importação"),
      QStringLiteral("Arquivo de Saldo Rescisório|*.ZVF"), QString(), pasta);
  // A cancelled or blank choice ends here, before the progress window opens.
  if (arquivo.trimmed().isEmpty())
    return;
  // Marks the flag as used; the registration itself took place at static initialization.
  Q_UNUSED(g_operacaoRegistrada);
  TfrmProgImporta janela(pai);
  janela.Navegacao = navegacao;
  janela.NomeArquivo = arquivo;
  janela.PrepararProgresso(opCargaSaldo, TituloCargaSaldo(), EtapasCargaSaldo());
  janela.exec();
  // Waits for the worker to end before janela is destroyed.
  janela.AguardarWorker();
}

// ---------------------------------------------------------------- confirmation

TfrmConfAtualSaldoRescisorio::TfrmConfAtualSaldoRescisorio(const QList<TSaldoCarregado> &pendentes, QWidget *pai,
                                                           TNavegacao *navegacao)
    : QDialog(pai), m_pendentes(pendentes), m_linhas(PendentesPorVinculo(pendentes)), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmConfAtualSaldoRescisorio"));
  setWindowTitle(QStringLiteral("Confirmação de Atualização de Saldo Rescisório"));
  resize(760, 420);
  auto *layout = new QVBoxLayout(this);
  auto *atencao = new QLabel(QStringLiteral("<b>Atenção:</b>"), this);
  layout->addWidget(atencao);
  layout->addWidget(new QLabel(
      QStringLiteral("Os trabalhadores relacionados abaixo encontram-se com movimento Fechado ou Participando."), this));
  layout->addWidget(new QLabel(QStringLiteral("Selecione o(s) trabalhador(es) para atualizar o saldo rescisório."),
                               this));
  sgTrabalhador = CriarGradeLeitura({QString(), QString(), QString(), QStringLiteral("Inscrição"),
                                     QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                                     QStringLiteral("Categoria"), QString(), QString()},
                                    QStringLiteral("sgTrabalhador"), colNome, this);
  // The kind, status and account columns are hidden; they hold per-row values beside the visible
  // ones.
  for (int c : {colTipo, colSituacao, colConta})
    sgTrabalhador->setColumnHidden(c, true);
  // Rows come from m_linhas, the pending list grouped by link; m_pendentes stays whole for the
  // save.
  sgTrabalhador->setRowCount(static_cast<int>(m_linhas.size()));
  // One worker object is reused for the name lookup of every row.
  TTrabalhador nomes;
  for (int i = 0; i < m_linhas.size(); ++i) {
    const TSaldoCarregado &s = m_linhas.at(i);
    // The box's sort key is "0" or "1", kept current by the itemChanged handler, so sorting this
    // column groups the marked rows.
    auto *caixa = Item(QString(), QStringLiteral("0"));
    caixa->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    caixa->setCheckState(Qt::Unchecked);
    sgTrabalhador->setItem(i, colSelecao, caixa);
    // The movement state sorts by its number and shows only its icon.
    auto *estado = Item(QString(), QString::number(s.EstadoMovimento));
    estado->setIcon(TModeloArvore::Icone(IconeTrabalhador(s.EstadoMovimento)));
    sgTrabalhador->setItem(i, colEstado, estado);
    sgTrabalhador->setItem(i, colTipo, Item(QString::number(s.Chave.TipoInscricao)));
    // The key is the kind followed by the inscription padded to 14 digits; kind 1 with inscription
    // 123 gives "100000000000123".
    sgTrabalhador->setItem(i, colInscricao,
                           Item(Inscricao(s.Chave.TipoInscricao, s.Chave.Inscricao),
                                QStringLiteral("%1%2").arg(s.Chave.TipoInscricao).arg(s.Chave.Inscricao, 14, 10,
                                                                                     QLatin1Char('0'))));
    sgTrabalhador->setItem(i, colPis, Item(Pis(s.Chave.Pis)));
    // The registered name is used when the PIS is found, otherwise the name from the file; both
    // are upper-cased.
    const QString nome = nomes.LocalizarPorPIS(s.Chave.Pis) ? nomes.Nome.toUpper() : s.NomeEmpregado.toUpper();
    sgTrabalhador->setItem(i, colNome, Item(nome));
    sgTrabalhador->setItem(i, colAdmissao, Item(Data(s.Chave.Admissao), Ordem(s.Chave.Admissao)));
    sgTrabalhador->setItem(i, colCategoria,
                           Item(QStringLiteral("%1").arg(s.Chave.Categoria, 2, 10, QLatin1Char('0'))));
    sgTrabalhador->setItem(i, colSituacao, Item(QString::number(s.SituacaoConta)));
    sgTrabalhador->setItem(i, colConta, Item(QString::number(s.NumeroEmpregadoBelvo)));
    sgTrabalhador->item(i, 0)->setData(Qt::UserRole + 1, i); // the pending row it shows
  }
  sgTrabalhador->resizeColumnsToContents();
  // The first order is by movement state, using the state numbers as keys.
  sgTrabalhador->sortItems(colEstado);
  // The filter turns the space bar into a toggle of the current row's box.
  sgTrabalhador->installEventFilter(this);
  layout->addWidget(sgTrabalhador);
  auto *botoes = new QHBoxLayout;
  chkSelect = new QCheckBox(QStringLiteral("&Selecionar Todas"), this);
  chkSelect->setObjectName(QStringLiteral("chkSelect"));
  btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
  btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  botoes->addWidget(chkSelect);
  botoes->addStretch();
  botoes->addWidget(btnSalvar);
  botoes->addWidget(btnCancelar);
  layout->addLayout(botoes);
  connect(btnSalvar, &QPushButton::clicked, this, &TfrmConfAtualSaldoRescisorio::btnSalvarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // clicked, unlike toggled, fires only on user action, so AtualizarCaixa setting the box does not
  // re-mark every row.
  connect(chkSelect, &QCheckBox::clicked, this, [this](bool marcado) {
    for (int i = 0; i < sgTrabalhador->rowCount(); ++i)
      MarcarLinha(i, marcado);
  });
  // Each check change also rewrites the box's sort key, which emits itemChanged again; m_ajustando
  // keeps that second signal from recursing.
  connect(sgTrabalhador, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (m_ajustando || item->column() != colSelecao)
      return;
    m_ajustando = true;
    item->setData(Qt::UserRole, item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    m_ajustando = false;
    AtualizarCaixa();
  });
  OrdenarItensPeloCabecalho(sgTrabalhador);
}

void TfrmConfAtualSaldoRescisorio::MarcarLinha(int linha, bool marcada) {
  // setCheckState goes through the itemChanged handler, which updates the sort key and the
  // select-all box.
  if (QTableWidgetItem *item = sgTrabalhador->item(linha, colSelecao))
    item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

void TfrmConfAtualSaldoRescisorio::AtualizarCaixa() {
  // An empty grid leaves the box unchecked.
  bool todas = sgTrabalhador->rowCount() > 0;
  for (int i = 0; i < sgTrabalhador->rowCount(); ++i)
    todas = todas && sgTrabalhador->item(i, colSelecao)->checkState() == Qt::Checked;
  chkSelect->setChecked(todas);
}

bool TfrmConfAtualSaldoRescisorio::eventFilter(QObject *objeto, QEvent *evento) {
  if (objeto == sgTrabalhador && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
    const int linha = sgTrabalhador->currentRow();
    if (linha >= 0)
      MarcarLinha(linha, sgTrabalhador->item(linha, colSelecao)->checkState() != Qt::Checked);
    // The key is consumed even when there is no current row, so the table never receives a space
    // press.
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

QList<TChaveVinculo> TfrmConfAtualSaldoRescisorio::Selecionados() const {
  QList<TChaveVinculo> r;
  for (int i = 0; i < sgTrabalhador->rowCount(); ++i)
    if (sgTrabalhador->item(i, colSelecao)->checkState() == Qt::Checked)
      r << m_linhas.at(sgTrabalhador->item(i, colSelecao)->data(Qt::UserRole + 1).toInt()).Chave;
  return r;
}

void TfrmConfAtualSaldoRescisorio::btnSalvarClick() {
  const QList<TChaveVinculo> selecionados = Selecionados();
  // At least one worker must be marked; otherwise an error is shown and the dialog stays open.
  if (selecionados.isEmpty()) {
    Mensagem(QStringLiteral("CT") + "0230"_msg, mtErro);
    return;
  }
  // Any answer but Yes leaves the dialog open with its marks kept.
  if (InteracaoAtual()->MostrarDialogo(QStringLiteral("Confirmar dados?"), mtConfirmacao, mbSimNao, mbSim, 0) !=
      mrYes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool limpo = true;
  // The full pending list goes in with the selected keys; limpo starts true and may be changed
  // through the reference.
  const bool ok = GravarPendentesConfirmados(m_pendentes, selecionados, limpo);
  QApplication::restoreOverrideCursor();
  // On failure the tree is refreshed and the dialog stays open for another try.
  if (!ok) {
    Mensagem(QStringLiteral("CT") + "0144"_msg, mtErro);
    AtualizarArvore(m_navegacao, abaCadastro);
    return;
  }
  // The Confirmar action reads Gravado and Limpo after exec returns.
  Gravado = true;
  Limpo = limpo;
  accept();
}

// ---------------------------------------------------------------- consultation

TfrmConsultaSaldoCarregadoIS::TfrmConsultaSaldoCarregadoIS(QWidget *pai, TNavegacao *navegacao)
    : QDialog(pai), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmConsultaSaldoCarregadoIS"));
  setWindowTitle(QStringLiteral("Consulta Saldo Rescisório"));
  resize(820, 480);
  auto *layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  dbgEmpresa = CriarGradeLeitura({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                                  QStringLiteral("Saldo Empresa")},
                                 QStringLiteral("dbgEmpresa"), 1, PageControl);
  auto *abaTrabalhador = new QWidget(PageControl);
  auto *lt = new QVBoxLayout(abaTrabalhador);
  lblEmpresa = new QLabel(abaTrabalhador);
  lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
  dbgTrabalhador = CriarGradeLeitura({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                                      QStringLiteral("Categoria"), QStringLiteral("Dt. Créd. Juros"),
                                      QStringLiteral("Saldo Rescisório")},
                                     QStringLiteral("dbgTrabalhador"), 1, abaTrabalhador);
  lt->addWidget(lblEmpresa);
  lt->addWidget(dbgTrabalhador);
  PageControl->addTab(dbgEmpresa, QStringLiteral("Empresa"));
  PageControl->addTab(abaTrabalhador, QStringLiteral("Trabalhador"));
  layout->addWidget(PageControl);
  auto *botoes = new QHBoxLayout;
  btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
  btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnExcluir = new QPushButton(QStringLiteral("Excl&uir"), this);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  botoes->addWidget(btnLocalizar);
  botoes->addWidget(btnImprimir);
  botoes->addWidget(btnExcluir);
  botoes->addStretch();
  botoes->addWidget(btnCancelar);
  layout->addLayout(botoes);
  // The worker grid starts with sorting off, so rows keep the order in which they are loaded.
  dbgTrabalhador->setSortingEnabled(false);
  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnLocalizarClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnImprimirClick);
  connect(btnExcluir, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnExcluirClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::accept);
  // The worker tab needs a selected company; when MudarPagina refuses, the tab goes back to the
  // companies, and m_mudando stops that switch from running the handler again.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int pagina) {
    if (m_mudando)
      return;
    if (!MudarPagina(pagina)) {
      m_mudando = true;
      PageControl->setCurrentIndex(0);
      m_mudando = false;
    }
  });
  // A double click switches the tab, which runs MudarPagina through currentChanged.
  connect(dbgEmpresa, &QTableWidget::cellDoubleClicked, this, [this] { PageControl->setCurrentIndex(1); });
  OrdenarItensPeloCabecalho(dbgEmpresa);
  OrdenarItensPeloCabecalho(dbgTrabalhador);
}

void TfrmConsultaSaldoCarregadoIS::Abrir(QWidget *pai, TNavegacao *navegacao) {
  TfrmConsultaSaldoCarregadoIS tela(pai, navegacao);
  // A failed load shows the error and the dialog is never opened.
  if (!tela.CarregarEmpresas()) {
    Mensagem(QStringLiteral("SR") + "0144"_msg, mtErro);
    return;
  }
  tela.exec();
}

bool TfrmConsultaSaldoCarregadoIS::CarregarEmpresas() {
  // On a failed query the grid keeps its previous rows.
  if (!CarregarEmpresasSaldo(m_empresas))
    return false;
  dbgEmpresa->setSortingEnabled(false);
  // The row count goes to zero first, so no old item survives into the new list.
  dbgEmpresa->setRowCount(0);
  dbgEmpresa->setRowCount(static_cast<int>(m_empresas.size()));
  for (int i = 0; i < m_empresas.size(); ++i) {
    const TEmpresaSaldo &e = m_empresas.at(i);
    auto *insc = Item(Inscricao(e.TipoInscricao, e.Inscricao),
                      QStringLiteral("%1%2").arg(e.TipoInscricao).arg(e.Inscricao, 14, 10, QLatin1Char('0')));
    // The index into m_empresas stays with the row through any sort.
    insc->setData(Qt::UserRole + 1, i);
    dbgEmpresa->setItem(i, 0, insc);
    dbgEmpresa->setItem(i, 1, Item(e.RazaoSocial));
    // A zero balance shows blank but still sorts by its key.
    dbgEmpresa->setItem(i, 2,
                        Item(e.Saldo != 0 ? Utilitarios().FormatarValorExibicao(e.Saldo) : QString(),
                             OrdemValor(e.Saldo), Qt::AlignRight | Qt::AlignVCenter));
  }
  if (!m_empresas.isEmpty())
    dbgEmpresa->selectRow(0);
  return true;
}

const TEmpresaSaldo *TfrmConsultaSaldoCarregadoIS::EmpresaAtual() const {
  const int linha = dbgEmpresa->currentRow();
  // No current row or no selection means no company, so each action that needs one shows its
  // message or does nothing.
  if (linha < 0 || !dbgEmpresa->item(linha, 0) || dbgEmpresa->selectedItems().isEmpty())
    return nullptr;
  const int i = dbgEmpresa->item(linha, 0)->data(Qt::UserRole + 1).toInt();
  // The index is checked against the bounds of the current list.
  return i >= 0 && i < m_empresas.size() ? &m_empresas.at(i) : nullptr;
}

bool TfrmConsultaSaldoCarregadoIS::MudarPagina(int pagina) {
  // Only the worker tab needs a company.
  if (pagina != 1)
    return true;
  const TEmpresaSaldo *e = EmpresaAtual();
  if (!e) {
    Mensagem(QStringLiteral("SR") + "0214"_msg, mtErro);
    return false;
  }
  lblEmpresa->setText(QStringLiteral("Empresa: ") + Inscricao(e->TipoInscricao, e->Inscricao) +
                      QStringLiteral(" - ") + e->RazaoSocial);
  CarregarTrabalhadores();
  return true;
}

void TfrmConsultaSaldoCarregadoIS::CarregarTrabalhadores() {
  const TEmpresaSaldo *e = EmpresaAtual();
  // The grid is emptied first, so it stays empty when there is no company or the load fails.
  dbgTrabalhador->setRowCount(0);
  if (!e || !CarregarTrabalhadoresSaldo(e->TipoInscricao, e->Inscricao, m_trabalhadores))
    return;
  dbgTrabalhador->setRowCount(static_cast<int>(m_trabalhadores.size()));
  for (int i = 0; i < m_trabalhadores.size(); ++i) {
    const TTrabalhadorSaldo &t = m_trabalhadores.at(i);
    auto *pis = Item(Pis(t.Chave.Pis), QStringLiteral("%1").arg(t.Chave.Pis, 11, 10, QLatin1Char('0')));
    pis->setData(Qt::UserRole + 1, i);
    dbgTrabalhador->setItem(i, 0, pis);
    dbgTrabalhador->setItem(i, 1, Item(t.Nome));
    dbgTrabalhador->setItem(i, 2, Item(Data(t.Chave.Admissao), Ordem(t.Chave.Admissao)));
    dbgTrabalhador->setItem(i, 3, Item(QStringLiteral("%1").arg(t.Chave.Categoria, 2, 10, QLatin1Char('0'))));
    dbgTrabalhador->setItem(i, 4, Item(Data(t.DataCreditoJuros), Ordem(t.DataCreditoJuros)));
    dbgTrabalhador->setItem(i, 5,
                            Item(Utilitarios().FormatarValorExibicao(t.Saldo), OrdemValor(t.Saldo),
                                 Qt::AlignRight | Qt::AlignVCenter));
  }
  if (!m_trabalhadores.isEmpty())
    dbgTrabalhador->selectRow(0);
}

QString TfrmConsultaSaldoCarregadoIS::OrdemTrabalhadores() const {
  const QHeaderView *h = dbgTrabalhador->horizontalHeader();
  if (!h->isSortIndicatorShown())
    return QStringLiteral("NU_PIS");
  // Columns 3 and 4, category and interest credit date, map to NU_PIS.
  static const char *colunas[] = {"NU_PIS", "NO_EMPREGADO", "DT_ADMISSAO_VINCULO", "NU_PIS", "NU_PIS",
                                  "VR_SALDO_RESCISORIO"};
  // The section is clamped to the six columns; column 2 sorted descending gives
  // "DT_ADMISSAO_VINCULO DESC".
  const int c = qBound(0, h->sortIndicatorSection(), 5);
  return QLatin1String(colunas[c]) +
         (h->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

void TfrmConsultaSaldoCarregadoIS::btnLocalizarClick() {
  if (PageControl->currentIndex() == 0) {
    // Companies by inscription or name (part of it).
    const TRegLocalizar r = PesquisarEmpresaRegistro(this);
    if (!r.Encontrado)
      return;
    // Result kind "E" is a company, positioned by key; any other kind is read as a PIS.
    if (r.Tipo == QLatin1String("E")) {
      PosicionarPorChave(dbgEmpresa, {{QStringLiteral("INSCRICAO"), 0}, {QStringLiteral("RAZAO"), 1}},
                         QStringLiteral("SR"), true, r.Chave);
      return;
    }
    // A PIS: the company whose loaded balances hold the worker.
    const qint64 pis = Utilitarios().SomenteDigitos(r.Valor).left(18).toLongLong();
    const auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_PIS = ") +
        QString::number(pis));
    // For each company holding that PIS, in query order, the first matching grid row is selected;
    // SR0092 is shown when none of them is in the grid.
    for (d->First(); !d->Eof(); d->Next())
      for (int linha = 0; linha < dbgEmpresa->rowCount(); ++linha) {
        const TEmpresaSaldo &e = m_empresas.at(dbgEmpresa->item(linha, 0)->data(Qt::UserRole + 1).toInt());
        if (e.Inscricao == d->Campo(1).AsInt64() && e.TipoInscricao == d->Campo(0).AsInteger()) {
          dbgEmpresa->selectRow(linha);
          dbgEmpresa->scrollToItem(dbgEmpresa->item(linha, 0));
          return;
        }
      }
    Mensagem(QStringLiteral("SR") + "0092"_msg, mtInformacao);
    return;
  }
  const QString chave = PesquisarTrabalhador(this);
  // An empty key from the worker search does nothing.
  if (!chave.isEmpty())
    PosicionarPorChave(dbgTrabalhador, {{QStringLiteral("PIS/PASEP"), 0}, {QStringLiteral("NOME"), 1}},
                       QStringLiteral("SR"), true, chave);
}

void TfrmConsultaSaldoCarregadoIS::btnImprimirClick() {
  const TEmpresaSaldo *e = EmpresaAtual();
  if (!e) {
    Mensagem(QStringLiteral("SR") + "0214"_msg, mtErro);
    return;
  }
  // The report sorts by the same column and direction as the worker grid; AvisarSeVazio receives
  // the result of the print.
  AvisarSeVazio(TRelSaldoEmpresa().Imprimir(e->TipoInscricao, e->Inscricao, OrdemTrabalhadores()));
}

void TfrmConsultaSaldoCarregadoIS::btnExcluirClick() {
  const TEmpresaSaldo *e = EmpresaAtual();
  // With no current company the click does nothing.
  if (!e)
    return;
  if (PageControl->currentIndex() == 0) {
    // The default button is No.
    if (Mensagem(QStringLiteral("SR") + "0036"_msg, mtConfirmacao, mbSimNao, mbNao) != mrYes)
      return;
    const QString codigo = ExcluirSaldosEmpresa(e->TipoInscricao, e->Inscricao);
    // Code 0144 is shown as an error; any other code is shown as information and followed by a
    // refresh and reload.
    Mensagem(QStringLiteral("SR") + codigo, codigo == QLatin1String("0144") ? mtErro : mtInformacao);
    if (codigo != QLatin1String("0144")) {
      // Registration changes may have left the tree.
      AtualizarArvore(m_navegacao, abaCadastro);
      CarregarEmpresas();
    }
    return;
  }
  const int linha = dbgTrabalhador->currentRow();
  if (linha < 0 || dbgTrabalhador->selectedItems().isEmpty())
    return;
  // Copied, so the key stays valid while the grids are reloaded below.
  const TTrabalhadorSaldo t = m_trabalhadores.at(dbgTrabalhador->item(linha, 0)->data(Qt::UserRole + 1).toInt());
  if (Mensagem(QStringLiteral("SR") + "0036"_msg, mtConfirmacao, mbSimNao, mbNao) != mrYes)
    return;
  const QString codigo = ExcluirSaldoTrabalhador(t);
  // Here 0068 is the success code, and anything else is shown as an error.
  Mensagem(QStringLiteral("SR") + codigo, codigo == QLatin1String("0068") ? mtInformacao : mtErro);
  if (codigo != QLatin1String("0068"))
    return;
  if (t.SituacaoPis == 2)
    AtualizarArvore(m_navegacao, abaCadastro);
  // Copied before CarregarEmpresas replaces m_empresas, which would leave e pointing into the old
  // list.
  const TEmpresaSaldo atual = *e;
  CarregarEmpresas();
  // Back on the company, and on the company page when no worker is left.
  for (int l = 0; l < dbgEmpresa->rowCount(); ++l) {
    const int i = dbgEmpresa->item(l, 0)->data(Qt::UserRole + 1).toInt();
    if (m_empresas.at(i).Inscricao == atual.Inscricao && m_empresas.at(i).TipoInscricao == atual.TipoInscricao) {
      dbgEmpresa->selectRow(l);
      CarregarTrabalhadores();
      return;
    }
  }
  // m_mudando keeps this tab switch from running MudarPagina, which would ask for a company.
  m_mudando = true;
  PageControl->setCurrentIndex(0);
  m_mudando = false;
}
