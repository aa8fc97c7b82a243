#pragma once
// The company screen: key, name, address, telephone and the three
// classification codes (CNAE, FPAS, SIMPLES) of a company. New companies
// are started from the declarant's node; "&Novo Trabalhador" starts a new
// worker of the company shown.

#include "gui/framepadrao.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBlocoEstabelecimento;
class TEmpresa;

class TfrmEmpresas : public TFramePadrao {
  Q_OBJECT
public:
  explicit TfrmEmpresas(QWidget *pai = nullptr);
  ~TfrmEmpresas() override;

  void ExibirDados() override;
  bool ValidarDados() override;
  void LimparCampos() override;

  void Preparar() override;
  void CarregarRegistro(const TRecArvore &registro) override;
  void NovoRegistro() override;

  void btnAlterarClick() override;
  void btnSalvarClick() override;
  void btnCancelarClick() override;
  void btnExcluirClick() override;
  void btnNovoTrabalhadorClick();

  // Fills the UF, CNAE, FPAS and SIMPLES lists from the reference tables.
  void CarregarListas();
  // With a type and a number typed: "0207" when a company (E or A) already
  // has the key (the inscription is cleared and gets the focus; answers
  // false); with assumir, the declarant's row ('R') of the key is taken over
  // as the new company's data.
  bool VerificarInscricao(bool assumir);

  TEmpresa *Empresa() const { return m_empresa.get(); }
  QString PrefixoMensagem() const { return m_prefixo; }

  QComboBox *cmbTipo = nullptr;
  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtRazao = nullptr;
  QLineEdit *edtLogradouro = nullptr;
  QLineEdit *edtBairro = nullptr;
  QLineEdit *edtCidade = nullptr;
  QLineEdit *edtCEP = nullptr;
  QComboBox *cmbUF = nullptr;
  QLineEdit *edtDDD = nullptr;
  QLineEdit *edtTelefone = nullptr;
  QComboBox *cmbCNAE = nullptr;
  QComboBox *cmbFPAS = nullptr;
  QComboBox *cmbSimples = nullptr;
  QPushButton *btnNovoTrabalhador = nullptr;
  QTabWidget *pgcDados = nullptr;
  QWidget *tbsDados = nullptr; // the data page

private:
  void CriarControles();
  void MostrarErro(const QString &codigo, QWidget *controle);
  // Back to browsing: data page disabled, type and inscription enabled,
  // "&Novo Trabalhador" shown.
  void AparenciaConsulta();
  // Back to entering a new company after a refused key.
  void VoltarInclusao();
  // The hosting window unlocked; the declarant screen's "&Nova Empresa"
  // follows the command rule again once its frame is shown.
  void LiberarJanela();
  void IncluirNaArvore();

  TBlocoEstabelecimento *m_bloco = nullptr; // key, name, address, telephone
  std::unique_ptr<TEmpresa> m_empresa;
  QString m_prefixo = QStringLiteral("10");
};
