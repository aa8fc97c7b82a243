#pragma once
// "Selecionar Empresas": the list of companies from which the register of
// workers is printed, for the selected company or, with "&Selecionar
// Todas", for every one. A click on a column title sorts the list, and the
// report follows the same company order.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TEmpresa;

class TfrmModeloSelecaoEmpresaTrabalhador : public QDialog {
  Q_OBJECT
public:
  // Keeps the company object (whose companies are loaded).
  TfrmModeloSelecaoEmpresaTrabalhador(QWidget *pai, TEmpresa *empresa);
  // Fills the grid from the loaded companies; false when there is none.
  bool CarregarLista();
  // The inscription digits of the selected rows, in grid order.
  QStringList InscricoesSelecionadas() const;
  void OrdenarPor(int coluna);

  QString TextoOrdem = QStringLiteral("EMP.NO_RAZAO_SOCIAL");
  QTableWidget *grdEmpresa = nullptr;
  QCheckBox *chkSelecionarTodas = nullptr;
  QPushButton *btnFechar = nullptr;

protected:
  QLayout *m_botoes = nullptr;

private:
  void CliqueLinha();
  void SelecionarTodasMudou(bool marcado);
  TEmpresa *m_empresa;
  bool m_mudouPelaGrade = false;
};

class TfrmSelecaoEmpresa : public TfrmModeloSelecaoEmpresaTrabalhador {
  Q_OBJECT
public:
  TfrmSelecaoEmpresa(QWidget *pai, TEmpresa *empresa);
  // Opens the worker report for the selection (every company when
  // "&Selecionar Todas" is checked).
  void btnImprimirClick();
  QPushButton *btnImprimir = nullptr;

protected:
  void showEvent(QShowEvent *evento) override;
};

// The main window's worker report: the list of every company, when there is one.
void AbrirSelecaoEmpresa(QWidget *pai);
