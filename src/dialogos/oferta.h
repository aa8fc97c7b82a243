#pragma once
// A report as the user meets it: the offer at the end of a job (the question,
// the report on Yes, and on No the message that says where to find it
// later), and the word that a report had nothing to print.

#include "base/codigos.h"
#include "base/interacao.h"

#include <QString>

#include <functional>

// Asks `pergunta` (with the default button `padrao`: Yes unless another);
// Yes runs `imprimir`, No shows `aviso` ("990476" unless another; nothing
// when empty). A program with no report to show (no `imprimir`) shows
// `aviso` on Yes too.
void OferecerRelatorio(const QString &pergunta, const std::function<void()> &imprimir,
                       const QString &aviso = "990476"_msg, int padrao = mbSim);

// What a report's Imprimir answered: false (it had nothing to print) shows
// "RE0086" (information). Answers impresso.
bool AvisarSeVazio(bool impresso);
