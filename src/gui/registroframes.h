#pragma once
// Register screens by name, so that the windows that host them (the main
// window, the first-run window) create them without knowing their classes.
// Each screen registers itself in its own .cpp with a static object:
//
//   static TRegistroFrame registro(QStringLiteral("empresa"),
//                                  [](QWidget *pai) { return new TfrmEmpresas(pai); });
//
// Names in use: "responsavel", "empresa", "trabalhador", "dadoscomplementares",
// "abertura".

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFramePadrao;

using TFabricaFrame = std::function<TFramePadrao *(QWidget *pai)>;

// Registers (or replaces) the factory of a screen.
void RegistrarFrame(const QString &nome, TFabricaFrame fabrica);
// A new frame of that screen owned by pai, or null when none is registered.
TFramePadrao *CriarFrame(const QString &nome, QWidget *pai);
bool FrameRegistrado(const QString &nome);
// The factory registered under a name (empty when none).
TFabricaFrame FabricaFrame(const QString &nome);
QStringList FramesRegistrados();

struct TRegistroFrame {
  TRegistroFrame(const QString &nome, TFabricaFrame fabrica) { RegistrarFrame(nome, std::move(fabrica)); }
};
