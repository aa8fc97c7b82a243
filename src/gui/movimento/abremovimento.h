#pragma once
// The collection-opening frame, shown for the declarant node on the main
// window's "&Movimento" tab: the payment date of the open collection, the
// opening of a new one ("&Nova Abertura", then "&Salvar" or "&Cancelar"),
// and the simulation and the closing of the marked bonds.

#include "gui/framepadrao.h"

class QPushButton;
class QTabWidget;
class TDataEdicao;

class TfrmAbreMovimento : public TFramePadrao {
  Q_OBJECT
public:
  explicit TfrmAbreMovimento(QWidget *pai = nullptr);

  // The date edit shows DataPagamentoRecolhimento; "&Simulação" and
  // "Fec&hamento" are enabled exactly when there is an open collection.
  void ExibirDados() override;
  void CarregarRegistro(const TRecArvore &registro) override;
  // Its buttons are the collection's own, not the register commands.
  void AplicarComandos(const TComandosCadastro &) override {}

  void btnNovaAberturaClick();
  void btnSalvarClick() override;
  void btnCancelarClick() override;
  void btnSimulacaoClick();
  void btnFechamentoClick();

  QTabWidget *pgcDados = nullptr;
  TDataEdicao *dteDataRecolhimento = nullptr;
  QPushButton *btnNovaAbertura = nullptr;
  QPushButton *btnSimulacao = nullptr;
  QPushButton *btnFechamento = nullptr;

private:
  double m_dataAnterior = 0;
};
