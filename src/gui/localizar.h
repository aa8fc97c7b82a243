#pragma once
// The search dialogs:
// - TfrmLocalizar ("Localizar Empresa/Trabalhador"): runs the register
//   search itself, lists the hits and hands back the chosen one; the main
//   window's "&Localizar" jumps to its node;
// - the key-entry dialogs TfrmLocalizaEmpresa, TfrmLocalizaTrabalhador and
//   TfrmLocalizaProtocolo: they collect one key and hand it back as a search
//   key text ("INSCRICAO-...", "RAZAO-...", "PIS/PASEP-...", "NOME-...",
//   "PROTOCOLO-..."), which the consultation windows look up in their grids.

#include "cadastro/pesquisacadastro.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

// ----- key-entry dialogs

class TfrmLocalizaPadrao : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLocalizaPadrao(const QString &titulo, QWidget *pai = nullptr);
  // True when the dialog ended by "&Localizar".
  bool Escolhido = false;
  // The key text when Escolhido, else empty.
  QString ChaveBusca() const { return Escolhido ? MontarChave() : QString(); }

  QLineEdit *edtInscricao = nullptr;
  QLineEdit *edtNome = nullptr;
  QLabel *lblInscricao = nullptr;
  QLabel *lblNome = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnFechar = nullptr;

protected:
  virtual QString MontarChave() const = 0;
  // Whether a key field holds text ("&Localizar" is enabled exactly then).
  virtual bool TemChave() const;
  void AtualizarBotao();
  // A field that takes digits only (what is typed or pasted is cut to its
  // digits); a change of it clears limpar when given.
  void CampoNumerico(QLineEdit *campo, QLineEdit *limpar);
  QWidget *m_campos = nullptr;
  class QFormLayout *m_formulario = nullptr;
};

class TfrmLocalizaEmpresa : public TfrmLocalizaPadrao {
  Q_OBJECT
public:
  // modo 1: inscription; 2: inscription and name; 3: also the PIS.
  explicit TfrmLocalizaEmpresa(int modo, QWidget *pai = nullptr);
  QLineEdit *edtPis = nullptr;

protected:
  QString MontarChave() const override;
  bool TemChave() const override;
};

class TfrmLocalizaTrabalhador : public TfrmLocalizaPadrao {
  Q_OBJECT
public:
  explicit TfrmLocalizaTrabalhador(QWidget *pai = nullptr);

protected:
  QString MontarChave() const override;
};

class TfrmLocalizaProtocolo : public TfrmLocalizaPadrao {
  Q_OBJECT
public:
  // modo 2: protocol, inscription and PIS; any other: protocol and inscription.
  explicit TfrmLocalizaProtocolo(int modo, QWidget *pai = nullptr);
  QLineEdit *edtProtocolo = nullptr;
  QLineEdit *edtPis = nullptr;

protected:
  QString MontarChave() const override;
  bool TemChave() const override;
};

// The dialogs shown modally; the key text, empty when closed without one.
QString PesquisarEmpresa(int modo, QWidget *pai = nullptr);
QString PesquisarTrabalhador(QWidget *pai = nullptr);
QString PesquisarProtocolo(int modo, QWidget *pai = nullptr);

// The company dialog in mode 3, as a record.
struct TRegLocalizar {
  bool Encontrado = false;
  QString Tipo; // "F" for a PIS key, else "E"
  QString Chave;
  QString Valor;
};
TRegLocalizar PesquisarEmpresaRegistro(QWidget *pai = nullptr);

// Positions a grid on the first row that matches a key: the column of each
// kind ("INSCRICAO", "RAZAO", "NOME", "PIS/PASEP") in colunas. Numbers match
// by value whatever their mask; names match without regard to case or
// accents, containing the value when parcial, else whole. Without a match
// the grid stays where it was and prefixo + "0092" is shown. A key of a kind
// the grid has no column for raises ENegocio.
bool PosicionarPorChave(QTableView *grade, const QHash<QString, int> &colunas, const QString &prefixo,
                        bool parcial, const QString &chave);

// ----- combined search

class TfrmLocalizar : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLocalizar(QWidget *pai = nullptr);

  // The hit of the grid's current row (all zero without hits).
  TRecInscricao Resultado() const;
  void btnLocalizarClick();
  void DefinirChave(TChavePesquisa chave);
  void DefinirProcurarPor(TProcurarPor procurarPor);
  int QuantidadeAcertos() const { return static_cast<int>(m_acertos.size()); }

  QRadioButton *rbNome = nullptr;
  QRadioButton *rbCnpj = nullptr;
  QRadioButton *rbCei = nullptr;
  QRadioButton *rbPis = nullptr;
  QComboBox *cmbProcurarPor = nullptr;
  QLineEdit *edtConteudo = nullptr;
  QTableWidget *sgResultado = nullptr;
  QPushButton *btnLocalizar = nullptr;
  QPushButton *btnFechar = nullptr;

private:
  void ReiniciarGrade();
  void TextoMudou();
  TChavePesquisa m_chave = chNome;
  QList<TAcertoPesquisa> m_acertos;
};

// Shows the combined search; the chosen hit (all zero without one).
TRecInscricao AbrirLocalizar(QWidget *pai = nullptr);
