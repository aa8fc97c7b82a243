#pragma once
// The end of the payroll import as both programs show it: what the reader
// found decides which messages follow and which questions are asked.

#include <QStringList>

#include <functional>

class TArqFolha;

// The question the import asks before it replaces the registered declarant
// by the file's (its PerguntarTrocaResponsavel): "991903" with the file's
// name and inscription and the registered one's, "Não" by default; true
// only on "Sim".
bool PerguntarTrocaResponsavel(const QStringList &argumentos);

// The end-of-run dialogs of the payroll import, on the thread that shows
// dialogs. A refused declarant shows "991904"; success shows "990074" and
// "990075" offers the balance request for the file's workers (an envelope
// or database failure of it shows the prefix "SS"); a failure (not
// cancelled, with a file name) shows "990396" for a file of another kind,
// or "990209" offers the inconsistency report through abrirRelatorio, its
// No shows "990476".
void FinalizarImportacaoFolha(const TArqFolha &leitor, bool sucesso, bool cancelado,
                              const std::function<void()> &abrirRelatorio);
