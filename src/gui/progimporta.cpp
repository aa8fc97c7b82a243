/*
 * Runs a long file operation, or a generic job, on a worker thread behind a modal progress dialog.
 * Showing the dialog starts TMyThread, whose body Executar does one of two things: it runs Tarefa,
 * or it builds the reader or writer for Operacao (the payroll reader directly, the others from the
 * RegistrarOperacao registry), then runs it and derives Sucesso and CodigoResultado. Executar then
 * blocks while FinalizarProgresso shows the end-of-run dialogs on the main thread, and queues
 * FecharPeloWorker to close the window. The worker only writes atomic counters and a bit mask
 * through the TProgresso calls, and a 50 ms timer copies them into the gauge and the stage images.
 * Callers exec the dialog and then call AguardarWorker before reading Sucesso, so the dialog
 * outlives its thread.
 */
#include "gui/progimporta.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/tratamentoerros.h"
#include "app/resumos.h"
#include "arquivos/arqchaveidentificacao.h"
#include "arquivos/arqfolha.h"
#include "dialogos/importacaofolha.h"
#include "dialogos/oferta.h"
#include "arquivos/arqguia.h"
#include "movimento/arqrescisorio.h"
#include "dados/dbutils.h"
#include "dados/primeirafalha.h"
#include "gui/importacaoindice.h"
#include "gui/navegacao.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

// Registry keyed by operation code, built on first use as a function-local static.
// RegistrarOperacao fills it; Executar and FinalizarProgresso read it.
QHash<int, TDefinicaoOperacao> &Operacoes() {
  static QHash<int, TDefinicaoOperacao> operacoes;
  return operacoes;
}

// The 16x16 stage images: an arrow while the stage runs, a check when done.
QPixmap Imagem(bool concluida) {
  // Filled transparent first, so only the drawn arrow or check covers the dialog's background.
  QPixmap px(16, 16);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  if (concluida) {
    p.setPen(QPen(QColor(0, 140, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 90, 190));
    p.drawPolygon(QPolygonF{QPointF(4, 2.5), QPointF(13, 8), QPointF(4, 13.5)});
  }
  return px;
}

// Runs f on the window's thread and waits for it.
template <typename F> void NoPrincipal(QObject *alvo, F f) {
  // On the window's own thread, f runs directly, because a BlockingQueuedConnection from that same
  // thread would deadlock. From any other thread the caller blocks until the window's event loop
  // has run f, so f may capture the caller's locals by reference.
  if (QThread::currentThread() == alvo->thread())
    f();
  else
    QMetaObject::invokeMethod(alvo, f, Qt::BlockingQueuedConnection);
}

} // namespace

// The worker thread's whole body; everything Executar does outside NoPrincipal or queued calls
// runs off the main thread.
void TMyThread::run() { m_janela->Executar(); }

TfrmProgImporta::TfrmProgImporta(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmProgImporta"));
  setWindowTitle(QStringLiteral("Importação"));
  // Fixed single border, no border icons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *etapas = new QGridLayout;
  etapas->setHorizontalSpacing(8);
  etapas->setVerticalSpacing(8);
  const QPixmap andamento = Imagem(false);
  const QPixmap concluido = Imagem(true);
  // Builds one stage row. The arrow and the check go into the same grid cell of column 0, and
  // AtualizarTela shows at most one of them; the text goes into column 1.
  auto etapa = [&](int linha, QLabel *&label, QLabel *&emAndamento, QLabel *&feito, const char *nomeLabel,
                   const char *nomeAndamento, const char *nomeConcluido) {
    emAndamento = new QLabel(this);
    emAndamento->setObjectName(QLatin1String(nomeAndamento));
    emAndamento->setPixmap(andamento);
    emAndamento->setFixedSize(16, 16);
    feito = new QLabel(this);
    feito->setObjectName(QLatin1String(nomeConcluido));
    feito->setPixmap(concluido);
    feito->setFixedSize(16, 16);
    label = new QLabel(this);
    label->setObjectName(QLatin1String(nomeLabel));
    etapas->addWidget(emAndamento, linha, 0);
    etapas->addWidget(feito, linha, 0);
    etapas->addWidget(label, linha, 1);
  };
  etapa(0, LabelInformacao01, imgValidandoArquivoEmAndamento, imgValidandoArquivoConcluido, "LabelInformacao01",
        "imgValidandoArquivoEmAndamento", "imgValidandoArquivoConcluido");
  etapa(1, LabelInformacao02, imgValidandoInformacoesEmAndamento, imgValidandoInformacoesConcluido,
        "LabelInformacao02", "imgValidandoInformacoesEmAndamento", "imgValidandoInformacoesConcluido");
  etapa(2, LabelInformacao03, imgValidandoIncluirInformEmAndamento, imgValidandoIncluirInformConcluido,
        "LabelInformacao03", "imgValidandoIncluirInformEmAndamento", "imgValidandoIncluirInformConcluido");
  etapa(3, LabelInformacao04, imgAtuzalizandoArvoreEmAndamento, imgAtuzalizandoArvoreConcluido,
        "LabelInformacao04", "imgAtuzalizandoArvoreEmAndamento", "imgAtuzalizandoArvoreConcluido");
  etapas->setColumnMinimumWidth(0, 16);
  etapas->setColumnStretch(1, 1);
  LabelInformacao01->setText(QStringLiteral("Validando arquivo"));
  LabelInformacao02->setText(QStringLiteral("Validando informações"));
  LabelInformacao03->setText(QStringLiteral("Incluindo informações na base"));
  LabelInformacao04->setText(QStringLiteral("Preparando visualização da tela"));
  // Stays hidden until PrepararProgresso gives a fourth text or MarcarEtapa(4) sets m_label4.
  LabelInformacao04->hide();
  layout->addLayout(etapas);

  auto *painel = new QGroupBox(this);
  painel->setObjectName(QStringLiteral("pnlProgresso"));
  auto *lp = new QVBoxLayout(painel);
  LabelProgresso = new QLabel(QStringLiteral("Progresso"), painel);
  LabelProgresso->setObjectName(QStringLiteral("LabelProgresso"));
  Gauge = new QProgressBar(painel);
  Gauge->setObjectName(QStringLiteral("Gauge"));
  // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum starts at 1;
  // AtualizarTela keeps it at least 1 for the same reason.
  Gauge->setRange(0, 1);
  Gauge->setValue(0);
  lp->addWidget(LabelProgresso);
  lp->addWidget(Gauge);
  layout->addWidget(painel);

  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  botoes->addWidget(btnCancelar);
  botoes->addStretch(1);
  layout->addLayout(botoes);
  connect(btnCancelar, &QPushButton::clicked, this, &TfrmProgImporta::btnCancelarClick);

  // Every image starts hidden, matching m_imagens == 0, so the first timer tick changes nothing.
  for (QLabel *img : {imgValidandoArquivoEmAndamento, imgValidandoArquivoConcluido, imgValidandoInformacoesEmAndamento,
                      imgValidandoInformacoesConcluido, imgValidandoIncluirInformEmAndamento,
                      imgValidandoIncluirInformConcluido, imgAtuzalizandoArvoreEmAndamento,
                      imgAtuzalizandoArvoreConcluido})
    img->hide();

  // The window follows its contents (a fourth stage may appear), at a fixed width.
  painel->setMinimumWidth(360);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(14, 12, 14, 12);
  m_relogio = new QTimer(this);
  // Started in showEvent and stopped in FecharPeloWorker; between those points it is the only path
  // from the worker's numbers to the widgets.
  m_relogio->setInterval(50);
  connect(m_relogio, &QTimer::timeout, this, &TfrmProgImporta::AtualizarTela);
}

TfrmProgImporta::~TfrmProgImporta() {
  // The worker holds a raw pointer to this window and calls its members, so the window must not go
  // before the thread has ended. Destroying a running QThread through m_thread would also abort.
  AguardarWorker();
  RestaurarCursor();
}

void TfrmProgImporta::RestaurarCursor() {
  // The m_cursor guard pops the override-cursor stack once, although both FecharPeloWorker and the
  // destructor call this.
  if (m_cursor) {
    m_cursor = false;
    QApplication::restoreOverrideCursor();
  }
}

void TfrmProgImporta::RegistrarOperacao(int operacao, TDefinicaoOperacao definicao) {
  // A second registration of the same code replaces the first.
  Operacoes().insert(operacao, std::move(definicao));
}

// ----- TProgresso

void TfrmProgImporta::PrepararProgresso(const QString &titulo, const QStringList &etapas) {
  // Keeps the current Operacao; readers calling this through TProgresso change only the caption
  // and stage texts.
  PrepararProgresso(Operacao, titulo, etapas);
}

void TfrmProgImporta::PrepararProgresso(int operacao, const QString &titulo, const QStringList &etapas) {
  // These atomics may be reset from the worker thread; the widget changes below go to the main
  // thread instead.
  Operacao = operacao;
  m_contagem = 0;
  m_maximo = 0;
  m_imagens = 0;
  m_label4 = false;
  NoPrincipal(this, [this, titulo, etapas] {
    QLabel *labels[] = {LabelInformacao01, LabelInformacao02, LabelInformacao03, LabelInformacao04};
    for (int i = 0; i < 4; ++i) {
      // Missing entries give an empty text and hide that label; with three texts,
      // LabelInformacao04 is hidden.
      const QString texto = i < etapas.size() ? etapas.at(i) : QString();
      labels[i]->setText(texto);
      labels[i]->setVisible(!texto.isEmpty());
    }
    setWindowTitle(titulo);
    AtualizarTela();
  });
}

// Only stored; the gauge shows it on the next timer tick.
void TfrmProgImporta::DefinirMaximo(int maximo) { m_maximo = maximo; }

// Lets a reader that does not know its total grow the maximum with the count: from 0 of 0, three
// calls with true give 3 of 3.
void TfrmProgImporta::AvancarProgresso(bool aumentar) {
  if (aumentar)
    ++m_maximo;
  ++m_contagem;
}

void TfrmProgImporta::MarcarEtapa(int etapa) {
  if (etapa >= 1 && etapa <= 4) {
    // Stages 1 to 4 set their in-progress bit (etapa - 1). Codes 5 to 8 mark stage etapa - 4 as
    // done: MarcarEtapa(6) clears bit 1 (stage 2's arrow) and sets bit 5 (stage 2's check). Any
    // other value is ignored.
    m_imagens |= 1u << (etapa - 1);
    if (etapa == 4)
      m_label4 = true;
  } else if (etapa >= 5 && etapa <= 8) {
    m_imagens = (m_imagens.load() & ~(1u << (etapa - 5))) | (1u << (etapa - 1));
  }
}

void TfrmProgImporta::AtualizarTela() {
  // qMin keeps an overshooting count inside the range: a count of 7 with a maximum of 5 shows 5 of
  // 5.
  const int maximo = qMax(1, m_maximo.load());
  Gauge->setMaximum(maximo);
  Gauge->setValue(qMin(maximo, m_contagem.load()));
  const unsigned imagens = m_imagens.load();
  // Listed in bit order of m_imagens: bits 0 to 3 are the arrows and bits 4 to 7 the checks, in
  // stage order.
  QLabel *imgs[] = {imgValidandoArquivoEmAndamento,       imgValidandoInformacoesEmAndamento,
                    imgValidandoIncluirInformEmAndamento, imgAtuzalizandoArvoreEmAndamento,
                    imgValidandoArquivoConcluido,         imgValidandoInformacoesConcluido,
                    imgValidandoIncluirInformConcluido,   imgAtuzalizandoArvoreConcluido};
  for (int i = 0; i < 8; ++i)
    imgs[i]->setVisible(imagens & (1u << i));
  // Only ever shown here, never hidden, so once stage 4 has been marked the label stays.
  if (m_label4)
    LabelInformacao04->show();
}

// ----- lifecycle

void TfrmProgImporta::showEvent(QShowEvent *evento) {
  QDialog::showEvent(evento);
  // A later show of the same window starts no second worker.
  if (m_thread)
    return;
  Iniciado = false;
  FechadoPeloWorker = false;
  m_relogio->start();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_cursor = true;
  // The thread starts only when the dialog is shown, so everything the caller sets before exec
  // (Tarefa, Operacao, NomeArquivo, Navegacao) is in place when the worker reads it.
  m_thread = std::make_unique<TMyThread>(this);
  m_thread->start(QThread::NormalPriority);
}

void TfrmProgImporta::Executar() {
  // Iniciado keeps the body from running twice for one window.
  if (Iniciado)
    return;
  Sucesso = false;
  Iniciado = true;
  if (Tarefa) {
    try {
      Tarefa(*this);
      // A job that returns normally still counts as failed when a cancel was requested meanwhile.
      Sucesso = !Cancelado();
    } catch (const std::exception &e) {
      // The job's transactions are scoped: what it started is rolled back.
      TratarExcecao(e);
    }
    FechadoPeloWorker = true;
    // FechadoPeloWorker is set first so that reject and closeEvent let this close through; the
    // call is queued so that done() runs on the main thread.
    QMetaObject::invokeMethod(this, [this] { FecharPeloWorker(); }, Qt::QueuedConnection);
    return;
  }
  std::unique_ptr<TArquivo> objeto;
  bool gerar = false;
  try {
    // An operation code that is neither the payroll import nor registered leaves objeto null:
    // nothing runs, Sucesso stays false and CodigoResultado is left unchanged.
    if (Operacao == opImportacaoFolha) {
      auto folha = std::make_unique<TArqFolha>();
      folha->Progresso = this;
      folha->PerguntarTrocaResponsavel = PerguntarTrocaResponsavel;
      // The tree is read here, on the worker; the main window only takes it.
      folha->AtualizarArvore = [this] { ::AtualizarArvore(Navegacao, abaCadastro); };
      objeto = std::move(folha);
    } else if (Operacoes().contains(Operacao)) {
      // contains was checked first, so operator[] finds the entry instead of inserting an empty
      // one.
      const TDefinicaoOperacao &d = Operacoes()[Operacao];
      objeto = d.Criar(*this);
      gerar = d.Gerar;
    }
    if (objeto) {
      // opArquivoRescisorio is the one operation that does not take the chosen file name.
      if (Operacao != opArquivoRescisorio)
        objeto->NomeArquivo = NomeArquivo;
      const bool ok = gerar ? objeto->Gerar() : objeto->Processar();
      if (ok) {
        // For codes 3 and 4, a run that returns true still fails when it was cancelled; for the
        // other codes, true alone means success.
        Sucesso = (Operacao == opChaveIdentificacao || Operacao == opRetornoGuia) ? !Cancelado() : true;
        // After a successful payroll import the window hides from the main thread while this
        // thread goes on to the end-of-run dialogs.
        if (Operacao == opImportacaoFolha)
          QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
      }
    }
  } catch (const std::exception &e) {
    // An exception leaves Sucesso false, but objeto survives, so its Mensagem still yields the
    // result code below.
    TratarExcecao(e);
  }
  if (objeto) {
    const QString codigo = objeto->Mensagem;
    // For codes 3 and 4, an empty code or "0396" is kept and any other code is replaced by
    // "0209"_msg. For codes 2 and 6, a code is kept only on failure. Every other operation keeps
    // the reader's code as it is.
    if (Operacao == opChaveIdentificacao || Operacao == opRetornoGuia)
      CodigoResultado = (codigo.isEmpty() || codigo == QLatin1String("0396")) ? codigo : "0209"_msg;
    else if (Operacao == opCargaSaldo || Operacao == opArquivoRescisorio)
      CodigoResultado = Sucesso ? QString() : codigo;
    else
      CodigoResultado = codigo;
  }
  // A raw pointer exposed only while FinalizarProgresso runs. NoPrincipal blocks until the dialogs
  // end, then the pointer is cleared before the object is destroyed.
  Objeto = objeto.get();
  // A cancelled run has no end-of-run dialog.
  if (!Cancelado())
    NoPrincipal(this, [this] { FinalizarProgresso(); });
  Objeto = nullptr;
  objeto.reset();
  // Set only after the dialogs, so until then an Esc still counts as a cancel.
  FechadoPeloWorker = true;
  QMetaObject::invokeMethod(this, [this] { FecharPeloWorker(); }, Qt::QueuedConnection);
}

void TfrmProgImporta::FecharPeloWorker() {
  // One last refresh so the final counts and checks appear. done() runs only while the window is
  // visible, since a cancel or the payroll hide has already ended exec.
  m_relogio->stop();
  AtualizarTela();
  RestaurarCursor();
  if (isVisible())
    done(Sucesso ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmProgImporta::AguardarWorker() {
  if (!m_thread)
    return;
  // A nested event loop rather than a plain wait, because the worker may block in NoPrincipal
  // waiting for this thread. The second isFinished check covers a thread that ended before the
  // connect, which would otherwise leave the loop without a quit.
  if (!m_thread->isFinished()) {
    // The worker may still ask the main thread for its end-of-run dialogs.
    QEventLoop laco;
    connect(m_thread.get(), &QThread::finished, &laco, &QEventLoop::quit);
    if (!m_thread->isFinished())
      laco.exec();
  }
  // Covers the thread's work after its finished signal. The processEvents afterwards delivers the
  // queued FecharPeloWorker and hide calls.
  AguardarThread(m_thread.get());
  QCoreApplication::processEvents();
}

// Returns only once wait succeeds, that is, once run has returned and the thread has finished,
// pumping events for up to 10 ms between 10 ms waits.
void AguardarThread(QThread *thread) {
  // A thread's last work runs after its finished signal (its database
  // connections are closed then, which can take a second after a large
  // run): the events keep flowing meanwhile, the user's input held back.
  while (!thread->wait(QDeadlineTimer(10)))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

void LerForaDaLinhaPrincipal(const std::function<void()> &leitura, const QString &etapa) {
  // The failure's name: etapa when given, otherwise built from the active caption, so a window
  // titled "Empresas" gives "leitura dos dados da janela Empresas".
  const QString janela = TDBUtils::TituloJanelaAtiva();
  const QString nome = !etapa.isEmpty()   ? etapa
                       : janela.isEmpty() ? QStringLiteral("leitura dos dados da janela")
                                          : QStringLiteral("leitura dos dados da janela ") + janela;
  TPrimeiraFalha falha;
  // The captured references stay valid because AguardarThread returns only after the thread has
  // finished. The catch keeps only the stage's name; the exception object itself is dropped.
  QThread *thread = QThread::create([&leitura, &falha, &nome] {
    try {
      leitura();
    } catch (...) {
      falha.Anotar(nome);
    }
  });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  thread->start();
  AguardarThread(thread);
  delete thread;
  QApplication::restoreOverrideCursor();
  // Raised after the cursor is restored, on the calling thread, so the error surfaces where the
  // read was requested.
  falha.LevantarSeFalhou();
}

void TfrmProgImporta::btnCancelarClick() {
  // Closes at once without waiting for the worker; the flag reaches it through Cancelado(), and
  // callers wait for its end in AguardarWorker.
  m_cancelado = true;
  btnCancelar->setEnabled(false);
  // The reader stops at its next record and rolls its transaction back.
  done(QDialog::Rejected);
}

// While the worker runs, Esc and any other rejection become a cancel; once the worker has closed
// the window, it is an ordinary reject.
void TfrmProgImporta::reject() {
  if (!FechadoPeloWorker)
    btnCancelarClick();
  else
    QDialog::reject();
}

void TfrmProgImporta::closeEvent(QCloseEvent *evento) {
  // Alt+F4 and the like are swallowed: only the worker or a cancel closes it.
  if (FechadoPeloWorker || Cancelado())
    QDialog::closeEvent(evento);
  else
    evento->ignore();
}

void TfrmProgImporta::keyPressEvent(QKeyEvent *evento) {
  // The key press is consumed as well, so Alt+F4 never reaches QDialog's default handling.
  if (evento->key() == Qt::Key_F4 && (evento->modifiers() & Qt::AltModifier)) {
    evento->accept();
    return;
  }
  QDialog::keyPressEvent(evento);
}

// ----- end-of-run dialogs

void TfrmProgImporta::FinalizarProgresso() {
  TUtilitarios &u = Utilitarios();
  // Runs on the main thread through NoPrincipal, only when the run was not cancelled, with Objeto
  // pointing at the live reader or writer.
  switch (Operacao) {
  case opImportacaoFolha:
    if (auto *folha = dynamic_cast<TArqFolha *>(Objeto))
      FinalizarImportacaoFolha(*folha, Sucesso, Cancelado(),
                               [] { AvisarSeVazio(TRelInconsistencia().ImprimirFolha()); });
    break;
  case opChaveIdentificacao:
    // Any kept code is reported as one fixed error; the summary appears only with no code and a
    // successful run.
    if (!CodigoResultado.isEmpty())
      MostrarMensagem("990385"_msg, mtErro, mbOKApenas, mbOK);
    else if (auto *leitor = dynamic_cast<TArqChaveIdentificacao *>(Objeto); leitor && Sucesso)
      InformarConclusao(
          Navegacao, ResumoOcorrencias(leitor->IdentificadorGravado, leitor->EmpresasGravadas, leitor->EmpregadosGravados));
    break;
  case opRetornoGuia:
    // Success shows the summary of processed links. Otherwise the resend refusal is reported, and
    // then, for a failure, "0396" gets its own message while other codes offer the report under a
    // "CT" prefix.
    if (auto *retorno = dynamic_cast<TArqRetornoGuia *>(Objeto); retorno && Sucesso)
      InformarConclusao(Navegacao, ResumoRetornoGuias(retorno->VinculosProcessados));
    else if (retorno && retorno->ReenvioRejeitado && CodigoResultado.isEmpty() && !Cancelado())
      // The bank's refusal of a resend request: nothing else says it.
      InformarConclusao(Navegacao, ResumoReenvioRejeitado(retorno->IdentificadorArquivo), true);
    if (!Sucesso && !Cancelado()) {
      if (CodigoResultado == QLatin1String("0396")) {
        MostrarMensagem(QStringLiteral("99") + "0396"_msg, mtErro, mbOKApenas, mbOK);
      } else if (!CodigoResultado.isEmpty()) {
        OferecerRelatorio(QStringLiteral("CT") + CodigoResultado,
                          [] { AvisarSeVazio(TRelInconsistencia().ImprimirGuiasProcessadas()); });
      }
    }
    break;
  case opArquivoRescisorio:
    // The opening row went with the file's transaction (the writer clears
    // DataPagamentoRecolhimento after its commit).
    if (Sucesso) {
      // The summary comes before the fixed message. A failure first tries the inconsistency
      // report, and only when there is none falls back to the last four characters of the code
      // under an "FE" prefix.
      if (auto *escritor = dynamic_cast<TArqRescisorio *>(Objeto))
        InformarConclusao(Navegacao, ResumoFechamento(escritor->Identificador(), escritor->Destino,
                                           escritor->QuantidadeEmpresas(), escritor->VinculosEncerrados));
      MostrarMensagem("990245"_msg, mtInformacao, mbOKApenas, mbOK);
    } else if (CodigoResultado == QLatin1String("0533")) {
      // Committed, but the envelope is not in its place.
      MostrarMensagem(QStringLiteral("FE") + CodigoResultado, mtErro, mbOKApenas, mbOK);
    } else if (!Cancelado()) {
      TRelInconsistenciaFechamento relatorio;
      if (relatorio.PrepararFechamento()) {
        // relatorio is captured by reference; it lives until this case ends, after
        // OferecerRelatorio has returned.
        OferecerRelatorio(QStringLiteral("FE") + "0367"_msg, [&relatorio] { AvisarSeVazio(relatorio.ImprimirFechamento()); });
      } else if (!CodigoResultado.isEmpty()) {
        // A failure with no inconsistency of its own: the folder, the
        // database or the envelope.
        MostrarMensagem(QStringLiteral("FE") + CodigoResultado.right(4), mtErro, mbOKApenas, mbOK);
      }
    }
    break;
  default:
    // Operations registered without their own end-of-run case get their Finalizar, when one was
    // given.
    if (Objeto && Operacoes().contains(Operacao) && Operacoes()[Operacao].Finalizar)
      Operacoes()[Operacao].Finalizar(*this, *Objeto);
    break;
  }
}

bool ExecutarTarefa(QWidget *pai, TNavegacao *navegacao, const QString &titulo, const QStringList &etapas,
                    std::function<void(TProgresso &)> tarefa) {
  // The host window is disabled before the dialog opens and re-enabled only after the worker has
  // ended, a cancel included.
  HabilitarJanela(navegacao, false);
  bool sucesso = false;
  {
    // The block ends the dialog's life before the host window is enabled again.
    TfrmProgImporta janela(pai);
    janela.Tarefa = std::move(tarefa);
    // Operation 0 is never consulted, because Executar takes the Tarefa path first.
    janela.PrepararProgresso(0, titulo, etapas);
    janela.exec();
    // After a cancel the window is gone at once; the job stops at its next
    // step while the events keep flowing.
    janela.AguardarWorker();
    sucesso = janela.Sucesso;
  }
  HabilitarJanela(navegacao, true);
  return sucesso;
}

bool GarantirIndicesParaFolha(QWidget *pai) {
  // Already loaded: no question is asked.
  if (IndicesCarregados())
    return true;
  if (MostrarMensagem("991901"_msg, mtConfirmacao, mbSimNao, mbSim) != mrYes)
    return false;
  // Both must hold: the index import has run and the tables are now loaded.
  return AbrirImportacaoIndice(pai) && IndicesCarregados();
}

QString TituloDialogoFolha() { return QStringLiteral("Selecione o arquivo de folha de pagamento para importação"); }

QString FiltroDialogoFolha() { return QStringLiteral("Arquivo de importação de folha de pagamento (ZORV.re)"); }

QString EscolherArquivoFolha() {
  // The dialog opens in the program folder, with the payroll file's title and filter.
  return InteracaoAtual()->EscolherArquivoAbrir(TituloDialogoFolha(), FiltroDialogoFolha(), QStringLiteral("ZORV.re"),
                                                PastaPrograma());
}

bool ExecutarImportacaoFolha(QWidget *pai, TNavegacao *navegacao, const QString &arquivo) {
  // A blank or whitespace-only name opens no window.
  if (arquivo.trimmed().isEmpty())
    return false;
  TfrmProgImporta janela(pai);
  janela.Navegacao = navegacao;
  janela.NomeArquivo = arquivo;
  janela.PrepararProgresso(opImportacaoFolha, QStringLiteral("Importação de Folha de Pagamento"),
                           {QStringLiteral("Validando arquivo"), QStringLiteral("Validando informações"),
                            QStringLiteral("Incluindo informações na base"),
                            QStringLiteral("Preparando visualização da tela")});
  janela.exec();
  // exec may return on a cancel or on the payroll hide while the worker is still running, so
  // Sucesso is read only after it has ended.
  janela.AguardarWorker();
  return janela.Sucesso;
}
