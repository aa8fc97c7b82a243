#pragma once
// The backup and restore windows of the "&Ferramentas" menu. Each explains
// itself, and "&Avançar" chooses the archive and runs the work behind the
// progress window; the status label says what is going on.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TNavegacao;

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
  // Whether the run has told of the shared password already (once a run).
  static inline bool SenhaPadraoAvisada = false;

private:
  // Before the first backup of the run protected by the shared password:
  // says so and offers to set the office's password (SENHA_BACKUP).
  void ConferirSenhaPadrao();
};

// The office's backup password, typed twice and never shown; "&OK" only
// takes one that KLEP.ini can keep: at least 8 characters, Latin-1, no
// blank at either end, the same twice.
class TfrmSenhaBackup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSenhaBackup(QWidget *pai = nullptr);
  QString Senha() const;
  // The reason the typed password is refused, or empty when it is fine.
  QString Problema() const;
  void accept() override;

  QLineEdit *edtSenha = nullptr;
  QLineEdit *edtConfirmacao = nullptr;
  QLabel *lblProblema = nullptr;
};

class TfrmRestaurarBackup : public TfrmPassoBackup {
  Q_OBJECT
public:
  // A restore rebuilds the tree of navegacao (given or not).
  explicit TfrmRestaurarBackup(QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);
  void btnAvancarClick() override;
  QString CodigoResultado; // "0255" restored; "0137", "0251", "0479", "0104"; empty after a cancel

private:
  TNavegacao *m_navegacao = nullptr;
};
