/*
 * Builds a fixed-size dialog where a processed guide is typed as inscription type, number, payment
 * date and eight barcode parts, with the focus moving on as each field is completed. "&Incluir"
 * hands these to ConferirGuiaReenvio, which returns either a message code with the field at fault
 * or a TGuiaReenvio that is appended to m_guias and shown as a grid row. "&Salvar" asks for a
 * file, lets TSolicitacaoReenvio write every collected guide, reports a summary to the
 * navigation's status bar and then empties the list. m_guias and the grid rows grow together and
 * are cleared together, but only m_guias is read when saving.
 */
#include "gui/solicitacao/reenvioarqprocessado.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/resumos.h"
#include "gui/controles/dataedicao.h"
#include "gui/utilitariosgui.h"
#include "gui/navegacao.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of stgReenvio. colQuantidade is not a column but the count, given as the grid's
// column total. colTipo and colBarras are hidden and keep the guide's type and raw barcode.
enum { colInscricao, colData, colCodigo, colTipo, colBarras, colQuantidade };

// The message key is "SP" followed by the code. The focus then returns to the field at fault, when
// one is given.
void Erro(const QString &codigo, QWidget *foco) {
  MostrarMensagem(QStringLiteral("SP") + codigo, mtErro, mbOKApenas, mbOK);
  if (foco)
    foco->setFocus();
}

} // namespace

TfrmReenvioArqProcessado::TfrmReenvioArqProcessado(QWidget *pai, TNavegacao *navegacao)
    : QDialog(pai), m_navegacao(navegacao) {
  setObjectName(QStringLiteral("frmReenvioArqProcessado"));
  setWindowTitle(QStringLiteral("Geração de Reenvio de Guias Processadas na BELVO"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);

  auto *dados = new QGroupBox(QStringLiteral(" Guia Processada "), this);
  auto *g = new QGridLayout(dados);
  cmbTp_Insc = new QComboBox(dados);
  cmbTp_Insc->setObjectName(QStringLiteral("cmbTp_Insc"));
  cmbTp_Insc->addItems({QStringLiteral("1 - CNPJ"), QStringLiteral("2 - CEI")});
  // Index -1 means no type is chosen, so BtnIncluirClick sends tipo 0 to the checker.
  cmbTp_Insc->setCurrentIndex(-1);
  edtNu_Insc = new QLineEdit(dados);
  edtNu_Insc->setObjectName(QStringLiteral("edtNu_Insc"));
  edtNu_Insc->setFixedWidth(150);
  dtpDataRec = new TDataEdicao(dados);
  dtpDataRec->setObjectName(QStringLiteral("dtpDataRec"));
  dtpDataRec->setFixedWidth(110);
  g->addWidget(new QLabel(QStringLiteral("Tipo de Inscrição"), dados), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Inscrição"), dados), 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Data de Pagamento"), dados), 0, 2);
  g->addWidget(cmbTp_Insc, 1, 0);
  g->addWidget(edtNu_Insc, 1, 1);
  g->addWidget(dtpDataRec, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Código de Barras"), dados), 2, 0, 1, 3);
  auto *linha = new QHBoxLayout;
  linha->setSpacing(3);
  // One digits-only validator, owned by the dialog, is shared by all eight parts.
  const auto *digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (int i = 0; i < 8; ++i) {
    auto *e = new QLineEdit(dados);
    e->setObjectName(QStringLiteral("edtCod0%1").arg(i + 1));
    // Parts 1, 3, 5 and 7 take 11 digits and parts 2, 4, 6 and 8 take one: four blocks of 11 plus
    // four single digits, 48 digits in all.
    const int tamanho = i % 2 == 0 ? 11 : 1;
    e->setMaxLength(tamanho);
    e->setValidator(digitos);
    e->setFixedWidth(tamanho == 11 ? 112 : 26);
    e->setAlignment(Qt::AlignCenter);
    // A part that reaches its length moves the focus on.
    connect(e, &QLineEdit::textEdited, this, [e](const QString &t) {
      // textEdited comes only from the user's typing, so the clearing in LimparCampos never moves
      // the focus.
      if (t.size() == e->maxLength())
        AvancarFoco(e);
    });
    edtCod[static_cast<size_t>(i)] = e;
    linha->addWidget(e);
  }
  linha->addStretch();
  g->addLayout(linha, 3, 0, 1, 3);
  BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), dados);
  BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
  BtnIncluir->setDefault(true);
  g->addWidget(BtnIncluir, 3, 3);
  layout->addWidget(dados);

  stgReenvio = new QTableWidget(0, colQuantidade, this);
  stgReenvio->setObjectName(QStringLiteral("stgReenvio"));
  stgReenvio->setHorizontalHeaderLabels({QStringLiteral("Inscrição"), QStringLiteral("Data de Pagamento"),
                                         QStringLiteral("Código de Barras"), QString(), QString()});
  stgReenvio->setColumnHidden(colTipo, true);
  stgReenvio->setColumnHidden(colBarras, true);
  stgReenvio->setColumnWidth(colInscricao, 140);
  stgReenvio->setColumnWidth(colData, 130);
  stgReenvio->horizontalHeader()->setStretchLastSection(false);
  stgReenvio->horizontalHeader()->setSectionResizeMode(colCodigo, QHeaderView::Stretch);
  stgReenvio->verticalHeader()->setVisible(false);
  stgReenvio->verticalHeader()->setDefaultSectionSize(20);
  stgReenvio->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stgReenvio->setSelectionBehavior(QAbstractItemView::SelectRows);
  stgReenvio->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(stgReenvio);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnSolicitar = new QPushButton(QStringLiteral("&Salvar"), this);
  BtnSolicitar->setObjectName(QStringLiteral("BtnSolicitar"));
  BtnSolicitar->setAutoDefault(false);
  btnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  btnCancelar->setAutoDefault(false);
  botoes->addWidget(BtnSolicitar);
  botoes->addWidget(btnCancelar);
  layout->addLayout(botoes);
  setFixedSize(780, 430);

  // LimparCampos setting index -1 also lands here, so LimparCampos must give the focus back to
  // cmbTp_Insc after resetting the index.
  connect(cmbTp_Insc, &QComboBox::currentIndexChanged, this, [this] {
    TipoMudou();
    edtNu_Insc->setFocus();
  });
  connect(edtNu_Insc, &QLineEdit::textEdited, this, [this] {
    if (edtNu_Insc->hasAcceptableInput())
      dtpDataRec->setFocus();
  });
  // The focus moves to the first barcode part only once the date is complete and ClassificarData
  // returns 0 for it.
  connect(dtpDataRec, &QLineEdit::textEdited, this, [this] {
    if (dtpDataRec->Completa() && Utilitarios().ClassificarData(dtpDataRec->Data()) == 0)
      edtCod[0]->setFocus();
  });
  connect(BtnIncluir, &QPushButton::clicked, this, &TfrmReenvioArqProcessado::BtnIncluirClick);
  connect(BtnSolicitar, &QPushButton::clicked, this, &TfrmReenvioArqProcessado::BtnSolicitarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(cmbTp_Insc, edtNu_Insc);
  setTabOrder(edtNu_Insc, dtpDataRec);
  setTabOrder(dtpDataRec, edtCod[0]);
  for (int i = 0; i < 7; ++i)
    setTabOrder(edtCod[static_cast<size_t>(i)], edtCod[static_cast<size_t>(i) + 1]);
  setTabOrder(edtCod[7], BtnIncluir);
  cmbTp_Insc->setFocus();
}

// The wait cursor covers only building the dialog and is restored before exec, so the modal loop
// shows the normal cursor.
void TfrmReenvioArqProcessado::Abrir(QWidget *pai, TNavegacao *navegacao) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TfrmReenvioArqProcessado janela(pai, navegacao);
  QApplication::restoreOverrideCursor();
  janela.exec();
}

void TfrmReenvioArqProcessado::TipoMudou() {
  // A mask change clears the inscription.
  edtNu_Insc->clear();
  if (cmbTp_Insc->currentIndex() == 0)
    edtNu_Insc->setInputMask(QStringLiteral("99.999.999/9999-99; "));
  else if (cmbTp_Insc->currentIndex() == 1)
    edtNu_Insc->setInputMask(QStringLiteral("999999999999; "));
  else
    edtNu_Insc->setInputMask(QString());
  edtNu_Insc->clear();
}

void TfrmReenvioArqProcessado::LimparCampos() {
  cmbTp_Insc->setCurrentIndex(-1);
  edtNu_Insc->clear();
  dtpDataRec->DefinirData(NullDate);
  for (QLineEdit *e : edtCod)
    e->clear();
  cmbTp_Insc->setFocus();
}

bool TfrmReenvioArqProcessado::BtnIncluirClick() {
  // The combo's index plus one: CNPJ gives 1, CEI gives 2, and no choice gives 0.
  const int tipo = cmbTp_Insc->currentIndex() + 1;
  QStringList partes;
  for (QLineEdit *e : edtCod)
    partes << e->text();
  TGuiaReenvio guia;
  TCampoGuia campo = TCampoGuia::Nenhum;
  // An empty date reaches the checker as NullDate rather than as a parsed value.
  const double data = dtpDataRec->Vazia() ? NullDate : dtpDataRec->Data();
  // The checker also receives the guides already listed, and it sets campo to the field it
  // rejects.
  const QString codigo = ConferirGuiaReenvio(tipo >= 1 ? tipo : 0, edtNu_Insc->text(), data, partes, m_guias, guia,
                                             campo);
  if (!codigo.isEmpty()) {
    // Any value of campo other than Tipo, Inscricao or Data, Nenhum included, puts the focus on
    // the first barcode part.
    QWidget *foco = campo == TCampoGuia::Tipo        ? static_cast<QWidget *>(cmbTp_Insc)
                    : campo == TCampoGuia::Inscricao ? static_cast<QWidget *>(edtNu_Insc)
                    : campo == TCampoGuia::Data      ? static_cast<QWidget *>(dtpDataRec)
                                                     : static_cast<QWidget *>(edtCod[0]);
    Erro(codigo, foco);
    return false;
  }
  m_guias << guia;
  const int n = stgReenvio->rowCount();
  stgReenvio->insertRow(n);
  stgReenvio->setItem(n, colInscricao, new QTableWidgetItem(guia.InscricaoExibida()));
  // The date column shows the edit's text as typed, while the other visible columns come from the
  // checked guide.
  stgReenvio->setItem(n, colData, new QTableWidgetItem(dtpDataRec->text()));
  stgReenvio->setItem(n, colCodigo, new QTableWidgetItem(guia.LinhaExibida()));
  stgReenvio->setItem(n, colTipo, new QTableWidgetItem(QString::number(guia.TipoInscricao)));
  stgReenvio->setItem(n, colBarras, new QTableWidgetItem(guia.CodigoBarras));
  LimparCampos();
  return true;
}

bool TfrmReenvioArqProcessado::BtnSolicitarClick() {
  // The destructor turns the three buttons back on however the function returns, or if it throws.
  // This lets them stay off during the save without ever remaining off after it.
  struct TBotoes {
    QList<QPushButton *> b;
    ~TBotoes() {
      for (QPushButton *x : b)
        x->setEnabled(true);
    }
  } botoes{{BtnIncluir, BtnSolicitar, btnCancelar}};
  for (QPushButton *x : botoes.b)
    x->setEnabled(false);
  if (m_guias.isEmpty()) {
    Erro("0088"_msg, cmbTp_Insc);
    return false;
  }
  // The suggested name is NomeArquivoTrabalho followed by 'F', inside the program folder's
  // "Arquivos/Solicitacao de Reenvio".
  const QString arquivo = InteracaoAtual()->EscolherArquivoSalvar(
      QStringLiteral("Salvar solicitação de reenvio"),
      QStringLiteral("Arquivo de Solicitação de Reenvio (*.ZVF)"),
      QLatin1String(TSolicitacaoReenvio::NomeArquivoTrabalho) + QLatin1Char('F'),
      QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos/Solicitacao de Reenvio")));
  // A cancelled or blank choice writes nothing and keeps the listed guides.
  if (arquivo.trimmed().isEmpty()) {
    cmbTp_Insc->setFocus();
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TSolicitacaoReenvio solicitacao;
  solicitacao.Guias = m_guias;
  bool ok = false;
  // An exception from Gerar becomes message 0144 with ok still false; the cursor is restored after
  // the try block on either path.
  try {
    ok = solicitacao.Gerar(arquivo);
  } catch (const std::exception &) {
    solicitacao.Mensagem = "0144"_msg;
  }
  QApplication::restoreOverrideCursor();
  if (!ok) {
    Erro(solicitacao.Mensagem, cmbTp_Insc);
    return false;
  }
  // One message says it was written (0485 would say it again); the line
  // with the file and its guides stays in the main window's status bar.
  InformarConclusao(m_navegacao, ResumoSolicitacaoReenvio(solicitacao.Identificador, arquivo, static_cast<int>(m_guias.size())));
  MostrarMensagem(QStringLiteral("SP") + "0243"_msg, mtInformacao, mbOKApenas, mbOK);
  // After a successful save the list, the grid and the fields are emptied, so the next request
  // starts from nothing.
  m_guias.clear();
  stgReenvio->setRowCount(0);
  LimparCampos();
  cmbTp_Insc->setFocus();
  return true;
}
