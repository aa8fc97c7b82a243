#pragma once
// "Detalhes do Recolhimento por Empregado": the four parcels of one simulated
// worker, computed again on a fresh calculation, with "&Anterior" and
// "&Próximo" through the simulated workers.

#include "gui/movimento/simulamovimento.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QPushButton;

class TfrmDetalhesRecolEmp : public QDialog {
  Q_OBJECT
public:
  TfrmDetalhesRecolEmp(QList<TTrabalhadorSimulado> trabalhadores, QWidget *pai = nullptr);

  // Computes and shows the worker of that row; on a failure of the
  // calculation shows its message and answers false (nothing changes).
  bool MostrarTrabalhador(int linha);
  // Opens the window on a row; not shown when its calculation fails.
  static bool Exibir(const QList<TTrabalhadorSimulado> &trabalhadores, int linha, QWidget *pai = nullptr);

  int LinhaAtual() const { return m_linha; }
  // The value label of a group's caption ("Mês de Rescisão") and field ("Jam:").
  QLabel *Valor(const QString &grupo, const QString &campo) const;

  QLabel *lblEmpresa = nullptr;
  QLabel *lblDataPagamento = nullptr;
  QLabel *lblPis = nullptr;
  QLabel *lblNome = nullptr;
  QLabel *lblMovimentacao = nullptr;
  QLabel *lblAvisoPrevio = nullptr;
  QLabel *lblTotalTrabalhador = nullptr;
  QLabel *lblTotalRecolher = nullptr;
  QPushButton *btnAnterior = nullptr;
  QPushButton *btnProximo = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  QHash<QString, QLabel *> m_valores;
  QList<TTrabalhadorSimulado> m_trabalhadores;
  int m_linha = -1;
};
