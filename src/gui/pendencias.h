#pragma once
// "Pendências": the window of what waits on the user, most urgent first
// (the rules are the core's), each row with what to do and a button that
// opens the window resolving it: the sent-files window on that file, the
// tree on that bond, the loads and reports of the main menu. A window of its
// own beside the main window, read again after each resolution; shown once
// at start-up when something is late.

#include "relatorios/pendencias.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TGradeModelo;
class TNavegacao;

class TfrmPendencias : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPendencias(TNavegacao *navegacao);

  // Reads the pendências (off the window's thread) and lists them.
  void Carregar();
  // Shows them as read (Carregar, or the start-up's reading).
  void Mostrar(TPendencias pendencias);
  const TPendencias &Pendencias() const { return m_pendencias; }
  // The row shown at linha (in the grid's order); null without one.
  const TPendencia *Pendencia(int linha) const;
  // Opens what resolves the selected row, then reads the list again.
  void Resolver();
  // The caption of the resolving button for a row.
  static QString TextoResolver(const TPendencia &pendencia);

  // The window of the main window, created on first use, shown and raised.
  static TfrmPendencias *Abrir(TNavegacao *navegacao);
  // That window, or null while none is open.
  static TfrmPendencias *Aberta();

  // Columns of sgPendencias.
  enum { colNivel, colPendencia, colData, colQuantidade };

  QLabel *lblIndices = nullptr;
  TGradeModelo *sgPendencias = nullptr;
  QLabel *lblDetalhe = nullptr;
  QPushButton *btnResolver = nullptr;
  QPushButton *btnAtualizar = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  void SelecaoMudou();
  // The main window in front, on the node a row went to.
  void MostrarPrincipal();
  TNavegacao *m_navegacao;
  TPendencias m_pendencias;
};

// At start-up: reads the pendências off the window's thread and, when some
// is late, shows the window.
void MostrarPendenciasAoIniciar(TNavegacao *navegacao);
