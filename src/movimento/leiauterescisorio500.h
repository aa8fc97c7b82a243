#pragma once
// The 500-character layout of the termination collection file (records 00,
// 10, 40, 42, 44, 45, 46, 80 and 90), written once: the writer builds its
// records from these fields, the processed-guide return (the same layout as
// the bank sends it back) reads and checks its fields by them, and the
// layout conformance check takes its positions from them.
//
// Each field is start and length from 1, as in util/leiaute.h; every record
// ends with its sequence number at 495-500. The labels are the ones the
// inconsistency report gives the fields.

#include "util/leiaute.h"

#include <array>
#include <span>

namespace Leiaute500 {

using T = TTipoCampo;

constexpr int Tamanho = 500;

// In every record.
constexpr TCampoLeiaute CampoTipo{"Tipo de Registro", 1, 2, T::Digitos};
constexpr TCampoLeiaute Sequencial{"Número Sequêncial", 495, 6, T::Digitos};

// Record 00: the file and the one responsible for it.
namespace R00 {
constexpr TCampoLeiaute Brancos{"Filler", 3, 51, T::Brancos};
constexpr TCampoLeiaute TipoRemessa{"Tipo Remessa", 54, 1, T::Digitos};
constexpr TCampoLeiaute CodigoServico{"Código de Serviço", 55, 2, T::Digitos};
constexpr TCampoLeiaute Fundo{"Fundo", 57, 4, T::Fixo, "QUAV"};
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 61, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 62, 14, T::Digitos};
constexpr TCampoLeiaute RazaoSocial{"Razão Social", 76, 30};
constexpr TCampoLeiaute Contato{"Contato", 106, 20};
constexpr TBlocoEndereco Endereco = BlocoEndereco(126);
constexpr TCampoLeiaute Logradouro = Endereco.Logradouro;
constexpr TCampoLeiaute Bairro = Endereco.Bairro;
constexpr TCampoLeiaute Cep = Endereco.Cep;
constexpr TCampoLeiaute Localidade = Endereco.Localidade;
constexpr TCampoLeiaute Uf = Endereco.Uf;
constexpr TCampoLeiaute Ddd{"DDD", 226, 4, T::Digitos};
constexpr TCampoLeiaute Telefone{"Telefone", 230, 8, T::Digitos};
constexpr TCampoLeiaute Email{"E-mail", 238, 60};
constexpr TCampoLeiaute Versao{"Versão", 298, 5, T::Digitos};
constexpr TCampoLeiaute TipoArquivo{"Tipo Arquivo", 303, 2, T::Fixo, "0T"};
constexpr TCampoLeiaute DataRecolhimento{"Data Recolhimento", 305, 8, T::DataDMA};
constexpr TCampoLeiaute Aplicativo{"Aplicativo", 313, 6, T::Fixo, "KLEP01"};
constexpr TCampoLeiaute DataHoraGeracao{"Data e Hora de Geração", 319, 14, T::Digitos};
constexpr TCampoLeiaute Zeros{"Filler", 333, 8, T::Zeros};
// Digits, too many for a number: the identifier and the barcode are texts
// of digits, checked by their own rules.
constexpr TCampoLeiaute Identificador{"Identificador", 341, 30};
constexpr TCampoLeiaute Final{"Final", 371, 3, T::Fixo, "QZW"};
constexpr TCampoLeiaute BrancosFinais{"Filler", 374, 121, T::Brancos};
} // namespace R00

// The company guide's barcode (record 10, 44 digits), its parts counted from
// 1 within the barcode: "858", the general check digit (modulo 11 of the
// other 43 digits), the amount in cents, "0239", the due date and the guide's
// identifier. The typeable line cuts it into four blocks of 11 digits.
namespace Barras {
constexpr int Tamanho = 44;
constexpr TCampoLeiaute Produto{"Produto", 1, 3, T::Fixo, "858"};
constexpr TCampoLeiaute DigitoGeral{"Dígito Geral", 4, 1, T::Digitos};
constexpr TCampoLeiaute Valor{"Valor", 5, 11, T::Valor};
constexpr TCampoLeiaute Segmento{"Segmento", 16, 4, T::Fixo, "0239"};
constexpr TCampoLeiaute Vencimento{"Vencimento", 20, 8, T::DataAMD};
constexpr TCampoLeiaute Identificador{"Identificador", 28, 17};
constexpr int Blocos = 4;
constexpr TCampoLeiaute Bloco(int b) { return {"Bloco", 1 + b * 11, 11, T::Digitos}; }
} // namespace Barras

// Record 10: the company and its guide.
namespace R10 {
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 3, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 4, 14, T::Digitos};
constexpr TCampoLeiaute Zeros{"Filler", 18, 36, T::Zeros};
constexpr TCampoLeiaute RazaoSocial{"Razão Social", 54, 40};
constexpr TBlocoEndereco Endereco = BlocoEndereco(94);
constexpr TCampoLeiaute Logradouro = Endereco.Logradouro;
constexpr TCampoLeiaute Bairro = Endereco.Bairro;
constexpr TCampoLeiaute Cep = Endereco.Cep;
constexpr TCampoLeiaute Localidade = Endereco.Localidade;
constexpr TCampoLeiaute Uf = Endereco.Uf;
constexpr TCampoLeiaute Ddd{"DDD", 194, 4, T::Digitos};
constexpr TCampoLeiaute Telefone{"Telefone", 198, 8, T::Digitos};
constexpr TCampoLeiaute Simples{"Simples", 206, 1, T::Digitos};
constexpr TCampoLeiaute Fpas{"FPAS", 207, 3, T::Digitos};
constexpr TCampoLeiaute Cnae{"CNAE", 210, 7, T::Digitos};
constexpr TCampoLeiaute CodigoBarras{"Código de Barras", 217, Barras::Tamanho}; // digits, as the identifier
constexpr TCampoLeiaute Banco{"Banco", 261, 3, T::Digitos};
constexpr TCampoLeiaute Agencia{"Agência", 264, 5, T::Digitos};
constexpr TCampoLeiaute DataRecolhimento{"Data Recolhimento", 269, 8, T::DataAMD};
constexpr TCampoLeiaute DataProcessamento{"Data Processamento", 277, 8, T::DataAMD};
constexpr TCampoLeiaute DigitosBlocos{"Dígitos dos Blocos", 285, 4, T::Digitos};
constexpr TCampoLeiaute Brancos{"Filler", 289, 206, T::Brancos};
// Type and registration of the company: the key the file is ordered by.
constexpr TCampoLeiaute Empresa = Faixa("Empresa", TipoInscricao, Inscricao, T::Digitos);
// A part of the barcode (Barras) where it stands in the line.
constexpr TCampoLeiaute NaLinha(const TCampoLeiaute &parte) {
  return {parte.Rotulo, CodigoBarras.Inicio + parte.Inicio - 1, parte.Tamanho, parte.Tipo, parte.Fixo};
}
} // namespace R10

// The key every worker record (40, 42, 44, 45, 46) begins with: positions
// 3-53.
namespace Chave {
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 3, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 4, 14, T::Digitos};
constexpr TCampoLeiaute TipoTomador{"Tipo Inscrição Tomador", 18, 1, T::Digitos};
constexpr TCampoLeiaute InscricaoTomador{"Inscrição Tomador", 19, 14, T::Digitos};
constexpr TCampoLeiaute Pis{"PIS", 33, 11, T::Digitos};
constexpr TCampoLeiaute Admissao{"Data Admissão", 44, 8, T::DataDMA};
constexpr TCampoLeiaute Categoria{"Categoria", 52, 2, T::Digitos};
constexpr TCampoLeiaute Empresa = Faixa("Empresa", TipoInscricao, Inscricao, T::Digitos);
constexpr TCampoLeiaute Toda = Faixa("Chave", TipoInscricao, Categoria);
} // namespace Chave

// Record 40: the worker, the bond and the termination.
namespace R40 {
constexpr TCampoLeiaute Nome{"Nome", 54, 70};
constexpr TCampoLeiaute AlteracaoCadastral{"Alteração Cadastral", 124, 1};
constexpr TCampoLeiaute Ctps{"Número CTPS", 125, 7, T::Digitos};
constexpr TCampoLeiaute SerieCtps{"Serie CTPS", 132, 5, T::Digitos};
constexpr TCampoLeiaute DataOpcao{"Data Opção", 137, 8, T::DataDMA};
constexpr TCampoLeiaute Nascimento{"Data Nascimento", 145, 8, T::DataDMA};
constexpr TCampoLeiaute DataMovimentacao{"Data Movimento", 153, 8, T::DataDMA};
constexpr TCampoLeiaute CodigoMovimentacao{"Código Movimentação", 161, 2};
constexpr TCampoLeiaute DataDissidio{"Data Dissídio", 163, 8, T::DataDMA};
constexpr TCampoLeiaute AvisoPrevio{"Aviso", 171, 1, T::Digitos};
constexpr TCampoLeiaute Cbo{"CBO", 172, 6};
constexpr TCampoLeiaute Sexo{"Sexo", 178, 1, T::Digitos};
constexpr TCampoLeiaute GrauInstrucao{"Grau Instrução", 179, 2, T::Digitos};
constexpr TCampoLeiaute HorasSemanais{"Horas Trabalhadas", 181, 2, T::Digitos};
constexpr TCampoLeiaute CodigoSaque{"Código Saque", 183, 3};
constexpr TCampoLeiaute InicioAviso{"Data Aviso", 186, 8, T::DataDMA};
constexpr TCampoLeiaute ReposicaoVagas{"Reposição de Vagas", 194, 1};
constexpr TCampoLeiaute ValorDissidio{"Valor Dissídio", 195, 15, T::Valor};
constexpr TCampoLeiaute TipoPensao{"Tipo Pensão", 210, 1};
constexpr TCampoLeiaute PercentualPensao{"Valor Percentual da Pensão", 211, 5, T::Valor};
constexpr TCampoLeiaute ValorPensao{"Valor da Pensão", 216, 15, T::Valor};
constexpr TCampoLeiaute Cpf{"CPF", 231, 11, T::Digitos};
constexpr TCampoLeiaute Banco{"Banco", 242, 3, T::Digitos};
constexpr TCampoLeiaute Agencia{"Agência", 245, 4, T::Digitos};
constexpr TCampoLeiaute Conta{"Conta Corrente", 249, 13, T::Digitos};
constexpr TCampoLeiaute DevidaAnterior{"Data Recolhimento Mês Anterior", 262, 8, T::DataDMA};
constexpr TCampoLeiaute RemuneracaoAnterior{"Valor Remuneração do Mês Anterior", 270, 15, T::Valor};
constexpr TCampoLeiaute DevidaRescisao{"Data Devida Mês Rescisório", 285, 8, T::DataDMA};
constexpr TCampoLeiaute RemuneracaoRescisao{"Valor Remuneração do Mês Rescisório", 293, 15, T::Valor};
constexpr TCampoLeiaute DevidaAviso{"Data Devida Aviso Prévio Indenizado", 308, 8, T::DataDMA};
constexpr TCampoLeiaute AvisoIndenizado{"Valor Aviso Indenizado", 316, 15, T::Valor};
constexpr TCampoLeiaute DevidaMulta{"Data Devida Multa Rescisória", 331, 8, T::DataDMA};
constexpr TCampoLeiaute SaldoRescisorio{"Saldo para Fins Rescisórios", 339, 15, T::Valor};
constexpr TCampoLeiaute Consignado{"Consignado", 354, 1};
constexpr TCampoLeiaute Aplicativo{"Aplicativo", 355, 1};
constexpr TCampoLeiaute Instituicao{"Instituição", 356, 5};
constexpr TCampoLeiaute Contrato{"Contrato", 361, 15};
constexpr TCampoLeiaute VagaPne{"Vaga PNE", 376, 1};
constexpr TCampoLeiaute DddRecrutador{"DDD Recrutador", 377, 2, T::Digitos};
constexpr TCampoLeiaute TelefoneRecrutador{"Telefone Recrutador", 379, 9, T::Digitos};
constexpr TCampoLeiaute EmailRecrutador{"E-mail Recrutador", 388, 60};
constexpr TCampoLeiaute CboReposicao{"CBO Reposição", 448, 6, T::Digitos};
constexpr TCampoLeiaute DddCelular{"DDD Celular", 454, 2, T::Digitos};
constexpr TCampoLeiaute TelefoneCelular{"Telefone Celular", 456, 9, T::Digitos};
constexpr TCampoLeiaute Brancos{"Filler", 465, 30, T::Brancos};
} // namespace R40

// Record 42: the twenty amounts of the worker's guide, five per parcel
// (deposit, JAM, fine, contribution, fine on the contribution) for the
// previous month, the termination month, the notice and the termination fine.
namespace R42 {
constexpr int Parcelas = 4;
constexpr int ValoresParcela = 5;
constexpr TCampoLeiaute Valores[Parcelas * ValoresParcela] = {
    {"Depósito QUAV Mês Anterior", 54, 13, T::Valor},
    {"JAM Calculado Mês Anterior", 67, 13, T::Valor},
    {"Multa Mês Anterior", 80, 13, T::Valor},
    {"Contribuição Social Mês Anterior", 93, 13, T::Valor},
    {"Multa Contribuição Social Mês Anterior", 106, 13, T::Valor},
    {"Depósito QUAV Mês Rescisão", 119, 13, T::Valor},
    {"JAM Calculado Mês Rescisão", 132, 13, T::Valor},
    {"Multa Mês Rescisão", 145, 13, T::Valor},
    {"Contribuição Social Mês Rescisão", 158, 13, T::Valor},
    {"Multa Contribuição Social Mês Rescisão", 171, 13, T::Valor},
    {"Depósito QUAV Aviso Prévio", 184, 13, T::Valor},
    {"JAM Calculado Aviso Prévio", 197, 13, T::Valor},
    {"Multa Aviso Prévio", 210, 13, T::Valor},
    {"Contribuição Social Aviso Prévio", 223, 13, T::Valor},
    {"Multa Contribuição Social Aviso Prévio", 236, 13, T::Valor},
    {"Depósito QUAV Multa Rescisória", 249, 13, T::Valor},
    {"JAM Calculado Multa Rescisória", 262, 13, T::Valor},
    {"Multa Multa Rescisória", 275, 13, T::Valor},
    {"Contribuição Social Multa Rescisória", 288, 13, T::Valor},
    {"Multa Contribuição Social Multa Rescisória", 301, 13, T::Valor}};
constexpr const TCampoLeiaute &Valor(int parcela, int k) { return Valores[parcela * ValoresParcela + k]; }
constexpr TCampoLeiaute Brancos{"Filler", 314, 181, T::Brancos};
} // namespace R42

// Records 44, 45 and 46: the balance complements, up to 21 entries of a
// month (year and month) and its deposit; an entry of zeros is empty.
namespace R44 {
constexpr int Entradas = 21;
constexpr int TamanhoEntrada = 21;
// The whole entry, a month and its deposit (each field its own kind).
constexpr TCampoLeiaute Entrada(int k) { return {"Entrada", 54 + k * TamanhoEntrada, TamanhoEntrada}; }
constexpr TCampoLeiaute Competencia(int k) { return {"Competência", 54 + k * TamanhoEntrada, 6, T::Digitos}; }
constexpr TCampoLeiaute Valor(int k) { return {"Valor da Competência", 60 + k * TamanhoEntrada, 15, T::Valor}; }
} // namespace R44

// The counts of the trailers, six digits each from `inicio`: the records 40,
// 42, 44, 45, 46, 50 and 51.
constexpr std::array<TCampoLeiaute, 7> ContagensDe(int inicio) {
  constexpr const char *rotulos[7] = {"Quantidade de Registro tipo 40", "Quantidade de Registro tipo 42",
                                      "Quantidade de Registro tipo 44", "Quantidade de Registro tipo 45",
                                      "Quantidade de Registro tipo 46", "Quantidade de Registro tipo 50",
                                      "Quantidade de Registro tipo 51"};
  std::array<TCampoLeiaute, 7> r{};
  for (int k = 0; k < 7; ++k)
    r[k] = {rotulos[k], inicio + 6 * k, 6, TTipoCampo::Digitos};
  return r;
}

// Record 80: the company's trailer, the sums and counts of its records.
namespace R80 {
constexpr TCampoLeiaute TipoInscricao{"Tipo Inscrição", 3, 1, T::Digitos};
constexpr TCampoLeiaute Inscricao{"Inscrição", 4, 14, T::Digitos};
constexpr TCampoLeiaute Empresa = Faixa("Empresa", TipoInscricao, Inscricao, T::Digitos);
constexpr TCampoLeiaute Noves{"Filler", 18, 36, T::Fixo, "999999999999999999999999999999999999"};
constexpr TCampoLeiaute Deposito{"Depósito QUAV", 54, 15, T::Valor};
constexpr TCampoLeiaute Jam{"JAM Calculado", 69, 15, T::Valor};
constexpr TCampoLeiaute Multa{"Multa", 84, 15, T::Valor};
constexpr TCampoLeiaute Contribuicao{"Contribução Social", 99, 15, T::Valor};
constexpr TCampoLeiaute MultaContribuicao{"Multa Contribução Social", 114, 15, T::Valor};
constexpr TCampoLeiaute Remuneracao{"Remuneração", 129, 15, T::Valor};
constexpr TCampoLeiaute Saldo{"Saldo Rescisório", 144, 15, T::Valor};
// The seven sums in the order of the record.
constexpr TCampoLeiaute Somas[] = {Deposito, Jam, Multa, Contribuicao, MultaContribuicao, Remuneracao, Saldo};
constexpr auto Contagens = ContagensDe(159);
constexpr TCampoLeiaute Brancos{"Filler", 201, 294, T::Brancos};
} // namespace R80

// Record 90: the file's trailer, the sums and counts of its companies.
namespace R90 {
constexpr TCampoLeiaute Noves{"Filler", 3, 51, T::Fixo, "999999999999999999999999999999999999999999999999999"};
constexpr TCampoLeiaute Remuneracao{"Total Remuneração", 54, 17, T::Valor};
constexpr TCampoLeiaute Deposito{"Total Depósito QUAV", 71, 16, T::Valor};
constexpr TCampoLeiaute Jam{"Total JAM Calculado", 87, 15, T::Valor};
constexpr TCampoLeiaute Multa{"Total Multa", 102, 15, T::Valor};
constexpr TCampoLeiaute Contribuicao{"Total Contribução Social", 117, 15, T::Valor};
constexpr TCampoLeiaute MultaContribuicao{"Total Multa Contribução Social", 132, 15, T::Valor};
// The six sums in the order of the record.
constexpr TCampoLeiaute Somas[] = {Remuneracao, Deposito, Jam, Multa, Contribuicao, MultaContribuicao};
constexpr auto Contagens = ContagensDe(147);
constexpr TCampoLeiaute Brancos{"Filler", 189, 306, T::Brancos};
} // namespace R90

// The fields of a record type in the order of the line, from position 1 to
// 500 without gap or overlap (the complements' entries each as one field);
// empty for a type the layout does not have.
std::span<const TCampoLeiaute> Registro(int tipo);

} // namespace Leiaute500
