// The printed guide: its barcode, rendered at print resolution, is read
// back by a barcode reader and gives the guide's 44 digits; the typeable
// line is on the page; the worker's statement has its title by the payment.

#include "base_teste.h"

#include "relatorios/codigobarras.h"
#include "relatorios/relguia.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "conferencia_guia.h"

namespace {

// One page painted as the printer would, at `dpi`.
QImage Renderizar(const TPaginaRelatorio &pagina, const QSizeF &tamanho, int dpi) {
  const double escala = dpi / 72.0;
  QImage img(qRound(tamanho.width() * escala), qRound(tamanho.height() * escala), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(escala, escala);
  TRelatorio::DesenharPagina(p, pagina);
  p.end();
  return img;
}

// A valid 44-digit collection barcode of an amount, a due date and a guide identifier.
QString Barras(const QString &valor11, const QString &data8, const QString &id17) {
  const QString semDv = QStringLiteral("858") + valor11 + QStringLiteral("0239") + data8 + id17;
  return semDv.left(3) + QString::number(Utilitarios().DigitoModulo11(semDv)) + semDv.mid(3);
}

class RelGuiaTeste : public TesteComBase {
protected:
  void InserirGuia(const QString &linha, bool quitada) {
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                       "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NU_DDD, NU_TELEFONE, "
                       "NU_CEP, NO_BAIRRO, NO_LOCALIDADE, SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, NU_SIMPLES_GUIA, "
                       "NU_CNAE_GUIA, NU_BANCO, NU_AGENCIA, DT_RECOLHIMENTO, DT_QUITACAO, DT_PROCESSAMENTO, "
                       "VR_TOTAL_RECOLHIDO) VALUES ('%1', '202601010000000000000000000001', 1, 11222333000181, "
                       "'PADARIA JOAO LTDA', 'RUA DOIS 20', 11, 33335555, 1001000, 'CENTRO', 'SAO PAULO', 'SP', 515, "
                       "1, 4711302, %2, %3, '2025-12-15', %4, %4, 779.31)")
            .arg(linha, quitada ? QStringLiteral("104") : QStringLiteral("NULL"),
                 quitada ? QStringLiteral("1234") : QStringLiteral("NULL"),
                 quitada ? QStringLiteral("'2025-12-15'") : QStringLiteral("NULL")));
    conexao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                       "NU_CATEGORIA_GUIA, NO_EMPREGADO, VR_DEPOSITO_ANTERIOR_RESCISAO, VR_JAM_ANTERIOR_RESCISAO, "
                       "VR_MULTA_ANTERIOR_RESCISAO, VR_CNTRO_ANTERIOR_RESCISAO, VR_MULTA_CNTRO_ANTERIOR_RSCSO) "
                       "VALUES ('%1', 13000000010, '2000-01-03', 1, 'ANA PEREIRA', 98.76, 1.50, 2.00, 6.17, 0.50)")
            .arg(linha));
  }
};

TEST_F(RelGuiaTeste, CodigoDeBarrasImpressoLidoDeVolta) {
  const QString barras = Barras(QStringLiteral("00000077931"), QStringLiteral("20251215"),
                                QStringLiteral("34912345222333002"));
  ASSERT_TRUE(CodigoBarrasValido(barras));
  const QString linha = Utilitarios().GerarLinhaDigitavel(barras);
  InserirGuia(linha, true);

  TDadoEmpresa dado;
  ASSERT_TRUE(TRelGuiaTotalizadora::DadoDaGuia(linha, dado));
  EXPECT_EQ(dado.Trabalhadores, 1);
  EXPECT_DOUBLE_EQ(dado.Total, 779.31);
  TRelGuiaTotalizadora rel;
  ASSERT_TRUE(rel.Montar({dado})) << rel.Erro.toStdString();
  const QList<TPaginaRelatorio> paginas = rel.Paginar();
  ASSERT_EQ(paginas.size(), 1);

  // Both copies carry the barcode; the reader finds the guide's 44 digits in each.
  EXPECT_EQ(conferencia_guia::ConferirCopias(Renderizar(paginas.first(), rel.TamanhoPagina(), 300), barras), QString());

  // The typeable line in its four groups, once per copy.
  int linhas = 0;
  for (const TTextoPagina &t : paginas.first().Textos)
    if (t.Papel == QLatin1String("linhadigitavel")) {
      ++linhas;
      EXPECT_EQ(t.Texto, linha.mid(0, 12) + QStringLiteral("   ") + linha.mid(12, 12) + QStringLiteral("   ") +
                             linha.mid(24, 12) + QStringLiteral("   ") + linha.mid(36, 12));
    }
  EXPECT_EQ(linhas, 2);

  // The PDF carries the same text (read back by pdftotext when the machine has it).
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("guia.pdf"));
  ASSERT_TRUE(ExportarPdf(rel, pdf));
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (!pdftotext.isEmpty()) {
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(texto.count(linha.mid(0, 12)), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("34912345222333002"))); // 11- Identificador
    EXPECT_TRUE(texto.contains(QStringLiteral("779,31")));
    // Searchable as typed: no ligature stands for "fi" or "fl".
    EXPECT_TRUE(texto.contains(QStringLiteral("11- Identificador"))) << texto.toStdString();
    for (char16_t ligadura : {u'\uFB00', u'\uFB01', u'\uFB02', u'\uFB03', u'\uFB04'})
      EXPECT_FALSE(texto.contains(QChar(ligadura))) << texto.toStdString();
  }
}

// The bank's copy shows KLEP/_img/QUAV.bmp of the program's folder when the
// file is a picture; the company's copy never does, and a file that is not a
// picture leaves the guide as it is without one.
TEST_F(RelGuiaTeste, ImagemDoBancoSoNaViaBanco) {
  const QString barras = Barras(QStringLiteral("00000077931"), QStringLiteral("20251215"),
                                QStringLiteral("34912345222333002"));
  const QString linha = Utilitarios().GerarLinhaDigitavel(barras);
  InserirGuia(linha, true);
  TDadoEmpresa dado;
  ASSERT_TRUE(TRelGuiaTotalizadora::DadoDaGuia(linha, dado));
  const QString arquivo = TRelGuiaTotalizadora::ArquivoImagemBanco();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(arquivo).path()));
  auto imagens = [&] {
    TRelGuiaTotalizadora rel;
    EXPECT_TRUE(rel.Montar({dado})) << rel.Erro.toStdString();
    const QList<TPaginaRelatorio> paginas = rel.Paginar();
    return paginas.isEmpty() ? QList<TImagemPagina>() : paginas.first().Imagens;
  };
  EXPECT_TRUE(imagens().isEmpty());

  QImage logo(60, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(arquivo, "BMP"));
  const QList<TImagemPagina> comLogo = imagens();
  ASSERT_EQ(comLogo.size(), 1);
  EXPECT_GT(comLogo.first().Area.top(), 424); // below the cut line: the bank's copy
  EXPECT_EQ(comLogo.first().Imagem.size(), QSize(60, 20));

  QFile texto(arquivo);
  ASSERT_TRUE(texto.open(QIODevice::WriteOnly | QIODevice::Truncate));
  texto.write("not a picture");
  texto.close();
  EXPECT_TRUE(imagens().isEmpty());
}

TEST(CodigoBarras, SoCodigosValidosSaoDesenhados) {
  const QString barras = Barras(QStringLiteral("00000012345"), QStringLiteral("20250101"),
                                QStringLiteral("00112345123456782"));
  QList<QRectF> b;
  ASSERT_TRUE(BarrasIntercalado2de5(barras, QPointF(0, 0), b));
  // 44 digits: start (2 bars), 22 pairs of 5 bars, stop (2 bars); 405 modules in all.
  EXPECT_EQ(b.size(), 2 + 22 * 5 + 2);
  const double inicio = b.first().left(), fim = b.last().right();
  EXPECT_NEAR(fim - inicio, (405 - 1) * ModuloBarrasPontos, ModuloBarrasPontos);
  EXPECT_NEAR(inicio, ZonaSilencioModulos * ModuloBarrasPontos, 1e-6);
  QString errado = barras;
  errado[3] = QChar(u'0' + (barras.at(3).digitValue() + 1) % 10);
  for (const QString &c : {errado, barras.left(43), barras + QLatin1Char('0'), barras.left(43) + QLatin1Char('A')})
    EXPECT_FALSE(BarrasIntercalado2de5(c, QPointF(0, 0), b)) << c.toStdString();
}

TEST_F(RelGuiaTeste, ExtratoComprovanteOuDemonstrativo) {
  const QString paga = Utilitarios().GerarLinhaDigitavel(
      Barras(QStringLiteral("00000077931"), QStringLiteral("20251215"), QStringLiteral("34912345222333002")));
  const QString aberta = Utilitarios().GerarLinhaDigitavel(
      Barras(QStringLiteral("00000077931"), QStringLiteral("20251215"), QStringLiteral("34912345222333009")));
  InserirGuia(paga, true);
  InserirGuia(aberta, false);
  auto textos = [](const TRelGuiaPadrao &r) {
    QStringList t;
    for (const TTextoPagina &x : r.Paginar().value(0).Textos)
      t << x.Texto;
    return t.join(QLatin1Char('\n'));
  };
  TRelPadraoRecolhimento comprovante;
  ASSERT_TRUE(comprovante.Montar(paga));
  const QString c = textos(comprovante);
  EXPECT_TRUE(c.contains(QStringLiteral("Comprovante do Trabalhador de Recolhimento QUAV Rescisório")));
  EXPECT_TRUE(c.contains(QStringLiteral("Banco/Agência: 104/0123-4")));
  EXPECT_TRUE(c.contains(QStringLiteral("Valor Trabalhador: 100,26")));
  EXPECT_TRUE(c.contains(QStringLiteral("Valor Devido pela Empresa: 108,93")));
  EXPECT_TRUE(c.contains(QStringLiteral("Data Opção:")));
  EXPECT_TRUE(c.contains(QStringLiteral("Mês Anterior à Rescisão")));
  // The preview and the exported file are named for the statement and its company.
  EXPECT_EQ(comprovante.TituloPreview, QStringLiteral("Comprovante do Trabalhador"));
  EXPECT_TRUE(comprovante.NomeArquivoPdf().startsWith(QStringLiteral("Comprovante do Trabalhador ")));
  EXPECT_TRUE(comprovante.NomeArquivoPdf().endsWith(QStringLiteral(".pdf")));
  TRelPadraoRecolhimento demonstrativo;
  ASSERT_TRUE(demonstrativo.Montar(aberta));
  const QString d = textos(demonstrativo);
  EXPECT_TRUE(d.contains(QStringLiteral("Demonstrativo do Trabalhador de Recolhimento QUAV Rescisório")));
  EXPECT_FALSE(d.contains(QStringLiteral("Banco/Agência")));
  EXPECT_EQ(demonstrativo.TituloPreview, QStringLiteral("Demonstrativo do Trabalhador"));
  // A worker key that is not in the guide gives no page.
  TRelPadraoRecolhimento nenhum;
  EXPECT_FALSE(nenhum.Montar(paga, {QStringLiteral("999")}));
}

} // namespace
