#pragma once
// "Saldo Base para Fins Rescisórios": the worker's accounts that the bank
// reported for a bond, from which the worker screen composes the bond's
// balance for termination purposes. Accounts whose PIS the bank matched
// ("batidas") are always part of the balance and cannot be chosen; the others
// are added when highlighted.

#include <QDialog>
#include <QVector>

class QPushButton;
class QTableWidget;
class TContaSaldoTrabalhador;

class TfrmSaldoRecisorio : public QDialog {
  Q_OBJECT
public:
  // contas: the account entity of the bond, already loaded with its accounts
  // (not owned).
  explicit TfrmSaldoRecisorio(TContaSaldoTrabalhador *contas, QWidget *pai = nullptr);

  // Fills the grid from the entity's rows; false when it holds none or
  // reading fails.
  bool Preencher();
  // "&Selecionar": the sum of the matched accounts and the highlighted others.
  void btnSelecionarClick();
  // The chosen sum after the dialog closed (0 when nothing was chosen).
  double Resultado() const { return m_resultado; }

  QTableWidget *sgSaldo = nullptr;
  QPushButton *btnSelecionar = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  struct TConta {
    bool batida;
    double saldo;
  };
  TContaSaldoTrabalhador *m_contas;
  QVector<TConta> m_linhas;
  double m_resultado = 0;
  QString m_prefixo = QStringLiteral("40");
};
