#pragma once
// The declarant screen: the declarant's key, name, contact, telephone,
// e-mail and address. Shown in the main window for the tree's root and
// embedded in the first-run window to register the first declarant. The
// declarant cannot be deleted; "&Nova Empresa" starts a new company.

#include "gui/framepadrao.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBlocoEstabelecimento;
class TResponsavel;

class TfrmResponsavel : public TFramePadrao {
  Q_OBJECT
public:
  explicit TfrmResponsavel(QWidget *pai = nullptr);
  ~TfrmResponsavel() override;

  void ExibirDados() override;
  bool ValidarDados() override;
  void LimparCampos() override;

  void Preparar() override;
  void CarregarRegistro(const TRecArvore &registro) override;
  void NovoRegistro() override;
  bool IncluirRegistro() override;
  void HabilitarNavegacao(bool habilitar) override;

  void btnAlterarClick() override;
  void btnSalvarClick() override;
  void btnCancelarClick() override;
  void btnNovaEmpresaClick();

  // The entity shown (created by Preparar).
  TResponsavel *Responsavel() const { return m_responsavel.get(); }
  // Message prefix of the screen.
  QString PrefixoMensagem() const { return m_prefixo; }

  QComboBox *CmbTipo = nullptr;
  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtRazao = nullptr;
  QLineEdit *EdtNome = nullptr;
  QLineEdit *edtDDD_contato = nullptr;
  QLineEdit *edtTel = nullptr;
  QLineEdit *edtEmail = nullptr;
  QLineEdit *edtLogradouro = nullptr;
  QLineEdit *edtBairro = nullptr;
  QLineEdit *edtCidade = nullptr;
  QLineEdit *edtCEP = nullptr;
  QComboBox *cmbUF = nullptr;
  QPushButton *btnNovaEmpresa = nullptr;
  QTabWidget *pgcDados = nullptr;
  QWidget *tbsDados = nullptr; // the data page

private:
  void CriarControles();
  // Leaving the inscription: a key already in the register shows its row.
  void LocalizarInscricao();
  // Shows a message under the screen's prefix and puts the focus on the control.
  void MostrarErro(const QString &codigo, QWidget *controle);
  // The browsing look: data page disabled, "&Nova Empresa" shown.
  void AparenciaConsulta();
  void GarantirEntidade();

  TBlocoEstabelecimento *m_bloco = nullptr; // key, name, address, telephone
  std::unique_ptr<TResponsavel> m_responsavel;
  QString m_prefixo = QStringLiteral("00");
};
