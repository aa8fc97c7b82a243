// The resend request: the typed guides' checks, the file against its
// reviewed expected form, its registration as kind 6 and its envelope.

#include "base/ambiente.h"
#include "base/interacao.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/envelopador.h"
#include "relatorios/relocorrenciachave.h"
#include "solicitacao/solicitacaoreenvio.h"
#include "util/utilitarios.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The eight typed parts of a typeable line.
QStringList Partes(const QString &linha) {
  QStringList p;
  // Each of the four blocks b takes 12 characters: its 11-digit field at b*12 and its one check
  // digit at b*12+11. A 48-character line therefore gives eight entries in the order field, digit,
  // field, digit, so block 3 gives mid(36, 11) and mid(47, 1).
  for (int b = 0; b < 4; ++b)
    p << linha.mid(b * 12, 11) << linha.mid(b * 12 + 11, 1);
  return p;
}

// Two guides' typeable lines, made from fixed barcodes.
const QString BarrasCnpj = QStringLiteral("85870000000779310239200606071570000000000002");
// Both barcodes are 44 characters long, and GerarLinhaDigitavel turns each into a 48-character
// typeable line.
const QString BarrasCei = QStringLiteral("85850000001234560239200606161570000000000012");

// Each test gets a fresh temporary copy of the database with the rescission script applied, plus a
// silenced console installed as the current interaction. The output folder saida must be valid
// before any test body runs.
class Reenvio : public ::testing::Test {
protected:
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase();
    conexao = ConectarBase(*pasta);
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    console.Silenciar(true);
    DefinirInteracao(&console);
    ASSERT_TRUE(saida.isValid());
  }
  // The global interaction and connection are cleared before the objects they point at are
  // destroyed, and the connection is released before its folder.
  void TearDown() override {
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  // An empty code means the guide passed its checks, and only then is it appended to lista. Each
  // later check runs against the guides already accepted, which is what lets a duplicate be
  // detected.
  QString Conferir(int tipo, const QString &inscricao, double data, const QStringList &partes) {
    TGuiaReenvio g;
    TCampoGuia campo;
    const QString codigo = ConferirGuiaReenvio(tipo, inscricao, data, partes, lista, g, campo);
    if (codigo.isEmpty())
      lista << g;
    return codigo;
  }
  // Counts the rows a query returns through the fixture's own connection.
  int Contar(const QString &sql) { return conexao->AbrirConsulta(sql)->RecordCount(); }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoConsole console;
  QTemporaryDir saida;
  // The guides accepted so far, in the order they were checked; tests assign this list to
  // TSolicitacaoReenvio::Guias.
  QList<TGuiaReenvio> lista;
};

TEST_F(Reenvio, ConferenciaDasGuiasDigitadas) {
  const TUtilitarios &u = Utilitarios();
  const QString linha = u.GerarLinhaDigitavel(BarrasCnpj);
  ASSERT_EQ(linha.size(), 48);
  const double data = CodificarData(2006, 6, 7);
  QStringList digitoErrado = Partes(linha);
  digitoErrado[5] = QString::number((digitoErrado[5].toInt() + 1) % 10); // third block's check digit
  QStringList incompleta = Partes(linha);
  // Entry 6 is the fourth block's 11-digit field, so emptying it gives the "parte vazia" case,
  // code 0241.
  incompleta[6].clear();
  QStringList comLetra = Partes(linha);
  // The first field keeps its 11-character width but holds a letter, which gives code 0242, the
  // same code as a wrong check digit.
  comLetra[0] = QStringLiteral("8587000000A");
  const struct {
    const char *nome;
    int tipo;
    QString inscricao;
    double data;
    QStringList partes;
    const char *codigo;
  } casos[] = {
      {"sem tipo", 0, QStringLiteral("11222333000181"), data, Partes(linha), "0239"},
      {"sem inscricao", 1, QStringLiteral("  .   .   /    -  "), data, Partes(linha), "0240"},
      {"CNPJ invalido", 1, QStringLiteral("11.222.333/0001-82"), data, Partes(linha), "0021"},
      {"CEI invalido", 2, QStringLiteral("510000000014"), data, Partes(linha), "0018"},
      {"sem data", 1, QStringLiteral("11222333000181"), NullDate, Partes(linha), "0063"},
      {"data invalida", 1, QStringLiteral("11222333000181"), DataInvalida, Partes(linha), "0063"},
      {"data antes de 1900", 1, QStringLiteral("11222333000181"), CodificarData(1899, 12, 31), Partes(linha), "0063"},
      {"parte vazia", 1, QStringLiteral("11222333000181"), data, incompleta, "0241"},
      {"letra no bloco", 1, QStringLiteral("11222333000181"), data, comLetra, "0242"},
      {"digito do terceiro bloco", 1, QStringLiteral("11222333000181"), data, digitoErrado, "0242"},
      {"aceita", 1, QStringLiteral("11.222.333/0001-81"), data, Partes(linha), ""},
      {"repetida", 2, QStringLiteral("510000000013"), data, Partes(linha), "0471"},
  };
  // The cases run in order against one shared list. "aceita" is the only case that adds a guide,
  // and "repetida" reuses the same typed parts under a CEI, so it gets 0471 only because it comes
  // after "aceita".
  for (const auto &c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Conferir(c.tipo, c.inscricao, c.data, c.partes), QString::fromLatin1(c.codigo));
  }
  // The accepted guide was typed as "11.222.333/0001-81" but is stored as bare digits, and it
  // keeps the barcode the line was made from.
  ASSERT_EQ(lista.size(), 1);
  EXPECT_EQ(lista.first().Inscricao, QStringLiteral("11222333000181"));
  EXPECT_EQ(lista.first().CodigoBarras, BarrasCnpj);
  // LinhaExibida spaces the line out for display; removing the spaces must give back the 48-digit
  // typed line.
  EXPECT_EQ(lista.first().LinhaExibida().remove(QLatin1Char(' ')), linha);

  // A request with no guides fails with 0088 and registers no file.
  TSolicitacaoReenvio vazia;
  EXPECT_FALSE(vazia.Gerar(saida.filePath(QStringLiteral("GuiaZORV.ZVF"))));
  EXPECT_EQ(vazia.Mensagem, QStringLiteral("0088"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")), 0);
}

// Only lines starting with '0' are changed. Their clock-dependent date (positions 1-8) and
// identifier (positions 54-83) are replaced with '#', so the golden comparison is stable; the test
// checks those fields separately.
QString Mascarar(const QString &linha) {
  QString l = linha;
  if (l.startsWith(QLatin1Char('0'))) {
    l.replace(1, 8, QString(8, QLatin1Char('#')));
    l.replace(54, 30, QString(30, QLatin1Char('#')));
  }
  return l;
}

TEST_F(Reenvio, ArquivoIgualAoRevisadoRegistradoNoEnvelope) {
  const TUtilitarios &u = Utilitarios();
  ASSERT_EQ(Conferir(1, QStringLiteral("11222333000181"), CodificarData(2006, 6, 7),
                     Partes(u.GerarLinhaDigitavel(BarrasCnpj))),
            QString());
  ASSERT_EQ(Conferir(2, QStringLiteral("510000000013"), CodificarData(2006, 6, 16),
                     Partes(u.GerarLinhaDigitavel(BarrasCei))),
            QString());
  TSolicitacaoReenvio s;
  s.Guias = lista;
  const QString envelope = saida.filePath(QStringLiteral("Reenvio.ZVF"));
  ASSERT_TRUE(s.Gerar(envelope)) << s.Mensagem.toStdString();

  // The file in the envelope, as written; the work file is gone.
  const QByteArray dados = LerDoEnvelope(envelope, "GuiaZORV.ZV");
  EXPECT_FALSE(QFile::exists(saida.filePath(QStringLiteral("GuiaZORV.ZV"))));
  QStringList linhas = QString::fromLatin1(dados).split(QStringLiteral("\r\n"));
  ASSERT_EQ(linhas.takeLast(), QString());
  ASSERT_EQ(linhas.size(), 4);
  for (const QString &l : linhas)
    EXPECT_EQ(l.size(), 90);
  const QString cabecalho = linhas.first();
  EXPECT_EQ(cabecalho.mid(1, 8), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
  EXPECT_EQ(cabecalho.mid(54, 30), s.Identificador);
  // The identifier's last 13 digits must equal the sum of the characters in the header's first 54
  // positions.
  EXPECT_EQ(s.Identificador.right(13).toLongLong(), u.SomaCaracteres(cabecalho.left(54)));

  QByteArray obtido;
  for (const QString &l : linhas)
    obtido += Mascarar(l).toLatin1() + "\r\n";
  const QString esperado = QStringLiteral(ZORV_FIXTURES_DIR "/solicitacao/reenvio.golden");
  // With ZORV_GRAVAR_DOURADO set, the current output overwrites the expected file before the
  // comparison, so that run always matches and the rewritten file needs review.
  if (qEnvironmentVariableIsSet("ZORV_GRAVAR_DOURADO")) {
    QFile f(esperado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(obtido);
  }
  QFile f(esperado);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "arquivo esperado ausente";
  EXPECT_EQ(obtido, f.readAll());

  // The registry: kind 6 with the envelope's path, one company row per guide
  // with the 48 digits of the typeable line.
  const auto arq = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_ARQUIVO, NM_ARQUIVO, CO_PROTOCOLO, DT_ENVIO_PROTOCOLO FROM QHBTBG13_ARQUIVO WHERE "
      "NU_IDENTIFICADOR_ARQUIVO = '") + s.Identificador + QLatin1Char('\''));
  ASSERT_EQ(arq->RecordCount(), 1);
  EXPECT_EQ(arq->Campo(0).AsInteger(), 6);
  // NM_ARQUIVO stores the envelope's absolute path, not the path as it was passed in.
  EXPECT_EQ(arq->Campo(1).AsString(), QFileInfo(envelope).absoluteFilePath());
  // No protocol and no send date exist yet, because the envelope has only been generated.
  EXPECT_TRUE(arq->Campo(2).AsString().trimmed().isEmpty());
  EXPECT_TRUE(arq->Campo(3).IsNull());
  const auto emp = conexao->AbrirConsulta(
      QStringLiteral("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, CO_BARRAS_ENVIO_EMPRESA, "
                     "DT_RECOLHIMENTO_ENVIO_EMPRESA FROM QHBTBG15_ENVIO_EMPRESA WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
      s.Identificador + QStringLiteral("' ORDER BY NU_TIPO_INSCRICAO_ENVIO"));
  // Ordering by inscription type puts the CNPJ guide (type 1) before the CEI guide (type 2), and
  // Next() then moves to the CEI row.
  ASSERT_EQ(emp->RecordCount(), 2);
  EXPECT_EQ(emp->Campo(1).AsInt64(), 11222333000181LL);
  EXPECT_EQ(emp->Campo(2).AsString().trimmed(), u.GerarLinhaDigitavel(BarrasCnpj));
  EXPECT_EQ(emp->Campo(3).AsString(), QStringLiteral("07/06/2006"));
  emp->Next();
  EXPECT_EQ(emp->Campo(1).AsInt64(), 510000000013LL);

  // The seal carries the request's kind and identifier.
  TEnvelopadorWXB w;
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  ASSERT_TRUE(w.LerManifesto(envelope, selo, arquivos));
  // Each seal tag maps an index to a value, and the first entry is the one checked.
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.bussinessinfo.field.tparquivo")].begin()->second, QStringLiteral("6"));
  EXPECT_EQ(selo[QStringLiteral("WXBStamp.bussinessinfo.field.nra")].begin()->second, s.Identificador);

  // Its conference report lists both guides.
  TRelArqSolicitaReenvio rel;
  ASSERT_TRUE(rel.Montar(s.Identificador));
  EXPECT_EQ(rel.Linhas.size(), 2);
  EXPECT_EQ(rel.Titulo, QStringLiteral("RELATÓRIO PARA CONFERÊNCIA"));
  // An identifier containing quotes matches no registered file, so Montar returns false.
  EXPECT_FALSE(rel.Montar(QStringLiteral("1' OR '1'='1")));
}

// Gerar fails here, and neither table may keep a row from the attempt, so registration must not
// happen before both files are written.
TEST_F(Reenvio, EnvelopeQueFalhaNaoDeixaRegistro) {
  ASSERT_EQ(Conferir(1, QStringLiteral("11222333000181"), CodificarData(2006, 6, 7),
                     Partes(Utilitarios().GerarLinhaDigitavel(BarrasCnpj))),
            QString());
  TSolicitacaoReenvio s;
  s.Guias = lista;
  // A folder that does not exist: neither the work file nor the envelope can be written.
  EXPECT_FALSE(s.Gerar(saida.filePath(QStringLiteral("nao/existe/GuiaZORV.ZVF"))));
  EXPECT_FALSE(s.Mensagem.isEmpty());
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG15_ENVIO_EMPRESA")), 0);
}

} // namespace
