// The simulation window: its company and worker grids carry the amounts of
// the calculation, for every scope; a scope without a participating bond
// answers "FE0108".

#include "apoio_gui.h"

#include "app/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "cadastro/vinculo_fixture.h"
#include "calculo/calculo.h"
#include "gui/movimento/detalhesrecolemp.h"
#include "gui/movimento/simulamovimento.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class TelaSimulacao : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    QDir().mkpath(pasta->Caminho() + QStringLiteral("BD"));
    QFile::remove(pasta->Banco());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), pasta->Banco()));
    QFile::setPermissions(pasta->Banco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DefinirPastaPrograma(pasta->Caminho());
    conexao = std::make_unique<TIbxUtils>();
    conexao->NomeBanco = pasta->Banco();
    conexao->Usuario = QStringLiteral("SYSDBA");
    conexao->Senha = QStringLiteral("lorhavend");
    conexao->Conectar();
    DefinirConexaoGlobal(conexao.get());
    // One worker of "Padaria João Ltda" in movement state 1 (total 779,31).
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    ASSERT_TRUE(Arvore().MontarArvore());
  }
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // The tree node of the bakery's record of a kind ("E" company, "F" worker).
  quintptr No(const QString &tipo) const {
    for (const TRecArvore &r : Arvore().Registros())
      if (r.TipoNo == tipo && r.Inscricao == 11222333000181LL)
        return r.No;
    return 0;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoTeste interacao;
};

TEST_F(TelaSimulacao, GradesMostramOsValoresDoCalculo) {
  TCalculo calculo;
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

    TfrmSimulaMovimento janela(r);
    ASSERT_EQ(janela.strgrdEmpresa->rowCount(), 1);
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 0)->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 1)->text(), QStringLiteral("PADARIA JOÃO LTDA"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 2)->text(), QStringLiteral("05/06/2006"));
    EXPECT_EQ(janela.strgrdEmpresa->item(0, 3)->text(), QStringLiteral("779,31"));
    janela.pgcSimulacao->setCurrentIndex(1);
    ASSERT_EQ(janela.strgrdTrabalhador->rowCount(), 1);
    EXPECT_EQ(janela.strgrdTrabalhador->item(0, 1)->text(), QStringLiteral("ANA PEREIRA"));
    EXPECT_EQ(janela.strgrdTrabalhador->item(0, 3)->text(), QStringLiteral("779,31"));
    EXPECT_TRUE(janela.btnDetalhes->isVisibleTo(&janela));
  }
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
}

TEST_F(TelaSimulacao, DetalhesMostramAsQuatroParcelas) {
  const TResultadoSimulacao r = CalcularSimulacao(esTodos, 0);
  ASSERT_TRUE(r.Codigo.isEmpty());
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
      {QStringLiteral(" Aviso Prévio Indenizado "), QStringLiteral("Data Devida:"), QString()},
  };
  for (const auto &c : casos) {
    QLabel *l = detalhes.Valor(c.grupo, c.campo);
    ASSERT_NE(l, nullptr) << c.grupo.toStdString() << c.campo.toStdString();
    EXPECT_EQ(l->text(), c.texto) << c.grupo.toStdString() << c.campo.toStdString();
  }
  EXPECT_EQ(detalhes.lblTotalRecolher->text(), QStringLiteral("779,31"));
  EXPECT_EQ(detalhes.lblTotalTrabalhador->text(), QStringLiteral("650,26"));
  EXPECT_FALSE(detalhes.btnAnterior->isEnabled());
  EXPECT_FALSE(detalhes.btnProximo->isEnabled());
}

TEST_F(TelaSimulacao, SemVinculoMarcadoAvisa0108) {
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0"));
  ASSERT_TRUE(Arvore().MontarArvore());
  for (int escopo : {esTodos, esEmpresa, esVinculo})
    EXPECT_EQ(CalcularSimulacao(escopo, escopo == esTodos ? 0 : No(escopo == esEmpresa ? QStringLiteral("E")
                                                                                        : QStringLiteral("F")))
                  .Codigo,
              QStringLiteral("FE0108"));
}

} // namespace
