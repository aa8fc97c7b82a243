#pragma once
// An employment bond: a worker's employment with a company, with everything
// the termination collection needs about it, the rules that decide whether
// the bond may take part in a collection, and the complete validation that
// runs every rule on every loaded bond.
//
// Every check clears Mensagem, leaves one code there on failure and answers
// true when Mensagem is empty. The checks take their values from the fields,
// so a screen, the payroll import and the complete validation all call them
// the same way. A few report the short form of their code ("14", "15",
// "490", "491", "494", "495"), which screens widen to four digits.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TEmpresa;
class TResponsavel;
class TTrabalhador;
class TRescisao;
class TReferenciasCadastro;

// Movement state of a bond (IC_ESTADO_MOVIMENTO).
enum TEstadoMovimento {
  emForaDoMovimento = 0, // not taking part in the current movement
  emSelecionado = 1,     // selected to take part in the open movement
  emFechado = 2,         // included in a closed movement
  emProcessado = 3       // its guide processed by the bank
};

// Category value meaning that none was chosen.
inline constexpr int CategoriaNaoInformada = 255;

// Result of ValidarCadastro.
struct TRetValidaCadastro {
  QString Codigo;                   // code of the last bond examined; empty when it passed
  bool HouveInconsistencia = false; // at least one inconsistency was recorded
  int VinculosInconsistentes = 0;   // bonds that failed a check
  int VinculosExaminados = 0;
};

// Earliest admission date among the worker records (type 40) of a payroll
// file, by PIS: the admission check compares it with the birth date.
class TAdmissoesArquivo {
public:
  void Limpar() { m_menor.clear(); }
  void Adicionar(int tipoRegistro, qint64 pis, double admissao);
  // The empty date when the file has no worker record of that PIS.
  double MenorAdmissao(qint64 pis) const { return m_menor.value(pis, NullDate); }

private:
  QHash<qint64, double> m_menor;
};

class TVinculo : public TNegocio {
public:
  TVinculo();
  ~TVinculo() override;

  void Inicializar() override;
  // Frees the owned company, worker and termination.
  void LiberarAssociados() override;
  void CarregarCampos() override;

  // ----- fields
  int TipoInscricao = 0;         // NU_TIPO_INSO_EMPRA
  qint64 Inscricao = 0;          // NU_INSCRICAO
  qint64 PIS = 0;                // NU_PIS
  int Categoria = CategoriaNaoInformada; // NU_CATEGORIA
  double Admissao = NullDate;    // DT_ADMISSAO_VINCULO
  int EstadoMovimento = emForaDoMovimento; // IC_ESTADO_MOVIMENTO
  int TipoTomador = 0;           // NU_TIPO_INSO_TMDR: 0 none, 1 CNPJ, 2 CEI
  qint64 InscricaoTomador = 0;   // NU_INSCRICAO_TMDR
  int HorasSemanais = 0;         // QT_HORAS_TRBS_SMNA
  int AvisoPrevio = 0;           // IC_AVISO_PREVIO: 1 worked, 2 indemnified, 3 absence/dismissal
  QString ReposicaoVagas;        // IC_REPOSICAO_VAGAS ('S'/'N')
  QString CBO;                   // CO_CBO, 6 characters
  QString CodigoMovimentacao;    // CO_MOVIMENTACAO
  QString CodigoSaque;           // CO_SAQUE
  double DataOpcao = NullDate;   // DT_OPCAO
  double DataMovimentacao = NullDate;  // DT_MOVIMENTACAO_VINCULO
  double InicioAvisoPrevio = NullDate; // DT_INICIO_AVISO_PRVO
  QString DescricaoMovimentacao; // QHBTBT07_TIPO_MOVIMENTACAO.DE_MOVIMENTACAO
  bool Inconsistente = false;    // IC_VALIDACAO_VINCULO = 'S'
  QString Banco;                 // NU_BANCO_CONTA, 3 digits
  QString Agencia;               // NU_AGENCIA_CONTA
  QString Conta;                 // NU_CONTA_BANCARIA
  QString Consignado;            // IC_CONSIGNADO ('S'/'N')
  QString Instituicao;           // QHBTBG22_EMPREGADO_CNSGTRA.CO_INSTITUICAO_CNSGTRA
  QString Contrato;              // NU_CONTRATO
  QString VagaPNE;               // IC_VAGA_PNE
  QString CBOReposicao;          // CO_CBO_REPOSICAO
  QString VagaAppBelvo;          // IC_APP_EN_BELVO
  int DDDRecrutador = 0;         // NU_DDD_TEL_RCTDOR
  int TelefoneRecrutador = 0;    // NU_TEL_RCTDOR
  QString EmailRecrutador;       // END_EMAIL

  TChaveVinculo Chave() const;

  // ----- associated objects
  // The bond's company, worker and termination, created on first access and,
  // when CarregaAssociados is set, loaded by the bond's key. An object given
  // with Associar… is used instead (not owned): the payroll import links the
  // entities it fills, the complete validation links the ones it positions.
  TEmpresa *Empresa();
  TTrabalhador *Trabalhador();
  TRescisao *Rescisao();
  void AssociarEmpresa(TEmpresa *empresa);
  void AssociarTrabalhador(TTrabalhador *trabalhador);
  void AssociarRescisao(TRescisao *rescisao);
  // Reference tables read once for a run (not owned); without them every
  // check reads the database.
  const TReferenciasCadastro *Referencias = nullptr;

  // ----- queries
  // The bond of the key; true when found. A failure sets "0144".
  bool LocalizarVinculo(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao);
  // The bond of the object's own key; true when found.
  bool CarregarVinculo();
  // Bonds in movement state 1: all, or those matching each positive filter.
  bool CarregarParticipantes(bool todos, int tipo = 0, qint64 inscricao = 0, qint64 pis = 0, int categoria = 0,
                             double admissao = NullDate);
  bool CarregarTodos();
  // Every bond of one company (or of all companies when tipo or inscricao is
  // not positive), ordered by key.
  bool CarregarPorEmpresa(int tipo, qint64 inscricao);
  // Stored movement code and agreement amount of a bond ("" and 0 when absent).
  QString CodigoMovimentacaoGravado(const TChaveVinculo &chave);
  double ValorDissidioGravado(const TChaveVinculo &chave);

  // "1 - Trabalhado", "2 - Indenizado", "3 - Ausência/Dispensa"; "" otherwise.
  QString DescricaoAvisoPrevio() const;

  // ----- checks, in the order of the complete validation's rules
  bool ValidarCategoria(bool importacao);
  bool ValidarTipoTomador();
  bool ValidarInscricaoTomador();
  bool ValidarCBO();
  bool ValidarMovimentacao();
  // With trabalhador the worker's birth date is compared too; registros are
  // the payroll file's worker records (nullptr outside an import).
  bool ValidarAdmissao(bool trabalhador, const TAdmissoesArquivo *registros = nullptr);
  bool ValidarDataOpcao();
  bool ValidarDataMovimentacao();
  bool ValidarTipoAvisoPrevio();
  bool ValidarDatasAvisoPrevio();
  bool ValidarHorasSemanais();
  bool ValidarReposicaoVagas();
  bool ValidarSaque();
  bool ValidarBanco();
  bool ValidarAgencia();
  bool ValidarConta();
  bool ValidarContrato();
  bool ValidarInstituicao();
  bool ValidarEmailRecrutador();

  // ----- complete validation
  // Runs every rule on every bond of the loaded dataset from the current row
  // to the end, stopping at each bond's first failure; records the failures
  // as closing inconsistencies (kind 3) when registrar is set; marks each
  // bond 'S' or 'N' (GravarValidacao). Without a declarant the one of the
  // register is loaded. The marks are written in one transaction (the
  // caller's, when it holds one).
  bool ValidarCadastro(bool registrar, TResponsavel *responsavel, TRetValidaCadastro &resultado);
  // The statements of the large packed sets ValidarCadastro reads when it
  // runs over every row of the loaded dataset (from the first): the workers
  // and the terminations of the bonds' one company, or of the register; none
  // for a few bonds, which it reads one by one.
  QStringList ConjuntosCadastro() const;
  // Writes IC_VALIDACAO_VINCULO: for this bond (an inconsistent bond in
  // movement state 1 also returns to state 0), or with todos for every bond
  // (and every inconsistent bond in state 1 returns to 0). "0144" and false
  // on a database failure.
  bool GravarValidacao(bool todos, bool inconsistente);

private:
  // The rules of the bond the run is on, after the booklet's padding (the
  // first failing code; empty when it passes).
  QString ValidarVinculoCorrente();
  // Marks every bond of the run valid with one statement, when the run covers
  // exactly the stored bonds of the company (or of the register).
  bool MarcarValidosEmLote(TDataSet &dados, int tipo, qint64 inscricao);
  // Runs the rules on the current bond; the code of the first failure, or "".
  QString ExecutarRegras();
  // FPAS of the bond's company, read as a number (0 when absent).
  int FpasEmpresa();
  bool CategoriaExiste(int categoria);
  int ContarBondsAnterioresNascimento(double nascimento);

  std::unique_ptr<TEmpresa> m_empresa;
  std::unique_ptr<TTrabalhador> m_trabalhador;
  std::unique_ptr<TRescisao> m_rescisao;
  TEmpresa *m_empresaAssociada = nullptr;
  TTrabalhador *m_trabalhadorAssociado = nullptr;
  TRescisao *m_rescisaoAssociada = nullptr;
};
