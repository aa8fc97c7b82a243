#pragma once
// The desktop program's application object: an exception that no handler
// caught reaches TratarExcecao (an entry in LogErro.log, then the error box)
// instead of ending the program.

#include <QApplication>

class TAplicacao : public QApplication {
public:
  TAplicacao(int &argc, char **argv);
  bool notify(QObject *receptor, QEvent *evento) override;
};

// Runs the start-up of the desktop program on an application object already
// created: the start-up without windows, then the first-run window when no
// company is registered, then the main window. Answers the exit code.
int ExecutarPrograma();
// SIGINT, SIGTERM and SIGHUP end the program as closing the main window does.
void InstalarEncerramentoPorSinal();
