// The balance screens: the request screen (companies and workers moved
// between the lists, the page rules, the request made), the balance load run
// behind the progress window with the confirmation of a bond in a movement,
// and the consultation of the loaded balances with its delete. With
// ZORV_CAPTURAS set to a folder, each screen is also saved there as PNG.

#include "apoio_gui.h"
#include "base_teste.h"
#include "navegacao_falsa.h"
#include "resposta_saldo.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "arquivos/arqfolha.h"
#include "gui/saldo/cargasaldogui.h"
#include "gui/saldo/solicitacaois.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

void Capturar(QWidget &w, const char *nome) {
  const QString pasta = qEnvironmentVariable("ZORV_CAPTURAS");
  if (pasta.isEmpty())
    return;
  w.show();
  QApplication::processEvents();
  w.grab().save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

class SaldoTelasTeste : public ::testing::Test {
protected:
  void SetUp() override {
    conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
    TArqFolha folha;
    folha.NomeArquivo = QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re");
    ASSERT_TRUE(folha.Processar());
    registros = folha.Registros();
    Arvore().MontarArvore();
  }
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  QStringList Chaves(const TInteracaoTeste &t) {
    QStringList r;
    for (const TDialogoRegistrado &d : t.Dialogos)
      r << d.texto.left(6);
    return r;
  }
  // The bank's answer to a request for every imported worker, as a file.
  QString Resposta() {
    TInteracaoTeste interacao;
    interacao.ArquivosSalvar << pasta->Caminho() + QStringLiteral("PEDIDO.ZVF");
    TSolicitacaoSaldoRecisorio s;
    EXPECT_TRUE(s.GerarSolicitacao(registros, interacao));
    const QStringList pedido =
        QString::fromLatin1(LerDoEnvelope(pasta->Caminho() + QStringLiteral("PEDIDO.ZVF"), "SolicitacaoIS.ZV"))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const TRespostaSaldo r = TRespostaSaldo::DaSolicitacao(
        pedido,
        [this](const QString &pis) {
          return conexao
              ->AbrirConsulta(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                              QString::number(pis.toLongLong()))
              ->Campo(0)
              .AsString();
        },
        [](int k) { return 250000 + 1111 * k; });
    const QString caminho = pasta->Caminho() + QStringLiteral("SALDO.ZVF");
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(r.Bytes());
    return caminho;
  }
  int Saldos() {
    return conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG10_CONTA_EMPREGADO_QUAV"))
        ->Campo(0)
        .AsInteger();
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TArrRegRegistro registros;
};

} // namespace

TEST_F(SaldoTelasTeste, TelaDeSolicitacaoSelecionaEGera) {
  TInteracaoTeste interacao;
  TfrmSolicitacaoIS tela;
  ASSERT_TRUE(tela.Preencher());
  EXPECT_EQ(tela.GridEmpDisp->rowCount(), 2);
  EXPECT_EQ(tela.GridEmpDisp->item(0, 0)->text(), QStringLiteral("11.222.333/0001-81"));
  // Without a selected company the page stays: "SS0116".
  tela.PageControl1->setCurrentIndex(1);
  EXPECT_EQ(tela.PageControl1->currentIndex(), 0);
  tela.MoverEmpresas(true, true);
  EXPECT_EQ(tela.GridEmpDisp->rowCount(), 0);
  EXPECT_EQ(tela.GridEmpSel->rowCount(), 2);
  // Two highlighted: "SS0403".
  tela.GridEmpSel->selectAll();
  tela.PageControl1->setCurrentIndex(1);
  EXPECT_EQ(tela.PageControl1->currentIndex(), 0);
  Capturar(tela, "solicitacao_empresa");
  tela.GridEmpSel->clearSelection();
  tela.GridEmpSel->selectRow(1);
  tela.PageControl1->setCurrentIndex(1);
  ASSERT_EQ(tela.PageControl1->currentIndex(), 1);
  EXPECT_EQ(tela.edtInscricao->text(), QStringLiteral("11.223.333/0001-04"));
  EXPECT_EQ(tela.GridTrabSel->rowCount(), 3); // every worker starts selected
  Capturar(tela, "solicitacao_trabalhador");
  // No worker selected for a company: "SS0228" and no file.
  tela.MoverTrabalhadores(false, true);
  EXPECT_EQ(tela.GridTrabDisp->rowCount(), 3);
  tela.btnSolicitar->click();
  EXPECT_TRUE(tela.Identificador.isEmpty());
  // One worker back: the request holds the first company's three workers and it.
  tela.PageControl1->setCurrentIndex(1);
  tela.GridTrabDisp->selectRow(0);
  tela.MoverTrabalhadores(true, false);
  EXPECT_EQ(tela.GridTrabSel->rowCount(), 1);
  interacao.ArquivosSalvar << pasta->Caminho() + QStringLiteral("TELA.ZVF");
  tela.btnSolicitar->click();
  ASSERT_EQ(Chaves(interacao), (QStringList{"SS0116", "SS0403", "SS0228", "Solici"}));
  ASSERT_FALSE(tela.Identificador.isEmpty());
  // The window closes saying where the request went.
  const QString resumo = interacao.Dialogos.last().texto;
  EXPECT_TRUE(resumo.startsWith(QStringLiteral("Solicitação de saldo ") + tela.Identificador)) << resumo.toStdString();
  EXPECT_TRUE(resumo.contains(QStringLiteral("TELA.ZVF (2 empresa(s), 4 trabalhador(es))"))) << resumo.toStdString();
  const QStringList linhas =
      QString::fromLatin1(LerDoEnvelope(pasta->Caminho() + QStringLiteral("TELA.ZVF"), "SolicitacaoIS.ZV"))
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), 1 + 1 + 3 + 1 + 1 + 1);
  EXPECT_EQ(linhas.last().mid(1, 6), QStringLiteral("000002"));
}

// The company lists sorted by a header click (names as read, accents and
// case aside; a second click reverses): the buttons move the companies
// highlighted, not those that held the same rows before the sorting, and the
// request holds exactly the workers of the companies moved.
TEST_F(SaldoTelasTeste, TelaDeSolicitacaoOrdenadaMoveAsEmpresasMarcadas) {
  const QString a = QStringLiteral("11222333000181"), b = QStringLiteral("11223333000104");
  conexao->ExecutarComando(
      QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'Zélia Comércio' WHERE NU_INSCRICAO = ") + a);
  conexao->ExecutarComando(
      QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'ágape serviços' WHERE NU_INSCRICAO = ") + b);
  TInteracaoTeste interacao;
  TfrmSolicitacaoIS tela;
  ASSERT_TRUE(tela.Preencher());
  tela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
  const auto nomes = [](const QTableWidget *g) {
    QStringList r;
    for (int l = 0; l < g->rowCount(); ++l)
      r << g->item(l, 1)->text();
    return r;
  };
  const auto clicar = [](QTableWidget *g, int coluna) {
    QHeaderView *h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
  };
  // Loaded by inscription: Zélia, then ágape.
  ASSERT_EQ(nomes(tela.GridEmpDisp), (QStringList{"Zélia Comércio", "ágape serviços"}));
  clicar(tela.GridEmpDisp, 1);
  EXPECT_EQ(nomes(tela.GridEmpDisp), (QStringList{"ágape serviços", "Zélia Comércio"}));
  clicar(tela.GridEmpDisp, 1);
  EXPECT_EQ(nomes(tela.GridEmpDisp), (QStringList{"Zélia Comércio", "ágape serviços"}));
  clicar(tela.GridEmpDisp, 1);
  ASSERT_EQ(nomes(tela.GridEmpDisp), (QStringList{"ágape serviços", "Zélia Comércio"}));
  // The first row shown is ágape (the second entry of the list).
  tela.GridEmpDisp->selectRow(0);
  tela.btnSelecionarEmp->click();
  EXPECT_EQ(nomes(tela.GridEmpSel), QStringList{"ágape serviços"});
  EXPECT_EQ(nomes(tela.GridEmpDisp), QStringList{"Zélia Comércio"});
  // Both selected, then Zélia taken back from the list sorted by name,
  // reversed: its row is the first.
  tela.btnSelecionarTodosEmp->click();
  clicar(tela.GridEmpSel, 1);
  clicar(tela.GridEmpSel, 1);
  ASSERT_EQ(nomes(tela.GridEmpSel), (QStringList{"Zélia Comércio", "ágape serviços"}));
  tela.GridEmpSel->selectRow(0);
  Capturar(tela, "solicitacao_ordenada");
  tela.btnDesmarcarEmp->click();
  EXPECT_EQ(nomes(tela.GridEmpSel), QStringList{"ágape serviços"});
  // The workers page shows the company highlighted.
  tela.GridEmpSel->selectRow(0);
  tela.PageControl1->setCurrentIndex(1);
  ASSERT_EQ(tela.PageControl1->currentIndex(), 1);
  EXPECT_EQ(tela.edtInscricao->text(), QStringLiteral("11.223.333/0001-04"));
  EXPECT_EQ(tela.GridTrabSel->rowCount(), 3);
  interacao.ArquivosSalvar << pasta->Caminho() + QStringLiteral("ORDENADA.ZVF");
  tela.btnSolicitar->click();
  ASSERT_FALSE(tela.Identificador.isEmpty());
  const QStringList linhas =
      QString::fromLatin1(LerDoEnvelope(pasta->Caminho() + QStringLiteral("ORDENADA.ZVF"), "SolicitacaoIS.ZV"))
          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The company record and its workers' records, by the inscription they carry.
  QStringList empresas, trabalhadores;
  for (const QString &l : linhas) {
    if (l.startsWith(QLatin1Char('1')))
      empresas << l.mid(2, 14);
    else if (l.startsWith(QLatin1Char('2')))
      trabalhadores << l.mid(2, 14);
  }
  EXPECT_EQ(empresas, QStringList{b});
  EXPECT_EQ(trabalhadores, (QStringList{b, b, b}));
  // Only the line saying where the request went.
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos.at(0).texto.contains(QStringLiteral("ORDENADA.ZVF")));
}

TEST_F(SaldoTelasTeste, CargaNaJanelaDeProgressoConfirmaVinculoEmMovimentoEConsulta) {
  const QString arquivo = Resposta();
  const qint64 pis = registros.at(2).Pis.toLongLong();
  conexao->ExecutarComando(
      QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = ") +
      QString::number(pis));
  Arvore().MontarArvore();
  TInteracaoTeste interacao;
  interacao.ArquivosAbrir << arquivo;
  // "Confirmar dados?" Yes; then "CT0076" No (no consultation here).
  interacao.Respostas = {mrYes, mrNo};
  bool mostrada = false;
  std::function<void()> procurar = [&] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *c = qobject_cast<TfrmConfAtualSaldoRescisorio *>(w); c && c->isVisible()) {
        mostrada = true;
        EXPECT_EQ(c->sgTrabalhador->rowCount(), 1);
        Capturar(*c, "confirmacao");
        c->chkSelect->click();
        c->btnSalvar->click();
        return;
      }
    QTimer::singleShot(20, procurar);
  };
  QTimer::singleShot(0, procurar);
  TNavegacaoFalsa navegacao;
  ExecutarCargaSaldo(nullptr, &navegacao);
  EXPECT_TRUE(mostrada);
  // What was stored, and what waits for the confirmation, goes to the main
  // window's status bar.
  EXPECT_EQ(navegacao.Pedidos(), QStringList{QStringLiteral("conclusao")});
  EXPECT_TRUE(navegacao.Conclusao.startsWith(QStringLiteral("Saldos gravados: 5; aguardando confirmação: 1.")))
      << navegacao.Conclusao.toStdString();
  EXPECT_EQ(Saldos(), 6);
  EXPECT_EQ(Chaves(interacao), (QStringList{QStringLiteral("Confir"), QStringLiteral("CT0076")}));
  EXPECT_FALSE(QFile::exists(arquivo));

  // The consultation: companies, the page rule, the workers, the delete.
  TfrmConsultaSaldoCarregadoIS tela;
  ASSERT_TRUE(tela.CarregarEmpresas());
  ASSERT_EQ(tela.dbgEmpresa->rowCount(), 2);
  EXPECT_EQ(tela.dbgEmpresa->item(0, 2)->text(), QStringLiteral("7.533,33")); // 2500 + 2511,11 + 2522,22
  Capturar(tela, "consulta_empresa");
  tela.dbgEmpresa->clearSelection();
  interacao.Dialogos.clear();
  tela.PageControl->setCurrentIndex(1);
  EXPECT_EQ(tela.PageControl->currentIndex(), 0);
  EXPECT_EQ(Chaves(interacao), QStringList{QStringLiteral("SR0214")});
  tela.dbgEmpresa->selectRow(0);
  tela.PageControl->setCurrentIndex(1);
  ASSERT_EQ(tela.dbgTrabalhador->rowCount(), 3);
  Capturar(tela, "consulta_trabalhador");
  // The bond in a closed collection keeps its balance: "SR0231".
  for (int l = 0; l < 3; ++l)
    if (tela.dbgTrabalhador->item(l, 0)->text().remove(QRegularExpression(QStringLiteral("\\D"))).toLongLong() == pis)
      tela.dbgTrabalhador->selectRow(l);
  interacao.Dialogos.clear();
  interacao.Respostas = {mrYes, mrOk};
  tela.btnExcluir->click();
  EXPECT_EQ(Chaves(interacao), (QStringList{QStringLiteral("SR0036"), QStringLiteral("SR0231")}));
  EXPECT_EQ(Saldos(), 6);
  // Another worker goes.
  tela.dbgTrabalhador->selectRow(tela.dbgTrabalhador->currentRow() == 0 ? 1 : 0);
  interacao.Dialogos.clear();
  interacao.Respostas = {mrYes, mrOk};
  tela.btnExcluir->click();
  EXPECT_EQ(Chaves(interacao), (QStringList{QStringLiteral("SR0036"), QStringLiteral("SR0068")}));
  EXPECT_EQ(Saldos(), 5);
  EXPECT_EQ(tela.dbgTrabalhador->rowCount(), 2);
}
