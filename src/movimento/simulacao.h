#pragma once
// The simulation of the collection without a window: the parcels of the
// bonds in movement state 1, computed without storing anything, per company
// and per worker. Every bond passes the participation checks of the
// simulation first (TMovimento::ValidarParticipacao, context "SIMULACAO")
// and the minimum of the fine base after its computation; a bond that fails
// leaves the movement (state 0) with its inconsistency row of kind 3.

#include "base/interacao.h"
#include "calculo/calculo.h"
#include "base/tipos.h"

#include <QList>
#include <QString>
#include <array>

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
  // The four parcels (month before, termination month, notice, fine) and
  // the base of the termination fine, for the command line's detail.
  std::array<TParcela, 4> Parcelas{};
  double BaseMulta = 0;
};

struct TResultadoSimulacao {
  QList<TEmpresaSimulada> Empresas;
  QList<TTrabalhadorSimulado> Trabalhadores;
  // The message that replaces the window ("FE0108", "FE0372", "FE0368",
  // "FE0238"); empty when the window is to be shown.
  QString Codigo;
  QString Argumento;
  TTipoDialogo Tipo = mtInformacao;
  // Bonds that failed a check and left the movement.
  int Falhas = 0;
  // The run was cancelled through its progress: nothing to show, and the
  // bonds that had failed before the cancel stay in the movement.
  bool Cancelada = false;
};

// Computes the simulation of a scope over the register tree's node (the
// declarant, a company or a worker); bonds that fail the participation
// checks or the minimum of the fine base leave the movement. Everything the
// checks and the calculation need is read once per run. Shows nothing; with
// a progress it counts the bonds and stops (stored nothing, left every bond
// where it was) when cancelled.
TResultadoSimulacao CalcularSimulacao(int escopo, quintptr no, TProgresso *progresso = nullptr);
