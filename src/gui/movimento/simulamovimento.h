#pragma once
// The simulation of the collection: the parcels of the bonds in movement
// state 1 computed without storing anything, shown per company ("Empresa")
// and per worker of the selected company ("Trabalhador"); "&Detalhes" opens
// the four parcels of one worker.

#include "app/interacao.h"
#include "dados/tipos.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QLineEdit;
class QTabWidget;
class QTableWidget;

// Scopes of the simulation.
enum TEscopoSimulacao { esTodos = 0, esEmpresa = 1, esVinculo = 2 };

// One company row of the simulation.
struct TEmpresaSimulada {
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  QString RazaoSocial;
  double Total = 0;
};

// One simulated worker (the fields of the worker dataset).
struct TTrabalhadorSimulado {
  int TipoInscricao = 0;     // Tipo_Inscricao
  qint64 Inscricao = 0;      // Nu_Inscricao
  qint64 Pis = 0;            // Nu_pis
  double Admissao = NullDate; // Dt_admissao
  int Categoria = 0;         // Nu_Categoria
  double Movimentacao = NullDate; // Dt_movimentacao
  double Remu406 = 0;        // VR_REMUNERACAO_ANTERIOR_RSCSO
  double Remu407 = 0;        // VR_REMUNERACAO_RESCISAO
  double Remu408 = 0;        // VR_AVISO_PREVIO
  double Remu400 = 0;        // VR_SALDO_RESCISORIO
  double ValTotRec = 0;      // the worker's total
  QString NomeTrabalhador;
};

struct TResultadoSimulacao {
  QList<TEmpresaSimulada> Empresas;
  QList<TTrabalhadorSimulado> Trabalhadores;
  // The message that replaces the window ("FE0108", "FE0372", "FE0368",
  // "FE0238"); empty when the window is to be shown.
  QString Codigo;
  QString Argumento;
  TTipoDialogo Tipo = mtInformacao;
};

// Computes the simulation of a scope over the register tree's node (the
// declarant, a company or a worker); bonds that fail the participation
// checks or the minimum of the fine base leave the movement. Shows nothing.
TResultadoSimulacao CalcularSimulacao(int escopo, quintptr no);
// The main window's and the screens' command: the computation, then its
// message or the window, modally.
void Simular(int escopo, quintptr no, QWidget *pai = nullptr);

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
