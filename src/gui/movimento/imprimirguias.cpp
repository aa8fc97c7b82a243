/*
 * A modal dialog that writes the PDFs of a termination file, either company guides or worker
 * statements, for all of the file's companies or only the checked ones. Abrir builds the window
 * and calls Carregar, which reads the file's guides off the main thread and fills the checkable
 * company list; the window runs only when that succeeds. Every check change goes through
 * MarcacaoMudou, which keeps the "all" box, the summary and the Gravar button in step. Gravar
 * turns the choices into a TImpressaoGuias through Pedido, prepares it, asks before replacing
 * files, remembers the folder, runs the writing behind the progress window and reports what was
 * written.
 */
#include "gui/movimento/imprimirguias.h"

#include "base/ambiente.h"
#include "gui/interacaogui.h"
#include "gui/progimporta.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Serves as the folder dialog's caption and as the first argument of every PastaLembrada and
// LembrarPasta call here, so all of them pass the same text together with PastaProposta().
const QString TituloPasta = QStringLiteral("Pasta das guias em PDF");
// The folder proposed the first time, in the program folder in use; the
// dialog then remembers, for that program folder, where the user went.
QString PastaProposta() { return QDir(PastaPrograma()).filePath(QStringLiteral("Arquivos")); }

} // namespace

// Builds the widgets only: the company list stays empty until Carregar fills it. The defaults are
// all companies, company guides, one PDF per company, and the remembered folder.
TfrmImprimirGuias::TfrmImprimirGuias(const QString &identificador, QWidget *pai)
    : QDialog(pai), m_identificador(identificador) {
  setObjectName(QStringLiteral("frmImprimirGuias"));
  setWindowTitle(QStringLiteral("Imprimir Guias - Arquivo %1").arg(identificador));
  AjustarATela(this, QSize(640, 560));
  auto *layout = new QVBoxLayout(this);

  auto *grupoEmpresas = new QGroupBox(QStringLiteral("Empresas do arquivo"), this);
  auto *le = new QVBoxLayout(grupoEmpresas);
  chkTodas = new QCheckBox(QStringLiteral("&Todas as empresas"), grupoEmpresas);
  chkTodas->setObjectName(QStringLiteral("chkTodas"));
  chkTodas->setChecked(true);
  lstEmpresas = new QListWidget(grupoEmpresas);
  lstEmpresas->setObjectName(QStringLiteral("lstEmpresas"));
  lstEmpresas->setUniformItemSizes(true);
  lblResumo = new QLabel(grupoEmpresas);
  lblResumo->setObjectName(QStringLiteral("lblResumo"));
  le->addWidget(chkTodas);
  le->addWidget(lstEmpresas);
  le->addWidget(lblResumo);
  layout->addWidget(grupoEmpresas, 1);

  auto *grupoDocumento = new QGroupBox(QStringLiteral("Documento"), this);
  auto *ld = new QVBoxLayout(grupoDocumento);
  rbGuias = new QRadioButton(QStringLiteral("&Guias de recolhimento (uma página por empresa)"), grupoDocumento);
  rbGuias->setObjectName(QStringLiteral("rbGuias"));
  rbGuias->setChecked(true);
  rbExtratos = new QRadioButton(QStringLiteral("&Demonstrativos dos trabalhadores (uma página por trabalhador)"),
                                grupoDocumento);
  rbExtratos->setObjectName(QStringLiteral("rbExtratos"));
  chkUmPdf = new QCheckBox(QStringLiteral("&Um único PDF com todas as empresas"), grupoDocumento);
  chkUmPdf->setObjectName(QStringLiteral("chkUmPdf"));
  ld->addWidget(rbGuias);
  ld->addWidget(rbExtratos);
  ld->addWidget(chkUmPdf);
  layout->addWidget(grupoDocumento);

  auto *form = new QFormLayout;
  auto *linhaPasta = new QHBoxLayout;
  edtPasta = new QLineEdit(this);
  edtPasta->setObjectName(QStringLiteral("edtPasta"));
  edtPasta->setText(PastaLembrada(TituloPasta, PastaProposta()));
  btnPasta = new QPushButton(QStringLiteral("&Procurar..."), this);
  btnPasta->setObjectName(QStringLiteral("btnPasta"));
  linhaPasta->addWidget(edtPasta, 1);
  linhaPasta->addWidget(btnPasta);
  form->addRow(QStringLiteral("Pasta:"), linhaPasta);
  layout->addLayout(form);

  auto *botoes = new QHBoxLayout;
  btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  btnGravar->setDefault(true);
  btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  btnFechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addStretch();
  botoes->addWidget(btnGravar);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);

  // Uses clicked rather than toggled because clicked fires only on a user action. The setChecked
  // call in MarcacaoMudou therefore cannot come back here and check or uncheck every company. Each
  // setCheckState below emits itemChanged, which recounts the checks.
  connect(chkTodas, &QCheckBox::clicked, this, [this](bool todas) {
    for (int i = 0; i < lstEmpresas->count(); ++i)
      lstEmpresas->item(i)->setCheckState(todas ? Qt::Checked : Qt::Unchecked);
  });
  connect(lstEmpresas, &QListWidget::itemChanged, this, &TfrmImprimirGuias::MarcacaoMudou);
  connect(btnPasta, &QPushButton::clicked, this, &TfrmImprimirGuias::EscolherPasta);
  // The window closes only when Gravar reports success. After a refusal, a cancel or an error it
  // stays open, so the user can change the choices and try again.
  connect(btnGravar, &QPushButton::clicked, this, [this] {
    if (Gravar())
      accept();
  });
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmImprimirGuias::Carregar() {
  QString erro;
  bool lido = false;
  // The lambda writes lido and erro by reference, and both are read right after the call returns.
  LerForaDaLinhaPrincipal([&] { lido = ListarGuiasArquivo(m_identificador, m_guias, &erro); });
  // Covers two cases. A failed read shows erro, and a file with no guides shows its own message.
  // Either way the result is false, so Abrir never runs the window.
  if (!lido || m_guias.isEmpty()) {
    QMessageBox::information(this, windowTitle(),
                             lido ? QStringLiteral("O arquivo %1 não tem guias de empresa.").arg(m_identificador)
                                  : erro);
    return false;
  }
  const TUtilitarios &u = Utilitarios();
  // With signals blocked, clear and each setCheckState below do not call MarcacaoMudou once per
  // item; it is called once after the loop. The block lifts when the function returns.
  const QSignalBlocker bloqueio(lstEmpresas);
  lstEmpresas->clear();
  for (const TGuiaDoArquivo &g : std::as_const(m_guias)) {
    // The multi-argument arg fills %1 to %3 (inscription, company name, total), and the second arg
    // fills %4 with the worker count.
    auto *item = new QListWidgetItem(QStringLiteral("%1 - %2   (%3, %4 trabalhador(es))")
                                         .arg(u.FormatarInscricao(g.TipoInscricao, QString::number(g.Inscricao)),
                                              g.RazaoSocial, u.FormatarValorExibicao(g.Dado.Total))
                                         .arg(g.Dado.Trabalhadores),
                                     lstEmpresas);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    // The inscription number is kept on the item, and Pedido reads it back, so the list order does
    // not matter.
    item->setData(Qt::UserRole, g.Inscricao);
  }
  // With every item checked, this sets the "all" box, shows "N de N" and enables Gravar.
  MarcacaoMudou();
  return true;
}

void TfrmImprimirGuias::Abrir(const QString &identificador, QWidget *pai) {
  TfrmImprimirGuias janela(identificador, pai);
  if (janela.Carregar())
    janela.exec();
}

// Recounts the checked items. Example: with 2 of 3 checked, the label reads "2 de 3 empresa(s)
// marcada(s).", the "all" box is cleared and Gravar stays enabled. With 0 checked, Gravar is
// disabled.
void TfrmImprimirGuias::MarcacaoMudou() {
  int marcadas = 0;
  for (int i = 0; i < lstEmpresas->count(); ++i)
    marcadas += lstEmpresas->item(i)->checkState() == Qt::Checked ? 1 : 0;
  chkTodas->setChecked(marcadas == lstEmpresas->count());
  lblResumo->setText(QStringLiteral("%1 de %2 empresa(s) marcada(s).").arg(marcadas).arg(lstEmpresas->count()));
  btnGravar->setEnabled(marcadas > 0);
}

// A cancelled dialog returns an empty string and leaves the edit unchanged. The choice is only
// stored as the remembered folder when Gravar runs.
void TfrmImprimirGuias::EscolherPasta() {
  const QString pasta =
      QFileDialog::getExistingDirectory(this, TituloPasta, PastaLembrada(TituloPasta, PastaProposta()));
  if (pasta.isEmpty())
    return;
  edtPasta->setText(QDir::toNativeSeparators(pasta));
}

// Reads the folder back with forward separators and without surrounding blanks.
TImpressaoGuias TfrmImprimirGuias::Pedido() const {
  TImpressaoGuias pedido;
  pedido.Identificador = m_identificador;
  pedido.Documento = rbExtratos->isChecked() ? TDocumentoGuias::Extratos : TDocumentoGuias::Guias;
  pedido.Pasta = QDir::fromNativeSeparators(edtPasta->text().trimmed());
  pedido.UmPdf = chkUmPdf->isChecked();
  bool todas = true;
  QList<qint64> marcadas;
  for (int i = 0; i < lstEmpresas->count(); ++i) {
    if (lstEmpresas->item(i)->checkState() == Qt::Checked)
      marcadas << lstEmpresas->item(i)->data(Qt::UserRole).toLongLong();
    else
      todas = false;
  }
  // Empresas is filled only when at least one company is unchecked. When all are checked, it keeps
  // whatever the default-constructed request holds.
  if (!todas)
    pedido.Empresas = marcadas;
  return pedido;
}

bool TfrmImprimirGuias::Gravar() {
  TImpressaoGuias pedido = Pedido();
  // An empty or relative folder is refused before anything is prepared.
  if (pedido.Pasta.isEmpty() || !QDir::isAbsolutePath(pedido.Pasta)) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Escolha a pasta onde gravar os PDFs."));
    edtPasta->setFocus();
    return false;
  }
  bool preparado = false;
  // Preparar runs off the main thread. When it returns false, its Erro text is the message shown.
  LerForaDaLinhaPrincipal([&] { preparado = pedido.Preparar(); });
  if (!preparado) {
    QMessageBox::warning(this, windowTitle(), pedido.Erro);
    return false;
  }
  // The files already present are listed only after Preparar. The question gives their count and
  // the first one's file name, and its default is No. Declining returns false with nothing
  // written. Substituir is set only after an explicit Yes.
  if (const QStringList existentes = pedido.Existentes(); !existentes.isEmpty()) {
    const auto r = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("%1 arquivo(s) já existe(m) em %2, como %3.\n\nDeseja substituí-los?")
            .arg(existentes.size())
            .arg(QDir::toNativeSeparators(pedido.Pasta), QFileInfo(existentes.first()).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (r != QMessageBox::Yes)
      return false;
    pedido.Substituir = true;
  }
  // Passes a path inside the chosen folder, not the folder itself. This happens before writing, so
  // an interrupted run still keeps the folder for next time.
  LembrarPasta(TituloPasta, PastaProposta(), QDir(pedido.Pasta).filePath(QStringLiteral("x")));
  // No navegacao is given. The request is captured by reference, and its Gravar fills Gravados,
  // Cancelado and Erro, which are read below.
  const bool executado =
      ExecutarTarefa(this, nullptr, QStringLiteral("Impressão de Guias"), {QStringLiteral("Gravando os PDFs")},
                     [&pedido](TProgresso &progresso) { pedido.Gravar(&progresso); });
  // The count is taken once, so every outcome below reports how many files exist, including those
  // from a partial run.
  const int gravados = static_cast<int>(pedido.Gravados.size());
  // A task that did not complete, or a cancel, reports the files written so far. Example: a cancel
  // after 4 files reads "Impressão interrompida: 4 arquivo(s) gravado(s) em …".
  if (!executado || pedido.Cancelado) {
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("Impressão interrompida: %1 arquivo(s) gravado(s) em %2.")
                                 .arg(gravados)
                                 .arg(QDir::toNativeSeparators(pedido.Pasta)));
    return false;
  }
  // An error set by the writing is shown with the number of files written before it.
  if (!pedido.Erro.isEmpty()) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1\n\n%2 arquivo(s) gravado(s) antes do erro.").arg(pedido.Erro).arg(gravados));
    return false;
  }
  QMessageBox caixa(QMessageBox::Information, windowTitle(),
                    QStringLiteral("%1 arquivo(s) gravado(s) em %2.").arg(gravados).arg(QDir::toNativeSeparators(pedido.Pasta)),
                    QMessageBox::Ok, this);
  // The folder is opened only when this extra button is the one clicked. Ok just closes the box.
  QPushButton *abrir = caixa.addButton(QStringLiteral("&Abrir a Pasta"), QMessageBox::ActionRole);
  caixa.exec();
  if (caixa.clickedButton() == abrir)
    QDesktopServices::openUrl(QUrl::fromLocalFile(pedido.Pasta));
  return true;
}
