// The connection object: result sets, the transaction bracket, the
// autonomous command, per-thread connections and the SQL log.

#include "base_teste.h"

#include "dados/criacaobase.h"
#include "dados/negocio.h"

#include <QFile>
#include <QDir>
#include <QRegularExpression>
#include <QThread>

namespace {

// The three placeholders are filled in order by the chained arg calls in Inserir: file identifier,
// line number and line text, with the text placed inside the quotes.
const QString kInserir = QStringLiteral(
    "INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, DE_LINHA_ARQUIVO) VALUES ('%1', %2, '%3')");
// Selects every row of the table, so its RecordCount, or Contar from the base fixture applied to
// it, is the table's row count.
const QString kContar = QStringLiteral("SELECT * FROM QHBTBG14_OCORRENCIA_GUIA");

// An unreadable or missing file gives an empty string, so the log test's split yields a single
// empty line and its size assertion fails rather than indexing past the end.
QString LerArquivo(const QString &caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(f.readAll());
}

// TesteComBase supplies the conexao, pasta and Contar used by every TEST_F below.
class Conexao : public TesteComBase {
protected:
  // Every row gets identifier A1. For example, Inserir(2) runs VALUES ('A1', 2, 'x').
  void Inserir(int linha, const QString &texto = QStringLiteral("x")) {
    conexao->ExecutarComando(kInserir.arg(QStringLiteral("A1")).arg(linha).arg(texto));
  }
};

TEST_F(Conexao, ConsultaSemLinhasDevolveConjuntoVazioAberto) {
  auto d = conexao->AbrirConsulta(kContar);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->RecordCount(), 0);
  EXPECT_TRUE(d->Eof());
  EXPECT_TRUE(d->PossuiCampo(QStringLiteral("nu_linha"))); // names found whatever their case
  EXPECT_FALSE(conexao->EmTransacao());
}

// The date column is read back in two forms: as text in day/month/year order, and as a double that
// must equal QDateParaData of the same day.
TEST_F(Conexao, LeituraTipadaDosCampos) {
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
      "VALUES (1, 191, '2026-12-15')"));
  auto d = conexao->AbrirConsulta(QStringLiteral("SELECT * FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->Campo(QStringLiteral("NU_INSCRICAO")).AsInt64(), 191);
  EXPECT_EQ(d->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(), 1);
  EXPECT_EQ(d->Campo(QStringLiteral("DT_PAGAMENTO")).AsString(), QStringLiteral("15/12/2026"));
  EXPECT_DOUBLE_EQ(d->Campo(QStringLiteral("DT_PAGAMENTO")).AsDateTime(), QDateParaData(QDate(2026, 12, 15)));
  // Asking for an unknown name throws ECampoInexistente rather than giving a null field.
  EXPECT_THROW(d->Campo(QStringLiteral("NAO_EXISTE")), ECampoInexistente);
}

// Field positions are remembered per field list: sets made and dropped one
// after another (often at the same addresses), with the same names in other
// places or missing, more sets than are remembered at once, and names in
// another case or built at run time, all answer their own fields.
TEST(ConjuntoDeDados, CamposPorNomeEmConjuntosSucessivos) {
  for (int volta = 0; volta < 3; ++volta) {
    for (int n = 0; n < 40; ++n) {
      QStringList campos;
      QVector<QVariant> linha;
      // Each set has n % 5 + 1 fields named C((i+n)%5), and each value is the digit times 100 plus
      // n. For n = 7 the fields are C2, C3 and C4, holding 207, 307 and 407.
      for (int i = 0; i <= n % 5; ++i) {
        campos << QStringLiteral("C%1").arg((i + n) % 5);
        linha << QVariant((i + n) % 5 * 100 + n);
      }
      // Every third set also gets a mixed-case field whose value is n, so upper- and lower-case
      // lookups can be checked against it.
      if (n % 3 == 0) {
        campos << QStringLiteral("Minusculo");
        linha << QVariant(n);
      }
      const TDataSet d(campos, {linha});
      for (const QString &nome : {QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C2"),
                                  QStringLiteral("C3"), QStringLiteral("C4")}) {
        // The field's position in the list decides whether it should be found at all.
        const int pos = campos.indexOf(nome);
        ASSERT_EQ(d.PossuiCampo(nome), pos >= 0) << n << " " << nome.toStdString();
        if (pos >= 0) {
          EXPECT_EQ(d.Campo(nome).AsInteger(), nome.mid(1).toInt() * 100 + n);
          // The lower-case name is built at run time with arg and must reach the same column as
          // the upper-case literal.
          EXPECT_EQ(d.Campo(QStringLiteral("c%1").arg(nome.mid(1))).AsInteger(), nome.mid(1).toInt() * 100 + n);
        } else {
          EXPECT_THROW(d.Campo(nome), ECampoInexistente);
        }
      }
      EXPECT_EQ(d.PossuiCampo(QStringLiteral("MINUSCULO")), n % 3 == 0);
      EXPECT_EQ(d.PossuiCampo(QStringLiteral("minusculo")), n % 3 == 0);
      if (n % 3 == 0)
        EXPECT_EQ(d.Campo(QStringLiteral("MINUSCULO")).AsInteger(), n);
    }
  }
}

TEST_F(Conexao, ColchetesDoChamadorNaoSaoConfirmadosPelasOperacoes) {
  conexao->IniciarTransacao();
  Inserir(1);
  EXPECT_EQ(conexao->AbrirConsulta(kContar)->RecordCount(), 1);
  EXPECT_TRUE(conexao->EmTransacao()); // neither call closed the caller's bracket
  conexao->DesfazerTransacao();
  // The rollback undid the row inserted inside the bracket.
  EXPECT_EQ(Contar(kContar), 0);

  Inserir(2); // outside a bracket: its own transaction, committed
  EXPECT_FALSE(conexao->EmTransacao());
  EXPECT_EQ(Contar(kContar), 1);
}

TEST_F(Conexao, FalhaDentroDoColcheteDeixaTransacaoAtivaParaOChamador) {
  conexao->IniciarTransacao();
  Inserir(1);
  // The failing insert throws, but the bracket stays open and row 1 is still pending until the
  // caller's rollback below.
  EXPECT_THROW(conexao->ExecutarComando(QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)")), EBancoDados);
  EXPECT_TRUE(conexao->EmTransacao());
  conexao->DesfazerTransacao();
  EXPECT_EQ(Contar(kContar), 0);
  // Outside a bracket a failure rolls back its own transaction.
  EXPECT_THROW(conexao->AbrirConsulta(QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE")), EBancoDados);
  EXPECT_FALSE(conexao->EmTransacao());
}

TEST_F(Conexao, TransacaoComEscopoDesfazQuandoNaoConfirmada) {
  try {
    TTransacao t(conexao.get());
    Inserir(1);
    Inserir(2);
    // Leaving the scope by the throw runs t's destructor before the catch; without Confirmar it
    // rolls back rows 1 and 2.
    throw std::runtime_error("falha no meio da gravação");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(conexao->EmTransacao());
  EXPECT_EQ(Contar(kContar), 0);
  {
    TTransacao t(conexao.get());
    Inserir(3);
    {
      TTransacao interna(conexao.get()); // inside an open bracket it neither commits nor rolls back
      Inserir(4);
    }
    EXPECT_TRUE(conexao->EmTransacao());
    // Only the outer bracket's Confirmar commits, and it commits both rows 3 and 4, giving the
    // count of 2.
    t.Confirmar();
  }
  EXPECT_EQ(Contar(kContar), 2);
}

// A prepared savepoint rolls back only what followed it; savepoint
// statements run silently (the driver warns when asked for the rows a
// savepoint changed, which printed a line per record of a long load).
TEST_F(Conexao, SavepointPreparadoDesfazSoOQueSeguiuSemAvisos) {
  // Static because the lambda below captures nothing, which it must not do to convert to the
  // QtMessageHandler function pointer.
  static QStringList avisos;
  avisos.clear();
  // Every message, warnings included, is collected until the previous handler is restored after
  // the bracket closes.
  const QtMessageHandler anterior = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext &, const QString &texto) { avisos << texto; });
  {
    TTransacao t(conexao.get());
    TComandoPreparado marcar(conexao.get(), QStringLiteral("SAVEPOINT TESTE"));
    TComandoPreparado voltar(conexao.get(), QStringLiteral("ROLLBACK TO SAVEPOINT TESTE"));
    // In Firebird, RELEASE SAVEPOINT with ONLY releases just the named savepoint.
    TComandoPreparado liberar(conexao.get(), QStringLiteral("RELEASE SAVEPOINT TESTE ONLY"));
    Inserir(1);
    // A savepoint statement with no parameters reports zero rows.
    EXPECT_EQ(marcar.Executar({}, {}), 0);
    Inserir(2);
    // Rolling back to the savepoint undoes only row 2, so row 1 is the single row committed by
    // Confirmar.
    EXPECT_EQ(voltar.Executar({}, {}), 0);
    EXPECT_EQ(liberar.Executar({}, {}), 0);
    t.Confirmar();
  }
  qInstallMessageHandler(anterior);
  EXPECT_EQ(Contar(kContar), 1);
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Conexao, ComandoAutonomoSobreviveAoDesfazer) {
  conexao->IniciarTransacao();
  Inserir(1);
  // The second argument sends this insert through the autonomous command, so it outlives the
  // rollback of the caller's bracket; the only row left afterwards is B2.
  conexao->ExecutarComando(kInserir.arg(QStringLiteral("B2")).arg(9).arg(QStringLiteral("autonomo")),
                           &conexao->ComandoAutonomo());
  conexao->DesfazerTransacao();
  auto d = conexao->AbrirConsulta(kContar);
  ASSERT_EQ(d->RecordCount(), 1);
  EXPECT_EQ(d->Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString(), QStringLiteral("B2"));
}

TEST_F(Conexao, CadaThreadUsaSuaPropriaConexao) {
  Inserir(1);
  int lidas = -1;
  QString erro;
  // The lambda captures by reference and catches everything itself, because an exception escaping
  // a thread's function would end the program.
  std::unique_ptr<QThread> t(QThread::create([&] {
    try {
      // Run from another thread, this read must see the row the main thread committed before
      // start.
      lidas = conexao->AbrirConsulta(kContar)->RecordCount();
      Inserir(2);
    } catch (const std::exception &e) {
      erro = MensagemExcecao(e);
    }
  }));
  t->start();
  // Waiting here, before lidas and erro are read, keeps the main thread from reading them while
  // the worker may still write them.
  t->wait();
  EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
  EXPECT_EQ(lidas, 1);
  EXPECT_EQ(Contar(kContar), 2);
}

TEST_F(Conexao, LogSqlRegistraSucessoEFalha) {
  // The log is written into the fixture's folder under this fixed name.
  const QString log = pasta->Caminho() + QStringLiteral("KLEPBD.log");
  EXPECT_THROW(conexao->ExecutarComando(QStringLiteral("DELETE FROM TABELA_QUE_NAO_EXISTE")), EBancoDados);
  EXPECT_FALSE(QFile::exists(log)); // off: not even failures are written

  conexao->DefinirLogSql(true);
  // This successful query becomes the log's first entry.
  conexao->AbrirConsulta(kContar);
  EXPECT_THROW(conexao->ExecutarComando(QStringLiteral("DELETE FROM TABELA_QUE_NAO_EXISTE")), EBancoDados);
  const QString texto = LerArquivo(log);
  const QStringList linhas = texto.split(QLatin1Char('\n'));
  // First entry: empty line, window caption, date line, the SQL with its times, SUCESSO.
  ASSERT_GE(linhas.size(), 12);
  EXPECT_TRUE(linhas[0].isEmpty());
  EXPECT_TRUE(linhas[2].endsWith(QStringLiteral(" ----------------------")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d ")).match(linhas[2]).hasMatch());
  // The SQL and its timings share one line, joined by a carriage return; the split is only on
  // '\n', so the carriage return stays inside the line.
  EXPECT_TRUE(linhas[3].startsWith(kContar + QChar(13) + QStringLiteral("Tempo ")));
  EXPECT_TRUE(linhas[3].contains(QStringLiteral(" Diferença ")));
  EXPECT_EQ(linhas[4], QStringLiteral("SUCESSO             ----------------------"));
  // Second entry: ERRO and the database's own message.
  const int erro = linhas.indexOf(QStringLiteral("ERRO              ----------------------"));
  ASSERT_GT(erro, 4);
  EXPECT_EQ(linhas[erro - 1], QStringLiteral("DELETE FROM TABELA_QUE_NAO_EXISTE"));
  EXPECT_TRUE(linhas[erro + 1].contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << linhas[erro + 1].toStdString();
  // Exactly one ERRO entry exists, because the failure before logging was turned on was not
  // written.
  EXPECT_EQ(texto.count(QStringLiteral("ERRO              ")), 1);
}

// ---------------------------------------------------------------- TNegocio

class Ocorrencia : public TNegocio {
public:
  // Inicializar sets the query parts, and the constructor relies on it to start Linha at 0.
  Ocorrencia() { Inicializar(); }
  void Inicializar() override {
    SqlSelect = QStringLiteral("SELECT * ");
    SqlFrom = QStringLiteral("FROM QHBTBG14_OCORRENCIA_GUIA ");
    Linha = 0;
  }
  void LiberarAssociados() override { ++liberacoes; }
  // The base class loads first, then the typed members are refreshed from the current row; the
  // test shows them following Localizar and Proximo.
  void CarregarCampos() override {
    TNegocio::CarregarCampos();
    Linha = Campo(QStringLiteral("NU_LINHA")).AsInteger();
    Texto = Campo(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
  }
  // ORDER BY fixes the navigation order to um, dois, três, which the loop below expects.
  void Carregar() { DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("ORDER BY NU_LINHA"))); }
  int Linha = 0;
  QString Texto;
  int liberacoes = 0;
};

TEST_F(Conexao, NegocioNavegaELocaliza) {
  Ocorrencia o;
  // Navigation before any data set is given throws ENegocio.
  EXPECT_THROW(o.Primeiro(), ENegocio);
  try {
    o.FimDeDados();
  } catch (const ENegocio &e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("DataSet não inicializado"));
  }
  Inserir(1, QStringLiteral("um"));
  Inserir(2, QStringLiteral("dois"));
  Inserir(3, QStringLiteral("três"));
  o.Carregar();
  EXPECT_EQ(o.QuantidadeRegistros(), 3);
  EXPECT_TRUE(o.Localizar(QStringLiteral("DE_LINHA_ARQUIVO"), QStringLiteral("dois")));
  EXPECT_EQ(o.Linha, 2);
  // A failed search leaves the current row, and so Linha, where it was.
  EXPECT_FALSE(o.Localizar(QStringLiteral("DE_LINHA_ARQUIVO"), QStringLiteral("quatro")));
  EXPECT_EQ(o.Linha, 2); // unchanged

  o.Primeiro();
  QStringList vistos;
  while (!o.FimDeDados()) {
    vistos << o.Texto;
    o.Proximo();
  }
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")}));
  EXPECT_EQ(o.Linha, 3); // next on the last row reloads the last row

  const int antes = o.liberacoes;
  // Giving a second set releases the first, and the release calls LiberarAssociados exactly once.
  o.Carregar(); // the first set is released
  EXPECT_EQ(o.liberacoes, antes + 1);
}

// ---------------------------------------------------------------- scripts

TEST(Script, DivideNasInstrucoesForaDeTextosEComentarios) {
  // Semicolons inside the line comment, the quoted strings (one with a doubled quote) and the
  // block comment must not split the script. The lone "  ;" and the final comment must yield no
  // statements.
  const QString s = QStringLiteral("-- cabeçalho; com ponto e vírgula\n"
                                   "CREATE TABLE T (A INTEGER);\n"
                                   "INSERT INTO T VALUES ('a;b', 'O''Neil; x');\n"
                                   "/* bloco; */ INSERT INTO T VALUES (2)\n;\n"
                                   "  ;\n-- fim");
  const QStringList r = DividirScript(s);
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r[0], QStringLiteral("CREATE TABLE T (A INTEGER)"));
  EXPECT_EQ(r[1], QStringLiteral("INSERT INTO T VALUES ('a;b', 'O''Neil; x')"));
  // The block comment is dropped, and the statement ends at the semicolon on the following line.
  EXPECT_EQ(r[2], QStringLiteral("INSERT INTO T VALUES (2)"));
}

TEST(Script, CriacaoComFalhaNaoDeixaArquivo) {
  PastaTemporaria p;
  QDir().mkpath(p.Caminho() + QStringLiteral("db/dados"));
  auto escrever = [&](const QString &nome, const QByteArray &texto) {
    QFile f(p.Caminho() + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
  };
  escrever(QStringLiteral("db/schema.sql"), "CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(10));\n");
  // Both inserts use key 1, so the second breaks the primary key and the creation must fail.
  escrever(QStringLiteral("db/dados/01_t.sql"), "INSERT INTO T VALUES (1, 'ação');\nINSERT INTO T VALUES (1, 'dup');\n");
  const QString banco = p.Caminho() + QStringLiteral("BD/ZORV.FDB");
  QString erro;
  EXPECT_FALSE(CriarBase(banco, p.Caminho() + QStringLiteral("db"), QStringLiteral("SYSDBA"), QStringLiteral("x"), erro));
  EXPECT_FALSE(erro.isEmpty());
  // The failed creation must leave no database file in BD.
  EXPECT_TRUE(QDir(p.Caminho() + QStringLiteral("BD")).entryList(QDir::Files).isEmpty());

  escrever(QStringLiteral("db/dados/01_t.sql"), "INSERT INTO T VALUES (1, 'ação');\n");
  ASSERT_TRUE(CriarBase(banco, p.Caminho() + QStringLiteral("db"), QStringLiteral("SYSDBA"), QStringLiteral("x"), erro))
      << erro.toStdString();
  EXPECT_EQ(QDir(p.Caminho() + QStringLiteral("BD")).entryList(QDir::Files), QStringList{QStringLiteral("ZORV.FDB")});
  // Once the database exists, a further creation over the same path fails.
  EXPECT_FALSE(CriarBase(banco, p.Caminho() + QStringLiteral("db"), QStringLiteral("SYSDBA"), QStringLiteral("x"), erro));
  // A direct connection checks that the accented text from the data file was stored intact.
  TIbxUtils c;
  c.NomeBanco = banco;
  c.Usuario = QStringLiteral("SYSDBA");
  c.Senha = QStringLiteral("x");
  c.Conectar();
  EXPECT_EQ(c.AbrirConsulta(QStringLiteral("SELECT B FROM T"))->Campo(QStringLiteral("B")).AsString(),
            QStringLiteral("ação"));
}

} // namespace

// A packed set answers every field as the plain set of the same query does:
// type, null and value, for every kind of column, on every row, with the
// same navigation; a plain set packed afterwards too.
TEST_F(Conexao, ConjuntoCompactoIgualAoComum) {
  // Each of the eight placeholders is cast to a different column type, and there are also constant
  // and null columns. RDB$DATABASE gives exactly one row per SELECT.
  const QString sql = QStringLiteral(
      "SELECT CAST(%1 AS INTEGER) I, CAST(NULL AS INTEGER) INULO, CAST(%2 AS BIGINT) G, CAST(%3 AS NUMERIC(15,2)) N, "
      "CAST(%4 AS DOUBLE PRECISION) D, CAST(%5 AS VARCHAR(30)) T, CAST(NULL AS VARCHAR(5)) TNULO, "
      "CAST('' AS VARCHAR(5)) TVAZIO, CAST('ab' AS CHAR(5)) C, CAST(%6 AS DATE) DT, CAST(NULL AS DATE) DTNULA, "
      "CAST(%7 AS TIMESTAMP) TS, CAST('10:11:12' AS TIME) H, CAST(%8 AS SMALLINT) S FROM RDB$DATABASE");
  // UNION ALL joins two rows: one of ordinary values and one of boundary and non-ASCII values for
  // the same columns.
  const QString uniao =
      sql.arg(QStringLiteral("1"), QStringLiteral("123456789012"), QStringLiteral("12.34"), QStringLiteral("1.5"),
              QStringLiteral("'ação'"), QStringLiteral("'2026-12-15'"), QStringLiteral("'2026-12-15 10:11:12.345'"),
              QStringLiteral("7")) +
      QStringLiteral(" UNION ALL ") +
      sql.arg(QStringLiteral("-2147483648"), QStringLiteral("-9000000000000000000"), QStringLiteral("-0.01"),
              QStringLiteral("-1e300"), QStringLiteral("'Ωmega € ü'"), QStringLiteral("'1899-12-30'"),
              QStringLiteral("'2000-02-29 00:00:00'"), QStringLiteral("-32768"));
  const auto comum = conexao->AbrirConsulta(uniao);
  auto compacta = conexao->AbrirConsultaCompacta(uniao);
  // This set is opened plain and packed afterwards, the second way a packed set is reached.
  auto depois = conexao->AbrirConsulta(uniao);
  depois->Compactar();
  ASSERT_EQ(comum->RecordCount(), 2);
  for (TDataSet *d : {compacta.get(), depois.get()}) {
    ASSERT_TRUE(d->Compacta());
    ASSERT_EQ(d->RecordCount(), comum->RecordCount());
    ASSERT_EQ(d->Campos(), comum->Campos());
    // Backwards, so each row is read after another one.
    for (int linha = comum->RecordCount() - 1; linha >= 0; --linha) {
      comum->MoverPara(linha);
      d->MoverPara(linha);
      for (int i = 0; i < comum->FieldCount(); ++i) {
        const QVariant a = comum->Campo(i).Valor(), b = d->Campo(i).Valor();
        // Type, nullness and value are checked separately, so a null with a different type, or an
        // equal value of another type, still fails.
        EXPECT_EQ(a.typeId(), b.typeId()) << linha << " " << comum->Campos().at(i).toStdString();
        EXPECT_EQ(a.isNull(), b.isNull()) << linha << " " << comum->Campos().at(i).toStdString();
        EXPECT_EQ(a, b) << linha << " " << comum->Campos().at(i).toStdString();
        EXPECT_EQ(comum->Campo(i).AsString(), d->Campo(i).AsString());
      }
      EXPECT_EQ(d->Linha(linha), comum->Linha(linha));
    }
    d->First();
    EXPECT_FALSE(d->Eof());
    d->Next();
    // Two Next calls on two rows reach Eof, yet the field below still reads the last row's -32768.
    d->Next();
    EXPECT_TRUE(d->Eof());
    EXPECT_EQ(d->Campo(QStringLiteral("S")).AsInteger(), -32768);
  }
  // WHERE 1 = 0 gives a packed set with no rows; asking for its first field there gives a null
  // field rather than throwing.
  const auto vazio = conexao->AbrirConsultaCompacta(QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE WHERE 1 = 0"));
  EXPECT_TRUE(vazio->IsEmpty());
  EXPECT_TRUE(vazio->Eof());
  EXPECT_TRUE(vazio->Campo(0).IsNull());
}
