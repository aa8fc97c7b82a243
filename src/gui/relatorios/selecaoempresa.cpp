/*
 * Dialog that lists the loaded companies in a grid and prints the register of workers for the
 * selected company or for all of them. The base class builds the grid, the "&Selecionar Todas" box
 * and the close button. Its CarregarLista fills the grid and must run before exec, and the
 * m_mudouPelaGrade guard keeps the box and the grid selection in step. Clicking the inscription or
 * name title sorts the grid and records an order text, which the print button passes to the report
 * with the selected inscriptions. The derived dialog adds that print button to the base class's
 * button row.
 */
#include "gui/relatorios/selecaoempresa.h"

#include "base/tratamentoerros.h"
#include "cadastro/empresa.h"
#include "gui/relatorios/relatoriogui.h"
#include "relatorios/relcadastro.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum { colInscricao, colRazao, colTipo };

// Sorts by the hidden kind, then the inscription number.
class TItemInscricao : public QTableWidgetItem {
public:
  // tipo and numero are kept beside the formatted text, so sorting does not depend on the masks,
  // which differ by kind.
  TItemInscricao(const QString &texto, int tipo, qint64 numero) : QTableWidgetItem(texto), m_tipo(tipo), m_numero(numero) {}
  bool operator<(const QTableWidgetItem &outro) const override {
    const auto *o = dynamic_cast<const TItemInscricao *>(&outro);
    // Against an item of another class, the plain text comparison is used.
    if (!o)
      return QTableWidgetItem::operator<(outro);
    return m_tipo != o->m_tipo ? m_tipo < o->m_tipo : m_numero < o->m_numero;
  }

private:
  int m_tipo;
  qint64 m_numero;
};

} // namespace

TfrmModeloSelecaoEmpresaTrabalhador::TfrmModeloSelecaoEmpresaTrabalhador(QWidget *pai, TEmpresa *empresa)
    : QDialog(pai), m_empresa(empresa) {
  setObjectName(QStringLiteral("frmSelecaoEmpresa"));
  setWindowTitle(QStringLiteral("Selecionar Empresa"));
  auto *layout = new QVBoxLayout(this);
  grdEmpresa = new QTableWidget(0, 3, this);
  grdEmpresa->setObjectName(QStringLiteral("grdEmpresa"));
  grdEmpresa->setHorizontalHeaderLabels({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"), QString()});
  grdEmpresa->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdEmpresa->setSelectionMode(QAbstractItemView::SingleSelection);
  grdEmpresa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdEmpresa->verticalHeader()->hide();
  // The kind column stays hidden; each row stores its kind there as text.
  grdEmpresa->setColumnHidden(colTipo, true);
  grdEmpresa->setColumnWidth(colInscricao, 130);
  // Sorting is not switched on for the grid, so title clicks reach OrdenarPor only through
  // sectionClicked, which needs clickable sections.
  grdEmpresa->horizontalHeader()->setSectionsClickable(true);
  layout->addWidget(grdEmpresa, 1);
  chkSelecionarTodas = new QCheckBox(QStringLiteral("&Selecionar Todas"), this);
  chkSelecionarTodas->setObjectName(QStringLiteral("chkSelecionarTodas"));
  layout->addWidget(chkSelecionarTodas);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnFechar);
  // Kept so the derived dialog can insert its own button into this row.
  m_botoes = botoes;
  layout->addLayout(botoes);
  resize(640, 460);

  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grdEmpresa, &QTableWidget::cellClicked, this, [this] { CliqueLinha(); });
  connect(chkSelecionarTodas, &QCheckBox::toggled, this, &TfrmModeloSelecaoEmpresaTrabalhador::SelecionarTodasMudou);
  connect(grdEmpresa->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TfrmModeloSelecaoEmpresaTrabalhador::OrdenarPor);
}

bool TfrmModeloSelecaoEmpresaTrabalhador::CarregarLista() {
  TUtilitarios &u = Utilitarios();
  // Sorting is turned off before rows are added, so a row being filled cannot move while the loop
  // still sets its items.
  grdEmpresa->setSortingEnabled(false);
  grdEmpresa->setRowCount(0);
  // With no company object or no records, the grid stays empty and the result is false.
  if (!m_empresa || m_empresa->QuantidadeRegistros() == 0)
    return false;
  for (m_empresa->Primeiro(); !m_empresa->FimDeDados(); m_empresa->Proximo()) {
    const int linha = grdEmpresa->rowCount();
    grdEmpresa->insertRow(linha);
    const int tipo = m_empresa->TipoInscricao;
    const qint64 numero = m_empresa->Inscricao.toLongLong();
    // Kind 1 is padded to 14 digits before the CNPJ mask, kind 2 goes to the CEI mask unpadded,
    // and any other kind is padded to 12 digits; kind 1 with number 123 is masked from
    // "00000000000123".
    const QString texto = tipo == 1   ? u.FormatarCnpj(u.PreencherZerosEsquerda(QString::number(numero), 14))
                          : tipo == 2 ? u.FormatarCei(QString::number(numero))
                                      : u.PreencherZerosEsquerda(QString::number(numero), 12);
    grdEmpresa->setItem(linha, colInscricao, new TItemInscricao(texto, tipo, numero));
    grdEmpresa->setItem(linha, colRazao, new QTableWidgetItem(m_empresa->RazaoSocial));
    grdEmpresa->setItem(linha, colTipo, new QTableWidgetItem(QString::number(tipo)));
  }
  // Room for the scroll bar when the list does not fit.
  grdEmpresa->setColumnWidth(colRazao, grdEmpresa->rowCount() > 16 ? 444 : 460);
  // The first row starts selected, so a filled grid always has a selection when printing.
  grdEmpresa->selectRow(0);
  return grdEmpresa->rowCount() > 0;
}

QStringList TfrmModeloSelecaoEmpresaTrabalhador::InscricoesSelecionadas() const {
  QStringList r;
  for (int linha = 0; linha < grdEmpresa->rowCount(); ++linha)
    if (grdEmpresa->item(linha, colInscricao)->isSelected())
      r << Utilitarios().SomenteDigitos(grdEmpresa->item(linha, colInscricao)->text());
  return r;
}

void TfrmModeloSelecaoEmpresaTrabalhador::CliqueLinha() {
  // One row at a time; the box says whether that is every company.
  grdEmpresa->setSelectionMode(QAbstractItemView::SingleSelection);
  // In single mode, selecting the current row also drops a select-all selection; qMax uses row 0
  // when there is no current row.
  grdEmpresa->selectRow(qMax(0, grdEmpresa->currentRow()));
  // With single selection this holds only for a one-row grid, so clicking a row normally unchecks
  // the box.
  const bool todas = grdEmpresa->selectionModel()->selectedRows().size() == grdEmpresa->rowCount();
  if (chkSelecionarTodas->isChecked() != todas) {
    // The guard stops SelecionarTodasMudou from reacting to this change made in code.
    m_mudouPelaGrade = true;
    chkSelecionarTodas->setChecked(todas);
    m_mudouPelaGrade = false;
  }
}

void TfrmModeloSelecaoEmpresaTrabalhador::SelecionarTodasMudou(bool marcado) {
  if (m_mudouPelaGrade)
    return;
  // Checking switches to multi-selection so that every row can be selected at once.
  if (marcado) {
    grdEmpresa->setSelectionMode(QAbstractItemView::MultiSelection);
    grdEmpresa->selectAll();
  } else {
    // Unchecking goes back to single selection on the first row, the same state CarregarLista
    // leaves.
    grdEmpresa->setSelectionMode(QAbstractItemView::SingleSelection);
    grdEmpresa->clearSelection();
    grdEmpresa->setCurrentCell(0, colInscricao);
    grdEmpresa->selectRow(0);
  }
}

void TfrmModeloSelecaoEmpresaTrabalhador::OrdenarPor(int coluna) {
  // Each sort is ascending; btnImprimirClick hands the order text to the report's Montar.
  if (coluna == colRazao) {
    grdEmpresa->sortItems(colRazao);
    TextoOrdem = QStringLiteral("NO_RAZAO_SOCIAL");
  } else if (coluna == colInscricao) {
    grdEmpresa->sortItems(colInscricao);
    TextoOrdem = QStringLiteral("NU_TIPO_INSO_EMPRA,NU_INSCRICAO");
  } else {
    // Clicks on any other title leave both the grid and the order text unchanged.
    return;
  }
  // The box goes off; the selection stays.
  m_mudouPelaGrade = true;
  chkSelecionarTodas->setChecked(false);
  m_mudouPelaGrade = false;
}

TfrmSelecaoEmpresa::TfrmSelecaoEmpresa(QWidget *pai, TEmpresa *empresa)
    : TfrmModeloSelecaoEmpresaTrabalhador(pai, empresa) {
  setWindowTitle(QStringLiteral("Selecionar Empresas"));
  btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
  btnImprimir->setDefault(true);
  // Index 1 places the print button after the stretch and before Fechar.
  static_cast<QHBoxLayout *>(m_botoes)->insertWidget(1, btnImprimir);
  connect(btnImprimir, &QPushButton::clicked, this, &TfrmSelecaoEmpresa::btnImprimirClick);
}

void TfrmSelecaoEmpresa::showEvent(QShowEvent *evento) {
  TfrmModeloSelecaoEmpresaTrabalhador::showEvent(evento);
  // Checked at each show because the rows are loaded after construction.
  btnImprimir->setEnabled(grdEmpresa->rowCount() > 0);
}

void TfrmSelecaoEmpresa::btnImprimirClick() {
  const bool todas = chkSelecionarTodas->isChecked();
  // With the box checked, an empty list is passed and todas tells Montar to take every company.
  const QStringList inscricoes = todas ? QStringList() : InscricoesSelecionadas();
  const QString ordem = TextoOrdem;
  // The wait cursor covers only the construction of the report and is restored before the progress
  // window takes over.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TRelTrabalhadores relatorio;
    QApplication::restoreOverrideCursor();
    // The result is ignored; VisualizarEmSegundoPlano shows the preview or the empty-report
    // warning itself.
    VisualizarEmSegundoPlano(this, relatorio, [&] { return relatorio.Montar(inscricoes, ordem, todas); });
  } catch (const std::exception &e) {
    QApplication::restoreOverrideCursor();
    TratarExcecao(e);
  }
}

void AbrirSelecaoEmpresa(QWidget *pai) {
  TEmpresa empresa;
  if (!empresa.CarregarEmpresas()) {
    // The message key is "RE" followed by the code that the company object left in Mensagem.
    MostrarMensagem(QStringLiteral("RE") + empresa.Mensagem, mtErro, mbOKApenas, mbOK);
    return;
  }
  // empresa must outlive the dialog, which keeps only a pointer to it.
  TfrmSelecaoEmpresa janela(pai, &empresa);
  // The dialog is not shown when the list came out empty.
  if (janela.CarregarLista())
    janela.exec();
}
