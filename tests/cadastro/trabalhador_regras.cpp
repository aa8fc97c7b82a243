// The worker's field checks, one table per rule family.

#include "vinculo_fixture.h"

namespace {

using M = TVinculoMemoria;

// Returns the code that the last check left in the worker's Mensagem. ConferirTabela compares it
// with each case's expected code.
QString MsgTrabalhador(M &m) { return m.trabalhador.Mensagem; }

// Each case pairs an eleven-character PIS with the expected answer, its reason naming the
// remainder or range rule. Worked example: for 10000000016 the base 1000000001 weighted
// 3,2,9,8,7,6,5,4,3,2 gives 3 + 2 = 5, and 11 - 5 = 6, the last digit.
TEST(PisTrabalhador, DigitoEFaixa) {
  struct {
    const char *pis;
    bool valido;
    const char *motivo;
  } casos[] = {
      {"13000000010", true, "resto 0: dígito 0"},
      {"12034567899", true, "dígito certo"},
      {"29999999999", true, "maior base aceita"},
      {"10000000016", true, "menor base aceita (1000000001)"},
      {"13000000011", false, "resto 0, dígito errado"},
      {"10000000130", true, "resto 1: dígito 0"},
      {"10000000131", false, "resto 1, dígito errado"},
      {"10000000008", false, "base 1000000000, abaixo da faixa"},
      {"30000000019", false, "base acima de 2999999999"},
      {"12345678900", false, "12345678900 é recusado mesmo com o dígito certo"},
      {"19999999991", false, "19999999991 é recusado"},
      {"11111111111", false, "um só algarismo repetido"},
      {"1300000001", false, "dez caracteres"},
      {"130000000100", false, "doze caracteres"},
      {"1300000001A", false, "letra"},
      {"", false, "vazio"},
  };
  // The reason is printed with any mismatch, so a failing case names the rule it covers.
  for (const auto &c : casos)
    EXPECT_EQ(PisValido(QLatin1String(c.pis)), c.valido) << c.pis << " - " << c.motivo;
}

TEST_F(TesteVinculo, PisCpfNomeESexo) {
  // Each case changes a TVinculoMemoria whose unchanged data pass, shown by the first case, and
  // then gives the expected code. An empty code means the check passes.
  std::vector<TCasoRegra> pis = {
      {"válido", [](M &) {}, ""},
      {"dígito errado", [](M &m) { m.trabalhador.PIS = QStringLiteral("13000000019"); }, "0109"},
      {"12345678900", [](M &m) { m.trabalhador.PIS = QStringLiteral("12345678900"); }, "0109"},
  };
  ConferirTabela(pis, [](M &m) { return m.trabalhador.ValidarPIS(); }, MsgTrabalhador);

  // A CPF made only of blanks counts as absent and passes. Otherwise only eleven bare digits with
  // both check digits right are accepted, so punctuation is refused.
  std::vector<TCasoRegra> cpf = {
      {"CPF em branco", [](M &m) { m.trabalhador.CPF = QStringLiteral("   "); }, ""},
      {"CPF válido", [](M &m) { m.trabalhador.CPF = QStringLiteral("52998224725"); }, ""},
      {"onze zeros", [](M &m) { m.trabalhador.CPF = QStringLiteral("00000000000"); }, "0038"},
      {"primeiro dígito errado", [](M &m) { m.trabalhador.CPF = QStringLiteral("52998224715"); }, "0038"},
      {"segundo dígito errado", [](M &m) { m.trabalhador.CPF = QStringLiteral("52998224724"); }, "0038"},
      {"dez algarismos", [](M &m) { m.trabalhador.CPF = QStringLiteral("5299822472"); }, "0038"},
      {"com pontuação", [](M &m) { m.trabalhador.CPF = QStringLiteral("529.982.247-25"); }, "0038"},
  };
  ConferirTabela(cpf, [](M &m) { return m.trabalhador.ValidarCPF(); }, MsgTrabalhador);

  std::vector<TCasoRegra> nome = {
      {"nome composto", [](M &) {}, ""},
      {"uma palavra", [](M &m) { m.trabalhador.Nome = QStringLiteral("ANA"); }, ""},
      {"brancos no fim são aparados", [](M &m) { m.trabalhador.Nome = QStringLiteral("ANA PEREIRA   "); }, ""},
      {"vazio", [](M &m) { m.trabalhador.Nome.clear(); }, "0093"},
      {"começa com branco", [](M &m) { m.trabalhador.Nome = QStringLiteral(" ANA"); }, "0093"},
      {"branco duplo", [](M &m) { m.trabalhador.Nome = QStringLiteral("ANA  PEREIRA"); }, "0093"},
      {"acento", [](M &m) { m.trabalhador.Nome = QStringLiteral("JOÃO SILVA"); }, "0093"},
      {"algarismo", [](M &m) { m.trabalhador.Nome = QStringLiteral("ANA PEREIRA 2"); }, "0093"},
      {"um só caractere repetido", [](M &m) { m.trabalhador.Nome = QStringLiteral("AAAA"); }, "0093"},
  };
  ConferirTabela(nome, [](M &m) { return m.trabalhador.ValidarNome(); }, MsgTrabalhador);
  // ValidarNome trims trailing blanks in the field itself, not only for the check, as the equality
  // after it shows.
  TVinculoMemoria aparado;
  aparado.trabalhador.Nome = QStringLiteral("ANA PEREIRA  ");
  EXPECT_TRUE(aparado.trabalhador.ValidarNome());
  EXPECT_EQ(aparado.trabalhador.Nome, "ANA PEREIRA");

  // A missing sex (0) and an unknown value (3) are told apart by two different codes.
  std::vector<TCasoRegra> sexo = {
      {"feminino", [](M &) {}, ""},
      {"masculino", [](M &m) { m.trabalhador.Sexo = 1; }, ""},
      {"não informado", [](M &m) { m.trabalhador.Sexo = 0; }, "0121"},
      {"3", [](M &m) { m.trabalhador.Sexo = 3; }, "0122"},
  };
  ConferirTabela(sexo, [](M &m) { return m.trabalhador.ValidarSexo(); }, MsgTrabalhador);

  // Surrounding blanks are ignored, and only blanks counts as empty. Non-numeric text gets the
  // same code as a number outside the table.
  std::vector<TCasoRegra> grau = {
      {"grau 7", [](M &) {}, ""},
      {"grau com brancos", [](M &m) { m.trabalhador.GrauInstrucao = QStringLiteral(" 11 "); }, ""},
      {"vazio", [](M &m) { m.trabalhador.GrauInstrucao = QStringLiteral("  "); }, "0071"},
      {"fora da tabela", [](M &m) { m.trabalhador.GrauInstrucao = QStringLiteral("12"); }, "0072"},
      {"não numérico", [](M &m) { m.trabalhador.GrauInstrucao = QStringLiteral("1'; DELETE"); }, "0072"},
  };
  ConferirTabela(grau, [](M &m) { return m.trabalhador.ValidarGrauInstrucao(); }, MsgTrabalhador);
}

TEST_F(TesteVinculo, CarteiraDeTrabalhoNascimentoECelular) {
  // Builds a case mutation that sets the bond's category together with the booklet number and
  // series, since the booklet rules depend on the category.
  auto carteira = [](int categoria, const char *ctps, const char *serie) {
    return [=](M &m) {
      m.vinculo.Categoria = categoria;
      m.trabalhador.CTPS = QLatin1String(ctps);
      m.trabalhador.SerieCTPS = QLatin1String(serie);
    };
  };
  // Category 5 must carry no booklet number, and the other categories must carry one. Leading
  // zeros pass, but an all-zero or single-repeated-digit number does not.
  std::vector<TCasoRegra> ctps = {
      {"número e série", carteira(1, "1234567", "12345"), ""},
      {"categoria 5 com carteira", carteira(5, "1234567", ""), "0100"},
      {"categoria 5 sem carteira", carteira(5, "", ""), ""},
      {"categoria 1 sem carteira", carteira(1, "", "12345"), "0098"},
      {"algarismo repetido", carteira(1, "7777777", "12345"), "0099"},
      {"com letra", carteira(1, "12A4567", "12345"), "0099"},
      {"zeros à esquerda", carteira(1, "0000012", "12345"), ""},
      {"zeros", carteira(1, "0000000", "12345"), "0099"},
  };
  ConferirTabela(ctps, [](M &m) { return m.trabalhador.ValidarCTPS(true); }, MsgTrabalhador);
  std::vector<TCasoRegra> serie = {
      {"série", carteira(1, "1234567", "12345"), ""},
      {"categoria 5 com série", carteira(5, "", "12345"), "0120"},
      {"categoria 5 sem série", carteira(5, "", ""), ""},
      {"vazia", carteira(1, "1234567", ""), "0118"},
      {"zeros com número exigido", carteira(1, "1234567", "00000"), "0118"},
      {"algarismo repetido", carteira(1, "1234567", "22222"), "0119"},
  };
  ConferirTabela(serie, [](M &m) { return m.trabalhador.ValidarSerieCTPS(true); }, MsgTrabalhador);
  // The false argument changes the outcome: an all-zero series no longer gets the empty-series
  // code and falls under the repeated-digit rule instead.
  TVinculoMemoria semExigir;
  semExigir.trabalhador.SerieCTPS = QStringLiteral("00000");
  EXPECT_FALSE(semExigir.trabalhador.ValidarSerieCTPS(false));
  EXPECT_EQ(semExigir.trabalhador.Mensagem, "0119") << "zeros sem exigir o número: um algarismo repetido";

  // An empty date and a non-date get different codes. Of the two neighbouring days, the earlier is
  // refused and the later accepted, which fixes the lower bound.
  std::vector<TCasoRegra> nascimento = {
      {"válido", [](M &) {}, ""},
      {"vazio", [](M &m) { m.trabalhador.Nascimento = NullDate; }, "0329"},
      {"não é data", [](M &m) { m.trabalhador.Nascimento = DataInvalida; }, "0055"},
      {"01/01/1900", [](M &m) { m.trabalhador.Nascimento = Data(1, 1, 1900); }, "0053"},
      {"02/01/1900", [](M &m) { m.trabalhador.Nascimento = Data(2, 1, 1900); }, ""},
  };
  ConferirTabela(nascimento, [](M &m) { return m.trabalhador.ValidarNascimento(); }, MsgTrabalhador);

  auto celular = [](int ddd, int numero) {
    return [=](M &m) {
      m.trabalhador.DDDCelular = ddd;
      m.trabalhador.TelefoneCelular = numero;
    };
  };
  // Zero DDD with zero number means no cell phone. Otherwise a two-digit DDD and a positive number
  // of eight or nine digits are needed, so seven digits, a one-digit DDD or either part alone is
  // refused.
  std::vector<TCasoRegra> cel = {
      {"sem celular", celular(0, 0), ""},
      {"DDD e número", celular(11, 987654321), ""},
      {"número de oito algarismos", celular(11, 87654321), ""},
      {"DDD com número curto", celular(11, 8765432), "0502"},
      {"DDD sem número", celular(11, 0), "0502"},
      {"número sem DDD", celular(0, 987654321), "0502"},
      {"DDD de um algarismo", celular(1, 987654321), "0502"},
      {"número negativo", celular(11, -98765432), "0502"},
  };
  ConferirTabela(cel, [](M &m) { return m.trabalhador.ValidarCelular(); }, MsgTrabalhador);
  // The cell check keeps an earlier code: callers run it after the others.
  TVinculoMemoria anterior;
  anterior.trabalhador.Mensagem = QStringLiteral("0093");
  // ValidarCelular returns false and keeps 0093 rather than writing its own code over it.
  EXPECT_FALSE(anterior.trabalhador.ValidarCelular());
  EXPECT_EQ(anterior.trabalhador.Mensagem, "0093");
}

} // namespace
