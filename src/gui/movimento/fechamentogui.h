#pragma once
// The closing of the collection and the withdrawal of a closed
// participation, as the desktop program runs them on the register tree.
//
// The closing validates every bond in movement state 1 on the progress
// window's worker thread, asks for confirmation and writes the termination
// collection file on the worker thread as well (operation 6, registered here together
// with the hook that opens the closing inconsistency report).

#include <QtGlobal>
#include <functional>

class QWidget;
class TNavegacao;

// The closing: "FE0108" when no bond is selected; every selected bond passes
// the participation checks of the closing (failing ones go back to state 0
// and "FE0368" ends it); "990404" confirms; aoConfirmar runs before the
// progress window opens; the file is generated with its end-of-run dialogs;
// on success the selected bonds go to state 2. The tree of navegacao (the
// main window, disabled while the file is written) is rebuilt on the
// "&Movimento" tab afterwards. True when the file was generated.
bool ExecutarFechamento(QWidget *pai, TNavegacao *navegacao, const std::function<void()> &aoConfirmar = {});

// "&Retirar Fechamento" on a node of the tree (declarant, company or worker):
// after the question, in one transaction, the calculation is cleared, the
// bonds in state 2 or 3 return to state 0, the balance complements are
// recomputed and the registration changes dropped. True when done; on a
// failure the tree of navegacao reads the states again.
bool RetirarFechamento(quintptr no, TNavegacao *navegacao);
