#pragma once
// The progress and cancel of a file reader's run, through the progress
// window when the caller gives one (none: the run is neither shown nor
// cancelled).

#include "base/interacao.h"

struct TProgressoLeitor {
  TProgresso *Progresso = nullptr;
  bool Cancelado() const { return Progresso && Progresso->Cancelado(); }
  // One step; `aumentar` grows the bar's maximum by it first (a step the
  // count made before the run did not foresee).
  void Avancar(bool aumentar = false) const {
    if (Progresso)
      Progresso->AvancarProgresso(aumentar);
  }
  // The bar's maximum: the steps the run foresees.
  void Maximo(int passos) const {
    if (Progresso)
      Progresso->DefinirMaximo(passos);
  }
  void Etapa(int etapa) const {
    if (Progresso)
      Progresso->MarcarEtapa(etapa);
  }
};
