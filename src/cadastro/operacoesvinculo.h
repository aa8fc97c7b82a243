#pragma once
// Connects the register tree's commands (tree node of a registration change,
// "Excl&uir" on a worker node) to the worker and registration-change
// classes. Called once at start-up, before the main window is shown.

void InstalarOperacoesCadastro();
