#pragma once
// The guide windows: the filter "Filtro de Pesquisa de Guia", the
// consultation "Consulta de Guias" (the company guides and, for one of
// them, its workers; search, delete, print), the loading of the bank's
// processed-guide return through the progress window, and the printing of
// a bond's processed guide from the register tree.

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
struct TRecArvore;
class TNavegacao;

class TfrmConsultaGuiasTotal : public QDialog {
  Q_OBJECT
public:
  // tipo: "Processadas", "Informativas" or empty (all). Deleting guides
  // rebuilds the tree of navegacao (given or not).
  explicit TfrmConsultaGuiasTotal(const QString &tipo, QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);

  // Fills the company list; false (and nothing shown) when it is empty.
  bool PreencherEmpresas(bool enviados, const QString &identificador = QString());
  // Selects the company guide of the typeable line; false when not listed.
  bool SelecionarGuia(const QString &linhaDigitavel);

  void btnLocalizarClick();
  void btnExcluirClick();
  void btnImprimirClick();
  // As a chooser (TfrmSelecaoConsultaGuias): the workers' page is hidden and
  // closing keeps the current row's CO_BARRAS in Escolhida.
  void UsarComoSeletor();
  QString Escolhida;

  QTabWidget *pgcGuias = nullptr;
  QTableWidget *sgEmpresa = nullptr;
  QTableWidget *sgTrabalhador = nullptr;
  QCheckBox *chkSelect = nullptr;
  QCheckBox *ckbSelTodas = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnImprimir = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  void PaginaMudou(int pagina);
  bool PreencherTrabalhadores(const QString &linhaDigitavel);
  void AtualizarBotoes();
  QString Tipo;
  bool m_enviados = true;
  QString m_identificador;
  QString m_ordemEmpresas = QStringLiteral("NU_INSCRICAO_GUIA");
  QString m_ordemTrabalhadores = QStringLiteral("NU_PIS_GUIA");
  bool m_seletor = false;
  bool m_semEscolha = false; // the chooser was closed by "&Fechar"
  TNavegacao *m_navegacao = nullptr;
};

// "Filtro de Pesquisa de Guia": which guides the consultation lists
// ("&Consultar" opens it, "&Fechar" closes the filter).
class TfrmSelecaoGuias : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelecaoGuias(QWidget *pai = nullptr, TNavegacao *navegacao = nullptr);
  void btnConsultarClick();
  QRadioButton *rbProcessadas = nullptr;
  QRadioButton *rbInformativas = nullptr;
  QRadioButton *rbTodas = nullptr;
  QPushButton *btnConsultar = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  TNavegacao *m_navegacao = nullptr;
};

// "&Relatórios" > "&Guias" > "Por &Guias": the filter window (the window
// behind navegacao disabled while it is open).
void AbrirSelecaoGuias(QWidget *pai, TNavegacao *navegacao);
// The guides of a sent file not processed yet (after its protocol).
void ConsultarGuiasInformativas(QWidget *pai, TNavegacao *navegacao, const QString &identificador);
// "&Ferramentas" > "&Carga" > "Guias &Processadas na BELVO"; the tree of
// navegacao is rebuilt after a load.
bool CarregarGuiasProcessadas(QWidget *pai, TNavegacao *navegacao);
// The worker statement of a bond's paid and processed guides.
void ImprimirGuiaProcessadaVinculo(const TRecArvore &vinculo);
