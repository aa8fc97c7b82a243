// Backup and restore: the round trip of every table, archives of the earlier
// program's way, hostile or broken archives that must change nothing, and
// the restore of another version's backup.

#include "apoio_backup.h"

#include "base/ambiente.h"
#include "base/interacao.h"
#include "arquivos/importacaoindice.h"
#include "manutencao/arquivotabela.h"
#include "dialogos/restauracao.h"
#include "manutencao/backup.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

class BackupTeste : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    Responder(0);
    PreencherTodasAsTabelas(*conexao);
    // One bond taking part in the open collection.
    conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"));
    ASSERT_TRUE(arquivos.isValid());
    original = DumpTabelas(*conexao);
  }
  void TearDown() override {
    DefinirInteracao(nullptr);
    TesteComBase::TearDown();
  }
  // Questions answered with resposta (0: the default button).
  void Responder(int resposta) {
    console = std::make_unique<TInteracaoConsole>(resposta);
    console->Silenciar(true);
    DefinirInteracao(console.get());
  }
  bool Perguntou(const QString &trecho) const {
    for (const QString &t : console->Mostradas())
      if (t.contains(trecho))
        return true;
    return false;
  }
  // Leaves this database for a fresh one in a new program folder.
  void NovaBase() {
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    anterior = std::move(pasta);
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase();
    conexao = ConectarBase(*pasta);
  }
  QString Arquivo(const QString &nome) const { return arquivos.filePath(nome); }
  // The backup of this database, and its files extracted into a folder.
  QString FazerEExtrair(const QString &pastaArquivos) {
    const QString zip = Arquivo(QStringLiteral("base.zip"));
    EXPECT_EQ(FazerBackup(zip).codigo, QStringLiteral("0252"));
    QDir().mkpath(pastaArquivos);
    TBackup b;
    EXPECT_TRUE(b.Extrair(zip, pastaArquivos, TBackup::SenhaArquivo())) << b.Erro.toStdString();
    return zip;
  }

  std::unique_ptr<TInteracaoConsole> console;
  std::unique_ptr<PastaTemporaria> anterior;
  QTemporaryDir arquivos;
  QStringList original;
};

TEST_F(BackupTeste, RestauraEmBaseNovaExatamenteOQueFoiSalvo) {
  const QString zip = Arquivo(QStringLiteral("ZORV_db.zip"));
  const TResultadoBackup feito = FazerBackup(zip);
  ASSERT_EQ(feito.codigo, QStringLiteral("0252")) << feito.detalhe.toStdString();
  // The register in clear text does not stay in the working folder.
  EXPECT_TRUE(QDir(TBackup::PastaTrabalho()).entryList(QDir::Files).isEmpty());

  // The table files: CR LF lines, month-first dates, "." decimals, quoted names.
  const QString pastaArquivos = Arquivo(QStringLiteral("extraido"));
  QDir().mkpath(pastaArquivos);
  TBackup leitor;
  ASSERT_TRUE(leitor.Extrair(zip, pastaArquivos, TBackup::SenhaArquivo())) << leitor.Erro.toStdString();
  const QByteArray abertura = LerArquivo(pastaArquivos + QStringLiteral("/QHBTBG01_ABERTURA_RECOLHIMENTO.txt"));
  EXPECT_TRUE(abertura.startsWith("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (\"NU_TIPO_INSO_EMPRA\", "
                                  "\"NU_INSCRICAO\", \"DT_PAGAMENTO\") VALUES (7, 7, '02/28/2024');\r\n"))
      << abertura.toStdString();
  EXPECT_TRUE(abertura.endsWith("VALUES (NULL, NULL, NULL);\r\n")) << abertura.toStdString();
  EXPECT_TRUE(LerArquivo(pastaArquivos + QStringLiteral("/QHBTBG02_EMPRESA.txt")).contains("'1D''\xc1vila \xc7\xe3o"));

  NovaBase();
  const TResultadoBackup restaurado = RestaurarBackup(zip);
  ASSERT_EQ(restaurado.codigo, QStringLiteral("0255")) << restaurado.detalhe.toStdString();
  EXPECT_FALSE(Perguntou(QStringLiteral("outra versão")));
  EXPECT_EQ(DumpTabelas(*conexao), original);
  // New inconsistency numbers do not collide with the restored ones.
  EXPECT_GE(conexao->AbrirConsulta(QStringLiteral("SELECT GEN_ID(GEN_QHBTBG18_ARQUIVO_ID, 0) AS G FROM RDB$DATABASE"))
                ->Campo(QStringLiteral("G"))
                .AsInteger(),
            7);
}

TEST_F(BackupTeste, ArquivoComCriptografiaTradicionalRestauraComAMesmaSenha) {
  const QString pastaArquivos = Arquivo(QStringLiteral("tradicional"));
  FazerEExtrair(pastaArquivos);
  QList<QPair<QString, QByteArray>> entradas;
  for (const QString &n : QDir(pastaArquivos).entryList(QDir::Files))
    entradas.append({n, LerArquivo(pastaArquivos + QLatin1Char('/') + n)});
  const QString certo = Arquivo(QStringLiteral("antigo.zip"));
  GravarArquivo(certo, ZipTradicional(entradas, TBackup::SenhaArquivo().toLatin1()));
  const QString errado = Arquivo(QStringLiteral("antigo_outra_senha.zip"));
  GravarArquivo(errado, ZipTradicional(entradas, "outra"));

  NovaBase();
  const QStringList vazia = DumpTabelas(*conexao);
  EXPECT_EQ(RestaurarBackup(errado).codigo, QStringLiteral("0104"));
  EXPECT_EQ(DumpTabelas(*conexao), vazia);
  const TResultadoBackup r = RestaurarBackup(certo);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  EXPECT_EQ(DumpTabelas(*conexao), original);
}

TEST_F(BackupTeste, SenhaDoArquivoVemDoKlepIni) {
  pasta->EscreverIni("LOGSQL=N\r\nSENHA_BACKUP=outra senha\r\n");
  EXPECT_EQ(TBackup::SenhaArquivo(), QStringLiteral("outra senha"));
  const QString zip = Arquivo(QStringLiteral("b.zip"));
  ASSERT_EQ(FazerBackup(zip).codigo, QStringLiteral("0252"));
  pasta->EscreverIni(QByteArray());
  EXPECT_EQ(TBackup::SenhaArquivo(), QStringLiteral("mavt1837"));
  EXPECT_EQ(RestaurarBackup(zip).codigo, QStringLiteral("0104"));
  EXPECT_EQ(DumpTabelas(*conexao), original);
}

// Each broken or hostile backup leaves the register exactly as it was.
TEST_F(BackupTeste, ArquivoRecusadoNaoAlteraNada) {
  const QString base = Arquivo(QStringLiteral("base"));
  const QString zipBase = FazerEExtrair(base);
  const QString senha = TBackup::SenhaArquivo();
  auto linhas = [&](const QString &tabela) {
    return LerArquivo(base + QLatin1Char('/') + tabela + QStringLiteral(".txt"));
  };
  const QByteArray empresa = linhas(QStringLiteral("QHBTBG02_EMPRESA"));
  const QByteArray primeiraEmpresa = empresa.left(empresa.indexOf("\r\n"));

  struct Caso {
    const char *nome;
    QString tabela;         // file replaced ("" none)
    QByteArray conteudo;    // its new text
    QString codigo;
    const char *detalhe = nullptr; // what the message says, when it matters
  };
  // The first company's line padded with blanks to a length (without its line
  // end), the other lines as they were.
  const auto comPrimeiraLinha = [&](int tamanho) {
    return primeiraEmpresa + QByteArray(tamanho - primeiraEmpresa.size(), ' ') + empresa.mid(primeiraEmpresa.size());
  };
  const QList<Caso> casos = {
      {"linha que não é inclusão", QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO"),
       linhas(QStringLiteral("QHBTBG04_VINCULO_EMPREGATICIO")) + "DELETE FROM QHBTBG02_EMPRESA\r\n", "0104"},
      {"inclusão em outra tabela", QStringLiteral("QHBTBG03_EMPREGADO"),
       linhas(QStringLiteral("QHBTBG03_EMPREGADO")) + primeiraEmpresa + "\r\n", "0104"},
      {"dois comandos na linha", QStringLiteral("QHBTBG02_EMPRESA"),
       primeiraEmpresa + " DELETE FROM QHBTBG03_EMPREGADO\r\n", "0104"},
      {"comando escondido em comentário", QStringLiteral("QHBTBG02_EMPRESA"),
       primeiraEmpresa + " /* */ EXECUTE BLOCK AS BEGIN END\r\n", "0104"},
      {"coluna que a tabela não tem", QStringLiteral("QHBTBG02_EMPRESA"),
       QByteArray(empresa).replace("(\"NU_TIPO_INSO_EMPRA\"", "(\"NU_INEXISTENTE\""), "0479"},
      {"coluna da tabela ausente", QStringLiteral("QHBTBG01_ABERTURA_RECOLHIMENTO"),
       "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (\"NU_TIPO_INSO_EMPRA\", \"NU_INSCRICAO\") VALUES (1, 2);\r\n",
       "0479"},
      {"falha no meio da carga (chave repetida)", QStringLiteral("QHBTBG03_EMPREGADO"),
       linhas(QStringLiteral("QHBTBG03_EMPREGADO")) + linhas(QStringLiteral("QHBTBG03_EMPREGADO")), "0104"},
      {"valor que não cabe no tipo", QStringLiteral("QHBTBG01_ABERTURA_RECOLHIMENTO"),
       "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (\"NU_TIPO_INSO_EMPRA\", \"NU_INSCRICAO\", \"DT_PAGAMENTO\") "
       "VALUES (1, 2, '13/45/2024');\r\n",
       "0104"},
      {"linha além do limite", QStringLiteral("QHBTBG02_EMPRESA"), comPrimeiraLinha(64 * 1024 + 1), "0104",
       "QHBTBG02_EMPRESA.txt, linha 1: mais de 65536 caracteres, o limite de uma linha do backup"},
      // After a byte-order mark the text is UTF-8: these accents are Latin-1.
      {"marca UTF-8 antes de texto em Latin-1", QStringLiteral("QHBTBG02_EMPRESA"), "\xEF\xBB\xBF" + empresa, "0104",
       "QHBTBG02_EMPRESA.txt, linha 1: o arquivo começa com a marca EF BB BF (texto UTF-8), mas a linha não é UTF-8"},
      {"Ctrl-Z no meio", QStringLiteral("QHBTBG02_EMPRESA"),
       primeiraEmpresa + "\r\n\x1a\r\n" + empresa.mid(primeiraEmpresa.size() + 2), "0104",
       "QHBTBG02_EMPRESA.txt, linha 2: não é uma inclusão"},
      // Last: restored, the same register.
      {"linha no limite", QStringLiteral("QHBTBG02_EMPRESA"), comPrimeiraLinha(64 * 1024), "0255"},
      // The file as other tools leave it.
      {"CR sozinho termina a linha", QStringLiteral("QHBTBG02_EMPRESA"), QByteArray(empresa).replace("\r\n", "\r"),
       "0255"},
      {"Ctrl-Z e linha vazia no fim", QStringLiteral("QHBTBG02_EMPRESA"), empresa + "\r\n\x1a", "0255"},
      {"marca UTF-8 antes de texto em UTF-8", QStringLiteral("QHBTBG02_EMPRESA"),
       "\xEF\xBB\xBF" + QString::fromLatin1(empresa).toUtf8(), "0255"},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString pastaCaso = Arquivo(QString::fromUtf8(caso.nome).replace(QLatin1Char(' '), QLatin1Char('_')));
    QDir().mkpath(pastaCaso);
    for (const QString &n : QDir(base).entryList(QDir::Files))
      QFile::copy(base + QLatin1Char('/') + n, pastaCaso + QLatin1Char('/') + n);
    GravarArquivo(pastaCaso + QLatin1Char('/') + caso.tabela + QStringLiteral(".txt"), caso.conteudo);
    const QString zip = pastaCaso + QStringLiteral(".zip");
    CompactarPasta(pastaCaso, zip, senha);
    const TResultadoBackup r = RestaurarBackup(zip);
    EXPECT_EQ(r.codigo, caso.codigo) << r.detalhe.toStdString();
    if (caso.detalhe)
      EXPECT_TRUE(r.detalhe.contains(QString::fromUtf8(caso.detalhe))) << r.detalhe.toStdString();
    EXPECT_EQ(DumpTabelas(*conexao), original);
  }

  // Archives that are not whole or not ours.
  const QByteArray bytes = LerArquivo(zipBase);
  GravarArquivo(Arquivo(QStringLiteral("truncado.zip")), bytes.left(bytes.size() / 2));
  GravarArquivo(Arquivo(QStringLiteral("lixo.zip")), QByteArray(4096, 'x'));
  const QString semBackup = Arquivo(QStringLiteral("outros"));
  QDir().mkpath(semBackup);
  GravarArquivo(semBackup + QStringLiteral("/LEIAME.txt"), "INSERT INTO QHBTBG02_EMPRESA VALUES (1);\r\n");
  CompactarPasta(semBackup, Arquivo(QStringLiteral("outros.zip")), senha);
  CompactarPasta(base, Arquivo(QStringLiteral("outra_senha.zip")), QStringLiteral("outra"));
  const QList<QPair<QString, QString>> arquivosRuins = {{QStringLiteral("truncado.zip"), QStringLiteral("0104")},
                                                        {QStringLiteral("lixo.zip"), QStringLiteral("0104")},
                                                        {QStringLiteral("outros.zip"), QStringLiteral("0104")},
                                                        {QStringLiteral("outra_senha.zip"), QStringLiteral("0104")},
                                                        {QStringLiteral("inexistente.zip"), QStringLiteral("0251")}};
  for (const auto &[nome, codigo] : arquivosRuins) {
    SCOPED_TRACE(nome.toStdString());
    EXPECT_EQ(RestaurarBackup(Arquivo(nome)).codigo, codigo);
    EXPECT_EQ(DumpTabelas(*conexao), original);
  }
  EXPECT_TRUE(QDir(TBackup::PastaTrabalho()).entryList(QDir::Files).isEmpty());
}

// A step of the backup or of the restore that fails stops the run: its
// message and the error log name the step, and the database is as it was.
TEST_F(BackupTeste, EtapaQueFalhaEhNomeadaNaMensagemENoLog) {
  const QString base = Arquivo(QStringLiteral("base"));
  const QString zipBase = FazerEExtrair(base);
  struct Caso {
    const char *nome;
    std::function<void()> preparar;
    std::function<TResultadoBackup()> executar;
    QString codigo;
    QString etapa;
    const char *causa;
  };
  const QList<Caso> casos = {
      {"exportação de uma tabela", [&] {
         // A text the backup's one line per row cannot hold.
         conexao->ExecutarComando(QStringLiteral(
             "UPDATE QHBTBG02_EMPRESA SET NO_CONTATO = 'A' || ASCII_CHAR(10) || 'B'"));
       },
       [&] { return FazerBackup(Arquivo(QStringLiteral("quebra.zip"))); },
       QStringLiteral("0107"), QStringLiteral("exportação de QHBTBG02_EMPRESA"), "quebra de linha"},
      {"carga de uma tabela", [&] {
         // The workers twice: the second copy repeats the key.
         const QString pastaCaso = Arquivo(QStringLiteral("repetida"));
         QDir().mkpath(pastaCaso);
         for (const QString &n : QDir(base).entryList(QDir::Files))
           QFile::copy(base + QLatin1Char('/') + n, pastaCaso + QLatin1Char('/') + n);
         const QString empregados = pastaCaso + QStringLiteral("/QHBTBG03_EMPREGADO.txt");
         GravarArquivo(empregados, LerArquivo(empregados) + LerArquivo(empregados));
         CompactarPasta(pastaCaso, pastaCaso + QStringLiteral(".zip"), TBackup::SenhaArquivo());
       },
       [&] { return RestaurarBackup(Arquivo(QStringLiteral("repetida.zip"))); },
       QStringLiteral("0104"), QStringLiteral("carga do backup"), "QHBTBG03_EMPREGADO.txt, até a linha"},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    caso.preparar();
    const QStringList antes = DumpTabelas(*conexao);
    const TResultadoBackup r = caso.executar();
    EXPECT_EQ(r.codigo, caso.codigo);
    EXPECT_TRUE(r.detalhe.startsWith(QStringLiteral("Falhou a etapa \"%1\": ").arg(caso.etapa)) &&
                r.detalhe.contains(QString::fromUtf8(caso.causa)))
        << r.detalhe.toStdString();
    QFile log(pasta->Caminho() + QStringLiteral("LogErro.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(r.detalhe));
    // Told by this job's message, not left for the next job's.
    EXPECT_EQ(TomarFalhaMotor(), QString());
    EXPECT_EQ(DumpTabelas(*conexao), antes);
  }
}

// The caps of an archive's entry and of its whole content: an archive just
// past one is refused as it is extracted, saying which cap, and leaves no
// file; one just at it is extracted.
TEST_F(BackupTeste, LimitesDaEntradaEDoBackupInteiro) {
  const QString pastaArquivos = Arquivo(QStringLiteral("tamanhos"));
  const QString zip = FazerEExtrair(pastaArquivos);
  qint64 maior = 0;
  qint64 soma = 0;
  for (const QFileInfo &f : QDir(pastaArquivos).entryInfoList(QDir::Files)) {
    maior = qMax(maior, f.size());
    soma += f.size();
  }
  const struct {
    const char *nome;
    qint64 entrada, total;
    const char *erro; // nullptr: extracted
  } casos[] = {
      {"entrada no limite", maior, soma, nullptr},
      {"entrada um byte além", maior - 1, soma, "o limite de um arquivo do backup"},
      {"conteúdo um byte além", maior, soma - 1, "o limite de um backup"},
  };
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    const QString destino = Arquivo(QString::fromUtf8(c.nome).replace(QLatin1Char(' '), QLatin1Char('_')));
    QDir().mkpath(destino);
    TBackup b;
    b.LimiteEntrada = c.entrada;
    b.LimiteTotal = c.total;
    EXPECT_EQ(b.Extrair(zip, destino, TBackup::SenhaArquivo()), c.erro == nullptr) << b.Erro.toStdString();
    if (c.erro) {
      EXPECT_TRUE(b.Erro.contains(QString::fromUtf8(c.erro))) << b.Erro.toStdString();
      EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    }
  }
}

TEST_F(BackupTeste, BackupDeOutraVersaoPerguntaEValidaAgoraOuMarcaParaDepois) {
  const QString base = Arquivo(QStringLiteral("versao"));
  FazerEExtrair(base);
  GravarArquivo(base + QStringLiteral("/VERSAO.txt"), "3.3.8  - 01/01/2020\r\n");
  const QString zip = Arquivo(QStringLiteral("versao.zip"));
  CompactarPasta(base, zip, TBackup::SenhaArquivo());

  // Later: every bond marked for validation, none left in the collection.
  Responder(mrNo);
  TResultadoBackup r = RestaurarBackupPerguntando(zip);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  EXPECT_TRUE(Perguntou(QStringLiteral("outra versão")));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_VALIDACAO_VINCULO <> 'S' "
                                  "OR IC_VALIDACAO_VINCULO IS NULL")),
            0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 1")), 0);
  EXPECT_FALSE(r.inconsistencias);

  // Now: the bonds are validated and their inconsistencies recorded.
  Responder(mrYes);
  r = RestaurarBackupPerguntando(zip);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  EXPECT_TRUE(r.inconsistencias);
  EXPECT_GT(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3")), 0);

  // Without a version file the backup is of another version too.
  QFile::remove(base + QStringLiteral("/VERSAO.txt"));
  QFile::remove(zip);
  CompactarPasta(base, zip, TBackup::SenhaArquivo());
  Responder(mrNo);
  EXPECT_EQ(RestaurarBackupPerguntando(zip).codigo, QStringLiteral("0255"));
  EXPECT_TRUE(Perguntou(QStringLiteral("outra versão")));

  // The restore itself asks nothing: the answer comes from its caller.
  Responder(0);
  int perguntas = 0;
  EXPECT_EQ(RestaurarBackup(zip, nullptr, [&perguntas] { return ++perguntas == 0; }).codigo, QStringLiteral("0255"));
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(console->Mostradas(), QStringList());
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3")), 0);
}

// A table file missing from the backup leaves its table empty, and no
// structure check holds the other files to the table's columns.
TEST_F(BackupTeste, BackupIncompletoDeixaATabelaVazia) {
  const QString base = Arquivo(QStringLiteral("incompleto"));
  FazerEExtrair(base);
  QFile::remove(base + QStringLiteral("/QHBTBG05_ALTERACAO_CADASTRAL.txt"));
  GravarArquivo(base + QStringLiteral("/QHBTBG01_ABERTURA_RECOLHIMENTO.txt"),
                "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO) VALUES (1, 2);\r\n");
  const QString zip = Arquivo(QStringLiteral("incompleto.zip"));
  CompactarPasta(base, zip, TBackup::SenhaArquivo());
  const TResultadoBackup r = RestaurarBackup(zip);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG05_ALTERACAO_CADASTRAL")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG01_ABERTURA_RECOLHIMENTO WHERE DT_PAGAMENTO IS NULL")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG02_EMPRESA")), 2);
}

// Every table is read in one snapshot: a row committed by another
// connection while the export runs is in none of the files.
TEST_F(BackupTeste, ExportacaoLeUmRetratoUnicoDaBase) {
  class TGravarNoMeio : public TProgresso {
  public:
    explicit TGravarNoMeio(TIbxUtils &c) : m_c(c) {}
    void PrepararProgresso(const QString &, const QStringList &) override {}
    void DefinirMaximo(int) override {}
    void AvancarProgresso(bool) override {
      if (++m_n == 1) // after the first table, on the connection that commits on its own
        m_c.ExecutarComando(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 3"),
                            &m_c.ComandoAutonomo());
    }
    void MarcarEtapa(int) override {}
    bool Cancelado() const override { return false; }

  private:
    TIbxUtils &m_c;
    int m_n = 0;
  } progresso(*conexao);
  const QString zip = Arquivo(QStringLiteral("retrato.zip"));
  ASSERT_EQ(FazerBackup(zip, &progresso).codigo, QStringLiteral("0252"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE IC_ESTADO_MOVIMENTO = 3")), 2);
  NovaBase();
  ASSERT_EQ(RestaurarBackup(zip).codigo, QStringLiteral("0255"));
  EXPECT_EQ(DumpTabelas(*conexao), original);
}

// A backup extracted and packed again by another tool (7-Zip) with the
// archive's password restores as it was: AES-128, AES-192 and AES-256
// entries of the form that stores no checksum (the authentication code
// stands for it), deflated or stored, and the traditional encryption. The same archive with a
// byte of an entry changed restores nothing.
TEST_F(BackupTeste, ArquivoRecompactadoPorOutraFerramentaRestaura) {
  const QString extraidos = Arquivo(QStringLiteral("extraidos"));
  FazerEExtrair(extraidos);
  const QStringList nomes = QDir(extraidos).entryList(QDir::Files);
  ASSERT_FALSE(nomes.isEmpty());
  // Deflated entries, and every entry stored as it is (-mm=Copy).
  const struct {
    const char *metodo;
    const char *compactacao;
  } casos[] = {{"AES128", "Deflate"}, {"AES192", "Deflate"}, {"AES256", "Deflate"}, {"AES256", "Copy"},
               {"ZipCrypto", "Deflate"}};
  for (const auto &c : casos) {
    const char *metodo = c.metodo;
    SCOPED_TRACE(std::string(metodo) + " " + c.compactacao);
    const QString zip = Arquivo(QStringLiteral("7z-%1-%2.zip").arg(QLatin1String(metodo), QLatin1String(c.compactacao)));
    QProcess p;
    p.setWorkingDirectory(extraidos);
    p.start(QStringLiteral("7z"), QStringList{QStringLiteral("a"), QStringLiteral("-tzip"),
                                              QStringLiteral("-p") + TBackup::SenhaArquivo(),
                                              QStringLiteral("-mem=") + QLatin1String(metodo),
                                              QStringLiteral("-mm=") + QLatin1String(c.compactacao), zip} +
                                      nomes);
    ASSERT_TRUE(p.waitForFinished(120000)) << "7z (pacote p7zip-full) não pôde ser executado";
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    NovaBase();
    const auto r = RestaurarBackup(zip);
    EXPECT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
    EXPECT_TRUE(DumpTabelas(*conexao) == original);

    if (qstrcmp(metodo, "AES256") == 0) {
      // (for the deflated and the stored form alike)
      // One byte of the first entry's encrypted data changed.
      QFile f(zip);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      QByteArray dados = f.readAll();
      const qsizetype nome = dados.indexOf(nomes.first().toLatin1());
      ASSERT_GT(nome, 0);
      const int extra = static_cast<uchar>(dados[nome - 2]) | static_cast<uchar>(dados[nome - 1]) << 8;
      const qsizetype posicao = nome + nomes.first().size() + extra + 16 + 2 + 4;
      dados[posicao] = static_cast<char>(dados[posicao] ^ 0x5a);
      f.seek(0);
      f.write(dados);
      f.close();
      NovaBase();
      const QStringList vazia = DumpTabelas(*conexao);
      EXPECT_NE(RestaurarBackup(zip).codigo, QStringLiteral("0255"));
      EXPECT_TRUE(DumpTabelas(*conexao) == vazia);
    }
  }
}

// zorv-cli backup on one program folder, restaurar on a fresh one.
TEST_F(BackupTeste, LinhaDeComandoFazERestauraOBackup) {
  DefinirConexaoGlobal(nullptr);
  conexao.reset();
  const QString zip = Arquivo(QStringLiteral("cli.zip"));
  QProcess p;
  p.start(QStringLiteral(ZORV_CLI_BIN), {QStringLiteral("--pasta"), pasta->Caminho(), QStringLiteral("backup"), zip});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(p.readAllStandardOutput().contains("990252"));
  // An existing archive is kept unless --substituir.
  p.start(QStringLiteral(ZORV_CLI_BIN), {QStringLiteral("--pasta"), pasta->Caminho(), QStringLiteral("backup"), zip});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 2);

  PastaTemporaria nova;
  nova.CopiarBase();
  p.start(QStringLiteral(ZORV_CLI_BIN), {QStringLiteral("--pasta"), nova.Caminho(), QStringLiteral("restaurar"), zip});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(p.readAllStandardOutput().contains("990255"));
  p.start(QStringLiteral(ZORV_CLI_BIN),
          {QStringLiteral("--pasta"), nova.Caminho(), QStringLiteral("restaurar"), Arquivo(QStringLiteral("nao.zip"))});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(p.readAllStandardOutput().contains("990251"));

  conexao = ConectarBase(nova);
  EXPECT_EQ(DumpTabelas(*conexao), original);
  DefinirConexaoGlobal(nullptr);
  conexao.reset();
}

// A table file walked a block at a time, the blocks cut anywhere, reads the
// same statements, with the same line numbers and the columns carried from
// block to block, as walked whole; a refused line is numbered the same.
TEST(LinhaInsercaoBackup, BlocosDoArquivoLidosComoOArquivoInteiro) {
  const QString t = QStringLiteral("QHBTBG02_EMPRESA");
  const QByteArray conteudo = "INSERT INTO QHBTBG02_EMPRESA (NU_A, NO_B) VALUES (1, 'UM');\r\n"
                              "\r\n"
                              "INSERT INTO QHBTBG02_EMPRESA VALUES (2, 'DOIS');\r\n"
                              "INSERT INTO QHBTBG02_EMPRESA (NU_A) VALUES (3);\r\n"
                              "INSERT INTO QHBTBG02_EMPRESA VALUES (4, 'QUATRO')";
  const auto ler = [&t](const QList<QByteArray> &blocos) {
    QStringList r;
    TPercursoTabela percurso(t);
    QString erro;
    const TPercursoTabela::TCada cada = [&r](const TLinhaTabelaLida &l) {
      r << QStringLiteral("%1:%2:%3").arg(l.numero).arg(l.leitor.Colunas().join(QLatin1Char(','))).arg(l.Valor(0));
    };
    for (const QByteArray &b : blocos)
      EXPECT_TRUE(percurso.Percorrer(b, erro, cada)) << erro.toStdString();
    EXPECT_TRUE(percurso.Concluir(erro, cada)) << erro.toStdString();
    return r;
  };
  const QStringList inteiro = ler({conteudo});
  ASSERT_EQ(inteiro.size(), 4);
  EXPECT_EQ(inteiro.at(2), QStringLiteral("4:NU_A:3"));
  for (int corte = 1; corte < conteudo.size(); ++corte)
    EXPECT_EQ(ler({conteudo.left(corte), conteudo.mid(corte)}), inteiro) << corte;

  QString erro;
  TPercursoTabela percurso(t);
  const auto nada = [](const TLinhaTabelaLida &) {};
  EXPECT_TRUE(percurso.Percorrer(conteudo.left(conteudo.indexOf("INSERT INTO QHBTBG02_EMPRESA (NU_A)")), erro, nada));
  EXPECT_FALSE(percurso.Percorrer("DELETE FROM QHBTBG02_EMPRESA\r\n", erro, nada));
  EXPECT_EQ(erro, QStringLiteral("linha 4: não é uma inclusão em QHBTBG02_EMPRESA"));
}

// The line check of the table files.
TEST(LinhaInsercaoBackup, AceitaSoUmaInclusaoNaPropriaTabela) {
  const QString t = QStringLiteral("QHBTBG02_EMPRESA");
  struct Caso {
    const char *linha;
    bool aceita;
  };
  const Caso casos[] = {
      {R"(INSERT INTO QHBTBG02_EMPRESA ("NU_A", "NO_""B") VALUES (1, 'D''Ávila', NULL, -2.5, 1e3);)", true},
      {R"(INSERT INTO QHBTBG02_EMPRESA (NU_A) VALUES ('05/06/2024 07:08:09'))", true},
      {R"(INSERT INTO QHBTBG02_EMPRESA ("NU_A) VALUES (1);)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA ("") VALUES (1);)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA_X (NU_A) VALUES (1);)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA (NU_A) VALUES (1); DELETE FROM QHBTBG02_EMPRESA)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA (NU_A) VALUES ((SELECT 1 FROM RDB$DATABASE));)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA (NU_A) VALUES ('a' || 'b');)", false},
      {R"(INSERT INTO QHBTBG02_EMPRESA (NU_A) SELECT 1 FROM RDB$DATABASE)", false},
      {R"(UPDATE QHBTBG02_EMPRESA SET NU_A = 1)", false},
  };
  for (const Caso &c : casos) {
    TLinhaInsercao l;
    EXPECT_EQ(LerLinhaInsercao(QString::fromUtf8(c.linha), t, l), c.aceita) << c.linha;
  }
  TLinhaInsercao l;
  ASSERT_TRUE(LerLinhaInsercao(QString::fromUtf8(casos[0].linha), t, l));
  EXPECT_EQ(l.colunas, QStringList({QStringLiteral("NU_A"), QStringLiteral("NO_\"B")}));
  ASSERT_EQ(l.valores.size(), 5);
  EXPECT_EQ(l.valores.at(1).texto, QStringLiteral("D'Ávila"));
  EXPECT_EQ(l.valores.at(2).tipo, TLinhaInsercao::vNulo);
  EXPECT_EQ(l.valores.at(3).texto, QStringLiteral("-2.5"));
}

} // namespace

// A text padded with blanks past its column's width (a CHAR column written
// padded) restores as the server would store the line: the blanks past the
// width cut, the rest kept.
TEST_F(BackupTeste, BrancosAlemDaLarguraDaColunaSaoCortadosComoPeloServidor) {
  const QString base = Arquivo(QStringLiteral("brancos"));
  FazerEExtrair(base);
  QFile f(base + QStringLiteral("/QHBTBG03_EMPREGADO.txt"));
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, "
          "DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, NU_TEL_CELULAR) VALUES (12999999999, 1, 'ANA" +
          QByteArray(100, ' ') + "', 1, 1, 'F   ', '02/28/1990', 1, 1, 1);\r\n");
  f.close();
  const QString zip = Arquivo(QStringLiteral("brancos.zip"));
  CompactarPasta(base, zip, TBackup::SenhaArquivo());
  const TResultadoBackup r = RestaurarBackup(zip);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  auto d = conexao->AbrirConsulta(QStringLiteral("SELECT IC_SEXO, CHAR_LENGTH(NO_EMPREGADO), TRIM(NO_EMPREGADO) FROM "
                                                 "QHBTBG03_EMPREGADO WHERE NU_PIS = 12999999999"));
  ASSERT_FALSE(d->IsEmpty());
  EXPECT_EQ(d->Campo(0).AsString().trimmed(), QStringLiteral("F"));
  EXPECT_EQ(d->Campo(1).AsInteger(), 100);
  EXPECT_EQ(d->Campo(2).AsString(), QStringLiteral("ANA"));
}

// The lines of a table file load in the file's order whatever their form:
// rows bound to a prepared insert of their column list (the list changing and
// coming back), and lines that run as written (a typed literal, a number in
// exponent form). With the SQL log on, each row is logged as its statement.
TEST_F(BackupTeste, LinhasDeFormasDiferentesCarregamNaOrdemDoArquivo) {
  const QString base = Arquivo(QStringLiteral("formas"));
  FazerEExtrair(base);
  QFile f(base + QStringLiteral("/QHBTBG01_ABERTURA_RECOLHIMENTO.txt"));
  ASSERT_TRUE(f.open(QIODevice::Append));
  const QByteArray lista = "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (\"NU_TIPO_INSO_EMPRA\", \"NU_INSCRICAO\", "
                           "\"DT_PAGAMENTO\") VALUES ";
  f.write(lista + "(1, 101, DATE '2024-03-01');\r\n" + lista + "(1, 1.02e2, '03/02/2024');\r\n" + lista +
          "(1, 103, '03/03/2024');\r\n"
          "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_INSCRICAO, NU_TIPO_INSO_EMPRA) VALUES (104, 1);\r\n" +
          lista + "(1, 105, NULL);\r\n");
  f.close();
  const QString zip = Arquivo(QStringLiteral("formas.zip"));
  CompactarPasta(base, zip, TBackup::SenhaArquivo());
  const QString log = Arquivo(QStringLiteral("sql.log"));
  conexao->DefinirArquivoLog(log);
  conexao->DefinirLogSql(true);
  const TResultadoBackup r = RestaurarBackup(zip);
  conexao->DefinirLogSql(false);
  ASSERT_EQ(r.codigo, QStringLiteral("0255")) << r.detalhe.toStdString();
  auto d = conexao->AbrirConsulta(QStringLiteral("SELECT NU_INSCRICAO, DT_PAGAMENTO FROM QHBTBG01_ABERTURA_RECOLHIMENTO "
                                                 "WHERE NU_INSCRICAO > 100 ORDER BY NU_INSCRICAO"));
  QStringList linhas;
  for (d->First(); !d->Eof(); d->Next())
    linhas << d->Campo(0).AsString() + QLatin1Char(' ') + d->Campo(1).AsString();
  EXPECT_EQ(linhas, QStringList({QStringLiteral("101 01/03/2024"), QStringLiteral("102 02/03/2024"),
                                 QStringLiteral("103 03/03/2024"), QStringLiteral("104 "), QStringLiteral("105 ")}));
  const QByteArray registro = LerArquivo(log);
  EXPECT_TRUE(registro.contains(lista + "(1, 103, '03/03/2024')")) << registro.right(2000).toStdString();
  EXPECT_TRUE(registro.contains(lista + "(1, 101, DATE '2024-03-01')"));
}
