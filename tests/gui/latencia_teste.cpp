// The main window never stalls while the long movement commands run: on a
// generated register of 2,000 bonds, the simulation from the tree's menu and
// the closing (its checks, the question, the file) run with a watchdog timer
// on the main thread that notes every gap of more than half a second between
// two of its ticks. On a register this small a command might stay under
// half a second even on the main thread, so the longest gap must also be
// well under the command's time: work done on the main thread would be one
// gap as long as the work.

#include "apoio_gui.h"
#include "base_teste.h"
#include "folha_gerador.h"

#include "app/ambiente.h"
#include "app/arvore.h"
#include "app/codigos.h"
#include "app/inicializacao.h"
#include "arquivos/arqfolha.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/principal.h"
#include "movimento/movimento.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kVinculos = 2000;

// Ticks every 20 ms on the main thread; a gap between two ticks is the time
// the event loop did not run.
class TVigia {
public:
  TVigia() {
    QObject::connect(&m_relogio, &QTimer::timeout, [this] {
      const qint64 intervalo = m_decorrido.restart();
      Maior = qMax(Maior, intervalo);
      if (intervalo > 500)
        ++Travamentos;
    });
    m_relogio.start(20);
    m_decorrido.start();
  }
  int Travamentos = 0;
  qint64 Maior = 0;

private:
  QTimer m_relogio;
  QElapsedTimer m_decorrido;
};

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

  // The simulation's window is closed as soon as it shows, after noting how
  // many workers it lists.
  qsizetype simulados = -1;
  QTimer fechaSimulacao;
  QObject::connect(&fechaSimulacao, &QTimer::timeout, [&simulados] {
    if (auto *s = qobject_cast<TfrmSimulaMovimento *>(QApplication::activeModalWidget())) {
      simulados = s->Resultado().Trabalhadores.size();
      s->accept();
    }
  });
  fechaSimulacao.start(50);
  QAction *simular = janela.findChild<QAction *>(QStringLiteral("mnSimulacao"));
  ASSERT_NE(simular, nullptr);

  {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    simular->trigger();
    QTest::qWait(60); // the gap up to the command's end is ticked too
    EXPECT_EQ(simulados, kVinculos);
    EXPECT_EQ(vigia.Travamentos, 0) << "maior intervalo: " << vigia.Maior << " ms";
    EXPECT_LT(vigia.Maior * 2, duracao.elapsed());
    std::printf("simulação de %d vínculos: maior intervalo do laço de eventos %lld ms\n", kVinculos,
                static_cast<long long>(vigia.Maior));
  }
  fechaSimulacao.stop();
  EXPECT_TRUE(interacao.Dialogos.isEmpty());

  {
    TVigia vigia;
    QElapsedTimer duracao;
    duracao.start();
    interacao.Respostas = {mrYes};
    EXPECT_TRUE(ExecutarFechamento(&janela));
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

} // namespace
