// Field checks shared by the declarant and the company, and the address checks.

#include "base_teste.h"

#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/responsavel.h"

#include <functional>

namespace {

struct Caso {
  // The value written into the field under test.
  const char *valor;
  const char *codigo; // "" when the check passes
};

// Runs a check over a table of values: each value goes into the field, the
// check's answer must agree with Mensagem and Mensagem must be the code.
template <class Objeto>
void ConferirTabela(Objeto &obj, QString &campo, const std::function<bool()> &validar,
                    std::initializer_list<Caso> casos) {
  for (const Caso &c : casos) {
    // The field is bound by reference, so the check reads the value just written.
    campo = QString::fromUtf8(c.valor);
    const bool ok = validar();
    EXPECT_EQ(ok, QString::fromUtf8(c.codigo).isEmpty()) << "valor '" << c.valor << "'";
    EXPECT_EQ(obj.Mensagem.toStdString(), c.codigo) << "valor '" << c.valor << "'";
  }
}

} // namespace

// Only types 1 and 2 pass (0129 otherwise); the inscription check still runs for those types and
// accepts the CNPJ. A bad type 1 number gives 0021, a bad type 2 number 0018, and all zeros fail
// too.
TEST(Estabelecimento, TipoEInscricao) {
  TResponsavel r;
  struct {
    int tipo;
    const char *inscricao;
    const char *codigoTipo;
    const char *codigoInscricao;
  } casos[] = {
      {0, "11222333000181", "0129", ""},
      {3, "11222333000181", "0129", ""},
      {1, "11222333000181", "", ""},
      {1, "11.222.333000181", "", ""}, // dots are dropped before reading
      {1, "11222333000182", "", "0021"},
      {1, "", "", "0021"},
      {2, "111222333443", "", ""},
      {2, "111222333444", "", "0018"},
      {2, "00000000000000", "", "0018"},
  };
  for (const auto &c : casos) {
    r.TipoInscricao = c.tipo;
    r.Inscricao = QString::fromLatin1(c.inscricao);
    EXPECT_EQ(r.ValidarTipoInscricao(), *c.codigoTipo == 0);
    EXPECT_EQ(r.Mensagem.toStdString(), c.codigoTipo) << c.tipo;
    EXPECT_EQ(r.ValidarInscricao(), *c.codigoInscricao == 0);
    EXPECT_EQ(r.Mensagem.toStdString(), c.codigoInscricao) << c.tipo << " " << c.inscricao;
  }
}

// Type 1 pads to fourteen digits and type 2 to twelve, with dots dropped and extra leading zeros
// cut ("1.112.223" gives "000001112223"); type 0 gives "0" and non-digits read as zero.
TEST(Estabelecimento, InscricaoFormatada) {
  TEmpresa e;
  struct {
    int tipo;
    const char *inscricao;
    const char *formatada;
  } casos[] = {
      {1, "11222333000181", "11222333000181"}, {1, "191", "00000000000191"}, {2, "00111222333443", "111222333443"},
      {2, "1.112.223", "000001112223"},       {0, "11222333000181", "0"},   {1, "abc", "00000000000000"},
  };
  for (const auto &c : casos) {
    e.TipoInscricao = c.tipo;
    e.Inscricao = QString::fromLatin1(c.inscricao);
    EXPECT_EQ(e.InscricaoFormatada().toStdString(), c.formatada) << c.inscricao;
  }
}

// Three equal letters in a row fail whatever their case, while digits may repeat; a double blank,
// an accented letter, a hyphen, an empty name or a leading blank gives 0177.
TEST(Estabelecimento, RazaoSocial) {
  TEmpresa e;
  ConferirTabela(e, e.RazaoSocial, [&] { return e.ValidarRazaoSocial(true); },
                 {{"ACME COMERCIO LTDA", ""},
                  {"acme comercio 2000", ""},
                  {"AABB COMERCIO", ""},  // two equal letters, then a blank and a letter
                  {"ACME 1000 LTDA", ""}, // digits may repeat
                  {"AAAB COMERCIO", "0177"},
                  {"AaA COMERCIO", "0177"}, // case does not matter
                  {"ACME  COMERCIO", "0177"},
                  {"CONFECÇÕES ACME", "0177"},
                  {"ACME-COMERCIO", "0177"},
                  {"", "0177"},
                  {" ACME", "0177"}});
  // Without the flag a double blank passes; three blanks never do.
  e.RazaoSocial = QStringLiteral("ACME  COMERCIO");
  EXPECT_TRUE(e.ValidarRazaoSocial(false));
  e.RazaoSocial = QStringLiteral("ACME   COMERCIO");
  EXPECT_FALSE(e.ValidarRazaoSocial(false));
  // The field keeps the trimmed name.
  e.RazaoSocial = QStringLiteral("ACME LTDA   ");
  // Trailing blanks do not fail the check, unlike a leading one, and the field is left trimmed.
  EXPECT_TRUE(e.ValidarRazaoSocial(true));
  EXPECT_EQ(e.RazaoSocial, QStringLiteral("ACME LTDA"));
}

// The field is rewritten to four digits even when the check fails; non-digits become "0000". Among
// two-digit codes 11, 61 and 99 pass, while 5, 100, 119 and 9911 give 0024.
TEST(Estabelecimento, DDDNormalizadoParaQuatroDigitos) {
  TEmpresa e;
  struct {
    const char *ddd;
    const char *normalizado;
    const char *codigo;
  } casos[] = {
      {"11", "0011", ""},   {"011", "0011", ""},  {"5", "0005", "0024"}, {"100", "0100", "0024"},
      {"", "0000", "0024"}, {"AB", "0000", "0024"}, {"61", "0061", ""},
      {"99", "0099", ""},   {"119", "0119", "0024"}, {"9911", "9911", "0024"},
  };
  for (const auto &c : casos) {
    e.DDD = QString::fromLatin1(c.ddd);
    EXPECT_EQ(e.ValidarDDD(), *c.codigo == 0) << c.ddd;
    EXPECT_EQ(e.Mensagem.toStdString(), c.codigo) << c.ddd;
    EXPECT_EQ(e.DDD.toStdString(), c.normalizado);
  }
}

TEST(Estabelecimento, Telefone) {
  TEmpresa e;
  ConferirTabela(e, e.Telefone, [&] { return e.ValidarTelefone(); },
                 {{"3333444", ""},
                  {"0333444", "0128"},
                  {"333444", "0128"},
                  {"33000000", "0128"},
                  {"33330000", ""},
                  {"01234567", ""}, // eight digits, seven without the leading zero
                  {"00123456", "0128"},
                  {"3333-444", "0128"},
                  {"", "0128"},
                  {" 3333444 ", ""}});
  // Surrounding blanks are dropped and the field keeps the trimmed number.
  EXPECT_EQ(e.Telefone, QStringLiteral("3333444"));
}

// The email may be empty or blank; otherwise one @, a dot after it and no blank, accent or # are
// needed, or the code is 0065.
TEST(Estabelecimento, Email) {
  TResponsavel r;
  ConferirTabela(r, r.Email, [&] { return r.ValidarEmail(); },
                 {{"", ""},
                  {"   ", ""},
                  {"contato@acme.com.br", ""},
                  {"Joao_Silva-2@acme.com", ""},
                  {"contato@acme", "0065"},
                  {"contato@@acme.com", "0065"},
                  {"con@tato@acme.com", "0065"},
                  {"contato acme@acme.com", "0065"},
                  {"joão@acme.com", "0065"},
                  {"contato#acme@acme.com", "0065"}});
}

// The address checks report codes of two or three digits (96, 95, 94, 101), which
// CodigoQuatroDigitos pads as the last two lines show.
TEST(Endereco, TextosCepEUf) {
  TEndereco e;
  ConferirTabela(e, e.Logradouro, [&] { return e.ValidarLogradouro(); },
                 {{"RUA DAS FLORES 100", ""},
                  {"rua das flores", ""},
                  {"RUA  DAS FLORES", "96"},
                  {" RUA DAS FLORES", "96"},
                  {"", "96"},
                  {"RUA DAS FLORES, 100", "96"},
                  {"AVENIDA BRASIL 1000", ""},
                  {"RUA AAA", "96"},
                  {"PRAÇA DA SE", "96"}});
  ConferirTabela(e, e.Bairro, [&] { return e.ValidarBairro(); },
                 {{"CENTRO", ""}, {"", "95"}, {"JARDIM  AMERICA", "95"}, {"VILA-NOVA", "95"}});
  ConferirTabela(e, e.Localidade, [&] { return e.ValidarLocalidade(); },
                 {{"SAO PAULO", ""}, {"", "94"}, {"SÃO PAULO", "94"}, {"SAO PAULOOO", "94"}});
  // A CEP needs eight digits; every value here except 01001000 and 01000000 is refused with 101.
  ConferirTabela(e, e.CEP, [&] { return e.ValidarCEP(); },
                 {{"01001000", ""},
                  {"70000000", "101"},
                  {"20000000", "101"},
                  {"30000000", "101"},
                  {"80000000", "101"},
                  {"11111111", "101"},
                  {"00999999", "101"}, // first five digits below 1000
                  {"01000000", ""},
                  {"0100100", "101"},
                  {"0100100A", "101"},
                  {"", "101"}});
  // The three texts are trimmed after the test.
  e.Localidade = QStringLiteral("CAMPINAS  ");
  EXPECT_TRUE(e.ValidarLocalidade());
  EXPECT_EQ(e.Localidade, QStringLiteral("CAMPINAS"));
  // Left-pads with zeros to four digits: "95" gives "0095".
  EXPECT_EQ(CodigoQuatroDigitos(QStringLiteral("95")), QStringLiteral("0095"));
  EXPECT_EQ(CodigoQuatroDigitos(QStringLiteral("101")), QStringLiteral("0101"));
}

// Uses the database because ValidarUF looks the state up in a table of units.
class EnderecoBase : public TesteComBase {};

TEST_F(EnderecoBase, UfDaTabelaDeUnidades) {
  TEndereco e;
  // Empty or blank gives 132; a value not found, including one with a quote, gives 133.
  ConferirTabela(e, e.UF, [&] { return e.ValidarUF(); }, {{"SP", ""}, {"DF", ""}, {"", "132"}, {"  ", "132"}, {"XX", "133"}, {"S'", "133"}});
}
