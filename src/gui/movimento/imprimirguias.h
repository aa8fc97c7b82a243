#pragma once
// "Imprimir Guias" of the sent-files window: every company guide (or every
// worker statement) of a termination file, for all its companies or the
// ones checked, as one PDF per company in a folder, or one PDF; written
// behind the progress window, which can cancel.

#include "relatorios/guiasarquivo.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TfrmImprimirGuias : public QDialog {
  Q_OBJECT
public:
  TfrmImprimirGuias(const QString &identificador, QWidget *pai = nullptr);

  // Lists the file's companies; false (the reason shown) when it has no guide.
  bool Carregar();
  // Opens the window for the file modally; nothing when it has no guide.
  static void Abrir(const QString &identificador, QWidget *pai = nullptr);

  // The run the window's choices describe.
  TImpressaoGuias Pedido() const;
  // "&Gravar": asks before replacing files, writes, says what was written.
  // True when every file was written.
  bool Gravar();

  QListWidget *lstEmpresas = nullptr;
  QCheckBox *chkTodas = nullptr;
  QRadioButton *rbGuias = nullptr;
  QRadioButton *rbExtratos = nullptr;
  QCheckBox *chkUmPdf = nullptr;
  QLineEdit *edtPasta = nullptr;
  QPushButton *btnPasta = nullptr;
  QPushButton *btnGravar = nullptr;
  QPushButton *btnFechar = nullptr;
  QLabel *lblResumo = nullptr;

private:
  void EscolherPasta();
  void MarcacaoMudou();
  QString m_identificador;
  QList<TGuiaDoArquivo> m_guias;
};
