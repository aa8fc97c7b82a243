// SQL literals, number and text formatting, document masks, display dates,
// working folders.

#include "base/ambiente.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One named case: the text the code under test already produced and the text it must equal; the
// name is shown on failure.
struct CasoTexto {
  const char *caso;
  QString obtido;
  QString esperado;
};

// Each case is checked under its own SCOPED_TRACE, and EXPECT_EQ does not stop the loop, so one
// run reports every mismatching case by name, not just the first.
void Conferir(const std::vector<CasoTexto> &casos) {
  for (const CasoTexto &c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(c.obtido, c.esperado);
  }
}

// The milliseconds default to 0. The result is the same day-number double that CodificarDataHora
// gives, which is the form the date formatters take.
double DataHora(int a, int m, int d, int h, int mi, int s, int ms = 0) {
  return CodificarDataHora(a, m, d, h, mi, s, ms);
}

} // namespace

// Empty or blank text, numeric zero, and dates at or below NullDate all give a null literal. Dates
// give it as "NULL" and the other types as "Null", so the two spellings differ.
TEST(FormatacaoSql, LiteraisDeCadaTipo) {
  TUtilitarios u;
  // Reals print with up to 15 significant digits (1/3 gives fifteen 3s). They stay in fixed
  // notation down to 0.0001, and switch to E notation for 1E-5 and for 1.5E20. Dates before day
  // zero (1850) still format correctly, time included. The call with only the value, 0.99995 s
  // past 23:59:59, yields the next day: that fraction is carried, not cut.
  Conferir({
      {"texto de brancos", u.FormatarTextoSql(QStringLiteral("  ")), QStringLiteral("Null")},
      {"texto vazio", u.FormatarTextoSql(QString()), QStringLiteral("Null")},
      {"aspas dobradas", u.FormatarTextoSql(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'")},
      {"texto sem aparar", u.FormatarTextoSql(QStringLiteral(" a ")), QStringLiteral("' a '")},
      {"logico verdadeiro", u.FormatarLogicoSql(true), QStringLiteral("'S'")},
      {"logico falso", u.FormatarLogicoSql(false), QStringLiteral("'N'")},
      {"inteiro zero", u.FormatarInteiroSql(0), QStringLiteral("Null")},
      {"inteiro negativo", u.FormatarInteiroSql(-15), QStringLiteral("-15")},
      {"inteiro64 zero", u.FormatarInteiro64Sql(0), QStringLiteral("Null")},
      {"inteiro64 grande", u.FormatarInteiro64Sql(11444777000161LL), QStringLiteral("11444777000161")},
      {"real zero", u.FormatarRealSql(0.0), QStringLiteral("Null")},
      {"real 0.1", u.FormatarRealSql(0.1), QStringLiteral("0.1")},
      {"real 1234.5", u.FormatarRealSql(1234.5), QStringLiteral("1234.5")},
      {"real negativo", u.FormatarRealSql(-2.75), QStringLiteral("-2.75")},
      {"real de 15 digitos", u.FormatarRealSql(1.0 / 3.0), QStringLiteral("0.333333333333333")},
      {"real 0.0001 fixo", u.FormatarRealSql(0.0001), QStringLiteral("0.0001")},
      {"real pequeno cientifico", u.FormatarRealSql(0.00001), QStringLiteral("1E-5")},
      {"real grande cientifico", u.FormatarRealSql(1.5e20), QStringLiteral("1.5E20")},
      {"data vazia", u.FormatarDataSql(NullDate, true, false), QStringLiteral("NULL")},
      {"abaixo da data vazia", u.FormatarDataSql(NullDate - 1, false, false), QStringLiteral("NULL")},
      {"dia zero", u.FormatarDataSql(0.0, true, false), QStringLiteral("'1899-12-30'")},
      {"so data ignora a hora", u.FormatarDataSql(DataHora(2020, 3, 5, 13, 4, 7), true, false),
       QStringLiteral("'2020-03-05'")},
      {"data e hora", u.FormatarDataSql(DataHora(2020, 3, 5, 13, 4, 7), false, false),
       QStringLiteral("'2020-03-05 13:04:07'")},
      {"com milissegundos", u.FormatarDataSql(DataHora(2020, 3, 5, 13, 4, 7, 25), false, true),
       QStringLiteral("'2020-03-05 13:04:07.025'")},
      {"so data antes de 1899", u.FormatarDataSql(DataHora(1850, 6, 1, 6, 0, 0), true, false),
       QStringLiteral("'1850-06-01'")},
      {"so data no ultimo instante do dia", u.FormatarDataSql(DataHora(2020, 3, 5, 23, 59, 59) + 0.99995 / 86400.0),
       QStringLiteral("'2020-03-06'")},
      {"antes de 1899 com hora", u.FormatarDataSql(DataHora(1850, 6, 1, 6, 0, 0), false, false),
       QStringLiteral("'1850-06-01 06:00:00'")},
  });
}

// Two-place rounding goes away from zero on exact ties: 0.125 and -0.125 are exact in binary and
// give 0.13 and -0.13. The double nearest 2.675 lies just below it, so it gives 2.67. A negative
// value that rounds to zero prints without a sign. The display form rounds before grouping, so
// 999.999 becomes 1.000,00 with dot thousands and comma decimals.
TEST(FormatacaoNumeros, ValoresComDuasCasas) {
  TUtilitarios u;
  Conferir({
      {"ponto zero", u.FormatarValorPonto(0), QStringLiteral("0.00")},
      {"ponto negativo", u.FormatarValorPonto(-7), QStringLiteral("-7.00")},
      {"ponto uma casa", u.FormatarValorPonto(1234.5), QStringLiteral("1234.50")},
      {"empate exato arredonda para longe do zero", u.FormatarValorPonto(0.125), QStringLiteral("0.13")},
      {"empate negativo", u.FormatarValorPonto(-0.125), QStringLiteral("-0.13")},
      {"2.675 binario abaixo do meio", u.FormatarValorPonto(2.675), QStringLiteral("2.67")},
      {"negativo que arredonda a zero", u.FormatarValorPonto(-0.001), QStringLiteral("0.00")},
      {"exibicao milhar", u.FormatarValorExibicao(1234.5), QStringLiteral("1.234,50")},
      {"exibicao milhoes", u.FormatarValorExibicao(1234567.891), QStringLiteral("1.234.567,89")},
      {"exibicao negativo", u.FormatarValorExibicao(-1234.5), QStringLiteral("-1.234,50")},
      {"exibicao arredonda para o milhar", u.FormatarValorExibicao(999.999), QStringLiteral("1.000,00")},
      {"exibicao centena", u.FormatarValorExibicao(100), QStringLiteral("100,00")},
      {"doze", u.FormatarDoze(123), QStringLiteral("000000000123")},
      {"doze de zero", u.FormatarDoze(0), QStringLiteral("000000000000")},
  });
}

// PreencherZerosEsquerda only pads and never cuts. AjustarTamanho pads on the chosen side, but
// whichever side is chosen, an excess is cut from the right, keeping the first characters; width 0
// gives empty. PrimeiroCaractere of empty text gives one blank. Inteiro64OuTexto uses the number
// only when it is positive. TextoSeNaoZero empties all-zero and non-numeric text. SomenteDigitos
// keeps only ASCII 0-9: Arabic-Indic and superscript digits are dropped.
TEST(FormatacaoTexto, PreenchimentoECorte) {
  TUtilitarios u;
  Conferir({
      {"zeros ate a largura", u.PreencherZerosEsquerda(QStringLiteral("12"), 5), QStringLiteral("00012")},
      {"zeros nunca cortam", u.PreencherZerosEsquerda(QStringLiteral("123456"), 3), QStringLiteral("123456")},
      {"ajusta a esquerda", u.AjustarTamanho(QStringLiteral("ABC"), QLatin1Char('0'), 5, true),
       QStringLiteral("00ABC")},
      {"corta o excesso", u.AjustarTamanho(QStringLiteral("ABCDEF"), QLatin1Char('0'), 5, true),
       QStringLiteral("ABCDE")},
      {"corta o excesso a direita", u.AjustarTamanho(QStringLiteral("ABCDEF"), QLatin1Char('0'), 5, false),
       QStringLiteral("ABCDE")},
      {"ajusta a direita", u.AjustarTamanho(QStringLiteral("AB"), QLatin1Char('*'), 4, false), QStringLiteral("AB**")},
      {"largura zero", u.AjustarTamanho(QStringLiteral("AB"), QLatin1Char('*'), 0, false), QString()},
      {"brancos a esquerda", u.AjustarTamanhoBrancos(QStringLiteral("X"), 3, true), QStringLiteral("  X")},
      {"brancos a direita", u.AjustarTamanhoBrancos(QStringLiteral("X"), 3, false), QStringLiteral("X  ")},
      {"primeiro de vazio", u.PrimeiroCaractere(QString()), QStringLiteral(" ")},
      {"primeiro", u.PrimeiroCaractere(QStringLiteral("Zeta")), QStringLiteral("Z")},
      {"inteiro positivo", u.Inteiro64OuTexto(QStringLiteral("x"), 15), QStringLiteral("15")},
      {"inteiro zero da o texto", u.Inteiro64OuTexto(QStringLiteral("x"), 0), QStringLiteral("x")},
      {"inteiro negativo da o texto", u.Inteiro64OuTexto(QStringLiteral("x"), -3), QStringLiteral("x")},
      {"texto com valor", u.TextoSeNaoZero(QStringLiteral("007")), QStringLiteral("007")},
      {"texto de zeros", u.TextoSeNaoZero(QStringLiteral("000")), QString()},
      {"texto nao numerico", u.TextoSeNaoZero(QStringLiteral("12a")), QString()},
      {"so digitos", u.SomenteDigitos(QStringLiteral(" 12.345-6/7 a")), QStringLiteral("1234567")},
      {"so digitos de vazio", u.SomenteDigitos(QString()), QString()},
      {"so digitos ASCII", u.SomenteDigitos(QString::fromUtf8("1\u0663\u00b22")), QStringLiteral("12")},
      {"sem pontos", u.RemoverPontos(QStringLiteral("1.234.5")), QStringLiteral("12345")},
      {"lista", u.ListaInteiros({1, 20, -3}), QStringLiteral("1,20,-3")},
      {"lista vazia", u.ListaInteiros({}), QString()},
  });
}

TEST(FormatacaoTexto, SubstituirTextosNosDoisModos) {
  TUtilitarios u;
  using M = TUtilitarios::TModoSubstituicao;
  Conferir({
      {"todos",
       u.SubstituirTextos(QStringLiteral("a-b_c-d"), QString(), {QStringLiteral("-"), QStringLiteral("_")}, M::Todos),
       QStringLiteral("abcd")},
      {"todos com substituto",
       u.SubstituirTextos(QStringLiteral("a b"), QStringLiteral("%20"), {QStringLiteral(" ")}, M::Todos),
       QStringLiteral("a%20b")},
      {"em sequencia",
       u.SubstituirTextos(QStringLiteral("& e &"), QStringLiteral("&"), {QStringLiteral("um"), QStringLiteral("dois")},
                          M::EmSequencia),
       QStringLiteral("um e dois")},
      {"sobra marcador",
       u.SubstituirTextos(QStringLiteral("& e &"), QStringLiteral("&"), {QStringLiteral("um")}, M::EmSequencia),
       QStringLiteral("um e &")},
      {"sobra texto",
       u.SubstituirTextos(QStringLiteral("&"), QStringLiteral("&"), {QStringLiteral("a"), QStringLiteral("b")},
                          M::EmSequencia),
       QStringLiteral("a")},
      {"texto com o marcador",
       u.SubstituirTextos(QStringLiteral("& &"), QStringLiteral("&"), {QStringLiteral("a&"), QStringLiteral("b")},
                          M::EmSequencia),
       QStringLiteral("ab &")},
  });
}

// The result is compared with == on doubles, so the cut value must be exactly the double of the
// literal (1234.56, 1.123456789), not just close to it. Cutting is toward zero, so -0.004 gives
// 0.0 and -1.239 gives -1.23. 1e-9 and 1.5e18 check values outside the fixed range of the 15-digit
// general form used for the shifted value.
TEST(FormatacaoNumeros, TruncarCasasCortaSemArredondar) {
  TUtilitarios u;
  struct Caso {
    int casas;
    double valor;
    double esperado;
  };
  const Caso casos[] = {
      {2, 0.29, 0.29},                         // 0.29 x 100 = 28.999999999999996: 15 digits give 29
      {2, 1.2389, 1.23},   {2, -1.239, -1.23}, // toward zero
      {2, 1.005, 1.0},                         // 100.49999999999999: cut, not rounded
      {2, 0.1 + 0.2, 0.3}, {2, 1234.5678, 1234.56}, {9, 1.123456789987, 1.123456789},
      {0, 2.99, 2.0},      {2, 0.0, 0.0},           {2, 0.004, 0.0},
      {2, -0.004, 0.0},    {2, 1e-9, 0.0}, // below the general form's fixed range
      {2, 1.5e18, 1.5e18},                 // beyond the fixed range: already whole
  };
  for (const Caso &c : casos) {
    SCOPED_TRACE(testing::Message() << c.casas << " " << c.valor);
    EXPECT_EQ(u.TruncarCasas(c.casas, c.valor), c.esperado);
  }
}

// FormatarCnpj trims and left-pads with zeros to 14 digits ("191" gives 00.000.000/0001-91), and
// returns an already masked value unchanged. FormatarPis pads to 11 digits and gives empty for
// blanks. AplicarMascara places separators only as far as the digits reach, and leaves text of an
// unknown type as it is. FormatarCei drops the leading zeros of a 14-wide field down to 12 digits.
// FormatarInscricao picks the CNPJ mask for type 1 and the CEI mask for type 2.
TEST(FormatacaoDocumentos, CnpjPisEMascara) {
  TUtilitarios u;
  Conferir({
      {"cnpj curto", u.FormatarCnpj(QStringLiteral("191")), QStringLiteral("00.000.000/0001-91")},
      {"cnpj com brancos", u.FormatarCnpj(QStringLiteral(" 11444777000161 ")), QStringLiteral("11.444.777/0001-61")},
      {"cnpj ja mascarado", u.FormatarCnpj(QStringLiteral("11.444.777/0001-61")), QStringLiteral("11.444.777/0001-61")},
      {"pis de 10 digitos", u.FormatarPis(QStringLiteral("1234567890")), QStringLiteral("012.34567.89-0")},
      {"pis de 11 digitos", u.FormatarPis(QStringLiteral("12345678901")), QStringLiteral("123.45678.90-1")},
      {"pis vazio", u.FormatarPis(QStringLiteral("   ")), QString()},
      {"mascara parcial", u.AplicarMascara(QStringLiteral("12345"), QStringLiteral("CNPJ")), QStringLiteral("12.345")},
      {"mascara de pis", u.AplicarMascara(QStringLiteral("1234"), QStringLiteral("PIS")), QStringLiteral("123.4")},
      {"tipo desconhecido", u.AplicarMascara(QStringLiteral("123"), QStringLiteral("CPF")), QStringLiteral("123")},
      {"cei de 12 digitos", u.FormatarCei(QStringLiteral("123456789012")), QStringLiteral("12.345.67890/12")},
      {"cei no campo de 14", u.FormatarCei(QStringLiteral("00123456789012")), QStringLiteral("12.345.67890/12")},
      {"inscricao cnpj", u.FormatarInscricao(1, QStringLiteral("11444777000161")), QStringLiteral("11.444.777/0001-61")},
      {"inscricao cei", u.FormatarInscricao(2, QStringLiteral("123456789012")), QStringLiteral("12.345.67890/12")},
  });
}

// The display form gives empty text for day zero, for DataInvalida and for 01/01/1900, but
// 02/01/1900 still shows. Format tokens are read case-insensitively. "mm" right after "hh" means
// minutes, "nn" is also minutes, and a quoted text is copied as is. "mmmm" gives the Portuguese
// month name. A zero value gives a zero for each digit position. NormalizarDataTexto outputs
// dd/mm/yyyy, reading the input year first when the second argument is 1. Nine digits split as the
// last four for year, two for month and the rest for day (123/45/6789).
TEST(FormatacaoDatas, ExibicaoZerosENormalizacao) {
  TUtilitarios u;
  const double d = CodificarData(2020, 3, 15);
  const double dh = CodificarDataHora(2020, 3, 15, 13, 45, 7);
  Conferir({
      {"exibicao", u.FormatarDataExibicao(d), QStringLiteral("15/03/2020")},
      {"exibicao ignora a hora", u.FormatarDataExibicao(dh), QStringLiteral("15/03/2020")},
      {"exibicao de 01/01/1900", u.FormatarDataExibicao(CodificarData(1900, 1, 1)), QString()},
      {"exibicao de 02/01/1900", u.FormatarDataExibicao(CodificarData(1900, 1, 2)), QStringLiteral("02/01/1900")},
      {"exibicao do dia zero", u.FormatarDataExibicao(0.0), QString()},
      {"exibicao de data invalida", u.FormatarDataExibicao(DataInvalida), QString()},
      {"formato iso", u.FormatarDataOuZeros(QStringLiteral("YYYY-MM-DD"), true, d), QStringLiteral("2020-03-15")},
      {"formato compacto", u.FormatarDataOuZeros(QStringLiteral("yyyymmdd"), false, d), QStringLiteral("20200315")},
      {"mm depois de hh e minuto", u.FormatarDataOuZeros(QStringLiteral("dd/mm/yy hh:mm"), false, dh),
       QStringLiteral("15/03/20 13:45")},
      {"nn e ss", u.FormatarDataOuZeros(QStringLiteral("hhnnss"), false, dh), QStringLiteral("134507")},
      {"literal entre aspas", u.FormatarDataOuZeros(QStringLiteral("'dia' d"), false, d), QStringLiteral("dia 15")},
      {"mes por extenso", u.FormatarDataOuZeros(QStringLiteral("mmmm/yyyy"), false, d), QStringLiteral("março/2020")},
      {"zero com zeros", u.FormatarDataOuZeros(QStringLiteral("yyyymmdd"), false, 0.0), QStringLiteral("00000000")},
      {"negativa vazia", u.FormatarDataOuZeros(QStringLiteral("yyyymmdd"), true, NullDate), QString()},
      {"normaliza sem zero do dia", u.NormalizarDataTexto(QStringLiteral("1/02/2020"), 0),
       QStringLiteral("01/02/2020")},
      {"normaliza digitos", u.NormalizarDataTexto(QStringLiteral("31012020"), 0), QStringLiteral("31/01/2020")},
      {"normaliza vazio", u.NormalizarDataTexto(QString(), 0), QStringLiteral("00/00/0000")},
      {"normaliza ano primeiro", u.NormalizarDataTexto(QStringLiteral("20200131"), 1), QStringLiteral("31/01/2020")},
      {"normaliza ano primeiro com tracos", u.NormalizarDataTexto(QStringLiteral("2020-01-31"), 1),
       QStringLiteral("31/01/2020")},
      {"normaliza digitos demais", u.NormalizarDataTexto(QStringLiteral("123456789"), 0),
       QStringLiteral("123/45/6789")},
  });
}

// The result is the first date minus the second, counted from year and month alone.
TEST(FormatacaoDatas, DiferencaMesesIgnoraOsDias) {
  TUtilitarios u;
  // (2020 - 2019) x 12 + (3 - 1) = 14. The days 15 and 31 play no part, so 31 Mar against 1 Mar
  // gives 0, and 1 Jan against the 31 Dec one day earlier gives 1.
  EXPECT_EQ(u.DiferencaMeses(CodificarData(2020, 3, 15), CodificarData(2019, 1, 31)), 14);
  EXPECT_EQ(u.DiferencaMeses(CodificarData(2019, 1, 31), CodificarData(2020, 3, 15)), -14);
  EXPECT_EQ(u.DiferencaMeses(CodificarData(2020, 3, 31), CodificarData(2020, 3, 1)), 0);
  EXPECT_EQ(u.DiferencaMeses(CodificarData(2021, 1, 1), CodificarData(2020, 12, 31)), 1);
}

// Every file directly in the folder goes, including hidden files, files without an extension and a
// file left read-only. A subfolder and the files inside it stay.
TEST(FormatacaoPastas, ApagarArquivosPastaApagaSoOsArquivos) {
  TUtilitarios u;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The folder is passed with its trailing separator, and file names are joined to it directly.
  const QString pasta = dir.path() + QLatin1Char('/');
  for (const char *nome : {"a.txt", "semextensao", ".oculto"}) {
    QFile f(pasta + QLatin1String(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QFile somenteLeitura(pasta + QStringLiteral("leitura.zv"));
  ASSERT_TRUE(somenteLeitura.open(QIODevice::WriteOnly));
  somenteLeitura.close();
  // The permission is set after the file is closed and written, so deletion must work on an
  // owner-read-only file.
  somenteLeitura.setPermissions(QFileDevice::ReadOwner);
  ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("sub")));
  QFile dentro(pasta + QStringLiteral("sub/fica.txt"));
  ASSERT_TRUE(dentro.open(QIODevice::WriteOnly));
  dentro.close();

  u.ApagarArquivosPasta(pasta);

  // System is included in the filter so that no entry of any kind escapes the emptiness check.
  EXPECT_TRUE(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
  EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("sub/fica.txt")));
  u.ApagarArquivosPasta(pasta + QStringLiteral("nao_existe/")); // ignored
}

TEST(FormatacaoPastas, LerPastasRegistroCaiNaPastaDoPrograma) {
  TUtilitarios u;
  const QString programa = PastaPrograma();
  // The list starts with an unrelated item, so the checks show it is replaced, not appended to.
  QStringList pastas{QStringLiteral("lixo")};

  // No settings store: every folder is the program folder.
  u.LerPastasRegistro(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho"), QStringLiteral("Outro")}, pastas);
  EXPECT_EQ(pastas, QStringList({programa, programa}));

  QTemporaryDir existente;
  ASSERT_TRUE(existente.isValid());
  QString chaveLida;
  // LeitorRegistro stands in for the settings store. It records the key it was asked for and
  // answers one value per requested name.
  u.LeitorRegistro = [&](const QString &chave, const QStringList &nomes, QStringList &valores) {
    chaveLida = chave;
    for (const QString &nome : nomes)
      valores << (nome == QLatin1String("Caminho") ? existente.path() : QStringLiteral("/nao/existe/pasta"));
    return true;
  };
  u.LerPastasRegistro(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho"), QStringLiteral("Outro")}, pastas);
  // The key read is the fixed prefix followed by the given subkey.
  EXPECT_EQ(chaveLida, QStringLiteral("\\SOFTWARE\\BELVO\\QRN\\Ambiente\\"));
  // A value naming an existing folder is kept, while one naming a missing folder falls back to the
  // program folder, each decided per name.
  EXPECT_EQ(pastas, QStringList({existente.path(), programa}));

  // A key that does not exist.
  u.LeitorRegistro = [](const QString &, const QStringList &, QStringList &) { return false; };
  u.LerPastasRegistro(QStringLiteral("Ambiente\\"), {QStringLiteral("Caminho")}, pastas);
  // A reader that returns false makes every name fall back. The list ends with one entry per name
  // asked for (one here), not the earlier two.
  EXPECT_EQ(pastas, QStringList({programa}));
}
