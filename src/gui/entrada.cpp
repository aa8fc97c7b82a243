/*
 * First-run dialog offering three ways to get started: import a payroll file, register the
 * declarant, or restore a backup; btnAvancarClick dispatches on the checked radio button. The
 * declarant frame is created on first use and stacked in m_paginas beside the options page; the
 * first Avançar shows it and a later Avançar validates and saves it. The dialog accepts only after
 * a successful import, a saved declarant, or a restore after which companies exist. Cancelar,
 * Escape and closing go through reject, which asks before discarding a declarant being typed.
 */
#include "gui/entrada.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "gui/framepadrao.h"
#include "gui/interacaogui.h"
#include "gui/manutencao/backupgui.h"
#include "gui/progimporta.h"
#include "gui/registroframes.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The payroll file dialog: it closes only on a file named ZORV.re that exists.
class TDialogoImportar : public QFileDialog {
public:
  // The non-native dialog is used so that the accept override below decides when it may close; it
  // starts in the remembered folder, falling back to the program folder, with ZORV.re preselected.
  explicit TDialogoImportar(QWidget *pai) : QFileDialog(pai) {
    setObjectName(QStringLiteral("odgImportar"));
    setWindowTitle(TituloDialogoFolha());
    setNameFilter(FiltroDialogoFolha());
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setOption(QFileDialog::DontUseNativeDialog);
    setDirectory(PastaLembrada(windowTitle(), PastaPrograma()));
    selectFile(QStringLiteral("ZORV.re"));
  }
  // Returning without calling the base keeps the dialog open on a wrong name or a missing file.
  void accept() override {
    const QStringList arquivos = selectedFiles();
    if (arquivos.isEmpty() || !TfrmEntrada::odgImportarCanClose(arquivos.first()))
      return;
    QFileDialog::accept();
  }
};

} // namespace

TfrmEntrada::TfrmEntrada(QWidget *pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmEntrada"));
  setWindowTitle(QStringLiteral("ZORV Eletrônica"));
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  pnlPrincipal = new QFrame(this);
  pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
  pnlPrincipal->setFrameShape(QFrame::StyledPanel);
  auto *lp = new QVBoxLayout(pnlPrincipal);
  lp->setContentsMargins(0, 0, 0, 0);
  m_paginas = new QStackedWidget(pnlPrincipal);
  lp->addWidget(m_paginas);

  // The explanation and the options.
  m_paginaOpcoes = new QWidget(m_paginas);
  auto *lo = new QVBoxLayout(m_paginaOpcoes);
  lo->setContentsMargins(12, 12, 12, 12);
  lo->setSpacing(10);
  auto *lbl1 = new QLabel(QStringLiteral("Esta é a primeira vez que o sistema está sendo executado. Para continuar \n"
                                         "é necessário que os dados do responsável sejam cadastrados."),
                          m_paginaOpcoes);
  lbl1->setObjectName(QStringLiteral("Label1"));
  auto *lbl2 = new QLabel(QStringLiteral("Você pode optar por importar os dados de uma folha de pagamento ou \n"
                                         "cadastrá-los através de formulário, ou restaurar Backup da base."),
                          m_paginaOpcoes);
  lbl2->setObjectName(QStringLiteral("Label2"));
  lo->addWidget(lbl1);
  lo->addWidget(lbl2);
  auto *grupo = new QGroupBox(QStringLiteral("Escolha uma das Opções"), m_paginaOpcoes);
  grupo->setObjectName(QStringLiteral("rgpOpcoes"));
  auto *lg = new QVBoxLayout(grupo);
  rbtFolha = new QRadioButton(QStringLiteral("Importar Folha de Pagamento"), grupo);
  rbtFolha->setObjectName(QStringLiteral("rbtFolha"));
  rbtResponsavel = new QRadioButton(QStringLiteral("Cadastrar Responsável"), grupo);
  rbtResponsavel->setObjectName(QStringLiteral("rbtResponsavel"));
  rbtRestaurar = new QRadioButton(QStringLiteral("Restaurar Backup"), grupo);
  rbtRestaurar->setObjectName(QStringLiteral("rbtRestaurar"));
  rbtFolha->setChecked(true);
  lg->addWidget(rbtFolha);
  lg->addWidget(rbtResponsavel);
  lg->addWidget(rbtRestaurar);
  lo->addWidget(grupo);
  lblIndices = new QLabel(QStringLiteral("As tabelas de índices ainda não foram importadas. Ao importar a folha, "
                                         "o sistema pedirá antes o pacote de índices publicado pela BELVO "
                                         "(IND_ZORV.zip)."),
                          m_paginaOpcoes);
  lblIndices->setObjectName(QStringLiteral("lblIndices"));
  lblIndices->setWordWrap(true);
  lblIndices->setVisible(false);
  lo->addWidget(lblIndices);
  lo->addStretch();
  m_paginas->addWidget(m_paginaOpcoes);
  layout->addWidget(pnlPrincipal, 1);

  pnlBotoes = new QFrame(this);
  pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
  auto *lb = new QHBoxLayout(pnlBotoes);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->addStretch();
  btnVoltar = new QPushButton(QStringLiteral("&Voltar"), pnlBotoes);
  btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
  btnAvancar = new QPushButton(QStringLiteral("&Avançar"), pnlBotoes);
  btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), pnlBotoes);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  for (QPushButton *b : {btnVoltar, btnAvancar, btnCancelar}) {
    b->setMinimumSize(75, 25);
    b->setAutoDefault(false);
    lb->addWidget(b);
  }
  btnVoltar->setVisible(false);
  // Enter advances.
  btnAvancar->setDefault(true);
  layout->addWidget(pnlBotoes);

  connect(btnAvancar, &QPushButton::clicked, this, &TfrmEntrada::btnAvancarClick);
  connect(btnVoltar, &QPushButton::clicked, this, &TfrmEntrada::btnVoltarClick);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmEntrada::btnCancelarClick);

  // The frame needs a window of 454 pixels; the options page fits the same width.
  resize(480, 324);
}

// The name is compared case-insensitively, so "zorv.RE" passes while "ZORV.RET" does not; the path
// must also exist and be a regular file, not a folder.
bool TfrmEntrada::odgImportarCanClose(const QString &arquivo) {
  const QFileInfo info(arquivo);
  return info.fileName().toUpper() == QLatin1String("ZORV.RE") && info.exists() && info.isFile();
}

void TfrmEntrada::showEvent(QShowEvent *evento) {
  QDialog::showEvent(evento);
  FormShow();
}

void TfrmEntrada::FormShow() {
  // On a later showing the declarant frame, if it exists, is hidden and the options page comes
  // back.
  if (frmResponsavel) {
    frmResponsavel->hide();
    m_paginas->setCurrentWidget(m_paginaOpcoes);
  }
  btnAvancar->setFocus();
  AtualizarAvisoIndices();
  centralizarForm();
}

// If IndicesCarregados throws, faltam stays false and the warning is hidden.
void TfrmEntrada::AtualizarAvisoIndices() {
  bool faltam = false;
  try {
    faltam = !IndicesCarregados();
  } catch (const std::exception &) {
  }
  lblIndices->setVisible(faltam);
}

void TfrmEntrada::btnCancelarClick() { reject(); }

void TfrmEntrada::reject() {
  // The discard question is asked only while the declarant page is current; declining keeps the
  // dialog open.
  const bool emCadastro = frmResponsavel && m_paginas->currentWidget() == frmResponsavel;
  if (emCadastro && !frmResponsavel->ConfirmarDescarte())
    return;
  QDialog::reject();
}

void TfrmEntrada::btnVoltarClick() {
  if (frmResponsavel)
    frmResponsavel->hide();
  m_paginas->setCurrentWidget(m_paginaOpcoes);
  btnVoltar->setVisible(false);
  // Back to at least the options page height of 324.
  resize(width(), qMax(324, sizeHint().height()));
  centralizarForm();
}

void TfrmEntrada::btnAvancarClick() {
  if (rbtFolha->isChecked())
    Importar();
  else if (rbtResponsavel->isChecked())
    CadastrarResponsavel();
  else if (rbtRestaurar->isChecked())
    Restaurar();
}

void TfrmEntrada::Importar() {
  // Both panels stay disabled while the import runs; every path out re-enables them.
  pnlPrincipal->setEnabled(false);
  pnlBotoes->setEnabled(false);
  // A new install has no index tables yet: they come first, from here.
  if (!GarantirIndicesParaFolha(this)) {
    pnlPrincipal->setEnabled(true);
    pnlBotoes->setEnabled(true);
    AtualizarAvisoIndices();
    return;
  }
  AtualizarAvisoIndices();
  TDialogoImportar dialogo(this);
  QString arquivo;
  if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
    arquivo = dialogo.selectedFiles().first();
  // Called even after a cancelled dialog, with an empty file name.
  LembrarPasta(dialogo.windowTitle(), PastaPrograma(), arquivo);
  bool importou = false;
  if (!arquivo.trimmed().isEmpty()) {
    // The import checks the file against the register as the tree holds it
    // (the declarant a first run may already have); the main window, opened
    // next, reads the tree again.
    LerForaDaLinhaPrincipal([] { Arvore().MontarArvore(); });
    // Only a successful import accepts the dialog; otherwise the options page stays for another
    // choice.
    importou = ExecutarImportacaoFolha(this, nullptr, arquivo);
  }
  pnlPrincipal->setEnabled(true);
  pnlBotoes->setEnabled(true);
  if (importou)
    accept();
}

void TfrmEntrada::CadastrarResponsavel() {
  // The frame is made once through CriarFrame; if it returns null the options page is left as it
  // is, and Preparar runs only on this first creation.
  if (!frmResponsavel) {
    frmResponsavel = CriarFrame(QStringLiteral("responsavel"), m_paginas);
    if (!frmResponsavel)
      return;
    frmResponsavel->setObjectName(QStringLiteral("frmResponsavel"));
    // The window drives the frame with its own buttons.
    frmResponsavel->MostrarBarraBotoes(false);
    frmResponsavel->hide();
    m_paginas->addWidget(frmResponsavel);
    // A new declarant object and the state list.
    frmResponsavel->Preparar();
  }
  // The declarant frame needs a taller window than the options page.
  resize(width(), 430);
  btnVoltar->setVisible(true);
  centralizarForm();
  // First press: the frame is shown in inclusion mode with a new record and nothing is saved. A
  // press while the frame is showing goes on to validate, confirm and save.
  if (frmResponsavel->isHidden() || m_paginas->currentWidget() != frmResponsavel) {
    ModoEdicao = Inclusao;
    m_paginas->setCurrentWidget(frmResponsavel);
    frmResponsavel->show();
    frmResponsavel->NovoRegistro();
    return;
  }
  if (!frmResponsavel->ValidarDados())
    return;
  // Any answer but Yes to message 000035 keeps the frame with the data typed.
  if (MostrarMensagem("000035"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return;
  // A failed insert leaves the dialog open on the frame.
  if (frmResponsavel->IncluirRegistro())
    accept();
}

void TfrmEntrada::Restaurar() {
  // The backup window's Avançar and then Cancelar run in sequence; any exception is swallowed and
  // the outcome is judged only by whether companies exist afterwards.
  try {
    TfrmRestaurarBackup janela(this);
    janela.show();
    janela.btnAvancarClick();
    janela.btnCancelarClick();
  } catch (...) {
  }
  if (ExistemEmpresas())
    accept();
}

// Centred on the whole screen geometry; with no screen the window stays where it is.
void TfrmEntrada::centralizarForm() {
  QScreen *tela = screen();
  if (!tela)
    return;
  const QRect area = tela->geometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}
