#pragma once
// "Complemento de Saldo do Trabalhador": the balance complements of one bond
// in their three kinds ("Não Recolhidos", "Recolhidos e Não Processados",
// "Recolhidos e Não Individualizados"), one page each with its own message
// prefix, and the totals they make with the bond's balance. Shown for a
// worker's node on the "&Movimento" tab.

#include "app/arvore.h"
#include "base/interacao.h"
#include "cadastro/chavevinculo.h"
#include "gui/framepadrao.h"

#include <QVector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmDadosComplementares : public TFramePadrao {
  Q_OBJECT
public:
  explicit TfrmDadosComplementares(QWidget *pai = nullptr);
  ~TfrmDadosComplementares() override;

  void ExibirDados() override;
  void CarregarRegistro(const TRecArvore &registro) override;
  void HabilitarNavegacao(bool habilitar) override;
  // Its buttons are the complements' own, not the register commands.
  void AplicarComandos(const TComandosCadastro &) override {}
  // "Excl&uir": the complement highlighted on the current page.
  void btnExcluirClick() override;
  // "&Novo Complemento": a complement of the current page's kind.
  void btnNovoComplementoClick();
  void btnSimulacaoClick();

  // Stores a complement of a kind (1 to 3) for the bond shown, updates the
  // bond's complement total and shows it; messages under the kind's prefix.
  // False when it was not stored.
  bool IncluirComplemento(int numeroComplemento, const QString &mes, const QString &ano, double remuneracao);

  // The kind of the current page (1 to 3) and its message prefix.
  int ComplementoAtual() const;
  static QString PrefixoComplemento(int numeroComplemento);

  // The totals shown.
  double TotalPagina(int numeroComplemento) const;
  double SaldoBase() const { return m_saldoBase; }
  double TotalZorv() const { return m_totalZorv; }
  double Total() const;

  QLabel *lblTrabalhador = nullptr;
  QTabWidget *pgcComplementos = nullptr;
  QTableWidget *sgComplemento[3] = {nullptr, nullptr, nullptr};
  QLabel *lblTotalPagina[3] = {nullptr, nullptr, nullptr};
  QLabel *lblSaldoBase = nullptr;
  QLabel *lblRotuloZorv = nullptr;
  QLabel *lblTotalZorv = nullptr;
  QLabel *lblObservacao = nullptr;
  QLabel *lblTotal = nullptr;
  QPushButton *btnNovoComplemento = nullptr;
  QPushButton *btnSimulacao = nullptr;

private:
  struct TLinha {
    int mes;
    int ano;
    double remuneracao;
    double deposito;
  };
  void CriarControles();
  // Reads the bond's termination data and its complements.
  void Ler();
  void MostrarPagina(int numeroComplemento);
  void MostrarTotais();
  void MostrarMensagem(int numeroComplemento, const QString &codigo, TTipoDialogo tipo);

  TRecArvore m_registro;
  TChaveVinculo m_chave;
  bool m_carregado = false;
  QVector<TLinha> m_linhas[3];
  double m_saldoBase = 0;
  double m_totalZorv = 0;
};
