/*
 * Imports an index package. The user picks a file in an open dialog that asks again after a
 * refused name. The work then runs on a worker thread while a modal waiting window shows a busy
 * bar, and a half-second timer closes that window once the thread's finished signal has set the
 * completion flag. Executar logs any refusal detail, shows the "TI" message for the result code,
 * and counts the import done only for "0074".
 */
#include "gui/importacaoindice.h"
#include "gui/progimporta.h"

#include "base/codigos.h"
#include "base/interacao.h"
#include "base/tratamentoerros.h"
#include "arquivos/importacaoindice.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TfrmImportacaoPadrao::TfrmImportacaoPadrao(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmImportacaoPadrao"));
  setWindowTitle(QStringLiteral("Importação de Arquivo"));
  // No border icons: the window closes by itself.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  lblMensagem = new QLabel(QStringLiteral("Importando..."), this);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  lblMensagem->setAlignment(Qt::AlignCenter);
  pgrAndamento = new QProgressBar(this);
  pgrAndamento->setObjectName(QStringLiteral("pgrAndamento"));
  pgrAndamento->setRange(0, 0); // busy
  pgrAndamento->setTextVisible(false);
  layout->addWidget(lblMensagem);
  layout->addWidget(pgrAndamento);
  setMinimumWidth(360);
  tmTempo = new QTimer(this);
  tmTempo->setObjectName(QStringLiteral("tmTempo"));
  tmTempo->setInterval(500);
  // The flag is checked from the timer, which fires only inside exec's event loop, so the window
  // still closes when the work ends before exec starts.
  connect(tmTempo, &QTimer::timeout, this, [this] {
    if (m_concluido) {
      tmTempo->stop();
      accept();
    }
  });
}

bool TfrmImportacaoPadrao::NomeAceito(const QString &arquivo) const {
  const QFileInfo info(arquivo);
  // The case must match exactly here; the index subclass also accepts another name in any case.
  return info.isFile() && info.fileName() == QLatin1String("IndicesZORV.zip");
}

QString TfrmImportacaoPadrao::EscolherArquivo() {
  QString recusado;
  while (true) {
    const QString arquivo = InteracaoAtual()->EscolherArquivoAbrir(TituloDialogo, Filtro, NomeProposto, QString());
    if (arquivo.isEmpty() || NomeAceito(arquivo))
      return arquivo;
    // Only the last refusal is remembered: choosing A, then B, then B ends as a cancel, but A, B,
    // A keeps asking.
    if (arquivo == recusado)
      return QString();
    recusado = arquivo;
  }
}

void TfrmImportacaoPadrao::ExecutarEmSegundoPlano(std::function<void()> trabalho) {
  // Cleared so a second run does not close the window at once.
  m_concluido = false;
  QThread *thread = QThread::create(std::move(trabalho));
  // finished is emitted from the worker thread, so this lambda is queued to the window's thread.
  connect(thread, &QThread::finished, this, [this] { m_concluido = true; });
  tmTempo->start();
  thread->start();
  exec(); // the timer closes the window once the work is done
  AguardarThread(thread);
  delete thread;
}

TfrmImportacaoIndice::TfrmImportacaoIndice(QWidget *pai) : TfrmImportacaoPadrao(pai) {
  setObjectName(QStringLiteral("frmImportacaoIndice"));
  setWindowTitle(QStringLiteral("ZORV Eletrônica"));
  lblMensagem->setText(QStringLiteral("Aguarde. Importando Índices do QUAV..."));
  TituloDialogo = QStringLiteral("Importar arquivo de índice...");
  NomeProposto = QStringLiteral("IND_ZORV.zip");
}

bool TfrmImportacaoIndice::NomeAceito(const QString &arquivo) const {
  if (TfrmImportacaoPadrao::NomeAceito(arquivo))
    return true;
  const QFileInfo info(arquivo);
  return info.isFile() && info.fileName().toUpper() == QLatin1String("IND_ZORV.ZIP");
}

bool TfrmImportacaoIndice::Executar() {
  CodigoResultado.clear();
  DetalheResultado.clear();
  const QString pacote = EscolherArquivo();
  if (pacote.isEmpty())
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TResultadoImportacaoIndice resultado;
  // resultado is captured by reference; ExecutarEmSegundoPlano returns only after exec ends and
  // the thread has been waited on.
  ExecutarEmSegundoPlano([&resultado, pacote] {
    try {
      TImportacaoIndice importacao;
      resultado = importacao.Importar(pacote);
    } catch (const std::exception &e) {
      // Any exception becomes code "0192", so none leaves the worker thread.
      resultado.codigo = "0192"_msg;
      resultado.detalhe = MensagemExcecao(e);
    }
  });
  QApplication::restoreOverrideCursor();
  CodigoResultado = resultado.codigo;
  DetalheResultado = resultado.detalhe;
  // The reason of a refusal goes to the error log for support; the user sees the message.
  if (!DetalheResultado.isEmpty())
    GravarLogErro(QStringLiteral("Importação de índices (%1): %2").arg(pacote, DetalheResultado),
                  QStringLiteral("TImportacaoIndice"));
  MostrarMensagem(QStringLiteral("TI") + CodigoResultado, mtInformacao, mbOKApenas, mbOK);
  return CodigoResultado == QLatin1String("0074");
}

bool AbrirImportacaoIndice(QWidget *pai, const std::function<void()> &aoImportar) {
  TfrmImportacaoIndice janela(pai);
  const bool importado = janela.Executar();
  // The callback runs only after a successful import, and only when one was given.
  if (importado && aoImportar)
    aoImportar();
  return importado;
}
