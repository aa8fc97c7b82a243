#pragma once
// The backup and restore windows of the "&Ferramentas" menu. Each explains
// itself, and "&Avançar" chooses the archive and runs the work behind the
// progress window; the status label says what is going on.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmPassoBackup : public QDialog {
  Q_OBJECT
public:
  TfrmPassoBackup(QWidget *pai, const QString &titulo, const QStringList &textos);

  virtual void btnAvancarClick() = 0;
  void btnCancelarClick() { reject(); }

  QLabel *lblTexto1 = nullptr;
  QLabel *lblTexto2 = nullptr;
  QLabel *lblStatus = nullptr;
  QPushButton *btnAvancar = nullptr;
  QPushButton *btnCancelar = nullptr;

protected:
  void Status(const QString &texto);
  void HabilitarBotoes(bool sim);
  // The archives' folder, created when missing; "990137" and false when it cannot be.
  bool CriarPastaBackup(const QString &pasta, QString &codigo);
};

class TfrmBackup : public TfrmPassoBackup {
  Q_OBJECT
public:
  explicit TfrmBackup(QWidget *pai = nullptr);
  void btnAvancarClick() override;
  QString CodigoResultado; // "0252" written; "0137", "0227", "0107"; empty after a cancel
};

class TfrmRestaurarBackup : public TfrmPassoBackup {
  Q_OBJECT
public:
  explicit TfrmRestaurarBackup(QWidget *pai = nullptr);
  void btnAvancarClick() override;
  QString CodigoResultado; // "0255" restored; "0137", "0251", "0479", "0104"; empty after a cancel
};
