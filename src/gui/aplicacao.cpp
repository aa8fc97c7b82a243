#include "gui/aplicacao.h"

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "base/interrupcao.h"
#include "base/tratamentoerros.h"
#include "cadastro/operacoesvinculo.h"
#include "base/tipos.h"
#include "gui/entrada.h"
#include "gui/pendencias.h"
#include "gui/principal.h"
#include "gui/utilitariosgui.h"
#include "dados/motorfirebird.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TAplicacao::TAplicacao(int &argc, char **argv) : QApplication(argc, argv) { InstalarTitulosInteiros(); }

bool TAplicacao::notify(QObject *receptor, QEvent *evento) {
  try {
    return QApplication::notify(receptor, evento);
  } catch (const std::exception &e) {
    TratarExcecao(e);
  } catch (...) {
    TratarExcecao(QStringLiteral("Erro desconhecido."), QStringLiteral("Exception"));
  }
  return false;
}

void InstalarEncerramentoPorSinal() {
  // A signal ends every event loop, modal ones included: the windows close,
  // a running job sees the cancel and rolls back, and ExecutarPrograma ends
  // as the main window's "Sair" does.
  InstalarTratamentoSinais(QStringLiteral("zorv"), 20, [](int sinal) {
    QMetaObject::invokeMethod(qApp, [sinal] { QApplication::exit(SaidaSinal(sinal)); }, Qt::QueuedConnection);
  });
  RecusarDesligamentoPorSinal();
}

namespace {

// The slow part of start-up (a database server to reach, or the database to
// create) runs off the window's thread behind a small waiting window, shown
// as soon as it takes longer than a moment.
TResultadoInicio PrepararBaseComEspera(QString &erro) {
  TResultadoInicio resultado = TResultadoInicio::Falha;
  QString erroTrabalho;
  QWidget espera(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  espera.setObjectName(QStringLiteral("frmEspera"));
  espera.setWindowTitle(QStringLiteral("ZORV Eletrônica"));
  auto *layout = new QVBoxLayout(&espera);
  auto *texto = new QLabel(QStringLiteral("Aguarde. Abrindo a base de dados..."), &espera);
  auto *barra = new QProgressBar(&espera);
  barra->setRange(0, 0);
  barra->setTextVisible(false);
  layout->addWidget(texto);
  layout->addWidget(barra);
  espera.setMinimumWidth(340);

  QEventLoop laco;
  QThread *trabalho = QThread::create([&] { resultado = PrepararBase(erroTrabalho, true); });
  QObject::connect(trabalho, &QThread::finished, &laco, &QEventLoop::quit);
  QTimer mostrar;
  mostrar.setSingleShot(true);
  QObject::connect(&mostrar, &QTimer::timeout, &espera, [&espera] { espera.show(); });
  mostrar.start(200);
  trabalho->start();
  if (!trabalho->isFinished())
    laco.exec();
  // After a signal the work stops at its next step; a server that keeps
  // silent is given up at the time limit.
  trabalho->wait();
  delete trabalho;
  erro = erroTrabalho;
  return resultado;
}

// Once at start: a KLEP.ini that holds a password and that other users of
// the computer can read. The question says how to fix it and offers to.
void AvisarConfiguracaoExposta() {
  const QString aviso = AvisoConfiguracaoExposta();
  if (aviso.isEmpty())
    return;
  QString erro;
  if (InteracaoAtual()->MostrarDialogo(aviso + QStringLiteral("\n\nDeseja que só o seu usuário possa lê-lo agora?"),
                                       mtAviso, mbSimNao, mbSim, 0) == mrYes &&
      !RestringirConfiguracao(erro))
    InteracaoAtual()->MostrarCaixaSistema(erro, QStringLiteral("ZORV Eletrônica"), mtErro);
}

int ExecutarProgramaAteOFim() {
  QString erro;
  TResultadoInicio inicio = PrepararBaseComEspera(erro);
  if (inicio == TResultadoInicio::Ok)
    inicio = Inicializar(erro, true);
  if (Interrompido()) {
    Finalizar();
    return SaidaSinal(SinalRecebido());
  }
  switch (inicio) {
  case TResultadoInicio::SemConfiguracao:
    InteracaoAtual()->MostrarCaixaSistema(TextoSemConfiguracao(), TituloSemConfiguracao(), mtErro);
    return 1;
  case TResultadoInicio::Falha:
    TratarExcecao(erro, QStringLiteral("EBancoDados"));
    return 1;
  case TResultadoInicio::SemResposta:
    // Not a fault of the program: the user is told what to check.
    InteracaoAtual()->MostrarCaixaSistema(erro, QStringLiteral("ZORV Eletrônica"), mtErro);
    return 1;
  case TResultadoInicio::Ok:
    break;
  }
  AvisarConfiguracaoExposta();
  // The register operations that the tree's commands run.
  InstalarOperacoesCadastro();
  // No company yet: the first-run window, once.
  if (!ExistemEmpresas()) {
    TfrmEntrada entrada;
    entrada.exec();
  }
  if (Interrompido()) {
    Finalizar();
    return SaidaSinal(SinalRecebido());
  }
  // Still none: the user left without registering anything.
  if (!ExistemEmpresas()) {
    Finalizar();
    return 0;
  }
  int r = 0;
  {
    TfrmPrincipal principal;
    principal.show();
    // What is late is shown once, as the program starts.
    QTimer::singleShot(0, &principal, [&principal] { MostrarPendenciasAoIniciar(&principal); });
    r = QApplication::exec();
    if (Interrompido()) {
      // As the main window's "Sair": frames, temporary folder, connection.
      principal.Sair1Click();
      r = SaidaSinal(SinalRecebido());
    }
  }
  Finalizar();
  return r;
}

} // namespace

int ExecutarPrograma() {
  try {
    return ExecutarProgramaAteOFim();
  } catch (const EInterrompido &) {
    // The signal came between two steps of the start-up or the ending,
    // outside every event loop: a commit refused it. Nothing was written.
    Finalizar();
    return SaidaSinal(SinalRecebido());
  } catch (const std::exception &e) {
    TratarExcecao(e);
    Finalizar();
    return 1;
  }
}
