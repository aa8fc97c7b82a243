#include "gui/aplicacao.h"

#include "app/inicializacao.h"
#include "app/interacao.h"
#include "app/tratamentoerros.h"
#include "cadastro/operacoesvinculo.h"
#include "dados/tipos.h"
#include "gui/entrada.h"
#include "gui/principal.h"

TAplicacao::TAplicacao(int &argc, char **argv) : QApplication(argc, argv) {}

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

int ExecutarPrograma() {
  QString erro;
  switch (Inicializar(erro, true)) {
  case TResultadoInicio::SemConfiguracao:
    InteracaoAtual()->MostrarCaixaSistema(TextoSemConfiguracao(), TituloSemConfiguracao(), mtErro);
    return 1;
  case TResultadoInicio::Falha:
    TratarExcecao(erro, QStringLiteral("EBancoDados"));
    return 1;
  case TResultadoInicio::Ok:
    break;
  }
  // The register operations that the tree's commands run.
  InstalarOperacoesCadastro();
  // No company yet: the first-run window, once.
  if (!ExistemEmpresas()) {
    TfrmEntrada entrada;
    entrada.exec();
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
    r = QApplication::exec();
  }
  Finalizar();
  return r;
}
