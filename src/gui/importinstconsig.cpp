/*
 * Builds the consignee-institution update window and drives a TAtualizacaoInstConsig in one of two
 * modes. Its Andamento signal stores the percentage in m_progresso and writes the status text at
 * once, while Concluido sets m_concluido. In the automatic mode a 100 ms timer copies m_progresso
 * into the bar and closes the window once m_concluido is set. The interactive mode instead waits
 * in a local event loop that Concluido quits, logs Atualizacao->Detalhe when it has text, and
 * shows the message keyed by Atualizacao->Codigo. AtualizarInstituicoesAoIniciar starts the
 * automatic mode only when the server configuration has an address.
 */
#include "gui/importinstconsig.h"

#include "base/interacao.h"
#include "base/tratamentoerros.h"
#include "arquivos/instituicaoconsig.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmImportInstConsig::TfrmImportInstConsig(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmImportInstConsig"));
  setWindowTitle(QStringLiteral("Atualização de Instituição Consignatária"));
  // No border icons: the window closes by itself.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  lblMensagem = new QLabel(QStringLiteral("Atualização de Instituição Consignatária."), this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  QFont negrito = lblMensagem->font();
  negrito.setBold(true);
  lblMensagem->setFont(negrito);
  lblStatus = new QLabel(QStringLiteral("Estabelecer conexão com o Servidor da BLV"), this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  pgrAtualizacao = new QProgressBar(this);
  pgrAtualizacao->setObjectName(QStringLiteral("pgrAtualizacao"));
  pgrAtualizacao->setRange(0, 100);
  pgrAtualizacao->setValue(0);
  layout->addWidget(lblMensagem);
  layout->addWidget(lblStatus);
  layout->addWidget(pgrAtualizacao);
  setMinimumWidth(380);

  Atualizacao = new TAtualizacaoInstConsig(this);
  // The percentage is only stored here; the bar moves when the timer copies it, and the timer runs
  // only in the automatic mode.
  connect(Atualizacao, &TAtualizacaoInstConsig::Andamento, this, [this](int valor, const QString &status) {
    m_progresso = valor;
    lblStatus->setText(status);
  });
  connect(Atualizacao, &TAtualizacaoInstConsig::Concluido, this, [this] { m_concluido = true; });
  // The timer copies the progress into the bar and closes the window once done.
  tmTempo = new QTimer(this);
  tmTempo->setObjectName(QStringLiteral("tmTempo"));
  tmTempo->setInterval(100);
  connect(tmTempo, &QTimer::timeout, this, [this] {
    pgrAtualizacao->setValue(m_progresso);
    if (m_concluido) {
      tmTempo->stop();
      close();
    }
  });
}

bool TfrmImportInstConsig::ExecutarInterativo() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop laco;
  connect(Atualizacao, &TAtualizacaoInstConsig::Concluido, &laco, &QEventLoop::quit);
  // Reset before Iniciar because Concluido may already be emitted inside Iniciar; the check below
  // then skips the loop, which would otherwise wait for a quit that has already happened.
  m_concluido = false;
  Atualizacao->Iniciar();
  // The user's clicks wait; the window keeps painting.
  if (!m_concluido)
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  QApplication::restoreOverrideCursor();
  const QString codigo = Atualizacao->Codigo;
  if (!Atualizacao->Detalhe.isEmpty())
    GravarLogErro(QStringLiteral("Atualização de instituições consignatárias: %1").arg(Atualizacao->Detalhe),
                  QStringLiteral("TfrmImportInstConsig"));
  // Only the code 0078 counts as success and gets an information box; any other code, an empty one
  // included, is shown as an error and returns false.
  const bool ok = codigo == QLatin1String("0078");
  MostrarMensagem(codigo, ok ? mtInformacao : mtErro, mbOKApenas, mbOK);
  return ok;
}

void TfrmImportInstConsig::IniciarAutomatico() {
  // The caller keeps no pointer, so the timer's close() after Concluido is what frees the window.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  m_concluido = false;
  show();
  tmTempo->start();
  Atualizacao->Iniciar();
}

void AtualizarInstituicoesAoIniciar(QWidget *pai) {
  // Without a server address no window is created and nothing starts.
  if (LerConfServidor().endereco.isEmpty())
    return;
  auto *janela = new TfrmImportInstConsig(pai);
  janela->IniciarAutomatico();
}
