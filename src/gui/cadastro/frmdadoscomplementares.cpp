/*
 * Screen that shows and edits the balance complements of one worker's bond, in three tabs, one per
 * complement kind. CarregarRegistro keeps the tree record and its bond key. Ler then fills
 * m_linhas, the base balance and the ZORV total from the worker, rescission and complement tables.
 * ExibirDados rebuilds the grids, totals and button states from that cached state. Adding and
 * deleting write to the database inside a transaction and then update m_linhas and the display
 * without rereading; m_carregado gates both actions.
 */
#include "gui/cadastro/frmdadoscomplementares.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/complementosaldo.h"
#include "gui/cadastro/frmadicionarcompetencia.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/registroframes.h"
#include "gui/utilitariosgui.h"
#include "util/formatos.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Registers the factory under "dadoscomplementares" during static initialisation, so the screen
// can be created by that name.
const TRegistroFrame registro(QStringLiteral("dadoscomplementares"),
                              [](QWidget *pai) { return new TfrmDadosComplementares(pai); });

// Indexed by kind - 1, in the order of the tabs.
const char *const TitulosComplemento[] = {"Não Recolhidos", "Recolhidos e Não Processados",
                                          "Recolhidos e Não Individualizados"};

// An amount of the lists: "##0.00".
QString ValorLista(double valor) { return Formatos::TextoFixo(valor, 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

QLabel *Valor(const QString &nome, QWidget *pai) {
  auto *l = new QLabel(pai);
  l->setObjectName(nome);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(110);
  l->setFrameShape(QFrame::StyledPanel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

} // namespace

TfrmDadosComplementares::TfrmDadosComplementares(QWidget *pai) : TFramePadrao(pai) {
  setObjectName(QStringLiteral("frmDadosComplementares"));
  DefinirTitulo(QStringLiteral("Complemento de Saldo do Trabalhador"));
  CriarControles();
  btnNovoComplemento = new QPushButton(QStringLiteral("&Novo Complemento"));
  btnNovoComplemento->setObjectName(QStringLiteral("btnNovoComplemento"));
  btnSimulacao = new QPushButton(QStringLiteral("S&imulação"));
  btnSimulacao->setObjectName(QStringLiteral("btnSimulacao"));
  AdicionarBotao(btnNovoComplemento);
  AdicionarBotao(btnSimulacao);
  connect(btnNovoComplemento, &QPushButton::clicked, this, [this] { btnNovoComplementoClick(); });
  connect(btnSimulacao, &QPushButton::clicked, this, [this] { btnSimulacaoClick(); });
  // Complements are added and removed, never changed.
  btnAlterar->setVisible(false);
  btnAlterar->setEnabled(false);
  // Both extra buttons stay off until a record is loaded and ExibirDados decides their state.
  btnSimulacao->setEnabled(false);
  btnNovoComplemento->setEnabled(false);
}

TfrmDadosComplementares::~TfrmDadosComplementares() = default;

void TfrmDadosComplementares::CriarControles() {
  auto *layout = new QVBoxLayout(AreaDados());
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  lblTrabalhador = new QLabel(AreaDados());
  lblTrabalhador->setObjectName(QStringLiteral("lblTrabalhador"));
  {
    QFont f = lblTrabalhador->font();
    f.setBold(true);
    lblTrabalhador->setFont(f);
  }
  layout->addWidget(lblTrabalhador);

  pgcComplementos = new QTabWidget(AreaDados());
  pgcComplementos->setObjectName(QStringLiteral("pgcComplementos"));
  // The three kinds are always readable in full.
  pgcComplementos->setUsesScrollButtons(false);
  pgcComplementos->setElideMode(Qt::ElideNone);
  // The tab index + 1 is the complement kind, so the pages must be created in this order.
  for (int i = 0; i < 3; ++i) {
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tbsComplemento%1").arg(i + 1));
    auto *lp = new QVBoxLayout(pagina);
    lp->setContentsMargins(6, 6, 6, 6);
    auto *grade = new QTableWidget(0, 3, pagina);
    grade->setObjectName(QStringLiteral("sgComplemento%1").arg(i + 1));
    grade->setHorizontalHeaderLabels(
        {QStringLiteral("Competência"), QStringLiteral("Remuneração"), QStringLiteral("Depósito")});
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->verticalHeader()->setVisible(false);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lp->addWidget(grade, 1);
    auto *linhaTotal = new QHBoxLayout;
    linhaTotal->addStretch();
    linhaTotal->addWidget(new QLabel(QStringLiteral("Total dos Depósitos"), pagina));
    // The page's deposit total, filled in by MostrarPagina.
    lblTotalPagina[i] = Valor(QStringLiteral("lblTotalComplemento%1").arg(i + 1), pagina);
    linhaTotal->addWidget(lblTotalPagina[i]);
    lp->addLayout(linhaTotal);
    sgComplemento[i] = grade;
    pgcComplementos->addTab(pagina, QString::fromUtf8(TitulosComplemento[i]));
  }
  layout->addWidget(pgcComplementos, 1);

  auto *grupo = new QGroupBox(QStringLiteral(" Totais "), AreaDados());
  auto *g = new QGridLayout(grupo);
  g->setContentsMargins(8, 6, 8, 8);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(4);
  lblSaldoBase = Valor(QStringLiteral("lblSaldoBase"), grupo);
  lblTotalZorv = Valor(QStringLiteral("lblTotalZorv"), grupo);
  lblTotal = Valor(QStringLiteral("lblTotal"), grupo);
  // ExibirDados shows either the ZORV row or the observation, depending on the record's state.
  lblRotuloZorv = new QLabel(QStringLiteral("Total Depósito + JAM da ZORV"), grupo);
  lblObservacao = new QLabel(
      QStringLiteral("O saldo e os depósitos serão corrigidos no fechamento do recolhimento."), grupo);
  lblObservacao->setObjectName(QStringLiteral("lblObservacao"));
  lblObservacao->setWordWrap(true);
  g->addWidget(new QLabel(QStringLiteral("Saldo Base para Fins Rescisórios + JAM atualizado"), grupo), 0, 0);
  g->addWidget(lblSaldoBase, 0, 1);
  g->addWidget(lblRotuloZorv, 1, 0);
  g->addWidget(lblTotalZorv, 1, 1);
  g->addWidget(lblObservacao, 2, 0, 1, 2);
  auto *rotuloTotal = new QLabel(QStringLiteral("Total"), grupo);
  QFont f = rotuloTotal->font();
  f.setBold(true);
  rotuloTotal->setFont(f);
  lblTotal->setFont(f);
  g->addWidget(rotuloTotal, 3, 0);
  g->addWidget(lblTotal, 3, 1);
  g->setColumnStretch(0, 1);
  layout->addWidget(grupo);
}

void TfrmDadosComplementares::HabilitarNavegacao(bool habilitar) {
  // Runs after the base has set the navigation, so Alterar stays hidden and disabled whatever the
  // base did to it.
  TFramePadrao::HabilitarNavegacao(habilitar);
  // Complements are added and removed, never changed.
  btnAlterar->setVisible(false);
  btnAlterar->setEnabled(false);
}

// For example, the second tab gives kind 2.
int TfrmDadosComplementares::ComplementoAtual() const { return pgcComplementos->currentIndex() + 1; }

QString TfrmDadosComplementares::PrefixoComplemento(int numeroComplemento) {
  // Kind 1 gives "43", kind 2 "44" and kind 3 "45".
  return QString::number(42 + numeroComplemento);
}

void TfrmDadosComplementares::MostrarMensagem(int numeroComplemento, const QString &codigo, TTipoDialogo tipo) {
  ::MostrarMensagem(PrefixoComplemento(numeroComplemento) + codigo, tipo, mbOKApenas, mbOK);
}

void TfrmDadosComplementares::CarregarRegistro(const TRecArvore &registro) {
  m_registro = registro;
  // The bond's key, used by every read and write on this screen.
  m_chave = TChaveVinculo{registro.TipoInscricao, registro.Inscricao, registro.Pis, registro.Categoria,
                          registro.DataAdmissao};
  // Ler may throw before the display is refreshed; the exception reaches the caller.
  Ler();
  ExibirDados();
  HabilitarNavegacao(true);
}

void TfrmDadosComplementares::Ler() {
  // State is reset first, so if a read below throws, the screen is left with empty lists, zero
  // totals and m_carregado false.
  m_carregado = false;
  for (QVector<TLinha> &l : m_linhas)
    l.clear();
  m_saldoBase = 0;
  m_totalZorv = 0;
  lblTrabalhador->clear();

  TTrabalhador trabalhador;
  trabalhador.CarregaAssociados = false;
  // A worker that is not found only leaves the caption empty, whereas a missing rescission or
  // complement list throws.
  if (trabalhador.LocalizarVinculo(m_chave.TipoInscricao, m_chave.Inscricao, m_chave.Admissao, m_chave.Categoria,
                                   m_chave.Pis))
    lblTrabalhador->setText(trabalhador.Nome.trimmed() + QStringLiteral("  -  PIS/PASEP ") +
                            Utilitarios().FormatarPis(trabalhador.PIS));

  TRescisao rescisao;
  rescisao.CarregaAssociados = false;
  if (!rescisao.LocalizarRescisao(m_chave.TipoInscricao, m_chave.Categoria, m_chave.Admissao, m_chave.Pis,
                                  m_chave.Inscricao))
    throw EBancoDados(QStringLiteral("Dados rescisórios do trabalhador não lidos."));
  // A positive agreement value replaces the balance. With none, a balance of 1000.00 and JAM of
  // 50.00 give 1050.00.
  m_saldoBase = rescisao.ValorDissidio > 0 ? rescisao.ValorDissidio : rescisao.SaldoRescisorio + rescisao.JamSaldo;
  // The ZORV total adds the deposit and JAM of the three parcels.
  for (const TParcelaRescisao *p : {&rescisao.ParcelaAnterior, &rescisao.ParcelaRescisao, &rescisao.ParcelaAvisoPrevio})
    m_totalZorv += p->Deposito + p->Jam;

  TComplementoSaldo complementos;
  complementos.CarregaAssociados = false;
  complementos.TipoInscricao = m_chave.TipoInscricao;
  complementos.Inscricao = m_chave.Inscricao;
  complementos.Pis = m_chave.Pis;
  complementos.Categoria = m_chave.Categoria;
  complementos.Admissao = m_chave.Admissao;
  if (!complementos.LocalizarPorVinculo())
    throw EBancoDados(QStringLiteral("Complementos de saldo do trabalhador não lidos."));
  const TUtilitarios &u = Utilitarios();
  if (complementos.QuantidadeRegistros() > 0) {
    for (complementos.Primeiro(); !complementos.FimDeDados(); complementos.Proximo()) {
      const int numero = u.TextoParaInteiro(complementos.NumeroComplemento.trimmed());
      if (numero < 1 || numero > 3)
        continue; // the bond's row without complements
      // Each row goes to the list of its kind, in the order it is read.
      m_linhas[numero - 1] << TLinha{u.TextoParaInteiro(complementos.MesCompetencia),
                                     u.TextoParaInteiro(complementos.AnoCompetencia), complementos.Remuneracao,
                                     complementos.Deposito};
    }
  }
  // Set only after every read has succeeded.
  m_carregado = true;
}

void TfrmDadosComplementares::ExibirDados() {
  for (int n = 1; n <= 3; ++n)
    MostrarPagina(n);
  MostrarTotais();
  // Closed and processed records add the ZORV total, so its row is shown and the observation
  // hidden.
  const bool fechado = m_registro.Estado == emFechado || m_registro.Estado == emProcessado;
  lblRotuloZorv->setVisible(fechado);
  lblTotalZorv->setVisible(fechado);
  lblObservacao->setVisible(!fechado);
  // Simulation needs a loaded record in the selected state; adding needs only a loaded record.
  btnSimulacao->setEnabled(m_carregado && m_registro.Estado == emSelecionado);
  btnNovoComplemento->setEnabled(m_carregado);
}

void TfrmDadosComplementares::MostrarPagina(int numeroComplemento) {
  QTableWidget *grade = sgComplemento[numeroComplemento - 1];
  const QVector<TLinha> &linhas = m_linhas[numeroComplemento - 1];
  // The grid is rebuilt from m_linhas, so grid row i is always m_linhas[kind - 1][i];
  // btnExcluirClick relies on this.
  grade->setRowCount(0);
  for (const TLinha &l : linhas) {
    const int i = grade->rowCount();
    grade->insertRow(i);
    // Month 3 of 2020 shows as "03/2020".
    auto *competencia = new QTableWidgetItem(QStringLiteral("%1/%2").arg(l.mes, 2, 10, QLatin1Char('0')).arg(l.ano));
    competencia->setTextAlignment(Qt::AlignCenter);
    auto *remuneracao = new QTableWidgetItem(ValorLista(l.remuneracao));
    remuneracao->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *deposito = new QTableWidgetItem(ValorLista(l.deposito));
    deposito->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade->setItem(i, 0, competencia);
    grade->setItem(i, 1, remuneracao);
    grade->setItem(i, 2, deposito);
  }
  lblTotalPagina[numeroComplemento - 1]->setText(Utilitarios().FormatarValorExibicao(TotalPagina(numeroComplemento)));
}

double TfrmDadosComplementares::TotalPagina(int numeroComplemento) const {
  double soma = 0;
  for (const TLinha &l : m_linhas[numeroComplemento - 1])
    soma += l.deposito;
  // Truncated, not rounded, to two decimals.
  return Utilitarios().TruncarCasas(2, soma);
}

double TfrmDadosComplementares::Total() const {
  // For example, a base of 1050.00 plus page deposits of 20.50, 0 and 0 gives 1070.50. A closed
  // record with a ZORV total of 300.00 gives 1370.50.
  double total = m_saldoBase + TotalPagina(1) + TotalPagina(2) + TotalPagina(3);
  if (m_registro.Estado == emFechado || m_registro.Estado == emProcessado)
    total += m_totalZorv;
  return Utilitarios().TruncarCasas(2, total);
}

void TfrmDadosComplementares::MostrarTotais() {
  const TUtilitarios &u = Utilitarios();
  lblSaldoBase->setText(u.FormatarValorExibicao(m_saldoBase));
  lblTotalZorv->setText(u.FormatarValorExibicao(m_totalZorv));
  lblTotal->setText(u.FormatarValorExibicao(Total()));
}

void TfrmDadosComplementares::btnNovoComplementoClick() {
  if (!m_carregado)
    return;
  const int numero = ComplementoAtual();
  // Without a payment date for the collection, nothing can be added.
  if (DataPagamentoRecolhimento == NullDate) {
    MostrarMensagem(numero, "0062"_msg, mtErro);
    return;
  }
  {
    TComplementoSaldo complemento;
    complemento.TipoInscricao = m_chave.TipoInscricao;
    complemento.Inscricao = m_chave.Inscricao;
    complemento.Pis = m_chave.Pis;
    complemento.Categoria = m_chave.Categoria;
    complemento.Admissao = m_chave.Admissao;
    // The bond is checked before the dialog opens, so the user does not type a competence the bond
    // would refuse.
    if (!complemento.ValidarVinculo()) {
      MostrarMensagem(numero, complemento.Mensagem, mtErro);
      return;
    }
  }
  TfrmAdicionarCompetencia dialogo(m_chave.TipoInscricao, m_chave.Inscricao, m_chave.Pis, m_chave.Categoria,
                                   m_chave.Admissao, numero, PrefixoComplemento(numero), this);
  // Cancelling leaves the database and the lists unchanged.
  if (dialogo.exec() != QDialog::Accepted)
    return;
  IncluirComplemento(numero, dialogo.Mes(), dialogo.Ano(), dialogo.Remuneracao());
}

bool TfrmDadosComplementares::IncluirComplemento(int numeroComplemento, const QString &mes, const QString &ano,
                                                 double remuneracao) {
  // Kinds outside 1..3 would index past m_linhas, so they are refused here.
  if (!m_carregado || numeroComplemento < 1 || numeroComplemento > 3)
    return false;
  TComplementoSaldo complemento;
  complemento.TipoInscricao = m_chave.TipoInscricao;
  complemento.Inscricao = m_chave.Inscricao;
  complemento.Pis = m_chave.Pis;
  complemento.Categoria = m_chave.Categoria;
  complemento.Admissao = m_chave.Admissao;
  complemento.NumeroComplemento = QString::number(numeroComplemento);
  complemento.MesCompetencia = mes;
  complemento.AnoCompetencia = ano;
  complemento.Remuneracao = remuneracao;
  QString codigo;
  try {
    TCursorEspera espera;
    TTransacao transacao;
    // The insert and the bond-total update share one transaction, which is confirmed only when the
    // insert succeeded.
    if (complemento.Incluir()) {
      complemento.AtualizarTotalVinculo();
      transacao.Confirmar();
    } else {
      // A failed insert that set no code of its own reports "0144", as does any exception.
      codigo = complemento.Mensagem.isEmpty() ? "0144"_msg : complemento.Mensagem;
    }
  } catch (const std::exception &) {
    codigo = "0144"_msg;
  }
  const QString prefixo = PrefixoComplemento(numeroComplemento);
  // Only this code carries arguments: the competence as chosen, for example "03/2020", and the
  // payment date.
  if (codigo == "0372"_msg) {
    // The index of the competence up to the payment date is missing.
    MostrarMensagemArgumentos(
        prefixo + codigo, mtErro, mbOKApenas,
        {mes + QLatin1Char('/') + ano, Utilitarios().FormatarDataExibicao(DataPagamentoRecolhimento)}, mbOK);
    return false;
  }
  if (!codigo.isEmpty()) {
    MostrarMensagem(numeroComplemento, codigo, mtErro);
    return false;
  }
  const TUtilitarios &u = Utilitarios();
  QVector<TLinha> &linhas = m_linhas[numeroComplemento - 1];
  // The deposit is read from the complement after Incluir has run.
  const TLinha nova{u.TextoParaInteiro(mes), u.TextoParaInteiro(ano), remuneracao, complemento.Deposito};
  // In competence order, as the list is read.
  int posicao = 0;
  // The new row goes before the first row whose year*100+month is not smaller. For example,
  // 03/2020 gives 202003 and lands ahead of 202005.
  while (posicao < linhas.size() &&
         linhas.at(posicao).ano * 100 + linhas.at(posicao).mes < nova.ano * 100 + nova.mes)
    ++posicao;
  linhas.insert(posicao, nova);
  MostrarPagina(numeroComplemento);
  MostrarTotais();
  // Selects the new row so the user sees where it went.
  sgComplemento[numeroComplemento - 1]->selectRow(posicao);
  MostrarMensagem(numeroComplemento, "0078"_msg, mtInformacao);
  return true;
}

void TfrmDadosComplementares::btnExcluirClick() {
  if (!m_carregado)
    return;
  const int numero = ComplementoAtual();
  QTableWidget *grade = sgComplemento[numero - 1];
  QVector<TLinha> &linhas = m_linhas[numero - 1];
  const int linha = grade->currentRow();
  // With no rows, or no current row, an error is shown and nothing is deleted.
  if (linhas.isEmpty() || linha < 0 || linha >= linhas.size()) {
    MostrarMensagem(numero, "0290"_msg, mtErro);
    return;
  }
  TUtilitarios &u = Utilitarios();
  if (!ConfirmarExclusao(PrefixoComplemento(numero) + "0036"_msg))
    return;
  const TLinha escolhida = linhas.at(linha);
  TComplementoSaldo complemento;
  complemento.CarregaAssociados = false;
  complemento.TipoInscricao = m_chave.TipoInscricao;
  complemento.Inscricao = m_chave.Inscricao;
  complemento.Pis = m_chave.Pis;
  complemento.Categoria = m_chave.Categoria;
  complemento.Admissao = m_chave.Admissao;
  complemento.NumeroComplemento = QString::number(numero);
  // Month and year go as plain numbers, for example "3" rather than "03".
  complemento.MesCompetencia = QString::number(escolhida.mes);
  complemento.AnoCompetencia = QString::number(escolhida.ano);
  try {
    TCursorEspera espera;
    TTransacao transacao;
    complemento.Excluir(false, true);
    transacao.Confirmar();
  } catch (const std::exception &) {
    // On failure the cached row and the grid stay as they were.
    MostrarMensagem(numero, "0144"_msg, mtErro);
    return;
  }
  // The row leaves the cache only after the transaction was confirmed.
  linhas.remove(linha);
  MostrarPagina(numero);
  MostrarTotais();
  MostrarMensagem(numero, "0068"_msg, mtInformacao);
}

// Passes esTodos, 0, this screen and the frame's navigation to Simular.
void TfrmDadosComplementares::btnSimulacaoClick() { Simular(esTodos, 0, this, Navegacao()); }
