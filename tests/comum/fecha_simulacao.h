#pragma once
// Closes the simulation's window as soon as it shows, after noting how many
// workers it lists (-1 until it has shown). Used by the latency test and the
// window bench, which run the simulation from the tree's menu.

#include "gui/movimento/simulamovimento.h"

#include <QApplication>
#include <QTimer>

class TFechaSimulacao {
public:
  TFechaSimulacao() {
    QObject::connect(&m_relogio, &QTimer::timeout, [this] {
      if (auto *s = qobject_cast<TfrmSimulaMovimento *>(QApplication::activeModalWidget())) {
        Simulados = s->Resultado().Trabalhadores.size();
        s->accept();
      }
    });
    m_relogio.start(50);
  }
  qsizetype Simulados = -1;

private:
  QTimer m_relogio;
};
