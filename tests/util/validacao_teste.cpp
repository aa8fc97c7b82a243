// Character tests, name rules, reading numbers and dates, conversions with
// their error state, CNPJ and CEI check digits, index control files.

#include "util/utilitarios.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One boolean check: the name shown by SCOPED_TRACE, the value the call returned and the value
// expected. The call runs while the initializer list is built, so every call in a list has
// finished before Conferir compares the first case.
struct CasoLogico {
  const char *caso;
  bool obtido;
  bool esperado;
};

// Each comparison is an EXPECT, so a failing case does not stop the rest, and the trace puts that
// case's name on the failure report.
void Conferir(const std::vector<CasoLogico> &casos) {
  for (const CasoLogico &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(c.obtido, c.esperado);
  }
}

// The literals go through fromUtf8 so accented letters and the non-ASCII digit reach the methods
// as single real characters rather than raw bytes.
QString T(const char *texto) { return QString::fromUtf8(texto); }

} // namespace

TEST(ValidacaoCaracteres, TestesDeClasse) {
  TUtilitarios u;
  Conferir({
      {"numerico vazio", u.EhNumerico(QString()), true},
      {"numerico", u.EhNumerico(T("0123")), true},
      {"numerico com letra", u.EhNumerico(T("12a")), false},
      {"numerico com branco", u.EhNumerico(T("1 2")), false},
      {"numerico com sinal", u.EhNumerico(T("-12")), false},
      {"digito nao ASCII", u.EhNumerico(T("1\u0663")), false},
      {"alfabetico vazio", u.EhAlfabetico(QString()), true},
      {"alfabetico com branco", u.EhAlfabetico(T("Ab c")), true},
      {"alfabetico acentuado", u.EhAlfabetico(T("José")), false},
      {"alfabetico com digito", u.EhAlfabetico(T("A1")), false},
      {"zeros", u.TodosZeros(T("000"), 3), true},
      {"zeros tamanho errado", u.TodosZeros(T("000"), 4), false},
      {"zeros com um", u.TodosZeros(T("010"), 3), false},
      {"noves", u.TodosNoves(T("99"), 2), true},
      {"noves com oito", u.TodosNoves(T("98"), 2), false},
      {"noves vazio", u.TodosNoves(QString(), 0), true},
      {"brancos simples", u.SemBrancosDuplos(T("A B C")), true},
      {"brancos duplos", u.SemBrancosDuplos(T("A  B")), false},
      {"repeticao vazio", u.SemRepeticaoTotal(QString()), true},
      {"repeticao um caractere", u.SemRepeticaoTotal(T("a")), false},
      {"repeticao sem caixa", u.SemRepeticaoTotal(T("aAaA")), false},
      {"repeticao aparada", u.SemRepeticaoTotal(T(" bb ")), false},
      {"repeticao variada", u.SemRepeticaoTotal(T("ab")), true},
      {"contem apos inicio", u.ContemAposInicio(T("B"), T("ABC")), true},
      {"so no inicio", u.ContemAposInicio(T("A"), T("ABC")), false},
      {"no inicio e depois", u.ContemAposInicio(T("A"), T("ABA")), true},
      {"parte vazia", u.ContemAposInicio(QString(), T("ABC")), false},
      {"ausente", u.ContemAposInicio(T("X"), T("ABC")), false},
      {"vazio de brancos", u.EstaVazio(T("   ")), true},
      {"vazio", u.EstaVazio(QString()), true},
      {"nao vazio", u.EstaVazio(T(" a")), false},
      {"iguais vazio", u.TodosIguais(QString()), true},
      {"iguais um", u.TodosIguais(T("x")), true},
      {"iguais", u.TodosIguais(T("xxx")), true},
      {"iguais com caixa diferente", u.TodosIguais(T("xXx")), false},
  });
}

// NomeValido accepts ASCII letters, digits and single blanks, with trailing blanks allowed. It
// refuses a leading blank, a single letter, hyphens, accents and one letter repeated in any case.
// NomeComposto needs a second word, and neither the first nor the last word may be a single
// letter, though a middle one may.
TEST(ValidacaoNomes, NomeValidoENomeComposto) {
  TUtilitarios u;
  Conferir({
      {"tres palavras e digito", u.NomeValido(T("MARIA DA SILVA 2")), true},
      {"minusculas", u.NomeValido(T("maria da silva")), true},
      {"brancos no fim", u.NomeValido(T("MARIA ")), true},
      {"acentuado", u.NomeValido(T("JOSÉ")), false},
      {"acentuado minusculo", u.NomeValido(T("joão silva")), false},
      {"comeca com branco", u.NomeValido(T(" MARIA")), false},
      {"quatro letras iguais", u.NomeValido(T("AAAA")), false},
      {"iguais sem caixa", u.NomeValido(T("aAaA")), false},
      {"uma letra", u.NomeValido(T("A")), false},
      {"vazio", u.NomeValido(QString()), false},
      {"brancos duplos", u.NomeValido(T("MARIA  SILVA")), false},
      {"hifen", u.NomeValido(T("MARIA-SILVA")), false},
      {"composto com meio de uma letra", u.NomeComposto(T("JOAO D SILVA")), true},
      {"composto simples", u.NomeComposto(T("JOAO SILVA")), true},
      {"ultima palavra de uma letra", u.NomeComposto(T("JOAO S")), false},
      {"uma palavra e branco", u.NomeComposto(T("JOAO ")), false},
      {"comeca com branco", u.NomeComposto(T(" JOAO SILVA")), false},
      {"primeira de uma letra", u.NomeComposto(T("J SILVA")), false},
      {"uma palavra", u.NomeComposto(T("JOAO")), false},
      {"vazio", u.NomeComposto(QString()), false},
  });
}

// Neither reader fails on bad input: text with a fraction, letter or inner blank, empty text, a
// lone sign, or a value out of range all read as 0. Leading blanks are accepted.
TEST(ValidacaoNumeros, LeituraSemFalha) {
  TUtilitarios u;
  struct CasoInteiro {
    const char *texto;
    // This is held as qint64 only so both columns compare with the same type; every expected value
    // here fits in an int.
    qint64 inteiro32;
    qint64 inteiro64;
  };
  // The edges sit at each type's limits. 2147483648 is 0 for the 32-bit reader but readable as
  // 64-bit, and one past the qint64 maximum is 0 for both, while each type's minimum itself reads
  // back.
  const CasoInteiro inteiros[] = {
      {"123", 123, 123},
      {"-45", -45, -45},
      {"  7", 7, 7},
      {"1.5", 0, 0},
      {"12a", 0, 0},
      {"1 2", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 0, 2147483648LL},
      {"-2147483648", std::numeric_limits<int>::min(), -2147483648LL},
      {"9223372036854775807", 0, std::numeric_limits<qint64>::max()},
      {"9223372036854775808", 0, 0},
      {"-9223372036854775808", 0, std::numeric_limits<qint64>::min()},
  };
  for (const CasoInteiro &c : inteiros) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(u.TextoParaInteiro(T(c.texto)), c.inteiro32);
    EXPECT_EQ(u.TextoParaInteiro64(T(c.texto)), c.inteiro64);
  }
  struct CasoReal {
    const char *texto;
    double valor;
  };
  // TextoParaReal takes '.' as a thousands separator and ',' as the decimal mark. So "12.5" drops
  // the dot and gives 125, and a second comma makes the whole text 0. Outer blanks, a bare ",5"
  // and an exponent are accepted.
  const CasoReal reais[] = {
      {"1.234,56", 1234.56}, {"12,5", 12.5}, {"-3", -3.0}, {" 2,5 ", 2.5}, {",5", 0.5},
      {"abc", 0.0},          {"", 0.0},      {"1,2,3", 0.0}, {"12.5", 125.0}, {"1e3", 1000.0},
  };
  for (const CasoReal &c : reais) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(u.TextoParaReal(T(c.texto)), c.valor);
  }
}

// A failed conversion stores the code "0011" in ErroConversao and the text in ValorErroConversao.
// Empty text converts to 0 with no error.
TEST(ValidacaoConversoes, ErroDeConversaoNumerica) {
  TUtilitarios u;
  EXPECT_EQ(u.ConverterInteiro(T("1 2")), 0);
  EXPECT_EQ(u.ErroConversao, T("0011"));
  EXPECT_EQ(u.ValorErroConversao, T("1 2"));

  // A good conversion clears the code but keeps the failed text.
  EXPECT_EQ(u.ConverterInteiro(QString()), 0);
  EXPECT_TRUE(u.ErroConversao.isEmpty());
  EXPECT_EQ(u.ValorErroConversao, T("1 2"));
  EXPECT_EQ(u.ConverterInteiro(T("0042")), 42);
  EXPECT_TRUE(u.ErroConversao.isEmpty());

  EXPECT_EQ(u.ConverterReal(T("12,5")), 0.0); // only digits are accepted
  EXPECT_EQ(u.ErroConversao, T("0011"));
  EXPECT_EQ(u.ValorErroConversao, T("12,5"));
  EXPECT_EQ(u.ConverterReal(T("125")), 125.0);
  EXPECT_TRUE(u.ErroConversao.isEmpty());

  // The error code is set by hand first, to show that ConverterQuantidade clears it on success.
  u.ErroConversao = T("0011");
  // The last two digits are decimals: 000000001212345 reads as 1212345, and 1212345 / 100 =
  // 12123.45; likewise 50 / 100 = 0.5.
  EXPECT_DOUBLE_EQ(u.ConverterQuantidade(T("000000001212345")), 12123.45);
  EXPECT_TRUE(u.ErroConversao.isEmpty());
  EXPECT_DOUBLE_EQ(u.ConverterQuantidade(T("000000000300000")), 3000.0);
  EXPECT_DOUBLE_EQ(u.ConverterQuantidade(T("000000000000050")), 0.5);
}

// Empty text and all zeros give NullDate, while a day that does not exist or text of nine
// characters gives DataInvalida. Slashes are not needed, and anoPrimeiro switches the reading to
// year, month, day.
TEST(ValidacaoDatas, TextoParaData) {
  TUtilitarios u;
  struct Caso {
    const char *texto;
    bool anoPrimeiro;
    double esperado;
  };
  const Caso casos[] = {
      {"00/00/0000", false, NullDate},
      {"", false, NullDate},
      {"31/02/2020", false, DataInvalida},
      {"31/01/2020", false, CodificarData(2020, 1, 31)},
      {"31012020", false, CodificarData(2020, 1, 31)},
      {"1/2/2020", false, DataInvalida}, // digits 122020 read as 00/12/2020
      {"20200131", true, CodificarData(2020, 1, 31)},
      {"20200231", true, DataInvalida},
      {"00000000", true, NullDate},
      {"123456789", false, DataInvalida},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(u.TextoParaData(T(c.texto), c.anoPrimeiro), c.esperado);
  }
}

// Zero, 31/12/1899 and 01/01/1900 all give 2. DataInvalida and any value past 31/12/9999 give 1.
// NullDate and ordinary dates give 0, and the time of day does not change the result.
TEST(ValidacaoDatas, ClassificarData) {
  TUtilitarios u;
  struct Caso {
    const char *caso;
    double data;
    int esperado;
  };
  const Caso casos[] = {
      {"01/01/1900", CodificarData(1900, 1, 1), 2},
      {"02/01/1900", CodificarData(1900, 1, 2), 0},
      {"01/02/1900", CodificarData(1900, 2, 1), 0},
      {"31/12/1899", CodificarData(1899, 12, 31), 2},
      {"dia zero", 0.0, 2},
      {"data invalida", DataInvalida, 1},
      {"data vazia", NullDate, 0},
      {"15/03/2020 com hora", CodificarDataHora(2020, 3, 15, 10, 0, 0), 0},
      {"alem de qualquer calendario", 1.0e9, 1},
      {"31/12/9999", CodificarData(9999, 12, 31), 0},
      {"ano de cinco algarismos", CodificarData(9999, 12, 31) + 1, 1},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(u.ClassificarData(c.data), c.esperado);
  }
}

// The third argument receives the text to display. On failure ErroConversao becomes "0212",
// ValorErroConversao takes the input as given, and the display becomes 00/00/0000. The input is
// trimmed and only its first eight characters are used, so 310120201 shows 31/01/2020. Blank or
// all-zero input, or seven characters or fewer, shows 00/00/0000 with no error.
TEST(ValidacaoDatas, ValidarDataTexto) {
  TUtilitarios u;
  struct Caso {
    const char *texto;
    bool anoPrimeiro;
    const char *exibido;
    const char *erro;
  };
  const Caso casos[] = {
      {"31/01/2020", false, "00/00/0000", "0212"}, // not an integer
      {"31022020", false, "00/00/0000", "0212"},   // no such day
      {"31012020", false, "31/01/2020", ""},
      {"29022020", false, "29/02/2020", ""},
      {"29022019", false, "00/00/0000", "0212"},
      {"01010000", false, "00/00/0000", "0212"}, // year 0
      {"00002020", false, "00/00/0000", "0212"},
      {" 31012020 ", false, "31/01/2020", ""},
      {"310120201", false, "31/01/2020", ""},   // the first eight
      {"3I012020", false, "00/00/0000", "0212"},
      {"3101 2020", false, "00/00/0000", "0212"},
      {"20200231", true, "1", ""},
      {"20200131", true, "31/01/2020", ""},
      {"00000000", false, "00/00/0000", ""},
      {"1234567", false, "00/00/0000", ""}, // seven characters or fewer
      {"", false, "00/00/0000", ""},
      {"        ", false, "00/00/0000", ""},
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(c.texto);
    // The failed text is cleared first so the check below proves this call stored it, rather than
    // an earlier case.
    u.ValorErroConversao.clear();
    // Starting from "x" shows that the method writes the display value on every path, the
    // error-free blank cases included.
    QString exibido = T("x");
    u.ValidarDataTexto(T(c.texto), c.anoPrimeiro, exibido);
    EXPECT_EQ(exibido, T(c.exibido));
    EXPECT_EQ(u.ErroConversao, T(c.erro));
    if (*c.erro)
      EXPECT_EQ(u.ValorErroConversao, T(c.texto));
  }
}

TEST(ValidacaoInscricoes, CnpjECei) {
  TUtilitarios u;
  // ValidarCnpj takes the number, so leading zeros are implied and 191 is accepted. Zero, negative
  // numbers and 15 digits are refused. ValidarCei likewise refuses zero, negatives and 13 digits.
  Conferir({
      {"cnpj bem formado", u.ValidarCnpj(11444777000161LL), true},
      {"cnpj de zeros a esquerda", u.ValidarCnpj(191), true},
      {"cnpj zero", u.ValidarCnpj(0), false},
      {"cnpj segundo digito errado", u.ValidarCnpj(11444777000162LL), false},
      {"cnpj primeiro digito errado", u.ValidarCnpj(11444777000171LL), false},
      {"cnpj negativo", u.ValidarCnpj(-11444777000161LL), false},
      {"cnpj de 15 digitos", u.ValidarCnpj(111444777000161LL), false},
      // Digits that come from a remainder of 0 or 1 (both are 0): the first
      // from 0 and the second from 1, then the other way round. The wrong
      // ones put 1 there; a wrong first digit is followed by the second
      // digit that would be right after it, so only the first can refuse it.
      {"cnpj resto 0 no primeiro e 1 no segundo", u.ValidarCnpj(95341298000100LL), true},
      {"cnpj resto 1 no primeiro e 0 no segundo", u.ValidarCnpj(18941925000100LL), true},
      {"cnpj resto 0 no primeiro, digito 1", u.ValidarCnpj(95341298000118LL), false},
      {"cnpj resto 1 no segundo, digito 1", u.ValidarCnpj(95341298000101LL), false},
      {"cnpj resto 1 no primeiro, digito 1", u.ValidarCnpj(18941925000119LL), false},
      {"cnpj resto 0 no segundo, digito 1", u.ValidarCnpj(18941925000101LL), false},
      {"cei soma de um digito", u.ValidarCei(100000000003LL), true},
      {"cei soma de dois digitos", u.ValidarCei(200000000005LL), true},
      {"cei dezena mais unidade igual a 10", u.ValidarCei(123456789010LL), true},
      {"cei digito errado", u.ValidarCei(100000000004LL), false},
      {"cei dezena mais unidade igual a 10, digito errado", u.ValidarCei(123456789011LL), false},
      // A sum of 10 has two digits (1 + 0 = 1, digit 9); a sum of 29 gives 11, whose last digit 1 gives 9.
      {"cei soma 10", u.ValidarCei(103000000009LL), true},
      {"cei soma 10, digito errado", u.ValidarCei(103000000000LL), false},
      {"cei dezena mais unidade igual a 11", u.ValidarCei(401000000009LL), true},
      {"cei dezena mais unidade igual a 11, digito errado", u.ValidarCei(401000000001LL), false},
      {"cei zero", u.ValidarCei(0), false},
      {"cei de 13 digitos", u.ValidarCei(1234567890100LL), false},
      {"cei negativo", u.ValidarCei(-100000000003LL), false},
  });
}

// CalcularControleArquivo reads the modification time and returns -1 when the file is missing.
// Day, month, two-digit year, hour and minute make 0503211407, and the digit sum appended as 023
// gives 0503211407023, which as an integer loses its leading zero. ConferirArquivoControle
// compares that value with the first line of the control file.
TEST(ValidacaoArquivos, ConferirArquivoControle) {
  TUtilitarios u;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString tabela = dir.filePath(QStringLiteral("INDICE.TXT"));
  {
    QFile f(tabela);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("INSERT INTO X VALUES (1);\r\n");
    f.close();
    // The content is written and the file closed before the time is set, so no later write moves
    // the modification time. Qt sets the time only on an open file, hence the reopen.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 5), QTime(14, 7, 33)), QFileDevice::FileModificationTime));
  }
  // 05 03 21 14 07, then the sum of those ten digits (23) with three digits.
  EXPECT_EQ(u.CalcularControleArquivo(tabela), 503211407023LL);
  EXPECT_EQ(u.CalcularControleArquivo(dir.filePath(QStringLiteral("falta.txt"))), -1);

  // The QFile closes when the lambda returns, so the content is on disk before the check reads it.
  // WriteOnly truncates, so reusing one name leaves each case only its own bytes.
  auto escrever = [&](const QString &nome, const QByteArray &conteudo) {
    QFile f(dir.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return dir.filePath(nome);
  };
  const QString bom = escrever(QStringLiteral("bom.ctl"), "0503211407023\r\noutra linha\r\n");
  const QString errado = escrever(QStringLiteral("errado.ctl"), "0503211407024\r\n");
  const QString ilegivel = escrever(QStringLiteral("ilegivel.ctl"), "abc\r\n");
  const QString vazio = escrever(QStringLiteral("vazio.ctl"), "");

  // Lines after the first are ignored. A wrong number, unreadable text, an empty file, or a
  // missing control or table file all give false.
  EXPECT_TRUE(u.ConferirArquivoControle(tabela, bom));
  EXPECT_FALSE(u.ConferirArquivoControle(tabela, errado));
  EXPECT_FALSE(u.ConferirArquivoControle(tabela, ilegivel));
  EXPECT_FALSE(u.ConferirArquivoControle(tabela, vazio));
  EXPECT_FALSE(u.ConferirArquivoControle(tabela, dir.filePath(QStringLiteral("falta.ctl"))));
  EXPECT_FALSE(u.ConferirArquivoControle(dir.filePath(QStringLiteral("falta.txt")), bom));

  // The first line under the rule of line ends of every file from outside.
  const struct {
    const char *nome;
    QByteArray conteudo;
    bool confere;
  } casos[] = {
      {"CR sozinho", "0503211407023\routra linha\r", true},
      {"marca UTF-8", "\xEF\xBB\xBF" "0503211407023\r\n", true},
      {"Ctrl-Z final", "0503211407023\r\n\x1a", true},
      {"Ctrl-Z colado ao número", "0503211407023\x1a", true},
      {"primeira linha vazia", "\r\n0503211407023\r\n", false},
      {"Ctrl-Z antes do número", "\x1a" "0503211407023\r\n", false},
  };
  // A lone CR ends the line, and a leading UTF-8 mark and a Ctrl-Z after the number are dropped.
  // An empty first line or a Ctrl-Z before the number still fails, since only the first line is
  // read.
  for (const auto &c : casos)
    EXPECT_EQ(u.ConferirArquivoControle(tabela, escrever(QStringLiteral("caso.ctl"), c.conteudo)), c.confere) << c.nome;
}
