#include "gui/registroframes.h"

#include <QMap>

namespace {
// Built on first use, so that registrations made while the program loads
// find it ready whatever the order of static initialisation.
QMap<QString, TFabricaFrame> &Fabricas() {
  static QMap<QString, TFabricaFrame> fabricas;
  return fabricas;
}
} // namespace

void RegistrarFrame(const QString &nome, TFabricaFrame fabrica) { Fabricas().insert(nome, std::move(fabrica)); }

TFramePadrao *CriarFrame(const QString &nome, QWidget *pai) {
  const auto it = Fabricas().constFind(nome);
  if (it == Fabricas().constEnd() || !*it)
    return nullptr;
  return (*it)(pai);
}

bool FrameRegistrado(const QString &nome) { return Fabricas().contains(nome); }

TFabricaFrame FabricaFrame(const QString &nome) { return Fabricas().value(nome); }

QStringList FramesRegistrados() { return Fabricas().keys(); }
