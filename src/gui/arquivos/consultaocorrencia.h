#pragma once
// The consultation of the identification-key occurrences: three tabs - the
// declarant occurrences (one per loaded file), the companies of the selected
// one and the workers of the selected company - with search, delete and the
// occurrence report. Also the load of an occurrence file from the menu.

#include "relatorios/relocorrenciachave.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TResponsavelHmlgo;

class TfrmConsultaOcorrenciaChaveIdentificacao : public QDialog {
  Q_OBJECT
public:
  enum TAba { abaResponsavel = 0, abaEmpresa = 1, abaTrabalhador = 2 };

  explicit TfrmConsultaOcorrenciaChaveIdentificacao(QWidget *pai = nullptr);
  ~TfrmConsultaOcorrenciaChaveIdentificacao() override;

  // Fills the declarant grid; false when there is no occurrence.
  bool CarregarResponsaveis();
  // The menu's entry: "RE0087" when there is nothing to consult, otherwise
  // the screen, modally.
  static void Abrir(QWidget *pai = nullptr);

  // Asks for the tab, under the screen's rules; answers the tab in force.
  int MudarAba(int aba);
  // The search: a kind ("INSCRICAO", "RAZAO", "PIS/PASEP", "NOME") and a
  // value; false ("ZV0092") when nothing was found.
  bool Localizar(const QString &tipo, const QString &valor);
  // Deletes the selected rows of the tab after the confirmation.
  void Excluir();
  // What the report prints for the present tab and selection.
  TSelecaoOcorrencia Selecao() const;

  QTabWidget *pgcGuias = nullptr;
  QTableWidget *sgResponsavel = nullptr;
  QTableWidget *sgEmpresa = nullptr;
  QTableWidget *sgTrabalhador = nullptr;
  QCheckBox *chkResponsavel = nullptr;
  QCheckBox *chkEmpresa = nullptr;
  QCheckBox *chkTrabalhador = nullptr;
  QLineEdit *edtInscricaoResponsavel = nullptr;
  QLineEdit *edtNomeResponsavel = nullptr;
  QLineEdit *edtInscricaoResponsavel2 = nullptr;
  QLineEdit *edtNomeResponsavel2 = nullptr;
  QLineEdit *edtInscricaoEmpresa = nullptr;
  QLineEdit *edtNomeEmpresa = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnExcluir = nullptr;
  QPushButton *btnImprimir = nullptr;
  QPushButton *btnCancelar = nullptr;

protected:
  void keyPressEvent(QKeyEvent *evento) override;

private:
  void AbaMudou(int aba);
  void AtualizarBotoes();
  void CliqueGrade(QTableWidget *grade, QCheckBox *caixa);
  void MarcarTodas(QTableWidget *grade, bool todas);
  bool MontarEmpresas();
  bool MontarTrabalhadores();
  QList<int> LinhasSelecionadas(const QTableWidget *grade) const;
  QString Texto(const QTableWidget *grade, int linha, int coluna) const;
  bool SelecionarPrimeira(QTableWidget *grade, int coluna, const QString &valor, bool contendo);
  void AbrirLocalizar();
  void Imprimir();

  std::unique_ptr<TResponsavelHmlgo> m_responsavel;
  QString m_identificador;   // of the declarant whose companies are shown
  int m_linhaEmpresa = -1;   // of the company whose workers are shown
  int m_abaAnterior = abaResponsavel;
  bool m_mudando = false;
};

// "&Carga" > "Ocorrência Chave Identificação": picks an occurrence file and
// loads it in the progress window (operation 3).
void CarregarOcorrenciaChaveIdentificacao(QWidget *pai);
