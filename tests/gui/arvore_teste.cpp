// The register tree: what MontarArvore builds from the register, the item
// model over it, and the main window's handling of the tree.

#include "apoio_gui.h"
#include "base_teste.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "cadastro/operacoesvinculo.h"
#include "gui/framepadrao.h"
#include "gui/modeloarvore.h"
#include "gui/principal.h"
#include "gui/registroframes.h"
#include "gui/relatorios/previsualizacao.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Adds nothing to TesteCadastroArvore; it only gives the tree tests their own name.
class ArvoreTeste : public TesteCadastroArvore {};

// One expected node: its text, depth, icon, its record's node kind and state, and a PIS that is 0
// on every non-worker node.
struct TNoEsperado {
  QString texto;
  int nivel;
  int icone;
  const char *tipoNo;
  int estado;
  qint64 pis;
};

// Every node in depth-first order.
void Percorrer(const TNoArvore *no, QList<const TNoArvore *> &lista) {
  // The node is appended before its children, so the list follows the same pre-order as the
  // expected table.
  lista << no;
  for (int i = 0; i < no->QuantidadeFilhos(); ++i)
    Percorrer(no->Filho(i), lista);
}

// Builds the tree from the fixture register. Each node is checked against the table and against
// the record at the same position.
TEST_F(ArvoreTeste, MontarArvoreDaNiveisIconesERegistros) {
  TArvore &a = Arvore();
  // On failure MensagemErro holds the reason, which is printed with the assertion.
  ASSERT_TRUE(a.MontarArvore()) << a.MensagemErro.toStdString();
  QList<const TNoArvore *> nos;
  Percorrer(a.Raiz(), nos);

  // Kinds: "A" is the declarant, "E" a company, "F" a worker, "C" a name change. Each state pairs
  // with an icon: 1 participating, 2 closed, 3 processed, 0 plain. Depth 3 is reached only by the
  // change under ANA LIMA.
  const TNoEsperado esperado[] = {
      {"ALFA COMERCIO LTDA", 0, icResponsavel, "A", 0, 0},
      // The declarant that is also a company shows again under itself.
      {"ALFA COMERCIO LTDA", 1, icEmpresa, "A", 0, 0},
      {"MARIA ROCHA", 2, icTrabalhador, "F", 0, 10000000005},
      {"BETA INDUSTRIA", 1, icEmpresaParticipando, "E", 1, 0},
      {"ANA LIMA", 2, icTrabalhadorParticipando, "F", 1, 10000000002},
      {"ANA LIMA SILVA", 3, icAlteracaoCadastral, "C", 1, 10000000002},
      {"CARLOS SOUZA", 2, icTrabalhador, "F", 0, 10000000001},
      {"DELTA TRANSPORTES", 1, icEmpresaFechada, "E", 2, 0},
      {"JOAO NUNES", 2, icTrabalhadorProcessado, "F", 3, 10000000004},
      {"PEDRO ALVES", 2, icTrabalhadorFechado, "F", 2, 10000000003},
      {"GAMA SERVICOS", 1, icEmpresa, "E", 0, 0},
  };
  // Eleven nodes in all.
  ASSERT_EQ(nos.size(), static_cast<int>(std::size(esperado)));
  // One record per node, in the order the nodes were made (a company's
  // records right after its own).
  ASSERT_EQ(a.Registros().size(), std::size(esperado));
  // Node i of the walk is paired with record i. Each record's No must equal its node's Id.
  for (size_t i = 0; i < std::size(esperado); ++i) {
    const TNoArvore *n = nos[static_cast<int>(i)];
    const TRecArvore &r = a.Registros()[i];
    SCOPED_TRACE(esperado[i].texto.toStdString());
    EXPECT_EQ(n->Texto, esperado[i].texto);
    EXPECT_EQ(n->Nivel(), esperado[i].nivel);
    EXPECT_EQ(n->Icone, esperado[i].icone);
    EXPECT_EQ(r.No, n->Id());
    EXPECT_EQ(r.TipoNo, QString::fromLatin1(esperado[i].tipoNo));
    EXPECT_EQ(r.Estado, esperado[i].estado);
    EXPECT_EQ(r.Pis, esperado[i].pis);
  }
  // Keys, account situation and validation of ANA's bond.
  const TRecArvore &ana = a.Registros()[4];
  EXPECT_EQ(ana.TipoInscricao, 1);
  EXPECT_EQ(ana.Inscricao, 22333444000150LL);
  EXPECT_EQ(ana.Categoria, 1);
  EXPECT_EQ(ana.DataAdmissao, CodificarData(2012, 5, 10));
  EXPECT_EQ(ana.SituacaoConta, 1);
  EXPECT_TRUE(ana.Validado);
  // No account row: situation -1; the CEI company keeps its kind.
  EXPECT_EQ(a.Registros()[6].SituacaoConta, -1);
  EXPECT_EQ(a.Registros()[10].TipoInscricao, 2);
}

TEST_F(ArvoreTeste, LocalizacoesTornamORegistroAtual) {
  TArvore &a = Arvore();
  ASSERT_TRUE(a.MontarArvore());
  // Every Localizar call returns whether it matched and makes the matching record Atual.
  // 33444555000120 is DELTA, closed: kind "E", state 2.
  EXPECT_TRUE(a.LocalizarEmpresaNo(33444555000120LL));
  EXPECT_EQ(a.Atual.TipoNo, "E");
  EXPECT_EQ(a.Atual.Estado, 2);
  // A bond search by company key lands on that company's first worker, ANA (10000000002).
  EXPECT_TRUE(a.LocalizarVinculoNo(1, 22333444000150LL));
  EXPECT_EQ(a.Atual.Pis, 10000000002LL); // the first worker of the company
  EXPECT_TRUE(a.LocalizarTrabalhadorNo(1, 1, "F", CodificarData(2010, 1, 4), 10000000001LL, 22333444000150LL));
  EXPECT_EQ(a.Atual.Pis, 10000000001LL);
  // Changing only the second argument from 1 to 2 makes the match fail.
  EXPECT_FALSE(a.LocalizarTrabalhadorNo(1, 2, "F", CodificarData(2010, 1, 4), 10000000001LL, 22333444000150LL));
  // The root's children are ALFA, BETA, DELTA and GAMA, so child 3 is GAMA, inscription
  // 123456789012. Id 0 matches no node.
  const quintptr gama = a.Raiz()->Filho(3)->Id();
  EXPECT_TRUE(a.LocalizarNo(gama));
  EXPECT_EQ(a.Atual.Inscricao, 123456789012LL);
  EXPECT_FALSE(a.LocalizarNo(0));
}

// EstadoEmpresa is static and reads the bonds from the database, so the statements below change
// its result without rebuilding any tree.
TEST_F(ArvoreTeste, EstadoEmpresaPelosVinculos) {
  EXPECT_EQ(TArvore::EstadoEmpresa(2, 123456789012LL), 0);   // no bond
  EXPECT_EQ(TArvore::EstadoEmpresa(1, 22333444000150LL), 1); // one bond in state 1
  EXPECT_EQ(TArvore::EstadoEmpresa(1, 33444555000120LL), 2); // only states 2 and 3
  EXPECT_EQ(TArvore::EstadoEmpresa(1, 11222333000181LL), 0); // a bond in state 0
  conexao->ExecutarComando("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 "
                           "WHERE NU_PIS = 10000000003");
  // Adding one state-0 bond to DELTA turns its state to 0. Any bond in state 0 makes the company
  // 0, whatever the others hold.
  conexao->ExecutarComando("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) "
                           "VALUES (1, 33444555000120, 10000000001, 1, '2020-01-01', 0)");
  EXPECT_EQ(TArvore::EstadoEmpresa(1, 33444555000120LL), 0); // 2, 3 and a 0
}

// Without a root declarant MontarArvore fails, leaving Raiz null and no records. With no register
// rows at all it fails too.
TEST_F(ArvoreTeste, SemResponsavelOuSemLinhasNaoHaArvore) {
  TArvore &a = Arvore();
  // With every company marked 'E', no row can be the declarant.
  conexao->ExecutarComando("UPDATE QHBTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'E'");
  EXPECT_FALSE(a.MontarArvore());
  EXPECT_EQ(a.MensagemErro, QStringLiteral("Não existe responsável cadastrado."));
  EXPECT_EQ(a.Raiz(), nullptr);
  EXPECT_TRUE(a.Registros().empty());

  // A 'R' declarant is the root even when an 'A' row exists; its own row adds no company.
  conexao->ExecutarComando("UPDATE QHBTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'R' WHERE NU_INSCRICAO = 123456789012");
  ASSERT_TRUE(a.MontarArvore());
  EXPECT_EQ(a.Raiz()->Texto, "GAMA SERVICOS");
  // GAMA is the root with ALFA, BETA and DELTA under it, and no node of its own.
  EXPECT_EQ(a.Raiz()->QuantidadeFilhos(), 3);

  // Emptying these four tables leaves no register for the build to read.
  for (const char *t : {"QHBTBG10_CONTA_EMPREGADO_QUAV", "QHBTBG05_ALTERACAO_CADASTRAL",
                        "QHBTBG04_VINCULO_EMPREGATICIO", "QHBTBG02_EMPRESA"})
    conexao->ExecutarComando(QStringLiteral("DELETE FROM ") + t);
  EXPECT_FALSE(a.MontarArvore());
}

// Only a pending change on a bond's single account adds a node under the worker. Two accounts
// without a change add none.
TEST_F(ArvoreTeste, AlteracaoPendenteDaUnicaContaApareceSobOTrabalhador) {
  // CARLOS's only account row carries a pending change.
  conexao->ExecutarComando("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                           "NU_SITUACAO_CONTA_EMPREGADO) VALUES (1, 22333444000150, 10000000001, 1, '2010-01-04', "
                           "'CARLOS DE SOUZA', 7001, 3)");
  conexao->ExecutarComando("INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, IC_CONFIRMACAO, "
                           "NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (1, 22333444000150, 10000000001, 1, '2010-01-04', "
                           "406, 'N', 7001)");
  // Two account rows of one bond without a pending change add nothing.
  conexao->ExecutarComando("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                           "NU_SITUACAO_CONTA_EMPREGADO) VALUES (1, 11222333000181, 10000000005, 1, '2015-03-02', "
                           "'MARIA ROCHA', 8001, 1)");
  conexao->ExecutarComando("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                           "NU_SITUACAO_CONTA_EMPREGADO) VALUES (1, 11222333000181, 10000000005, 1, '2015-03-02', "
                           "'MARIA ROCHA', 8002, 2)");
  TArvore &a = Arvore();
  ASSERT_TRUE(a.MontarArvore());
  // Root child 1 is BETA, and BETA's child 1 is CARLOS, after ANA.
  const TNoArvore *beta = a.Raiz()->Filho(1);
  const TNoArvore *carlos = beta->Filho(1);
  ASSERT_EQ(carlos->Texto, "CARLOS SOUZA");
  ASSERT_EQ(carlos->QuantidadeFilhos(), 1);
  EXPECT_EQ(carlos->Filho(0)->Texto, "CARLOS DE SOUZA");
  // The situation 3 of the inserted account row reaches CARLOS's record.
  EXPECT_EQ(a.Registro(carlos->Id())->SituacaoConta, 3);
  // ALFA's company node still has only MARIA, because her two account rows add nothing.
  EXPECT_EQ(a.Raiz()->Filho(0)->QuantidadeFilhos(), 1);
}

TEST_F(ArvoreTeste, ModeloPassaNoVerificadorEAcompanhaEdicoes) {
  TModeloArvore modelo(Arvore());
  // In Fatal mode the tester checks the model on every change. Any insert, move or removal below
  // that breaks its rules aborts the test.
  QAbstractItemModelTester verificador(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_TRUE(modelo.Montar());
  // The model has one top row, the root declarant.
  const QModelIndex raiz = modelo.index(0, 0);
  EXPECT_EQ(modelo.rowCount(), 1);
  EXPECT_EQ(modelo.rowCount(raiz), 4);
  const QModelIndex beta = modelo.index(1, 0, raiz);
  EXPECT_EQ(modelo.data(beta).toString(), "BETA INDUSTRIA");
  EXPECT_EQ(modelo.data(beta, TModeloArvore::PapelNivel).toInt(), 1);
  EXPECT_EQ(modelo.data(beta, TModeloArvore::PapelIcone).toInt(), icEmpresaParticipando);
  EXPECT_FALSE(modelo.data(beta, Qt::DecorationRole).value<QIcon>().isNull());
  // The parent of BETA's first child maps back to BETA's own index.
  EXPECT_EQ(modelo.parent(modelo.index(0, 0, beta)), beta);

  // A new company goes after the last record of the root's subtree; sorting
  // puts it in its place by name.
  TRecArvore r;
  r.TipoInscricao = 1;
  r.Inscricao = 44555666000190LL;
  r.TipoNo = "E";
  TNoArvore *nova = modelo.IncluirNo(modelo.No(raiz), "CAPA LTDA", icEmpresa, r);
  EXPECT_EQ(Arvore().Registros().back().No, nova->Id());
  // The persistent index must follow the row when Ordenar moves it.
  const QPersistentModelIndex persistente(modelo.Indice(nova));
  modelo.Ordenar(modelo.No(raiz));
  // By name the root's children become ALFA, BETA, CAPA, DELTA, GAMA, so CAPA moves to row 2.
  EXPECT_EQ(persistente.row(), 2);
  EXPECT_EQ(modelo.data(modelo.index(2, 0, raiz)).toString(), "CAPA LTDA");

  // Removing BETA takes its workers' and change's records with it.
  const size_t antes = Arvore().Registros().size();
  modelo.RemoverNo(modelo.No(modelo.index(1, 0, raiz)));
  EXPECT_EQ(Arvore().Registros().size(), antes - 4);
  // Five children less BETA leaves four.
  EXPECT_EQ(modelo.rowCount(raiz), 4);
  // The rename goes through the model so the view's data follows it.
  modelo.AlterarTexto(nova, "CAPA S/A");
  EXPECT_EQ(modelo.data(modelo.Indice(nova)).toString(), "CAPA S/A");
}

// A frame that records what the window asks of it.
class TFrameRegistro : public TFramePadrao {
public:
  using TFramePadrao::TFramePadrao;
  // Empty, so showing the frame does nothing beyond what TFramePadrao does.
  void ExibirDados() override {}
  // Keeps a copy of each record the window hands over, so tests can count loads and read the last
  // key.
  void CarregarRegistro(const TRecArvore &r) override { Carregados << r; }
  QList<TRecArvore> Carregados;
};

// Tree fixture plus the dialog recorder, for tests that build the main window.
class JanelaTeste : public ArvoreTeste {
protected:
  TInteracaoTeste interacao;
};

TEST_F(JanelaTeste, JanelaMostraArvoreESelecionaPrimeiroNo) {
  // Clears the saved geometry so the first-run size applies.
  QSettings().remove(QStringLiteral("janelaPrincipal"));
  TfrmPrincipal janela(nullptr, false);
  // Every frame it hosts follows its tree.
  for (const char *nome : {"responsavel", "empresa", "trabalhador", "dadoscomplementares", "abertura"}) {
    // Navegacao returning the window shows the frame is wired to this window's tree.
    ASSERT_NE(janela.Frame(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(janela.Frame(QString::fromLatin1(nome))->Navegacao(), &janela) << nome;
  }
  // The title says which declarant and which program folder are open.
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("ALFA COMERCIO LTDA - ") +
                                      QDir::toNativeSeparators(QDir(PastaPrograma()).absolutePath()) +
                                      QStringLiteral(" - ZORV Eletrônica"));
  EXPECT_EQ(janela.TabTreeView->tabText(0), "&Cadastro");
  EXPECT_EQ(janela.TabTreeView->tabText(1), "&Movimento");
  ASSERT_NE(janela.NoSelecionado(), nullptr);
  EXPECT_EQ(janela.NivelSelecionado(), 0);
  // The root is current and expanded as soon as the window is built.
  EXPECT_TRUE(janela.tvCadastro->isExpanded(janela.tvCadastro->currentIndex()));
  EXPECT_EQ(janela.MenusPrincipais.size(), 6);
  janela.show();
  QTest::qWait(10);
  // 830x620 where it fits; never past the screen's available area.
  const QRect area = janela.screen()->availableGeometry();
  // The window is 830x620 less margins of 16 and 48 from the available area. An 800x600 area, for
  // example, gives 784x552.
  EXPECT_EQ(janela.width(), qMin(830, area.width() - 16));
  EXPECT_EQ(janela.height(), qMin(620, area.height() - 48));
  EXPECT_TRUE(area.contains(janela.geometry().topLeft()));
}

// The next run opens the window as the user left it: size and tree width.
TEST_F(JanelaTeste, JanelaLembraTamanhoEDivisor) {
  // Starts clean here and clears again at the end, so later tests get the first-run size.
  QSettings().remove(QStringLiteral("janelaPrincipal"));
  QList<int> larguras;
  QSize tamanho;
  {
    TfrmPrincipal janela(nullptr, false);
    janela.show();
    QTest::qWait(10);
    // Resized after show, so the size to restore is one the user chose.
    janela.resize(700, 600);
    QTest::qWait(10);
    tamanho = janela.size();
    EXPECT_NE(tamanho, QSize(784, 552)); // not the size a first run picks
    auto *divisor = janela.findChild<QSplitter *>(QStringLiteral("Splitter1"));
    ASSERT_NE(divisor, nullptr);
    // Sizes are read back after setting, since the splitter may adjust the widths asked for.
    divisor->setSizes({200, 440});
    larguras = divisor->sizes();
    // The first window is closed and destroyed before the second is built. The second must
    // therefore read what the first one left.
    janela.close();
  }
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  QTest::qWait(10);
  EXPECT_EQ(janela.size(), tamanho);
  EXPECT_EQ(janela.findChild<QSplitter *>(QStringLiteral("Splitter1"))->sizes(), larguras);
  QSettings().remove(QStringLiteral("janelaPrincipal"));
}

// HabilitarJanela(false) disables the tree, the tabs, the toolbar, every main menu and the edit
// actions; true restores them.
TEST_F(JanelaTeste, HabilitarJanelaTravaNavegacaoEAtalhos) {
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  janela.HabilitarJanela(false);
  EXPECT_FALSE(janela.tvCadastro->isEnabled());
  EXPECT_FALSE(janela.TabTreeView->isEnabled());
  EXPECT_FALSE(janela.tlbPrincipal->isEnabled());
  for (QMenu *m : janela.MenusPrincipais)
    EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
  // F8 and F9 do nothing while a frame edits.
  EXPECT_FALSE(janela.actAlterar->isEnabled());
  EXPECT_FALSE(janela.actExcluir->isEnabled());
  janela.HabilitarJanela(true);
  EXPECT_TRUE(janela.tvCadastro->isEnabled());
  EXPECT_TRUE(janela.actAlterar->isEnabled());
  // The "&Movimento" tab has no "&Novo", "Al&terar" nor "Excl&uir".
  janela.SelecionarAba(abaMovimento);
  EXPECT_FALSE(janela.actAlterar->isEnabled());
  EXPECT_FALSE(janela.mnuNovo->menuAction()->isEnabled());
  janela.SelecionarAba(abaCadastro);
  // Child 1 is BETA, and a company on "&Cadastro" may be deleted.
  janela.SelecionarNo(Arvore().Raiz()->Filho(1));
  EXPECT_TRUE(janela.actExcluir->isEnabled());
}

// Commands the selected node does not allow are disabled, and their tip
// says why, instead of doing nothing when pressed; the screen's own buttons
// (the register frames of this build) follow the same rule.
TEST_F(JanelaTeste, ComandosPelaSelecaoComOMotivo) {
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  TNoArvore *raiz = Arvore().Raiz();
  TNoArvore *beta = raiz->Filho(1);
  TNoArvore *delta = raiz->Filho(2);
  // Per case: the tab and node to select, the expected enabled state of the four commands, and one
  // command whose tip must hold the reason.
  struct Caso {
    const char *nome;
    TAba aba;
    TNoArvore *no;
    bool empresa, trabalhador, alterar, excluir;
    QAction *comMotivo;
    const char *motivo;
  };
  const Caso casos[] = {
      {"responsavel", abaCadastro, raiz, true, false, true, false, janela.actIncluirTrabalhador,
       "Selecione na árvore a empresa"},
      {"empresa", abaCadastro, beta, false, true, true, true, janela.actIncluirEmpresa, "Selecione o responsável"},
      {"empresa fechada", abaCadastro, delta, false, true, false, true, janela.actAlterar, "movimento fechado"},
      {"trabalhador", abaCadastro, beta->Filho(0), false, false, true, true, janela.actIncluirEmpresa,
       "Selecione o responsável"},
      {"trabalhador fechado", abaCadastro, delta->Filho(0), false, false, false, true, janela.actAlterar,
       "movimento fechado"},
      {"trabalhador processado", abaCadastro, delta->Filho(1), false, false, false, true, janela.actAlterar,
       "movimento fechado"},
      {"empresa na aba Movimento", abaMovimento, beta, false, false, false, false, janela.actAlterar, "aba Cadastro"},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // The tab is set before the node, since the commands depend on both.
    janela.SelecionarAba(c.aba);
    janela.SelecionarNo(c.no);
    EXPECT_EQ(janela.actIncluirEmpresa->isEnabled(), c.empresa);
    EXPECT_EQ(janela.actIncluirTrabalhador->isEnabled(), c.trabalhador);
    EXPECT_EQ(janela.actAlterar->isEnabled(), c.alterar);
    EXPECT_EQ(janela.actExcluir->isEnabled(), c.excluir);
    EXPECT_TRUE(c.comMotivo->toolTip().contains(QString::fromUtf8(c.motivo))) << c.comMotivo->toolTip().toStdString();
    // The status bar tip repeats the tool tip exactly.
    EXPECT_EQ(c.comMotivo->statusTip(), c.comMotivo->toolTip());
    // The frame shown: its "Alterar", "Excluir" and "new" buttons say the same.
    TFramePadrao *frame = janela.FrameVisivel();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->btnAlterar->isEnabled(), c.alterar);
    // The delete button is compared only on frames that show it.
    if (!frame->btnExcluir->isHidden())
      EXPECT_EQ(frame->btnExcluir->isEnabled(), c.excluir);
    // Only frames that have these buttons, and show them, are compared against the matching
    // command.
    for (const char *novo : {"btnNovaEmpresa", "btnNovoTrabalhador"})
      if (auto *b = frame->findChild<QPushButton *>(QLatin1String(novo)); b && !b->isHidden())
        EXPECT_EQ(b->isEnabled(), QLatin1String(novo) == QLatin1String("btnNovaEmpresa") ? c.empresa : c.trabalhador)
            << novo;
    // Clicking the screen's button of a refused command changes nothing.
    frame->btnAlterar->click();
    EXPECT_EQ(ModoEdicao, c.alterar ? Alteracao : Consulta);
    if (c.alterar) {
      frame->btnCancelar->click();
      EXPECT_EQ(ModoEdicao, Consulta);
    }
  }
  // An allowed command carries no reason.
  janela.SelecionarAba(abaCadastro);
  janela.SelecionarNo(beta);
  EXPECT_EQ(janela.actAlterar->toolTip(), QStringLiteral("Alterar (F8)"));
}

TEST_F(JanelaTeste, SelecaoCarregaOFrameDoNivelComORegistroDoNo) {
  // Test frames in place of the register screens.
  const TFabricaFrame antes = FabricaFrame("empresa");
  TFrameRegistro *frame = nullptr;
  // Registered before the window is built, since the frame already exists once the constructor
  // returns.
  RegistrarFrame("empresa", [&frame](QWidget *pai) { return frame = new TFrameRegistro(pai); });
  {
    TfrmPrincipal janela(nullptr, false);
    ASSERT_NE(frame, nullptr);
    TNoArvore *delta = Arvore().Raiz()->Filho(2);
    // Set to Inclusao beforehand to prove that selecting a node resets the mode to Consulta.
    ModoEdicao = Inclusao;
    janela.SelecionarNo(delta);
    EXPECT_EQ(janela.FrameVisivel(), frame);
    EXPECT_EQ(ModoEdicao, Consulta);
    ASSERT_EQ(frame->Carregados.size(), 1);
    // DELTA's inscription.
    EXPECT_EQ(frame->Carregados[0].Inscricao, 33444555000120LL);
    // On "&Movimento" the company level shows the same frame.
    janela.SelecionarAba(abaMovimento);
    EXPECT_EQ(frame->Carregados.size(), 2);
  }
  RegistrarFrame("empresa", antes);
}

TEST_F(JanelaTeste, F8EditaOFrameQueTravaAJanelaECancelarReleONo) {
  const TFabricaFrame antes = FabricaFrame("empresa");
  TFrameRegistro *frame = nullptr;
  RegistrarFrame("empresa", [&frame](QWidget *pai) { return frame = new TFrameRegistro(pai); });
  {
    TfrmPrincipal janela(nullptr, false);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Makes the window active so the key clicks reach it.
    QApplication::setActiveWindow(&janela);
    // Child 3 is GAMA, inscription 123456789012, which the reload after cancel must read again.
    janela.SelecionarNo(Arvore().Raiz()->Filho(3));
    ASSERT_EQ(frame->Carregados.size(), 1);
    janela.tvCadastro->setFocus();
    QTest::keyClick(janela.tvCadastro, Qt::Key_F8);
    EXPECT_EQ(ModoEdicao, Alteracao);
    EXPECT_FALSE(janela.tvCadastro->isEnabled());
    EXPECT_FALSE(frame->btnSalvar->isHidden());
    // F9 does nothing while editing.
    QTest::keyClick(frame, Qt::Key_F9);
    EXPECT_TRUE(interacao.Dialogos.isEmpty());
    frame->btnCancelar->click();
    EXPECT_EQ(ModoEdicao, Consulta);
    EXPECT_TRUE(janela.tvCadastro->isEnabled());
    EXPECT_EQ(frame->Carregados.size(), 2); // read again from the record
    EXPECT_EQ(frame->Carregados.back().Inscricao, 123456789012LL);
  }
  RegistrarFrame("empresa", antes);
}

TEST_F(JanelaTeste, ExcluirTrabalhadorPelaArvore) {
  // Without a worker screen the window deletes the bond itself.
  const TFabricaFrame antes = FabricaFrame("trabalhador");
  // An empty factory leaves the window with no worker frame.
  RegistrarFrame("trabalhador", TFabricaFrame());
  InstalarOperacoesCadastro();
  {
    TfrmPrincipal janela(nullptr, false);
    TNoArvore *beta = Arvore().Raiz()->Filho(1);
    TNoArvore *delta = Arvore().Raiz()->Filho(2);
    // A bond of a closed collection asks "0445"; "Não" keeps it.
    janela.SelecionarNo(delta->Filho(1));
    // "Não" to "0445" keeps the bond, so DELTA still has two children.
    interacao.Respostas = {mrNo};
    janela.actExcluirExecute();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("400445 - "));
    EXPECT_EQ(delta->QuantidadeFilhos(), 2);

    janela.SelecionarNo(beta->Filho(1)); // CARLOS SOUZA
    interacao.Dialogos.clear();
    // The deletion's default is "Não": the default answer keeps the bond.
    janela.actExcluirExecute();
    ASSERT_EQ(interacao.Dialogos.size(), 1);
    EXPECT_EQ(interacao.Dialogos[0].padrao, static_cast<int>(mbNao));
    EXPECT_EQ(beta->QuantidadeFilhos(), 2);
    interacao.Dialogos.clear();
    // With "Sim" the confirmation is followed by a completion message. The worker leaves BETA, the
    // selection moves to BETA, both rows go, and no transaction is left open.
    interacao.Respostas = {mrYes};
    janela.actExcluirExecute();
    ASSERT_EQ(interacao.Dialogos.size(), 2);
    EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("400036 - "));
    EXPECT_TRUE(interacao.Dialogos[1].texto.startsWith("400068 - "));
    EXPECT_EQ(beta->QuantidadeFilhos(), 1);
    EXPECT_EQ(janela.NoSelecionado(), beta);
    EXPECT_EQ(Contar("SELECT * FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 10000000001"), 0);
    EXPECT_EQ(Contar("SELECT * FROM QHBTBG03_EMPREGADO WHERE NU_PIS = 10000000001"), 0);
    EXPECT_FALSE(conexao->EmTransacao());
  }
  RegistrarFrame("trabalhador", antes);
}

TEST_F(JanelaTeste, RelatorioDeEmpresasAbreAPrevia) {
  TfrmPrincipal janela(nullptr, false);
  // "Empresa2" is the object name of the company report action.
  QAction *empresas = janela.findChild<QAction *>("Empresa2");
  ASSERT_NE(empresas, nullptr);
  QString titulo;
  int paginas = 0;
  // Reads the preview's title and page count, then accepts so trigger returns.
  QTimer::singleShot(0, [&] {
    if (auto *previa = qobject_cast<TQReportPreview *>(QApplication::activeModalWidget())) {
      titulo = previa->windowTitle();
      paginas = previa->TotalPaginas();
      previa->accept();
    }
  });
  empresas->trigger();
  EXPECT_EQ(titulo, QStringLiteral("Relatório de Empresas"));
  EXPECT_EQ(paginas, 1);
  EXPECT_TRUE(interacao.Caixas.isEmpty());
}

// Checks the two refusals of ParticiparClick: a closed DELTA gets a plain message box, and BETA
// with no payment date gets error FE0062.
TEST_F(JanelaTeste, MarcarSemRecolhimentoAbertoOuItemFechado) {
  TfrmPrincipal janela(nullptr, false);
  janela.SelecionarAba(abaMovimento);
  TNoArvore *delta = Arvore().Raiz()->Filho(2);
  janela.SelecionarNo(delta);
  janela.ParticiparClick(false);
  ASSERT_EQ(interacao.Caixas.size(), 1);
  EXPECT_EQ(interacao.Caixas[0], QStringLiteral("O item selecionado não pode ser modificado."));
  janela.SelecionarNo(Arvore().Raiz()->Filho(1));
  DataPagamentoRecolhimento = NullDate;
  janela.ParticiparClick(false);
  ASSERT_EQ(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith(QStringLiteral("FE0062 - ")));
  EXPECT_EQ(interacao.Dialogos[0].tipo, mtErro);
}

// Marking a company that leaves a worker out offers the closing
// inconsistency report: the window passes it, so "Sim" to "FE0224" opens its
// preview and "Não" says where to find it ("FE0400").
TEST_F(JanelaTeste, MarcarComInconsistenteOfereceORelatorioDoFechamento) {
  TfrmPrincipal janela(nullptr, false);
  janela.SelecionarAba(abaMovimento);
  struct TCaso {
    int resposta;
    QStringList chaves;
    int previas;
  };
  for (const TCaso &c : {TCaso{mrNo, {"FE0224", "FE0400"}, 0}, TCaso{mrYes, {"FE0224"}, 1}}) {
    SCOPED_TRACE(c.resposta);
    // Rebuilds the tree and reloads the view each pass, so both cases start from the same tree.
    ASSERT_TRUE(Arvore().MontarArvore());
    janela.AtualizarArvore(abaMovimento);
    janela.SelecionarNo(Arvore().Raiz()->Filho(1));
    DataPagamentoRecolhimento = CodificarData(2010, 3, 10);
    interacao.Dialogos.clear();
    interacao.Respostas = {c.resposta};
    int previas = 0;
    // A repeating 20 ms timer rather than a single shot, because the preview appears only after
    // the question. Each preview found is counted and closed.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&previas] {
      if (auto *previa = qobject_cast<TQReportPreview *>(QApplication::activeModalWidget())) {
        ++previas;
        previa->accept();
      }
    });
    vigia.start(20);
    janela.ParticiparClick(false);
    vigia.stop();
    QStringList chaves;
    for (const TDialogoRegistrado &d : interacao.Dialogos)
      chaves << d.texto.left(6);
    EXPECT_EQ(chaves, c.chaves);
    ASSERT_FALSE(interacao.Dialogos.isEmpty());
    EXPECT_EQ(interacao.Dialogos[0].padrao, -1); // the question names no default button
    EXPECT_EQ(previas, c.previas);
  }
}

// The pending name change under ANA: the answer decides what is recorded.
class AlteracaoCadastralTeste : public JanelaTeste {
protected:
  void SetUp() override {
    JanelaTeste::SetUp();
    // Validation is recorded and returns "0093" only when nomeInvalido is set.
    OperacoesCadastro().ValidarNomeTrabalhador = [this](const QString &nome) {
      nomesValidados << nome;
      return nomeInvalido ? QStringLiteral("0093") : QString();
    };
    // Records the answer letter, checks the bond key and name, writes the change row, and reports
    // failure when falhaGravacao is set.
    OperacoesCadastro().ConfirmarAlteracao = [this](qint16 tipo, qint16 categoria, const QString &resposta,
                                                    const QString &nome, double admissao, qint64 pis,
                                                    qint64 inscricao) {
      respostas << resposta;
      EXPECT_EQ(tipo, 1);
      EXPECT_EQ(categoria, 1);
      EXPECT_EQ(nome, "ANA LIMA SILVA");
      EXPECT_EQ(admissao, CodificarData(2012, 5, 10));
      EXPECT_EQ(pis, 10000000002LL);
      EXPECT_EQ(inscricao, 22333444000150LL);
      // Written inside the window's transaction.
      ConexaoGlobal()->ExecutarComando(QStringLiteral("UPDATE QHBTBG05_ALTERACAO_CADASTRAL SET IC_CONFIRMACAO = '") +
                                       resposta + QStringLiteral("', DE_CONTEUDO_ANTERIOR = 'GRAVADO'"));
      return !falhaGravacao;
    };
  }
  // Selects the change node and lets the deferred question run.
  void Selecionar(TfrmPrincipal &janela) {
    // ANA is BETA's first worker; her only child is the pending change.
    TNoArvore *ana = Arvore().Raiz()->Filho(1)->Filho(0);
    janela.SelecionarNo(ana->Filho(0));
    // The wait lets the question deferred by the selection run.
    QTest::qWait(20);
  }
  // The change row as stored: confirmation and whether the record was kept.
  QString Confirmacao() {
    // Joins the trimmed confirmation letter and the stored previous content with "/", for example
    // "S/GRAVADO".
    auto d = conexao->AbrirConsulta("SELECT IC_CONFIRMACAO, DE_CONTEUDO_ANTERIOR FROM QHBTBG05_ALTERACAO_CADASTRAL");
    return d->Campo(0).AsString().trimmed() + "/" + d->Campo(1).AsString();
  }
  QStringList nomesValidados, respostas;
  bool nomeInvalido = false;
  bool falhaGravacao = false;
};

// "Não" is answered to 990301, a yes/no/cancel question whose default is "Não". The name is
// validated, "N" is written, and the node keeps the new name.
TEST_F(AlteracaoCadastralTeste, NaoAdotaONomeDaBelvo) {
  TfrmPrincipal janela(nullptr, false);
  interacao.Respostas = {mrNo};
  Selecionar(janela);
  ASSERT_GE(interacao.Dialogos.size(), 1);
  EXPECT_TRUE(interacao.Dialogos[0].texto.startsWith("990301 - "));
  EXPECT_EQ(interacao.Dialogos[0].botoes, mbSimNaoCancelar);
  EXPECT_EQ(interacao.Dialogos[0].padrao, static_cast<int>(mbNao));
  EXPECT_EQ(nomesValidados, QStringList{"ANA LIMA SILVA"});
  EXPECT_EQ(respostas, QStringList{"N"});
  EXPECT_EQ(Arvore().Raiz()->Filho(1)->Filho(0)->Texto, "ANA LIMA SILVA");
  EXPECT_EQ(Confirmacao(), "N/GRAVADO");
  EXPECT_FALSE(conexao->EmTransacao());
}

// With "Sim", "S" is written, 990302 informs the user, and the node shows "ANA LIMA".
TEST_F(AlteracaoCadastralTeste, SimConfirmaAAlteracao) {
  TfrmPrincipal janela(nullptr, false);
  interacao.Respostas = {mrYes};
  Selecionar(janela);
  ASSERT_EQ(interacao.Dialogos.size(), 2);
  EXPECT_TRUE(interacao.Dialogos[1].texto.startsWith("990302 - "));
  EXPECT_EQ(interacao.Dialogos[1].tipo, mtInformacao);
  EXPECT_EQ(respostas, QStringList{"S"});
  EXPECT_EQ(Confirmacao(), "S/GRAVADO");
  EXPECT_EQ(Arvore().Raiz()->Filho(1)->Filho(0)->Texto, "ANA LIMA");
}

// Each case builds a fresh window. "N/ANA LIMA" is the row as stored before any answer, so nothing
// may have been kept.
TEST_F(AlteracaoCadastralTeste, CancelarNomeInvalidoOuFalhaNaoGravam) {
  enum { cancelar, invalido, falha };
  for (const int caso : {cancelar, invalido, falha}) {
    SCOPED_TRACE(caso);
    nomeInvalido = caso == invalido;
    falhaGravacao = caso == falha;
    interacao.Dialogos.clear();
    respostas.clear();
    TfrmPrincipal janela(nullptr, false);
    interacao.Respostas = {caso == cancelar ? mrCancel : mrNo};
    Selecionar(janela);
    // Only the failing case reaches the confirmation, whose write is then rolled back.
    EXPECT_EQ(respostas.size(), caso == falha ? 1 : 0);
    // A failed recording is rolled back with the rest.
    EXPECT_EQ(Confirmacao(), "N/ANA LIMA");
    EXPECT_FALSE(conexao->EmTransacao());
    // After a failed write the selected node is not checked.
    if (caso != falha)
      EXPECT_EQ(janela.NoSelecionado(), Arvore().Raiz()->Filho(1)->Filho(0));
    EXPECT_EQ(Arvore().Raiz()->Filho(1)->Filho(0)->Texto, "ANA LIMA");
    if (caso == invalido) {
      ASSERT_EQ(interacao.Dialogos.size(), 2);
      EXPECT_TRUE(interacao.Dialogos[1].texto.startsWith("990093 - "));
      EXPECT_EQ(interacao.Dialogos[1].tipo, mtErro);
    }
  }
}

} // namespace
