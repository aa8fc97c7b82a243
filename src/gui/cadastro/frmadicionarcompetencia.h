#pragma once
// "Adicionar Competência": one balance complement of a bond - the month and
// year of the competence and the remuneration of that month. It closes only
// with a competence the bond accepts and that its kind does not hold yet.

#include <QDialog>

class QComboBox;
class QPushButton;
class TEdicaoMoeda;

class TfrmAdicionarCompetencia : public QDialog {
  Q_OBJECT
public:
  // The complement kind (1 to 3) of the bond's key; messages go under the
  // prefix of the page that opened it.
  TfrmAdicionarCompetencia(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao,
                           int numeroComplemento, const QString &prefixo, QWidget *pai = nullptr);

  // "&OK": the checks; the dialog closes when they pass.
  void btnOkClick();

  // The competence chosen, "mm/yyyy", its month and year, and the remuneration.
  QString Competencia() const;
  QString Mes() const;
  QString Ano() const;
  double Remuneracao() const;

  QComboBox *cmbMes = nullptr;
  QComboBox *cmbAno = nullptr;
  TEdicaoMoeda *edtRemuneracao = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancelar = nullptr;

private:
  void MostrarErro(const QString &codigo, QWidget *controle);

  int m_tipo;
  qint64 m_inscricao;
  qint64 m_pis;
  int m_categoria;
  double m_admissao;
  int m_numero;
  QString m_prefixo;
};
