// zorv-cli importar-folha as a subprocess on a temporary program folder.

#include "base_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

struct TSaida {
  int codigo = -1;
  QString texto; // standard output and error together
};

TSaida ImportarFolha(const PastaTemporaria &p, const QStringList &args) {
  QProcess proc;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  proc.setProcessEnvironment(env);
  proc.setProcessChannelMode(QProcess::MergedChannels);
  proc.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), p.Caminho()} + args);
  proc.waitForFinished(120000);
  return {proc.exitCode(), QString::fromUtf8(proc.readAll())};
}

TEST(FolhaCli, ImportaFalhaOuRecusa) {
  PastaTemporaria p;
  QDir().mkpath(p.Caminho() + QStringLiteral("BD"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), p.Banco()));
  QFile::setPermissions(p.Banco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString valido = QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re");

  // A fault: nothing stored, exit 1, the report question answered No.
  QFile f(valido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray ruim = f.readAll();
  const int pos = ruim.indexOf("\r\n40") + 2; // first worker record
  ruim[pos + 135] = '3';                      // sexo
  const QString arquivoRuim = p.Caminho() + QStringLiteral("ruim.re");
  QFile o(arquivoRuim);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(ruim);
  o.close();
  TSaida r = ImportarFolha(p, {QStringLiteral("--nao"), QStringLiteral("importar-folha"), arquivoRuim});
  EXPECT_EQ(r.codigo, 1) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990209 - "))) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990476 - ")));
  // Yes lists the recorded inconsistencies.
  r = ImportarFolha(p, {QStringLiteral("--sim"), QStringLiteral("importar-folha"), arquivoRuim});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.texto.contains(QStringLiteral("0122 - "))) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("linha 3")));

  r = ImportarFolha(p, {QStringLiteral("--nao"), QStringLiteral("importar-folha"), valido});
  EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990074 - ")));
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990075 - ")));
  // Not a terminal: no progress bar.
  EXPECT_FALSE(r.texto.contains(QLatin1Char('\r')));

  EXPECT_EQ(ImportarFolha(p, {QStringLiteral("importar-folha"), p.Caminho() + QStringLiteral("nao_existe.re")}).codigo,
            2);
  EXPECT_EQ(ImportarFolha(p, {QStringLiteral("importar-folha")}).codigo, 2);
}

} // namespace
