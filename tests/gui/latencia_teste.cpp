// The main window never stalls while the long movement commands run: on a
// generated register of 2,000 bonds, the simulation from the tree's menu and
// the closing (its checks, the question, the file) run with a watchdog timer
// on the main thread that notes every gap of more than half a second between
// two of its ticks. On a register this small a command might stay under
// half a second even on the main thread, so the longest gap must also be
// well under the command's time: work done on the main thread would be one
// gap as long as the work.
//
// The tree's commands (marking and unmarking all workers, the rebuild of the
// tree on the main thread and from a worker, as the payroll import does it)
// run on a register grown to 32,000 bonds, where each takes long enough to
// show as one long gap if the main thread did it.
//
// The sent-files window opens a registered file of 3,000 companies, one of
// them with 30,000 workers, shows its details and that company's workers,
// then sorts them by a header click, without a long gap either.

#include "apoio_gui.h"
#include "base_teste.h"
#include "fecha_simulacao.h"
#include "folha_gerador.h"
#include "vigia_laco.h"

#include "base/ambiente.h"
#include "app/arvore.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "arquivos/arqfolha.h"
#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/principal.h"
#include "gui/progimporta.h"
#include "movimento/movimento.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

constexpr int kVinculos = 2000;

class TInteracaoLatencia : public TInteracaoTeste {
public:
  QString Pasta;
  QString EscolherArquivoSalvar(const QString &, const QString &, const QString &nome, const QString &) override {
    return QDir(Pasta).filePath(nome);
  }
};

class Latencia : public ::testing::Test {
protected:
  void SetUp() override {
    conexao = PrepararCopiaBase(pasta, QStringLiteral(ZORV_MODELO_INDICES_FDB));
    ASSERT_TRUE(saida.isValid());
    interacao.Pasta = saida.path();
    // The register: a generated payroll file imported, the collection open
    // for the generator's payment date, every bond marked.
    TParametrosFolha p;
    p.vinculos = kVinculos;
    p.empresas = 20;
    const QString arquivo = saida.filePath(QStringLiteral("ZORV.re"));
    {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(GerarFolha(p));
    }
    TArqFolha folha;
    folha.NomeArquivo = arquivo;
    folha.AtualizarArvore = [] {
      CarregarDataPagamento();
      Arvore().MontarArvore();
    };
    ASSERT_TRUE(folha.Processar()) << folha.Mensagem.toStdString();
    TMovimento movimento(Arvore());
    ASSERT_TRUE(movimento.AbrirRecolhimento(QDateParaData(QDate(2025, 12, 15))).Gravada);
    ASSERT_TRUE(Arvore().MontarArvore());
    ASSERT_FALSE(movimento.MarcarTodos(true));
    interacao.Dialogos.clear();
  }
  void TearDown() override {
    Arvore().Limpar();
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  int Contar(const QString &sql) {
    const auto d = conexao->AbrirConsulta(sql);
    return d->IsEmpty() ? 0 : d->Campo(0).AsInteger();
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoLatencia interacao;
  QTemporaryDir saida;
};

TEST_F(Latencia, SimulacaoEFechamentoNaoTravamAJanela) {
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ASSERT_NE(janela.NoSelecionado(), nullptr);
  ASSERT_EQ(janela.NivelSelecionado(), 0);

  // The simulation's window is closed as soon as it shows.
  auto fechaSimulacao = std::make_unique<TFechaSimulacao>();
  QAction *simular = janela.findChild<QAction *>(QStringLiteral("mnSimulacao"));
  ASSERT_NE(simular, nullptr);

  {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    simular->trigger();
    QTest::qWait(60); // the gap up to the command's end is ticked too
    EXPECT_EQ(fechaSimulacao->Simulados, kVinculos);
    EXPECT_EQ(vigia.Travamentos, 0) << "maior intervalo: " << vigia.Maior << " ms";
    EXPECT_LT(vigia.Maior * 2, duracao.elapsed());
    std::printf("simulação de %d vínculos: maior intervalo do laço de eventos %lld ms\n", kVinculos,
                static_cast<long long>(vigia.Maior));
  }
  fechaSimulacao.reset();
  EXPECT_TRUE(interacao.Dialogos.isEmpty());

  {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    interacao.Respostas = {mrYes};
    EXPECT_TRUE(ExecutarFechamento(&janela, &janela));
    QTest::qWait(60);
    EXPECT_EQ(vigia.Travamentos, 0) << "maior intervalo: " << vigia.Maior << " ms";
    EXPECT_LT(vigia.Maior * 2, duracao.elapsed());
    std::printf("fechamento de %d vínculos: maior intervalo do laço de eventos %lld ms\n", kVinculos,
                static_cast<long long>(vigia.Maior));
  }
  QStringList chaves;
  for (const TDialogoRegistrado &d : interacao.Dialogos)
    chaves << d.texto.left(6);
  EXPECT_EQ(chaves, (QStringList{QStringLiteral("990404"), QStringLiteral("990245")}));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 2")),
            kVinculos);
  EXPECT_TRUE(QFile::exists(saida.filePath(QStringLiteral("GuiaZORV.ZVF"))));
  EXPECT_TRUE(janela.tvCadastro->isEnabled());
}

// Marking and unmarking every worker and rebuilding the tree never hold the
// main thread for the time the work takes.
TEST_F(Latencia, ArvoreEMarcacaoNaoTravamAJanela) {
  // 30,000 further bonds in the first company, inserted by the database
  // itself (worker rows and bonds, no termination row): 4,000 selected
  // (unmarking takes them out, the marking's checks fail them), 26,000 in a
  // closed collection (only the tree shows them).
  const QString numeros =
      QStringLiteral("WITH RECURSIVE D (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM D WHERE I < 9), "
                     "N (I) AS (SELECT A.I + 10 * B.I + 100 * C.I + 1000 * E.I + 10000 * F.I FROM D A, D B, D C, "
                     "D E, D F WHERE F.I < 3) ");
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) ") + numeros +
                           QStringLiteral("SELECT 19000000000 + I, 'EXTRA ' || I FROM N"));
  conexao->ExecutarComando(
      QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                     "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) ") +
      numeros +
      QStringLiteral("SELECT E.NU_TIPO_INSO_EMPRA, E.NU_INSCRICAO, 19000000000 + N.I, 1, DATE '2010-01-04', "
                     "IIF(N.I < 4000, 1, 2), 'N' FROM N, (SELECT FIRST 1 NU_TIPO_INSO_EMPRA, NU_INSCRICAO "
                     "FROM QHBTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'E' ORDER BY NU_INSCRICAO) E"));
  const int nos = static_cast<int>(Arvore().Registros().size()) + 30000;
  TfrmPrincipal janela(nullptr, false);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  ASSERT_EQ(janela.NivelSelecionado(), 0);
  ASSERT_EQ(static_cast<int>(Arvore().Registros().size()), nos);
  janela.SelecionarAba(abaMovimento);
  const QString marcados =
      QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1");

  struct Caso {
    const char *nome;
    std::function<void()> comando;
    std::function<void()> conferir;
  };
  const Caso casos[] = {
      {"desmarcar todos",
       [&] { janela.findChild<QAction *>(QStringLiteral("mnDesmarcar"))->trigger(); },
       [&] {
         EXPECT_EQ(Contar(marcados), 0);
         EXPECT_EQ(janela.NoSelecionado()->Filho(0)->Icone, icEmpresa);
       }},
      {"marcar todos",
       [&] { janela.findChild<QAction *>(QStringLiteral("mnMarcar"))->trigger(); },
       [&] {
         EXPECT_GE(Contar(marcados), kVinculos);
         EXPECT_EQ(janela.NoSelecionado()->Filho(0)->Icone, icEmpresaParticipando);
       }},
      {"reconstruir a árvore", [&] { janela.AtualizarArvore(abaMovimento); },
       [&] { EXPECT_EQ(static_cast<int>(Arvore().Registros().size()), nos); }},
      {"reconstruir a árvore por um worker",
       [&] {
         QThread *t = QThread::create([&janela] { janela.AtualizarArvore(abaCadastro); });
         t->start();
         AguardarThread(t);
         delete t;
       },
       [&] {
         EXPECT_EQ(static_cast<int>(Arvore().Registros().size()), nos);
         EXPECT_EQ(janela.AbaAtual(), abaCadastro);
       }},
  };
  for (const Caso &c : casos) {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    c.comando();
    QTest::qWait(60);
    EXPECT_EQ(vigia.Travamentos, 0) << c.nome << ": maior intervalo " << vigia.Maior << " ms";
    EXPECT_LT(vigia.Maior * 2, duracao.elapsed()) << c.nome;
    c.conferir();
    std::printf("%s (%d vínculos): maior intervalo do laço de eventos %lld ms em %lld ms\n", c.nome,
                kVinculos + 30000, static_cast<long long>(vigia.Maior), static_cast<long long>(duracao.elapsed()));
  }
  EXPECT_TRUE(janela.tvCadastro->isEnabled());
}

// A registered termination file of 3,000 companies; the first, "EMPRESA
// GRANDE", holds 30,000 workers (names and amounts by their number).
class LatenciaArquivosEnviados : public TesteComBase {
protected:
  static constexpr int kEmpresas = 3000;
  static constexpr int kTrabalhadores = 30000;
  void SetUp() override {
    TesteComBase::SetUp();
    const QString numeros = QStringLiteral(
        "WITH RECURSIVE D (I) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM D WHERE I < 9), "
        "N (I) AS (SELECT A.I + 10 * B.I + 100 * C.I + 1000 * E.I + 10000 * F.I FROM D A, D B, D C, D E, D F) ");
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO, "
                       "DT_GERACAO_ARQUIVO) VALUES ('777', 3, '/tmp/GuiaZORV.ZVF', '2025-12-15 10:00:00')"));
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                       "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                       "DT_RECOLHIMENTO_ENVIO_EMPRESA) ") +
        numeros +
        QStringLiteral("SELECT '777', 1, 11222333000100 + I, IIF(I = 0, 'EMPRESA GRANDE', 'EMPRESA ' || I), "
                       "100 + I, '8' || LPAD(I, 43, '0'), '2025-12-15' FROM N WHERE I < %1")
            .arg(kEmpresas));
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                       "NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                       "VR_TOTAL_RECOLHIDO) ") +
        numeros +
        QStringLiteral("SELECT '777', 1, 11222333000100, 19000000000 + I, 1, DATEADD(MOD(I, 5000) DAY TO DATE "
                       "'2000-01-03'), 'TRABALHADOR ' || I, 1 + I / 100.00 FROM N WHERE I < %1")
            .arg(kTrabalhadores));
  }
  TInteracaoTeste interacao;
};

TEST_F(LatenciaArquivosEnviados, DetalhesEOrdenacaoNaoTravamAJanela) {
  TfrmArquivosEnviadosCx janela;
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    ASSERT_TRUE(janela.Carregar());
    janela.pgcArquivos->setCurrentIndex(1);
    ASSERT_EQ(janela.sgEmpresa->Linhas(), kEmpresas);
    int grande = -1;
    for (int l = 0; l < janela.sgEmpresa->Linhas() && grande < 0; ++l)
      if (janela.sgEmpresa->Texto(l, 1) == QLatin1String("EMPRESA GRANDE"))
        grande = l;
    ASSERT_GE(grande, 0);
    janela.pgcDetalhes->setCurrentIndex(1);
    janela.sgEmpresa->selectRow(grande);
    QTest::qWait(60);
    EXPECT_EQ(janela.sgTrabalhador->Linhas(), kTrabalhadores);
    EXPECT_EQ(vigia.Travamentos, 0) << "maior intervalo: " << vigia.Maior << " ms";
    EXPECT_LT(vigia.Maior * 2, duracao.elapsed());
    std::printf("arquivos enviados (%d empresas, %d trabalhadores): maior intervalo do laço de eventos %lld ms em "
                "%lld ms\n",
                kEmpresas, kTrabalhadores, static_cast<long long>(vigia.Maior),
                static_cast<long long>(duracao.elapsed()));
  }
  // Sorted by amount, largest first, by a header click; the selected worker
  // stays selected.
  janela.sgTrabalhador->selectRow(0);
  const QString selecionado = janela.sgTrabalhador->Texto(0, 0);
  QHeaderView *h = janela.sgTrabalhador->horizontalHeader();
  const QPoint valor(h->sectionViewportPosition(3) + h->sectionSize(3) / 2, h->height() / 2);
  TVigia vigia;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, valor);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, valor);
  QTest::qWait(60);
  EXPECT_EQ(vigia.Travamentos, 0) << "maior intervalo: " << vigia.Maior << " ms";
  std::printf("ordenação de %d trabalhadores: maior intervalo do laço de eventos %lld ms\n", kTrabalhadores,
              static_cast<long long>(vigia.Maior));
  EXPECT_EQ(janela.sgTrabalhador->Texto(0, 3), QStringLiteral("300,99"));
  EXPECT_EQ(janela.sgTrabalhador->Texto(kTrabalhadores - 1, 3), QStringLiteral("1,00"));
  ASSERT_GE(janela.sgTrabalhador->LinhaAtual(), 0);
  EXPECT_EQ(janela.sgTrabalhador->Texto(janela.sgTrabalhador->LinhaAtual(), 0), selecionado);
  EXPECT_EQ(janela.sgTrabalhador->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(interacao.Dialogos.isEmpty());
  // With ZORV_CAPTURAS set to a folder, the details and the list are saved there as PNG.
  if (const QString capturas = qEnvironmentVariable("ZORV_CAPTURAS"); !capturas.isEmpty()) {
    janela.grab().save(capturas + QStringLiteral("/arquivos_enviados_trabalhadores.png"));
    janela.pgcDetalhes->setCurrentIndex(0);
    janela.grab().save(capturas + QStringLiteral("/arquivos_enviados_empresas.png"));
    janela.pgcArquivos->setCurrentIndex(0);
    janela.grab().save(capturas + QStringLiteral("/arquivos_enviados_lista.png"));
  }
}

} // namespace
