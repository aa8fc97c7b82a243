/*
 * Builds the guide consultation dialog and its filter window, along with entry points that open
 * them, import a processed-guide return file and print one bond's processed guide.
 * PreencherEmpresas loads company guides into sgEmpresa and keeps each guide's CO_BARRAS in hidden
 * column 5, which every other method reads as the guide key. Selecting exactly one row and
 * switching to the second tab makes PaginaMudou load that guide's workers into sgTrabalhador.
 * Search, delete and print act on the selected rows of the current tab, and the sort-indicator
 * handlers keep m_ordemEmpresas and m_ordemTrabalhadores as the print order. UsarComoSeletor turns
 * an instance into a chooser whose finished handler fills Escolhida, which btnLocalizarClick reads
 * when a worker appears in several guides.
 */
#include "gui/relatorios/consultaguias.h"

#include "gui/localizar.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "base/codigos.h"
#include "base/interacao.h"
#include "arquivos/arqguia.h"
#include "cadastro/vinculo.h"
#include "dados/dbutils.h"
#include "gui/navegacao.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "movimento/guiatrabalhador.h"
#include "relatorios/relguia.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Operation 4 of the progress window: the return reader on the worker
// thread; its end-of-run dialogs are the window's own.
const bool registrado = [] {
  // Runs once during static initialisation and registers a factory under opRetornoGuia. The
  // factory builds the return reader and points its Progresso at the window, so
  // CarregarGuiasProcessadas only has to name the operation.
  TDefinicaoOperacao op;
  op.Criar = [](TfrmProgImporta &janela) -> std::unique_ptr<TArquivo> {
    auto retorno = std::make_unique<TArqRetornoGuia>(5);
    retorno->Progresso = &janela;
    return retorno;
  };
  TfrmProgImporta::RegistrarOperacao(opRetornoGuia, std::move(op));
  return true;
}();

// Shorthand for MostrarMensagem that defaults to a single OK button. It returns the code of the
// button the user chose, which btnExcluirClick compares with mrYes.
int Mensagem(const QString &chave, TTipoDialogo tipo, TBotoes botoes = mbOKApenas, int padrao = mbOK) {
  return MostrarMensagem(chave, tipo, botoes, padrao);
}

// Creates a grid cell, left-aligned and vertically centred unless told otherwise. The setItem call
// that receives it hands ownership to the table.
QTableWidgetItem *Item(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
  auto *i = new QTableWidgetItem(texto);
  i->setTextAlignment(alinhamento);
  return i;
}

// Returns the index of every fully selected row in ascending order, so deleting and printing
// follow grid order rather than click order. The list is empty when nothing is selected.
QList<int> LinhasSelecionadas(QTableWidget *grade) {
  QList<int> r;
  for (const QModelIndex &i : grade->selectionModel()->selectedRows())
    r << i.row();
  std::sort(r.begin(), r.end());
  return r;
}

} // namespace

TfrmConsultaGuiasTotal::TfrmConsultaGuiasTotal(const QString &tipo, QWidget *pai, TNavegacao *navegacao)
    : QDialog(pai), Tipo(tipo), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmConsultaGuiasTotal"));
  setWindowTitle(QStringLiteral("Consulta de Guias") +
                 (tipo == QLatin1String("Processadas")    ? QStringLiteral(" - Guias Processadas ")
                  : tipo == QLatin1String("Informativas") ? QStringLiteral(" - Guias Validadas ")
                                                          : QString()));
  resize(820, 480);
  pgcGuias = new QTabWidget(this);
  pgcGuias->setObjectName(QStringLiteral("pgcGuias"));
  auto *tsEmpresa = new QWidget;
  tsEmpresa->setObjectName(QStringLiteral("tsEmpresa"));
  // Column 0 holds the processed or validated mark. Columns 5 (CO_BARRAS) and 6 (inscription type)
  // stay hidden but are still filled and read.
  sgEmpresa = CriarGradeLeitura({QString(), QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                                 QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("CO_BARRAS"),
                                 QStringLiteral("Tipo")},
                                QStringLiteral("sgEmpresa"), 2, tsEmpresa);
  sgEmpresa->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgEmpresa->setColumnHidden(5, true);
  sgEmpresa->setColumnHidden(6, true);
  chkSelect = new QCheckBox(QStringLiteral("&Selecionar Todas"), tsEmpresa);
  chkSelect->setObjectName(QStringLiteral("chkSelect"));
  auto *le = new QVBoxLayout(tsEmpresa);
  le->addWidget(sgEmpresa);
  le->addWidget(chkSelect);
  auto *tsTrabalhador = new QWidget;
  tsTrabalhador->setObjectName(QStringLiteral("tsTrabalhador"));
  // Category (column 4) and CO_BARRAS (column 5) are hidden. Printing reads the category, the
  // admission date's UserRole and row 0's CO_BARRAS.
  sgTrabalhador = CriarGradeLeitura({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                                     QStringLiteral("Valor"), QStringLiteral("Categoria"), QStringLiteral("CO_BARRAS")},
                                    QStringLiteral("sgTrabalhador"), 1, tsTrabalhador);
  sgTrabalhador->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sgTrabalhador->setColumnHidden(4, true);
  sgTrabalhador->setColumnHidden(5, true);
  ckbSelTodas = new QCheckBox(QStringLiteral("&Selecionar Todos"), tsTrabalhador);
  ckbSelTodas->setObjectName(QStringLiteral("ckbSelTodas"));
  auto *lt = new QVBoxLayout(tsTrabalhador);
  lt->addWidget(sgTrabalhador);
  lt->addWidget(ckbSelTodas);
  pgcGuias->addTab(tsEmpresa, QStringLiteral("Empresa"));
  pgcGuias->addTab(tsTrabalhador, QStringLiteral("Trabalhador"));

  btnLocalizar = new QPushButton(QStringLiteral("&Localizar"), this);
  btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
  btnExcluir = new QPushButton(QStringLiteral("Excl&uir"), this);
  btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnLocalizar);
  botoes->addWidget(btnExcluir);
  botoes->addWidget(btnImprimir);
  botoes->addSpacing(12);
  botoes->addWidget(btnFechar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(pgcGuias);
  l->addLayout(botoes);

  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmConsultaGuiasTotal::btnLocalizarClick);
  connect(btnExcluir, &QPushButton::clicked, this, &TfrmConsultaGuiasTotal::btnExcluirClick);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmConsultaGuiasTotal::btnImprimirClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(pgcGuias, &QTabWidget::currentChanged, this, &TfrmConsultaGuiasTotal::PaginaMudou);
  // The select-all boxes follow their grids.
  for (auto [grade, caixa] : {std::pair{sgEmpresa, chkSelect}, std::pair{sgTrabalhador, ckbSelTodas}}) {
    // Checking the box selects every row. Unchecking clears the selection and reselects row 0.
    // Both calls fire selectionChanged, so the final setChecked restores the clicked state.
    // Example: in a one-row grid, selectRow(0) selects all rows and the handler checks the box
    // again; the last line unchecks it.
    connect(caixa, &QCheckBox::clicked, this, [grade, caixa](bool marcado) {
      if (marcado) {
        grade->selectAll();
      } else {
        grade->clearSelection();
        if (grade->rowCount() > 0)
          grade->selectRow(0);
      }
      caixa->setChecked(marcado);
    });
    // Keeps the box checked only while every row is selected. An empty grid always leaves it
    // unchecked.
    connect(grade->selectionModel(), &QItemSelectionModel::selectionChanged, this, [grade, caixa] {
      caixa->setChecked(grade->rowCount() > 0 &&
                        grade->selectionModel()->selectedRows().size() == grade->rowCount());
    });
  }
  // The order the printed documents follow.
  connect(sgEmpresa->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int coluna, Qt::SortOrder o) {
    // Only the inscription and company-name columns change the company print order, and the sort
    // direction is ignored. Any other column leaves the previous order in place.
    if (coluna == 1)
      m_ordemEmpresas = QStringLiteral("NU_INSCRICAO_GUIA");
    else if (coluna == 2)
      m_ordemEmpresas = QStringLiteral("NO_RAZAO_SOCIAL");
    Q_UNUSED(o);
  });
  connect(sgTrabalhador->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this](int coluna, Qt::SortOrder o) {
            // Each name ends in a space so the direction word can follow directly. Example: column
            // 1 descending gives "NO_EMPREGADO DESC". Columns past 2 leave the order unchanged.
            const char *colunas[] = {"NU_PIS_GUIA ", "NO_EMPREGADO ", "DT_ADMISSAO_GUIA "};
            if (coluna >= 0 && coluna <= 2)
              m_ordemTrabalhadores = QString::fromLatin1(colunas[coluna]) +
                                     (o == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"));
          });
  // The mark column's tooltip comes from the UserRole flag set by PreencherEmpresas, where "S"
  // means processed. cellEntered needs the mouse tracking turned on just below.
  connect(sgEmpresa, &QTableWidget::cellEntered, this, [this](int linha, int coluna) {
    if (coluna == 0 && sgEmpresa->item(linha, 0))
      sgEmpresa->setToolTip(sgEmpresa->item(linha, 0)->data(Qt::UserRole).toString() == QLatin1String("S")
                                ? QStringLiteral("Guia Processada")
                                : QStringLiteral("Guia Validada"));
  });
  sgEmpresa->setMouseTracking(true);
  // A double-click closes the dialog as accepted only in chooser mode.
  connect(sgEmpresa, &QTableWidget::cellDoubleClicked, this, [this] {
    if (m_seletor)
      accept();
  });
  // Runs on every close of the chooser except one made through Fechar, and copies the current
  // row's CO_BARRAS into Escolhida. The caller still checks exec()'s result, so a rejected close
  // that sets Escolhida is not used.
  connect(this, &QDialog::finished, this, [this] {
    const int r = sgEmpresa->currentRow();
    if (m_seletor && !m_semEscolha && r >= 0 && sgEmpresa->item(r, 5))
      Escolhida = sgEmpresa->item(r, 5)->text();
  });
}

// Call this before exec. It hides the workers' tab, Localizar and Excluir. It rewires Imprimir to
// accept the dialog and Fechar to reject it after setting m_semEscolha, so Escolhida stays empty
// in that case.
void TfrmConsultaGuiasTotal::UsarComoSeletor() {
  m_seletor = true;
  setWindowTitle(QStringLiteral("Seleção de Consulta de Guias"));
  pgcGuias->setTabVisible(1, false);
  btnExcluir->hide();
  btnLocalizar->hide();
  // Removes btnImprimirClick so the button only confirms the choice.
  disconnect(btnImprimir, nullptr, this, nullptr);
  connect(btnImprimir, &QPushButton::clicked, this, &QDialog::accept);
  // "&Fechar" leaves the chooser without a guide.
  disconnect(btnFechar, nullptr, this, nullptr);
  connect(btnFechar, &QPushButton::clicked, this, [this] {
    // Set before reject(), because reject() emits finished and the finished handler checks this
    // flag.
    m_semEscolha = true;
    reject();
  });
}

// Stores the filters so btnExcluirClick can refill with the same query. It reads the sort
// indicator before clearing, so the user's ordering survives the refill.
bool TfrmConsultaGuiasTotal::PreencherEmpresas(bool enviados, const QString &identificador) {
  m_enviados = enviados;
  m_identificador = identificador;
  TUtilitarios &u = Utilitarios();
  const int colunaOrdem = sgEmpresa->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder ordem = sgEmpresa->horizontalHeader()->sortIndicatorOrder();
  sgEmpresa->setRowCount(0);
  const auto d = ConexaoGlobal()->AbrirConsulta(SqlListaGuiasEmpresa(Tipo, enviados, identificador));
  for (d->First(); !d->Eof(); d->Next()) {
    const int r = sgEmpresa->rowCount();
    sgEmpresa->insertRow(r);
    // A non-null field 4 marks a processed guide. It gets a check glyph and UserRole "S"; any
    // other guide gets a circle and "N".
    const bool processada = !d->Campo(4).IsNull();
    auto *marca = Item(processada ? QStringLiteral("\u2714") : QStringLiteral("\u25cb"), Qt::AlignCenter);
    marca->setData(Qt::UserRole, processada ? QStringLiteral("S") : QStringLiteral("N"));
    const int tipo = d->Campo(1).AsInteger();
    const QString inscricao = QString::number(d->Campo(2).AsInt64());
    sgEmpresa->setItem(r, 0, marca);
    // Only inscription types 1 and 2 pass through FormatarInscricao. Any other type shows the bare
    // number.
    sgEmpresa->setItem(r, 1, Item(tipo == 1 || tipo == 2 ? u.FormatarInscricao(tipo, inscricao) : inscricao));
    sgEmpresa->setItem(r, 2, Item(d->Campo(3).AsString().trimmed()));
    // A null due date is passed on as NullDate instead of being converted.
    sgEmpresa->setItem(r, 3, Item(u.FormatarDataExibicao(d->Campo(5).IsNull() ? NullDate : d->Campo(5).AsDateTime())));
    sgEmpresa->setItem(r, 4, Item(u.FormatarValorExibicao(d->Campo(6).AsFloat()), Qt::AlignRight | Qt::AlignVCenter));
    sgEmpresa->setItem(r, 5, Item(d->Campo(0).AsString().trimmed()));
    sgEmpresa->setItem(r, 6, Item(QString::number(tipo)));
  }
  // If the indicator sits on column 0 or is unset (-1), the rows keep query order and the
  // indicator moves to ascending inscription. That change fires the header handler, which sets
  // m_ordemEmpresas to NU_INSCRICAO_GUIA.
  if (colunaOrdem > 0)
    OrdenarGrade(sgEmpresa, colunaOrdem, ordem);
  else
    sgEmpresa->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
  sgEmpresa->resizeColumnsToContents();
  if (sgEmpresa->rowCount() > 0)
    sgEmpresa->selectRow(0);
  // Refreshes the buttons for the new row count. The return value tells callers whether there is
  // anything to show.
  AtualizarBotoes();
  return sgEmpresa->rowCount() > 0;
}

// Compares hidden column 5 row by row for an exact match. It selects only the first match, makes
// its column 1 current and scrolls to it.
bool TfrmConsultaGuiasTotal::SelecionarGuia(const QString &linhaDigitavel) {
  for (int r = 0; r < sgEmpresa->rowCount(); ++r)
    if (sgEmpresa->item(r, 5)->text() == linhaDigitavel) {
      sgEmpresa->clearSelection();
      sgEmpresa->selectRow(r);
      sgEmpresa->setCurrentCell(r, 1);
      sgEmpresa->scrollToItem(sgEmpresa->item(r, 1));
      return true;
    }
  return false;
}

// Builds 20 summed terms: 4 prefixes × 4 suffixes, plus 4 VR_MULTA_CNTRO_ columns. Each term is
// wrapped in COALESCE(…, 0), so one null column cannot make a worker's total null.
bool TfrmConsultaGuiasTotal::PreencherTrabalhadores(const QString &linhaDigitavel) {
  TUtilitarios &u = Utilitarios();
  QStringList valores;
  for (const char *c : {"DEPOSITO", "JAM", "MULTA", "CNTRO"})
    for (const char *b : {"ANTERIOR_RESCISAO", "RESCISAO", "AVISO_PREVIO", "MULTA_RESCISORIA"})
      valores << QStringLiteral("COALESCE(VR_%1_%2, 0)").arg(QLatin1String(c), QLatin1String(b));
  for (const char *b : {"ANTERIOR_RSCSO", "RESCISAO", "AVISO_PREVIO", "MULTA_RESCISORIA"})
    valores << QStringLiteral("COALESCE(VR_MULTA_CNTRO_%1, 0)").arg(QLatin1String(b));
  // The typeable line goes through FormatarTextoSql before it is concatenated. Rows are grouped
  // per worker, category and guide, and ordered by name.
  const auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT NU_PIS_GUIA, NO_EMPREGADO, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, CO_BARRAS, SUM(") +
      valores.join(QStringLiteral(" + ")) +
      QStringLiteral(") AS VALOR_TOTAL FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = ") +
      u.FormatarTextoSql(linhaDigitavel) +
      QStringLiteral(" GROUP BY NU_PIS_GUIA, NO_EMPREGADO, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, CO_BARRAS "
                     "ORDER BY NO_EMPREGADO"));
  sgTrabalhador->setRowCount(0);
  for (d->First(); !d->Eof(); d->Next()) {
    const int r = sgTrabalhador->rowCount();
    sgTrabalhador->insertRow(r);
    // Pads PIS to 11 digits before masking. Example: 1234567890 becomes 01234567890.
    const QString pis = QString::number(d->Campo(0).AsInt64()).rightJustified(11, QLatin1Char('0'));
    sgTrabalhador->setItem(r, 0, Item(u.FormatarPis(pis)));
    sgTrabalhador->setItem(r, 1, Item(d->Campo(1).AsString().trimmed()));
    auto *admissao = Item(u.FormatarDataExibicao(d->Campo(2).AsDateTime()));
    // UserRole keeps the raw admission date. btnImprimirClick converts it to a double for the
    // worker key.
    admissao->setData(Qt::UserRole, d->Campo(2).AsDateTime());
    sgTrabalhador->setItem(r, 2, admissao);
    sgTrabalhador->setItem(r, 3, Item(u.FormatarValorExibicao(d->Campo(5).AsFloat()), Qt::AlignRight | Qt::AlignVCenter));
    sgTrabalhador->setItem(r, 4, Item(QString::number(d->Campo(3).AsInteger())));
    sgTrabalhador->setItem(r, 5, Item(d->Campo(4).AsString().trimmed()));
  }
  const QHeaderView *cabecalho = sgTrabalhador->horizontalHeader();
  // Re-applies any sort the user already chose to the freshly loaded rows.
  if (cabecalho->sortIndicatorSection() >= 0)
    OrdenarGrade(sgTrabalhador, cabecalho->sortIndicatorSection(), cabecalho->sortIndicatorOrder());
  sgTrabalhador->resizeColumnsToContents();
  if (sgTrabalhador->rowCount() > 0)
    sgTrabalhador->selectRow(0);
  return sgTrabalhador->rowCount() > 0;
}

// Excluir is offered only on the company tab and only when the list has rows. An empty list
// disables the tabs and every action except Fechar, and clears the select-all box.
void TfrmConsultaGuiasTotal::AtualizarBotoes() {
  const bool vazio = sgEmpresa->rowCount() == 0;
  btnExcluir->setEnabled(pgcGuias->currentIndex() == 0 && !vazio);
  pgcGuias->setEnabled(!vazio);
  btnLocalizar->setEnabled(!vazio);
  btnImprimir->setEnabled(!vazio);
  if (vazio)
    chkSelect->setChecked(false);
}

// Entering tab 1 needs exactly one selected company guide; otherwise it jumps back to tab 0 with a
// warning. A guide without workers also returns to tab 0, with no message. setCurrentIndex(0)
// re-enters this handler with page 0, which runs AtualizarBotoes.
void TfrmConsultaGuiasTotal::PaginaMudou(int pagina) {
  if (pagina == 1) {
    const QList<int> linhas = LinhasSelecionadas(sgEmpresa);
    if (sgEmpresa->rowCount() == 0 || linhas.size() != 1) {
      pgcGuias->setCurrentIndex(0);
      Mensagem(QStringLiteral("ZV") + "0229"_msg, mtAviso);
      return;
    }
    if (!PreencherTrabalhadores(sgEmpresa->item(linhas.first(), 5)->text())) {
      pgcGuias->setCurrentIndex(0);
      return;
    }
  }
  AtualizarBotoes();
}

// The search dialog for the current tab returns "FIELD-value" or an empty string. An empty string
// means the search was cancelled.
void TfrmConsultaGuiasTotal::btnLocalizarClick() {
  const bool empresas = pgcGuias->currentIndex() == 0;
  const QString chave = empresas ? PesquisarEmpresa(3, this) : PesquisarTrabalhador(this);
  if (chave.isEmpty())
    return;
  // Splits at the first dash. Example: "RAZAO-ACME" gives campo "RAZAO" and valor "ACME". Without
  // a dash, indexOf returns -1 and both parts are the whole text.
  const qsizetype traco = chave.indexOf(QLatin1Char('-'));
  const QString campo = chave.left(traco);
  const QString valor = chave.mid(traco + 1);
  TUtilitarios &u = Utilitarios();
  // Selects the first row whose text in the given column passes the test, scrolls to it and stops
  // there.
  auto achar = [](QTableWidget *grade, int coluna, const std::function<bool(const QString &)> &confere) {
    for (int r = 0; r < grade->rowCount(); ++r)
      if (confere(grade->item(r, coluna)->text())) {
        grade->clearSelection();
        grade->selectRow(r);
        grade->scrollToItem(grade->item(r, coluna));
        return true;
      }
    return false;
  };
  bool achou = false;
  if (campo == QLatin1String("INSCRICAO")) {
    // Tries the CNPJ mask applied to the digits first, then the value exactly as typed.
    const QString mascarada = u.AplicarMascara(u.SomenteDigitos(valor), QStringLiteral("CNPJ"));
    achou = achar(sgEmpresa, 1, [&](const QString &t) { return t == mascarada; }) ||
            achar(sgEmpresa, 1, [&](const QString &t) { return t == valor; });
  } else if (campo == QLatin1String("RAZAO")) {
    achou = achar(sgEmpresa, 2, [&](const QString &t) { return t.contains(valor, Qt::CaseInsensitive); });
  } else if (!empresas && campo == QLatin1String("PIS/PASEP")) {
    const QString mascarado = u.FormatarPis(u.SomenteDigitos(valor).rightJustified(11, QLatin1Char('0')));
    achou = achar(sgTrabalhador, 0, [&](const QString &t) { return t == mascarado; });
  } else if (campo == QLatin1String("NOME")) {
    achou = achar(sgTrabalhador, 1, [&](const QString &t) { return t.contains(valor, Qt::CaseInsensitive); });
  } else if (campo == QLatin1String("PIS/PASEP")) {
    // The guides that hold the worker.
    const QString pis = u.SomenteDigitos(valor);
    // Restricts the guides to the same processing state that Tipo gives this dialog.
    const QString filtro = Tipo == QLatin1String("Processadas")    ? QStringLiteral(" AND TOT.DT_PROCESSAMENTO IS NOT NULL ")
                           : Tipo == QLatin1String("Informativas") ? QStringLiteral(" AND TOT.DT_PROCESSAMENTO IS NULL ")
                                                                   : QStringLiteral(" ");
    // Lists each distinct guide that contains the PIS. The PIS goes into the SQL as a 64-bit
    // integer.
    const auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT IND.CO_BARRAS FROM QHBTBG08_GUIA_TOTALIZADORA TOT LEFT JOIN QHBTBG09_GUIA_INDIVIDUAL IND "
                       "ON TOT.CO_BARRAS = IND.CO_BARRAS WHERE IND.NU_PIS_GUIA = ") +
        u.FormatarInteiro64Sql(u.TextoParaInteiro64(pis)) + filtro + QStringLiteral("GROUP BY IND.CO_BARRAS"));
    QStringList guias;
    for (d->First(); !d->Eof(); d->Next())
      guias << d->Campo(0).AsString().trimmed();
    if (guias.isEmpty()) {
      Mensagem(QStringLiteral("ZV") + "0092"_msg, mtInformacao);
      return;
    }
    QString guia = guias.first();
    // With more than one guide, a nested chooser lists every company guide and the user picks one.
    // Cancelling or choosing Fechar ends the search with no message.
    if (guias.size() > 1) {
      TfrmConsultaGuiasTotal seletor(Tipo, this, m_navegacao);
      seletor.UsarComoSeletor();
      seletor.PreencherEmpresas(true);
      if (seletor.exec() != QDialog::Accepted || seletor.Escolhida.isEmpty())
        return;
      guia = seletor.Escolhida;
    }
    // The chosen guide must appear in this dialog's own list; otherwise an error is shown.
    if (!SelecionarGuia(guia)) {
      Mensagem(QStringLiteral("ZV") + "0092"_msg, mtErro);
      return;
    }
    // Switching to tab 1 runs PaginaMudou, which loads the selected guide's workers before the PIS
    // is searched among them.
    pgcGuias->setCurrentIndex(1);
    const QString mascarado = u.FormatarPis(pis.rightJustified(11, QLatin1Char('0')));
    if (!achar(sgTrabalhador, 0, [&](const QString &t) { return t == mascarado; }))
      Mensagem(QStringLiteral("ZV") + "0092"_msg, mtErro);
    return;
  }
  // One message covers every branch that found nothing, including an unrecognised field.
  if (!achou)
    Mensagem(QStringLiteral("ZV") + "0092"_msg, mtInformacao);
}

// Asks for confirmation with No as the default, deletes each selected guide by CO_BARRAS, rebuilds
// the tree, and refills with the stored filters. When one row was deleted, the same index is
// reselected, clamped to the new last row. Example: deleting row 4 of rows 0–4 selects row 3.
void TfrmConsultaGuiasTotal::btnExcluirClick() {
  const QList<int> linhas = LinhasSelecionadas(sgEmpresa);
  if (linhas.isEmpty() || Mensagem(QStringLiteral("ZV") + "0430"_msg, mtConfirmacao, mbSimNao, mbNao) != mrYes)
    return;
  QStringList guias;
  for (int r : linhas)
    guias << sgEmpresa->item(r, 5)->text();
  if (!ExcluirGuiasEmpresa(guias)) {
    Mensagem(QStringLiteral("99") + "0144"_msg, mtErro);
    return;
  }
  AtualizarArvore(m_navegacao, abaMovimento);
  const int posicao = linhas.size() == 1 ? linhas.first() : -1;
  PreencherEmpresas(m_enviados, m_identificador);
  if (posicao >= 0 && sgEmpresa->rowCount() > 0)
    sgEmpresa->selectRow(std::min(posicao, sgEmpresa->rowCount() - 1));
}

// Disables the tabs and actions while the report is built and viewed, then turns them back on.
// AtualizarBotoes then reapplies the Excluir and empty-list rules.
void TfrmConsultaGuiasTotal::btnImprimirClick() {
  pgcGuias->setEnabled(false);
  btnLocalizar->setEnabled(false);
  btnExcluir->setEnabled(false);
  btnImprimir->setEnabled(false);
  if (pgcGuias->currentIndex() == 0) {
    TListaDadoEmpresa lista;
    // Guides that DadoDaGuia cannot read are skipped. The report is ordered by m_ordemEmpresas.
    for (int r : LinhasSelecionadas(sgEmpresa)) {
      TDadoEmpresa d;
      if (TRelGuiaTotalizadora::DadoDaGuia(sgEmpresa->item(r, 5)->text(), d))
        lista << d;
    }
    TRelGuiaTotalizadora rel;
    if (rel.Montar(lista, m_ordemEmpresas))
      Visualizar(rel);
    else if (!rel.Erro.isEmpty())
      MostrarMensagem(QStringLiteral("99") + "0144"_msg, mtErro, mbOKApenas, mbOK, rel.Erro);
  } else if (sgTrabalhador->rowCount() > 0) {
    QStringList chaves;
    // Keys are built only when select-all is unchecked: PIS digits, the admission date from
    // UserRole, and the category. Otherwise the key list stays empty.
    if (!ckbSelTodas->isChecked())
      for (int r : LinhasSelecionadas(sgTrabalhador))
        chaves << ChaveTrabalhadorGuia(Utilitarios().TextoParaInteiro64(Utilitarios().SomenteDigitos(
                                           sgTrabalhador->item(r, 0)->text())),
                                       sgTrabalhador->item(r, 2)->data(Qt::UserRole).toDouble(),
                                       sgTrabalhador->item(r, 4)->text().toInt());
    TRelPadraoRecolhimento rel;
    // Every worker row comes from one guide, so row 0's hidden CO_BARRAS identifies it.
    if (rel.Montar(sgTrabalhador->item(0, 5)->text(), chaves, m_ordemTrabalhadores))
      Visualizar(rel);
  }
  pgcGuias->setEnabled(true);
  btnLocalizar->setEnabled(true);
  btnImprimir->setEnabled(true);
  AtualizarBotoes();
}

// ---------------------------------------------------------------- entries

TfrmSelecaoGuias::TfrmSelecaoGuias(QWidget *pai, TNavegacao *navegacao) : QDialog(pai), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmSelecaoGuias"));
  setWindowTitle(QStringLiteral("Filtro de Pesquisa de Guia"));
  auto *grupo = new QGroupBox(QStringLiteral("Seleção por:"), this);
  rbProcessadas = new QRadioButton(QStringLiteral("Guias &Processadas na BELVO"), grupo);
  rbInformativas = new QRadioButton(QStringLiteral("Guias de &Recolhimento para pagamento"), grupo);
  rbTodas = new QRadioButton(QStringLiteral("&Todas Guias"), grupo);
  // Todas starts checked, so one choice is already made when the filter opens.
  rbTodas->setChecked(true);
  auto *lg = new QVBoxLayout(grupo);
  lg->addWidget(rbProcessadas);
  lg->addWidget(rbInformativas);
  lg->addWidget(rbTodas);
  btnConsultar = new QPushButton(QStringLiteral("&Consultar"), this);
  btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
  btnConsultar->setDefault(true);
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  auto *lb = new QHBoxLayout;
  lb->addStretch();
  lb->addWidget(btnConsultar);
  lb->addWidget(btnFechar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addLayout(lb);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnConsultar, &QPushButton::clicked, this, &TfrmSelecaoGuias::btnConsultarClick);
}

void TfrmSelecaoGuias::btnConsultarClick() {
  if (!rbProcessadas->isChecked() && !rbInformativas->isChecked() && !rbTodas->isChecked()) {
    Mensagem(QStringLiteral("ZV") + "0264"_msg, mtAviso);
    return;
  }
  // Todas maps to an empty Tipo, which applies no processing filter.
  const QString tipo = rbProcessadas->isChecked()    ? QStringLiteral("Processadas")
                       : rbInformativas->isChecked() ? QStringLiteral("Informativas")
                                                     : QString();
  TfrmConsultaGuiasTotal consulta(tipo, this, m_navegacao);
  // An empty result shows an information message, and the consultation never opens.
  if (!consulta.PreencherEmpresas(true)) {
    Mensagem(QStringLiteral("ZV") + "0087"_msg, mtInformacao);
    return;
  }
  consulta.exec();
}

void AbrirSelecaoGuias(QWidget *pai, TNavegacao *navegacao) {
  TfrmSelecaoGuias filtro(pai, navegacao);
  // The window behind navegacao stays disabled while the modal filter runs and is enabled again
  // after exec returns.
  HabilitarJanela(navegacao, false);
  filtro.exec();
  HabilitarJanela(navegacao, true);
}

void ConsultarGuiasInformativas(QWidget *pai, TNavegacao *navegacao, const QString &identificador) {
  TfrmConsultaGuiasTotal consulta(QStringLiteral("Informativas"), pai, navegacao);
  // Lists only the validated guides of the given identifier. An empty list shows a message instead
  // of the dialog.
  if (!consulta.PreencherEmpresas(true, identificador)) {
    Mensagem(QStringLiteral("ZV") + "0087"_msg, mtInformacao);
    return;
  }
  consulta.exec();
}

bool CarregarGuiasProcessadas(QWidget *pai, TNavegacao *navegacao) {
  // The file dialog opens in Arquivos/Guia Processada when that folder exists, otherwise in the
  // program folder. An empty choice returns false before any window opens.
  const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Guia Processada"));
  const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(
      QStringLiteral("Selecione o arquivo de Guias Processadas na BELVO para importação"),
      QStringLiteral("Arquivo de Guias Processadas na BELVO|*.ZVF"), QStringLiteral("*.ZV"),
      QDir(pasta).exists() ? pasta : PastaPrograma());
  if (arquivo.trimmed().isEmpty())
    return false;
  TfrmProgImporta janela(pai);
  janela.Navegacao = navegacao;
  janela.NomeArquivo = arquivo;
  janela.PrepararProgresso(opRetornoGuia, QStringLiteral("Importação de Arquivo Processado"),
                           {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                            QStringLiteral("Incluindo informações na base")});
  janela.exec();
  // Waits for the worker before Sucesso is read and the tree is rebuilt.
  janela.AguardarWorker();
  if (janela.Sucesso)
    AtualizarArvore(navegacao, abaMovimento); // the bonds now show their processed guide
  return janela.Sucesso;
}

// Copies the tree record's inscription, PIS, category and admission into the bond and looks up its
// paid guides. It prints the statement of the guide it lands on for this one worker. Finding no
// guide, or a report that fails to build, shows the same information message.
void ImprimirGuiaProcessadaVinculo(const TRecArvore &r) {
  TGuiaTrabalhador guias;
  TVinculo &v = guias.Vinculo();
  v.TipoInscricao = r.TipoInscricao;
  v.Inscricao = r.Inscricao;
  v.PIS = r.Pis;
  v.Categoria = r.Categoria;
  v.Admissao = r.DataAdmissao;
  if (!guias.LocalizarGuiasPagas() || guias.FimDeDados()) {
    Mensagem(QStringLiteral("RE") + "0086"_msg, mtInformacao);
    return;
  }
  guias.CarregarCampos();
  TRelPadraoRecolhimento rel;
  if (rel.Montar(guias.Chave, {ChaveTrabalhadorGuia(r.Pis, r.DataAdmissao, r.Categoria)}))
    Visualizar(rel);
  else
    Mensagem(QStringLiteral("RE") + "0086"_msg, mtInformacao);
}
