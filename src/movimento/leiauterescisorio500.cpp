/*
 * Lays out every record type of the 500-character file as constexpr tables of fields in position
 * order, each with its type code first and the sequence number last. Records 42, 44-46, 80 and 90
 * are assembled from the shared worker key and the repeated sum, count, value or entry fields.
 * Through static_assert, Contiguo proves at compile time that fields run without gaps or overlaps
 * from position 1 to the record's end and that fixed texts fit their fields; it does the same for
 * the barcode's parts. Registro(tipo) returns a span over a table, or an empty span for any other
 * type.
 */
#include "movimento/leiauterescisorio500.h"

#include <array>
#include <string>

namespace Leiaute500 {

namespace {

// Every record starts with its type code as fixed text at positions 1-2, so Tipo("40") expects
// "40".
constexpr TCampoLeiaute Tipo(const char *tipo) { return {"Tipo de Registro", 1, 2, TTipoCampo::Fixo, tipo}; }

// Fields in position order, with Sequencial closing the record.
constexpr TCampoLeiaute Registro00[] = {
    Tipo("00"),          R00::Brancos,       R00::TipoRemessa,   R00::CodigoServico,   R00::Fundo,
    R00::TipoInscricao,  R00::Inscricao,     R00::RazaoSocial,   R00::Contato,         R00::Logradouro,
    R00::Bairro,         R00::Cep,           R00::Localidade,    R00::Uf,              R00::Ddd,
    R00::Telefone,       R00::Email,         R00::Versao,        R00::TipoArquivo,     R00::DataRecolhimento,
    R00::Aplicativo,     R00::DataHoraGeracao, R00::Zeros,       R00::Identificador,   R00::Final,
    R00::BrancosFinais,  Sequencial};

// The barcode appears here as one field; its parts are laid out and checked separately.
constexpr TCampoLeiaute Registro10[] = {
    Tipo("10"),         R10::TipoInscricao, R10::Inscricao,        R10::Zeros,            R10::RazaoSocial,
    R10::Logradouro,    R10::Bairro,        R10::Cep,              R10::Localidade,       R10::Uf,
    R10::Ddd,           R10::Telefone,      R10::Simples,          R10::Fpas,             R10::Cnae,
    R10::CodigoBarras,  R10::Banco,         R10::Agencia,          R10::DataRecolhimento, R10::DataProcessamento,
    R10::DigitosBlocos, R10::Brancos,       Sequencial};

// The key of a worker's records, positions 3-53.
constexpr TCampoLeiaute ChaveTrabalhador[] = {Chave::TipoInscricao, Chave::Inscricao,
                                              Chave::TipoTomador,   Chave::InscricaoTomador,
                                              Chave::Pis,           Chave::Admissao,
                                              Chave::Categoria};

// The seven key fields are listed one by one, matching those held in ChaveTrabalhador.
constexpr TCampoLeiaute Registro40[] = {Tipo("40"),
                                        Chave::TipoInscricao,
                                        Chave::Inscricao,
                                        Chave::TipoTomador,
                                        Chave::InscricaoTomador,
                                        Chave::Pis,
                                        Chave::Admissao,
                                        Chave::Categoria,
                                        R40::Nome,
                                        R40::AlteracaoCadastral,
                                        R40::Ctps,
                                        R40::SerieCtps,
                                        R40::DataOpcao,
                                        R40::Nascimento,
                                        R40::DataMovimentacao,
                                        R40::CodigoMovimentacao,
                                        R40::DataDissidio,
                                        R40::AvisoPrevio,
                                        R40::Cbo,
                                        R40::Sexo,
                                        R40::GrauInstrucao,
                                        R40::HorasSemanais,
                                        R40::CodigoSaque,
                                        R40::InicioAviso,
                                        R40::ReposicaoVagas,
                                        R40::ValorDissidio,
                                        R40::TipoPensao,
                                        R40::PercentualPensao,
                                        R40::ValorPensao,
                                        R40::Cpf,
                                        R40::Banco,
                                        R40::Agencia,
                                        R40::Conta,
                                        R40::DevidaAnterior,
                                        R40::RemuneracaoAnterior,
                                        R40::DevidaRescisao,
                                        R40::RemuneracaoRescisao,
                                        R40::DevidaAviso,
                                        R40::AvisoIndenizado,
                                        R40::DevidaMulta,
                                        R40::SaldoRescisorio,
                                        R40::Consignado,
                                        R40::Aplicativo,
                                        R40::Instituicao,
                                        R40::Contrato,
                                        R40::VagaPne,
                                        R40::DddRecrutador,
                                        R40::TelefoneRecrutador,
                                        R40::EmailRecrutador,
                                        R40::CboReposicao,
                                        R40::DddCelular,
                                        R40::TelefoneCelular,
                                        R40::Brancos,
                                        Sequencial};

// Built in a constexpr lambda: 1 type field + 7 key fields + 20 values + blanks + sequence give 30
// entries, indices 0 to 29.
constexpr auto Registro42 = [] {
  std::array<TCampoLeiaute, 1 + 7 + 20 + 2> r{Tipo("42")};
  for (int k = 0; k < 7; ++k)
    r[1 + k] = ChaveTrabalhador[k];
  for (int k = 0; k < 20; ++k)
    r[8 + k] = R42::Valores[k];
  r[28] = R42::Brancos;
  r[29] = Sequencial;
  return r;
}();

// One layout serves 44, 45 and 46, differing only in the type text. The key takes indices 1-7 and
// the entries start at 8.
constexpr auto Complemento(const char *tipo) {
  std::array<TCampoLeiaute, 1 + 7 + R44::Entradas + 1> r{Tipo(tipo)};
  for (int k = 0; k < 7; ++k)
    r[1 + k] = ChaveTrabalhador[k];
  for (int k = 0; k < R44::Entradas; ++k)
    r[8 + k] = R44::Entrada(k);
  r[8 + R44::Entradas] = Sequencial;
  return r;
}
constexpr auto Registro44 = Complemento("44");
constexpr auto Registro45 = Complemento("45");
constexpr auto Registro46 = Complemento("46");

// The sum and count loops fill indices 4-10 and 11-17 together, leaving 18 and 19 for blanks and
// the sequence.
constexpr auto Registro80 = [] {
  std::array<TCampoLeiaute, 4 + 7 + 7 + 2> r{Tipo("80"), R80::TipoInscricao, R80::Inscricao, R80::Noves};
  for (int k = 0; k < 7; ++k) {
    r[4 + k] = R80::Somas[k];
    r[11 + k] = R80::Contagens[k];
  }
  r[18] = R80::Brancos;
  r[19] = Sequencial;
  return r;
}();

// Six sums take indices 2-7 and seven counts 8-14, followed by blanks at 15 and the sequence at
// 16.
constexpr auto Registro90 = [] {
  std::array<TCampoLeiaute, 2 + 6 + 7 + 2> r{Tipo("90"), R90::Noves};
  for (int k = 0; k < 6; ++k)
    r[2 + k] = R90::Somas[k];
  for (int k = 0; k < 7; ++k)
    r[8 + k] = R90::Contagens[k];
  r[15] = R90::Brancos;
  r[16] = Sequencial;
  return r;
}();

// Every record covers 1 to 500 (the barcode 1 to 44), each field starting
// where the last ended.
template <typename C> constexpr bool Contiguo(const C &campos, int tamanho = Tamanho) {
  // Example: fields (1,2) and (3,1) move proximo from 1 to 3 to 4, so a 500-character record must
  // end with proximo at 501.
  int proximo = 1;
  for (const TCampoLeiaute &c : campos) {
    if (c.Inicio != proximo || c.Tamanho <= 0)
      return false;
    // A fixed text is as long as its field.
    if (c.Tipo == TTipoCampo::Fixo && (!c.Fixo || std::char_traits<char>::length(c.Fixo) != size_t(c.Tamanho)))
      return false;
    proximo = c.Inicio + c.Tamanho;
  }
  // A total that is shorter or longer fails, so a layout error stops compilation.
  return proximo == tamanho + 1;
}
constexpr TCampoLeiaute PartesBarras[] = {Barras::Produto,  Barras::DigitoGeral, Barras::Valor,
                                          Barras::Segmento, Barras::Vencimento,  Barras::Identificador};
// The barcode's parts must cover it exactly, and the last block must end at its last character.
static_assert(Contiguo(PartesBarras, Barras::Tamanho) &&
              Barras::Bloco(Barras::Blocos - 1).Fim() == Barras::Tamanho);
// Registro45 and Registro46 share Registro44's layout apart from a type text of equal length.
static_assert(Contiguo(Registro00) && Contiguo(Registro10) && Contiguo(Registro40) && Contiguo(Registro42) &&
              Contiguo(Registro44) && Contiguo(Registro80) && Contiguo(Registro90));

} // namespace

// Returns a view of static tables that stays valid for the whole program; unknown types give an
// empty span.
std::span<const TCampoLeiaute> Registro(int tipo) {
  switch (tipo) {
  case 0:
    return Registro00;
  case 10:
    return Registro10;
  case 40:
    return Registro40;
  case 42:
    return Registro42;
  case 44:
    return Registro44;
  case 45:
    return Registro45;
  case 46:
    return Registro46;
  case 80:
    return Registro80;
  case 90:
    return Registro90;
  default:
    return {};
  }
}

} // namespace Leiaute500
