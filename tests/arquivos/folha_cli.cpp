// zorv-cli importar-folha as a subprocess on a temporary program folder.

#include "base_teste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Result of one CLI run. The default -1 is always replaced by QProcess::exitCode() in
// ImportarFolha, and texto holds the merged output decoded as UTF-8.
struct TSaida {
  int codigo = -1;
  QString texto; // standard output and error together
};

// Runs the CLI binary with "--pasta <folder>" placed before the caller's arguments, so every run
// uses the temporary folder's database. FIREBIRD_LOCK is set in the inherited environment, and
// stdout and stderr are merged so a test can search one text. Waits up to 120 seconds for the
// process to finish.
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
  // Builds the folder by hand: it creates BD, copies the database that already has the index
  // tables to p.Banco(), and gives the owner read and write access, because QFile::copy keeps the
  // source file's permissions.
  QDir().mkpath(p.Caminho() + QStringLiteral("BD"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_MODELO_INDICES_FDB), p.Banco()));
  QFile::setPermissions(p.Banco(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString valido = QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re");

  // A fault: nothing stored, exit 1, the report question answered No.
  QFile f(valido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray ruim = f.readAll();
  // indexOf finds the line end just before the first "40" record, and +2 skips the CR LF, so pos
  // is that record's first byte.
  const int pos = ruim.indexOf("\r\n40") + 2; // first worker record
  // pos + 135 is the 0-based offset of 1-based position 136. This is the same position that the
  // field cases in folha_teste.cpp overwrite with "3" for "sexo invalido".
  ruim[pos + 135] = '3';                      // sexo
  const QString arquivoRuim = p.Caminho() + QStringLiteral("ruim.re");
  QFile o(arquivoRuim);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(ruim);
  o.close();
  // "--nao" comes before the subcommand and answers No to the end-of-run question. Exit 1 means
  // the file was rejected, which is different from exit 2 for argument errors.
  TSaida r = ImportarFolha(p, {QStringLiteral("--nao"), QStringLiteral("importar-folha"), arquivoRuim});
  EXPECT_EQ(r.codigo, 1) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990209 - "))) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990476 - ")));
  // Yes lists the recorded inconsistencies.
  r = ImportarFolha(p, {QStringLiteral("--sim"), QStringLiteral("importar-folha"), arquivoRuim});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.texto.contains(QStringLiteral("0122 - "))) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("linha 3")));

  // Runs on the same database after the two rejected runs, so it also shows that those runs left
  // nothing in the way of a successful import.
  r = ImportarFolha(p, {QStringLiteral("--nao"), QStringLiteral("importar-folha"), valido});
  EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990074 - ")));
  EXPECT_TRUE(r.texto.contains(QStringLiteral("990075 - ")));
  // Not a terminal: no progress bar.
  EXPECT_FALSE(r.texto.contains(QLatin1Char('\r')));

  // A file that does not exist and a missing file argument both exit with 2.
  EXPECT_EQ(ImportarFolha(p, {QStringLiteral("importar-folha"), p.Caminho() + QStringLiteral("nao_existe.re")}).codigo,
            2);
  EXPECT_EQ(ImportarFolha(p, {QStringLiteral("importar-folha")}).codigo, 2);
}

// Opens a connection of its own to the folder's database and joins the trimmed first column of
// every row with commas. The tests use it to compare the stored state between separate CLI
// processes.
QString Consulta(const PastaTemporaria &p, const QString &sql) {
  TIbxUtils con;
  con.NomeBanco = p.Banco();
  con.Usuario = QStringLiteral("SYSDBA");
  con.Senha = QStringLiteral("lorhavend");
  con.Conectar();
  auto d = con.AbrirConsulta(sql);
  QStringList r;
  for (d->First(); !d->Eof(); d->Next())
    r << d->Campo(0).AsString().trimmed();
  return r.join(QLatin1Char(','));
}

// A file whose header names another declarant: the question (default "Não")
// keeps the registered one and stores nothing; --sim replaces it.
TEST(FolhaCli, OutroResponsavelPerguntaAntes) {
  PastaTemporaria p;
  p.CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
  const QString valido = QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re");
  // The first import registers the fixture's declarant. antes then holds every company's
  // "inscription:state" pair.
  ASSERT_EQ(ImportarFolha(p, {QStringLiteral("--nao"), QStringLiteral("importar-folha"), valido}).codigo, 0);
  const QString estado = QStringLiteral("SELECT NU_INSCRICAO || ':' || IC_ESTADO_EMPRESA FROM QHBTBG02_EMPRESA "
                                        "ORDER BY NU_INSCRICAO");
  const QString antes = Consulta(p, estado);

  QFile f(valido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray outro = f.readAll();
  // Offset 55 is 1-based position 56 of the header line, and exactly 14 characters are
  // overwritten.
  outro.replace(55, 14, "11444777000161"); // the header's inscription (position 56)
  const QString arquivo = p.Caminho() + QStringLiteral("outro/ZORV.re");
  QDir().mkpath(p.Caminho() + QStringLiteral("outro"));
  QFile o(arquivo);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(outro);
  o.close();

  // Giving no answer option and giving an explicit "--nao" must behave the same: exit 1, both
  // message keys, the new inscription printed with punctuation, a hint naming "--sim", and the
  // company rows unchanged.
  for (const QStringList &resposta : {QStringList{}, QStringList{QStringLiteral("--nao")}}) {
    const TSaida r = ImportarFolha(p, resposta + QStringList{QStringLiteral("importar-folha"), arquivo});
    EXPECT_EQ(r.codigo, 1) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("991903 - "))) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("11.444.777/0001-61")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("991904 - ")));
    EXPECT_TRUE(r.texto.contains(QStringLiteral("--sim")));
    EXPECT_EQ(Consulta(p, estado), antes);
  }
  // With "--sim", the file's declarant must be stored with state R.
  const TSaida r = ImportarFolha(p, {QStringLiteral("--sim"), QStringLiteral("importar-folha"), arquivo});
  EXPECT_EQ(r.codigo, 0) << r.texto.toStdString();
  EXPECT_TRUE(Consulta(p, estado).contains(QStringLiteral("11444777000161:R"))) << Consulta(p, estado).toStdString();
}

// No index tables yet: said at once, exit 2, nothing stored and no "00/00/0000".
TEST(FolhaCli, SemIndicesDizOQueFalta) {
  PastaTemporaria p;
  p.CopiarBase();
  const TSaida r = ImportarFolha(p, {QStringLiteral("importar-folha"), QStringLiteral(ZORV_FIXTURES_DIR "/folha/ZORV.re")});
  EXPECT_EQ(r.codigo, 2) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("991902 - "))) << r.texto.toStdString();
  EXPECT_TRUE(r.texto.contains(QStringLiteral("importar-indices")));
  EXPECT_FALSE(r.texto.contains(QStringLiteral("00/00/0000")));
  // Consulta returns the single COUNT row as text, so an empty table reads "0".
  EXPECT_EQ(Consulta(p, QStringLiteral("SELECT COUNT(*) FROM QHBTBG02_EMPRESA")), QStringLiteral("0"));
}

} // namespace
