#pragma once
// The consignee-institution update window. In the automatic mode (at the
// start of the main window) it shows its progress and closes by itself,
// saying nothing; in the interactive mode (the menu) it stays hidden and the
// result is shown as a message. The download never holds the window up.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
class TAtualizacaoInstConsig;

class TfrmImportInstConsig : public QDialog {
  Q_OBJECT
public:
  explicit TfrmImportInstConsig(QWidget *pai = nullptr);

  // Interactive: runs the update to its end (the window hidden, the events
  // flowing) and shows the result; true when the list was updated.
  bool ExecutarInterativo();
  // Automatic: shows the window, starts the update and returns at once; the
  // window deletes itself when done.
  void IniciarAutomatico();

  QLabel *lblMensagem = nullptr;
  QLabel *lblStatus = nullptr;
  QProgressBar *pgrAtualizacao = nullptr;
  QTimer *tmTempo = nullptr;
  TAtualizacaoInstConsig *Atualizacao = nullptr;

private:
  int m_progresso = 0;
  bool m_concluido = false;
};

// What the main window runs when it is first shown: the automatic update,
// only when confServer.txt names a server.
void AtualizarInstituicoesAoIniciar(QWidget *pai);
