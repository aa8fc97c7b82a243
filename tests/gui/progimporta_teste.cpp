// The progress window (stages, images, gauge, the payroll import run on its
// worker with the end-of-run dialogs, cancel) and the report preview window.

#include "apoio_gui.h"
#include "base_teste.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "dados/dbutils.h"
#include "gui/progimporta.h"
#include "gui/relatorios/previsualizacao.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

class ProgImportaTeste : public ::testing::Test {
protected:
  // SetUp prepares a copy of the index model database in the temporary folder, keeps the
  // connection it returns, and builds the process tree that the import runs use.
  void SetUp() override {
    conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
    Arvore().MontarArvore();
  }
  // The tree is cleared first. The global connection is then set to null before conexao is
  // destroyed, so no global pointer is left aimed at a closed connection.
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // Fixture reads the payroll fixture as Latin-1 and splits it on CRLF, dropping empty lines, so
  // an index into the list counts only non-empty lines. It lets the caller edit the lines, then
  // writes them to ZORV.re in the temporary folder, overwriting any earlier copy. The file on disk
  // is never changed.
  QString Fixture(const std::function<void(QStringList &)> &alterar = {}) {
    QFile f(QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re"));
    f.open(QIODevice::ReadOnly);
    QStringList ls = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (alterar)
      alterar(ls);
    const QString caminho = pasta->Caminho() + QStringLiteral("ZORV.re");
    QFile o(caminho);
    o.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // join puts CRLF only between lines, so one more is added to end the last line as well.
    o.write((ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    return caminho;
  }
  // Vinculos counts the rows of the bond table. The tests use it to tell whether an import stored
  // anything.
  int Vinculos() {
    return conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO"))
        ->Campo(0)
        .AsInteger();
  }
  // Chaves keeps the first six characters of each recorded dialog, in the order the dialogs were
  // shown. The tests compare these with message codes such as "990074".
  QStringList Chaves(const TInteracaoTeste &t) {
    QStringList r;
    for (const TDialogoRegistrado &d : t.Dialogos)
      r << d.texto.left(6);
    return r;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  // TearDown resets conexao before pasta, so the connection closes before the folder holding its
  // copied base goes away.
  std::unique_ptr<TIbxUtils> conexao;
};

TEST_F(ProgImportaTeste, EtapasImagensEGauge) {
  TfrmProgImporta w;
  // The fourth stage text is empty. The check on LabelInformacao04 shows that an empty text hides
  // that stage's label.
  w.PrepararProgresso(opImportacaoFolha, QStringLiteral("Importação de Folha de Pagamento"),
                      {QStringLiteral("Validando arquivo"), QStringLiteral("Validando informações"),
                       QStringLiteral("Incluindo informações na base"), QString()});
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação de Folha de Pagamento"));
  EXPECT_EQ(w.LabelInformacao02->text(), QStringLiteral("Validando informações"));
  EXPECT_FALSE(w.LabelInformacao04->isVisibleTo(&w));
  EXPECT_EQ(w.btnCancelar->text(), QStringLiteral("&Cancelar"));
  EXPECT_EQ(w.LabelProgresso->text(), QStringLiteral("Progresso"));
  w.DefinirMaximo(10);
  w.AvancarProgresso();
  w.AvancarProgresso(true);
  w.MarcarEtapa(1);
  w.AtualizarTela();
  // Tracing the calls: DefinirMaximo(10) gives a gauge maximum of 11, and the two AvancarProgresso
  // calls, with and without true, bring the value to 2.
  EXPECT_EQ(w.Gauge->maximum(), 11);
  EXPECT_EQ(w.Gauge->value(), 2);
  EXPECT_TRUE(w.imgValidandoArquivoEmAndamento->isVisibleTo(&w));
  EXPECT_FALSE(w.imgValidandoArquivoConcluido->isVisibleTo(&w));
  // Stages are marked out of order (5, then 2, then 4). Afterwards stage 1 shows as done, while
  // stage 2 and the tree-update image show as in progress.
  w.MarcarEtapa(5);
  w.MarcarEtapa(2);
  w.MarcarEtapa(4);
  w.AtualizarTela();
  EXPECT_FALSE(w.imgValidandoArquivoEmAndamento->isVisibleTo(&w));
  EXPECT_TRUE(w.imgValidandoArquivoConcluido->isVisibleTo(&w));
  EXPECT_TRUE(w.imgValidandoInformacoesEmAndamento->isVisibleTo(&w));
  EXPECT_TRUE(w.imgAtuzalizandoArvoreEmAndamento->isVisibleTo(&w));
  EXPECT_TRUE(w.LabelInformacao04->isVisibleTo(&w));
}

TEST_F(ProgImportaTeste, ImportacaoNoWorkerComDialogosNoFim) {
  TInteracaoTeste interacao;
  // The answers are taken in order by the dialogs of the run: Ok for 990074, then No for 990075.
  interacao.Respostas = {mrOk, mrNo};
  EXPECT_TRUE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture()));
  EXPECT_EQ(Vinculos(), 6);
  EXPECT_EQ(Chaves(interacao), (QStringList{"990074", "990075"}));

  // A file with a fault: nothing stored, the report question, No -> 990476.
  TInteracaoTeste falha;
  falha.Respostas = {mrNo};
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG07_COMPLEMENTO_SALDO"));
  // A single character at offset 135 of the fifth non-empty line is set to '3'. The run then
  // returns false and asks only 990209 and 990476.
  EXPECT_FALSE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture([](QStringList &l) { l[4].replace(135, 1, QLatin1Char('3')); })));
  EXPECT_EQ(Chaves(falha), (QStringList{"990209", "990476"}));
}

// In the desktop program: a second file naming another declarant asks
// 991903 (default "Não") from the worker; "Não" stores nothing and says so,
// "Sim" replaces the declarant.
TEST_F(ProgImportaTeste, OutroResponsavelPerguntaAntesDeGravar) {
  {
    // The braces end the first interaction before the next one is made. In these tests each run's
    // dialogs are read from the interaction created just before it, which is never passed to the
    // call.
    TInteracaoTeste primeira;
    primeira.Respostas = {mrOk, mrNo};
    ASSERT_TRUE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture()));
  }
  // Without a main window the run does not rebuild the process tree.
  Arvore().MontarArvore();
  // responsavel reads the trimmed NU_INSCRICAO of the first company whose state is 'R' or 'A'.
  auto responsavel = [this] {
    return conexao->AbrirConsulta(QStringLiteral("SELECT NU_INSCRICAO FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA "
                                                 "IN ('R', 'A')"))
        ->Campo(0)
        .AsString()
        .trimmed();
  };
  const QString antes = responsavel();
  // outro overwrites 14 characters from offset 55 of the first line with 11444777000161. The
  // question shows this value masked as 11.444.777/0001-61.
  const auto outro = [](QStringList &l) { l[0].replace(55, 14, QStringLiteral("11444777000161")); };
  TInteracaoTeste nao;
  nao.Respostas = {mrNo};
  // Every employee is given the same name. If the refused run rewrote any employee, the count
  // below would be above zero.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NO_EMPREGADO = 'NOME ANTERIOR'"));
  EXPECT_FALSE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture(outro)));
  EXPECT_EQ(Chaves(nao), (QStringList{"991903", "991904"}));
  ASSERT_FALSE(nao.Dialogos.isEmpty());
  EXPECT_EQ(nao.Dialogos[0].padrao, static_cast<int>(mbNao));
  EXPECT_TRUE(nao.Dialogos[0].texto.contains(QStringLiteral("11.444.777/0001-61")));
  EXPECT_EQ(responsavel(), antes);
  EXPECT_EQ(conexao->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM QHBTBG03_EMPREGADO WHERE NO_EMPREGADO <> "
                                                  "'NOME ANTERIOR'"))
                ->Campo(0)
                .AsInteger(),
            0);

  TInteracaoTeste sim;
  // Yes answers 991903. Ok and No then answer 990074 and 990075, as in the first run.
  sim.Respostas = {mrYes, mrOk, mrNo};
  EXPECT_TRUE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture(outro)));
  EXPECT_EQ(Chaves(sim), (QStringList{"991903", "990074", "990075"}));
  EXPECT_EQ(responsavel(), QStringLiteral("11444777000161"));
}

TEST_F(ProgImportaTeste, CancelarNaoGravaNemPergunta) {
  TInteracaoTeste interacao;
  // Cancel as soon as the window shows: the reader stops at its next record.
  QTimer::singleShot(0, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *p = qobject_cast<TfrmProgImporta *>(w))
        p->btnCancelar->click();
  });
  EXPECT_FALSE(ExecutarImportacaoFolha(nullptr, nullptr, Fixture()));
  EXPECT_EQ(Vinculos(), 0);
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
}

// This interaction records the four arguments of each save request, in order, and returns Arquivo.
// An empty Arquivo stands for the user cancelling.
class TInteracaoPdf : public TInteracaoTeste {
public:
  QString Arquivo;
  QStringList Pedidos;
  QString EscolherArquivoSalvar(const QString &titulo, const QString &filtro, const QString &nome,
                                const QString &pasta) override {
    Pedidos << titulo << filtro << nome << pasta;
    return Arquivo;
  }
};

TEST_F(ProgImportaTeste, PreviaNavegaEExporta) {
  TRelPadraoPaisagem rel;
  rel.Titulo = QStringLiteral("TESTE");
  rel.Colunas = {{QStringLiteral("A"), 100}};
  // 120 one-column lines are enough to fill at least two pages, which the navigation checks need.
  for (int i = 0; i < 120; ++i)
    rel.Linhas << TLinhaRelatorio{QString(), {QString::number(i)}};
  TQReportPreview w(rel);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Relatório"));
  EXPECT_EQ(w.Zoom(), 70);
  ASSERT_GE(w.TotalPaginas(), 2);
  EXPECT_EQ(w.TextoStatus(), QStringLiteral("Página 1 de %1").arg(w.TotalPaginas()));
  EXPECT_FALSE(w.actAnterior->isEnabled());
  w.actProxima->trigger();
  EXPECT_EQ(w.TextoStatus(), QStringLiteral("Página 2 de %1").arg(w.TotalPaginas()));
  w.actUltima->trigger();
  EXPECT_FALSE(w.actProxima->isEnabled());
  w.actPrimeira->trigger();
  EXPECT_EQ(w.PaginaAtual(), 0);
  // The zoom starts at 70, and one "Mais Zoom" raises it to 80.
  w.actMaisZoom->trigger();
  EXPECT_EQ(w.Zoom(), 80);
  QStringList dicas;
  for (QAction *a : {w.actImprimir, w.actExportarPdf, w.actPrimeira, w.actAnterior, w.actProxima, w.actUltima,
                     w.actMaisZoom, w.actMenosZoom, w.actZoom, w.actFechar})
    dicas << a->toolTip();
  EXPECT_EQ(dicas, (QStringList{"Imprimir", "Exportar para PDF", "Primeira Página", "Página Anterior", "Próxima Página",
                                "Última Página", "Mais Zoom", "Menos Zoom", "Zoom", "Fechar Relatório"}));
  QStringList menus;
  // The menu walk lists each menu title followed by its items, with each separator written as "-".
  for (QMenuBar *m : w.findChildren<QMenuBar *>())
    for (QAction *a : m->actions()) {
      menus << a->text();
      if (a->menu())
        for (QAction *b : a->menu()->actions())
          menus << (b->isSeparator() ? QStringLiteral("-") : b->text());
    }
  EXPECT_EQ(menus, (QStringList{"&Arquivo", "&Imprimir...", "&Exportar para PDF...", "-", "Sai&r", "&Visualizar", "Mais zoom", "Menos zoom"}));

  TInteracaoPdf interacao;
  interacao.Arquivo = pasta->Caminho() + QStringLiteral("saida.pdf");
  w.actExportarPdf->trigger();
  // The report's own name is proposed.
  EXPECT_EQ(interacao.Pedidos, (QStringList{"Exportar relatório para formato PDF", "*.pdf", "TESTE.pdf",
                                            PastaPrograma()}));
  EXPECT_TRUE(QFile::exists(interacao.Arquivo));
  interacao.Arquivo.clear(); // cancelled: nothing written
  // The first export's file is removed, so the check after the second trigger sees only what that
  // run wrote.
  QFile::remove(pasta->Caminho() + QStringLiteral("saida.pdf"));
  w.actExportarPdf->trigger();
  EXPECT_FALSE(QFile::exists(pasta->Caminho() + QStringLiteral("saida.pdf")));
}

// A read off the main thread runs on a thread of its own; its failure is
// raised here named by its step (the caller's, or the active window's), and
// the job's message is told with it.
TEST(LeituraForaDaLinhaPrincipal, FalhaNomeiaAEtapa) {
  QThread *lida = nullptr;
  // lida is read right after the call, so the call returns only once the job has run on its other
  // thread.
  LerForaDaLinhaPrincipal([&lida] { lida = QThread::currentThread(); });
  EXPECT_NE(lida, nullptr);
  EXPECT_NE(lida, QThread::currentThread());

  // With a step given, its name is quoted as is. Without one, the quoted step is "leitura dos
  // dados da janela", followed by the active window's title when that title is not empty.
  const struct {
    QString etapa, janela, esperado;
  } casos[] = {
      {QStringLiteral("leitura das pendências"), QStringLiteral("Arquivos Enviados"),
       QStringLiteral("Falhou a etapa \"leitura das pendências\": sem base")},
      {QString(), QStringLiteral("Arquivos Enviados"),
       QStringLiteral("Falhou a etapa \"leitura dos dados da janela Arquivos Enviados\": sem base")},
      {QString(), QString(), QStringLiteral("Falhou a etapa \"leitura dos dados da janela\": sem base")},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.esperado.toStdString());
    TDBUtils::DefinirTituloJanelaAtiva([janela = c.janela] { return janela; });
    // TomarFalhaMotor is called first to take any failure left by an earlier case. The check after
    // the catch then sees only this case's message.
    TomarFalhaMotor();
    try {
      // The std::runtime_error thrown by the job reaches the caller as an EBancoDados, with "sem
      // base" appended to the step text.
      LerForaDaLinhaPrincipal([] { throw std::runtime_error("sem base"); }, c.etapa);
      ADD_FAILURE() << "nada levantado";
    } catch (const EBancoDados &e) {
      EXPECT_EQ(e.Mensagem(), c.esperado);
    }
    EXPECT_EQ(TomarFalhaMotor(), c.esperado);
  }
  // The title supplier is reset so that later tests do not see this test's window title.
  TDBUtils::DefinirTituloJanelaAtiva({});
}

} // namespace
