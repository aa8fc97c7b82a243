// The simulation window: its company and worker grids carry the amounts of
// the calculation, for every scope; a scope without a participating bond
// answers "FE0108".

#include "apoio_gui.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "cadastro/vinculo_fixture.h"
#include "calculo/calculo.h"
#include "gui/movimento/detalhesrecolemp.h"
#include "gui/movimento/simulamovimento.h"
#include "util/utilitarios.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace {

class TelaSimulacao : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test gets its own copy of the index model database, connected through ConectarBase, and
    // then the script adds the movement data.
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    // One worker of "Padaria João Ltda" in movement state 1 (total 779,31).
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    // The ASSERT in SetUp stops the test when the tree cannot be built, because the scopes passed
    // to CalcularSimulacao rely on its nodes.
    ASSERT_TRUE(Arvore().MontarArvore());
  }
  // The global connection is set to null before the connection is destroyed, and the folder
  // holding the copied base is removed last.
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // The tree node of the bakery's record of a kind ("E" company, "F" worker).
  quintptr No(const QString &tipo) const {
    // No scans the tree records for the first one of the given kind with inscription
    // 11222333000181, and returns its node. It returns 0 when none matches, the same value passed
    // for the "all" scope.
    for (const TRecArvore &r : Arvore().Registros())
      if (r.TipoNo == tipo && r.Inscricao == 11222333000181LL)
        return r.No;
    return 0;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  // interacao lives for the whole test, so a dialog shown by any step is recorded. Tests end by
  // checking that none was shown.
  TInteracaoTeste interacao;
};

TEST_F(TelaSimulacao, GradesMostramOsValoresDoCalculo) {
  TCalculo calculo;
  // The direct calculation for this bond key is the reference value. The ASSERT fixes it at
  // 779.31, so a change in the calculation fails here before any grid check.
  const double esperado = calculo.Calcular(TChaveVinculo{1, 11222333000181LL, 13000000010LL, 1,
                                                         CodificarData(2000, 1, 3)});
  ASSERT_DOUBLE_EQ(esperado, 779.31);
  const struct {
    int escopo;
    QString tipoNo;
  } casos[] = {{esTodos, QString()}, {esEmpresa, QStringLiteral("E")}, {esVinculo, QStringLiteral("F")}};
  for (const auto &c : casos) {
    SCOPED_TRACE(c.escopo);
    TResultadoSimulacao r = CalcularSimulacao(c.escopo, c.tipoNo.isEmpty() ? 0 : No(c.tipoNo));
    ASSERT_TRUE(r.Codigo.isEmpty()) << r.Codigo.toStdString();
    ASSERT_EQ(r.Empresas.size(), 1);
    ASSERT_EQ(r.Trabalhadores.size(), 1);
    EXPECT_DOUBLE_EQ(r.Trabalhadores.at(0).ValTotRec, esperado);

    // The window is built only from the result; the grids show amounts with a decimal comma and
    // thousands dots.
    TfrmSimulaMovimento janela(r);
    ASSERT_EQ(janela.strgrdEmpresa->rowCount(), 1);
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 0)->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 1)->text(), QStringLiteral("PADARIA JOÃO LTDA"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 2)->text(), QStringLiteral("05/06/2006"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 3)->text(), QStringLiteral("779,31"));
    // The worker grid is read after switching to the second tab, the page the window fills for the
    // company in view.
    janela.pgcSimulacao->setCurrentIndex(1);
    ASSERT_EQ(janela.strgrdTrabalhador->rowCount(), 1);
    EXPECT_EQ(janela.strgrdTrabalhador->item(0, 1)->text(), QStringLiteral("ANA PEREIRA"));
    EXPECT_EQ(janela.strgrdTrabalhador->item(0, 3)->text(), QStringLiteral("779,31"));
    EXPECT_TRUE(janela.btnDetalhes->isVisibleTo(&janela));
  }
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
}

// At 1024x768 the simulation's grids show the inscription, the PIS, the
// dates and the amounts whole on one line.
TEST_F(TelaSimulacao, GradesNaoCortamValoresEm1024x768) {
  TResultadoSimulacao r = CalcularSimulacao(esTodos, 0);
  ASSERT_TRUE(r.Codigo.isEmpty()) << r.Codigo.toStdString();
  TfrmSimulaMovimento janela(r);
  // The window is sized before it is shown, so the layout is measured at this size. After the
  // events are processed, an empty list from TextosCortados means no cell text is cut.
  janela.resize(1008, 720);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  QApplication::processEvents();
  EXPECT_EQ(TextosCortados(janela.strgrdEmpresa, 1), QStringList());
  janela.pgcSimulacao->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_EQ(janela.strgrdTrabalhador->rowCount(), 1);
  EXPECT_EQ(TextosCortados(janela.strgrdTrabalhador, 1), QStringList());
}

// Companies sorted by name, Z to A: the first row is the CEI company, shown
// with its mask, and the workers' page shows that company's worker.
TEST_F(TelaSimulacao, EmpresasOrdenadasMostramOsTrabalhadoresDaLinhaVista) {
  TResultadoSimulacao r;
  // The second company has a 12-digit inscription of type 2. Its grid cell shows that number
  // masked as 12.345.67890/12.
  r.Empresas << TEmpresaSimulada{1, 11222333000181LL, QStringLiteral("Alfa Ltda"), 10}
             << TEmpresaSimulada{2, 123456789012LL, QStringLiteral("Beta Obras"), 20};
  TTrabalhadorSimulado ana, bia;
  ana.TipoInscricao = 1, ana.Inscricao = 11222333000181LL, ana.Pis = 13000000010LL, ana.NomeTrabalhador = "ANA";
  bia.TipoInscricao = 2, bia.Inscricao = 123456789012LL, bia.Pis = 12000000071LL, bia.NomeTrabalhador = "BIA";
  r.Trabalhadores << ana << bia;
  TfrmSimulaMovimento janela(r);
  // Setting the sort indicator on column 1 in descending order re-sorts the grid. "Beta Obras"
  // comes before "Alfa Ltda", so row 0 is the second company entered.
  janela.strgrdEmpresa->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
  EXPECT_EQ(janela.strgrdEmpresa->item(0, 0)->text(), QStringLiteral("12.345.67890/12"));
  janela.strgrdEmpresa->selectRow(0);
  // The workers page follows the selected grid row, not the entry order, so only BIA appears and
  // the company name is shown upper-case.
  janela.pgcSimulacao->setCurrentIndex(1);
  EXPECT_EQ(janela.edtRazaoSocial->text(), QStringLiteral("BETA OBRAS"));
  ASSERT_EQ(janela.strgrdTrabalhador->rowCount(), 1);
  EXPECT_EQ(janela.strgrdTrabalhador->item(0, 1)->text(), QStringLiteral("BIA"));
}

TEST_F(TelaSimulacao, DetalhesMostramAsQuatroParcelas) {
  const TResultadoSimulacao r = CalcularSimulacao(esTodos, 0);
  ASSERT_TRUE(r.Codigo.isEmpty());
  // The detail window gets the worker list and shows entry 0. The cases look up each value label
  // by group title and field caption.
  TfrmDetalhesRecolEmp detalhes(r.Trabalhadores);
  ASSERT_TRUE(detalhes.MostrarTrabalhador(0));
  const struct {
    QString grupo, campo, texto;
  } casos[] = {
      {QStringLiteral("Mês Anterior à Rescisão"), QStringLiteral("Depósito:"), QStringLiteral("98,76")},
      {QStringLiteral("Mês Anterior à Rescisão"), QStringLiteral("Contrib. Social:"), QStringLiteral("6,17")},
      {QStringLiteral("Mês Anterior à Rescisão"), QStringLiteral("Data Devida:"), QStringLiteral("07/06/2006")},
      {QStringLiteral("Mês de Rescisão"), QStringLiteral("Depósito:"), QStringLiteral("80,00")},
      {QStringLiteral("Multa Rescisória"), QStringLiteral("Saldo Rescisório:"), QStringLiteral("1.178,76")},
      {QStringLiteral("Multa Rescisória"), QStringLiteral("Depósito:"), QStringLiteral("471,50")},
      {QStringLiteral("Aviso Prévio Indenizado"), QStringLiteral("Data Devida:"), QString()},
  };
  for (const auto &c : casos) {
    QLabel *l = detalhes.Valor(c.grupo, c.campo);
    ASSERT_NE(l, nullptr) << c.grupo.toStdString() << c.campo.toStdString();
    EXPECT_EQ(l->text(), c.texto) << c.grupo.toStdString() << c.campo.toStdString();
  }
  EXPECT_EQ(detalhes.lblTotalRecolher->text(), QStringLiteral("779,31"));
  EXPECT_EQ(detalhes.lblTotalTrabalhador->text(), QStringLiteral("650,26"));
  // With a single worker, neither navigation button is enabled.
  EXPECT_FALSE(detalhes.btnAnterior->isEnabled());
  EXPECT_FALSE(detalhes.btnProximo->isEnabled());
}

// "&Anterior"/"&Próximo" of the detail window follow the worker grid (names
// in order), not the order the calculation produced the workers in.
TEST_F(TelaSimulacao, DetalhesPercorremAsLinhasDaGrade) {
  // A second worker of the bakery, with a smaller PIS and a name after ANA's.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, "
      "DT_NASCIMENTO) VALUES (12000000004, 7, 'BRUNO COSTA', 7654321, 321, '1', '1981-01-02')"));
  // The bond row is copied for the new PIS, with movement state 1 and validation 'N'. The next
  // insert copies the termination data with the dispute, notice and alimony amounts set to zero.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, "
      "QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) "
      "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, 12000000004, NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, "
      "CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, 1, "
      "DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, 'N' FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000010"));
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, "
      "IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) SELECT "
      "NU_TIPO_INSO_EMPRA, NU_INSCRICAO, 12000000004, NU_CATEGORIA, DT_ADMISSAO_VINCULO, 0, "
      "VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, 0, 'N', 0, 'E', VR_SALDO_RESCISORIO FROM "
      "QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = 13000000010"));
  // The tree is rebuilt so the calculation sees the new bond.
  ASSERT_TRUE(Arvore().MontarArvore());
  TResultadoSimulacao r = CalcularSimulacao(esTodos, 0);
  ASSERT_TRUE(r.Codigo.isEmpty()) << r.Codigo.toStdString();
  ASSERT_EQ(r.Trabalhadores.size(), 2);
  // The window gets the workers in the opposite order of the grid's.
  std::sort(r.Trabalhadores.begin(), r.Trabalhadores.end(),
            [](const TTrabalhadorSimulado &a, const TTrabalhadorSimulado &b) {
              // Sorting names in descending upper-case order puts BRUNO first, the reverse of the
              // grid's order. Only the grid can then account for ANA leading in the detail window.
              return a.NomeTrabalhador.toUpper() > b.NomeTrabalhador.toUpper();
            });
  ASSERT_EQ(r.Trabalhadores.at(0).Pis, 12000000004LL);

  TfrmSimulaMovimento janela(r);
  janela.pgcSimulacao->setCurrentIndex(1);
  ASSERT_EQ(janela.strgrdTrabalhador->rowCount(), 2);
  EXPECT_EQ(janela.strgrdTrabalhador->item(0, 1)->text(), QStringLiteral("ANA PEREIRA"));
  EXPECT_EQ(janela.strgrdTrabalhador->item(1, 1)->text(), QStringLiteral("BRUNO COSTA"));
  // TrabalhadoresDaGrade returns the workers in the grid's row order, and this list is what the
  // detail window navigates.
  const QList<TTrabalhadorSimulado> grade = janela.TrabalhadoresDaGrade();
  ASSERT_EQ(grade.size(), 2);
  EXPECT_EQ(grade.at(0).Pis, 13000000010LL);
  EXPECT_EQ(grade.at(1).Pis, 12000000004LL);

  TfrmDetalhesRecolEmp detalhes(grade);
  ASSERT_TRUE(detalhes.MostrarTrabalhador(0));
  EXPECT_EQ(detalhes.lblNome->text(), QStringLiteral("ANA PEREIRA"));
  EXPECT_FALSE(detalhes.btnAnterior->isEnabled());
  ASSERT_TRUE(detalhes.btnProximo->isEnabled());
  detalhes.btnProximo->click();
  EXPECT_EQ(detalhes.LinhaAtual(), 1);
  EXPECT_EQ(detalhes.lblNome->text(), QStringLiteral("BRUNO COSTA"));
  EXPECT_TRUE(detalhes.btnAnterior->isEnabled());
  EXPECT_FALSE(detalhes.btnProximo->isEnabled());
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
}

TEST_F(TelaSimulacao, SemVinculoMarcadoAvisa0108) {
  // With every bond set to state 0, no bond takes part. All three scopes answer FE0108, the
  // company and bond scopes using nodes from the rebuilt tree.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
  ASSERT_TRUE(Arvore().MontarArvore());
  for (int escopo : {esTodos, esEmpresa, esVinculo})
    EXPECT_EQ(CalcularSimulacao(escopo, escopo == esTodos ? 0 : No(escopo == esEmpresa ? QStringLiteral("E")
                                                                                        : QStringLiteral("F")))
                  .Codigo,
              QStringLiteral("FE0108"));
}

} // namespace
