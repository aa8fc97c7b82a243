// The desktop program: the application object, its title and translations,
// the dialogs, then start-up (first-run window, main window).

#include "base/ambiente.h"
#include "base/interacao.h"
#include "base/permissoes.h"
#include "base/tratamentoerros.h"
#include "dados/dbutils.h"
#include "gui/aplicacao.h"
#include "gui/interacaogui.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv) {
  ProtegerArquivosNovos();
  // Answered without a display.
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--version") == 0) {
      std::printf("zorv %s\n", ZORV_VERSAO);
      return 0;
    }
  }
  // Qt's own dialogs write dates (the file dialogs' "modified" column, month
  // names) in the system locale's time formats: Brazilian Portuguese, as the
  // rest of the program. Only the time category moves; numbers stay as the
  // start-up fixes them.
  if (!qEnvironmentVariableIsEmpty("LC_ALL")) {
    qputenv("LANG", qgetenv("LC_ALL"));
    qunsetenv("LC_ALL");
  }
  qputenv("LC_TIME", "pt_BR.UTF-8");
  TAplicacao app(argc, argv);
  InstalarEncerramentoPorSinal();
  QApplication::setApplicationName(QStringLiteral("ZORV Eletrônica"));
  QApplication::setApplicationDisplayName(QStringLiteral("ZORV Eletrônica"));
  QApplication::setOrganizationName(QStringLiteral("ZORV"));
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

  // Qt's own dialogs and buttons in Portuguese.
  QTranslator traducaoQt;
  if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&traducaoQt);

  TInteracaoGui interacao;
  DefinirInteracao(&interacao);

  // --pasta DIR names the program folder; a name that is not UTF-8 would
  // silently become another folder.
  const QString pastaInvalida = ConferirNomePastaPrograma(argc, argv);
  if (!pastaInvalida.isEmpty()) {
    interacao.MostrarCaixaSistema(pastaInvalida, QStringLiteral("ZORV Eletrônica"), mtErro);
    return 1;
  }
  const QStringList args = app.arguments();
  const int i = args.indexOf(QStringLiteral("--pasta"));
  if (i >= 0 && i + 1 < args.size())
    DefinirPastaPrograma(args.at(i + 1));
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

  return ExecutarPrograma();
}
