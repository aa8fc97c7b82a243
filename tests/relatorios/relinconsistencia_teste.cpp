// The report frame and the inconsistency reports: bands and texts laid out
// from recorded rows, page labels, the closing variant, "RE0086", the PDF,
// and zorv-cli relatorio as a subprocess.

#include "base_teste.h"

#include "app/inicializacao.h"
#include "base/interacao.h"
#include "dialogos/oferta.h"
#include "relatorios/relinconsistencia.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Fixture over the test database: it inserts rows into the inconsistency table through conexao and
// reads back the texts of a laid-out page by role.
class RelInconsistenciaTeste : public TesteComBase {
protected:
  // One row of the inconsistency table.
  void Linha(int tipo, int codigo, const QString &registro, int linha, const QString &conteudo,
             const QString &tipoEmpresa, const QString &inscricaoEmpresa, const QString &empresa, const QString &pis,
             const QString &empregado, const QString &admissao = QStringLiteral("NULL")) {
    // The responsible party is fixed to type 1, 11222333000181, "DECLARANTE FOLHA", and the
    // category to '01'; tipo goes to NU_ARQUIVO and codigo to NU_MENSAGEM. An empty
    // inscricaoEmpresa becomes an unquoted NULL. admissao is pasted in raw, so callers pass a
    // quoted literal such as "'2011-02-02'", and the default yields NULL.
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO, "
                       "CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NU_TIPO_INSCRICAO_RSPNL_INCNA, "
                       "NU_INSCRICAO_RSPNL_INCNA, NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_TIPO_INSCRICAO_EMPRESA, "
                       "NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, "
                       "CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO) VALUES (GEN_ID(GEN_QHBTBG18_ARQUIVO_ID, 1), %1, "
                       "%2, '%3', %4, '%5', '1', '11222333000181', 'DECLARANTE FOLHA', '%6', %7, '%8', '%9', %10, "
                       "'01', '%11')")
            .arg(codigo)
            .arg(tipo)
            .arg(registro)
            .arg(linha)
            .arg(conteudo, tipoEmpresa,
                 inscricaoEmpresa.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + inscricaoEmpresa + QLatin1Char('\''),
                 empresa, pis, admissao, empregado));
  }
  // Keeps the texts in page order, so a list comparison also checks their sequence.
  QStringList Textos(const TPaginaRelatorio &p, const QString &papel) {
    QStringList r;
    for (const TTextoPagina &t : p.Textos)
      if (t.Papel == papel)
        r << t.Texto;
    return r;
  }
};

TEST_F(RelInconsistenciaTeste, BandasETextosDaCarga) {
  // This date is the "01/12/2025" expected inside row 1's message.
  DataEditalProrata = QDateParaData(QDate(2025, 12, 1));
  Linha(1, 122, QStringLiteral("40"), 5, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("11222333000181"),
        QStringLiteral("EMPRESA UM"), QStringLiteral("12000000071"), QStringLiteral("JOSE"), QStringLiteral("'2011-02-02'"));
  // A type 2 company formats as 12.345.67890/12, and PIS "0" gives an empty PIS cell.
  Linha(1, 372, QStringLiteral("00"), 4, QStringLiteral("012005"), QStringLiteral("2"), QStringLiteral("123456789012"),
        QStringLiteral("OBRA CEI"), QStringLiteral("0"), QString());
  // No company, register or line, so this row has no group band; its content is expected back as
  // "00000000".
  Linha(1, 385, QString(), 0, QStringLiteral("30/12/1899"), QString(), QString(), QString(), QString(), QString());
  // NU_ARQUIVO 2, so Montar(1) leaves this row out, which is why three rows are expected.
  Linha(2, 11, QStringLiteral("10"), 1, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("11222333000181"),
        QStringLiteral("OUTRO TIPO"), QString(), QString());

  TRelInconsistencia rel;
  ASSERT_TRUE(rel.Montar(1));
  EXPECT_EQ(rel.Titulo, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE CARGA"));
  EXPECT_EQ(rel.TipoArquivo, QStringLiteral("FOLHA DE PAGAMENTO"));
  EXPECT_EQ(rel.RotuloCabecalho, QStringLiteral("RESPONSÁVEL: 11.222.333/0001-81 - DECLARANTE FOLHA"));
  EXPECT_TRUE(rel.LinhaProduto.startsWith(QStringLiteral("ZORV ELETRÔNICA 3.3.9")));
  EXPECT_TRUE(rel.LinhaVersao.startsWith(QStringLiteral("Versão do Aplicativo: 3.3.9")));
  ASSERT_EQ(rel.Linhas.size(), 3);
  EXPECT_EQ(rel.Linhas[0].Grupo, QStringLiteral("EMPRESA: 11.222.333/0001-81 - EMPRESA UM"));
  // Cell order: register, content, line, "code - message", employee, formatted PIS, admission,
  // category.
  EXPECT_EQ(rel.Linhas[0].Celulas,
            (QStringList{"40", "3", "5", QStringLiteral("122 - ") + QStringLiteral("Sexo inválido: informe 1 (masculino) ou 2 (feminino)."),
                         "JOSE", "120.00000.07-1", "02/02/2011", "01"}));
  EXPECT_EQ(rel.Linhas[1].Grupo, QStringLiteral("EMPRESA: 12.345.67890/12 - OBRA CEI"));
  EXPECT_TRUE(rel.Linhas[1].Celulas[3].startsWith(QStringLiteral("372 - ")));
  EXPECT_TRUE(rel.Linhas[1].Celulas[3].contains(QStringLiteral("01/2005"))) << rel.Linhas[1].Celulas[3].toStdString();
  EXPECT_TRUE(rel.Linhas[1].Celulas[3].contains(QStringLiteral("01/12/2025")));
  EXPECT_EQ(rel.Linhas[1].Celulas[5], QString()); // PIS "0"
  EXPECT_EQ(rel.Linhas[2].Grupo, QString());      // no company: no group band
  EXPECT_EQ(rel.Linhas[2].Celulas[1], QStringLiteral("00000000"));

  const QList<TPaginaRelatorio> paginas = rel.Paginar();
  ASSERT_EQ(paginas.size(), 1);
  const TPaginaRelatorio &p = paginas.first();
  EXPECT_EQ(Textos(p, QStringLiteral("pagina")), QStringList{QStringLiteral("Página: 001/001")});
  EXPECT_EQ(Textos(p, QStringLiteral("titulo")), QStringList{rel.Titulo});
  // Only the first two rows carry a group, hence two group texts.
  EXPECT_EQ(Textos(p, QStringLiteral("grupo")).size(), 2);
  EXPECT_EQ(Textos(p, QStringLiteral("coluna")).size(), 8);
  // Bands follow one another down the page: header, columns, group, details.
  double yColuna = 0, yGrupo = 0, yDetalhe = 0;
  // yColuna keeps the last header top, while the group and detail tops keep their first hit, with
  // 0 meaning not yet seen.
  for (const TTextoPagina &t : p.Textos) {
    if (t.Papel == QLatin1String("coluna"))
      yColuna = t.Area.top();
    if (t.Papel == QLatin1String("grupo") && yGrupo == 0)
      yGrupo = t.Area.top();
    if (t.Papel == QLatin1String("detalhe") && yDetalhe == 0)
      yDetalhe = t.Area.top();
  }
  EXPECT_LT(yColuna, yGrupo);
  EXPECT_LT(yGrupo, yDetalhe);
  // Every text must fit inside the page width.
  for (const TTextoPagina &t : p.Textos) {
    EXPECT_GE(t.Area.left(), 0);
    EXPECT_LE(t.Area.right(), rel.TamanhoPagina().width());
  }
}

TEST_F(RelInconsistenciaTeste, RotuloDaTerceiraDeCincoPaginas) {
  TRelPadraoPaisagem rel;
  rel.Titulo = QStringLiteral("TESTE");
  // Two columns, 100 and 300 wide, with B built from the extended initializer.
  rel.Colunas = {{QStringLiteral("A"), 100}, {QStringLiteral("B"), 300, Qt::AlignLeft, true, true}};
  // Rows are added until the layout reaches a fifth page, so that page holds at least one row. The
  // group label changes every 20 rows (G0, G1, …), and each detail is 96 characters long.
  while (rel.Paginar().size() < 5)
    rel.Linhas << TLinhaRelatorio{QStringLiteral("G%1").arg(rel.Linhas.size() / 20),
                                  {QString::number(rel.Linhas.size()), QStringLiteral("texto longo ").repeated(8)}};
  const QList<TPaginaRelatorio> paginas = rel.Paginar();
  ASSERT_EQ(paginas.size(), 5);
  // Both numbers are zero-padded to three digits: page 3 of 5 gives "003/005".
  EXPECT_EQ(Textos(paginas[2], QStringLiteral("pagina")), QStringList{QStringLiteral("Página: 003/005")});
  // Every page repeats the column headers; no detail runs past the bottom margin.
  for (const TPaginaRelatorio &p : paginas) {
    EXPECT_EQ(Textos(p, QStringLiteral("coluna")), (QStringList{"A", "B"}));
    for (const TTextoPagina &t : p.Textos)
      EXPECT_LE(t.Area.bottom(), rel.TamanhoPagina().height() - 20);
  }
  EXPECT_EQ(TRelatorio::RotuloPagina(3, 5), QStringLiteral("003/005"));
  // The portrait frame is taller than wide, unlike the landscape one above.
  TRelPadrao retrato;
  EXPECT_GT(retrato.TamanhoPagina().height(), retrato.TamanhoPagina().width());
}

TEST_F(RelInconsistenciaTeste, FechamentoSemRegistroNemLinha) {
  DataEditalProrata = QDateParaData(QDate(2025, 12, 1));
  conexao->ExecutarComando(QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (2, 123456789012, 'OBRA', 'R')"));
  Linha(3, 201, QString(), 0, QString(), QStringLiteral("1"), QStringLiteral("11222333000181"),
        QStringLiteral("EMPRESA UM"), QStringLiteral("12000000071"), QStringLiteral("JOSE"));
  TRelInconsistenciaFechamento rel;
  // PrepararFechamento runs before MontarFechamento; on an empty table it returns false, as the
  // next test shows.
  ASSERT_TRUE(rel.PrepararFechamento());
  ASSERT_TRUE(rel.MontarFechamento());
  EXPECT_EQ(rel.Titulo, QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DE VALIDAÇÃO DE FECHAMENTO"));
  EXPECT_EQ(rel.TipoArquivo, QString());
  EXPECT_EQ(rel.RotuloCabecalho, QStringLiteral("RESPONSÁVEL: 12.345.67890/12 - OBRA"));
  // The date range in the message follows from the DataEditalProrata set at the start of this
  // test.
  EXPECT_TRUE(rel.Linhas[0].Celulas[3].endsWith(QStringLiteral("(entre 10/12/2025 e 09/01/2026)")))
      << rel.Linhas[0].Celulas[3].toStdString();
  const TPaginaRelatorio p = rel.Paginar().first();
  EXPECT_EQ(Textos(p, QStringLiteral("coluna")).size(), 6);
  EXPECT_FALSE(Textos(p, QStringLiteral("coluna")).join(' ').contains(QStringLiteral("REGISTRO")));
  EXPECT_EQ(Textos(p, QStringLiteral("detalhe")).size(), 6);
}

TEST_F(RelInconsistenciaTeste, SemLinhasMostraRE0086) {
  TInteracaoConsole console;
  console.Silenciar(true);
  // The console becomes the global interaction until it is reset to nullptr, and only then are its
  // messages read.
  DefinirInteracao(&console);
  TRelInconsistencia rel;
  // With no rows both reports return false and show nothing themselves.
  EXPECT_FALSE(rel.ImprimirSaldo());
  TRelInconsistenciaFechamento fechamento;
  EXPECT_FALSE(fechamento.PrepararFechamento());
  EXPECT_FALSE(fechamento.ImprimirFechamento());
  // The reports show nothing; their caller says "RE0086".
  EXPECT_EQ(console.Mostradas(), QStringList());
  // AvisarSeVazio passes the false through and shows one RE0086 per call, giving two messages in
  // total.
  EXPECT_FALSE(AvisarSeVazio(rel.ImprimirSaldo()));
  EXPECT_FALSE(AvisarSeVazio(fechamento.ImprimirFechamento()));
  DefinirInteracao(nullptr);
  ASSERT_EQ(console.Mostradas().size(), 2);
  for (const QString &m : console.Mostradas())
    EXPECT_TRUE(m.startsWith(QStringLiteral("RE0086 - "))) << m.toStdString();
}

// The offer of a report at a job's end: Yes prints, No says where to find it
// (or nothing when there is nothing to say), and a program with no report to
// show says where to find it on Yes too.
TEST_F(RelInconsistenciaTeste, OfertaDoRelatorio) {
  struct TCaso {
    const char *nome;
    int resposta;
    bool comRelatorio;
    QString aviso;
    QStringList mostradas; // the first six characters of each text shown
    bool impresso;
  };
  // Yes with a report prints and shows only the offer. No adds the notice. Yes without a report
  // shows the offer then FE0400. No with an empty notice shows only the offer.
  const TCaso casos[] = {
      {"sim", mrYes, true, "990476"_msg, {"990209"}, true},
      {"não", mrNo, true, "990476"_msg, {"990209", "990476"}, false},
      {"sim, sem relatório", mrYes, false, "FE0400"_msg, {"990209", "FE0400"}, false},
      {"não, sem aviso", mrNo, true, QString(), {"990209"}, false},
  };
  for (const TCaso &c : casos) {
    // The console answers every question with c.resposta.
    TInteracaoConsole console(c.resposta);
    console.Silenciar(true);
    DefinirInteracao(&console);
    bool impresso = false;
    // Passing nullptr instead of a callback is the case of a program with no report to show.
    OferecerRelatorio("990209"_msg, c.comRelatorio ? std::function<void()>([&] { impresso = true; }) : nullptr,
                      c.aviso);
    DefinirInteracao(nullptr);
    EXPECT_EQ(ChavesMostradas(console), c.mostradas) << c.nome;
    EXPECT_EQ(impresso, c.impresso) << c.nome;
  }
}

// 120 rows are enough to span more than one page.
TEST_F(RelInconsistenciaTeste, PdfTemUmaPaginaPorPaginaDoRelatorio) {
  for (int i = 0; i < 120; ++i)
    Linha(1, 122, QStringLiteral("40"), i + 1, QStringLiteral("3"), QStringLiteral("1"),
          QStringLiteral("11222333000181"), QStringLiteral("EMPRESA UM"), QStringLiteral("12000000071"),
          QStringLiteral("JOSE"));
  TRelInconsistencia rel;
  ASSERT_TRUE(rel.Montar(1));
  const int paginas = static_cast<int>(rel.Paginar().size());
  EXPECT_GT(paginas, 1);
  const QString arquivo = pasta->Caminho() + QStringLiteral("r.pdf");
  ASSERT_TRUE(ExportarPdf(rel, arquivo));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // "[^s]" keeps the /Pages tree node from being counted, so only leaf pages are matched; it needs
  // a character after "Page".
  EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), paginas);
  // A folder that does not exist: false, nothing written.
  EXPECT_FALSE(ExportarPdf(rel, pasta->Caminho() + QStringLiteral("nao/existe.pdf")));
}

// Runs the CLI binary on a temporary copy of the database.
TEST(RelatorioCli, GravaPdfOuRE0086) {
  PastaTemporaria p;
  p.CopiarBase();
  // Returns the exit code and stdout. An environment without QT_QPA_PLATFORM but with the build's
  // FIREBIRD_LOCK is passed to the child, and the wait is capped at 120 s.
  auto cli = [&p](const QStringList &args) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QStringLiteral(ZORV_FBLOCK));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(ZORV_CLI_BIN), QStringList{QStringLiteral("--pasta"), p.Caminho()} + args);
    proc.waitForFinished(120000);
    return std::make_pair(proc.exitCode(), QString::fromUtf8(proc.readAllStandardOutput()));
  };
  const QString pdf = p.Caminho() + QStringLiteral("inc.pdf");
  // On the empty table: exit code 1, RE0086 on stdout, no PDF written.
  auto r = cli({QStringLiteral("relatorio"), QStringLiteral("inconsistencias"), QStringLiteral("--tipo"),
                QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(r.first, 1);
  EXPECT_TRUE(r.second.contains(QStringLiteral("RE0086"))) << r.second.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
  {
    // This connection lives only inside this block, which ends before the CLI runs again.
    TIbxUtils c;
    c.NomeBanco = p.Banco();
    c.Usuario = QStringLiteral("SYSDBA");
    c.Senha = QStringLiteral("lorhavend");
    c.Conectar();
    // A minimal row for file type 1, with no company or employee columns.
    c.ExecutarComando(QStringLiteral("INSERT INTO QHBTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, "
                                     "NU_ARQUIVO, CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO) VALUES (1, 122, 1, "
                                     "'40', 5, '3')"));
  }
  r = cli({QStringLiteral("relatorio"), QStringLiteral("inconsistencias"), QStringLiteral("--tipo"),
           QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(r.first, 0) << r.second.toStdString();
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(4) == "%PDF");
  // An unknown --tipo, here 9, gives exit code 2.
  EXPECT_EQ(cli({QStringLiteral("relatorio"), QStringLiteral("inconsistencias"), QStringLiteral("--tipo"),
                 QStringLiteral("9"), QStringLiteral("--pdf"), pdf})
                .first,
            2);
}

} // namespace
