#pragma once
// The end of the balance load as both programs show it.

#include <QString>

#include <functional>

class TArqCargaSaldo;

// What the end of the run asks of whoever shows it.
struct TFinalizacaoCargaSaldo {
  // Shows the pending balances for confirmation; answers 0 when nothing was
  // shown, 1 saved, 2 cancelled; sets limpo false when a confirmed balance
  // was not clean.
  std::function<int(const TArqCargaSaldo &leitor, bool &limpo)> Confirmar;
  // Opens the consultation of the loaded balances.
  std::function<void()> Consultar;
};

// The end-of-run dialogs of the balance load: the confirmation of the
// pending balances, the result messages ("CT0253", "CT" + code) and, for a
// clean load, the question "CT0076". Answers whether the run counts as
// successful.
bool FinalizarCargaSaldo(TArqCargaSaldo &leitor, bool sucesso, bool cancelado, const QString &codigo,
                         const TFinalizacaoCargaSaldo &acoes);
