#pragma once
// The offer of a report at the end of a job: the question, the report on Yes,
// and on No the message that says where to find it later.

#include <QString>

#include <functional>

// Asks `pergunta` (Yes by default); Yes runs `imprimir` (when given), No shows
// "990476".
void OferecerRelatorio(const QString &pergunta, const std::function<void()> &imprimir);
