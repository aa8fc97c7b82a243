// The guide consultation: which guides each kind lists, the workers' page,
// the search, and deleting a processed guide (with its worker lines) puts
// its bond back in the closed movement.

#include "apoio_gui.h"
#include "base_teste.h"

#include "gui/relatorios/consultaguias.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Fixture over the guide tables. The rows inserted in SetUp are what every test's expected lists
// and counts are derived from.
class TelaConsultaGuias : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // File 111 has a protocol, 222 none. Guide 8581: processed, file 222;
    // 8582: not processed, file 111; 8583: not processed, file 222 (never
    // listed).
    const QStringList sql{
        QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, CO_PROTOCOLO) VALUES "
                       "('111', 3, 'P1')"),
        QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO) VALUES ('222', 3)"),
        Guia(QStringLiteral("8581"), QStringLiteral("222"), QStringLiteral("ALFA LTDA"), 11222333000181, true),
        Guia(QStringLiteral("8582"), QStringLiteral("111"), QStringLiteral("BETA LTDA"), 11444777000161, false),
        Guia(QStringLiteral("8583"), QStringLiteral("222"), QStringLiteral("GAMA LTDA"), 11444777000161, false),
        QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                       "NU_CATEGORIA_GUIA, NO_EMPREGADO, VR_DEPOSITO_RESCISAO) VALUES ('8581', 13000000010, "
                       "'2000-01-03', 1, 'ANA PEREIRA', 80)"),
        QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                       "IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 'ALFA LTDA', 'E')"),
        QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (13000000010, 'ANA PEREIRA')"),
        QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (1, 11222333000181, "
                       "13000000010, 1, '2000-01-03', 3)"),
    };
    // The commands run in list order: files first, then guides, then the worker line, company,
    // employee and bond.
    for (const QString &s : sql)
      conexao->ExecutarComando(s);
  }
  // Builds one guide insert. %5 is used twice, so a processed guide gets the same date for
  // DT_QUITACAO and DT_PROCESSAMENTO, while an unprocessed one gets NULL in both. Every guide
  // totals 1234.56.
  static QString Guia(const QString &barras, const QString &arquivo, const QString &nome, qint64 inscricao,
                      bool processada) {
    return QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                          "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DT_RECOLHIMENTO, DT_QUITACAO, "
                          "DT_PROCESSAMENTO, VR_TOTAL_RECOLHIDO) VALUES ('%1', '%2', 1, %3, '%4', '2025-12-15', %5, "
                          "%5, 1234.56)")
        .arg(barras, arquivo, QString::number(inscricao), nome,
             processada ? QStringLiteral("'2025-12-16'") : QStringLiteral("NULL"));
  }
  // Collects one column's text in the order the grid shows it now. It expects an item in every row
  // of that column.
  static QStringList Nomes(const QTableWidget *g, int coluna) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
      r << g->item(i, coluna)->text();
    return r;
  }
};

TEST_F(TelaConsultaGuias, ListasPorTipo) {
  const struct {
    const char *tipo;
    QStringList nomes;
  } casos[] = {{"", {QStringLiteral("ALFA LTDA"), QStringLiteral("BETA LTDA")}},
               {"Informativas", {QStringLiteral("BETA LTDA")}},
               {"Processadas", {QStringLiteral("ALFA LTDA")}}};
  // Type "" lists both listed guides, "Informativas" lists only the unprocessed guide 8582, and
  // "Processadas" lists only 8581.
  for (const auto &c : casos) {
    SCOPED_TRACE(c.tipo);
    TfrmConsultaGuiasTotal janela(QString::fromLatin1(c.tipo));
    EXPECT_TRUE(janela.PreencherEmpresas(true));
    EXPECT_EQ(Nomes(janela.sgEmpresa, 2), c.nomes);
  }
  // Only the guides of one file.
  TfrmConsultaGuiasTotal arquivo(QStringLiteral("Informativas"));
  // Returns false: file 222's only unprocessed guide, 8583, is never listed, so the filter finds
  // nothing.
  EXPECT_FALSE(arquivo.PreencherEmpresas(true, QStringLiteral("222")));
}

// Sorted by company name, Z to A: the first row is BETA, and deleting the
// selected row deletes BETA's guide, not the one loaded first.
TEST_F(TelaConsultaGuias, OrdenadaExcluiAGuiaDaLinhaVista) {
  TInteracaoTeste interacao;
  TfrmConsultaGuiasTotal janela(QString{});
  ASSERT_TRUE(janela.PreencherEmpresas(true));
  EXPECT_EQ(Nomes(janela.sgEmpresa, 2), (QStringList{QStringLiteral("ALFA LTDA"), QStringLiteral("BETA LTDA")}));
  // Sorting column 2 in descending order moves the company that came second to the top row.
  janela.sgEmpresa->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
  EXPECT_EQ(Nomes(janela.sgEmpresa, 2), (QStringList{QStringLiteral("BETA LTDA"), QStringLiteral("ALFA LTDA")}));
  janela.sgEmpresa->clearSelection();
  // Visual row 0 now holds guide 8582, the one loaded second.
  janela.sgEmpresa->selectRow(0);
  interacao.Respostas = {mrYes};
  janela.btnExcluirClick();
  // The delete follows the displayed row: 8582 is gone and 8581 is still there.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = '8582'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = '8581'")), 1);
  // The list filled again keeps the order the user chose.
  EXPECT_EQ(Nomes(janela.sgEmpresa, 2), QStringList{QStringLiteral("ALFA LTDA")});
}

TEST_F(TelaConsultaGuias, TrabalhadoresExcluirEImagem) {
  TInteracaoTeste interacao;
  TfrmConsultaGuiasTotal janela(QString{});
  ASSERT_TRUE(janela.PreencherEmpresas(true));
  janela.resize(760, 360);
  janela.show();
  ASSERT_TRUE(janela.SelecionarGuia(QStringLiteral("8581")));
  // The inscription and the total are shown masked: 11222333000181 becomes "11.222.333/0001-81",
  // and 1234.56 becomes "1.234,56".
  EXPECT_EQ(janela.sgEmpresa->item(0, 1)->text(), QStringLiteral("11.222.333/0001-81"));
  EXPECT_EQ(janela.sgEmpresa->item(0, 4)->text(), QStringLiteral("1.234,56"));
  // The picture is saved to the temp folder on every run, with no condition.
  janela.grab().save(QDir::temp().filePath(QStringLiteral("consulta_guias_empresa.png")));
  // Switching to tab 1 fills the worker grid for the guide that is selected.
  janela.pgcGuias->setCurrentIndex(1);
  ASSERT_EQ(janela.sgTrabalhador->rowCount(), 1);
  EXPECT_EQ(janela.sgTrabalhador->item(0, 0)->text(), QStringLiteral("130.00000.01-0"));
  EXPECT_EQ(janela.sgTrabalhador->item(0, 3)->text(), QStringLiteral("80,00"));
  janela.grab().save(QDir::temp().filePath(QStringLiteral("consulta_guias_trabalhador.png")));

  // Two company rows selected: the workers' page is refused.
  janela.pgcGuias->setCurrentIndex(0);
  // With more than one company row selected, the switch to tab 1 is refused: the tab stays at 0
  // and the last message contains "0229".
  janela.chkSelect->click();
  janela.pgcGuias->setCurrentIndex(1);
  EXPECT_EQ(janela.pgcGuias->currentIndex(), 0);
  ASSERT_FALSE(interacao.Dialogos.isEmpty());
  EXPECT_TRUE(interacao.Dialogos.last().texto.contains(QStringLiteral("0229")));

  // Deleting the processed guide: its worker lines go, the bond is back in state 2.
  janela.SelecionarGuia(QStringLiteral("8581"));
  interacao.Respostas = {mrYes};
  janela.btnExcluirClick();
  EXPECT_EQ(Nomes(janela.sgEmpresa, 2), QStringList{QStringLiteral("BETA LTDA")});
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG09_GUIA_INDIVIDUAL")), 0);
  // The fixture created the bond in movement state 3. Deleting its processed guide moves it to
  // state 2.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 2")), 1);
}

} // namespace
