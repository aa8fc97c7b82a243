/*
 * Runs the simulation of the collection behind the progress window and shows its result in a
 * two-tab dialog. Simular either shows the message the calculation ended with or hands the result
 * to TfrmSimulaMovimento, which owns it. The company grid is filled once, in the constructor. The
 * worker grid is rebuilt each time its tab becomes current, from the company row selected at that
 * moment. Each row of both grids carries an index into the result's lists, so the rows can be
 * mapped back to the data whatever their order; "&Detalhes" passes the worker rows in the order
 * shown.
 */
#include "gui/movimento/simulamovimento.h"

#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "cadastro/aliquota.h"
#include "calculo/calculo.h"
#include "gui/movimento/detalhesrecolemp.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "movimento/movimento.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Cells are selectable and enabled but lack ItemIsEditable, so the grids cannot be typed into.
QTableWidgetItem *Item(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
  auto *item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(alinhamento);
  return item;
}


// A read-only edit that looks like one (the window's background).
// Out of the tab chain; a click still selects its text for copying.
void SomenteLeitura(QLineEdit *edit) {
  // ClickFocus keeps the edit out of the Tab chain. Giving the Base color the Window color makes
  // the field blend with the dialog.
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::ClickFocus);
  QPalette paleta = edit->palette();
  paleta.setColor(QPalette::Base, paleta.color(QPalette::Window));
  edit->setPalette(paleta);
}

} // namespace

// The CNPJ and CEI types get their own formats. Any other type falls back to FormatarDoze.
QString TextoInscricaoSimulacao(int tipo, qint64 inscricao) {
  if (tipo == TipoInscricaoCnpj)
    return Utilitarios().FormatarCnpj(QString::number(inscricao));
  if (tipo == TipoInscricaoCei)
    return Utilitarios().FormatarCei(QString::number(inscricao));
  return Utilitarios().FormatarDoze(inscricao);
}

void Simular(int escopo, quintptr no, QWidget *pai, TNavegacao *navegacao) {
  // The checks and the calculation of every bond run behind the progress
  // window; a cancel leaves the movement as it was.
  TResultadoSimulacao r;
  // escopo and no are copied into the lambda, while r is assigned by reference from the task.
  if (!ExecutarTarefa(pai, navegacao, QStringLiteral("Simulação de Cálculo ZORV"),
                      {QStringLiteral("Validando participação e calculando")},
                      [&r, escopo, no](TProgresso &progresso) { r = CalcularSimulacao(escopo, no, &progresso); }) ||
      r.Cancelada)
    return;
  // A non-empty code means the calculation ended in a message instead of a result. It is shown
  // with the result's type and argument, and no window opens.
  if (!r.Codigo.isEmpty()) {
    MostrarMensagem(r.Codigo, r.Tipo, mbOKApenas, -1, r.Argumento);
    return;
  }
  // The result is moved into the window, which keeps it for both tabs and for the detail window.
  TfrmSimulaMovimento janela(std::move(r), pai);
  janela.exec();
}

TfrmSimulaMovimento::TfrmSimulaMovimento(TResultadoSimulacao resultado, QWidget *pai)
    : QDialog(pai), m_resultado(std::move(resultado)) {
  setObjectName(QStringLiteral("frmSimulaMovimento"));
  setWindowTitle(QStringLiteral("Simulação de Cálculo ZORV"));
  resize(720, 440);

  auto *layout = new QVBoxLayout(this);
  pgcSimulacao = new QTabWidget(this);
  pgcSimulacao->setObjectName(QStringLiteral("pgcSimulacao"));
  layout->addWidget(pgcSimulacao);

  auto *abaEmpresa = new QWidget(pgcSimulacao);
  auto *le = new QVBoxLayout(abaEmpresa);
  strgrdEmpresa = CriarGradeLeitura({QStringLiteral("Inscrição"), QStringLiteral("Razão Social"),
                         QStringLiteral("Data Prevista Pgto"), QStringLiteral("Valor a Recolher"), QString()},
                        QStringLiteral("strgrdEmpresa"), 1, abaEmpresa);
  // The hidden fifth column holds the inscription type as text, one value per row.
  strgrdEmpresa->setColumnHidden(4, true);
  le->addWidget(strgrdEmpresa);
  pgcSimulacao->addTab(abaEmpresa, QStringLiteral("&Empresa"));

  auto *abaTrabalhador = new QWidget(pgcSimulacao);
  auto *lt = new QVBoxLayout(abaTrabalhador);
  auto *dados = new QFormLayout;
  edtInscricao = new QLineEdit(abaTrabalhador);
  edtInscricao->setObjectName(QStringLiteral("edtInscricao"));
  SomenteLeitura(edtInscricao);
  edtRazaoSocial = new QLineEdit(abaTrabalhador);
  edtRazaoSocial->setObjectName(QStringLiteral("edtRazaoSocial"));
  SomenteLeitura(edtRazaoSocial);
  dados->addRow(QStringLiteral("Inscrição:"), edtInscricao);
  dados->addRow(QStringLiteral("Razão Social:"), edtRazaoSocial);
  lt->addLayout(dados);
  strgrdTrabalhador = CriarGradeLeitura({QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QStringLiteral("Admissão"),
                             QStringLiteral("Valor")},
                            QStringLiteral("strgrdTrabalhador"), 1, abaTrabalhador);
  lt->addWidget(strgrdTrabalhador);
  pgcSimulacao->addTab(abaTrabalhador, QStringLiteral("&Trabalhador"));

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnDetalhes = new QPushButton(QStringLiteral("&Detalhes"), this);
  btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnDetalhes);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);

  // Every company row shows the same payment date, so it is formatted once.
  const QString pagamento = Utilitarios().FormatarDataExibicao(DataPagamentoRecolhimento);
  for (int i = 0; i < m_resultado.Empresas.size(); ++i) {
    const TEmpresaSimulada &e = m_resultado.Empresas.at(i);
    const int linha = strgrdEmpresa->rowCount();
    strgrdEmpresa->insertRow(linha);
    // The grid may be sorted: each row knows its company.
    QTableWidgetItem *inscricao = Item(TextoInscricaoSimulacao(e.TipoInscricao, e.Inscricao));
    // Example: if sorting puts company 3 on row 0, that row's item still answers 3.
    inscricao->setData(Qt::UserRole, i);
    strgrdEmpresa->setItem(linha, 0, inscricao);
    strgrdEmpresa->setItem(linha, 1, Item(e.RazaoSocial.toUpper()));
    strgrdEmpresa->setItem(linha, 2, Item(pagamento, Qt::AlignCenter));
    strgrdEmpresa->setItem(linha, 3, Item(Utilitarios().FormatarValorExibicao(e.Total),
                                          Qt::AlignRight | Qt::AlignVCenter));
    strgrdEmpresa->setItem(linha, 4, Item(QString::number(e.TipoInscricao)));
  }
  // Selecting the first row gives the worker tab a company even if the user never clicks the
  // company grid.
  if (strgrdEmpresa->rowCount() > 0)
    strgrdEmpresa->selectRow(0);
  // The button is hidden on the company tab; MudouAba shows it only on the worker tab.
  btnDetalhes->setVisible(false);

  connect(pgcSimulacao, &QTabWidget::currentChanged, this, &TfrmSimulaMovimento::MudouAba);
  connect(btnDetalhes, &QPushButton::clicked, this, &TfrmSimulaMovimento::btnDetalhesClick);
  // A double-click on a worker row does the same as "&Detalhes".
  connect(strgrdTrabalhador, &QTableWidget::cellDoubleClicked, this, [this] { btnDetalhesClick(); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

// The worker tab is rebuilt every time it becomes current, so it follows any change of the company
// selection made in between.
void TfrmSimulaMovimento::MudouAba(int aba) {
  btnDetalhes->setVisible(aba == 1);
  if (aba == 1)
    CarregarTrabalhadores();
}

void TfrmSimulaMovimento::CarregarTrabalhadores() {
  // Clearing first means an invalid company leaves the tab empty, not showing the previous
  // company's workers.
  strgrdTrabalhador->setRowCount(0);
  edtInscricao->clear();
  edtRazaoSocial->clear();
  // With no current row, the first row is used. A missing item, or a stored index outside the
  // company list, ends with the tab left cleared.
  const int linhaEmpresa = strgrdEmpresa->currentRow() >= 0 ? strgrdEmpresa->currentRow() : 0;
  const QTableWidgetItem *itemEmpresa = strgrdEmpresa->item(linhaEmpresa, 0);
  const int indiceEmpresa = itemEmpresa ? itemEmpresa->data(Qt::UserRole).toInt() : -1;
  if (indiceEmpresa < 0 || indiceEmpresa >= m_resultado.Empresas.size())
    return;
  const TEmpresaSimulada &empresa = m_resultado.Empresas.at(indiceEmpresa);
  edtInscricao->setText(TextoInscricaoSimulacao(empresa.TipoInscricao, empresa.Inscricao));
  edtRazaoSocial->setText(empresa.RazaoSocial.toUpper());

  // Workers are matched to the company by inscription number only. The indices are collected so
  // each row can point back into the result.
  QList<int> indices;
  for (int i = 0; i < m_resultado.Trabalhadores.size(); ++i)
    if (m_resultado.Trabalhadores.at(i).Inscricao == empresa.Inscricao)
      indices << i;
  // Sorting is by upper-cased name. stable_sort keeps workers with equal names in the result's
  // order.
  std::stable_sort(indices.begin(), indices.end(), [this](int a, int b) {
    return m_resultado.Trabalhadores.at(a).NomeTrabalhador.toUpper() <
           m_resultado.Trabalhadores.at(b).NomeTrabalhador.toUpper();
  });
  for (int i : indices) {
    const TTrabalhadorSimulado &t = m_resultado.Trabalhadores.at(i);
    const int linha = strgrdTrabalhador->rowCount();
    strgrdTrabalhador->insertRow(linha);
    QTableWidgetItem *pis = Item(Utilitarios().FormatarPis(QString::number(t.Pis)));
    // The index into the result's worker list, which TrabalhadorDaLinha reads back.
    pis->setData(Qt::UserRole, i);
    strgrdTrabalhador->setItem(linha, 0, pis);
    strgrdTrabalhador->setItem(linha, 1, Item(t.NomeTrabalhador.toUpper()));
    strgrdTrabalhador->setItem(linha, 2, Item(Utilitarios().FormatarDataExibicao(t.Admissao), Qt::AlignCenter));
    strgrdTrabalhador->setItem(linha, 3, Item(Utilitarios().FormatarValorExibicao(t.ValTotRec),
                                              Qt::AlignRight | Qt::AlignVCenter));
  }
  if (strgrdTrabalhador->rowCount() > 0)
    strgrdTrabalhador->selectRow(0);
}

// Rows outside the grid give -1. Every row built by CarregarTrabalhadores has its column-0 item,
// which holds the index.
int TfrmSimulaMovimento::TrabalhadorDaLinha(int linha) const {
  if (linha < 0 || linha >= strgrdTrabalhador->rowCount())
    return -1;
  return strgrdTrabalhador->item(linha, 0)->data(Qt::UserRole).toInt();
}

// Does nothing when no worker row is current.
void TfrmSimulaMovimento::btnDetalhesClick() {
  const int linha = strgrdTrabalhador->currentRow();
  if (TrabalhadorDaLinha(linha) < 0)
    return;
  // "&Anterior" and "&Próximo" walk through the rows the user sees: the
  // selected company's workers in the grid's order.
  TfrmDetalhesRecolEmp::Exibir(TrabalhadoresDaGrade(), linha, this);
}

// Collects the workers in the grid's row order, so position linha in this list is the worker on
// grid row linha, the one passed to Exibir.
QList<TTrabalhadorSimulado> TfrmSimulaMovimento::TrabalhadoresDaGrade() const {
  QList<TTrabalhadorSimulado> linhas;
  for (int l = 0; l < strgrdTrabalhador->rowCount(); ++l)
    linhas << m_resultado.Trabalhadores.at(TrabalhadorDaLinha(l));
  return linhas;
}
