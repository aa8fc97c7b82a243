// Sorting a grid by its header: each kind of cell sorts by what it shows
// (dates, amounts, masked numbers, names with accents), a second click
// reverses, and the selected row stays with its record.

#include "gui/modelograde.h"
#include "gui/utilitariosgui.h"

#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList Coluna(const QTableWidget *g, int c) {
  QStringList r;
  for (int l = 0; l < g->rowCount(); ++l)
    r << (g->item(l, c) ? g->item(l, c)->text() : QString());
  return r;
}

QTableWidget *Grade(const QList<QStringList> &linhas) {
  auto *g = CriarGradeLeitura({QStringLiteral("Chave"), QStringLiteral("Coluna")}, QStringLiteral("g"), 0, nullptr);
  for (const QStringList &l : linhas) {
    const int n = g->rowCount();
    g->insertRow(n);
    for (int c = 0; c < l.size(); ++c)
      if (!l[c].isNull())
        g->setItem(n, c, new QTableWidgetItem(l[c]));
  }
  return g;
}

TEST(OrdenacaoGrade, CadaTipoDeCelulaOrdenaPeloQueMostra) {
  const struct {
    const char *caso;
    QStringList valores;  // as filled
    QStringList esperado; // ascending
  } casos[] = {
      {"datas", {"05/01/2007", "31/12/2006", "01/02/2006"}, {"01/02/2006", "31/12/2006", "05/01/2007"}},
      {"competencias", {"12/2005", "01/2006", "03/2005"}, {"03/2005", "12/2005", "01/2006"}},
      {"data e hora", {"05/06/2006 11:00:00", "05/06/2006 09:30:00"}, {"05/06/2006 09:30:00", "05/06/2006 11:00:00"}},
      {"valores", {"1.234,50", "99,90", "-3,00", "12.000,00"}, {"-3,00", "99,90", "1.234,50", "12.000,00"}},
      {"documentos", {"130.00000.01-0", "12.000.00000/00", "9"}, {"9", "130.00000.01-0", "12.000.00000/00"}},
      {"nomes", {"Érica", "ana", "BRUNO", "Álvaro"}, {"Álvaro", "ana", "BRUNO", "Érica"}},
      {"em branco primeiro", {"B", QString(), "A"}, {QString(), "A", "B"}},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.caso);
    QList<QStringList> linhas;
    for (const QString &v : c.valores)
      linhas << QStringList{QString::number(linhas.size()), v};
    std::unique_ptr<QTableWidget> g(Grade(linhas));
    OrdenarGrade(g.get(), 1, Qt::AscendingOrder);
    EXPECT_EQ(Coluna(g.get(), 1), c.esperado);
    // Every row moved whole.
    for (int l = 0; l < g->rowCount(); ++l)
      EXPECT_EQ(c.valores.value(g->item(l, 0)->text().toInt()), Coluna(g.get(), 1).at(l));
    // A grid over a model sorts the same way.
    TModeloGrade modelo({QStringLiteral("Chave"), QStringLiteral("Coluna")});
    TLinhasGrade linhasModelo;
    for (const QString &v : c.valores) {
      const int n = static_cast<int>(linhasModelo.size());
      linhasModelo.push_back({{{QString::number(n)}, {v}}, n});
    }
    modelo.Adotar(std::move(linhasModelo));
    modelo.Ordenar(1, Qt::AscendingOrder);
    QStringList ordenados;
    for (int l = 0; l < modelo.rowCount(); ++l) {
      ordenados << modelo.Texto(l, 1);
      EXPECT_EQ(c.valores.value(modelo.Linha(l).Chave.toInt()), modelo.Texto(l, 1));
    }
    EXPECT_EQ(ordenados, c.esperado);
  }
}

// The grid over a model: a header click sorts, a second reverses, the
// selected record stays selected and current without a word to its
// listeners; a filling follows the header; a removed row is gone.
TEST(OrdenacaoGrade, GradeSobreModeloOrdenaEInverteMantendoORegistro) {
  TGradeModelo g({QStringLiteral("Chave"), QStringLiteral("Valor"), QStringLiteral("Data")}, QStringLiteral("g"), 0);
  // A date's sort value, when it has one, decides over its text.
  const auto linha = [](const char *chave, const char *valor, const char *data, const QVariant &ordemData) {
    TLinhaGrade l;
    l.Chave = QString::fromLatin1(chave);
    l.Celulas = {{QString::fromLatin1(chave)}, {QString::fromLatin1(valor)}, {QString::fromLatin1(data), ordemData}};
    return l;
  };
  g.Preencher({linha("A", "10,00", "01/01/2001", 3.0), linha("B", "2,00", "01/01/2001", 2.0),
               linha("C", "2,00", "01/01/2001", 1.0), linha("D", "300,00", "01/01/2001", 4.0)});
  const auto coluna = [&g](int c) {
    QStringList r;
    for (int l = 0; l < g.Linhas(); ++l)
      r << g.Texto(l, c);
    return r;
  };
  g.resize(400, 200);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.SelecionarLinha(0); // "A"
  int sinais = 0;
  QObject::connect(&g, &TGradeModelo::RegistroMudou, [&sinais] { ++sinais; });
  QHeaderView *h = g.horizontalHeader();
  const auto clicar = [h](int c) {
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
  };
  clicar(1);
  EXPECT_EQ(coluna(0), (QStringList{"B", "C", "A", "D"})); // equal amounts keep their order
  EXPECT_EQ(g.LinhaAtual(), 2);
  ASSERT_EQ(g.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(g.selectionModel()->selectedRows().first().row(), 2);
  clicar(1);
  EXPECT_EQ(coluna(0), (QStringList{"D", "A", "B", "C"}));
  EXPECT_EQ(g.Texto(g.LinhaAtual(), 0), QStringLiteral("A"));
  // The dates show alike: their sort values order them.
  clicar(2);
  EXPECT_EQ(coluna(0), (QStringList{"C", "B", "A", "D"}));
  EXPECT_EQ(sinais, 0); // the same record stays selected
  g.SelecionarLinha(g.Modelo()->Procurar(QStringLiteral("D")));
  EXPECT_EQ(sinais, 1);

  // Rows filled in again follow the order the header shows.
  g.Preencher({linha("E", "1,00", "02/02/2002", {}), linha("F", "5,00", "03/03/2003", {}),
               linha("G", "3,00", "01/01/2001", {})});
  EXPECT_EQ(g.LinhaAtual(), -1);
  EXPECT_EQ(coluna(2), (QStringList{"01/01/2001", "02/02/2002", "03/03/2003"}));
  g.Modelo()->RemoverLinha(g.Modelo()->Procurar(QStringLiteral("E")));
  EXPECT_EQ(coluna(0), (QStringList{"G", "F"}));
  EXPECT_EQ(g.Modelo()->Procurar(QStringLiteral("E")), -1);
}

TEST(OrdenacaoGrade, CliqueNoCabecalhoOrdenaEInverteMantendoASelecao) {
  std::unique_ptr<QTableWidget> g(Grade({{"A", "10,00"}, {"B", "2,00"}, {"C", "2,00"}, {"D", "300,00"}}));
  g->resize(300, 200);
  g->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
  g->selectRow(0); // "A"
  int sinais = 0;
  QObject::connect(g.get(), &QTableWidget::itemSelectionChanged, [&sinais] { ++sinais; });
  QHeaderView *h = g->horizontalHeader();
  const QPoint centro(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(Coluna(g.get(), 0), (QStringList{"B", "C", "A", "D"})); // equal amounts keep their order
  EXPECT_EQ(g->currentRow(), 2);
  EXPECT_EQ(g->item(g->currentRow(), 0)->text(), QStringLiteral("A"));
  ASSERT_EQ(g->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(g->selectionModel()->selectedRows().first().row(), 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(Coluna(g.get(), 0), (QStringList{"D", "A", "B", "C"}));
  EXPECT_EQ(g->item(g->currentRow(), 0)->text(), QStringLiteral("A"));
  EXPECT_EQ(sinais, 0); // the same record stays selected

  // Rows filled in again follow the order the header shows.
  g->setRowCount(0);
  for (const char *v : {"1,00", "5,00", "3,00"}) {
    const int n = g->rowCount();
    g->insertRow(n);
    g->setItem(n, 1, new QTableWidgetItem(QString::fromLatin1(v)));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(Coluna(g.get(), 1), (QStringList{"5,00", "3,00", "1,00"}));
}

// Grids whose items carry their own order (the balance windows): the second
// click on a header reverses.
TEST(OrdenacaoGrade, ItensComOrdemPropriaInvertemNoSegundoClique) {
  QTableWidget g(0, 1);
  OrdenarItensPeloCabecalho(&g);
  for (const char *v : {"b", "c", "a"}) {
    g.insertRow(g.rowCount());
    g.setItem(g.rowCount() - 1, 0, new QTableWidgetItem(QString::fromLatin1(v)));
  }
  g.resize(200, 150);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QHeaderView *h = g.horizontalHeader();
  const QPoint centro(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centro);
  const bool crescente = h->sortIndicatorOrder() == Qt::AscendingOrder;
  EXPECT_EQ(Coluna(&g, 0), crescente ? QStringList({"a", "b", "c"}) : QStringList({"c", "b", "a"}));
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centro);
  EXPECT_EQ(Coluna(&g, 0), crescente ? QStringList({"c", "b", "a"}) : QStringList({"a", "b", "c"}));
}

TEST(OrdenacaoGrade, CodigoDeBarrasEmGrupos) {
  const QString barras = QStringLiteral("85810000012345600000000000000000000000000111");
  EXPECT_EQ(CodigoEmGrupos(barras),
            QStringLiteral("85810000012 34560000000 00000000000 00000000111"));
  EXPECT_EQ(CodigoEmGrupos(QStringLiteral(" 123 ")), QStringLiteral("123"));
}

} // namespace

namespace {

// A narrow dialog is widened as it is shown so that its whole title fits;
// a fixed-size one keeps its height; none grows past the screen.
TEST(TituloInteiro, DialogoAlargadoAoMostrar) {
  InstalarTitulosInteiros();
  QDialog estreito;
  estreito.setWindowTitle(QStringLiteral("Confirmação de Atualização de Saldo Rescisório"));
  estreito.resize(200, 120);
  QDialog fixo;
  fixo.setWindowTitle(estreito.windowTitle());
  fixo.setFixedSize(220, 90);
  QDialog enorme;
  enorme.setWindowTitle(QString(400, QLatin1Char('M')));
  for (QDialog *d : {&estreito, &fixo, &enorme}) {
    d->show();
    QCoreApplication::processEvents();
  }
  EXPECT_GE(estreito.width(), LarguraTitulo(&estreito));
  EXPECT_GE(fixo.width(), LarguraTitulo(&fixo));
  EXPECT_EQ(fixo.height(), 90);
  EXPECT_LE(enorme.width(), enorme.screen()->availableGeometry().width());
  InstalarTitulosInteiros(false);
  QDialog depois;
  depois.setWindowTitle(estreito.windowTitle());
  depois.resize(200, 120);
  depois.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(depois.width(), 200);
}

} // namespace
