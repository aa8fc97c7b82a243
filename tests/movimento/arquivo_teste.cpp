// The text-file base: line splitting of Latin-1 files with any line end,
// opening and closing, and the inconsistency rows it records.

#include "base_teste.h"

#include "movimento/arquivo.h"
#include "util/divisorlinhas.h"

#include <QDir>
#include <QFile>

namespace {

TEST(ArquivoLinhas, QualquerFimDeLinhaLatin1) {
  struct TCaso {
    QByteArray dados;
    QStringList linhas;
  };
  // CR, LF and CR LF each end a line, and a final terminator adds no empty line. LF followed by CR
  // is two ends with an empty line between them, while CR LF is one end. A lone CR LF gives one
  // empty line, and empty input gives none.
  const TCaso casos[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"JOS\xC9\r\n", {QStringLiteral("JOSÉ")}},
  };
  for (const TCaso &c : casos) {
    EXPECT_EQ(DividirLinhasLatin1(c.dados), c.linhas) << c.dados.toStdString();
    // The same text arriving in pieces (a file read block by block), cut
    // at every place, a CR LF between two pieces included.
    for (qsizetype corte = 0; corte <= c.dados.size(); ++corte)
      for (qsizetype segundo = corte; segundo <= c.dados.size(); ++segundo) {
        // As text lines, and kept as bytes.
        TDivisorLinhas texto;
        // With a TLinhasLatin1 given, the divider stores the lines there as bytes, and Concluir
        // returns an empty list, as checked below.
        TLinhasLatin1 compactas;
        TDivisorLinhas bytes(&compactas);
        // Both dividers receive exactly the same three pieces.
        for (TDivisorLinhas *d : {&texto, &bytes}) {
          d->Acrescentar(c.dados.constData(), corte);
          d->Acrescentar(c.dados.constData() + corte, segundo - corte);
          d->Acrescentar(c.dados.constData() + segundo, c.dados.size() - segundo);
        }
        EXPECT_EQ(texto.Concluir(), c.linhas) << c.dados.toStdString() << " cortes " << corte << ", " << segundo;
        EXPECT_TRUE(bytes.Concluir().isEmpty());
        EXPECT_EQ(compactas.Lista(), c.linhas) << c.dados.toStdString() << " cortes " << corte << ", " << segundo;
      }
  }
}

TEST(ArquivoLinhas, LinhasGuardadasComoBytesPerdemSoOsBrancosFinais) {
  TLinhasLatin1 linhas;
  TDivisorLinhas d(&linhas);
  // Trailing blanks, a line of only spaces, inner spaces, a leading tab and a last line with no
  // terminator are all mixed here.
  const QByteArray dados("a  \r\n   \r\n\tb c \t \r\nJOS\xC9 ");
  d.Acrescentar(dados.constData(), dados.size());
  d.Concluir();
  // Only trailing spaces go. The line with a tab, a space and a final space loses that final space
  // but keeps the tab before it, and the all-space line becomes empty.
  linhas.RemoverBrancosFinais();
  EXPECT_EQ(linhas.Lista(), QStringList({"a", "", "\tb c \t", QStringLiteral("JOSÉ")}));
  // Vista gives a Latin-1 view of the stored line, and mid(1, 3) skips its leading tab.
  EXPECT_EQ(linhas.Vista(2).mid(1, 3), QLatin1StringView("b c"));
}

class ArquivoTeste : public TesteComBase {};

TEST_F(ArquivoTeste, AbrirLeituraRecusaSemMostrarNada) {
  TArquivo a;
  // With an empty NomeArquivo, both the path check and the opening fail.
  EXPECT_FALSE(a.ValidarCaminho(true)); // no name
  EXPECT_FALSE(a.AbrirLeitura());
  a.NomeArquivo = pasta->Caminho() + QStringLiteral("nao_existe/ZORV.re");
  EXPECT_FALSE(a.ValidarCaminho(false));
  EXPECT_FALSE(a.AbrirLeitura());
  a.NomeArquivo = pasta->Caminho() + QStringLiteral("ausente.txt"); // folder exists, file does not
  // The folder exists, so the path check passes even though the file does not, yet opening still
  // fails.
  EXPECT_TRUE(a.ValidarCaminho(true));
  EXPECT_FALSE(a.AbrirLeitura());
  EXPECT_FALSE(a.Aberto());
  // Opening fails on a directory as well, and the object stays closed.
  a.NomeArquivo = pasta->Caminho() + QStringLiteral("BD"); // a folder
  EXPECT_FALSE(a.AbrirLeitura());
  EXPECT_FALSE(a.Aberto());

  const QString arquivo = pasta->Caminho() + QStringLiteral("linhas.txt");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file mixes CR LF, CR and LF endings and holds one Latin-1 accented byte, which is read
    // back as the expected três.
    f.write("um\r\ndois\rtr\xEAs\n");
  }
  a.Fechar(); // nothing open: nothing happens
  a.NomeArquivo = arquivo;
  ASSERT_TRUE(a.AbrirLeitura());
  EXPECT_TRUE(a.Aberto());
  // Modo reports L after opening for reading.
  EXPECT_EQ(a.Modo(), QLatin1Char('L'));
  EXPECT_EQ(a.Linhas, (QStringList{"um", "dois", QStringLiteral("três")}));
  // Once the file is open, a second opening fails; ValidarCaminho(true) then fails while
  // ValidarCaminho(false) passes.
  EXPECT_FALSE(a.AbrirLeitura()); // already open
  EXPECT_FALSE(a.ValidarCaminho(true));
  EXPECT_TRUE(a.ValidarCaminho(false));
  a.Fechar();
  EXPECT_FALSE(a.Aberto());
  // After closing, Processar and Gerar on the base class both return false.
  EXPECT_FALSE(a.Processar());
  EXPECT_FALSE(a.Gerar());
  a.ExcluirArquivo();
  EXPECT_FALSE(QFile::exists(arquivo));
  // Deleting a file that is already gone neither throws nor fails the test.
  a.ExcluirArquivo(); // already gone: nothing happens
}

TEST_F(ArquivoTeste, AnotarGravaALinhaELimparSoOTipoDoArquivo) {
  TArquivo a;
  a.NumeroArquivo = 2;
  // NU_ARQUIVO comes from NumeroArquivo. Of the 80-character line only the first 70 characters are
  // stored, and the date 01022010 is stored as 01/02/2010. The last two arguments, 11 and 7,
  // become the message number and the line number.
  a.AnotarInconsistencia(QString(80, QLatin1Char('X')), QStringLiteral("40"), QStringLiteral("MARIA"),
                         QStringLiteral("01022010"), QStringLiteral("01"), QStringLiteral("12000000004"),
                         QStringLiteral("EMPRESA"), QStringLiteral("11222333000181"), QStringLiteral("1"),
                         QStringLiteral("DECLARANTE"), QStringLiteral("11222333000181"), QStringLiteral("1"), 11, 7);
  // Mensagem holds the message code padded to four digits, so 11 becomes 0011.
  EXPECT_EQ(a.Mensagem, QStringLiteral("0011"));
  auto d = conexao->AbrirConsulta(QStringLiteral(
      "SELECT NU_MENSAGEM, NU_ARQUIVO, CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NO_EMPREGADO, "
      "DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, CO_PIS_INCONSISTENCIA, NO_RAZAO_SOCIAL, "
      "NU_INSCRICAO_EMPRESA, NU_TIPO_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, "
      "NU_TIPO_INSCRICAO_RSPNL_INCNA FROM QHBTBG18_INCONSISTENCIA_ARQUIVO"));
  ASSERT_EQ(d->RecordCount(), 1);
  QStringList v;
  for (int i = 0; i < d->FieldCount(); ++i)
    v << d->Campo(i).AsString();
  EXPECT_EQ(v, (QStringList{"11", "2", "40", "7", QString(70, QLatin1Char('X')), "MARIA", "01/02/2010", "01",
                            "12000000004", "EMPRESA", "11222333000181", "1", "DECLARANTE", "11222333000181", "1"}));

  // A code without text ends the run with 0396 and records nothing.
  EXPECT_THROW(a.AnotarInconsistencia({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 9999, 1), EArquivoInterrompido);
  EXPECT_EQ(a.Mensagem, QStringLiteral("0396"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG18_INCONSISTENCIA_ARQUIVO")), 1);

  // Rows recorded inside a transaction that is rolled back survive it.
  TArquivo b;
  b.NumeroArquivo = 1;
  // The row recorded here outlives the rollback, so the recording is not part of the caller's
  // transaction.
  conexao->IniciarTransacao();
  b.AnotarInconsistencia(QStringLiteral("C"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 11, 1);
  conexao->DesfazerTransacao();
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1")), 1);
  // Only rows for this object's NumeroArquivo, here 1, are deleted; the row of file 2 stays.
  b.LimparInconsistencias();
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT * FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2")), 1);
}

} // namespace
