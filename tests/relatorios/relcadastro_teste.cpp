// The register reports (companies, workers by company, registration
// changes) and the report of the sent termination files: rows, groups and
// totals of a small register, page labels, "RE0086", the PDF read back, and
// zorv-cli relatorio for them.

#include "base_teste.h"

#include "base/interacao.h"
#include "dialogos/oferta.h"
#include "relatorios/relcadastro.h"

#include <QFile>
#include <QProcess>

namespace {

// Runs pdftotext with -layout and "-" so the text goes to standard output, waits up to 60 s, and
// returns that output as UTF-8. If the tool cannot start or fails, the result is empty text, and
// the contains checks that use it fail instead of crashing.
QString PdfTexto(const QString &arquivo) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixture for the register reports. The base fixture's SetUp runs first, so conexao exists before
// the inserts. The inserts add three companies, three workers and three bonds. Beta is kind 1 with
// a CEP. Alfa is kind 2 with a NULL CEP. The third company is in state 'R'. Carlos is bonded to
// both Beta and Alfa, Ana only to Beta, and Zeca to none.
class RelCadastro : public TesteComBase {
protected:
  void SetUp() override {
    TesteComBase::SetUp();
    for (const char *sql : {
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_CEP, "
             "IC_ESTADO_EMPRESA) VALUES (1, 22333444000150, 'BETA INDUSTRIA', 1001000, 'A')",
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_CEP, "
             "IC_ESTADO_EMPRESA) VALUES (2, 123456789012, 'ALFA OBRAS', NULL, 'E')",
             "INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
             "VALUES (1, 99888777000166, 'SO DECLARANTE', 'R')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, DT_NASCIMENTO) "
             "VALUES (10000000001, 'CARLOS SOUZA', 1234567, 12, '1980-05-10')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000002, 'ANA LIMA')",
             "INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000003, 'ZECA SEM VINCULO')",
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, DT_MOVIMENTACAO_VINCULO, DT_OPCAO, NU_TIPO_INSO_TMDR, "
             "NU_INSCRICAO_TMDR, IC_AVISO_PREVIO) VALUES (1, 22333444000150, 10000000001, 1, '2010-01-04', 'I1', "
             "'2020-02-03', '2010-01-04', 2, 123456789012, '1')",
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO) VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10')",
             "INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
             "DT_ADMISSAO_VINCULO) VALUES (2, 123456789012, 10000000001, 6, '2015-03-02')",
         })
      conexao->ExecutarComando(QString::fromUtf8(sql));
  }
  // Reads one column down every row, total rows included. value() gives an empty string for a row
  // with fewer cells, rather than indexing past the end.
  static QStringList Coluna(const TRelatorio &r, int coluna) {
    QStringList l;
    for (const TLinhaRelatorio &linha : r.Linhas)
      l << linha.Celulas.value(coluna);
    return l;
  }
  // Collapses runs of equal group labels into one entry each. A label that came back after another
  // group would be listed twice, so the expected lists also check that each group's rows are
  // contiguous.
  static QStringList Grupos(const TRelatorio &r) {
    QStringList l;
    for (const TLinhaRelatorio &linha : r.Linhas)
      if (l.isEmpty() || l.last() != linha.Grupo)
        l << linha.Grupo;
    return l;
  }
};

TEST_F(RelCadastro, EmpresasComCepEInscricaoPorTipo) {
  TRelEmpresas rel;
  ASSERT_TRUE(rel.Montar());
  // Two companies plus the total row: the 'R' company is not counted, as the total on the third
  // row shows.
  ASSERT_EQ(rel.Linhas.size(), 3);
  // Kind 2 prints as CEI with its own mask, and the NULL CEP becomes an empty cell. Beta's CEP
  // 1001000 is padded to eight digits, 01001000, and printed as 01.001-000.
  EXPECT_EQ(rel.Linhas[0].Celulas, (QStringList{"CEI", "12.345.67890/12", "ALFA OBRAS", ""}));
  EXPECT_EQ(rel.Linhas[1].Celulas, (QStringList{"CNPJ", "22.333.444/0001-50", "BETA INDUSTRIA", "01.001-000"}));
  EXPECT_EQ(rel.Linhas[2].Celulas.value(2), QStringLiteral("TOTAL DE EMPRESAS: 2"));
}

TEST_F(RelCadastro, TrabalhadoresPorEmpresaComTotais) {
  TRelTrabalhadores todas;
  // Arguments: the company list (empty for all), the ordering, and whether workers without a bond
  // get their own group. The trailing "" group is the grand-total row.
  ASSERT_TRUE(todas.Montar({}, QStringLiteral("EMP.NO_RAZAO_SOCIAL"), true));
  EXPECT_EQ(Grupos(todas), (QStringList{"EMPRESA: 12.345.67890/12 - ALFA OBRAS",
                                        "EMPRESA: 22.333.444/0001-50 - BETA INDUSTRIA",
                                        "TRABALHADORES SEM VÍNCULO COM EMPRESA", ""}));
  // Each group ends with its count. The grand total counts bonds plus unbonded workers, not
  // distinct people: Carlos is counted twice, so 1 + 2 + 1 = 4.
  EXPECT_EQ(Coluna(todas, 1), (QStringList{"CARLOS SOUZA", "TRABALHADORES: 1", "ANA LIMA", "CARLOS SOUZA",
                                           "TRABALHADORES: 2", "ZECA SEM VINCULO", "TRABALHADORES: 1",
                                           "TOTAL GERAL: 4"}));
  // Empresas counts the two company groups; the unbonded group is not a company.
  EXPECT_EQ(todas.Empresas, 2);
  // Carlos at Beta: every column of the band.
  EXPECT_EQ(todas.Linhas[3].Celulas,
            (QStringList{"100.00000.00-1", "CARLOS SOUZA", "1234567/12", "10/05/1980", "01", "12.345.67890/12",
                         "04/01/2010", "I1", "03/02/2020", "04/01/2010", "1"}));

  // The order of the selection list: by kind and inscription puts the CNPJ first.
  TRelTrabalhadores porInscricao;
  // Ordering by kind and then inscription puts kind 1 (CNPJ, Beta) before kind 2 (CEI, Alfa), the
  // reverse of ordering by name.
  ASSERT_TRUE(porInscricao.Montar({}, QStringLiteral("NU_TIPO_INSO_EMPRA,NU_INSCRICAO"), true));
  EXPECT_EQ(Grupos(porInscricao).value(0), QStringLiteral("EMPRESA: 22.333.444/0001-50 - BETA INDUSTRIA"));
  // An order that is not one of the list's is never written into the query.
  TRelTrabalhadores estranha;
  // The call still succeeds when given an ordering outside the selection list.
  EXPECT_TRUE(estranha.Montar({}, QStringLiteral("1; DELETE FROM QHBTBG03_EMPREGADO"), true));
  // The worker table still holds its three rows, so the text after the semicolon was never run.
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG03_EMPREGADO")), 3);

  // One company, by its digits; the workers without a bond stay out.
  TRelTrabalhadores uma;
  // The company is given masked and matched by its digits. Passing false leaves Zeca out. Inside
  // the group the rows go by name, so Ana comes before Carlos.
  ASSERT_TRUE(uma.Montar({QStringLiteral("22.333.444/0001-50")}, QStringLiteral("EMP.NO_RAZAO_SOCIAL"), false));
  EXPECT_EQ(Coluna(uma, 1), (QStringList{"ANA LIMA", "CARLOS SOUZA", "TRABALHADORES: 2", "TOTAL GERAL: 2"}));
  TRelTrabalhadores nenhuma;
  // An inscription that matches no company gives no rows, and Montar answers false.
  EXPECT_FALSE(nenhuma.Montar({QStringLiteral("55")}, QString(), false));
  EXPECT_FALSE(nenhuma.Montar({}, QString(), false));
}

// Two registration changes go in, one with IC_CONFIRMACAO 'S' and one with 'N'. Only the 'S' row
// reaches the report.
TEST_F(RelCadastro, AlteracoesConfirmadasSomente) {
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, NU_EMPRESA_BELVO_ALT_CADASTRAL, "
      "NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (1, 22333444000150, 10000000002, 1, '2012-05-10', 406, 'ANA LIMA SILVA', "
      "'S', 77, 5002)"));
  conexao->ExecutarComando(QStringLiteral(
      "INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
      "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO) VALUES (1, 22333444000150, "
      "10000000001, 1, '2010-01-04', 406, 'CARLOS S', 'N')"));
  TRelAlteracaoCadastral rel;
  // Carlos's change is marked 'N', so exactly one row remains.
  ASSERT_TRUE(rel.Montar());
  ASSERT_EQ(rel.Linhas.size(), 1);
  EXPECT_EQ(rel.Linhas[0].Grupo, QStringLiteral("EMPRESA: 22.333.444/0001-50 - BETA INDUSTRIA"));
  // The cells hold the PIS, the admission date and the two-digit category. Then come the previous
  // content (ANA LIMA SILVA), the current name (ANA LIMA), and the two numbers stored with the
  // change.
  EXPECT_EQ(rel.Linhas[0].Celulas,
            (QStringList{"100.00000.00-2", "10/05/2012", "01", "ANA LIMA SILVA", "ANA LIMA", "77", "5002"}));
}

// File 111 has two companies and three worker entries. Carlos appears under both companies.
TEST_F(RelCadastro, ArquivoEnviadoComTotaisPorEmpresa) {
  for (const char *sql : {
           "INSERT INTO QHBTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, NU_ARQUIVO, DT_GERACAO_ARQUIVO) "
           "VALUES ('111', 'ABCDEFGH12345678ABCDEFGH12345678', 3, '2024-01-02 10:00:00')",
           "INSERT INTO QHBTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
           "NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO) VALUES ('111', 1, 22333444000150, 'BETA INDUSTRIA', 1500.10)",
           "INSERT INTO QHBTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
           "NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO) VALUES ('111', 2, 123456789012, 'ALFA OBRAS', 0.20)",
           "INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
           "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, "
           "DT_MOVIMENTACAO) VALUES ('111', 1, 22333444000150, 10000000002, 1, '2012-05-10', 'ANA LIMA', 1000.05, "
           "'I1', '2023-12-20')",
           "INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
           "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, "
           "DT_MOVIMENTACAO) VALUES ('111', 1, 22333444000150, 10000000001, 1, '2010-01-04', 'CARLOS SOUZA', 500.05, "
           "'I1', '2023-12-20')",
           "INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
           "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, "
           "DT_MOVIMENTACAO) VALUES ('111', 2, 123456789012, 10000000001, 6, '2015-03-02', 'CARLOS SOUZA', 0.20, "
           "'I2', '2023-12-20')",
       })
    conexao->ExecutarComando(QString::fromUtf8(sql));
  TRelArquivosEnviados rel;
  ASSERT_TRUE(rel.Montar(QStringLiteral("111")));
  // The 32-character protocol is split into four groups of 8 joined by dots.
  EXPECT_EQ(rel.RotuloCabecalho,
            QStringLiteral("PROTOCOLO: ABCDEFGH.12345678.ABCDEFGH.12345678   IDENTIFICADOR: 111"));
  // Each group label carries its company total in Brazilian format, with a dot for thousands and a
  // comma for decimals. Beta's 1.500,10 matches both its stored total and 1000.05 + 500.05.
  EXPECT_EQ(Grupos(rel), (QStringList{"EMPRESA: 12.345.67890/12 - ALFA OBRAS   TOTAL DA EMPRESA: 0,20",
                                      "EMPRESA: 22.333.444/0001-50 - BETA INDUSTRIA   TOTAL DA EMPRESA: 1.500,10",
                                      ""}));
  // Row 0 is Carlos under Alfa. Row 1 is the first Beta row, Ana, whose 1000.05 prints as
  // 1.000,05.
  EXPECT_EQ(rel.Linhas[1].Celulas,
            (QStringList{"I1", "ANA LIMA", "100.00000.00-2", "10/05/2012", "01", "20/12/2023", "1.000,05"}));
  // The last row holds the grand total, 1500.10 + 0.20 = 1500.30.
  EXPECT_EQ(rel.Linhas.last().Celulas.value(6), QStringLiteral("1.500,30"));
  EXPECT_DOUBLE_EQ(rel.Total, 1500.30);

  // Only the company selected on the details.
  TRelArquivosEnviados uma;
  // The second argument restricts the report to one inscription. Alfa gives Carlos's row plus the
  // total row.
  ASSERT_TRUE(uma.Montar(QStringLiteral("111"), 123456789012LL));
  EXPECT_EQ(uma.Linhas.size(), 2);
  EXPECT_EQ(uma.Linhas.last().Celulas.value(6), QStringLiteral("0,20"));
  // Every file: the group names the file; a quote in the identifier is only text.
  TRelArquivosEnviados todos;
  // Without an identifier every file is listed, and each group label starts with the file's
  // protocol.
  ASSERT_TRUE(todos.Montar());
  EXPECT_TRUE(todos.Linhas[0].Grupo.startsWith(QStringLiteral("PROTOCOLO: ABCDEFGH.12345678")));
  // The quoted text is compared as a literal identifier. No file has that identifier, so there are
  // no rows.
  EXPECT_FALSE(TRelArquivosEnviados().Montar(QStringLiteral("1' OR '1'='1")));
}

TEST_F(RelCadastro, SemLinhasMostraRE0086) {
  // The bonds go first, so no bond is left pointing at a missing worker.
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG04_VINCULO_EMPREGATICIO"));
  conexao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG03_EMPREGADO"));
  TInteracaoConsole console;
  console.Silenciar(true);
  // The silenced console becomes the active interaction, so every message is recorded in Mostradas
  // instead of being shown.
  DefinirInteracao(&console);
  // The reports answer whether they had something to print and show nothing.
  EXPECT_FALSE(TRelTrabalhadores().Imprimir({}, QString(), true));
  EXPECT_FALSE(TRelAlteracaoCadastral().Imprimir());
  EXPECT_FALSE(TRelArquivosEnviados().Imprimir());
  // Imprimir itself shows nothing when it has no rows; it only returns false.
  EXPECT_EQ(console.Mostradas(), QStringList());
  // Their caller says it: "RE0086" for each empty one, nothing for one with rows.
  EXPECT_FALSE(AvisarSeVazio(TRelTrabalhadores().Imprimir({}, QString(), true)));
  EXPECT_FALSE(AvisarSeVazio(TRelAlteracaoCadastral().Imprimir()));
  EXPECT_FALSE(AvisarSeVazio(TRelArquivosEnviados().Imprimir()));
  // The companies were not deleted, so this report has rows and adds no message.
  EXPECT_TRUE(AvisarSeVazio(TRelEmpresas().Imprimir()));
  // The local console is uninstalled before the checks, so nothing after this test writes into it.
  DefinirInteracao(nullptr);
  // Three messages, one for each empty report.
  ASSERT_EQ(console.Mostradas().size(), 3);
  for (const QString &m : console.Mostradas())
    EXPECT_TRUE(m.startsWith(QStringLiteral("RE0086 - "))) << m.toStdString();
}

TEST_F(RelCadastro, PaginasNumeradasEPdfLido) {
  // Enough workers for several pages.
  for (int i = 0; i < 260; ++i) {
    // The PIS numbers start at 20000000000, well clear of the fixture's workers.
    const qint64 pis = 20000000000LL + i;
    // Names are zero-padded to three digits, for example 7 gives "TRABALHADOR 007", so the last
    // one is "TRABALHADOR 259".
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, "
                                            "'TRABALHADOR %2')")
                                 .arg(pis)
                                 .arg(i, 3, 10, QLatin1Char('0')));
    conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, "
                                            "NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO) VALUES (1, "
                                            "22333444000150, %1, 1, '2020-01-01')")
                                 .arg(pis));
  }
  TRelTrabalhadores rel;
  // Here the inscription is given as bare digits, without the mask.
  ASSERT_TRUE(rel.Montar({QStringLiteral("22333444000150")}, QString(), false));
  const QList<TPaginaRelatorio> paginas = rel.Paginar();
  // The 262 rows under Beta must fill at least three pages.
  ASSERT_GE(paginas.size(), 3);
  // The page count is padded to three digits: 5 pages gives "005", to match the "Página: 003/005"
  // label.
  const QString total = QStringLiteral("%1").arg(paginas.size(), 3, 10, QLatin1Char('0'));
  const QString arquivo = pasta->Caminho() + QStringLiteral("trabalhadores.pdf");
  // The export takes the pages already computed, so the PDF has the same page count as total.
  ASSERT_TRUE(ExportarPdf(rel, paginas, arquivo));
  const QString texto = PdfTexto(arquivo);
  EXPECT_TRUE(texto.contains(QStringLiteral("Página: 003/") + total)) << texto.left(400).toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("RELAÇÃO DE TRABALHADORES POR EMPRESA")));
  EXPECT_TRUE(texto.contains(QStringLiteral("TRABALHADOR 259")));
  // 260 new workers plus Ana and Carlos, who are already bonded to Beta.
  EXPECT_TRUE(texto.contains(QStringLiteral("TRABALHADORES: 262")));
  // The group heading appears once in the whole text, even though the group spans several pages.
  EXPECT_EQ(texto.count(QStringLiteral("EMPRESA: 22.333.444/0001-50 - BETA INDUSTRIA")), 1);
}

// Runs the command-line program against its own copy of the base in a temporary folder.
TEST(RelCadastroCli, GravaPdfOuRE0086) {
  PastaTemporaria p;
  p.CopiarBase();
  {
    // c lives only inside this block and is gone before the command-line program opens the same
    // folder.
    auto c = ConectarBase(p);
    c->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                      "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 22333444000150, 'BETA', 'E')"));
    c->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000002, "
                                      "'ANA LIMA')"));
    c->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                      "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO) VALUES (1, 22333444000150, "
                                      "10000000002, 1, '2012-05-10')"));
  }
  auto cli = [&p](const QStringList &args) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD_LOCK is set from a build-time value in the child's environment, on top of the
    // inherited one.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    proc.setProcessEnvironment(env);
    // Every call is "--pasta <folder> relatorio" followed by the report name and its options.
    proc.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), p.Caminho(),
                                                          QStringLiteral("relatorio")} + args);
    proc.waitForFinished(120000);
    // Returns the exit code together with the standard output, where RE0086 is expected.
    return std::make_pair(proc.exitCode(), QString::fromUtf8(proc.readAllStandardOutput()));
  };
  const QString pdf = p.Caminho() + QStringLiteral("t.pdf");
  auto r = cli({QStringLiteral("trabalhadores"), QStringLiteral("--empresa"), QStringLiteral("22.333.444/0001-50"),
                QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(r.first, 0) << r.second.toStdString();
  EXPECT_TRUE(PdfTexto(pdf).contains(QStringLiteral("ANA LIMA")));
  const QString empresas = p.Caminho() + QStringLiteral("e.pdf");
  // The companies report is written with exit code 0, and the PDF holds Beta's masked CNPJ.
  EXPECT_EQ(cli({QStringLiteral("empresas"), QStringLiteral("--pdf"), empresas}).first, 0);
  EXPECT_TRUE(PdfTexto(empresas).contains(QStringLiteral("22.333.444/0001-50")));
  // Three reports with nothing to print: no registration changes, an unknown file 123, and a
  // company that is not registered.
  for (const QStringList &vazio : {QStringList{QStringLiteral("alteracoes-cadastrais")},
                                   QStringList{QStringLiteral("arquivos-enviados"), QStringLiteral("--arquivo"),
                                               QStringLiteral("123")},
                                   QStringList{QStringLiteral("trabalhadores"), QStringLiteral("--empresa"),
                                               QStringLiteral("11222333000181")}}) {
    const QString nada = p.Caminho() + QStringLiteral("nada.pdf");
    r = cli(vazio + QStringList{QStringLiteral("--pdf"), nada});
    // The empty case exits with 1, prints RE0086, and leaves no PDF behind.
    EXPECT_EQ(r.first, 1) << vazio.join(' ').toStdString();
    EXPECT_TRUE(r.second.contains(QStringLiteral("RE0086"))) << r.second.toStdString();
    EXPECT_FALSE(QFile::exists(nada));
  }
  // A company argument that is not an inscription exits with 2, a code distinct from the
  // empty-report code 1.
  EXPECT_EQ(cli({QStringLiteral("trabalhadores"), QStringLiteral("--empresa"), QStringLiteral("x"),
                 QStringLiteral("--pdf"), pdf})
                .first,
            2);
}

} // namespace
