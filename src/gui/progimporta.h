#pragma once
// The shared progress window of the long file operations: four stage labels
// with their "in progress" and "done" images, the gauge and "&Cancelar". The
// window starts the worker thread TMyThread, which creates the reader or
// writer of the operation, runs it, hands it back for the end-of-run dialogs
// on the main thread and closes the window.
//
// The reader reports through TProgresso from the worker thread: the calls
// only store numbers, and a timer of the window shows them, so the main
// thread stays free whatever the pace of the reader. A cancel sets the flag
// the reader reads between records; the reader rolls its own transaction
// back and the window closes.

#include "base/interacao.h"
#include "base/interrupcao.h"

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TArquivo;
class TfrmProgImporta;
class TNavegacao;

// Operation codes.
enum TOperacaoProgresso {
  opImportacaoFolha = 1,
  opCargaSaldo = 2,
  opChaveIdentificacao = 3,
  opRetornoGuia = 4,
  opArquivoRescisorio = 6
};

// How the worker runs an operation that is not the payroll import: the
// object it creates (given the window), whether it calls Gerar instead of
// Processar, and the end-of-run dialogs when the window has none of its own
// for that code.
struct TDefinicaoOperacao {
  std::function<std::unique_ptr<TArquivo>(TfrmProgImporta &)> Criar;
  bool Gerar = false;
  std::function<void(TfrmProgImporta &, TArquivo &)> Finalizar;
};

class TMyThread : public QThread {
public:
  explicit TMyThread(TfrmProgImporta *janela) : m_janela(janela) {}

protected:
  void run() override;

private:
  TfrmProgImporta *m_janela;
};

class TfrmProgImporta : public QDialog, public TProgresso {
  Q_OBJECT
public:
  explicit TfrmProgImporta(QWidget *pai = nullptr);
  ~TfrmProgImporta() override;

  // ----- TProgresso (callable from the worker thread)
  void PrepararProgresso(const QString &titulo, const QStringList &etapas) override;
  void DefinirMaximo(int maximo) override;
  void AvancarProgresso(bool aumentar = false) override;
  void MarcarEtapa(int etapa) override;
  // A signal that ends the program cancels too.
  bool Cancelado() const override { return m_cancelado.load() || Interrompido(); }

  // The operation, the caption and up to four stage texts.
  void PrepararProgresso(int operacao, const QString &titulo, const QStringList &etapas);
  // The end-of-run dialogs of the operation (main thread).
  void FinalizarProgresso();
  // Cancel: the flag the reader reads; the window closes.
  void btnCancelarClick();

  // Registers how the worker runs an operation code.
  static void RegistrarOperacao(int operacao, TDefinicaoOperacao definicao);

  // A job that is neither a file reader nor a writer (ExecutarTarefa): run
  // on the worker thread instead of an operation, reporting through the
  // window; no end-of-run dialog.
  std::function<void(TProgresso &)> Tarefa;

  // ----- window state
  // The window whose tree the run rebuilds and whose status bar takes the
  // line the run ends with; null when none hosts it.
  TNavegacao *Navegacao = nullptr;
  int Operacao = 0;
  QString NomeArquivo;
  QString CodigoResultado;
  bool Sucesso = false;
  bool Iniciado = false;
  bool FechadoPeloWorker = false;
  TArquivo *Objeto = nullptr; // the reader or writer, while the end-of-run dialogs run
  int Contagem() const { return m_contagem.load(); }
  int Maximo() const { return m_maximo.load(); }
  // Waits, keeping the events flowing, until the worker has ended.
  void AguardarWorker();
  // Shown values, refreshed by the timer (tests call it to read them at once).
  void AtualizarTela();

  // ----- widgets, named as the window's components
  QLabel *LabelInformacao01 = nullptr;
  QLabel *LabelInformacao02 = nullptr;
  QLabel *LabelInformacao03 = nullptr;
  QLabel *LabelInformacao04 = nullptr;
  QLabel *imgValidandoArquivoEmAndamento = nullptr;
  QLabel *imgValidandoArquivoConcluido = nullptr;
  QLabel *imgValidandoInformacoesEmAndamento = nullptr;
  QLabel *imgValidandoInformacoesConcluido = nullptr;
  QLabel *imgValidandoIncluirInformEmAndamento = nullptr;
  QLabel *imgValidandoIncluirInformConcluido = nullptr;
  QLabel *imgAtuzalizandoArvoreEmAndamento = nullptr;
  QLabel *imgAtuzalizandoArvoreConcluido = nullptr;
  QLabel *LabelProgresso = nullptr;
  QProgressBar *Gauge = nullptr;
  QPushButton *btnCancelar = nullptr;

protected:
  void showEvent(QShowEvent *evento) override;
  void closeEvent(QCloseEvent *evento) override;
  void keyPressEvent(QKeyEvent *evento) override;
  void reject() override;

private:
  friend class TMyThread;
  void Executar(); // the worker's body
  void FecharPeloWorker();
  void RestaurarCursor();

  std::atomic<bool> m_cancelado{false};
  std::atomic<int> m_contagem{0};
  std::atomic<int> m_maximo{0};
  std::atomic<unsigned> m_imagens{0}; // bit i: image i shown (0-3 in progress, 4-7 done)
  std::atomic<bool> m_label4{false};
  std::unique_ptr<TMyThread> m_thread;
  QTimer *m_relogio = nullptr;
  bool m_cursor = false; // the hourglass this window set
};

// Runs a job that is neither a file reader nor a writer (the simulation, the
// closing's checks) on the worker thread behind the progress window, with
// its caption and up to four stage texts; the job reports through the
// window's TProgresso and reads Cancelado() between its steps. The window
// behind navegacao (when given) stays disabled until the worker has ended,
// also after a cancel. True when the job ran to its end; false when it was
// cancelled or raised (the error shown as every unexpected error is).
bool ExecutarTarefa(QWidget *pai, TNavegacao *navegacao, const QString &titulo, const QStringList &etapas,
                    std::function<void(TProgresso &)> tarefa);

// Waits for a thread to end while the main thread's events keep flowing
// (the user's input held back until it has ended).
void AguardarThread(QThread *thread);
// Runs a read on a thread of its own (with its own database connection,
// closed when it ends) while this thread keeps painting and running its
// timers, the hourglass shown and the user's input held back until it has
// ended. A failure of the read is raised here as the failure of `etapa`
// (TPrimeiraFalha; when empty, the reading of the active window, named by
// its caption). The read hands its rows over through what it captures,
// never touching a widget.
void LerForaDaLinhaPrincipal(const std::function<void()> &leitura, const QString &etapa = QString());

// The payroll file's open dialog, the same in the main window and in the
// first-run window: its title and its filter (ZORV.re only).
QString TituloDialogoFolha();
QString FiltroDialogoFolha();
// Asks for the payroll file (in the program folder, or where that dialog
// was last used); empty when the user cancels.
QString EscolherArquivoFolha();

// Runs the payroll import of a file in the progress window (caption
// "Importação de Folha de Pagamento" and its four stages), the tree of
// navegacao rebuilt by the run; true when the file was imported.
bool ExecutarImportacaoFolha(QWidget *pai, TNavegacao *navegacao, const QString &arquivo);
// Before a payroll file is chosen: when the index tables are empty, says so
// and offers the index-package import. True when the tables are loaded (at
// once or after that import); false when the user declined or the package
// was not imported.
bool GarantirIndicesParaFolha(QWidget *pai);
