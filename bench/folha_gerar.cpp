// folha_gerar N ARQUIVO [EMPRESAS] [COMPLEMENTO_A_CADA] [COMPETENCIAS] [tipos|-] [SERIE] [REGISTROS_COMPLEMENTO]:
// writes a valid payroll file with N bonds ("tipos": terminations of every kind;
// REGISTROS_COMPLEMENTO 1-3: complement records 43, 43-44 or 43-45).

#include "folha_gerador.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 3) {
    std::fprintf(stderr, "uso: folha_gerar N ARQUIVO [EMPRESAS] [COMPLEMENTO_A_CADA] [COMPETENCIAS] [tipos|-] [SERIE] [REGISTROS_COMPLEMENTO]\n");
    return 2;
  }
  TParametrosFolha p;
  p.vinculos = a.at(1).toInt();
  if (a.size() > 3)
    p.empresas = a.at(3).toInt();
  if (a.size() > 4)
    p.complementoACada = a.at(4).toInt();
  if (a.size() > 5)
    p.competencias = a.at(5).toInt();
  p.tiposRescisao = a.size() > 6 && a.at(6) == QLatin1String("tipos");
  if (a.size() > 7)
    p.serie = a.at(7).toInt();
  if (a.size() > 8)
    p.registrosComplemento = a.at(8).toInt();
  QSaveFile f(a.at(2));
  if (!f.open(QIODevice::WriteOnly) || f.write(GerarFolha(p)) < 0 || !f.commit()) {
    std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(a.at(2)));
    return 2;
  }
  return 0;
}
