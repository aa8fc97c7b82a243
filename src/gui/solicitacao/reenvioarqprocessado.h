#pragma once
// The resend request screen: the user types, guide by guide, the company,
// the payment date and the typeable line of a processed guide whose file was
// lost; "&Salvar" writes the request into the bank's envelope and registers it.

#include "solicitacao/solicitacaoreenvio.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataEdicao;
class TNavegacao;

class TfrmReenvioArqProcessado : public QDialog {
  Q_OBJECT
public:
  // The request made is told in the status bar of navegacao (given or not).
  explicit TfrmReenvioArqProcessado(QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);

  // The main window's entry (menu "Solicitação de Reenvio de Guias
  // Processadas na BELVO").
  static void Abrir(QWidget *pai, TNavegacao *navegacao);

  // "&Incluir": the typed guide into the list, or the message of its fault.
  bool BtnIncluirClick();
  // "&Salvar": the request written and registered; true when it was.
  bool BtnSolicitarClick();

  const QList<TGuiaReenvio> &Guias() const { return m_guias; }

  QComboBox *cmbTp_Insc = nullptr;
  QLineEdit *edtNu_Insc = nullptr;
  TDataEdicao *dtpDataRec = nullptr;
  // edtCod01, edtCod02, ... edtCod08: block, check digit, block, ...
  std::array<QLineEdit *, 8> edtCod{};
  QPushButton *BtnIncluir = nullptr;
  QTableWidget *stgReenvio = nullptr;
  QPushButton *BtnSolicitar = nullptr;
  QPushButton *btnCancelar = nullptr;

private:
  void TipoMudou();
  void LimparCampos();
  QList<TGuiaReenvio> m_guias;
  TNavegacao *m_navegacao = nullptr;
};
