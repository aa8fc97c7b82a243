#pragma once
// The progress and cancel of a file reader's run, through the progress
// window when the caller gives one (none: the run is neither shown nor
// cancelled).

#include "base/interacao.h"

struct TProgressoLeitor {
  TProgresso *Progresso = nullptr;
  bool Cancelado() const { return Progresso && Progresso->Cancelado(); }
  void Avancar() const {
    if (Progresso)
      Progresso->AvancarProgresso(false);
  }
  void Etapa(int etapa) const {
    if (Progresso)
      Progresso->MarcarEtapa(etapa);
  }
};
