#pragma once
// The closing of the collection without a window: the checks of every bond
// in movement state 1, the termination collection file and, with it in one
// transaction, the movement states 1 -> 2 and the removal of the opening.

#include "base/interacao.h"

#include <QString>

class TArvore;
class TLeituraUnica;
class TResponsavel;
class TSessaoExecucao;

struct TResultadoFechamento {
  bool Gerado = false;      // every step succeeded: registered, closed and the envelope in place
  bool Registrado = false;  // the closing was committed (also when the envelope could not be put in place)
  QString Codigo;           // message key of the end ("990245", "FE0108", "FE0368", "FE0367", "0533", or the
                            // failure's own code: "0531", "0532", "0144", an envelope code)
  QString MensagemArquivo;  // Mensagem of the writer (an inconsistency code or the failure's)
  QString Identificador;    // file identifier of the run
  QString Envelope;         // path of the envelope written
  int Inconsistentes = 0;   // bonds that failed the checks
  int Empresas = 0;
  int Vinculos = 0;         // bonds that went to state 2
};

// The terminations of the register read ahead on the reading a closing's
// checks and file share (the checks read them right after the participants):
// the reading of the closing's run session.
void AnteciparRescisoes(TLeituraUnica &leitura);

// The checks before a closing, over the register tree (built): "FE0108" when
// no worker record is in state 1. Otherwise the closing inconsistencies are
// cleared and every selected bond passes the participation checks of the
// closing (TMovimento::ValidarParticipacao, context "FECHAMENTO") and the
// complete validation of the register; a failing bond returns to state 0
// with its inconsistency rows. "FE0368" when one failed, "0144" when the
// bonds could not be read; empty when the closing may go on. With a progress
// it counts the bonds (stage 1 the participation checks, stage 2 the
// complete validation); when cancelled during the participation checks it
// answers empty with nothing unmarked (the caller asks the progress).
// The checks run as a stage of the closing's run session `sessao` (their
// sets read once there serve the file); without one, in a session of their
// own.
QString ValidarFechamento(TArvore &arvore, TResponsavel &responsavel, int &inconsistentes,
                          TProgresso *progresso = nullptr, TSessaoExecucao *sessao = nullptr);

// Runs the closing, asking nothing: the checks, then the file. The
// envelope's place is destino, chosen by the caller before any work (an
// existing file is replaced only with substituir). Codigo says how it
// ended, for the caller to show: "990245" when generated; "FE0367" when the
// run recorded closing inconsistency rows (the report is to be offered); a
// code of the checks or of the failure otherwise; empty when cancelled, and
// with nothing done without a connection or a destino.
TResultadoFechamento FecharMovimento(TProgresso *progresso = nullptr, const QString &destino = QString(),
                                     bool substituir = false);
