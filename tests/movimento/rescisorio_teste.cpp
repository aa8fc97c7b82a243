// The termination collection file: its records, the guides and registry rows
// of a run, the failures that leave no file, and the closing.

#include "base/ambiente.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "movimento/rescisorio_fixture.h"
#include "movimento/arqrescisorio.h"
#include "movimento/envelopador.h"
#include "movimento/fechamento.h"
#include "movimento/leiauterescisorio.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Dates of the records: eight digits "ddmmyyyy" are read in place, anything
// else through the text conversion; zeros, a year 0 and impossible days are
// no date.
TEST(LeitorRegistro500, DatasDosCampos) {
  // Each case pairs an eight-character field text with the expected encoded date. NullDate marks
  // texts the reader must reject, such as 29022023 (2023 is not a leap year) and 31042024 (April
  // has thirty days), while 01010001 shows that year 1 is still accepted.
  const struct {
    QString texto;
    double esperada;
  } casos[] = {
      {QStringLiteral("15032024"), QDateParaData(QDate(2024, 3, 15))},
      {QStringLiteral("29022024"), QDateParaData(QDate(2024, 2, 29))},
      {QStringLiteral("29022023"), NullDate},
      {QStringLiteral("31042024"), NullDate},
      {QStringLiteral("00000000"), NullDate},
      {QStringLiteral("01010000"), NullDate},
      {QStringLiteral("00012024"), NullDate},
      {QStringLiteral("01010001"), QDateParaData(QDate(1, 1, 1))},
      {QStringLiteral("        "), NullDate},
      {QStringLiteral("1503202A"), NullDate},
  };
  for (const auto &c : casos) {
    // The text is wrapped in two characters on each side so the field really starts at position 3.
    // With start 3 and width 8 the reader must skip "XX" and stop before "YY", so reading one
    // position too early or too late breaks the expected date.
    const QString linha = QStringLiteral("XX") + c.texto + QStringLiteral("YY");
    EXPECT_DOUBLE_EQ(TLeitorRegistro500::Data(linha, {"Data", 3, 8, TTipoCampo::DataDMA}), c.esperada)
        << c.texto.toStdString();
  }
  // A field that is not eight wide goes the long way.
  EXPECT_DOUBLE_EQ(TLeitorRegistro500::Data(QStringLiteral("15/03/2024"), {"Data", 1, 10, TTipoCampo::DataDMA}),
                   QDateParaData(QDate(2024, 3, 15)));
}

// Generates the fixture's single company with its single bond and checks the six 500-character
// lines field by field, then the registry rows, the guide tables, the business pairs and the
// envelope from the same run. Pos(line, a, b) takes positions a to b counting from 1 with both
// ends included, so Pos(h, 341, 370) is thirty characters.
TEST_F(Rescisorio, UmaEmpresaUmTrabalhadorSeisLinhas) {
  TArqRescisorio arq;
  ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
  EXPECT_TRUE(arq.Sucesso);
  const QStringList l = LinhasDoEnvelope();
  ASSERT_EQ(l.size(), 6);
  const char *tipos[] = {"00", "10", "40", "42", "80", "90"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i].size(), 500);
    EXPECT_EQ(l[i].left(2), QLatin1String(tipos[i]));
    // Positions 495 to 500 hold the line's sequence number zero-padded to six digits: the first
    // line carries "000001" and the sixth "000006".
    EXPECT_EQ(Pos(l[i], 495, 500), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
  }
  // Record 00: declarant upper-cased, fixed texts, payment date, identifier.
  const QString &h = l[0];
  EXPECT_EQ(Pos(h, 54, 61), QStringLiteral("102QUAV1"));
  EXPECT_EQ(Pos(h, 62, 75), QStringLiteral("12345678000195"));
  // leftJustified pads with spaces to the field width, so the fourteen-letter name must be
  // followed by sixteen blanks to fill thirty positions.
  EXPECT_EQ(Pos(h, 76, 105), QStringLiteral("CONTABIL DELTA").leftJustified(30));
  EXPECT_EQ(Pos(h, 106, 125), QStringLiteral("JOSE SOUZA").leftJustified(20));
  EXPECT_EQ(Pos(h, 196, 203), QStringLiteral("01001000"));
  EXPECT_EQ(Pos(h, 224, 237), QStringLiteral("SP001133334444"));
  EXPECT_EQ(Pos(h, 238, 297), QStringLiteral("CONTATO@DELTA.COM.BR").leftJustified(60));
  EXPECT_EQ(Pos(h, 298, 318), QStringLiteral("003390T05062006KLEP01"));
  EXPECT_EQ(Pos(h, 333, 340), QStringLiteral("00000000"));
  // Positions 341 to 370 carry the same thirty-character identifier that the run keeps in arq and
  // that the registry rows and business pairs below are looked up by.
  EXPECT_EQ(Pos(h, 341, 370), arq.Identificador());
  EXPECT_EQ(Pos(h, 371, 373), QStringLiteral("QZW"));

  // Record 10: only a-z are upper-cased; the barcode and its block digits are in.
  const QString &e = l[1];
  // The company key is the inscription type followed by the number padded to fourteen digits: type
  // 1 and 11222333000181 give "111222333000181".
  EXPECT_EQ(Pos(e, 3, 17), QStringLiteral("111222333000181"));
  EXPECT_EQ(Pos(e, 54, 93), QStringLiteral("PADARIA JO\u00e3O LTDA").leftJustified(40));
  EXPECT_EQ(Pos(e, 192, 216), QStringLiteral("SP0011333355551515" "4711302"));
  const QString barras = Pos(e, 217, 260);
  // The barcode must differ from the 44-nines placeholder, so a real guide was issued for the
  // company.
  EXPECT_NE(barras, QString(44, QLatin1Char('9')));
  EXPECT_TRUE(barras.startsWith(QLatin1String("858")));
  // Deposit + JAM + fines + contributions + charges = 650.26 + 129.05 = 779.31.
  EXPECT_EQ(barras.mid(4, 11), QStringLiteral("00000077931"));
  // The four block digits at 285 to 288 must equal DigitosBlocos applied to the same 44 barcode
  // characters read back from the line.
  EXPECT_EQ(Pos(e, 285, 288), Utilitarios().DigitosBlocos(barras));
  EXPECT_EQ(Pos(e, 261, 284), QString(24, QLatin1Char('0')));

  // Record 40 and 42.
  const QString &t = l[2];
  EXPECT_EQ(Pos(t, 1, 53), QStringLiteral("40111222333000181000000000000000130000000100301200001"));
  EXPECT_EQ(Pos(t, 54, 124), QStringLiteral("ANA PEREIRA").leftJustified(70) + QLatin1Char('N'));
  EXPECT_EQ(Pos(t, 125, 162), QStringLiteral("1234567123450301200010051980" "15062006I1"));
  EXPECT_EQ(Pos(t, 210, 241), QStringLiteral("N") + QString(20, QLatin1Char('0')) + QStringLiteral("12345678909"));
  // Each date-and-amount field is eight date digits followed by fifteen amount digits in cents:
  // 07062006 then 123456, which the reader turns into 1234.56.
  EXPECT_EQ(Pos(t, 262, 284), QStringLiteral("07062006000000000123456"));
  EXPECT_EQ(Pos(t, 285, 307), QStringLiteral("16062006000000000100000"));
  EXPECT_EQ(Pos(t, 331, 353), QStringLiteral("16062006000000000117876"));
  EXPECT_EQ(Pos(t, 354, 355), QStringLiteral("NN"));
  EXPECT_EQ(Pos(t, 454, 464), QStringLiteral("11987654321"));
  const QString &v = l[3];
  // Record 42 repeats record 40's key in positions 3 to 53, which ties the amounts line to its
  // worker line.
  EXPECT_EQ(Pos(v, 3, 53), Pos(t, 3, 53));
  EXPECT_EQ(Pos(v, 54, 66), QStringLiteral("0000000009876"));
  EXPECT_EQ(Pos(v, 93, 105), QStringLiteral("0000000000617"));
  EXPECT_EQ(Pos(v, 119, 131), QStringLiteral("0000000008000"));
  EXPECT_EQ(Pos(v, 249, 261), QStringLiteral("0000000047150"));
  EXPECT_EQ(Pos(v, 288, 300), QStringLiteral("0000000011788"));
  // After the last amount field the record is blank from 314 to 494, 181 spaces, up to the
  // sequence number.
  EXPECT_EQ(Pos(v, 314, 494), QString(181, QLatin1Char(' ')));

  // Record 80: sums and counts; record 90 the file's.
  const QString &f = l[4];
  // The company trailer keeps record 10's company key in 3 to 17 and fills the rest up to position
  // 53 with nines.
  EXPECT_EQ(Pos(f, 1, 53), QStringLiteral("80111222333000181") + QString(36, QLatin1Char('9')));
  // 65026 and 12905 are the two sums in cents whose total, 779.31, is the barcode amount checked
  // above. 117876 at 144 to 158 matches the SaldoRescisorio of 1178.76 read back in
  // LeituraDasLinhasNasGuias.
  EXPECT_EQ(Pos(f, 54, 68), QStringLiteral("000000000065026"));
  EXPECT_EQ(Pos(f, 99, 113), QStringLiteral("000000000012905"));
  EXPECT_EQ(Pos(f, 129, 143), QStringLiteral("000000000223456"));
  EXPECT_EQ(Pos(f, 144, 158), QStringLiteral("000000000117876"));
  // Positions 159 to 200 are seven six-digit counts. The first two are 1 here, and the zeros at
  // 171 to 188 are the complement line counts that LinhasDeComplemento sees rise for kinds 1 to 3.
  EXPECT_EQ(Pos(f, 159, 200), QStringLiteral("000001000001000000000000000000000000000000"));
  const QString &z = l[5];
  // With one company the file trailer repeats the company trailer's sums, 223456 and 65026, in its
  // own positions.
  EXPECT_EQ(Pos(z, 54, 86), QStringLiteral("00000000000223456" "0000000000065026"));
  EXPECT_EQ(Pos(z, 147, 188), QStringLiteral("000001000001000000000000000000000000000000"));

  // Registry, guides and envelope.
  const QString id = arq.Identificador();
  // The occurrence table holds six rows under this file's identifier, as many as the file has
  // lines here.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG14_OCORRENCIA_GUIA WHERE NU_IDENTIFICADOR_ARQUIVO = '%1'").arg(id)), 6);
  // NM_ARQUIVO stores the envelope's full path in the output folder, not the name of the inner
  // file.
  EXPECT_EQ(Texto(QStringLiteral("SELECT NM_ARQUIVO FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '%1'").arg(id)),
            saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
  // The guide tables store the typeable line derived from the barcode rather than the barcode
  // itself, so every lookup below converts first.
  const QString chave = Utilitarios().GerarLinhaDigitavel(barras);
  EXPECT_DOUBLE_EQ(conexao
                       ->AbrirConsulta(QStringLiteral("SELECT VR_TOTAL_RECOLHIDO FROM QHBTBG08_GUIA_TOTALIZADORA "
                                                      "WHERE CO_BARRAS = '%1'")
                                           .arg(chave))
                       ->Campo(0)
                       .AsFloat(),
                   779.31);
  EXPECT_EQ(Texto(QStringLiteral("SELECT CO_BARRAS FROM QHBTBG09_GUIA_INDIVIDUAL WHERE NU_PIS_GUIA = 13000000010")), chave);
  EXPECT_EQ(Texto(QStringLiteral("SELECT CO_BARRAS_ENVIO_EMPRESA FROM QHBTBG15_ENVIO_EMPRESA")), chave);
  // One company gives ten business pairs. Pair 5 is "nra" with the file identifier, and pair 9 is
  // "inscempresa" with the company number without its type digit.
  EXPECT_EQ(arq.ParesNegocio.size(), 10);
  EXPECT_EQ(arq.ParesNegocio.at(5), qMakePair(QStringLiteral("nra"), id));
  EXPECT_EQ(arq.ParesNegocio.at(9), qMakePair(QStringLiteral("inscempresa"), QStringLiteral("11222333000181")));
  TEnvelopadorWXB env;
  // ValidaEnvelope must return 0 for the envelope just written.
  EXPECT_EQ(env.ValidaEnvelope(saida.filePath(QStringLiteral("GuiaZORV.ZVF"))), 0);
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  ASSERT_TRUE(env.LerManifesto(saida.filePath(QStringLiteral("GuiaZORV.ZVF")), selo, arquivos));
  // The manifest lists the side SQL file of the totalizing guides first and the collection file
  // second.
  ASSERT_EQ(arquivos.size(), 2);
  EXPECT_EQ(arquivos[0].Nome, QStringLiteral("QHBTBG08_GUIA_TOTALIZADORA.txt"));
  EXPECT_EQ(arquivos[1].Nome, QStringLiteral("GuiaZORV.ZV"));
  const QByteArray lado = LerDoEnvelope(saida.filePath(QStringLiteral("GuiaZORV.ZVF")), "QHBTBG08_GUIA_TOTALIZADORA.txt");
  EXPECT_TRUE(lado.startsWith("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA ("));
  EXPECT_TRUE(lado.contains(chave.toLatin1()));
  // The side file holds INSERT statements that carry the guide key and the payment date
  // 2006-06-05, written as "06/05/2006".
  EXPECT_TRUE(lado.contains("'06/05/2006"));
  // Only the envelope and the version file stay in the folder.
  EXPECT_EQ(ArquivosSaida(), (QStringList{QStringLiteral("GuiaZORV.ZVF"), QStringLiteral("VERSAO.txt")}));
}

// Reads the generated lines back with TLeitorRegistro500 and checks that the guides it rebuilds
// hold the values that were written. Ler takes exactly 500 characters: one fewer or one more is
// refused. Only records 00, 10, 40 and 42 are fed, in file order. The identifier and payment date
// read from record 00 stay in the reader while the later records are read.
TEST_F(Rescisorio, LeituraDasLinhasNasGuias) {
  TArqRescisorio arq;
  ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
  const QStringList l = LinhasDoEnvelope();
  ASSERT_EQ(l.size(), 6);
  TLeitorRegistro500 leitor;
  EXPECT_FALSE(leitor.Ler(l[0].left(499)));
  EXPECT_FALSE(leitor.Ler(l[0] + QLatin1Char(' ')));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(leitor.Ler(l[i])) << i;
  EXPECT_EQ(leitor.IdentificadorArquivo, arq.Identificador());
  EXPECT_EQ(leitor.DataPagamento, CodificarData(2006, 6, 5));
  const TGuiaEmpresa &g = leitor.GuiaEmpresa;
  // The company guide's key is the typeable line of record 10's barcode, and the worker guide
  // below must share it.
  EXPECT_EQ(g.Chave, Utilitarios().GerarLinhaDigitavel(Pos(l[1], 217, 260)));
  EXPECT_EQ(g.IdentificadorArquivo, arq.Identificador());
  TGuiaEmpresa &ge = leitor.GuiaEmpresa;
  EXPECT_EQ(ge.Empresa().TipoInscricao, 1);
  EXPECT_EQ(ge.Empresa().Inscricao, QStringLiteral("11222333000181"));
  EXPECT_EQ(ge.Empresa().RazaoSocial, QStringLiteral("PADARIA JO\u00e3O LTDA"));
  EXPECT_EQ(ge.Empresa().Endereco().UF, QStringLiteral("SP"));
  EXPECT_EQ(ge.Empresa().FPAS, QStringLiteral("515"));
  TGuiaTrabalhador &gt = leitor.GuiaTrabalhador;
  EXPECT_EQ(gt.Chave, g.Chave);
  EXPECT_EQ(gt.Vinculo().PIS, 13000000010LL);
  EXPECT_EQ(gt.Vinculo().Admissao, CodificarData(2000, 1, 3));
  EXPECT_EQ(gt.Vinculo().Categoria, 1);
  EXPECT_EQ(gt.Vinculo().CodigoMovimentacao, QStringLiteral("I1"));
  EXPECT_EQ(gt.Trabalhador().Nome, QStringLiteral("ANA PEREIRA"));
  // Amounts come back in reais from cents: 123456 in record 40 becomes 1234.56, and 9876 in record
  // 42 becomes 98.76.
  EXPECT_DOUBLE_EQ(gt.Rescisao().RemuneracaoAnterior, 1234.56);
  EXPECT_DOUBLE_EQ(gt.Rescisao().SaldoRescisorio, 1178.76);
  EXPECT_EQ(gt.Rescisao().ParcelaMultaRescisoria.DataDevida, CodificarData(2006, 6, 16));
  EXPECT_DOUBLE_EQ(gt.Rescisao().ParcelaAnterior.Deposito, 98.76);
  EXPECT_DOUBLE_EQ(gt.Rescisao().ParcelaAnterior.Contribuicao, 6.17);
  EXPECT_DOUBLE_EQ(gt.Rescisao().ParcelaMultaRescisoria.Contribuicao, 117.88);
  // The reader adds up the worker's amounts to the same 779.31 carried in the barcode. A tolerance
  // is used because the sum is built from doubles.
  EXPECT_NEAR(leitor.TotalTrabalhador, 779.31, 1e-9);
}

// For each kind and quantity, rebuilds the fixture, inserts the complements, and checks how many
// lines of record 43 + kind appear and how full the last one is. Entries take 21 characters after
// position 53, so 22 entries of kind 1 leave one entry on the second line, ending at 53 + 21 = 74,
// with zeros from 75 to 494. The case of 21 entries expects two lines with none used on the last.
TEST_F(Rescisorio, LinhasDeComplemento) {
  struct Caso {
    int tipo;
    int quantidade;
    int linhas;            // lines of the kind
    int entradasUltima;    // entries used on the last line
  } casos[] = {{1, 21, 2, 0}, {1, 22, 2, 1}, {2, 3, 1, 3}, {3, 1, 1, 1}};
  for (const Caso &c : casos) {
    SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " quantidade " << c.quantidade);
    // TearDown followed by SetUp gives every case a fresh fixture, so complements from an earlier
    // case do not add up.
    TearDown();
    SetUp();
    InserirComplementos(c.tipo, c.quantidade);
    TArqRescisorio arq;
    ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
    const QStringList l = LinhasDoEnvelope();
    // Kind 1 maps to record 44, kind 2 to 45 and kind 3 to 46.
    const QString registro = QString::number(43 + c.tipo);
    QStringList comp;
    for (const QString &x : l) {
      EXPECT_EQ(x.size(), 500);
      if (x.left(2) == registro)
        comp << x;
      else
        EXPECT_FALSE(x.left(2) == QLatin1String("44") || x.left(2) == QLatin1String("45") ||
                     x.left(2) == QLatin1String("46"));
    }
    ASSERT_EQ(comp.size(), c.linhas);
    EXPECT_EQ(l.size(), 6 + c.linhas);
    // Each complement line repeats record 40's worker key in positions 3 to 53.
    EXPECT_EQ(Pos(comp[0], 3, 53), Pos(l[2], 3, 53));
    EXPECT_EQ(Pos(comp[0], 54, 74), QStringLiteral("200101000000000001005"));
    const QString &ultima = comp.last();
    const int usado = 53 + 21 * c.entradasUltima;
    EXPECT_EQ(Pos(ultima, usado + 1, 494), QString(494 - usado, QLatin1Char('0')));
    // When the last line has entries, its last used 21 positions must not be all zeros, which
    // proves that an entry really ends at usado.
    if (c.entradasUltima > 0)
      EXPECT_NE(Pos(ultima, usado - 20, usado), QString(21, QLatin1Char('0')));
    // Record 80 counts the lines of the kind.
    EXPECT_EQ(Pos(l[l.size() - 2], 171 + 6 * (c.tipo - 1), 176 + 6 * (c.tipo - 1)),
              QStringLiteral("%1").arg(c.linhas, 6, 10, QLatin1Char('0')));
  }
}

// Copies the bond under a second company, type 2 and number 510000000013, which gives ten lines:
// the header, two groups of 10, 40, 42 and 80, and the trailer. Each company must get its own
// guide key, and the 44-nines placeholder must appear in neither guide table.
TEST_F(Rescisorio, DuasEmpresasCadaGuiaComSuaChave) {
  CopiarVinculo(13000000028, 2, 510000000013);
  TArqRescisorio arq;
  ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
  const QStringList l = LinhasDoEnvelope();
  ASSERT_EQ(l.size(), 10);
  EXPECT_EQ(l[1].left(2), QStringLiteral("10"));
  EXPECT_EQ(Pos(l[5], 3, 17), QStringLiteral("200510000000013"));
  // Both counts in the file trailer read 2, where the single-company file reads 1.
  EXPECT_EQ(Pos(l[9], 147, 158), QStringLiteral("000002000002"));
  // Two companies yield eight business pairs, the last being "qtdempresas" with "2", against ten
  // pairs for one company.
  EXPECT_EQ(arq.ParesNegocio.size(), 8);
  EXPECT_EQ(arq.ParesNegocio.at(7), qMakePair(QStringLiteral("qtdempresas"), QStringLiteral("2")));
  const QString placeholder = Utilitarios().GerarLinhaDigitavel(QString(44, QLatin1Char('9')));
  for (int linha : {1, 5}) {
    SCOPED_TRACE(linha);
    const QString chave = Utilitarios().GerarLinhaDigitavel(Pos(l[linha], 217, 260));
    EXPECT_NE(chave, placeholder);
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = '%1'").arg(chave)), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '%1'").arg(chave)), 1);
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = '%1'").arg(placeholder)), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '%1'").arg(placeholder)), 0);
  // Each of the two bonds gets a row in the employee sending table.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG16_ENVIO_EMPREGADO")), 2);
}

// Gives the same PIS a second bond under company 510000000013, with the remunerations doubled,
// then checks that each bond is written with its own data. The first company's group carries the
// record 45 line from its complements, and the second company's group has none.
TEST_F(Rescisorio, MesmoPisEmDuasEmpresas) {
  // The fixture's worker has a second bond, with another company: each bond
  // is written with its own company, termination and amounts.
  Executar(QStringLiteral("INSERT INTO QHBTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                          "IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
                          "DT_MOVIMENTACAO_VINCULO, IC_CONSIGNADO, IC_VALIDACAO_VINCULO) SELECT 2, 510000000013, "
                          "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                          "IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, 1, DT_MOVIMENTACAO_VINCULO, "
                          "IC_CONSIGNADO, 'N' FROM QHBTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 13000000010"));
  Executar(QStringLiteral("INSERT INTO QHBTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                          "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, "
                          "IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) SELECT 2, 510000000013, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, 0, 2 * VR_REMUNERACAO_ANTERIOR_RSCSO, "
                          "2 * VR_REMUNERACAO_RESCISAO, 0, 'N', 0, 'E', VR_SALDO_RESCISORIO FROM "
                          "QHBTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = 13000000010"));
  // Complements of the first bond only.
  InserirComplementos(2, 2);
  TArqRescisorio arq;
  ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
  const QStringList l = LinhasDoEnvelope();
  // 00, 10, 40, 42, 45, 80, 10, 40, 42, 80, 90.
  ASSERT_EQ(l.size(), 11);
  EXPECT_EQ(l[4].left(2), QStringLiteral("45"));
  EXPECT_EQ(l[7].left(2), QStringLiteral("40"));
  EXPECT_EQ(Pos(l[2], 3, 17), QStringLiteral("111222333000181"));
  EXPECT_EQ(Pos(l[7], 3, 17), QStringLiteral("200510000000013"));
  // Both 40 records carry the same worker name field, positions 54 to 123.
  EXPECT_EQ(Pos(l[2], 54, 123), Pos(l[7], 54, 123));
  // Twice the remunerations: the second bond's own termination.
  const double r1 = TLeitorRegistro500::Centavos(l[2], Leiaute500::R40::RemuneracaoAnterior);
  const double r2 = TLeitorRegistro500::Centavos(l[7], Leiaute500::R40::RemuneracaoAnterior);
  EXPECT_GT(r1, 0);
  EXPECT_DOUBLE_EQ(r2, 2 * r1);
  // The amount fields of the two 42 records must differ.
  EXPECT_NE(Pos(l[3], 54, 314), Pos(l[8], 54, 314));
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG09_GUIA_INDIVIDUAL WHERE NU_PIS_GUIA = 13000000010")), 2);
  // The individual guides hold two distinct keys, one for each company's guide.
  EXPECT_EQ(Contar(QStringLiteral("SELECT DISTINCT CO_BARRAS FROM QHBTBG09_GUIA_INDIVIDUAL")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG16_ENVIO_EMPREGADO WHERE NU_PIS_ENVIO = 13000000010")), 2);
  // The run writes a positive deposit back into both termination rows.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG06_INFORMACAO_RESCISAO WHERE VR_DEPOSITO_RESCISAO > 0")), 2);
}

// Each case breaks one input and checks that the run stops with the given code, leaves no file,
// rolls back every row of the run and records one inconsistency with that code. The code text is
// turned into the stored number, so "0377" is looked up as 377.
TEST_F(Rescisorio, FalhasNaoDeixamArquivo) {
  struct Caso {
    const char *nome;
    const char *sql;
    const char *pagamento;
    const char *codigo;
    bool segundaEmpresa = false; // a bond of a second company, after the first one's rows
  } casos[] = {
      {"tipo de pensao vazio encurta o registro 40",
       "UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_TIPO_PNSO_ALMNA = NULL", "2006-06-05", "0377"},
      {"consignado vazio encurta o registro 40", "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = NULL",
       "2006-06-05", "0377"},
      {"telefone de nove digitos alonga o registro 10",
       "UPDATE QHBTBG02_EMPRESA SET NU_TELEFONE = 912345678 WHERE NU_INSCRICAO = 11222333000181", "2006-06-05",
       "0377"},
      // The termination-month parcel has no guide index for a payment in 2026: the calculation fails.
      {"base da multa abaixo do minimo", "UPDATE QHBTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 5000",
       "2006-06-05", "0449"},
      {"calculo sem indice", "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2006-06-22', "
                             "DT_OPCAO = '1998-03-01'",
       "2026-03-16", "0422"},
      // The first company's guides and rows were already written (or kept to
      // be written several at a time) when the second one fails.
      {"falha na segunda empresa desfaz a primeira",
       "UPDATE QHBTBG02_EMPRESA SET NU_TELEFONE = 912345678 WHERE NU_INSCRICAO = 510000000013", "2006-06-05", "0377",
       true},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh fixture for each case keeps one case's UPDATE out of the next.
    TearDown();
    SetUp();
    // Only the last case adds the second company, before its telephone is changed by the case's
    // SQL.
    if (c.segundaEmpresa)
      CopiarVinculo(13000000028, 2, 510000000013);
    Executar(QLatin1String(c.sql));
    // CarregarDataPagamento follows the update so that the run uses this case's payment date.
    Executar(QStringLiteral("UPDATE QHBTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = '%1'").arg(QLatin1String(c.pagamento)));
    CarregarDataPagamento();
    TArqRescisorio arq;
    EXPECT_FALSE(Gerar(arq));
    // Mensagem holds the four-digit code as text.
    EXPECT_EQ(arq.Mensagem, QLatin1String(c.codigo));
    EXPECT_FALSE(arq.Sucesso);
    // Nothing may stay in the output folder, not even the version file that a successful run
    // leaves.
    EXPECT_TRUE(ArquivosSaida().isEmpty());
    // Everything of the run was rolled back; the inconsistency stays for the report.
    for (const char *tabela : {"QHBTBG13_ARQUIVO", "QHBTBG14_OCORRENCIA_GUIA", "QHBTBG08_GUIA_TOTALIZADORA",
                               "QHBTBG09_GUIA_INDIVIDUAL", "QHBTBG15_ENVIO_EMPRESA", "QHBTBG16_ENVIO_EMPREGADO"})
      EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM ") + QLatin1String(tabela)), 0) << tabela;
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3 AND "
                                    "NU_MENSAGEM = %1")
                         .arg(QString::fromLatin1(c.codigo).toInt())),
              1);
  }
}

// The minimum for the fine base is raised to 5000 while every termination amount is zero. The run
// must still succeed, and positions 339 to 353 of record 40 hold fifteen zeros.
TEST_F(Rescisorio, BaseZeroNaoEComparadaComOMinimo) {
  Executar(QStringLiteral("UPDATE QHBTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 5000"));
  Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_REMUNERACAO_ANTERIOR_RSCSO = 0, "
                          "VR_REMUNERACAO_RESCISAO = 0, VR_SALDO_RESCISORIO = 0"));
  TArqRescisorio arq;
  ASSERT_TRUE(Gerar(arq)) << arq.Mensagem.toStdString();
  const QStringList l = LinhasDoEnvelope();
  ASSERT_EQ(l.size(), 6);
  EXPECT_EQ(Pos(l[2], 339, 353), QString(15, QLatin1Char('0')));
}

// With the text of message 377 deleted, the empty IC_CONSIGNADO that gives 0377 in
// FalhasNaoDeixamArquivo ends the run with 0396 instead, and still no file or registry row
// remains.
TEST_F(Rescisorio, CodigoSemTextoInterrompeCom0396) {
  Executar(QStringLiteral("DELETE FROM QHBTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 377"));
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = NULL"));
  TArqRescisorio arq;
  EXPECT_FALSE(Gerar(arq));
  EXPECT_EQ(arq.Mensagem, QStringLiteral("0396"));
  EXPECT_TRUE(ArquivosSaida().isEmpty());
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG13_ARQUIVO")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG08_GUIA_TOTALIZADORA")), 0);
}

// A progress whose cancel is already set when the run starts.
class TProgressoCancelado : public TProgresso {
public:
  void PrepararProgresso(const QString &, const QStringList &) override {}
  void DefinirMaximo(int m) override { maximo = m; }
  void AvancarProgresso(bool) override { ++passos; }
  void MarcarEtapa(int e) override { etapas << e; }
  // Cancelado answers true from the start. The run still sets the maximum and marks stage 1 before
  // it stops, as CancelamentoDesfazTudo expects.
  bool Cancelado() const override { return true; }
  // The fields keep what the run reported so the test can compare it afterwards.
  int maximo = 0;
  int passos = 0;
  QList<int> etapas;
};

// Runs with the always-cancelled progress: Gerar fails, no file stays, and the file registry,
// occurrence and totalizing guide tables are empty again.
TEST_F(Rescisorio, CancelamentoDesfazTudo) {
  TProgressoCancelado progresso;
  TArqRescisorio arq;
  arq.Progresso = &progresso;
  EXPECT_FALSE(Gerar(arq));
  EXPECT_FALSE(arq.Sucesso);
  EXPECT_EQ(progresso.maximo, 5); // one bond and the four fixed steps
  // Only stage 1 is marked before the cancel takes effect.
  EXPECT_EQ(progresso.etapas, QList<int>{1});
  EXPECT_TRUE(ArquivosSaida().isEmpty());
  for (const char *tabela : {"QHBTBG13_ARQUIVO", "QHBTBG14_OCORRENCIA_GUIA", "QHBTBG08_GUIA_TOTALIZADORA"})
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM ") + QLatin1String(tabela)), 0) << tabela;
}

// The save dialog is answered before any work: cancelled, nothing is
// written, neither on disk nor in the database (no guide is left payable
// for a file that was never saved).
TEST_F(Rescisorio, DialogoCanceladoNaoGravaNada) {
  TArqRescisorio arq;
  EXPECT_FALSE(Gerar(arq, true));
  // A cancelled dialog is not an error: Mensagem stays empty although Gerar returns false.
  EXPECT_TRUE(arq.Mensagem.isEmpty());
  EXPECT_FALSE(arq.Sucesso);
  EXPECT_TRUE(ArquivosSaida().isEmpty());
  for (const char *tabela : {"QHBTBG13_ARQUIVO", "QHBTBG14_OCORRENCIA_GUIA", "QHBTBG08_GUIA_TOTALIZADORA",
                             "QHBTBG09_GUIA_INDIVIDUAL", "QHBTBG15_ENVIO_EMPRESA", "QHBTBG16_ENVIO_EMPREGADO"})
    EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM ") + QLatin1String(tabela)), 0) << tabela;
  // The bond remains in state 1, ready for a later run.
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
}

// A file saved again by a writer that did not produce it takes its companies
// from the registry; when they cannot be read the save stops before the
// dialog and no envelope is written with a guessed seal.
TEST_F(Rescisorio, GravarNovamenteSemAsEmpresasRegistradasNaoGeraEnvelope) {
  // Dropping the table makes the registered companies unreadable for this save.
  Executar(QStringLiteral("DROP TABLE QHBTBG15_ENVIO_EMPRESA"));
  TArqRescisorio arq;
  QStringList linhas{QString(500, QLatin1Char('0'))};
  // The console answers the save dialog with the envelope path, so only the registry read can stop
  // the save.
  console.DefinirArquivo(saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
  arq.Interacao = &console;
  // GravarArquivo is called directly with one 500-character line and a thirty-character
  // identifier, and it must fail with 0144.
  EXPECT_FALSE(arq.GravarArquivo(linhas, QStringLiteral("202606051200000000000000012345"), true,
                                 DataPagamentoRecolhimento));
  EXPECT_EQ(arq.Mensagem, QStringLiteral("0144"));
  // The caller's lines come back empty even on this failure.
  EXPECT_TRUE(linhas.isEmpty());
  EXPECT_TRUE(ArquivosSaida().isEmpty());
}

// Checks the closing: with no envelope place nothing changes, and with one the bond moves from
// state 1 to 2, the opening row is deleted and the loaded payment date is cleared.
TEST_F(Rescisorio, FechamentoPassaOsVinculosAoEstado2) {
  // The envelope's place is the caller's to choose: without one nothing is
  // done, and no dialog is asked.
  const TResultadoFechamento semDestino = FecharMovimento(nullptr);
  EXPECT_FALSE(semDestino.Gerado);
  EXPECT_TRUE(semDestino.Codigo.isEmpty());
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
  const QString envelope = saida.filePath(QStringLiteral("GuiaZORV.ZVF"));
  const TResultadoFechamento r = FecharMovimento(nullptr, envelope);
  ASSERT_TRUE(r.Gerado) << r.MensagemArquivo.toStdString();
  EXPECT_EQ(r.Codigo, QStringLiteral("990245"));
  EXPECT_EQ(r.Vinculos, 1);
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("2"));
  // Closing deletes the opening row and resets the loaded payment date to NullDate.
  EXPECT_EQ(Contar(QStringLiteral("SELECT 1 FROM QHBTBG01_ABERTURA_RECOLHIMENTO")), 0);
  EXPECT_EQ(DataPagamentoRecolhimento, NullDate);
  EXPECT_TRUE(QFile::exists(saida.filePath(QStringLiteral("GuiaZORV.ZVF"))));
  // Nothing is left in state 1: a second closing has nothing to do.
  EXPECT_EQ(FecharMovimento(nullptr, envelope).Codigo, QStringLiteral("FE0108"));
  // The codes are the caller's to show: the closing itself shows nothing.
  EXPECT_EQ(console.Mostradas(), QStringList());
}

// A CBO of 999999 fails the complete validation. The closing returns FE0368 with one inconsistent
// bond, puts the bond back to state 0, records at least one inconsistency under file 3, writes no
// file and shows nothing.
TEST_F(Rescisorio, FechamentoComVinculoInconsistenteNaoGera) {
  // CBO that does not exist: the complete validation fails and the bond returns to state 0.
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET CO_CBO = '999999'"));
  const TResultadoFechamento r = FecharMovimento(nullptr, saida.filePath(QStringLiteral("GuiaZORV.ZVF")));
  EXPECT_FALSE(r.Gerado);
  EXPECT_EQ(r.Codigo, QStringLiteral("FE0368"));
  EXPECT_EQ(r.Inconsistentes, 1);
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
  EXPECT_GE(Contar(QStringLiteral("SELECT 1 FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3")), 1);
  EXPECT_TRUE(ArquivosSaida().isEmpty());
  EXPECT_EQ(console.Mostradas(), QStringList());
}

} // namespace

namespace {

// The whole file of a small register, closed at a fixed clock, against the
// reviewed expected file. The file identifier (server clock) and the
// barcodes with their block digits (guide identifiers) are masked with "#";
// their content is checked by the tests above.
class RescisorioDourado : public Rescisorio {};

// QString::replace counts from 0, so index 340 with length 30 covers positions 341 to 370 of
// record 00. Likewise 216 with 44 and 284 with 4 cover 217 to 260 and 285 to 288 of record 10.
// Every other line passes unchanged, so all of its bytes are compared.
QString Mascarar(const QString &linha) {
  QString l = linha;
  if (l.startsWith(QLatin1String("00")))
    l.replace(340, 30, QString(30, QLatin1Char('#')));
  if (l.startsWith(QLatin1String("10"))) {
    l.replace(216, 44, QString(44, QLatin1Char('#')));
    l.replace(284, 4, QString(4, QLatin1Char('#')));
  }
  return l;
}

// Adds a second company with a richer bond, generates the file at a fixed clock and checks it with
// the independent layout check. It then compares the masked lines with the expected file, one line
// at a time and then as a whole.
TEST_F(RescisorioDourado, ArquivoCompletoIgualAoRevisado) {
  // Second company (CEI): a worker with a service taker, alimony by value, a
  // dismissal date, a pending name change and complements of kinds 1 and 3.
  CopiarVinculo(13000000028, 2, 510000000013);
  Executar(QStringLiteral("UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET NU_TIPO_INSO_TMDR = 1, NU_INSCRICAO_TMDR = "
                          "11444777000161, CO_MOVIMENTACAO = 'I2', IC_AVISO_PREVIO = '2', DT_INICIO_AVISO_PRVO = "
                          "'2006-05-16', IC_CONSIGNADO = 'S' WHERE NU_PIS = 13000000028"));
  Executar(QStringLiteral("INSERT INTO QHBTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, IC_VAGA_PNE, "
                          "CO_CBO_REPOSICAO, IC_APP_EN_BELVO, NU_DDD_TEL_RCTDOR, NU_TEL_RCTDOR, END_EMAIL) VALUES (2, "
                          "510000000013, 13000000028, 1, '2000-01-03', '00422', ' 123ABC ', 'S', '004110', NULL, 31, "
                          "32225555, 'rh@beta.com.br')"));
  Executar(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET IC_TIPO_PNSO_ALMNA = 'V', VR_PENSAO_ALMNA = 150.25, "
                          "VR_AVISO_PREVIO = 900.00 WHERE NU_PIS = 13000000028"));
  Executar(QStringLiteral("INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO) "
                          "VALUES (2, 510000000013, 13000000028, 1, '2000-01-03', 406, 'BRUNO ANTIGO', 'N')"));
  // Adds two kind-1 complements and one kind-3 complement to the second company's bond.
  for (const char *c : {"1, 2005, 11, 20.10", "1, 2005, 12, 30.20", "3, 2006, 1, 5.55"})
    Executar(QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                            "VR_DEPOSITO) VALUES (2, 510000000013, 13000000028, 1, '2000-01-03', %1)")
                 .arg(QLatin1String(c)));

  TUtilitarios &u = Utilitarios();
  const auto relogio = u.Relogio;
  // The fixed clock makes time-derived fields repeat from run to run. The old clock is put back
  // before the ASSERT below, because a failing ASSERT leaves the test at once and would otherwise
  // keep the fixed clock for later tests.
  u.Relogio = [] { return QDateTime(QDate(2006, 6, 5), QTime(10, 20, 30)); };
  TArqRescisorio arq;
  const bool ok = Gerar(arq);
  u.Relogio = relogio;
  ASSERT_TRUE(ok) << arq.Mensagem.toStdString();

  // The independent layout check agrees with the file as written: every
  // company and file trailer against the records above it.
  const TConferenciaRescisorio conferencia =
      ConferirLeiauteRescisorio(LerDoEnvelope(saida.filePath(QStringLiteral("GuiaZORV.ZVF")), "GuiaZORV.ZV"));
  // On failure the layout check's errors are printed one per line.
  EXPECT_TRUE(conferencia.Valido()) << conferencia.Erros.join(QLatin1Char('\n')).toStdString();
  // Both company trailers were checked.
  EXPECT_EQ(conferencia.Empresas, 2);

  QByteArray obtido;
  for (const QString &l : LinhasDoEnvelope())
    obtido += Mascarar(l).toLatin1() + "\r\n";
  const QString esperado = QStringLiteral(ZORV_FIXTURES_DIR "/movimento/rescisorio.golden");
  // With ZORV_GRAVAR_DOURADO set, the expected file is overwritten with this output first, so the
  // comparison that follows reads back what was just written.
  if (qEnvironmentVariableIsSet("ZORV_GRAVAR_DOURADO")) {
    QFile f(esperado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(obtido);
  }
  QFile f(esperado);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "arquivo esperado ausente";
  const QByteArray conteudo = f.readAll();
  // Splitting on '\n' leaves the '\r' at the end of each piece and an empty last piece. The loop
  // names the first differing line, and the final comparison checks the bytes as a whole.
  const QList<QByteArray> a = obtido.split('\n');
  const QList<QByteArray> b = conteudo.split('\n');
  // Sizes are compared first with ASSERT so that the loop can index both lists.
  ASSERT_EQ(a.size(), b.size());
  for (qsizetype i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i], b[i]) << "linha " << i + 1;
  EXPECT_EQ(obtido, conteudo);
}

} // namespace

namespace {

// Drives the command line. simular reports the one bond and its totals and exits with 1 when the
// chosen company has no selected bond. fechar exits with 2 without a folder or with one that
// cannot be created, leaving the bond in state 1, and with a valid folder it closes with code
// 990245.
TEST_F(RescisorioCli, SimularEFechar) {
  Resultado s = Cli({QStringLiteral("--json"), QStringLiteral("simular")});
  EXPECT_EQ(s.saida, 0) << s.out.toStdString();
  // The JSON is checked as exact substrings, so key order and spacing are part of the expected
  // output.
  EXPECT_TRUE(s.out.contains(QStringLiteral("\"quantidade\": 1, \"falhas\": 0, \"total\": 779.31"))) << s.out.toStdString();
  EXPECT_TRUE(s.out.contains(QStringLiteral("\"base_multa\": 1178.76")));
  s = Cli({QStringLiteral("simular"), QStringLiteral("--empresa"), QStringLiteral("510000000013")});
  EXPECT_EQ(s.saida, 1); // no selected bond of that company
  EXPECT_TRUE(s.out.contains(QStringLiteral("Vínculos: 0")));

  // Without a folder, or with one that cannot be created: usage error, nothing done.
  EXPECT_EQ(Cli({QStringLiteral("fechar")}).saida, 2);
  // An empty regular file named "comum" means "comum/nada" cannot be created as a folder, and that
  // must also end with exit code 2.
  QFile arquivoComum(saida.filePath(QStringLiteral("comum")));
  ASSERT_TRUE(arquivoComum.open(QIODevice::WriteOnly));
  arquivoComum.close();
  EXPECT_EQ(Cli({QStringLiteral("fechar"), QStringLiteral("--saida"), saida.filePath(QStringLiteral("comum/nada"))}).saida, 2);
  arquivoComum.remove();
  // After both usage errors the bond is still in state 1.
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));

  const Resultado f = Cli({QStringLiteral("--json"), QStringLiteral("fechar"), QStringLiteral("--saida"), saida.path()});
  EXPECT_EQ(f.saida, 0) << f.out.toStdString();
  EXPECT_TRUE(f.out.contains(QStringLiteral("\"gerado\": true, \"codigo\": \"990245\""))) << f.out.toStdString();
  EXPECT_TRUE(f.out.contains(QStringLiteral("\"empresas\": 1, \"vinculos\": 1")));
  // The envelope written by the command yields six lines, as in UmaEmpresaUmTrabalhadorSeisLinhas.
  EXPECT_EQ(LinhasDoEnvelope().size(), 6);
  EXPECT_EQ(Texto(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QHBTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("2"));
}

} // namespace
