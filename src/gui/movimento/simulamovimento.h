#pragma once
// The simulation of the collection: the parcels of the bonds in movement
// state 1 computed without storing anything, shown per company ("Empresa")
// and per worker of the selected company ("Trabalhador"); "&Detalhes" opens
// the four parcels of one worker.

#include "movimento/simulacao.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class TNavegacao;

// The main window's and the screens' command: the computation behind the
// progress window (with "&Cancelar"; the window behind navegacao disabled
// meanwhile), then its message or the window, modally.
void Simular(int escopo, quintptr no, QWidget *pai, TNavegacao *navegacao);

class TfrmSimulaMovimento : public QDialog {
  Q_OBJECT
public:
  TfrmSimulaMovimento(TResultadoSimulacao resultado, QWidget *pai = nullptr);

  // The worker tab for the company selected on the company tab.
  void CarregarTrabalhadores();
  // "&Detalhes": the selected worker's parcels; "&Anterior"/"&Próximo" of the
  // detail window go through the rows of the worker grid, in its order.
  void btnDetalhesClick();
  // The worker of a row of the worker grid (index into the dataset), -1 for none.
  int TrabalhadorDaLinha(int linha) const;
  // The workers of the worker grid, in its order (what "&Detalhes" walks through).
  QList<TTrabalhadorSimulado> TrabalhadoresDaGrade() const;
  const TResultadoSimulacao &Resultado() const { return m_resultado; }

  QTabWidget *pgcSimulacao = nullptr;
  QTableWidget *strgrdEmpresa = nullptr;
  QTableWidget *strgrdTrabalhador = nullptr;
  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtRazaoSocial = nullptr;
  QPushButton *btnDetalhes = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  void MudouAba(int aba);
  TResultadoSimulacao m_resultado;
};

// Text of a company inscription: the CNPJ formatted for type 1, otherwise
// the number with 12 digits.
QString TextoInscricaoSimulacao(int tipo, qint64 inscricao);
