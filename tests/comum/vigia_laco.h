#pragma once
// A watchdog of the main thread's event loop: a timer ticks every 20 ms; a
// gap between two ticks is the time the event loop did not run. Used by the
// latency test and the window bench.

#include <QElapsedTimer>
#include <QTimer>

class TVigia {
public:
  TVigia() {
    QObject::connect(&m_relogio, &QTimer::timeout, [this] { Anotar(); });
    m_relogio.start(20);
    m_decorrido.start();
  }
  // Notes the gap up to now (also called once a command ends, so that work
  // the command ends with counts too).
  void Anotar() {
    const qint64 intervalo = m_decorrido.restart();
    Maior = qMax(Maior, intervalo);
    if (intervalo > 500)
      ++Travamentos;
  }
  int Travamentos = 0; // gaps over half a second
  qint64 Maior = 0;    // the longest gap, in ms

private:
  QTimer m_relogio;
  QElapsedTimer m_decorrido;
};
