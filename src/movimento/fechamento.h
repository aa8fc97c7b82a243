#pragma once
// The closing of the collection without a window: validation of every bond
// in movement state 1, the termination collection file, and the movement
// states 1 -> 2 after a successful run.

#include "app/interacao.h"

#include <QString>

struct TResultadoFechamento {
  bool Gerado = false;      // the file was generated, saved and registered
  QString Codigo;           // message key shown at the end ("990245", "FE0108", "FE0368", "FE0367", "990476")
  QString MensagemArquivo;  // Mensagem of the writer (an inconsistency code or the envelope's)
  QString Identificador;    // file identifier of the run
  QString Envelope;         // path of the envelope written
  int Inconsistentes = 0;   // bonds that failed the validation
  int Empresas = 0;
  int Vinculos = 0;         // bonds that went to state 2
};

// Runs the closing. The envelope's path comes from the interaction's save
// dialog; every message goes through the interaction. With confirmar the
// question "990404" is asked first.
TResultadoFechamento FecharMovimento(TProgresso *progresso = nullptr, bool confirmar = true);
