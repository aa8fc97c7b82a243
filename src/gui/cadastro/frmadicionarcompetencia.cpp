/*
 * Modal dialog that collects the month, year and remuneration of a new balance complement for one
 * bond. The constructor keeps the bond's key, the complement number and the message prefix.
 * btnOkClick checks the choices in order, then asks a TComplementoSaldo built from that key
 * whether the competence fits the bond. It then walks the listed complements to refuse a month and
 * year already present, and accepts only when every check passes. The caller reads the result
 * through Mes, Ano and Remuneracao after exec returns.
 */
#include "gui/cadastro/frmadicionarcompetencia.h"

#include "base/codigos.h"
#include "calculo/complementosaldo.h"
#include "gui/cadastro/formulariocadastro.h"
#include "gui/controles/edicaomoeda.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAdicionarCompetencia::TfrmAdicionarCompetencia(int tipo, qint64 inscricao, qint64 pis, int categoria,
                                                   double admissao, int numeroComplemento, const QString &prefixo,
                                                   QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tipo(tipo), m_inscricao(inscricao), m_pis(pis), m_categoria(categoria), m_admissao(admissao),
      m_numero(numeroComplemento), m_prefixo(prefixo) {
  setObjectName(QStringLiteral("frmAdicionarCompetencia"));
  setWindowTitle(QStringLiteral("Adicionar Competência"));
  setModal(true);

  cmbMes = new QComboBox(this);
  cmbMes->setObjectName(QStringLiteral("cmbMes"));
  for (int m = 1; m <= 12; ++m)
    cmbMes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
  // No month or year is preselected, so btnOkClick can demand an explicit choice of each.
  cmbMes->setCurrentIndex(-1);
  cmbAno = new QComboBox(this);
  cmbAno->setObjectName(QStringLiteral("cmbAno"));
  // Years run from 1967 up to the current year.
  const int anoAtual = DataParaQDate(Hoje()).year();
  for (int a = 1967; a <= anoAtual; ++a)
    cmbAno->addItem(QString::number(a));
  cmbAno->setCurrentIndex(-1);
  edtRemuneracao = new TEdicaoMoeda(this);
  edtRemuneracao->setObjectName(QStringLiteral("edtRemuneracao"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  auto *grade = new QGridLayout;
  grade->setHorizontalSpacing(8);
  AdicionarCampo(grade, 0, 0, 1, QStringLiteral("Mês"), cmbMes);
  AdicionarCampo(grade, 0, 1, 1, QStringLiteral("Ano"), cmbAno);
  AdicionarCampo(grade, 0, 2, 2, QStringLiteral("Remuneração"), edtRemuneracao);
  layout->addLayout(grade);
  layout->addSpacing(8);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  btnOk = new QPushButton(QStringLiteral("&OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  for (QPushButton *b : {btnOk, btnCancelar}) {
    b->setMinimumSize(75, 25);
    // Not auto-default, so pressing Enter in a field does not click either button.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);
  connect(btnOk, &QPushButton::clicked, this, &TfrmAdicionarCompetencia::btnOkClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  cmbMes->setMinimumContentsLength(3);
  cmbAno->setMinimumContentsLength(5);
  // The dialog keeps the fixed size its layout asks for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmAdicionarCompetencia::Mes() const { return cmbMes->currentText(); }
QString TfrmAdicionarCompetencia::Ano() const { return cmbAno->currentText(); }
// With both lists unset this gives "/"; btnOkClick refuses that case before accepting.
QString TfrmAdicionarCompetencia::Competencia() const { return Mes() + QLatin1Char('/') + Ano(); }
double TfrmAdicionarCompetencia::Remuneracao() const { return edtRemuneracao->Valor(); }

void TfrmAdicionarCompetencia::MostrarErro(const QString &codigo, QWidget *controle) {
  // The code goes under the opening page's prefix, and the focus moves to the control to correct.
  MostrarMensagem(m_prefixo + codigo, mtErro, mbOKApenas, mbOK);
  if (controle)
    controle->setFocus();
}

void TfrmAdicionarCompetencia::btnOkClick() {
  if (cmbMes->currentIndex() < 0) {
    MostrarErro("0278"_msg, cmbMes);
    return;
  }
  if (cmbAno->currentIndex() < 0) {
    MostrarErro("0279"_msg, cmbAno);
    return;
  }
  if (Remuneracao() <= 0) {
    MostrarErro("0274"_msg, edtRemuneracao);
    return;
  }
  // The competence must lie between the bond's option and termination months.
  TComplementoSaldo complemento;
  complemento.TipoInscricao = m_tipo;
  complemento.Inscricao = m_inscricao;
  complemento.Pis = m_pis;
  complemento.Categoria = m_categoria;
  complemento.Admissao = m_admissao;
  // The complement number is stored as text, as the complement record holds it.
  complemento.NumeroComplemento = QString::number(m_numero);
  complemento.MesCompetencia = Mes();
  complemento.AnoCompetencia = Ano();
  complemento.Remuneracao = Remuneracao();
  if (!complemento.ValidarCompetencia(false)) {
    MostrarErro(complemento.Mensagem, cmbMes);
    return;
  }
  // One complement per kind and competence.
  if (!complemento.LocalizarComplemento()) {
    MostrarErro(complemento.Mensagem, cmbMes);
    return;
  }
  const TUtilitarios &u = Utilitarios();
  const int mes = u.TextoParaInteiro(Mes());
  const int ano = u.TextoParaInteiro(Ano());
  // Compares the numeric month and year, so a stored "3" matches the chosen "03".
  for (complemento.Primeiro(); !complemento.FimDeDados(); complemento.Proximo()) {
    if (complemento.NumeroComplemento.trimmed().isEmpty())
      continue; // the bond's row without complements
    if (u.TextoParaInteiro(complemento.MesCompetencia) == mes && u.TextoParaInteiro(complemento.AnoCompetencia) == ano) {
      MostrarErro("0292"_msg, cmbMes);
      return;
    }
  }
  accept();
}
