/*
 * Defines the bond's rule table: each entry pairs a field, the places it runs (NaTela,
 * NaValidacaoCompleta or both) and a captureless function that returns the failing object's code
 * or an empty string. Most entries wrap one check method of the worker, the bond or the
 * termination through the macros. The screen-only ones test fields that depend on the consigned
 * credit or vacancy replacement flags, and set codes of their own through Falha. A field may
 * appear in more than one entry, each for its own place or one after another in table order.
 */
#include "cadastro/regrasvinculo.h"

#include "base/codigos.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "util/utilitarios.h"

namespace {

// The code an object's check left, or empty when it passed.
QString Resultado(const TNegocio &objeto, bool passou) { return passou ? QString() : objeto.Mensagem; }

// A code of the rule's own, set on the object the screen reports it from.
QString Falha(TNegocio &objeto, const QString &codigo) {
  // Stores the code where the screen reads it, then returns it so a lambda can yield it straight
  // from a conditional expression.
  objeto.Mensagem = codigo;
  return codigo;
}

// Consignado must be exactly "S", while ReposicaoVagas is upper-cased first, so "s" also turns the
// vacancy checks on.
bool ConsignadoInformado(const TFichaVinculo &f) { return f.vinculo.Consignado == QLatin1String("S"); }
bool ReposicaoInformada(const TFichaVinculo &f) { return f.vinculo.ReposicaoVagas.toUpper() == QLatin1String("S"); }

// The recruiter's number as typed, or the stored one's digits.
QString Digitado(const QString *digitado, int armazenado) {
  // Typed text is trimmed, so " 011" gives "011" (3 characters); a stored 11 gives "11" with its
  // leading zero lost, and a stored 0 gives an empty string.
  if (digitado)
    return digitado->trimmed();
  return armazenado == 0 ? QString() : QString::number(armazenado);
}

// Each macro makes a captureless lambda, which converts to the conferir pointer; the check's bool
// picks between an empty string and the object's Mensagem.
#define TRABALHADOR(chamada) [](TFichaVinculo &f) { return Resultado(f.trabalhador, f.trabalhador.chamada); }
#define VINCULO(chamada) [](TFichaVinculo &f) { return Resultado(f.vinculo, f.vinculo.chamada); }
#define RESCISAO(chamada) [](TFichaVinculo &f) { return Resultado(f.rescisao, f.rescisao.chamada); }

// The entries run in this order; reordering them changes which field's code a run reaches first.
const std::vector<TRegraVinculo> kRegras = {
    {CampoVinculo::PIS, EmAmbas, TRABALHADOR(ValidarPIS())},
    {CampoVinculo::CPF, EmAmbas, TRABALHADOR(ValidarCPF())},
    {CampoVinculo::Categoria, EmAmbas, VINCULO(ValidarCategoria(false))},
    {CampoVinculo::Nome, EmAmbas, TRABALHADOR(ValidarNome())},
    {CampoVinculo::Sexo, EmAmbas, TRABALHADOR(ValidarSexo())},
    {CampoVinculo::GrauInstrucao, EmAmbas, TRABALHADOR(ValidarGrauInstrucao())},
    {CampoVinculo::CBO, EmAmbas, VINCULO(ValidarCBO())},
    {CampoVinculo::CTPS, EmAmbas, TRABALHADOR(ValidarCTPS(true))},
    {CampoVinculo::SerieCTPS, EmAmbas, TRABALHADOR(ValidarSerieCTPS(true))},
    {CampoVinculo::Nascimento, EmAmbas, TRABALHADOR(ValidarNascimento())},
    {CampoVinculo::Admissao, EmAmbas, VINCULO(ValidarAdmissao(true))},
    {CampoVinculo::DataOpcao, EmAmbas, VINCULO(ValidarDataOpcao())},
    {CampoVinculo::DataMovimentacao, EmAmbas, VINCULO(ValidarDataMovimentacao())},
    {CampoVinculo::Movimentacao, EmAmbas, VINCULO(ValidarMovimentacao())},
    {CampoVinculo::TipoAvisoPrevio, EmAmbas, VINCULO(ValidarTipoAvisoPrevio())},
    {CampoVinculo::DatasAvisoPrevio, EmAmbas, VINCULO(ValidarDatasAvisoPrevio())},
    {CampoVinculo::HorasSemanais, EmAmbas, VINCULO(ValidarHorasSemanais())},
    {CampoVinculo::ReposicaoVagas, EmAmbas, VINCULO(ValidarReposicaoVagas())},
    {CampoVinculo::Saque, EmAmbas, VINCULO(ValidarSaque())},
    // The screen checks the service-taker type only when one is chosen.
    {CampoVinculo::TipoTomador, NaTela,
     [](TFichaVinculo &f) {
       // A type of 0 means none is chosen on the screen, so no check runs there; the complete
       // validation checks it whatever its value.
       return f.vinculo.TipoTomador == 0 ? QString() : Resultado(f.vinculo, f.vinculo.ValidarTipoTomador());
     }},
    {CampoVinculo::TipoTomador, NaValidacaoCompleta, VINCULO(ValidarTipoTomador())},
    {CampoVinculo::InscricaoTomador, EmAmbas, VINCULO(ValidarInscricaoTomador())},
    {CampoVinculo::Banco, EmAmbas, VINCULO(ValidarBanco())},
    {CampoVinculo::Agencia, EmAmbas, VINCULO(ValidarAgencia())},
    {CampoVinculo::Conta, EmAmbas, VINCULO(ValidarConta())},
    // The screen refuses an agreement date the date test calls invalid, then
    // checks it; the complete validation checks it only when, written and read
    // back, it is a date.
    {CampoVinculo::DataDissidio, NaTela,
     [](TFichaVinculo &f) {
       // Cleared first because a passing date returns without calling any check that would reset
       // the code; class 1 gives 0048 here whatever the date's sign, while ValidarDataDissidio
       // gives it only for a positive date.
       f.rescisao.Mensagem.clear();
       return Utilitarios().ClassificarData(f.rescisao.DataDissidio) == 1 ? Falha(f.rescisao, "0048"_msg)
                                                                         : QString();
     }},
    {CampoVinculo::DataDissidio, NaTela, RESCISAO(ValidarDataDissidio())},
    {CampoVinculo::DataDissidio, NaValidacaoCompleta,
     [](TFichaVinculo &f) {
       // The date goes through its display text and is parsed back; an empty text or one that does
       // not parse becomes DataInvalida, so such a date and any date at or below NullDate skip the
       // check.
       const TUtilitarios &u = Utilitarios();
       const QString dissidio = u.FormatarDataExibicao(f.rescisao.DataDissidio);
       const double lida = dissidio.isEmpty() ? DataInvalida : u.TextoParaData(dissidio, false);
       if (lida <= NullDate || lida == DataInvalida)
         return QString();
       return Resultado(f.rescisao, f.rescisao.ValidarDataDissidio());
     }},
    {CampoVinculo::ValorDissidio, EmAmbas, RESCISAO(ValidarValorDissidio())},
    {CampoVinculo::RemuneracoesI3, EmAmbas, RESCISAO(ValidarRemuneracoesI3(false))},
    {CampoVinculo::RemuneracaoAnterior, EmAmbas, RESCISAO(ValidarRemuneracaoAnterior())},
    {CampoVinculo::RemuneracaoRescisao, EmAmbas, RESCISAO(ValidarRemuneracaoRescisao())},
    {CampoVinculo::AvisoPrevioIndenizado, EmAmbas, RESCISAO(ValidarAvisoPrevioIndenizado())},
    {CampoVinculo::IndicativoPensao, EmAmbas, RESCISAO(ValidarIndicativoPensao())},
    {CampoVinculo::PensaoPercentual, EmAmbas, RESCISAO(ValidarPensaoPercentual())},
    {CampoVinculo::LimitePercentual, NaTela, RESCISAO(ValidarLimitePercentual())},
    // The cell phone's check does not clear the code itself.
    {CampoVinculo::Celular, NaTela,
     [](TFichaVinculo &f) {
       // Clearing here keeps a code left by an earlier run from being reported when the cell phone
       // now passes.
       f.trabalhador.Mensagem.clear();
       return Resultado(f.trabalhador, f.trabalhador.ValidarCelular());
     }},
    {CampoVinculo::Instituicao, NaTela,
     [](TFichaVinculo &f) {
       // The consignee institution and the contract are checked only when consigned credit is
       // marked.
       return ConsignadoInformado(f) ? Resultado(f.vinculo, f.vinculo.ValidarInstituicao()) : QString();
     }},
    {CampoVinculo::Contrato, NaTela,
     [](TFichaVinculo &f) {
       return ConsignadoInformado(f) ? Resultado(f.vinculo, f.vinculo.ValidarContrato()) : QString();
     }},
    {CampoVinculo::CPFConsignado, NaTela,
     [](TFichaVinculo &f) {
       // Consigned credit needs a CPF; a CPF of blanks counts as empty and yields 0499 on the
       // worker.
       return ConsignadoInformado(f) && f.trabalhador.CPF.trimmed().isEmpty() ? Falha(f.trabalhador, "0499"_msg)
                                                                              : QString();
     }},
    {CampoVinculo::VagaApp, NaTela,
     [](TFichaVinculo &f) {
       // With vacancy replacement marked, each of the recruiter's and vacancy's fields below must
       // be present, each with its own code.
       return ReposicaoInformada(f) && f.vinculo.VagaAppBelvo.isEmpty() ? Falha(f.vinculo, "0496"_msg) : QString();
     }},
    {CampoVinculo::VagaPNE, NaTela,
     [](TFichaVinculo &f) {
       return ReposicaoInformada(f) && f.vinculo.VagaPNE.isEmpty() ? Falha(f.vinculo, "0497"_msg) : QString();
     }},
    {CampoVinculo::CBOReposicao, NaTela,
     [](TFichaVinculo &f) {
       return ReposicaoInformada(f) && f.vinculo.CBOReposicao.isEmpty() ? Falha(f.vinculo, "0493"_msg) : QString();
     }},
    {CampoVinculo::DDDRecrutador, NaTela,
     [](TFichaVinculo &f) {
       // The DDD needs at least 2 characters and the telephone at least 8; a typed "011" passes
       // the DDD test, while a stored 0 gives an empty text and fails.
       return ReposicaoInformada(f) && Digitado(f.dddRecrutadorDigitado, f.vinculo.DDDRecrutador).size() < 2
                  ? Falha(f.vinculo, "0500"_msg)
                  : QString();
     }},
    {CampoVinculo::TelefoneRecrutador, NaTela,
     [](TFichaVinculo &f) {
       return ReposicaoInformada(f) && Digitado(f.telefoneRecrutadorDigitado, f.vinculo.TelefoneRecrutador).size() < 8
                  ? Falha(f.vinculo, "0501"_msg)
                  : QString();
     }},
    {CampoVinculo::EmailRecrutador, NaTela,
     [](TFichaVinculo &f) {
       // The e-mail has two entries: this one requires it when replacement is marked, and the next
       // checks it with ValidarEmailRecrutador.
       return ReposicaoInformada(f) && f.vinculo.EmailRecrutador.isEmpty() ? Falha(f.vinculo, "0498"_msg) : QString();
     }},
    {CampoVinculo::EmailRecrutador, NaTela,
     [](TFichaVinculo &f) {
       return ReposicaoInformada(f) ? Resultado(f.vinculo, f.vinculo.ValidarEmailRecrutador()) : QString();
     }},
    {CampoVinculo::PensaoValor, EmAmbas, RESCISAO(ValidarPensaoValor())},
};

#undef TRABALHADOR
#undef VINCULO
#undef RESCISAO

} // namespace

// Returns the one static table, so every caller walks the same rules in the same order.
const std::vector<TRegraVinculo> &RegrasVinculo() { return kRegras; }
