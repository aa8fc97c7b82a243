// The index package: the line check, the dialog's name check, making a
// package, importing the sample, and every way a package is refused leaving
// the database exactly as it was.

#include "base_teste.h"

#include "app/inicializacao.h"
#include "arquivos/importacaoindice.h"
#include "util/utilitarios.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <functional>

namespace {

// One zip entry as the tests handle it: the stored name (folder included), its bytes, and the
// modification time in seconds that libzip reports and sets. Copying a list of these and editing
// one field lets a test rebuild a package that differs from a good one in just that field.
struct TEntrada {
  QString nome;
  QByteArray dados;
  qint64 mtime;
};

// The entries of a zip file, in order.
QList<TEntrada> LerZip(const QString &arquivo) {
  QList<TEntrada> r;
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
  // If the archive cannot be opened, an empty list comes back, so a caller's size check fails
  // instead of the loop running on a null handle.
  if (!z)
    return r;
  // Entries come back in the archive's index order, which is the order EmpacotarIndices added
  // them. EmpacotarEImportar relies on this when it expects entradas.at(1) to be DIAUTIL.001.
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    // The buffer is sized from the entry's stat, then filled by a single zip_fread of that many
    // bytes.
    QByteArray dados(static_cast<int>(st.size), '\0');
    zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    r << TEntrada{QString::fromUtf8(st.name), dados, static_cast<qint64>(st.mtime)};
  }
  // zip_discard closes the archive without writing anything back, so reading a package never
  // alters it.
  zip_discard(z);
  return r;
}

void EscreverZip(const QString &arquivo, const QList<TEntrada> &entradas) {
  // The old file is removed first so each case written to the same path in a loop starts from
  // nothing and inherits no entries from the previous case.
  QFile::remove(arquivo);
  int erro = 0;
  zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  ASSERT_NE(z, nullptr);
  for (const TEntrada &e : entradas) {
    // With freep set to 0, libzip neither copies nor frees the buffer, and it reads the data only
    // at zip_close. The QByteArrays in entradas stay alive until then because the list outlives
    // the loop.
    zip_source_t *s = zip_source_buffer(z, e.dados.constData(), static_cast<zip_uint64_t>(e.dados.size()), 0);
    const zip_int64_t i = zip_file_add(z, e.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0);
    // The time is set after the entry is added, so a test can keep an entry's original time while
    // changing its bytes, or change only the time.
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), static_cast<time_t>(e.mtime), 0);
  }
  // Nothing reaches the disk until zip_close; a non-zero result means no usable archive was
  // written.
  ASSERT_EQ(zip_close(z), 0);
  GuardarCasoLeitor(QStringLiteral("indices"), arquivo);
}

// A small valid edition: three business days, one row of each index table.
void EscreverDados(const QString &pasta, const QDateTime &hora) {
  // The four files deliberately mix styles: upper case with column lists and a semicolon, lower
  // case with no column list and a DATE literal, an exponent literal (1.5E-2), and a trailing
  // empty line. Both the packer and the import must accept all of these. The files hold six
  // statements in total: three days plus one row each for the other three tables. That is the 6
  // that EmpacotarEImportar expects.
  const QMap<QString, QByteArray> dados = {
      {QStringLiteral("DIAUTIL"), "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16');\r\n"
                                  "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-17');\r\n"
                                  "insert into qhbtbt15_dia_util values (DATE '2026-03-18')\r\n"},
      {QStringLiteral("GuiaRescisoria"),
       "INSERT INTO QHBTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, DT_RCLTO_INDICE_RESCISORIA, "
       "VR_INDICE, VR_INDICE_MULTA_RESCISORIA) VALUES ('2026-03-01', '2026-03-11', '2026-03-16', 0.088, 0.55);\r\n"},
      {QStringLiteral("SIMPLIFICADO"),
       "INSERT INTO QHBTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO, "
       "IN_JAM_OPCAO_MAIOR_0971) VALUES ('2026-03-01', '2026-01-01', 1.5E-2);\r\n"},
      {QStringLiteral("PRORATA"),
       "INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, IN_ATRASO_MES, "
       "IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2026-03-01', '2026-03-16', 0.084, 0.09, 0.1)\r\n\r\n"},
  };
  for (auto it = dados.begin(); it != dados.end(); ++it) {
    // The map key is the file name. The mixed-case GuiaRescisoria still shows up in the package as
    // GUIARESCISORIA.
    QFile f(QDir(pasta).filePath(it.key()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(it.value());
    f.flush();
    // The time is set only after writing and flushing, since a later write would move it again.
    // Each control file is derived from its data file's time, so all four files get the same hora.
    f.setFileTime(hora, QFileDevice::FileModificationTime);
  }
}

// Exit code and decoded output of one run of the command-line program.
struct Execucao {
  int saida = -1;
  QString out;
  QString err;
};

// Runs the command-line binary with the inherited environment plus FIREBIRD_LOCK taken from
// ZORV_FBLOCK. It waits up to 300000 ms (five minutes), then returns the exit code together with
// stdout and stderr decoded as UTF-8.
Execucao Cli(const QStringList &args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZORV_CLI_BIN), args);
  p.waitForFinished(300000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Accepted lines are a single INSERT into exactly the given table, in any letter case and spacing.
// They may have an optional column list and a VALUES list of plain literals: quoted strings with
// doubled quotes, signed numbers with exponents, NULL, DATE literals. A trailing semicolon, blanks
// or CR are allowed. Refused: other statements, other or longer table names, a second statement,
// SELECT sources or subqueries, CURRENT_DATE, RETURNING, an unclosed string, arithmetic,
// INSERTINTO, and the empty line.
TEST(PacoteIndice, LinhaInsercao) {
  const QString t = QStringLiteral("QHBTBT18_INDICE_PRORATA");
  struct Caso {
    const char *linha;
    bool valida;
  } casos[] = {
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, IN_ATRASO_MES) VALUES ('2026-03-01', 0.084);", true},
      {"  insert   into qhbtbt18_indice_prorata(DT_EDITAL_PRORATA)values(DATE '2026-03-01')  ;  \r", true},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA VALUES ('2026-03-01', NULL, -1.5e-3, +2, 'it''s')", true},
      {"DELETE FROM QHBTBT18_INDICE_PRORATA", false},
      {"INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-01')", false}, // another table
      {"INSERT INTO QHBTBT18_INDICE_PRORATAX (A) VALUES (1)", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES (1); DELETE FROM QHBTBG02_EMPRESA", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) SELECT NU_PIS FROM QHBTBG03_EMPREGADO", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES ((SELECT MAX(NU_PIS) FROM QHBTBG03_EMPREGADO))", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES (CURRENT_DATE)", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES (1) RETURNING A", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES ('aberto)", false},
      {"INSERT INTO QHBTBT18_INDICE_PRORATA (A) VALUES (1 + 1)", false},
      {"EXECUTE BLOCK AS BEGIN END", false},
      {"INSERTINTO QHBTBT18_INDICE_PRORATA (A) VALUES (1)", false},
      {"", false},
  };
  for (const Caso &c : casos)
    EXPECT_EQ(LinhaInsercaoValida(QString::fromUtf8(c.linha), t), c.valida) << c.linha;
}

// Names are checked on the base name of an existing file. IND_ZORV.zip passes in any mix of case,
// including the extension. IndicesZORV.zip passes as written, but its all-lowercase form is
// refused. A suffix such as IND_ZORV2.zip, or any other name, is refused.
TEST(PacoteIndice, NomeAceitoPeloDialogo) {
  QTemporaryDir dir;
  struct Caso {
    const char *nome;
    bool aceito;
  } casos[] = {{"IND_ZORV.zip", true},    {"ind_zorv.ZIP", true},     {"Ind_Zorv.Zip", true},
               {"IndicesZORV.zip", true}, {"indiceszorv.zip", false}, {"IND_ZORV2.zip", false},
               {"outro.zip", false}};
  for (const Caso &c : casos) {
    // Each file is created empty and removed after its check. This leaves the final check to see
    // an accepted name with no file behind it.
    const QString caminho = dir.filePath(QLatin1String(c.nome));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(NomePacoteIndiceAceito(caminho), c.aceito) << c.nome;
    QFile::remove(caminho);
  }
  EXPECT_FALSE(NomePacoteIndiceAceito(dir.filePath(QStringLiteral("IND_ZORV.zip")))); // must exist
}

// On top of TesteComBase's database, every test gets a fresh temporary directory holding the
// sample edition, dated 2026-03-02 09:30, already packed into IND_ZORV.zip beside it.
class PacoteIndiceTeste : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    // Created in SetUp after the base, so each test has its own folder, removed when the fixture
    // is destroyed.
    dados = std::make_unique<QTemporaryDir>();
    hora = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0));
    EscreverDados(dados->path(), hora);
    pacote = dados->filePath(QStringLiteral("IND_ZORV.zip"));
    QString erro;
    // A fatal failure here ends SetUp, and googletest then skips the test body, so no test runs
    // without a valid package.
    ASSERT_TRUE(EmpacotarIndices(dados->path(), pacote, erro)) << erro.toStdString();
  }

  // Everything an import may touch, as text.
  QString Estado() {
    QString r;
    for (const QString &t : {QStringLiteral("QHBTBT15_DIA_UTIL"), QStringLiteral("QHBTBT16_INDICE_GUIA_RESCISORIA"),
                             QStringLiteral("QHBTBT17_INDICE_SIMPLIFICADO"), QStringLiteral("QHBTBT18_INDICE_PRORATA"),
                             QStringLiteral("QHBTBG01_ABERTURA_RECOLHIMENTO"), QStringLiteral("QHBTBG02_EMPRESA")}) {
      const auto d = conexao->AbrirConsulta(QStringLiteral("SELECT * FROM ") + t);
      r += t + QLatin1Char(':');
      for (d->First(); !d->Eof(); d->Next())
        for (int i = 0; i < d->FieldCount(); ++i)
          r += d->Campo(i).AsString() + QLatin1Char('|');
      r += QLatin1Char('\n');
    }
    return r;
  }

  // Creates a company and an opening dated 2026-03-16, then calls CarregarDataPagamento so
  // DataPagamentoRecolhimento is set before an import. EmpacotarEImportar checks that it is
  // positive.
  void AbrirRecolhimento() {
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                            "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 'X', 'R')"));
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, "
                                            "NU_INSCRICAO, DT_PAGAMENTO) VALUES (1, 11222333000181, '2026-03-16')"));
    CarregarDataPagamento();
  }

  // Hidden and system entries are listed too, so a leftover link or dot-file also counts. An empty
  // list means the import cleaned up its temporary folder.
  QStringList ArquivosTemp() {
    return QDir(TImportacaoIndice::PastaTemporaria()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  std::unique_ptr<QTemporaryDir> dados;
  QDateTime hora;
  QString pacote;
};

TEST_F(PacoteIndiceTeste, EmpacotarEImportar) {
  // The package: eight entries, each control file the number of its data file's time.
  const QList<TEntrada> entradas = LerZip(pacote);
  // Four data files, each followed by its .001 control file, named in upper case whatever the
  // source file's case was.
  ASSERT_EQ(entradas.size(), 8);
  QStringList nomes;
  for (const TEntrada &e : entradas)
    nomes << e.nome;
  EXPECT_EQ(nomes, QStringList({QStringLiteral("DIAUTIL"), QStringLiteral("DIAUTIL.001"),
                                QStringLiteral("GUIARESCISORIA"), QStringLiteral("GUIARESCISORIA.001"),
                                QStringLiteral("SIMPLIFICADO"), QStringLiteral("SIMPLIFICADO.001"),
                                QStringLiteral("PRORATA"), QStringLiteral("PRORATA.001")}));
  // 02/03/26 09:30 -> "0203260930", digit sum 2+3+2+6+9+3 = 25 -> 203260930025.
  EXPECT_EQ(entradas.at(1).dados, QByteArray("203260930025\r\n"));

  AbrirRecolhimento();
  ASSERT_GT(DataPagamentoRecolhimento, 0);
  // "0074" is the code every successful import here expects; on failure the detail is printed.
  TImportacaoIndice importacao;
  const TResultadoImportacaoIndice r = importacao.Importar(pacote);
  ASSERT_EQ(r.codigo, QStringLiteral("0074")) << r.detalhe.toStdString();
  // Six statements: three business days plus one row in each of the other three tables.
  EXPECT_EQ(r.linhas, 6);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL")), 3);
  // The literal 1.5E-2 from SIMPLIFICADO is stored as 0.015.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE IN_JAM_OPCAO_MAIOR_0971 = 0.015")), 1);
  // The opening is gone: the payment date must be given again.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 0);
  EXPECT_EQ(DataPagamentoRecolhimento, NullDate);
  // DataEditalProrata now holds the edition date of the imported PRORATA row, 2026-03-01.
  EXPECT_EQ(DataEditalProrata, QDateParaData(QDate(2026, 3, 1)));
  EXPECT_TRUE(ArquivosTemp().isEmpty());

  // Entries inside a folder are found by their names alone, and extracted
  // under those names only.
  QList<TEntrada> emPasta = entradas;
  // The same entries get a folder prefix and lower-case names. The import must still recognise
  // them and must not recreate the folder under its temporary path.
  for (TEntrada &e : emPasta)
    e.nome = QStringLiteral("indices/") + e.nome.toLower();
  const QString outro = dados->filePath(QStringLiteral("pasta/IndicesZORV.zip"));
  QDir().mkpath(dados->filePath(QStringLiteral("pasta")));
  EscreverZip(outro, emPasta);
  // Importing the same rows a second time still succeeds.
  EXPECT_EQ(importacao.Importar(outro).codigo, QStringLiteral("0074"));
  EXPECT_FALSE(QFileInfo::exists(QDir(TImportacaoIndice::PastaTemporaria()).filePath(QStringLiteral("indices"))));
  EXPECT_TRUE(ArquivosTemp().isEmpty());
}

// Links named like package entries are planted in the temporary folder: one points to a read-only
// file, the other to a path that does not exist. After the import, the target's content and mode
// must be unchanged, the dangling target must not exist, and the folder must be empty.
TEST_F(PacoteIndiceTeste, LinksNaPastaTemporariaNaoSaoSeguidos) {
  // Links planted in TEMP under the names of the package: one to a
  // read-only file of someone else, one to a file that does not exist yet.
  const QString temp = TImportacaoIndice::PastaTemporaria();
  ASSERT_TRUE(QDir().mkpath(temp));
  const QString alvo = dados->filePath(QStringLiteral("alvo.txt"));
  {
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteudo original\n");
  }
  // The mode is captured after the file is made read-only, so any change made through the link
  // shows up in the later comparison.
  ASSERT_TRUE(QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const QFileDevice::Permissions permissoes = QFile::permissions(alvo);
  const QString inexistente = dados->filePath(QStringLiteral("criado-pelo-link.txt"));
  ASSERT_TRUE(QFile::link(alvo, QDir(temp).filePath(QStringLiteral("DIAUTIL"))));
  ASSERT_TRUE(QFile::link(inexistente, QDir(temp).filePath(QStringLiteral("PRORATA.001"))));

  TImportacaoIndice importacao;
  const TResultadoImportacaoIndice r = importacao.Importar(pacote);
  ASSERT_EQ(r.codigo, QStringLiteral("0074")) << r.detalhe.toStdString();
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL")), 3);
  QFile f(alvo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("conteudo original\n"));
  EXPECT_EQ(QFile::permissions(alvo), permissoes);
  EXPECT_FALSE(QFileInfo::exists(inexistente));
  EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  // Owner write is given back before the directory is cleaned up, so its removal does not meet a
  // read-only file.
  QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Imports the bundled sample package with a complement already recorded. This shows that an import
// recalculates the complement's deposit and the rescission total that carries it.
TEST_F(PacoteIndiceTeste, ImportarAmostraRecalculaComplementos) {
  AbrirRecolhimento();
  // A bond with a complement of 05/2024 (remuneration 1000.00) whose deposit predates any edition.
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, DT_OPCAO, CO_MOVIMENTACAO, IC_ESTADO_MOVIMENTO) VALUES (1, 11222333000181, 12345678919, 1, "
      "'2000-01-03', '2000-01-03', 'I1', 0)"));
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO) VALUES (1, 11222333000181, 12345678919, 1, '2000-01-03')"));
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, VR_REMUNERACAO, VR_DEPOSITO) "
      "VALUES (1, 11222333000181, 12345678919, 1, '2000-01-03', 1, 2024, 5, 1000.00, 80.00)"));

  TImportacaoIndice importacao;
  const TResultadoImportacaoIndice r = importacao.Importar(QStringLiteral(ZORV_AMOSTRA_INDICES));
  ASSERT_EQ(r.codigo, QStringLiteral("0074")) << r.detalhe.toStdString();
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL")), 16079);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 0);
  EXPECT_EQ(DataEditalProrata, QDateParaData(QDate(2025, 12, 1)));
  // The deposit now carries the JAM of the first edition (12/2025) for 05/2024:
  // 80.00 + T(80.00 x factor).
  const double f = conexao
                       ->AbrirConsulta(QStringLiteral(
                           "SELECT IN_JAM_OPCAO_MAIOR_0971 FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE "
                           "DT_EDITAL_SIMPLIFICADO = '2025-12-01' AND DT_COMPETENCIA_SIMPLIFICADO = '2024-05-01'"))
                       ->Campo(0)
                       .AsFloat();
  ASSERT_GT(f, 0);
  // Expected deposit: 80.00 plus the factor's share of it, truncated to two decimals. For example,
  // with a factor of 0.12345, 80 × 0.12345 = 9.876 truncates to 9.87, giving 89.87.
  const double esperado = 80.00 + Utilitarios().TruncarCasas(2, 80.00 * f);
  EXPECT_DOUBLE_EQ(
      conexao->AbrirConsulta(QStringLiteral("SELECT VR_DEPOSITO FROM QHBTBG07_COMPLEMENTO_SALDO"))->Campo(0).AsFloat(),
      esperado);
  // The same recalculated value must appear in the rescission record's complement total.
  EXPECT_DOUBLE_EQ(conexao->AbrirConsulta(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QHBTBG06_INFORMACAO_RESCISAO"))
                       ->Campo(0)
                       .AsFloat(),
                   esperado);
  EXPECT_TRUE(ArquivosTemp().isEmpty());
}

TEST_F(PacoteIndiceTeste, PacotesRecusadosNaoMudamNada) {
  // Start from an imported edition and an open collection.
  {
    TImportacaoIndice importacao;
    ASSERT_EQ(importacao.Importar(pacote).codigo, QStringLiteral("0074"));
  }
  AbrirRecolhimento();
  // The snapshot covers both the tables and the two globals an import may reset. Each refused case
  // is compared against all three.
  const QString antes = Estado();
  const double edital = DataEditalProrata;
  const double pagamento = DataPagamentoRecolhimento;
  const QList<TEntrada> boas = LerZip(pacote);

  using Alteracao = std::function<void(QList<TEntrada> &)>;
  // Builds an alteration that replaces the bytes of the named entry. The stored time is kept, so
  // the control file still matches.
  auto trocar = [](const char *nome, const QByteArray &conteudo) {
    return [nome, conteudo](QList<TEntrada> &e) {
      for (TEntrada &x : e)
        if (x.nome == QLatin1String(nome))
          x.dados = conteudo; // same time: the control file still matches
    };
  };
  // Each case has a trace name, a change applied to a copy of the good entries, and a text that
  // must appear in the refusal's detail.
  const struct {
    const char *nome;
    Alteracao alterar;
    const char *motivo; // part of the reason reported
  } casos[] = {
      {"sete arquivos", [](QList<TEntrada> &e) { e.removeLast(); }, "7 arquivos"},
      {"nome desconhecido", [](QList<TEntrada> &e) { e.last().nome = QStringLiteral("LEIAME.TXT"); }, "LEIAME.TXT"},
      // names are taken without their folder: two PRORATA, no PRORATA.001
      {"nome repetido", [](QList<TEntrada> &e) { e.last().nome = QStringLiteral("outra/PRORATA"); }, "PRORATA.001"},
      {"entrada que sobe de pasta", [](QList<TEntrada> &e) { e[0].nome = QStringLiteral("../DIAUTIL"); },
       "não permitido"},
      {"entrada com caminho absoluto", [](QList<TEntrada> &e) { e[2].nome = QStringLiteral("/tmp/GUIARESCISORIA"); },
       "não permitido"},
      {"entrada com unidade", [](QList<TEntrada> &e) { e[4].nome = QStringLiteral("C:\\SIMPLIFICADO"); },
       "não permitido"},
      // Larger than any index table: refused from the package's directory.
      {"entrada grande demais", trocar("PRORATA", QByteArray(LimiteEntradaIndice + 1, ' ')), "limite"},
      {"linha longa demais", trocar("DIAUTIL", QByteArray(LimiteLinhaIndice + 10, 'x') + "\r\n"),
       "DIAUTIL, linha 1: mais de 65536 caracteres"},
      // UTF-8 text read as Latin-1 would store wrong letters.
      {"marca UTF-8 antes de acentos",
       trocar("DIAUTIL", "\xEF\xBB\xBFINSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16');\r\n"
                         "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-17 \xC3\xA9');\r\n"),
       "DIAUTIL começa com a marca EF BB BF (texto UTF-8) e tem letras acentuadas"},
      // Only at the end is a Ctrl-Z dropped: inside, it is part of its line.
      {"Ctrl-Z no meio",
       trocar("DIAUTIL", "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16');\r\n\x1a\r\n"
                         "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-17');\r\n"),
       "DIAUTIL, linha 2: não é uma inclusão"},
      {"data alterada depois de empacotar", [](QList<TEntrada> &e) { e[0].mtime += 3600; }, "DIAUTIL.001"},
      {"controle errado", [](QList<TEntrada> &e) { e[3].dados = "123\r\n"; }, "GUIARESCISORIA.001"},
      {"linha que nao e INSERT", trocar("GUIARESCISORIA", "DELETE FROM QHBTBG02_EMPRESA\r\n"), "não é uma inclusão"},
      {"INSERT em outra tabela",
       trocar("PRORATA", "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA) VALUES (2)\r\n"),
       "não é uma inclusão"},
      {"dois comandos numa linha",
       trocar("DIAUTIL", "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-19'); DELETE FROM QHBTBG01_ABERTURA_RECOLHIMENTO\r\n"),
       "não é uma inclusão"},
      // The last file fails in the database: the three before it are rolled back.
      {"coluna inexistente", trocar("PRORATA", "INSERT INTO QHBTBT18_INDICE_PRORATA (NAO_EXISTE) VALUES (1)\r\n"),
       "NAO_EXISTE"},
      {"data invalida", trocar("PRORATA", "INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA) VALUES ('2026-02-30')\r\n"),
       "2026-02-30"},
  };
  // Every case writes to the same path; EscreverZip removes the previous archive first.
  const QString ruim = dados->filePath(QStringLiteral("ruim/IND_ZORV.zip"));
  QDir().mkpath(dados->filePath(QStringLiteral("ruim")));
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    QList<TEntrada> entradas = boas;
    c.alterar(entradas);
    EscreverZip(ruim, entradas);
    TImportacaoIndice importacao;
    const TResultadoImportacaoIndice r = importacao.Importar(ruim);
    // "0192" is the refusal code for every bad package, whatever the reason.
    EXPECT_EQ(r.codigo, QStringLiteral("0192"));
    EXPECT_TRUE(r.detalhe.contains(QString::fromUtf8(c.motivo))) << r.detalhe.toStdString();
    // State is checked after every case, so a partial change left by one case is caught there and
    // does not carry into the next.
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(DataEditalProrata, edital);
    EXPECT_EQ(DataPagamentoRecolhimento, pagamento);
    EXPECT_TRUE(ArquivosTemp().isEmpty());
  }
  // Not a zip at all, and a truncated one.
  QFile lixo(ruim);
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  lixo.write("isto nao e um zip");
  lixo.close();
  TImportacaoIndice importacao;
  EXPECT_EQ(importacao.Importar(ruim).codigo, QStringLiteral("0192"));
  QFile original(pacote);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray inteiro = original.readAll();
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  // Only the first half of a valid package is written, so the archive's end, where the zip
  // directory lives, is missing.
  lixo.write(inteiro.left(inteiro.size() / 2));
  lixo.close();
  EXPECT_EQ(importacao.Importar(ruim).codigo, QStringLiteral("0192"));
  EXPECT_EQ(Estado(), antes);
}

// Data and control files written by other tools (other line ends, a
// byte-order mark before plain text, empty lines or a Ctrl-Z at the end)
// import the same statements.
TEST_F(PacoteIndiceTeste, FinsDeLinhaDeOutrasFerramentasImportam) {
  // Each case replaces DIAUTIL with two statements written in another tool's style. The stored
  // time is kept, so the original control file still matches unless the case supplies its own.
  const QList<TEntrada> boas = LerZip(pacote);
  const QByteArray a = "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-16');";
  const QByteArray b = "INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES ('2026-03-17')";
  const QByteArray marca = "\xEF\xBB\xBF";
  const struct {
    const char *nome;
    QByteArray diautil;
    QByteArray controle; // of DIAUTIL ("" as made)
  } casos[] = {
      {"CR sozinho", a + "\r" + b + "\r", ""},
      {"LF", a + "\n" + b + "\n", ""},
      {"sem fim na última linha", a + "\r\n" + b, ""},
      {"linhas vazias no fim", a + "\r\n" + b + "\r\n\r\n\n", ""},
      {"Ctrl-Z final", a + "\r\n" + b + "\r\n\x1a", ""},
      {"marca UTF-8 antes de texto ASCII", marca + a + "\r\n" + b + "\r\n", ""},
      {"controle com marca e Ctrl-Z", a + "\r\n" + b + "\r\n", marca + boas.at(1).dados + "\x1a"},
  };
  const QString outro = dados->filePath(QStringLiteral("outras/IND_ZORV.zip"));
  QDir().mkpath(dados->filePath(QStringLiteral("outras")));
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    QList<TEntrada> entradas = boas;
    entradas[0].dados = c.diautil; // same time: the control file still matches
    if (!c.controle.isEmpty())
      entradas[1].dados = c.controle;
    EscreverZip(outro, entradas);
    const TResultadoImportacaoIndice r = TImportacaoIndice().Importar(outro);
    ASSERT_EQ(r.codigo, QStringLiteral("0074")) << r.detalhe.toStdString();
    // Five statements: the two DIAUTIL lines plus one row from each of the other three files.
    EXPECT_EQ(r.linhas, 5);
    EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL WHERE DT_UTIL IN ('2026-03-16', '2026-03-17')")), 2);
    // Exactly two rows on every pass of the loop, so each import replaces the table's earlier rows
    // instead of adding to them.
    EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL")), 2);
  }
}

TEST_F(PacoteIndiceTeste, PastaTemporariaInacessivel) {
  // TEMP exists as a file: the folder cannot be made, "0227", nothing imported.
  const QString temp = TImportacaoIndice::PastaTemporaria();
  // An empty file takes the temporary folder's path, so the folder cannot be created. The import
  // must answer "0227" and change nothing.
  QFile bloqueio(temp);
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  const QString antes = Estado();
  TImportacaoIndice importacao;
  EXPECT_EQ(importacao.Importar(pacote).codigo, QStringLiteral("0227"));
  EXPECT_EQ(Estado(), antes);
}

// Exercises the command-line commands. Exit 0 means success, exit 1 means package content was
// refused, and exit 2 means bad usage, a name the dialog refuses, or a missing file. Import output
// starts with "TI" and the result code.
TEST(PacoteIndiceCli, EmpacotarEImportarPelaLinhaDeComando) {
  QTemporaryDir dir;
  EscreverDados(dir.path(), QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)));
  const QString pacote = dir.filePath(QStringLiteral("saida/IND_ZORV.zip"));
  QDir().mkpath(dir.filePath(QStringLiteral("saida")));
  const Execucao e = Cli({QStringLiteral("empacotar-indices"), dir.path(), pacote});
  ASSERT_EQ(e.saida, 0) << e.err.toStdString();

  PastaTemporaria p;
  p.CopiarBase();
  // --pasta points the command at the copied database in p, not at the fixture's database.
  const Execucao ok = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("importar-indices"), pacote});
  EXPECT_EQ(ok.saida, 0) << ok.err.toStdString();
  EXPECT_TRUE(ok.out.startsWith(QStringLiteral("TI0074 - "))) << ok.out.toStdString();

  // A line that is not an insert: refused by the maker, and by the import.
  QFile f(dir.filePath(QStringLiteral("PRORATA")));
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("UPDATE QHBTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'X'\r\n");
  f.close();
  // With an UPDATE appended to PRORATA, the packer itself refuses the folder with exit 1.
  EXPECT_EQ(Cli({QStringLiteral("empacotar-indices"), dir.path(), dir.filePath(QStringLiteral("IND_ZORV.zip"))}).saida,
            1);
  QList<TEntrada> entradas = LerZip(pacote);
  // Index 6 is PRORATA in the package's order. Its time is unchanged, so the control file still
  // matches and only the line check can refuse it.
  entradas[7 - 1].dados += "UPDATE QHBTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'X'\r\n"; // PRORATA, time unchanged
  // A lower-case name passes the name check, so the refusal below comes from the content: exit 1
  // and TI0192.
  const QString ruim = dir.filePath(QStringLiteral("ruim/ind_zorv.zip"));
  QDir().mkpath(dir.filePath(QStringLiteral("ruim")));
  EscreverZip(ruim, entradas);
  const Execucao recusa = Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("importar-indices"), ruim});
  EXPECT_EQ(recusa.saida, 1);
  EXPECT_TRUE(recusa.out.startsWith(QStringLiteral("TI0192 - "))) << recusa.out.toStdString();

  // Names the dialog would not accept, missing files, bad usage.
  QFile::copy(pacote, dir.filePath(QStringLiteral("indices.zip")));
  // A name the dialog refuses ends with exit 2 before the content is read.
  EXPECT_EQ(Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("importar-indices"),
                 dir.filePath(QStringLiteral("indices.zip"))})
                .saida,
            2);
  // A package path that does not exist also gives exit 2.
  EXPECT_EQ(Cli({QStringLiteral("--pasta"), p.Caminho(), QStringLiteral("importar-indices"),
                 dir.filePath(QStringLiteral("nao/IND_ZORV.zip"))})
                .saida,
            2);
  QFile::remove(dir.filePath(QStringLiteral("DIAUTIL")));
  // With DIAUTIL missing from the source folder, the packer exits with 2.
  EXPECT_EQ(Cli({QStringLiteral("empacotar-indices"), dir.path(), dir.filePath(QStringLiteral("IND_ZORV.zip"))}).saida,
            2);
  // Without a package argument, the command exits with 2.
  EXPECT_EQ(Cli({QStringLiteral("importar-indices")}).saida, 2);

  // The database holds the first package's rows only.
  TIbxUtils c;
  c.NomeBanco = p.Banco();
  c.Usuario = QStringLiteral("SYSDBA");
  c.Senha = QStringLiteral("lorhavend");
  c.Conectar();
  EXPECT_EQ(c.AbrirConsulta(QStringLiteral("SELECT * FROM QHBTBT15_DIA_UTIL"))->RecordCount(), 3);
  EXPECT_EQ(c.AbrirConsulta(QStringLiteral("SELECT * FROM QHBTBT18_INDICE_PRORATA"))->RecordCount(), 1);
}
