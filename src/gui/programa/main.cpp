// The desktop program: start-up, then the main window.

#include "app/ambiente.h"
#include "app/inicializacao.h"
#include "app/tratamentoerros.h"
#include "dados/dbutils.h"
#include "gui/interacaogui.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTranslator>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZORV Eletrônica"));
  QApplication::setApplicationDisplayName(QStringLiteral("ZORV Eletrônica"));
  QApplication::setOrganizationName(QStringLiteral("ZORV"));

  // --pasta DIR names the program folder.
  const QStringList args = app.arguments();
  const int i = args.indexOf(QStringLiteral("--pasta"));
  if (i >= 0 && i + 1 < args.size())
    DefinirPastaPrograma(args.at(i + 1));

  QTranslator traducaoQt;
  if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&traducaoQt);

  TInteracaoGui interacao;
  DefinirInteracao(&interacao);
  TDBUtils::DefinirTituloJanelaAtiva([] {
    QWidget *w = QApplication::activeWindow();
    return w ? w->windowTitle() : QString();
  });
  DefinirOrigemErro([](QString &form, QString &controle) {
    if (QWidget *w = QApplication::activeWindow())
      form = w->objectName();
    if (QWidget *c = QApplication::focusWidget())
      controle = c->objectName();
  });

  QString erro;
  switch (Inicializar(erro, true)) {
  case TResultadoInicio::SemConfiguracao:
    QMessageBox::critical(nullptr, TituloSemConfiguracao(), TextoSemConfiguracao());
    return 1;
  case TResultadoInicio::Falha:
    TratarExcecao(erro, QStringLiteral("EBancoDados"));
    return 1;
  case TResultadoInicio::Ok:
    break;
  }

  QMainWindow janela;
  janela.setObjectName(QStringLiteral("frmPrincipal"));
  janela.setWindowTitle(QStringLiteral("ZORV Eletrônica"));
  janela.resize(800, 600);
  auto *rotulo = new QLabel(QStringLiteral("Base de dados: %1").arg(ConexaoGlobal()->NomeBanco));
  rotulo->setAlignment(Qt::AlignCenter);
  janela.setCentralWidget(rotulo);
  janela.statusBar()->showMessage(QStringLiteral("Pronto"));
  janela.show();
  const int r = app.exec();
  Finalizar();
  return r;
}
