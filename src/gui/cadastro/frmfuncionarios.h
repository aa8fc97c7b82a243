#pragma once
// The worker screen: the worker, the employment bond, the termination data
// and the consigned-credit and vacancy-replacement data of one bond, on three
// pages. A new worker is started from a company's node ("&Novo Trabalhador"
// of the company screen, "&Novo" > "&Trabalhador" of the main window); the
// bond's key (PIS, category, admission and option dates) is typed only then.
//
// While editing, the controls follow the rules of the bond: the category
// locks and fills the CBO, the work booklet, the notice and the agreement;
// the notice type decides between notice start and notice amount; the
// consigned credit is offered only for terminations from 14/07/2016; the
// termination balance comes from the bank's accounts or from the company.

#include "app/arvore.h"
#include "gui/framepadrao.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDataEdicao;
class TEdicaoMoeda;
enum class CampoVinculo;
class TTrabalhador;

class TfrmFuncionarios : public TFramePadrao {
  Q_OBJECT
public:
  explicit TfrmFuncionarios(QWidget *pai = nullptr);
  ~TfrmFuncionarios() override;

  void ExibirDados() override;
  bool ValidarDados() override;
  void LimparCampos() override;

  void Preparar() override;
  void CarregarRegistro(const TRecArvore &registro) override;
  // The company's "&Novo Trabalhador": a new worker of the company whose node
  // is the current record of the register tree.
  void NovoRegistro() override;
  // The same for an explicit company (tipo, inscricao).
  void NovoTrabalhador(int tipo, qint64 inscricao);

  void btnAlterarClick() override;
  void btnSalvarClick() override;
  void btnCancelarClick() override;
  void btnExcluirClick() override;
  // "...": the bank's accounts of the bond, to compose the balance.
  void btnSaldoRescClick();
  // "&Ocorrência Saldo": the balance-occurrence report of the worker.
  void btnOcorrenciaSaldoClick();

  // Fills the lists from the reference tables.
  void CarregarListas();

  TTrabalhador *Trabalhador() const { return m_trabalhador.get(); }
  QString PrefixoMensagem() const { return m_prefixo; }
  // The key of the bond shown (or of the company of a new worker).
  const TRecArvore &Registro() const { return m_registro; }

  // ----- pages
  QTabWidget *pgcDados = nullptr;
  QWidget *tbsCadastrais = nullptr;  // "Dados Cadas&trais"
  QWidget *tbsFinanceiros = nullptr; // "Dados Fi&nanceiros"
  QWidget *tbsConsignado = nullptr;  // "Dados Consi&gnado"

  // ----- "Dados Cadas&trais"
  QLineEdit *edtPisPasep = nullptr;
  QLineEdit *edtCPF = nullptr;
  QComboBox *cmbCategoria = nullptr;
  QLineEdit *edtNome = nullptr;
  QComboBox *cmbSexo = nullptr;
  QComboBox *cmbGrauIns = nullptr;
  QComboBox *cmbCBO = nullptr;
  QLineEdit *edtCTPS = nullptr;
  QLineEdit *edtSerie = nullptr;
  TDataEdicao *dtDataNasc = nullptr;
  TDataEdicao *dtAdmissao = nullptr;
  TDataEdicao *dtOpcao = nullptr;
  QComboBox *cmbMovimentacao = nullptr;
  TDataEdicao *dtMovimentacao = nullptr;
  QComboBox *cmbAviso = nullptr;
  TDataEdicao *dtAviso = nullptr;
  QLineEdit *edtHTrab = nullptr;
  QComboBox *cmbVagas = nullptr; // hidden
  QComboBox *cmbSaque = nullptr;

  // ----- "Dados Fi&nanceiros"
  QComboBox *cmbTipo = nullptr;
  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtBanco = nullptr;
  QLineEdit *edtAgencia = nullptr;
  QLineEdit *edtConta = nullptr;
  TDataEdicao *dtDissidio = nullptr;
  TEdicaoMoeda *edtVrDissidio = nullptr;
  TEdicaoMoeda *edtAntResc = nullptr;
  TEdicaoMoeda *edtRescisao = nullptr;
  TEdicaoMoeda *EdtAvisoPrevio = nullptr;
  QComboBox *CmbIndPensao = nullptr;
  TEdicaoMoeda *edtValorPensao = nullptr;
  TEdicaoMoeda *EdtSaldoResc = nullptr;
  QPushButton *btnSaldoResc = nullptr; // "..."
  TEdicaoMoeda *EdtSaldoRescInfoEmp = nullptr;

  // ----- "Dados Consi&gnado"
  QComboBox *cmbConsignado = nullptr;
  QComboBox *cmbInstConsignataria = nullptr;
  QLineEdit *edtNumeroContrato = nullptr;
  QLineEdit *edtDDDTelTrabalhador = nullptr;
  QLineEdit *edtTelTrabalhador = nullptr;
  QComboBox *cmbVagaApp = nullptr;
  QComboBox *cmbVagaPne = nullptr;
  QComboBox *cmbCBOConsignado = nullptr;
  QLineEdit *edtDDD = nullptr;
  QLineEdit *edtTelefone = nullptr;
  QLineEdit *edtEmail = nullptr;

  QPushButton *btnOcorrenciaSaldo = nullptr;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void CriarControles();
  QWidget *CriarPaginaCadastrais();
  QWidget *CriarPaginaFinanceiros();
  QWidget *CriarPaginaConsignado();
  void LigarEventos();

  // ----- control rules while editing
  void AplicarRegras();
  void cmbCategoriaChange();
  void cmbAvisoChange();
  void cmbTipoChange();
  void cmbConsignadoChange();
  void edtPisPasepExit();
  void dtAdmissaoExit();
  // Locks of the bond's key: typed only for a new worker.
  void AtualizarChave();
  // Option date of the categories 1, 3, 4 and 7.
  void AtualizarOpcao();
  void AtualizarAviso();
  void AtualizarRemuneracaoAnterior();
  void AtualizarConsignado();
  void AtualizarCamposConsignado();
  void AtualizarVagas();
  void AtualizarSaldo();
  bool Editando() const;

  // ----- values of the controls
  int CategoriaEscolhida() const;
  QString CodigoMovimentacao() const;
  static QString SimNao(const QComboBox *combo);
  static void EscolherSimNao(QComboBox *combo, const QString &valor);
  static void EscolherPrefixo(QComboBox *combo, const QString &codigo, int largura);

  // Copies every control into the worker, its bond and its termination.
  void CopiarControles();
  // The message under the screen's prefix (code widened to four digits); the
  // control's page is shown and the control gets the focus.
  void MostrarErro(const QString &codigo, QWidget *controle);
  // The typed date's own refusal ahead of a date rule ("empty", "not a date").
  QString DataDigitadaRecusada(CampoVinculo campo) const;
  // The control a failing rule puts the focus on (some by the rule's code).
  QWidget *ControleDaRegra(CampoVinculo campo, const QString &codigo) const;
  // Back to browsing: pages locked.
  void AparenciaConsulta();
  void AparenciaEdicao();
  void SalvarInclusao();
  void SalvarAlteracao();
  void IncluirNaArvore();
  // Reads what the bond's accounts and stored balance say (for the balance rules).
  void LerSituacaoSaldo();

  std::unique_ptr<TTrabalhador> m_trabalhador;
  TRecArvore m_registro;
  QString m_prefixo = QStringLiteral("40");
  bool m_exibindo = false;
  // Stored balance origin and amount of the bond shown, and whether the bank
  // sent accounts for it.
  QString m_origemGravada;
  double m_saldoGravado = 0;
  bool m_possuiContas = false;
  // Booklet and series cleared by category 5, given back on another category.
  bool m_ctpsGuardada = false;
  QString m_ctpsAnterior;
  QString m_serieAnterior;
};
