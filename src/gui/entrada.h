#pragma once
// The first-run window: shown when no company is registered yet, it offers
// to import a payroll file, to register the declarant in the embedded
// declarant frame, or to restore a backup.

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TFramePadrao;

class TfrmEntrada : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEntrada(QWidget *pai = nullptr);

  void btnAvancarClick();
  void btnVoltarClick();
  void btnCancelarClick();
  // Centres the window on the screen.
  void centralizarForm();

  // The file chosen in the import dialog is acceptable: its name, in upper
  // case, is exactly "ZORV.RE" and it exists.
  static bool odgImportarCanClose(const QString &arquivo);

  QRadioButton *rbtFolha = nullptr;
  QRadioButton *rbtResponsavel = nullptr;
  QRadioButton *rbtRestaurar = nullptr;
  QPushButton *btnVoltar = nullptr;
  QPushButton *btnAvancar = nullptr;
  QPushButton *btnCancelar = nullptr;
  QFrame *pnlPrincipal = nullptr; // the explanation, the options and the frame
  QFrame *pnlBotoes = nullptr;    // the button row
  // Shown while the index tables are empty: the payroll import asks for the
  // index package first.
  QLabel *lblIndices = nullptr;
  // The embedded declarant frame; created on first use.
  TFramePadrao *frmResponsavel = nullptr;

  // Esc and "Cancelar": typed declarant data is thrown away only after the
  // user confirms it.
  void reject() override;

protected:
  void showEvent(QShowEvent *evento) override;

private:
  void Importar();
  void CadastrarResponsavel();
  void Restaurar();
  void FormShow();
  void AtualizarAvisoIndices();

  QStackedWidget *m_paginas = nullptr;
  QWidget *m_paginaOpcoes = nullptr;
};
