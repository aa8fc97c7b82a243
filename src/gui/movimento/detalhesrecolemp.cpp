/*
 * Shows the four parcels of one simulated worker (month before termination, termination month,
 * indemnified notice, termination fine) in a dialog whose value labels are built once and then
 * looked up by a "group|field" key. The constructor lays out every group and fills m_valores.
 * MostrarTrabalhador finds the worker's bond, prepares a fresh TCalculo on it, writes each parcel
 * into its labels and enables the navigation buttons by position. Exibir opens the dialog modally
 * only when the requested row computes, and m_linha changes only on success.
 */
#include "gui/movimento/detalhesrecolemp.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/calculo.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "calculo/periodorecolhimento.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These captions are both the visible group titles and the first half of each m_valores key, so
// the constructor and MostrarTrabalhador must use these same constants.
const QString kAnterior = QStringLiteral("Mês Anterior à Rescisão");
const QString kRescisao = QStringLiteral("Mês de Rescisão");
const QString kAviso = QStringLiteral("Aviso Prévio Indenizado");
const QString kMulta = QStringLiteral("Multa Rescisória");
// The six fields every group shares, in the order MostrarTrabalhador fills them: the five money
// values by index 0 to 4, then the due date at index 5.
const QStringList kCamposParcela = {QStringLiteral("Depósito:"), QStringLiteral("JAM:"),
                                    QStringLiteral("Contrib. Social:"), QStringLiteral("Multa:"),
                                    QStringLiteral("Multa Contrib. Social:"), QStringLiteral("Data Devida:")};

QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }
// A date that is not above zero shows as empty text rather than a formatted date.
QString Data(double d) { return d > 0 ? Utilitarios().FormatarDataExibicao(d) : QString(); }

} // namespace

TfrmDetalhesRecolEmp::TfrmDetalhesRecolEmp(QList<TTrabalhadorSimulado> trabalhadores, QWidget *pai)
    : QDialog(pai), m_trabalhadores(std::move(trabalhadores)) {
  setObjectName(QStringLiteral("frmDetalhesRecolEmp"));
  setWindowTitle(QStringLiteral("Detalhes do Recolhimento por Empregado"));

  auto *layout = new QVBoxLayout(this);
  // Each named label is parented to the dialog, so Qt deletes it along with the dialog.
  auto rotulo = [this](const QString &nome) {
    auto *l = new QLabel(this);
    l->setObjectName(nome);
    return l;
  };

  auto *grpEmpresa = new QGroupBox(QStringLiteral("Dados da Empresa"), this);
  auto *fe = new QFormLayout(grpEmpresa);
  lblEmpresa = rotulo(QStringLiteral("lblEmpresa"));
  lblDataPagamento = rotulo(QStringLiteral("lblDataPagamento"));
  fe->addRow(lblEmpresa);
  fe->addRow(QStringLiteral("Data Prevista Pagto:"), lblDataPagamento);
  layout->addWidget(grpEmpresa);

  auto *grpTrabalhador = new QGroupBox(QStringLiteral("Dados do Trabalhador"), this);
  auto *ft = new QFormLayout(grpTrabalhador);
  lblPis = rotulo(QStringLiteral("lblPis"));
  lblNome = rotulo(QStringLiteral("lblNome"));
  lblMovimentacao = rotulo(QStringLiteral("lblMovimentacao"));
  lblAvisoPrevio = rotulo(QStringLiteral("lblAvisoPrevio"));
  ft->addRow(QStringLiteral("PIS/PASEP:"), lblPis);
  ft->addRow(QStringLiteral("Nome:"), lblNome);
  ft->addRow(QStringLiteral("Movimentação:"), lblMovimentacao);
  ft->addRow(QStringLiteral("Tipo de Aviso Prévio:"), lblAvisoPrevio);
  layout->addWidget(grpTrabalhador);

  auto *parcelas = new QGridLayout;
  const QStringList grupos = {kAnterior, kRescisao, kAviso, kMulta};
  for (int g = 0; g < grupos.size(); ++g) {
    auto *grp = new QGroupBox(grupos[g], this);
    auto *f = new QFormLayout(grp);
    // The fine group's first row shows the termination balance; the other three show a
    // remuneration.
    const QString primeiro = grupos[g] == kMulta ? QStringLiteral("Saldo Rescisório:") : QStringLiteral("Remuneração:");
    QStringList campos = {primeiro};
    campos << kCamposParcela;
    for (const QString &campo : campos) {
      auto *l = new QLabel(grp);
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      f->addRow(campo, l);
      // The key is the caption, '|' and the field text, e.g. "Mês de Rescisão|JAM:"; Valor
      // rebuilds the same key.
      m_valores.insert(grupos[g] + QLatin1Char('|') + campo, l);
    }
    // The four groups fill a 2×2 grid: g=0→(0,0), 1→(0,1), 2→(1,0), 3→(1,1).
    parcelas->addWidget(grp, g / 2, g % 2);
  }
  layout->addLayout(parcelas);

  auto *totais = new QHBoxLayout;
  auto *grpTotalTrabalhador = new QGroupBox(QStringLiteral("Total do Trabalhador"), this);
  lblTotalTrabalhador = rotulo(QStringLiteral("lblTotalTrabalhador"));
  lblTotalTrabalhador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  (new QVBoxLayout(grpTotalTrabalhador))->addWidget(lblTotalTrabalhador);
  auto *grpTotalRecolher = new QGroupBox(QStringLiteral("Total a Recolher"), this);
  lblTotalRecolher = rotulo(QStringLiteral("lblTotalRecolher"));
  lblTotalRecolher->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  (new QVBoxLayout(grpTotalRecolher))->addWidget(lblTotalRecolher);
  totais->addWidget(grpTotalTrabalhador);
  totais->addWidget(grpTotalRecolher);
  layout->addLayout(totais);

  auto *botoes = new QHBoxLayout;
  btnAnterior = new QPushButton(QStringLiteral("&Anterior"), this);
  btnAnterior->setObjectName(QStringLiteral("btnAnterior"));
  btnProximo = new QPushButton(QStringLiteral("&Próximo"), this);
  btnProximo->setObjectName(QStringLiteral("btnProximo"));
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addWidget(btnAnterior);
  botoes->addWidget(btnProximo);
  botoes->addStretch();
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);

  // Both buttons pass the neighbouring row. MostrarTrabalhador refuses a row out of range and
  // leaves m_linha unchanged.
  connect(btnAnterior, &QPushButton::clicked, this, [this] { MostrarTrabalhador(m_linha - 1); });
  connect(btnProximo, &QPushButton::clicked, this, [this] { MostrarTrabalhador(m_linha + 1); });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel *TfrmDetalhesRecolEmp::Valor(const QString &grupo, const QString &campo) const {
  // The caption is trimmed before the key is built, and an unknown pair answers null.
  // MostrarTrabalhador uses the returned label without a check, so its captions and fields must
  // match the constructor's.
  return m_valores.value(grupo.trimmed() + QLatin1Char('|') + campo, nullptr);
}

bool TfrmDetalhesRecolEmp::MostrarTrabalhador(int linha) {
  if (linha < 0 || linha >= m_trabalhadores.size())
    return false;
  const TTrabalhadorSimulado &t = m_trabalhadores.at(linha);
  TVinculo vinculo;
  TCalculo calculo;
  // When the bond is not found, Preparar is never called, because the || short-circuits.
  const bool localizado = vinculo.LocalizarVinculo(t.TipoInscricao, t.Categoria, t.Admissao, t.Pis, t.Inscricao);
  if (!localizado || !calculo.Preparar(&vinculo)) {
    // Code 475 takes precedence. Code 372, or any failed preparation of a bond that was found,
    // shows 372 with the recollection period. A bond that was not found shows 144.
    if (calculo.CodigoErro == 475)
      MostrarMensagem("000475"_msg, mtErro, mbOKApenas);
    else if (calculo.CodigoErro == 372 || localizado)
      MostrarMensagem("000372"_msg, mtErro, mbOKApenas, -1,
                                    TextoPeriodoRecolhimento(false));
    else
      MostrarMensagem("000144"_msg, mtErro, mbOKApenas);
    return false;
  }
  // The row is recorded only after the calculation succeeds, so a failed step keeps the previous
  // worker on screen.
  m_linha = linha;

  TEmpresa *empresa = vinculo.Empresa();
  lblEmpresa->setText(TextoInscricaoSimulacao(vinculo.TipoInscricao, vinculo.Inscricao) + QStringLiteral(" - ") +
                      (empresa ? empresa->RazaoSocial.toUpper() : QString()));
  lblDataPagamento->setText(Data(DataPagamentoRecolhimento));
  lblPis->setText(Utilitarios().FormatarPis(QString::number(vinculo.PIS)));
  lblNome->setText(vinculo.Trabalhador() ? vinculo.Trabalhador()->Nome.trimmed().toUpper() : QString());
  lblMovimentacao->setText(Data(vinculo.DataMovimentacao) + QStringLiteral(" - ") +
                           vinculo.CodigoMovimentacao.trimmed());
  lblAvisoPrevio->setText(vinculo.DescricaoAvisoPrevio());

  const TEntradaCalculo &e = calculo.Entrada();
  struct Grupo {
    const QString &nome;
    const TParcela &parcela;
    double primeiro;
  };
  // Each entry pairs a caption, its parcel and the value of its first row; for the fine, that
  // first value is the parcel's own base.
  const Grupo grupos[] = {{kAnterior, calculo.ParcelaAnterior, e.remuneracaoAnterior},
                          {kRescisao, calculo.ParcelaRescisao, e.remuneracaoRescisao},
                          {kAviso, calculo.ParcelaAvisoPrevio, e.valorAvisoPrevio},
                          {kMulta, calculo.ParcelaMulta, calculo.ParcelaMulta.VrBaseMulta}};
  double totalTrabalhador = 0;
  for (const Grupo &g : grupos) {
    // This compares addresses, not text: nome refers to the constants themselves, so only the fine
    // group matches.
    const QString primeiro = &g.nome == &kMulta ? QStringLiteral("Saldo Rescisório:") : QStringLiteral("Remuneração:");
    Valor(g.nome, primeiro)->setText(::Valor(g.primeiro));
    const double valores[] = {g.parcela.VrDeposito, g.parcela.VrJam, g.parcela.VrCntro, g.parcela.VrMulta,
                              g.parcela.VrMultaCntro};
    for (int i = 0; i < 5; ++i)
      Valor(g.nome, kCamposParcela[i])->setText(::Valor(valores[i]));
    Valor(g.nome, kCamposParcela[5])->setText(Data(g.parcela.DtDevida));
    // The worker total sums only deposit and JAM across the four parcels. For example, deposits
    // 100, 80, 50, 0 with JAM 1, 1, 0, 0 give 232. The total to collect comes from SomarParcelas
    // instead.
    totalTrabalhador += g.parcela.VrDeposito + g.parcela.VrJam;
  }
  lblTotalTrabalhador->setText(::Valor(totalTrabalhador));
  lblTotalRecolher->setText(::Valor(calculo.SomarParcelas()));

  const int n = static_cast<int>(m_trabalhadores.size());
  // With a single worker both buttons stay off. With three workers, row 0 enables only Próximo and
  // row 2 enables only Anterior.
  btnAnterior->setEnabled(n >= 2 && linha > 0);
  btnProximo->setEnabled(n >= 2 && linha < n - 1);
  return true;
}

bool TfrmDetalhesRecolEmp::Exibir(const QList<TTrabalhadorSimulado> &trabalhadores, int linha, QWidget *pai) {
  // The dialog lives on the stack with its own copy of the list. If the row fails, the message
  // shown by MostrarTrabalhador is all the user sees.
  TfrmDetalhesRecolEmp janela(trabalhadores, pai);
  if (!janela.MostrarTrabalhador(linha))
    return false;
  janela.exec();
  return true;
}
