// The command line from a closed collection: the occurrence file loaded
// (exit 0), refused (1) or missing (2), listed, printed; a resend request for
// the closing's guides and its conference report.

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "cadastro/vinculo_fixture.h"
#include "movimento/fechamento.h"
#include "ocorrencia_gerador.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Each test closes a collection in a copied database and keeps the closing's typeable line. The
// program is then run as a separate process through Cli, which returns its exit code together with
// its standard output and error. Occurrence files are written by Gravar using the shared
// generator. The command opens the database itself, so Cli first closes the test's connections,
// and later queries through conexao see what the command stored.
class OcorrenciaCli : public ::testing::Test {
protected:
  struct Resultado {
    // Cli always overwrites this with the process's exit code.
    int saida = -1;
    QString out;
  };
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    conexao = ConectarBase(*pasta);
    ExecutarScript(*conexao, QStringLiteral("movimento/rescisorio_base.sql"));
    CarregarDataEdital();
    CarregarDataPagamento();
    console.Silenciar(true);
    DefinirInteracao(&console);
    ASSERT_TRUE(saida.isValid());
    ASSERT_TRUE(FecharMovimento(nullptr, saida.filePath(QStringLiteral("GuiaZORV.ZVF"))).Gerado);
    const auto d = conexao->AbrirConsulta(QStringLiteral("SELECT CO_BARRAS_ENVIO_EMPRESA FROM QHBTBG15_ENVIO_EMPRESA"));
    ASSERT_EQ(d->RecordCount(), 1);
    linhaDigitavel = d->Campo(0).AsString().trimmed();
  }
  void TearDown() override {
    DefinirInteracao(nullptr);
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }
  Resultado Cli(const QStringList &args) {
    conexao->FecharConexoes(); // the command opens the database itself
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the lock directory and a Qt platform that needs no display.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), pasta->Caminho()} + args);
    // Waits at most 60 seconds; exit code and output are read whatever the wait returned.
    p.waitForFinished(60000);
    // Output and error are joined, so checks find a message on either stream.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError())};
  }
  QString Gravar(const QString &nome, const QStringList &linhas) {
    const QString caminho = saida.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(BytesOcorrencia(linhas));
    return caminho;
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  TInteracaoConsole console;
  QTemporaryDir saida;
  QString linhaDigitavel;
};

TEST_F(OcorrenciaCli, CarregarListarImprimirESolicitarReenvio) {
  TOcorrenciaArquivoTeste a;
  TOcorrenciaEmpresaTeste e;
  // The same 17 digits the closing stored, so the file answers the stored guide.
  e.Guia = Utilitarios().RemoverPosicoesVerificadoras(linhaDigitavel).right(17);
  TOcorrenciaTrabalhadorTeste t;
  t.Codigo = QStringLiteral("98765432101");
  t.Chave = QStringLiteral("12345678901234567890123"); // the 23-digit form
  e.Trabalhadores << t;
  a.Empresas << e;
  const QStringList linhas = LinhasOcorrencia(a);

  // A missing file exits with 2, a refused one with 1 and a loaded one with 0.
  EXPECT_EQ(Cli({QStringLiteral("carregar-ocorrencias"), saida.filePath(QStringLiteral("nada.ZV"))}).saida, 2);
  QStringList ruim = linhas;
  ruim[2].replace(32, 11, QStringLiteral("13000000011"));
  Resultado r = Cli({QStringLiteral("carregar-ocorrencias"), Gravar(QStringLiteral("ruim.ZV"), ruim)});
  EXPECT_EQ(r.saida, 1) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("0109 - "))) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("linha 3")));

  r = Cli({QStringLiteral("carregar-ocorrencias"), Gravar(QStringLiteral("OCORRENCIA.ZV"), linhas)});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  // The first load into an empty table gets identifier 0.
  EXPECT_TRUE(r.out.contains(QStringLiteral("identificador 0 (1 empresa(s), 1 trabalhador(es))")));

  r = Cli({QStringLiteral("--json"), QStringLiteral("ocorrencias")});
  EXPECT_EQ(r.saida, 0);
  // The listed guide keeps all 17 digits, leading zeros included.
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"identificador_guia\": \"") + e.Guia + QLatin1Char('"')))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"codigo_trabalhador\": \"98765432101\"")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"chave_identificacao\": \"12345678901234567890123\"")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("\"data_prevista_pagamento\": \"20/07/2006\"")));

  r = Cli({QStringLiteral("relatorio"), QStringLiteral("ocorrencias-chave"), QStringLiteral("--pdf"),
           saida.filePath(QStringLiteral("ocorrencias.pdf"))});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  EXPECT_TRUE(QFile::exists(saida.filePath(QStringLiteral("ocorrencias.pdf"))));
  {
    // What a reader of the PDF finds: the key whole, the headings whole.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), saida.filePath(QStringLiteral("ocorrencias.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The 23-digit key is printed in groups of 2, 11, 8 and 2 digits.
    EXPECT_TRUE(texto.contains(QStringLiteral("12-34567890123-45678901-23"))) << texto.toStdString();
    for (const char *titulo : {"CATEGORIA", "IDENTIFICAÇÃO", "TRABALHADOR", "DOMICILIO"})
      EXPECT_TRUE(texto.contains(QString::fromUtf8(titulo))) << titulo << "\n" << texto.toStdString();
  }
  // Only load 0 exists, so a report for load 9 exits with 1.
  EXPECT_EQ(Cli({QStringLiteral("relatorio"), QStringLiteral("ocorrencias-chave"), QStringLiteral("--arquivo"),
                 QStringLiteral("9"), QStringLiteral("--pdf"), saida.filePath(QStringLiteral("nada.pdf"))})
                .saida,
            1);

  // The closing's guide, and one with a wrong block digit that refuses the whole request.
  const QString guia = QStringLiteral("11222333000181:05/06/2006:") + linhaDigitavel;
  QString errada = linhaDigitavel;
  // The digit at index 11 is raised by one modulo 10, so 7 becomes 8 and 9 becomes 0, and it
  // always differs from the original.
  errada[11] = QChar(QLatin1Char('0' + (errada.at(11).digitValue() + 1) % 10));
  const QString pastaReenvio = saida.filePath(QStringLiteral("reenvio"));
  r = Cli({QStringLiteral("solicitar-reenvio"), QStringLiteral("--saida"), pastaReenvio, QStringLiteral("--guia"), guia,
           QStringLiteral("--guia"), QStringLiteral("11222333000181:05/06/2006:") + errada});
  // One bad guide refuses the whole request: SP0242 is reported and no file is written.
  EXPECT_EQ(r.saida, 1);
  EXPECT_TRUE(r.out.contains(QStringLiteral("SP0242"))) << r.out.toStdString();
  EXPECT_FALSE(QFile::exists(QDir(pastaReenvio).filePath(QStringLiteral("GuiaZORV.ZVF"))));
  r = Cli({QStringLiteral("solicitar-reenvio"), QStringLiteral("--saida"), pastaReenvio, QStringLiteral("--guia"),
           guia});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("SP0243")));
  EXPECT_TRUE(QFile::exists(QDir(pastaReenvio).filePath(QStringLiteral("GuiaZORV.ZVF"))));
  // The same file again only with --substituir.
  EXPECT_EQ(Cli({QStringLiteral("solicitar-reenvio"), QStringLiteral("--saida"), pastaReenvio,
                 QStringLiteral("--guia"), guia})
                .saida,
            2);
  r = Cli({QStringLiteral("relatorio"), QStringLiteral("solicitacao-reenvio"), QStringLiteral("--pdf"),
           saida.filePath(QStringLiteral("reenvio.pdf"))});
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  EXPECT_EQ(conexao->AbrirConsulta(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO WHERE NU_ARQUIVO = 6"))->RecordCount(),
            1);
}

// A CEI written in 14 digits with two leading zeros, as the request file and
// the bank write it, is that CEI when the stored guide of the line is a
// CEI's; for a CNPJ's guide the same digits stay a (wrong) CNPJ.
TEST_F(OcorrenciaCli, ReenvioAceitaCeiComZerosQuandoAGuiaEDeUmCei) {
  // 12 digits; the 00 prefix makes the 14 a CNPJ has.
  const QString cei = QStringLiteral("510000000013");
  const QString pastaReenvio = saida.filePath(QStringLiteral("cei"));
  const QStringList pedido{QStringLiteral("solicitar-reenvio"), QStringLiteral("--saida"), pastaReenvio,
                           QStringLiteral("--guia"),
                           QStringLiteral("00") + cei + QStringLiteral(":05/06/2006:") + linhaDigitavel};
  Resultado r = Cli(pedido);
  EXPECT_EQ(r.saida, 1) << r.out.toStdString(); // the guide is a CNPJ's: "SP0021"
  EXPECT_TRUE(r.out.contains(QStringLiteral("SP0021"))) << r.out.toStdString();
  // Makes the stored guide a CEI's, type 2 with the 12-digit number, found through its barcode.
  conexao->ExecutarComando(QStringLiteral("UPDATE QHBTBG08_GUIA_TOTALIZADORA SET NU_TIPO_INSCRICAO_GUIA = 2, "
                                          "NU_INSCRICAO_GUIA = ") +
                           cei + QStringLiteral(" WHERE CO_BARRAS = '") + linhaDigitavel + QLatin1Char('\''));
  r = Cli(pedido);
  EXPECT_EQ(r.saida, 0) << r.out.toStdString();
  const auto d = conexao->AbrirConsulta(QStringLiteral(
      "SELECT E.NU_TIPO_INSCRICAO_ENVIO, E.NU_INSCRICAO_ENVIO FROM QHBTBG15_ENVIO_EMPRESA E JOIN QHBTBG13_ARQUIVO A "
      "ON A.NU_IDENTIFICADOR_ARQUIVO = E.NU_IDENTIFICADOR_ARQUIVO WHERE A.NU_ARQUIVO = 6"));
  ASSERT_EQ(d->RecordCount(), 1);
  // Stored as type 2 with the zeros dropped: 00510000000013 becomes 510000000013.
  EXPECT_EQ(d->Campo(0).AsInteger(), 2);
  EXPECT_EQ(d->Campo(1).AsInt64(), cei.toLongLong());
}

} // namespace
