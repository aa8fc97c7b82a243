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

// "&Valor para Fins Rescisórios": picks the bank's balance file and loads it
// behind the progress window.
void ExecutarCargaSaldo(QWidget *pai);

class TfrmConfAtualSaldoRescisorio : public QDialog {
  Q_OBJECT
public:
  TfrmConfAtualSaldoRescisorio(const QList<TSaldoCarregado> &pendentes, QWidget *pai = nullptr);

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
  bool m_ajustando = false;
};

class TfrmConsultaSaldoCarregadoIS : public QDialog {
  Q_OBJECT
public:
  explicit TfrmConsultaSaldoCarregadoIS(QWidget *pai = nullptr);
  // Opens the screen with all companies.
  static void Abrir(QWidget *pai);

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
  bool m_mudando = false;
};
