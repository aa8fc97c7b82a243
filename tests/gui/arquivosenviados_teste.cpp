// The sent-files window: the registered files are listed with their details,
// and deleting a file removes its registry row, its company guides and their
// worker lines, leaving the other file untouched.

#include "apoio_gui.h"
#include "base_teste.h"

#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/relatorios/previsualizacao.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Two termination files, each with one company, one worker, one company
// guide with one worker line and two stored lines.
QStringList Registro(const QString &id, const QString &barras, const QString &gerado) {
  // Each string is one statement, run in list order by the caller. In the registry row %1 is the
  // file id and %2 the generation timestamp. The company guide is keyed by bar code and file id,
  // and the worker line by bar code alone. A distinct id and code per file therefore gives two
  // sets of rows that a deletion test can tell apart.
  return {
      QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO, "
                     "DT_GERACAO_ARQUIVO) VALUES ('%1', 3, '/tmp/GuiaZORV.ZVF', '%2')")
          .arg(id, gerado),
      QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA VALUES ('%1', 1, '00')").arg(id),
      QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA VALUES ('%1', 2, '90')").arg(id),
      QStringLiteral("INSERT INTO QHBTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                     "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                     "DT_RECOLHIMENTO_ENVIO_EMPRESA) VALUES ('%1', 1, 11222333000181, 'PADARIA', 1234.5, '%2', "
                     "'2006-06-05')")
          .arg(id, barras),
      QStringLiteral("INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                     "NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                     "VR_TOTAL_RECOLHIDO) VALUES ('%1', 1, 11222333000181, 13000000010, 1, '2000-01-03', "
                     "'ANA PEREIRA', 1234.5)")
          .arg(id),
      QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO) VALUES ('%1', "
                     "'%2')")
          .arg(barras, id),
      QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                     "NU_CATEGORIA_GUIA) VALUES ('%1', 13000000010, '2000-01-03', 1)")
          .arg(barras),
  };
}

// Each test starts with files 111 and 222 stored. They were generated a day apart, so a sort by
// generation date has a known order.
class TelaArquivosEnviados : public TesteComBase {
protected:
  void SetUp() override {
    // The base setup runs before any insert, because the rows go through the connection the
    // fixture works with.
    TesteComBase::SetUp();
    // Both files' statements are joined into one list. The timestamps 2006-06-05 10:00 and
    // 2006-06-06 11:00 make 222 the newer file.
    for (const QString &sql : Registro(QStringLiteral("111"), QStringLiteral("B111"), QStringLiteral("2006-06-05 10:00:00")) +
                                  Registro(QStringLiteral("222"), QStringLiteral("B222"), QStringLiteral("2006-06-06 11:00:00")))
      conexao->ExecutarComando(sql);
  }
  // The rows left for each file: registry, company guides, worker lines.
  QList<int> Restantes(const QString &id, const QString &barras) {
    // With these fixtures each count is 0 or 1, so a fully deleted file gives {0, 0, 0} and an
    // untouched one {1, 1, 1}. The worker lines are counted by bar code, the key the inserted line
    // carries.
    return {Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '%1'").arg(id)),
            Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = '%1'")
                       .arg(id)),
            Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '%1'").arg(barras))};
  }
  // Scans the identifier column rather than trusting a row position, so the result holds after
  // sorting. It returns -1 when no row shows the id, which lets a test prove a deleted file is
  // gone.
  int Linha(const TfrmArquivosEnviadosCx &j, const QString &id) {
    for (int l = 0; l < j.sgEnvio->Linhas(); ++l)
      if (j.sgEnvio->Texto(l, TfrmArquivosEnviadosCx::colIdentificador) == id)
        return l;
    return -1;
  }
  // Records every dialog the window raises and supplies the answers queued in Respostas, in order.
  TInteracaoTeste interacao;
};

// Loads both files, checks how one row is formatted, then opens the details of that row.
TEST_F(TelaArquivosEnviados, ListaEDetalhesDoArquivo) {
  TfrmArquivosEnviadosCx janela;
  ASSERT_TRUE(janela.Carregar());
  ASSERT_EQ(janela.sgEnvio->Linhas(), 2);
  const int linha = Linha(janela, QStringLiteral("111"));
  ASSERT_GE(linha, 0);
  // NU_ARQUIVO 3 from Registro shows unchanged as text.
  EXPECT_EQ(janela.sgEnvio->Texto(linha, TfrmArquivosEnviadosCx::colTipo), QStringLiteral("3"));
  // The stored timestamp 2006-06-05 10:00:00 shows day first with the time kept.
  EXPECT_EQ(janela.sgEnvio->Texto(linha, TfrmArquivosEnviadosCx::colGeracao),
            QStringLiteral("05/06/2006 10:00:00"));
  // The save button and the details page both follow the selected row.
  janela.sgEnvio->selectRow(linha);
  EXPECT_TRUE(janela.btnSalvarArquivo->isVisibleTo(&janela));
  // Page 1 of pgcArquivos holds the details of the selected file.
  janela.pgcArquivos->setCurrentIndex(1);
  EXPECT_EQ(janela.pgcArquivos->currentIndex(), 1);
  ASSERT_EQ(janela.sgEmpresa->Linhas(), 1);
  // The inscription 11222333000181 is shown with the CNPJ mask.
  EXPECT_EQ(janela.sgEmpresa->Texto(0, 0), QStringLiteral("11.222.333/0001-81"));
  // The amount 1234.5 shows with a dot for thousands, a comma for decimals and two places.
  EXPECT_EQ(janela.sgEmpresa->Texto(0, 3), QStringLiteral("1.234,50"));
  EXPECT_EQ(janela.lblDataRecolhimento->text(), QStringLiteral("05/06/2006"));
  ASSERT_EQ(janela.sgTrabalhador->Linhas(), 1);
  EXPECT_EQ(janela.sgTrabalhador->Texto(0, 1), QStringLiteral("ANA PEREIRA"));
  // Loading and browsing raise no dialog at all.
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
}

// At 1024x768 (the window as AjustarATela sizes it there) the details show
// amounts, inscriptions, keys, dates and titles whole on one line; the long
// company name takes what is left, with a horizontal scroll bar if need be.
TEST_F(TelaArquivosEnviados, DetalhesNaoCortamValoresEm1024x768) {
  // A 48-character bar code, so the code column has a long value to fit.
  const QString linha = QStringLiteral("858000000366123412341234123412341234123412341234");
  for (const QString &sql : Registro(QStringLiteral("333"), linha, QStringLiteral("2006-06-07 12:00:00")))
    conexao->ExecutarComando(sql);
  // The amount 3612345.45 becomes the 12-character text 3.612.345,45. Together with the very long
  // name, both extremes land in the company grid.
  conexao->ExecutarComando(QStringLiteral(
      "UPDATE QHBTBG15_ENVIO_EMPRESA SET VR_TOTAL_RECOLHIDO = 3612345.45, NO_RAZAO_SOCIAL = "
      "'PADARIA E CONFEITARIA SAO JOAO BATISTA DOS MILAGRES DO SERTAO NORDESTINO LTDA', "
      "DT_PROCESSAMENTO = '2006-06-20' WHERE NU_IDENTIFICADOR_ARQUIVO = '333'"));
  conexao->ExecutarComando(QStringLiteral(
      "UPDATE QHBTBG16_ENVIO_EMPREGADO SET VR_TOTAL_RECOLHIDO = 3612345.45 WHERE NU_IDENTIFICADOR_ARQUIVO = '333'"));
  TfrmArquivosEnviadosCx janela;
  ASSERT_TRUE(janela.Carregar());
  janela.resize(1008, 720);
  // The window is shown and exposed so its layout gives the columns real widths before anything is
  // measured.
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  janela.sgEnvio->selectRow(Linha(janela, QStringLiteral("333")));
  // By the mouse, as a user opens it: the page's layout while the button is
  // down is no width of the user's.
  QTabBar *abas = janela.pgcArquivos->tabBar();
  // The center of tab 1's rectangle is where a user's click lands.
  QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
  ASSERT_EQ(janela.pgcArquivos->currentIndex(), 1);
  // Lets the layout work queued by the page change finish before the columns are measured.
  QApplication::processEvents();
  ASSERT_EQ(janela.sgEmpresa->Linhas(), 1);
  EXPECT_EQ(janela.sgEmpresa->Texto(0, 3), QStringLiteral("3.612.345,45"));
  // An empty list from TextosCortados is the passing result for this grid.
  EXPECT_EQ(TextosCortados(janela.sgEmpresa, 1), QStringList());
  // Tab 1 of pgcDetalhes holds the worker grid and is opened the same way.
  QTabBar *detalhes = janela.pgcDetalhes->tabBar();
  QTest::mouseClick(detalhes, Qt::LeftButton, {}, detalhes->tabRect(1).center());
  QApplication::processEvents();
  EXPECT_EQ(TextosCortados(janela.sgTrabalhador, 1), QStringList());
  janela.pgcArquivos->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(TextosCortados(janela.sgEnvio, TfrmArquivosEnviadosCx::colNome), QStringList());
}

// Deletes file 111 with "Yes" queued, then checks both the messages and the rows left in each
// table.
TEST_F(TelaArquivosEnviados, ExcluirRemoveGuiasELinhas) {
  TfrmArquivosEnviadosCx janela;
  ASSERT_TRUE(janela.Carregar());
  janela.sgEnvio->selectRow(Linha(janela, QStringLiteral("111")));
  // The single queued answer goes to the confirmation. The second dialog comes after the deletion
  // has been done.
  interacao.Respostas = {mrYes};
  janela.btnExcluirClick();
  ASSERT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_TRUE(interacao.Dialogos.at(0).texto.startsWith(QStringLiteral("AE0036")));
  EXPECT_TRUE(interacao.Dialogos.at(1).texto.startsWith(QStringLiteral("AE0068")));
  // The grid drops from two rows to one.
  EXPECT_EQ(janela.sgEnvio->Linhas(), 1);
  EXPECT_EQ(Linha(janela, QStringLiteral("111")), -1);
  // All three tables lose 111's rows while 222 keeps {1, 1, 1}. The deletion is therefore scoped
  // to one file id and its bar code.
  EXPECT_EQ(Restantes(QStringLiteral("111"), QStringLiteral("B111")), (QList<int>{0, 0, 0}));
  EXPECT_EQ(Restantes(QStringLiteral("222"), QStringLiteral("B222")), (QList<int>{1, 1, 1}));
}

// Sorted by generation date, newest first: the first row is file 222, and
// the details and the deletion act on it.
TEST_F(TelaArquivosEnviados, OrdenadaAsAcoesUsamALinhaVista) {
  TfrmArquivosEnviadosCx janela;
  ASSERT_TRUE(janela.Carregar());
  // With no selection made by the user, the first loaded row, 111, is current.
  ASSERT_EQ(janela.IdentificadorSelecionado(), QStringLiteral("111")); // the load order
  // Setting the sort indicator sorts the grid. Descending generation date puts 06/06 above 05/06.
  janela.sgEnvio->horizontalHeader()->setSortIndicator(TfrmArquivosEnviadosCx::colGeracao, Qt::DescendingOrder);
  EXPECT_EQ(janela.sgEnvio->Texto(0, TfrmArquivosEnviadosCx::colGeracao), QStringLiteral("06/06/2006 11:00:00"));
  EXPECT_EQ(janela.IdentificadorSelecionado(), QStringLiteral("111")); // the selection follows its file
  janela.sgEnvio->selectRow(0);
  // After the sort the first row is 222. This shows the selection maps to the row as seen, not to
  // its load position.
  EXPECT_EQ(janela.IdentificadorSelecionado(), QStringLiteral("222"));
  janela.pgcArquivos->setCurrentIndex(1);
  EXPECT_EQ(janela.lblDataGeracao->text(), QStringLiteral("06/06/2006 11:00:00"));
  ASSERT_EQ(janela.sgEmpresa->Linhas(), 1);
  EXPECT_EQ(janela.sgEmpresa->Texto(0, 4), QStringLiteral("B222")); // short codes stay as they are
  janela.pgcArquivos->setCurrentIndex(0);
  interacao.Respostas = {mrYes};
  // Deletion acts on the row now selected, 222, and leaves 111.
  janela.btnExcluirClick();
  EXPECT_EQ(Restantes(QStringLiteral("222"), QStringLiteral("B222")), (QList<int>{0, 0, 0}));
  EXPECT_EQ(Restantes(QStringLiteral("111"), QStringLiteral("B111")), (QList<int>{1, 1, 1}));
  ASSERT_EQ(janela.sgEnvio->Linhas(), 1);
  EXPECT_EQ(janela.sgEnvio->Texto(0, TfrmArquivosEnviadosCx::colIdentificador), QStringLiteral("111"));
}

// Only the registry table is emptied; the guide and worker rows remain. The registry alone
// therefore decides whether Carregar fails, with exactly one AE0310 dialog.
TEST_F(TelaArquivosEnviados, SemArquivoAvisa0310) {
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG13_ARQUIVO"));
  TfrmArquivosEnviadosCx janela;
  EXPECT_FALSE(janela.Carregar());
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.at(0).texto.startsWith(QStringLiteral("AE0310")));
}

TEST_F(TelaArquivosEnviados, LocalizarEImprimir) {
  // Gives file 222 a 32-character protocol so a protocol search has something to match.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET CO_PROTOCOLO = "
                                          "'ABCDEFGH12345678ABCDEFGH12345678' WHERE NU_IDENTIFICADOR_ARQUIVO = '222'"));
  TfrmArquivosEnviadosCx janela;
  ASSERT_TRUE(janela.Carregar());
  // On the list: a protocol as the dialog hands it (dots, blanks).
  ASSERT_TRUE(janela.Localizar(QStringLiteral("PROTOCOLO-ABCDEFGH.12345678.        .        ")));
  EXPECT_EQ(janela.IdentificadorSelecionado(), QStringLiteral("222"));
  // An inscription held by both files asks which one.
  bool perguntou = false;
  // The zero-delay timer fires once the modal chooser runs its own event loop, while Localizar is
  // blocked inside it. The timer checks that both files are offered, picks the second row and
  // accepts the dialog.
  QTimer::singleShot(0, [&perguntou] {
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (d && d->objectName() == QLatin1String("frmSelecaoArquivo")) {
      perguntou = d->findChild<QTableWidget *>()->rowCount() == 2;
      d->findChild<QTableWidget *>()->setCurrentCell(1, 0);
      d->accept();
    }
  });
  // Both files carry inscription 11222333000181, so the chooser must appear.
  ASSERT_TRUE(janela.Localizar(QStringLiteral("INSCRICAO-11222333000181")));
  EXPECT_TRUE(perguntou);
  // No file has this PIS, so Localizar returns false and AE0092 is the last dialog.
  EXPECT_FALSE(janela.Localizar(QStringLiteral("PIS/PASEP-99999999999")));
  EXPECT_TRUE(interacao.Dialogos.last().texto.startsWith(QStringLiteral("AE0092")));

  // On the details: the worker by part of the name, the company by a PIS it holds.
  janela.sgEnvio->selectRow(Linha(janela, QStringLiteral("111")));
  // Opens the details page, then the worker tab, so the next searches run on the details.
  janela.pgcArquivos->setCurrentIndex(1);
  janela.pgcDetalhes->setCurrentIndex(1);
  // "PEREIRA" is part of "ANA PEREIRA", the only worker line, so row 0 becomes current.
  EXPECT_TRUE(janela.Localizar(QStringLiteral("NOME-PEREIRA")));
  EXPECT_EQ(janela.sgTrabalhador->LinhaAtual(), 0);
  janela.pgcDetalhes->setCurrentIndex(0);
  // The search starts on the company tab and ends on tab 1.
  EXPECT_TRUE(janela.Localizar(QStringLiteral("PIS/PASEP-13000000010")));
  EXPECT_EQ(janela.pgcDetalhes->currentIndex(), 1);

  // "&Imprimir": the report of the file.
  QString titulo;
  // The same deferred pattern as the chooser. Accepting the preview lets btnImprimirClick return.
  QTimer::singleShot(0, [&titulo] {
    if (auto *previa = qobject_cast<TQReportPreview *>(QApplication::activeModalWidget())) {
      titulo = previa->windowTitle();
      previa->accept();
    }
  });
  janela.btnImprimirClick();
  EXPECT_EQ(titulo, QStringLiteral("Relatório de Arquivos Enviados"));
}

} // namespace
