// Every guide (and every worker statement) of a closing at once, through
// zorv-cli on a closed collection: one PDF per company under a name that
// no company name can turn into another path, each passing the guide check
// (zbar reads the stored 44 digits in both copies, pdftotext finds the
// typeable line); the page is the single guide's; files that stand are
// replaced only when asked, and nothing is written otherwise.

#include "base_teste.h"
#include "conferencia_guia.h"
#include "fechamento_gerado.h"

#include "relatorios/guiasarquivo.h"
#include "util/utilitarios.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Checks NomeCurtoEmpresa against the table of company names. The result drops accents and
// punctuation and joins words with hyphens. A name made only of blanks or punctuation gives
// "EMPRESA". Every result stays within 30 characters. It then checks the guide file names built
// from a company, and the single-file name built from a collection identifier.
TEST(NomeArquivoGuia, NomesQueUmaPessoaAchaENenhumNomeMudaOCaminho) {
  struct Caso {
    const char *razao;
    const char *curto;
  };
  // Each pair is a raw name and the short name it must give. For example, "../../etc/passwd" keeps
  // only its words and gives "ETC-PASSWD", and the 36-letter run is cut to its first 30 letters.
  const Caso casos[] = {
      {"Padaria São João Ltda", "PADARIA-SAO-JOAO"},
      {"COMÉRCIO DE PEÇAS S/A", "COMERCIO-DE-PECAS"},
      {"Água & Luz - ME", "AGUA-LUZ"},
      {"../../etc/passwd", "ETC-PASSWD"},
      {"C:\\Windows\\system32", "C-WINDOWS-SYSTEM32"},
      {"linha\nquebrada\tcom\x01" "controle", "LINHA-QUEBRADA-COM-CONTROLE"},
      {"   ", "EMPRESA"},
      {"///...", "EMPRESA"},
      {"LTDA", "LTDA"},
      {"Indústria Metalúrgica Paranaense de Parafusos e Porcas", "INDUSTRIA-METALURGICA"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"},
      {"Construtora 3 Irmãos Eireli", "CONSTRUTORA-3-IRMAOS"},
  };
  for (const Caso &c : casos) {
    const QString curto = NomeCurtoEmpresa(QString::fromUtf8(c.razao));
    EXPECT_EQ(curto, QString::fromLatin1(c.curto)) << c.razao;
    // The 30-character bound is checked on its own for every case, apart from the expected text.
    EXPECT_LE(curto.size(), 30);
  }

  TGuiaDoArquivo g;
  g.TipoInscricao = 1;
  // A 14-digit CNPJ-style inscription, which the file name carries with no padding.
  g.Inscricao = 11222333000181;
  g.RazaoSocial = QStringLiteral("Padaria São João Ltda");
  g.DataRecolhimento = QDateParaData(QDate(2025, 12, 10));
  // The name is the inscription, then the short name, then the collection date as yyyy-MM-dd. The
  // Extratos document adds "-EXTRATOS" before ".pdf".
  EXPECT_EQ(NomeArquivoGuia(g, TDocumentoGuias::Guias), QStringLiteral("11222333000181-PADARIA-SAO-JOAO-2025-12-10.pdf"));
  EXPECT_EQ(NomeArquivoGuia(g, TDocumentoGuias::Extratos),
            QStringLiteral("11222333000181-PADARIA-SAO-JOAO-2025-12-10-EXTRATOS.pdf"));
  // The ten-digit 1234567890 is left-padded to 001234567890. With a zero date, the date part and
  // its hyphen are left out of the name.
  g.TipoInscricao = 2; // CEI: twelve digits
  g.Inscricao = 1234567890;
  g.DataRecolhimento = 0;
  EXPECT_EQ(NomeArquivoGuia(g, TDocumentoGuias::Guias), QStringLiteral("001234567890-PADARIA-SAO-JOAO.pdf"));
  // One PDF for a whole file is named only from the file identifier, with a "GUIAS-" prefix.
  EXPECT_EQ(NomeArquivoUnico(QStringLiteral("2025121510"), TDocumentoGuias::Guias), QStringLiteral("GUIAS-2025121510.pdf"));
  // Every razão social in the table, including the path-like and control-character ones, must give
  // a name made only of digits, capital letters and hyphens before ".pdf". So no slash, dot or
  // control character can reach the output path.
  const QRegularExpression seguro(QStringLiteral("^[0-9A-Z-]+\\.pdf$"));
  for (const Caso &c : casos) {
    g.RazaoSocial = QString::fromUtf8(c.razao);
    EXPECT_TRUE(seguro.match(NomeArquivoGuia(g, TDocumentoGuias::Guias)).hasMatch()) << c.razao;
  }
}

// A closed collection of a generated payroll, made through zorv-cli.
class GuiasDoFechamento : public ::testing::Test {
protected:
  // SetUp passes 2 * Empresas and Empresas to the generator and then requires exactly this many
  // stored guides. Later tests count files against the same number.
  static constexpr int Empresas = 12;

  // Builds a closed collection in a fresh copy of the model database that has index tables. It
  // then reads the stored guides in this process. A non-empty string from FecharRecolhimentoGerado
  // is an error text and fails the setup.
  void SetUp() override {
    pasta = std::make_unique<PastaTemporaria>();
    pasta->CopiarBase(QStringLiteral(ZORV_MODELO_INDICES_FDB));
    ASSERT_EQ(FecharRecolhimentoGerado(*pasta, 2 * Empresas, Empresas), QString());
    // The stored guides, read in this process.
    conexao = ConectarBase(*pasta);
    // Identificador() must run here, because Guias() later sends the identifier that it caches.
    ASSERT_TRUE(ListarGuiasArquivo(Identificador(), guias));
    // The connections are closed right after reading, so that the zorv-cli child process can open
    // the database.
    conexao->FecharConexoes();
    ASSERT_EQ(guias.size(), Empresas);
  }
  // Clears the global connection first, then the connection object, then the temporary folder that
  // holds the database file.
  void TearDown() override {
    DefinirConexaoGlobal(nullptr);
    conexao.reset();
    pasta.reset();
  }

  // Every command run goes through here, so an in-process connection never stays open while
  // zorv-cli works on the same database.
  TSaidaCli Cli(const QStringList &args) {
    if (conexao)
      conexao->FecharConexoes(); // the command opens the database itself
    return ExecutarCli(*pasta, args);
  }

  // Reads the identifier of the file with NU_ARQUIVO = 3 through the global connection, so a
  // connection must be open. The value is trimmed, so padding never reaches the --arquivo
  // argument. The result is also kept in m_identificador.
  QString Identificador() {
    const auto d = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QHBTBG13_ARQUIVO WHERE NU_ARQUIVO = 3"));
    d->First();
    m_identificador = d->Campo(0).AsString().trimmed();
    return m_identificador;
  }

  // Builds "relatorio <documento> --arquivo <identifier> --saida <saida>" with any extra flags
  // added at the end.
  TSaidaCli Guias(const QString &documento, const QString &saida, const QStringList &mais = {}) {
    return Cli(QStringList{QStringLiteral("relatorio"), documento, QStringLiteral("--arquivo"), m_identificador,
                           QStringLiteral("--saida"), saida} +
               mais);
  }

  // SHA-256 of the file's bytes. A file that cannot be opened gives an empty array rather than a
  // failure, so a missing file compares unequal to any real digest.
  static QByteArray Resumo(const QString &arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
  }

  // Runs pdftotext in layout mode, writing to standard output, and waits up to 60 s. Whatever was
  // printed is returned, which is empty if the tool is absent or fails.
  static QString Texto(const QString &pdf) {
    QProcess t;
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    t.waitForFinished(60000);
    return QString::fromUtf8(t.readAllStandardOutput());
  }

  std::unique_ptr<PastaTemporaria> pasta;
  std::unique_ptr<TIbxUtils> conexao;
  // The guides as ListarGuiasArquivo returned them. The tests pick guides by position in this
  // list.
  QList<TGuiaDoArquivo> guias;
  QString m_identificador;
};

// Writes the guides of the whole file, one PDF per company, and checks each PDF with the guide
// check. It then checks that the single-guide command prints the same page. Last, it checks the
// refusal to overwrite and the replacement made with --substituir.
TEST_F(GuiasDoFechamento, UmPdfPorEmpresaCadaUmPassaAConferenciaDaGuia) {
  QTemporaryDir saida;
  // This nested folder does not exist yet, so the command itself must create both levels.
  const QString pastaGuias = saida.filePath(QStringLiteral("guias/dezembro")); // created when missing
  const TSaidaCli r = Guias(QStringLiteral("guias"), pastaGuias);
  ASSERT_EQ(r.codigo, 0) << r.Texto().toStdString();
  QStringList esperados;
  // The command run closed the connection, so it is reopened for the lookups made in the loop.
  conexao = ConectarBase(*pasta);
  for (const TGuiaDoArquivo &g : std::as_const(guias)) {
    const QString nome = NomeArquivoGuia(g, TDocumentoGuias::Guias);
    esperados << nome;
    // The generated companies are named "EMPRESA NUMERO ...", and the collection date is
    // 15/12/2025. So each name starts with the 14-digit padded inscription and ends with that
    // date.
    EXPECT_TRUE(nome.startsWith(QString::number(g.Inscricao).rightJustified(14, QLatin1Char('0')) +
                                QStringLiteral("-EMPRESA-NUMERO-")))
        << nome.toStdString();
    EXPECT_TRUE(nome.endsWith(QStringLiteral("-2025-12-15.pdf"))) << nome.toStdString();
    const QString linha = g.Dado.LinhaDigitavel;
    // Taking the check positions out of the typeable line must leave the 44-digit bar code. The
    // guide check looks for that code in both copies and for the line as text.
    const QString barras = Utilitarios().RemoverPosicoesVerificadoras(linha);
    ASSERT_EQ(barras.size(), 44);
    EXPECT_EQ(conferencia_guia::ConferirPdfGuias(QDir(pastaGuias).filePath(nome), {barras}, {linha}), QString());
    // The list entry is the single guide's: its total and its workers.
    TDadoEmpresa unico;
    ASSERT_TRUE(TRelGuiaTotalizadora::DadoDaGuia(linha, unico));
    EXPECT_EQ(unico.Trabalhadores, g.Dado.Trabalhadores);
    EXPECT_DOUBLE_EQ(unico.Total, g.Dado.Total);
  }
  // Both lists are sorted by name, so any extra, missing or misnamed file fails the comparison.
  QStringList escritos = QDir(pastaGuias).entryList(QDir::Files, QDir::Name);
  esperados.sort();
  EXPECT_EQ(escritos, esperados);

  // The page is the single guide's: the same text but for the printing time.
  const QString unico = saida.filePath(QStringLiteral("unico.pdf"));
  // Prints the first guide alone by its typeable line, to compare its text with the file made for
  // the same company.
  ASSERT_EQ(Cli({QStringLiteral("relatorio"), QStringLiteral("guia"), QStringLiteral("--barras"),
                 guias.first().Dado.LinhaDigitavel, QStringLiteral("--pdf"), unico})
                .codigo,
            0);
  // Strips the "Gerada em" timestamp, the only text expected to differ between the two runs.
  auto semHora = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("Gerada em [0-9/: ]+"))); };
  EXPECT_EQ(semHora(Texto(unico)), semHora(Texto(QDir(pastaGuias).filePath(esperados.first()))));

  // Standing files are kept unless --substituir: nothing is written at all.
  const QString primeiro = QDir(pastaGuias).filePath(esperados.first());
  // Removes one file, so a second run would have something new to write. The check below proves it
  // still writes nothing: the removed file stays absent and the first file keeps its digest.
  QFile::remove(QDir(pastaGuias).filePath(esperados.last()));
  const QByteArray antes = Resumo(primeiro);
  const TSaidaCli recusa = Guias(QStringLiteral("guias"), pastaGuias);
  EXPECT_EQ(recusa.codigo, 2) << recusa.Texto().toStdString();
  EXPECT_TRUE(recusa.Texto().contains(QStringLiteral("--substituir"))) << recusa.Texto().toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(pastaGuias).filePath(esperados.last())));
  EXPECT_EQ(Resumo(primeiro), antes);
  // With --substituir, the run succeeds and the folder again holds one file per company.
  const TSaidaCli substitui = Guias(QStringLiteral("guias"), pastaGuias, {QStringLiteral("--substituir")});
  EXPECT_EQ(substitui.codigo, 0) << substitui.Texto().toStdString();
  EXPECT_EQ(QDir(pastaGuias).entryList(QDir::Files).size(), Empresas);
}

// Selects companies for one combined PDF, then checks the failures for an unknown company, an
// unknown file and a malformed identifier. Last, it writes the worker statements, one file per
// company.
TEST_F(GuiasDoFechamento, EmpresasEscolhidasUmPdfEExtratos) {
  QTemporaryDir saida;
  // Two companies chosen, in one PDF: one page each, in inscription order.
  const TGuiaDoArquivo &a = guias.at(1), &b = guias.at(4);
  TSaidaCli r = Guias(QStringLiteral("guias"), saida.path(),
                   {QStringLiteral("--empresa"), QString::number(b.Inscricao), QStringLiteral("--empresa"),
                    QString::number(a.Inscricao), QStringLiteral("--um-pdf")});
  ASSERT_EQ(r.codigo, 0) << r.Texto().toStdString();
  // With --um-pdf, the only file in the output folder must be the one named from the identifier.
  const QString unico = saida.filePath(NomeArquivoUnico(m_identificador, TDocumentoGuias::Guias));
  EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files), QStringList{QFileInfo(unico).fileName()});
  const TUtilitarios &u = Utilitarios();
  EXPECT_EQ(conferencia_guia::ConferirPdfGuias(
                unico, {u.RemoverPosicoesVerificadoras(a.Dado.LinhaDigitavel), u.RemoverPosicoesVerificadoras(b.Dado.LinhaDigitavel)},
                {a.Dado.LinhaDigitavel, b.Dado.LinhaDigitavel}),
            QString());

  // A company that is not in the file: nothing written, the reason given.
  r = Guias(QStringLiteral("guias"), saida.filePath(QStringLiteral("nada")), {QStringLiteral("--empresa"), QStringLiteral("99999999000191")});
  // Exit code 2, the message names the company, and the output folder is never created.
  EXPECT_EQ(r.codigo, 2);
  EXPECT_TRUE(r.Texto().contains(QStringLiteral("99999999000191"))) << r.Texto().toStdString();
  EXPECT_FALSE(QFileInfo::exists(saida.filePath(QStringLiteral("nada"))));
  // A file that is not there, and a malformed identifier.
  EXPECT_EQ(Cli({QStringLiteral("relatorio"), QStringLiteral("guias"), QStringLiteral("--arquivo"),
                 QStringLiteral("999"), QStringLiteral("--saida"), saida.path()})
                .codigo,
            1);
  EXPECT_EQ(Cli({QStringLiteral("relatorio"), QStringLiteral("guias"), QStringLiteral("--arquivo"),
                 QStringLiteral("../1"), QStringLiteral("--saida"), saida.path()})
                .codigo,
            2);

  // The statements: one PDF per company, a page per worker with the worker's name.
  const QString extratos = saida.filePath(QStringLiteral("extratos"));
  // Statements for every company go into a folder that does not exist yet.
  r = Guias(QStringLiteral("extratos"), extratos);
  ASSERT_EQ(r.codigo, 0) << r.Texto().toStdString();
  EXPECT_EQ(QDir(extratos).entryList(QDir::Files).size(), Empresas);
  // Reopened, because the command run closed the connection and the loop queries worker names.
  conexao = ConectarBase(*pasta);
  for (const TGuiaDoArquivo &g : std::as_const(guias)) {
    const QString texto = Texto(QDir(extratos).filePath(NomeArquivoGuia(g, TDocumentoGuias::Extratos)));
    // pdftotext ends each page with a form feed. So this count, and the count of the page heading,
    // must both equal the guide's worker count: one page per worker.
    EXPECT_EQ(texto.count(QLatin1Char('\f')), g.Dado.Trabalhadores) << g.Inscricao;
    EXPECT_EQ(texto.count(QStringLiteral("Demonstrativo do Trabalhador")), g.Dado.Trabalhadores);
    // The individual guide rows for this guide are looked up by its typeable line, and every
    // trimmed worker name must appear somewhere in the statement text.
    const auto nomes = ConexaoGlobal()->AbrirConsulta(
        QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '%1'").arg(g.Dado.LinhaDigitavel));
    for (nomes->First(); !nomes->Eof(); nomes->Next())
      EXPECT_TRUE(texto.contains(nomes->Campo(0).AsString().trimmed())) << nomes->Campo(0).AsString().toStdString();
  }
}

} // namespace
