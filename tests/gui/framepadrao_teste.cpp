// The standard register frame: the browse/edit button swap, the editing
// mode, clearing by class, focus advance and the numeric key filter; and the
// widget helpers (combo filling, key filter).

#include "apoio_gui.h"
#include "base_teste.h"

#include "gui/framepadrao.h"
#include "gui/utilitariosgui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

// An edit under another class name: the frame leaves it alone.
class TEdicaoDerivada : public QLineEdit {
  Q_OBJECT
public:
  using QLineEdit::QLineEdit;
};

class TFrameTeste : public TFramePadrao {
public:
  explicit TFrameTeste(QWidget *pai = nullptr) : TFramePadrao(pai) {
    auto *l = new QVBoxLayout(AreaDados());
    edtNome = new QLineEdit(AreaDados());
    edtNome->setMaxLength(5);
    edtDDD = new QLineEdit(AreaDados());
    cmbUF = new QComboBox(AreaDados());
    cmbUF->addItems({"DF", "SP"});
    chkAtivo = new QCheckBox(AreaDados());
    edtDerivada = new TEdicaoDerivada(AreaDados());
    cmbEditavel = new QComboBox(AreaDados());
    cmbEditavel->setEditable(true);
    cmbEditavel->addItems({"A", "B"});
    for (QWidget *w : {static_cast<QWidget *>(edtNome), static_cast<QWidget *>(edtDDD),
                       static_cast<QWidget *>(cmbUF), static_cast<QWidget *>(chkAtivo),
                       static_cast<QWidget *>(edtDerivada), static_cast<QWidget *>(cmbEditavel)})
      l->addWidget(w);
    LigarMudaFocoEdit(edtNome);
    SomenteNumeros(edtDDD);
  }
  void ExibirDados() override { ++exibicoes; }
  QLineEdit *edtNome, *edtDDD;
  QComboBox *cmbUF, *cmbEditavel;
  QCheckBox *chkAtivo;
  TEdicaoDerivada *edtDerivada;
  int exibicoes = 0;
};

// Which buttons are shown and usable, as "A E S C" letters.
QString Botoes(const TFramePadrao &f) {
  QString r;
  for (auto [b, letra] : {std::pair{f.btnAlterar, 'A'}, {f.btnExcluir, 'E'}, {f.btnSalvar, 'S'},
                          {f.btnCancelar, 'C'}})
    if (!b->isHidden() && b->isEnabled())
      r += QLatin1Char(letra);
  return r;
}

TEST(FramePadrao, LayoutInicialEBotoes) {
  TFrameTeste f;
  EXPECT_EQ(f.size(), QSize(454, 374));
  EXPECT_EQ(f.pnlTopo->height(), 29);
  EXPECT_EQ(f.pnlBotoes->height(), 36);
  EXPECT_EQ(f.Titulo(), "Cadastro de ...");
  EXPECT_EQ(f.btnAlterar->text(), "Al&terar");
  EXPECT_EQ(f.btnExcluir->text(), "Excl&uir");
  EXPECT_EQ(f.btnSalvar->text(), "&Salvar");
  EXPECT_EQ(f.btnCancelar->text(), "Cance&lar");
  EXPECT_EQ(Botoes(f), "AE");
}

TEST(FramePadrao, TrocaDeBotoesEModos) {
  TFrameTeste f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QApplication::setActiveWindow(&f);
  const QPoint posAlterar = f.btnAlterar->pos(), posExcluir = f.btnExcluir->pos();

  ModoEdicao = Consulta;
  f.edtNome->setText("ABC");
  f.btnAlterar->click();
  EXPECT_EQ(ModoEdicao, Alteracao);
  EXPECT_EQ(Botoes(f), "SC");
  EXPECT_EQ(f.edtNome->text(), "ABC"); // changing keeps what is shown
  QApplication::processEvents();
  // The editing buttons take the places of the browsing ones.
  EXPECT_EQ(f.btnSalvar->pos(), posAlterar);
  EXPECT_EQ(f.btnCancelar->pos(), posExcluir);

  f.btnSalvar->click();
  EXPECT_EQ(ModoEdicao, Consulta);
  EXPECT_EQ(Botoes(f), "AE");

  // "Al&terar" while a new record is entered clears it and stays in Inclusao.
  ModoEdicao = Inclusao;
  f.btnAlterar->click();
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_EQ(f.edtNome->text(), "");

  // Esc presses "Cance&lar" while it is shown.
  f.edtNome->setFocus();
  QTest::keyClick(f.edtNome, Qt::Key_Escape);
  EXPECT_EQ(ModoEdicao, Consulta);
  EXPECT_EQ(Botoes(f), "AE");

  f.NovoRegistro();
  EXPECT_EQ(ModoEdicao, Inclusao);
  EXPECT_EQ(Botoes(f), "SC");
}

class FrameComBase : public TesteComBase {};

// Esc while editing, or "Cance&lar" itself, throws typed data away only
// after "Sim" to 991900, whose default is "Não"; values the program filled in
// are not typed data. Enter while editing presses "&Salvar".
TEST_F(FrameComBase, CancelarComDadosDigitadosPergunta) {
  TFrameTeste f;
  int salvos = 0;
  QObject::connect(f.btnSalvar, &QPushButton::clicked, [&salvos] { ++salvos; });
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QApplication::setActiveWindow(&f);
  TInteracaoTeste interacao;
  struct Caso {
    const char *nome;
    std::function<void()> digitar;
    QList<int> respostas;
    bool perguntou;
    bool descartou;
  };
  const QList<Caso> casos = {
      {"nada digitado", [] {}, {}, false, true},
      {"preenchido pelo programa", [&] { f.edtNome->setText("XY"); }, {}, false, true},
      {"texto digitado, Nao", [&] { QTest::keyClicks(f.edtNome, "AB"); }, {mrNo}, true, false},
      {"texto digitado, Sim", [&] { QTest::keyClicks(f.edtNome, "AB"); }, {mrYes}, true, true},
      {"caixa marcada, Enter no padrao", [&] { f.chkAtivo->click(); }, {}, true, false},
  };
  const std::pair<const char *, std::function<void()>> cancelamentos[] = {
      {"Esc", [&] { QTest::keyClick(f.edtNome, Qt::Key_Escape); }},
      {"botao Cancelar", [&] { f.btnCancelar->click(); }},
  };
  for (const auto &[via, cancelar] : cancelamentos) {
    for (const Caso &c : casos) {
      SCOPED_TRACE(std::string(via) + ": " + c.nome);
      ModoEdicao = Consulta;
      f.btnAlterar->click();
      ASSERT_EQ(Botoes(f), "SC");
      f.edtNome->setFocus();
      c.digitar();
      interacao.Dialogos.clear();
      interacao.Respostas = c.respostas;
      cancelar();
      ASSERT_EQ(interacao.Dialogos.size(), c.perguntou ? 1 : 0);
      if (c.perguntou) {
        EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("991900 - ")) << interacao.Dialogos[0].texto.toStdString();
        EXPECT_EQ(interacao.Dialogos[0].padrao, static_cast<int>(mbNao));
      }
      EXPECT_EQ(ModoEdicao, c.descartou ? Consulta : Alteracao);
      EXPECT_EQ(Botoes(f), c.descartou ? "AE" : "SC");
      if (!c.descartou) {
        // Still editing: Enter saves.
        f.edtNome->setFocus();
        const int antes = salvos;
        QTest::keyClick(f.edtNome, Qt::Key_Return);
        EXPECT_EQ(salvos, antes + 1);
        EXPECT_EQ(Botoes(f), "AE");
      }
    }
  }
  // Browsing: Enter does nothing.
  const int antes = salvos;
  f.edtNome->setFocus();
  QTest::keyClick(f.edtNome, Qt::Key_Return);
  EXPECT_EQ(salvos, antes);
}

// A register shown for reading keeps its values legible: disabled controls
// draw their text in the normal colour, not in the greyed one.
TEST(FramePadrao, CamposSomenteLeituraLegiveis) {
  TFrameTeste f;
  f.AreaDados()->setEnabled(false);
  for (QWidget *w : {static_cast<QWidget *>(f.edtNome), static_cast<QWidget *>(f.cmbUF),
                     static_cast<QWidget *>(f.chkAtivo)}) {
    const QPalette p = w->palette();
    EXPECT_FALSE(w->isEnabled());
    for (QPalette::ColorRole papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      EXPECT_EQ(p.color(QPalette::Disabled, papel), p.color(QPalette::Active, papel)) << w->metaObject()->className();
  }
}

TEST(FramePadrao, LimparCamposPelaClasseExata) {
  TFrameTeste f;
  f.edtNome->setText("NOME");
  f.cmbUF->setCurrentIndex(1);
  f.chkAtivo->setChecked(true);
  f.edtDerivada->setText("FICA");
  f.cmbEditavel->setCurrentIndex(1);
  f.LimparCampos();
  EXPECT_EQ(f.edtNome->text(), "");
  EXPECT_EQ(f.cmbUF->currentIndex(), -1);
  EXPECT_EQ(f.cmbEditavel->currentIndex(), -1);
  EXPECT_EQ(f.cmbUF->count(), 2); // the items stay
  EXPECT_TRUE(f.chkAtivo->isChecked());
  EXPECT_EQ(f.edtDerivada->text(), "FICA");
}

TEST(FramePadrao, FocoAvancaAoCompletarOCampo) {
  TFrameTeste f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QApplication::setActiveWindow(&f);
  f.edtNome->setFocus();
  QTest::keyClicks(f.edtNome, "ABCD");
  EXPECT_TRUE(f.edtNome->hasFocus());
  QTest::keyClicks(f.edtNome, "E");
  EXPECT_TRUE(f.edtDDD->hasFocus());
  // The Tab typed out of habit right after does not skip the next field;
  // the one after it moves on as always.
  QTest::keyClick(f.edtDDD, Qt::Key_Tab);
  EXPECT_TRUE(f.edtDDD->hasFocus());
  QTest::keyClick(f.edtDDD, Qt::Key_Tab);
  EXPECT_FALSE(f.edtDDD->hasFocus());

  // Full length with a trailing blank: the caret is past the trimmed text.
  f.edtNome->clear();
  f.edtNome->setFocus();
  QTest::keyClicks(f.edtNome, "ABCD ");
  EXPECT_TRUE(f.edtNome->hasFocus());
}

TEST(FramePadrao, SomenteNumerosDescartaOutrasTeclas) {
  TFrameTeste f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.edtDDD->setFocus();
  QTest::keyClicks(f.edtDDD, "6a1-.9 x");
  EXPECT_EQ(f.edtDDD->text(), "619");
  QTest::keyClick(f.edtDDD, Qt::Key_Backspace);
  EXPECT_EQ(f.edtDDD->text(), "61");
}

TEST(UtilitariosGui, FiltrarTeclaNumerica) {
  const std::pair<QChar, QChar> casos[] = {{'0', '0'},   {'9', '9'},         {QChar(8), QChar(8)},
                                           {QChar(9), QChar(9)}, {'a', QChar(0)}, {'-', QChar(0)},
                                           {' ', QChar(0)}, {QChar(13), QChar(0)}};
  for (auto [tecla, esperado] : casos)
    EXPECT_EQ(FiltrarTeclaNumerica(tecla).unicode(), esperado.unicode()) << int(tecla.unicode());
}

class ComboTeste : public TesteComBase {};

TEST_F(ComboTeste, CarregarComboOrdenaEAcrescentaBrancoETodos) {
  // Three texts in no order, one with blanks around it, each with a code.
  const QString tres = "SELECT CAST(' beta ' AS VARCHAR(10)) AS T, 2 AS C FROM RDB$DATABASE UNION ALL "
                       "SELECT 'alfa', 1 FROM RDB$DATABASE UNION ALL SELECT 'Gama', 3 FROM RDB$DATABASE";
  const QString um = "SELECT 'DF' FROM RDB$DATABASE";
  const QString nenhum = "SELECT SG_UF FROM QHBTBT08_UNIDADE_FEDERACAO WHERE 1 = 0";
  struct Caso {
    QString sql;
    bool branco, todos;
    QStringList itens;
    int atual;
  } casos[] = {
      {tres, false, false, {"alfa", "beta", "Gama"}, -1},
      {tres, true, false, {"", "alfa", "beta", "Gama"}, -1},
      {tres, true, true, {"Todos", "", "alfa", "beta", "Gama"}, -1},
      {um, false, true, {"DF"}, 0},     // one item: no "Todos", and it is selected
      {um, true, false, {"", "DF"}, -1}, // the blank makes two
      {nenhum, true, true, {}, -1},      // no row: nothing at all
  };
  QComboBox combo;
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.sql.toStdString() + (c.branco ? " branco" : "") + (c.todos ? " todos" : ""));
    CarregarCombo(&combo, c.sql, c.branco, c.todos);
    QStringList itens;
    for (int i = 0; i < combo.count(); ++i)
      itens << combo.itemText(i);
    EXPECT_EQ(itens, c.itens);
    EXPECT_EQ(combo.currentIndex(), c.atual);
  }
  CarregarCombo(&combo, tres, true, false);
  EXPECT_EQ(CodigoCombo(&combo, 2), 2); // "beta" keeps its code after sorting
  EXPECT_EQ(CodigoCombo(&combo, 0), 0);

  // Only a combo named cmbCBO keeps the blanks.
  QComboBox cbo;
  cbo.setObjectName("cmbCBO");
  CarregarCombo(&cbo, "SELECT CAST(' 5121 ' AS VARCHAR(8)) FROM RDB$DATABASE");
  EXPECT_EQ(cbo.itemText(0), " 5121 ");
  CarregarCombo(&combo, "SELECT CAST(' 5121 ' AS VARCHAR(8)) FROM RDB$DATABASE");
  EXPECT_EQ(combo.itemText(0), "5121");

  CarregarComboZeros(&combo, "SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 12 FROM RDB$DATABASE", 4);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "0007");
  EXPECT_EQ(combo.itemText(1), "0012");
}

} // namespace

#include "framepadrao_teste.moc"
