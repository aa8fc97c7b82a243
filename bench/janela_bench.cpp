// The main window on a generated register of N bonds (default 100,000 in
// N/100 companies): a payroll file generated and imported, the collection
// opened for the generator's payment date, then the window's commands run
// one after the other with a watchdog timer on the main thread that ticks
// every 20 ms. For each command it prints the longest gap between two ticks
// (the longest time the event loop did not run), the number of gaps over half
// a second, and the command's wall and CPU time (the process's, user +
// system: the machine may be shared). On the offscreen platform.
//
//   janela_bench [N] [EMPRESAS]
//
// JANELA_CAPTURA=folder saves there a picture of every modal window (the
// progress windows, the simulation) the first time each title shows.
//
// Commands: opening the window (tree read and first paint), marking all
// workers, unmarking all, marking all again, the simulation of all (its
// window closed as soon as it shows), the closing (answered "Sim", saved in a
// temporary folder), the tree rebuilt by the main thread (as after a closing,
// a restore, a load) and by a worker (as the payroll import and the balance
// load do), and the sent-files window opened on the file the closing made,
// its details (companies, the first company's workers) shown. Run with
// EMPRESAS 1 the file's one company lists every worker.
//
// JANELA_PASTA=folder keeps the register there. When that folder already
// holds a register closed by an earlier run, the building of the register
// and the movement commands are skipped: only the window's opening and the
// sent-files window are measured again.

#include "base/ambiente.h"
#include "app/arvore.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "arquivos/arqfolha.h"
#include "dados/dbutils.h"
#include "fecha_simulacao.h"
#include "folha_gerador.h"
#include "gui/modelograde.h"
#include "gui/movimento/arquivosenviados.h"
#include "gui/movimento/fechamentogui.h"
#include "gui/movimento/simulamovimento.h"
#include "gui/principal.h"
#include "gui/progimporta.h"
#include "movimento/movimento.h"
#include "relatorios/relatorio.h"
#include "vigia_laco.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

[[noreturn]] void Falhar(const QString &texto) {
  std::fprintf(stderr, "%s\n", qPrintable(texto));
  std::exit(2);
}

double SegundosCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Answers "Sim" to every question and saves where the bench says.
class TInteracaoBench : public TInteracaoConsole {
public:
  QString Pasta;
  TInteracaoBench() : TInteracaoConsole(mrYes) { Silenciar(true); }
  QString EscolherArquivoSalvar(const QString &, const QString &, const QString &nome, const QString &) override {
    return QDir(Pasta).filePath(nome);
  }
};

void Medir(const char *comando, const std::function<void()> &f) {
  TVigia vigia;
  QElapsedTimer t;
  t.start();
  const double cpu = SegundosCpu();
  f();
  vigia.Anotar();
  std::printf("| %s | %lld | %d | %.2f | %.2f |\n", comando, static_cast<long long>(vigia.Maior), vigia.Travamentos,
              t.nsecsElapsed() / 1e9, SegundosCpu() - cpu);
  std::fflush(stdout);
}

// Runs the window's action of that name on the selected node.
void Disparar(TfrmPrincipal &janela, const char *acao) {
  auto *a = janela.findChild<QAction *>(QLatin1String(acao));
  if (!a)
    Falhar(QStringLiteral("ação ausente: ") + QLatin1String(acao));
  a->trigger();
}

int Contar(const QString &sql) {
  const auto d = ConexaoGlobal()->AbrirConsulta(sql);
  return d->IsEmpty() ? 0 : d->Campo(0).AsInteger();
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("FIREBIRD_LOCK", QByteArray(ZORV_FBLOCK));
  QDir().mkpath(QStringLiteral(ZORV_FBLOCK));
  QApplication app(argc, argv);
  TParametrosFolha p;
  p.vinculos = argc > 1 ? std::atoi(argv[1]) : 100000;
  p.empresas = argc > 2 ? std::atoi(argv[2]) : qMax(2, p.vinculos / 100);

  QTemporaryDir temporaria;
  const QString pastaFixa = qEnvironmentVariable("JANELA_PASTA");
  const QDir pasta(pastaFixa.isEmpty() ? temporaria.path() : QDir(pastaFixa).absolutePath());
  QTemporaryDir saida;
  QDir().mkpath(pasta.filePath(QStringLiteral("BD")));
  const QString banco = pasta.filePath(QStringLiteral("BD/ZORV.FDB"));
  const QString marcaFechado = pasta.filePath(QStringLiteral("registro-fechado"));
  // A register closed by an earlier run in the kept folder.
  const bool reuso = !pastaFixa.isEmpty() && QFile::exists(banco) && QFile::exists(marcaFechado);
  if (!reuso) {
    QFile::remove(banco);
    if (!QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), banco))
      Falhar(QStringLiteral("base modelo ausente: ") + QStringLiteral(ZORV_MODELO_INDICES_FDB));
  }
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString arquivo = pasta.filePath(QStringLiteral("ZORV.re"));
  if (!reuso) {
    QFile ini(pasta.filePath(QStringLiteral("KLEP.ini")));
    ini.open(QIODevice::WriteOnly);
    QFile folha(arquivo);
    if (!folha.open(QIODevice::WriteOnly))
      Falhar(arquivo);
    folha.write(GerarFolha(p));
  }
  DefinirPastaPrograma(pasta.path());
  QString erro;
  if (Inicializar(erro, false) != TResultadoInicio::Ok)
    Falhar(erro);
  TInteracaoBench interacao;
  interacao.Pasta = saida.path();
  DefinirInteracao(&interacao);

  // The register (not measured: the import's own bench times it).
  if (!reuso) {
    TArqFolha folha;
    folha.NomeArquivo = arquivo;
    folha.AtualizarArvore = [] {};
    if (!folha.Processar())
      Falhar(QStringLiteral("importação falhou: ") + folha.Mensagem);
    TMovimento movimento(Arvore());
    if (!movimento.AbrirRecolhimento(QDateParaData(QDate(2025, 12, 15))).Gravada)
      Falhar(QStringLiteral("abertura falhou"));
  }
  // The inconsistency report's preview is not opened by the bench.
  DefinirVisualizadorRelatorio([](const TRelatorio &) {});

  if (reuso) {
    p.vinculos = Contar(QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO"));
    p.empresas = Contar(QStringLiteral("SELECT COUNT(*) FROM QHBTBG02_EMPRESA"));
  }
  std::printf("%d vínculos, %d empresas%s\n\n", p.vinculos, p.empresas,
              reuso ? " (registro fechado de uma execução anterior)" : "");
  std::printf("| comando | maior intervalo do laço de eventos (ms) | intervalos > 0,5 s | tempo (s) | CPU (s) |\n");
  std::printf("|---|---|---|---|---|\n");
  // Pictures of the modal windows, one per title.
  QTimer captura;
  QSet<QString> capturadas;
  const QString pastaCaptura = qEnvironmentVariable("JANELA_CAPTURA");
  if (!pastaCaptura.isEmpty()) {
    QDir().mkpath(pastaCaptura);
    QObject::connect(&captura, &QTimer::timeout, [&] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w || !w->isVisible() || capturadas.contains(w->windowTitle()))
        return;
      capturadas.insert(w->windowTitle());
      w->grab().save(QDir(pastaCaptura).filePath(QStringLiteral("%1-%2.png").arg(capturadas.size()).arg(w->objectName())));
    });
    captura.start(300);
  }
  std::unique_ptr<TfrmPrincipal> janela;
  Medir("abrir a janela (árvore e primeira pintura)", [&] {
    janela = std::make_unique<TfrmPrincipal>(nullptr, true);
    janela->show();
    bool pintou = false;
    struct TObservaPintura : QObject {
      bool &pintou;
      explicit TObservaPintura(bool &p) : pintou(p) {}
      bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
          pintou = true;
        return false;
      }
    } observa(pintou);
    janela->tvCadastro->viewport()->installEventFilter(&observa);
    QElapsedTimer limite;
    limite.start();
    while (!pintou && limite.elapsed() < 120000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    janela->tvCadastro->viewport()->removeEventFilter(&observa);
  });
  if (janela->NivelSelecionado() != 0)
    Falhar(QStringLiteral("a raiz da árvore não está selecionada"));
  janela->SelecionarAba(abaMovimento);

  // The movement commands, on a register built by this run.
  if (!reuso) {
    const QString marcados =
        QStringLiteral("SELECT COUNT(*) FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1");
    Medir("marcar todos", [&] { Disparar(*janela, "mnMarcar"); });
    if (Contar(marcados) != p.vinculos)
      Falhar(QStringLiteral("marcação: %1 marcados").arg(Contar(marcados)));
    if (!pastaCaptura.isEmpty()) {
      janela->tvCadastro->expand(janela->tvCadastro->model()->index(0, 0, janela->tvCadastro->model()->index(0, 0)));
      QApplication::processEvents();
      janela->grab().save(QDir(pastaCaptura).filePath(QStringLiteral("principal-marcada.png")));
    }
    Medir("desmarcar todos", [&] { Disparar(*janela, "mnDesmarcar"); });
    if (Contar(marcados) != 0)
      Falhar(QStringLiteral("desmarcação: %1 ainda marcados").arg(Contar(marcados)));
    Medir("marcar todos de novo", [&] { Disparar(*janela, "mnMarcar"); });

    {
      TFechaSimulacao fechaSimulacao;
      Medir("simular todos (até a janela da simulação)", [&] { Disparar(*janela, "mnSimulacao"); });
      if (fechaSimulacao.Simulados != p.vinculos)
        Falhar(QStringLiteral("simulação: %1 trabalhadores").arg(fechaSimulacao.Simulados));
    }

    Medir("fechar (verificações, pergunta, arquivo, árvore)", [&] {
      if (!ExecutarFechamento(janela.get(), janela.get()))
        Falhar(QStringLiteral("fechamento falhou"));
    });
    QFile marca(marcaFechado);
    marca.open(QIODevice::WriteOnly);
  }
  int empresas = 0, trabalhadores = 0;
  Medir("abrir os arquivos enviados e os detalhes do arquivo", [&] {
    TfrmArquivosEnviadosCx enviados(janela.get());
    if (!enviados.Carregar())
      Falhar(QStringLiteral("arquivos enviados: nada a mostrar"));
    enviados.show();
    enviados.pgcArquivos->setCurrentIndex(1);
    QApplication::processEvents();
    empresas = enviados.sgEmpresa->Linhas();
    trabalhadores = enviados.sgTrabalhador->Linhas();
  });
  std::printf("(arquivos enviados: %d empresas, %d trabalhadores da primeira)\n", empresas, trabalhadores);
  Medir("reconstruir a árvore (linha principal)", [&] { janela->AtualizarArvore(abaCadastro); });
  Medir("reconstruir a árvore (por um worker, como a importação)", [&] {
    QThread *t = QThread::create([&janela] { janela->AtualizarArvore(abaCadastro); });
    t->start();
    AguardarThread(t);
    delete t;
  });
  janela.reset();
  DefinirInteracao(nullptr);
  Finalizar();
  return 0;
}
