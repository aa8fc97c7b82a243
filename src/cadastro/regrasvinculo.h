#pragma once
// The bond's rules in the one order they run. The worker screen's save and the
// register's complete validation (the closing's, the marking's) both walk this
// table, each taking the rules marked for it, so the order and the codes are
// written once.

#include <QString>

#include <vector>

class TTrabalhador;
class TVinculo;
class TRescisao;

// What the rules read: the worker, its bond and its termination, and the
// recruiter's telephone as typed on the screen (its digits count, leading
// zeros included); without the typed text the stored numbers are read.
struct TFichaVinculo {
  TTrabalhador &trabalhador;
  TVinculo &vinculo;
  TRescisao &rescisao;
  const QString *dddRecrutadorDigitado = nullptr;
  const QString *telefoneRecrutadorDigitado = nullptr;
};

// Where a rule runs. The complete validation runs the checks every bond must
// pass to take part in a collection; the screen adds those of what only the
// screen asks for (the worker's cell phone, the consigned credit's contract and
// the vacancy replacement's recruiter, which the payroll file does not carry),
// and reads a typed agreement date and service-taker type its own way.
enum OndeRegraVinculo { NaTela = 1, NaValidacaoCompleta = 2, EmAmbas = NaTela | NaValidacaoCompleta };

// The field a rule checks: the screen puts the focus on its control.
enum class CampoVinculo {
  PIS,
  CPF,
  Categoria,
  Nome,
  Sexo,
  GrauInstrucao,
  CBO,
  CTPS,
  SerieCTPS,
  Nascimento,
  Admissao,
  DataOpcao,
  DataMovimentacao,
  Movimentacao,
  TipoAvisoPrevio,
  DatasAvisoPrevio,
  HorasSemanais,
  ReposicaoVagas,
  Saque,
  TipoTomador,
  InscricaoTomador,
  Banco,
  Agencia,
  Conta,
  DataDissidio,
  ValorDissidio,
  RemuneracoesI3,
  RemuneracaoAnterior,
  RemuneracaoRescisao,
  AvisoPrevioIndenizado,
  IndicativoPensao,
  PensaoPercentual,
  LimitePercentual,
  Celular,
  Instituicao,
  Contrato,
  CPFConsignado,
  VagaApp,
  VagaPNE,
  CBOReposicao,
  DDDRecrutador,
  TelefoneRecrutador,
  EmailRecrutador,
  PensaoValor,
};

struct TRegraVinculo {
  CampoVinculo campo;
  int onde;
  // The failing object's code, or empty when the rule passes.
  QString (*conferir)(TFichaVinculo &ficha);
};

// Every rule, in the order they run.
const std::vector<TRegraVinculo> &RegrasVinculo();
