#pragma once
// The participation commands on a node of the register tree (declarant: all
// workers; company; worker) as both programs hold them with the user.

#include <QtGlobal>

#include <functional>

class TMovimento;

// How a participation command ended for the one who gave it.
enum class TFimParticipacao {
  Recusada, // refused before anything was asked or done: a closed item, no open collection
  Feita,    // done for every eligible bond
  NaoFeita  // declined, cancelled, failed, or someone was left out
};

// Marks the node: a closed item shows "O item selecionado não pode ser
// modificado.", no open collection "FE0062"; the warning of
// AvisosParticipacao is asked and its answer decides whether workers whose
// account situation is 3 are included. A worker that fails its checks shows
// its code with the prefix "FE"; when a company or all workers left someone
// out, "FE0224" offers the closing inconsistency report (`relatorio`, which
// the program that shows reports passes), its No shows "FE0400".
TFimParticipacao ExecutarParticipacao(TMovimento &movimento, quintptr no,
                                      const std::function<void()> &relatorio = {});

// Unmarks the node (TMovimento::Desmarcar); a closed item shows "O item
// selecionado não pode ser modificado." and nothing is done.
TFimParticipacao ExecutarDesmarcacao(TMovimento &movimento, quintptr no);
