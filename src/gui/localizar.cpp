/*
 * Builds the program's search dialogs. The key-entry dialogs share TfrmLocalizaPadrao: each
 * subclass adds fields, decides through TemChave when "&Localizar" is enabled and builds its key
 * text in MontarChave, which ChaveBusca returns only after the dialog ended by that button; the
 * Pesquisar* functions run one modally and return that text. PosicionarPorChave reads such a key
 * text back and moves a grid's current row to the first matching cell. TfrmLocalizar runs
 * PesquisarCadastro itself, fills its grid from the hits kept in m_acertos, tagging each cell with
 * its hit's index, and Resultado copies the hit of the current row. Numeric fields go through
 * TValidadorDigitos, which keeps only ASCII digits.
 */
#include "gui/localizar.h"

#include "base/codigos.h"
#include "base/interacao.h"
#include "dados/negocio.h"
#include "gui/utilitariosgui.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace {

void Informar(const QString &chave) { MostrarMensagem(chave, mtInformacao, mbOKApenas, mbOK); }

// A length of zero or less leaves the field's default maximum in place.
QLineEdit *Campo(QWidget *pai, const QString &nome, int tamanho) {
  auto *c = new QLineEdit(pai);
  c->setObjectName(nome);
  if (tamanho > 0)
    c->setMaxLength(tamanho);
  return c;
}

// Digits only: whatever else is typed or pasted is dropped (so a masked
// number pastes as its digits).
class TValidadorDigitos : public QValidator {
public:
  TValidadorDigitos(int maximo, QObject *pai) : QValidator(pai), m_maximo(maximo) {}
  // Rewrites the text to its ASCII digits and moves the cursor back by the characters dropped
  // before it: pasting "12.345-6" with the cursor at the end yields "123456" with the cursor at 6.
  // Intermediate is never returned; more than m_maximo digits rejects the edit whole.
  State validate(QString &texto, int &posicao) const override {
    QString digitos;
    int novaPosicao = 0;
    for (int i = 0; i < texto.size(); ++i)
      if (texto.at(i).isDigit() && texto.at(i).unicode() < 128) {
        digitos += texto.at(i);
        if (i < posicao)
          ++novaPosicao;
      }
    if (digitos.size() > m_maximo)
      return Invalid;
    texto = digitos;
    posicao = novaPosicao;
    return Acceptable;
  }

private:
  int m_maximo;
};

// The field keeps its number of digits in the validator; the text may be
// longer while a masked number is pasted.
void LimitarDigitos(QLineEdit *campo, int digitos) {
  campo->setValidator(new TValidadorDigitos(digitos, campo));
  // The eight extra characters let a masked number be pasted in full before the validator cuts it
  // down: "123.45678.90-1" is 14 characters but only 11 digits, and fits the limit of 19 an
  // 11-digit field gets.
  campo->setMaxLength(digitos + 8);
}

// The row of "&Localizar" and "&Fechar" at the right of a dialog.
QHBoxLayout *BotoesLocalizarFechar(QWidget *pai, QPushButton *&localizar, QPushButton *&fechar) {
  auto *botoes = new QHBoxLayout;
  localizar = new QPushButton(QStringLiteral("&Localizar"), pai);
  localizar->setObjectName(QStringLiteral("btnLocalizar"));
  fechar = new QPushButton(QStringLiteral("&Fechar"), pai);
  fechar->setObjectName(QStringLiteral("btnFechar"));
  botoes->addStretch();
  botoes->addWidget(localizar);
  botoes->addWidget(fechar);
  return botoes;
}

} // namespace

// ----------------------------------------------------------------- key-entry dialogs

TfrmLocalizaPadrao::TfrmLocalizaPadrao(const QString &titulo, QWidget *pai) : QDialog(pai) {
  setWindowTitle(titulo);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);
  m_campos = new QWidget(this);
  m_formulario = new QFormLayout(m_campos);
  m_formulario->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_campos);
  // The inscription gets 14 characters here; CampoNumerico later turns that length into its digit
  // limit.
  edtInscricao = Campo(this, QStringLiteral("edtInscricao"), 14);
  edtNome = Campo(this, QStringLiteral("edtNome"), 0);
  lblInscricao = new QLabel(QStringLiteral("&Inscrição"), this);
  lblNome = new QLabel(QStringLiteral("&Nome"), this);
  lblInscricao->setBuddy(edtInscricao);
  lblNome->setBuddy(edtNome);
  m_formulario->addRow(lblInscricao, edtInscricao);
  m_formulario->addRow(lblNome, edtNome);
  layout->addLayout(BotoesLocalizarFechar(this, btnLocalizar, btnFechar));
  btnLocalizar->setDefault(true);
  // Disabled until a key field has text; AtualizarBotao keeps it in step after each edit.
  btnLocalizar->setEnabled(false);
  edtNome->setMinimumWidth(340);

  // A key typed in one of the two fields empties the other, so the dialog is normally accepted
  // with a single key.
  CampoNumerico(edtInscricao, edtNome);
  connect(edtNome, &QLineEdit::textEdited, this, [this] {
    edtInscricao->clear();
    AtualizarBotao();
  });
  connect(btnLocalizar, &QPushButton::clicked, this, [this] {
    if (!TemChave())
      return;
    // Escolhido set before accept() is what makes ChaveBusca return a key; closing by Fechar, Esc
    // or the title bar leaves it false and the key empty.
    Escolhido = true;
    accept();
  });
  connect(btnFechar, &QPushButton::clicked, this, [this] {
    Escolhido = false;
    reject();
  });
}

void TfrmLocalizaPadrao::CampoNumerico(QLineEdit *campo, QLineEdit *limpar) {
  // Takes the field's current maxLength as its digit count, so the length must be set before this
  // call; LimitarDigitos then raises maxLength by eight.
  LimitarDigitos(campo, campo->maxLength());
  // A key that reached the field clears the other key.
  connect(campo, &QLineEdit::textEdited, this, [this, limpar] {
    // limpar may be null when the field clears no other field.
    if (limpar)
      limpar->clear();
    AtualizarBotao();
  });
}

bool TfrmLocalizaPadrao::TemChave() const { return !edtInscricao->text().isEmpty() || !edtNome->text().isEmpty(); }

// TemChave is virtual, so the subclasses' extra fields also enable the button.
void TfrmLocalizaPadrao::AtualizarBotao() { btnLocalizar->setEnabled(TemChave()); }

TfrmLocalizaEmpresa::TfrmLocalizaEmpresa(int modo, QWidget *pai)
    : TfrmLocalizaPadrao(QStringLiteral("Localizar Empresa"), pai) {
  setObjectName(QStringLiteral("frmLocalizaEmpresa"));
  lblNome->setText(QStringLiteral("&Razão Social"));
  edtNome->setMaxLength(70);
  edtPis = Campo(this, QStringLiteral("edtPis"), 11);
  m_formulario->addRow(QStringLiteral("&PIS/PASEP"), edtPis);
  CampoNumerico(edtPis, edtNome);
  // The mode shows only the first fields.
  if (modo == 1 || modo == 2) {
    m_formulario->setRowVisible(2, false);
    if (modo == 1)
      m_formulario->setRowVisible(1, false);
  }
  edtInscricao->setFocus();
}

QString TfrmLocalizaEmpresa::MontarChave() const {
  return ChaveEmpresa(edtInscricao->text(), edtNome->text(), edtPis->text());
}

bool TfrmLocalizaEmpresa::TemChave() const { return TfrmLocalizaPadrao::TemChave() || !edtPis->text().isEmpty(); }

TfrmLocalizaTrabalhador::TfrmLocalizaTrabalhador(QWidget *pai)
    : TfrmLocalizaPadrao(QStringLiteral("Localizar Trabalhador"), pai) {
  setObjectName(QStringLiteral("frmLocalizaTrabalhador"));
  lblInscricao->setText(QStringLiteral("&PIS/PASEP"));
  // Replaces the 14-digit validator the base constructor gave this field with an 11-digit one.
  LimitarDigitos(edtInscricao, 11);
  edtInscricao->setFocus();
}

QString TfrmLocalizaTrabalhador::MontarChave() const { return ChaveTrabalhador(edtInscricao->text(), edtNome->text()); }

TfrmLocalizaProtocolo::TfrmLocalizaProtocolo(int modo, QWidget *pai)
    : TfrmLocalizaPadrao(QStringLiteral("Localizar Protocolo"), pai) {
  setObjectName(QStringLiteral("frmLocalizaProtocolo"));
  edtProtocolo = Campo(this, QStringLiteral("edtProtocolo"), 0);
  // Four groups of eight letters or digits, upper case, the dots kept.
  edtProtocolo->setInputMask(QStringLiteral(">nnnnnnnn.nnnnnnnn.nnnnnnnn.nnnnnnnn; "));
  edtProtocolo->setMinimumWidth(300);
  // Inserted first, so the rows become 0 protocol, 1 inscription, 2 name and 3 PIS, the indexes
  // the visibility calls below use.
  m_formulario->insertRow(0, QStringLiteral("Pr&otocolo"), edtProtocolo);
  edtPis = Campo(this, QStringLiteral("edtPis"), 11);
  m_formulario->addRow(QStringLiteral("&PIS/PASEP"), edtPis);
  CampoNumerico(edtPis, nullptr);
  // The name is not a key here.
  m_formulario->setRowVisible(2, false);
  m_formulario->setRowVisible(3, modo == 2);
  // The inscription no longer clears the name; the protocol clears the inscription.
  connect(edtProtocolo, &QLineEdit::textEdited, this, [this] {
    edtInscricao->clear();
    AtualizarBotao();
  });
  edtProtocolo->setFocus();
  edtProtocolo->setCursorPosition(0);
}

QString TfrmLocalizaProtocolo::MontarChave() const {
  // The protocol is passed as displayed, dots and mask blanks included.
  return ChaveProtocolo(edtProtocolo->displayText(), edtInscricao->text(), edtPis->text());
}

bool TfrmLocalizaProtocolo::TemChave() const {
  // An untouched protocol field displays only dots and blanks, so the dots are removed and the
  // rest trimmed before testing for emptiness.
  return !Utilitarios().RemoverPontos(edtProtocolo->displayText()).trimmed().isEmpty() ||
         !edtInscricao->text().isEmpty() || !edtPis->text().isEmpty();
}

QString PesquisarEmpresa(int modo, QWidget *pai) {
  TfrmLocalizaEmpresa dialogo(modo, pai);
  // The return of exec() is not used; the key comes from Escolhido through ChaveBusca.
  dialogo.exec();
  return dialogo.ChaveBusca();
}

QString PesquisarTrabalhador(QWidget *pai) {
  TfrmLocalizaTrabalhador dialogo(pai);
  dialogo.exec();
  return dialogo.ChaveBusca();
}

QString PesquisarProtocolo(int modo, QWidget *pai) {
  TfrmLocalizaProtocolo dialogo(modo, pai);
  dialogo.exec();
  return dialogo.ChaveBusca();
}

TRegLocalizar PesquisarEmpresaRegistro(QWidget *pai) {
  TRegLocalizar r;
  // Mode 3 shows all three company fields.
  r.Chave = PesquisarEmpresa(3, pai);
  // Encontrado only records that a key was entered, not that any record matched it.
  r.Encontrado = !r.Chave.isEmpty();
  const TChaveBusca chave = SepararChave(r.Chave);
  // The type is "F" only for a PIS/PASEP key; every other key type gives "E".
  r.Tipo = chave.Tipo == QLatin1String("PIS/PASEP") ? QStringLiteral("F") : QStringLiteral("E");
  r.Valor = chave.Valor;
  return r;
}

bool PosicionarPorChave(QTableView *grade, const QHash<QString, int> &colunas, const QString &prefixo,
                        bool parcial, const QString &chave) {
  TUtilitarios &u = Utilitarios();
  // The value is everything after the first '-', so "RAZAO-ABC-LTDA" gives "ABC-LTDA"; a key with
  // no '-' gets -1 from indexOf and is taken whole.
  const QString valor = chave.mid(chave.indexOf(QLatin1Char('-')) + 1);
  QString tipo;
  // The kind is the first of these words found anywhere in the key, tested in this order.
  for (const char *t : {"INSCRICAO", "RAZAO", "NOME", "PIS/PASEP"})
    if (chave.contains(QLatin1String(t))) {
      tipo = QLatin1String(t);
      break;
    }
  if (tipo.isEmpty() || !colunas.contains(tipo))
    throw ENegocio(QStringLiteral("Campo não localizado na Coleção."));
  const int coluna = colunas.value(tipo);
  const bool numero = tipo == QLatin1String("INSCRICAO") || tipo == QLatin1String("PIS/PASEP");
  const QString digitos = u.SomenteDigitos(valor);
  // Numbers compare as integers, so masks and leading zeros do not matter: "00.123" and "123" both
  // become 123. More than 18 digits would not fit a qint64, so such a value gets -1, which no cell
  // can equal since longer cells are skipped below.
  const qint64 procurado = digitos.size() <= 18 ? digitos.toLongLong() : -1;
  const QString nome = NomeComparavel(valor.trimmed());
  int achada = -1;
  const QAbstractItemModel *modelo = grade->model();
  // The loop stops at the first match; a numeric kind whose value holds no digits searches no rows
  // and ends in the not-found message.
  for (int linha = 0; linha < modelo->rowCount() && achada < 0 && (!numero || !digitos.isEmpty()); ++linha) {
    const QVariant texto = modelo->index(linha, coluna).data();
    if (!texto.isValid())
      continue;
    if (numero) {
      const QString celula = u.SomenteDigitos(texto.toString());
      if (!celula.isEmpty() && celula.size() <= 18 && celula.toLongLong() == procurado)
        achada = linha;
    } else {
      const QString celula = NomeComparavel(texto.toString().trimmed());
      // A partial search looks for the value anywhere in the cell, so an empty value matches the
      // first row with a valid cell.
      if (parcial ? celula.contains(nome) : celula == nome)
        achada = linha;
    }
  }
  if (achada < 0) {
    // The grid's current row is left as it was.
    Informar(prefixo + "0092"_msg);
    return false;
  }
  const QModelIndex alvo = modelo->index(achada, coluna);
  // Makes the matched cell current and selects its whole row.
  grade->selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grade->scrollTo(alvo);
  return true;
}

// ----------------------------------------------------------------- combined search

TfrmLocalizar::TfrmLocalizar(QWidget *pai) : QDialog(pai) {
  setObjectName(QStringLiteral("frmLocalizar"));
  setWindowTitle(QStringLiteral("Localizar Empresa/Trabalhador"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto *layout = new QVBoxLayout(this);
  auto *topo = new QHBoxLayout;
  auto *grupoChave = new QGroupBox(QStringLiteral(" Chave de Pesquisa "), this);
  grupoChave->setObjectName(QStringLiteral("rgChavePesquisa"));
  auto *lc = new QVBoxLayout(grupoChave);
  rbNome = new QRadioButton(QStringLiteral("&Nome"), grupoChave);
  rbCnpj = new QRadioButton(QStringLiteral("CN&PJ"), grupoChave);
  rbCei = new QRadioButton(QStringLiteral("C&EI"), grupoChave);
  rbPis = new QRadioButton(QStringLiteral("P&IS/PASEP"), grupoChave);
  for (QRadioButton *r : {rbNome, rbCnpj, rbCei, rbPis})
    lc->addWidget(r);
  rbNome->setChecked(true);
  topo->addWidget(grupoChave);

  auto *grupoDados = new QGroupBox(QStringLiteral(" Dados p/ Busca "), this);
  auto *ld = new QFormLayout(grupoDados);
  cmbProcurarPor = new QComboBox(grupoDados);
  cmbProcurarPor->setObjectName(QStringLiteral("cmbProcurarPor"));
  cmbProcurarPor->addItems({QStringLiteral("Empresa"), QStringLiteral("Trabalhador")});
  edtConteudo = Campo(grupoDados, QStringLiteral("edtConteudo"), 115);
  ld->addRow(QStringLiteral("P&rocurar Por:"), cmbProcurarPor);
  ld->addRow(QStringLiteral("Con&teúdo:"), edtConteudo);
  topo->addWidget(grupoDados, 1);
  layout->addLayout(topo);

  sgResultado = new QTableWidget(this);
  sgResultado->setObjectName(QStringLiteral("sgResultado"));
  sgResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgResultado->setSelectionMode(QAbstractItemView::SingleSelection);
  sgResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgResultado->verticalHeader()->hide();
  // The name takes what is left; the PIS, the inscription and the dates show whole.
  sgResultado->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  AcompanharColunas(sgResultado, 0);
  layout->addWidget(sgResultado, 1);

  layout->addLayout(BotoesLocalizarFechar(this, btnLocalizar, btnFechar));
  setFixedSize(720, 400);

  // Only the button being checked acts; the toggled(false) of the one being unchecked is ignored.
  connect(rbNome, &QRadioButton::toggled, this, [this](bool s) { if (s) DefinirChave(chNome); });
  connect(rbCnpj, &QRadioButton::toggled, this, [this](bool s) { if (s) DefinirChave(chCnpj); });
  connect(rbCei, &QRadioButton::toggled, this, [this](bool s) { if (s) DefinirChave(chCei); });
  connect(rbPis, &QRadioButton::toggled, this, [this](bool s) { if (s) DefinirChave(chPisPasep); });
  // The combo's index is cast to TProcurarPor, so its items must stay in the order ppEmpresa,
  // ppTrabalhador.
  connect(cmbProcurarPor, &QComboBox::currentIndexChanged, this,
          [this](int i) { DefinirProcurarPor(static_cast<TProcurarPor>(i)); });
  connect(edtConteudo, &QLineEdit::textChanged, this, &TfrmLocalizar::TextoMudou);
  connect(btnLocalizar, &QPushButton::clicked, this, &TfrmLocalizar::btnLocalizarClick);
  connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click accepts with the clicked row current, which Resultado then reads.
  connect(sgResultado, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
  connect(sgResultado->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
    // Header clicks sort only when there are hits to sort.
    if (!m_acertos.isEmpty())
      sgResultado->sortItems(coluna, sgResultado->horizontalHeader()->sortIndicatorOrder());
  });
  DefinirProcurarPor(ppEmpresa);
}

void TfrmLocalizar::DefinirChave(TChavePesquisa chave) {
  m_chave = chave;
  // Only a name search lets the user choose between company and worker; a CNPJ or CEI forces
  // companies and a PIS forces workers.
  cmbProcurarPor->setEnabled(chave == chNome);
  int tamanho = 115;
  switch (chave) {
  case chNome:
    // A worker's name takes up to 70 characters, a company's up to 115.
    tamanho = cmbProcurarPor->currentIndex() == ppTrabalhador ? 70 : 115;
    break;
  case chCnpj:
  case chCei:
    // Changing the index here emits currentIndexChanged, which already resets the grid; the call
    // at the end still runs when the index did not change.
    cmbProcurarPor->setCurrentIndex(ppEmpresa);
    tamanho = chave == chCnpj ? 14 : 12;
    break;
  case chPisPasep:
    cmbProcurarPor->setCurrentIndex(ppTrabalhador);
    tamanho = 11;
    break;
  }
  // The number keys take digits only.
  edtConteudo->setValidator(nullptr);
  edtConteudo->setMaxLength(tamanho);
  // Number keys get a fresh digit validator, which raises the field's maximum to tamanho + 8; a
  // name key keeps no validator at all.
  if (chave != chNome)
    LimitarDigitos(edtConteudo, tamanho);
  // Clearing emits textChanged, so TextoMudou disables the search button until new text is typed.
  edtConteudo->clear();
  DefinirProcurarPor(static_cast<TProcurarPor>(cmbProcurarPor->currentIndex()));
}

void TfrmLocalizar::DefinirProcurarPor(TProcurarPor) {
  ReiniciarGrade();
  edtConteudo->setFocus();
  // The argument is not used: the grid layout reads the combo directly, and the button state is
  // refreshed for the now empty grid.
  TextoMudou();
}

void TfrmLocalizar::ReiniciarGrade() {
  m_acertos.clear();
  // Sorting is turned off before the grid is cleared and refilled, since an active sort would move
  // rows while setItem fills them.
  sgResultado->setSortingEnabled(false);
  // clear() also removes the header labels, so they are set again below for the current target.
  sgResultado->clear();
  sgResultado->setRowCount(0);
  if (cmbProcurarPor->currentIndex() == ppTrabalhador) {
    // The company tells apart two workers of the same name.
    sgResultado->setColumnCount(4);
    sgResultado->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("PIS/PASEP"),
                                            QStringLiteral("Data Admissão"), QStringLiteral("Empresa")});
  } else {
    sgResultado->setColumnCount(2);
    sgResultado->setHorizontalHeaderLabels({QStringLiteral("Razão Social"), QStringLiteral("Inscrição")});
  }
  AjustarColunasGrade(sgResultado, 0);
}

void TfrmLocalizar::TextoMudou() {
  btnLocalizar->setEnabled(!edtConteudo->text().isEmpty());
  // While the user types, Enter runs the search; after a search with hits the defaults swap so
  // Enter closes instead.
  btnLocalizar->setDefault(true);
  btnFechar->setDefault(false);
}

void TfrmLocalizar::btnLocalizarClick() {
  // Text of spaces only never reaches the search, though it is enough to enable the button.
  if (edtConteudo->text().trimmed().isEmpty()) {
    Informar("990405"_msg);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReiniciarGrade();
  QList<TAcertoPesquisa> acertos;
  // The wait cursor is restored before an exception from the search is passed on to the caller,
  // leaving the grid empty.
  try {
    acertos = PesquisarCadastro(static_cast<TProcurarPor>(cmbProcurarPor->currentIndex()), m_chave,
                                edtConteudo->text());
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  m_acertos = acertos;
  sgResultado->setRowCount(static_cast<int>(m_acertos.size()));
  for (int linha = 0; linha < m_acertos.size(); ++linha) {
    const QStringList &colunas = m_acertos.at(linha).Colunas;
    // Hit columns beyond the grid's column count are ignored.
    for (int c = 0; c < colunas.size() && c < sgResultado->columnCount(); ++c) {
      auto *item = new QTableWidgetItem(colunas.at(c));
      // Each cell keeps its hit's index in m_acertos, since sorting by a column moves rows away
      // from that order.
      item->setData(Qt::UserRole, linha);
      sgResultado->setItem(linha, c, item);
    }
  }
  QApplication::restoreOverrideCursor();
  if (m_acertos.isEmpty()) {
    Informar("990092"_msg);
    return;
  }
  // Sorting is turned on only after every row is filled.
  sgResultado->setSortingEnabled(true);
  sgResultado->setCurrentCell(0, 0);
  sgResultado->selectRow(0);
  sgResultado->setFocus();
  btnFechar->setDefault(true);
  btnLocalizar->setDefault(false);
}

TRecInscricao TfrmLocalizar::Resultado() const {
  TRecInscricao r;
  if (m_acertos.isEmpty())
    return r;
  // With no current row (-1), row 0 is used.
  const int linha = qMax(0, sgResultado->currentRow());
  const QTableWidgetItem *item = sgResultado->item(linha, 0);
  // The row's first cell carries the hit index; a row with no first cell falls back to the first
  // hit.
  const int i = item ? item->data(Qt::UserRole).toInt() : 0;
  if (i < 0 || i >= m_acertos.size())
    return r;
  const TRecInscricao &a = m_acertos.at(i).Registro;
  r.Tipo = a.Tipo;
  r.TipoInscricao = a.TipoInscricao;
  r.Inscricao = a.Inscricao;
  // Worker fields are copied only for a worker hit; for a company they keep their defaults.
  if (a.Tipo == ppTrabalhador) {
    r.Pis = a.Pis;
    r.Categoria = a.Categoria;
    r.DataAdmissao = a.DataAdmissao;
  }
  return r;
}

TRecInscricao AbrirLocalizar(QWidget *pai) {
  TfrmLocalizar dialogo(pai);
  // The result is read however the dialog closed, so Fechar after a search still returns the hit
  // of the current row.
  dialogo.exec();
  return dialogo.Resultado();
}
