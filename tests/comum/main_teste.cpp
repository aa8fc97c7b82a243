// Test entry: a Qt application object (the SQL drivers need one), the
// offscreen platform for anything graphical and a fixed locale, so results
// never depend on the machine the tests run on.
#include <QCoreApplication>
#ifdef ZORV_TESTE_GUI
#include <QApplication>
#endif
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::setlocale(LC_ALL, "C.UTF-8");
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
#ifdef ZORV_TESTE_GUI
  QApplication app(argc, argv);
  // The windows' remembered sizes and folders go to a folder of this run,
  // never to the settings of the user running the tests.
  QTemporaryDir ajustes;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
