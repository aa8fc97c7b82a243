#pragma once
// The balance load in the desktop program: the file choice and operation 2
// of the progress window, the confirmation of the balances of workers
// already in a movement (TfrmConfAtualSaldoRescisorio) and the consultation
// of the loaded balances, with their print and delete
// (TfrmConsultaSaldoCarregadoIS).

#include "arquivos/arqcargasaldo.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TNavegacao;

// "&Valor para Fins Rescisórios": picks the bank's balance file and loads it
// behind the progress window; the run rebuilds the tree of navegacao.
void ExecutarCargaSaldo(QWidget *pai, TNavegacao *navegacao);

class TfrmConfAtualSaldoRescisorio : public QDialog {
  Q_OBJECT
public:
  // A failed store rebuilds the tree of navegacao (given or not).
  TfrmConfAtualSaldoRescisorio(const QList<TSaldoCarregado> &pendentes, QWidget *pai = nullptr,
                               TNavegacao *navegacao = nullptr);

  // Columns of sgTrabalhador.
  enum { colSelecao, colEstado, colTipo, colInscricao, colPis, colNome, colAdmissao, colCategoria, colSituacao,
         colConta, colQuantidade };

  // Rows marked "1".
  QList<TChaveVinculo> Selecionados() const;
  void MarcarLinha(int linha, bool marcada);
  void btnSalvarClick();
  // After exec: whether the balances were stored and whether all of them
  // were clean.
  bool Gravado = false;
  bool Limpo = true;

  QTableWidget *sgTrabalhador = nullptr;
  QCheckBox *chkSelect = nullptr;
  QPushButton *btnSalvar = nullptr;
  QPushButton *btnCancelar = nullptr;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void AtualizarCaixa();
  QList<TSaldoCarregado> m_pendentes;
  QList<TSaldoCarregado> m_linhas;
  TNavegacao *m_navegacao = nullptr;
  bool m_ajustando = false;
};

class TfrmConsultaSaldoCarregadoIS : public QDialog {
  Q_OBJECT
public:
  // Deleting balances that changed the register rebuilds the tree of
  // navegacao (given or not).
  explicit TfrmConsultaSaldoCarregadoIS(QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);
  // Opens the screen with all companies.
  static void Abrir(QWidget *pai, TNavegacao *navegacao);

  bool CarregarEmpresas();
  void btnLocalizarClick();
  void btnImprimirClick();
  void btnExcluirClick();
  // The SQL column the worker grid is sorted by, with ASC or DESC.
  QString OrdemTrabalhadores() const;

  QTabWidget *PageControl = nullptr;
  QTableWidget *dbgEmpresa = nullptr;
  QTableWidget *dbgTrabalhador = nullptr;
  QLabel *lblEmpresa = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnImprimir = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnCancelar = nullptr;

private:
  bool MudarPagina(int pagina);
  void CarregarTrabalhadores();
  const TEmpresaSaldo *EmpresaAtual() const;
  QList<TEmpresaSaldo> m_empresas;
  QList<TTrabalhadorSaldo> m_trabalhadores;
  int m_empresa = -1;
  TNavegacao *m_navegacao = nullptr;
  bool m_mudando = false;
};
