#pragma once
// The balance request screen: on "Empresa" the user moves the companies to
// ask for from "Disponíveis" to "Selecionadas"; on "Trabalhador" the
// workers of the highlighted selected company, all selected at first.
// "&Solicitar" writes the request for every selected worker of every
// selected company.

#include "solicitacao/solicitacaosaldo.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TNavegacao;

class TfrmSolicitacaoIS : public QDialog {
  Q_OBJECT
public:
  // The request made is told in the status bar of navegacao (given or not).
  explicit TfrmSolicitacaoIS(QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);

  // The companies with bonds go into "Disponíveis"; false when there is none.
  bool Preencher();
  // "Gerar" > "Solicitação de Saldo &Rescisório" of the main window, which
  // stays disabled while the screen is open.
  static void Abrir(QWidget *pai, TNavegacao *navegacao);

  // Moves the highlighted rows (todas: every row) from one list to the other.
  void MoverEmpresas(bool paraSelecionadas, bool todas);
  void MoverTrabalhadores(bool paraSelecionados, bool todos);
  // The page change rule; false (with its message) keeps the page.
  bool MudarPagina(int pagina);
  void btnSolicitarClick();

  QTabWidget *PageControl1 = nullptr;
  QTableWidget *GridEmpDisp = nullptr;
  QTableWidget *GridEmpSel = nullptr;
  QTableWidget *GridTrabDisp = nullptr;
  QTableWidget *GridTrabSel = nullptr;
  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtRazaoSocial = nullptr;
  QPushButton *btnSelecionarEmp = nullptr;
  QPushButton *btnSelecionarTodosEmp = nullptr;
  QPushButton *btnDesmarcarEmp = nullptr;
  QPushButton *btnDesmarcarTodosEmp = nullptr;
  QPushButton *btnSelecionarTrab = nullptr;
  QPushButton *btnSelecionarTodosTrab = nullptr;
  QPushButton *btnDesmarcarTrab = nullptr;
  QPushButton *btnDesmarcarTodosTrab = nullptr;
  QPushButton *btnSolicitar = nullptr;
  QPushButton *btnFechar = nullptr;

  // The request made (for the tests): its identifier, empty until made.
  QString Identificador;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  struct TListas {
    QList<TTrabalhadorSolicitacao> disponiveis;
    QList<TTrabalhadorSolicitacao> selecionados;
  };
  static qint64 Chave(const TEmpresaSolicitacao &e) { return e.TipoInscricao * 100000000000000LL + e.Inscricao; }
  void PreencherEmpresas(QTableWidget *grade, const QList<TEmpresaSolicitacao> &lista);
  void PreencherTrabalhadores();
  // Makes the company's worker lists, all selected; false when it has none.
  bool CriarListas(const TEmpresaSolicitacao &e);
  void AtualizarBotoes();
  QList<TEmpresaSolicitacao> m_disponiveis;
  QList<TEmpresaSolicitacao> m_selecionadas;
  QHash<qint64, TListas> m_listas;
  qint64 m_atual = -1;
  TNavegacao *m_navegacao = nullptr;
  bool m_mudando = false;
};
