#pragma once
// The index-package import window: the package is chosen in an open dialog,
// a small waiting window stays up while the package is imported on a worker
// thread, and the result is shown as a "TI" message.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// Base of the import windows: an open dialog with a close check, a waiting
// label and a timer that closes the window once the work is done.
class TfrmImportacaoPadrao : public QDialog {
  Q_OBJECT
public:
  explicit TfrmImportacaoPadrao(QWidget *pai = nullptr);

  // dlgOpen: title, filter, proposed name. An empty answer means the user
  // cancelled. A file the close check refuses is asked for again; choosing
  // the same refused file twice ends the choice as a cancel.
  QString EscolherArquivo();
  // The close check of the open dialog: an existing "IndicesZORV.zip".
  virtual bool NomeAceito(const QString &arquivo) const;

  // Runs trabalho on a worker thread while the window shows its waiting text;
  // the timer closes the window when it ends.
  void ExecutarEmSegundoPlano(std::function<void()> trabalho);

  QLabel *lblMensagem = nullptr;
  QProgressBar *pgrAndamento = nullptr;
  QTimer *tmTempo = nullptr;
  QString TituloDialogo = QStringLiteral("Abrir");
  QString Filtro = QStringLiteral("Arquivos de importação (*.zip)|*.zip");
  QString NomeProposto;

private:
  bool m_concluido = false;
};

class TfrmImportacaoIndice : public TfrmImportacaoPadrao {
  Q_OBJECT
public:
  explicit TfrmImportacaoIndice(QWidget *pai = nullptr);
  // Also "IND_ZORV.zip" in any mix of upper and lower case.
  bool NomeAceito(const QString &arquivo) const override;
  // Chooses the package, imports it and shows "TI" + the result code (an
  // information). True when the package was imported; false when it was
  // refused or the user cancelled (no message then).
  bool Executar();

  QString CodigoResultado; // "0074", "0192", "0227"; empty after a cancel
  QString DetalheResultado;
};

// What the main window's index-table command runs: the import window, then,
// after a successful import, aoImportar (the main window refreshes its
// commands there). The pro-rata edition date and the collection opening are
// already reloaded by the import.
bool AbrirImportacaoIndice(QWidget *pai, const std::function<void()> &aoImportar = {});
