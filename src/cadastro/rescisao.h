#pragma once
// The termination data of a bond (one row of QHBTBG06_INFORMACAO_RESCISAO
// per bond): what the user or a payroll file informs - agreement date and
// amount, the two remunerations, the indemnified notice, alimony, the
// termination balance and its origin - and what the calculation computes for
// the four portions. The row is written together with the worker and the
// bond (TTrabalhador); this class loads it, checks the informed values and
// clears the computed ones when a collection is undone.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QString>
#include <memory>

class TVinculo;
class TReferenciasCadastro;

// Origins of the termination balance (IC_ORIGEM_SALDO_RESCISORIO).
inline const QString OrigemSaldoContas = QStringLiteral("C");  // composed from the worker's accounts at the bank
inline const QString OrigemSaldoEmpresa = QStringLiteral("E"); // informed by the company
inline const QString OrigemSaldoNenhum = QStringLiteral("N");  // none

// One computed portion: due date, deposit, JAM, fine, contribution,
// contribution fine.
struct TParcelaRescisao {
  double DataDevida = NullDate;
  double Deposito = 0;
  double Jam = 0;
  double Multa = 0;
  double Contribuicao = 0;
  double MultaContribuicao = 0;
};

class TRescisao : public TNegocio {
public:
  TRescisao();
  ~TRescisao() override;

  void Inicializar() override;
  // Frees the owned bond.
  void LiberarAssociados() override;
  // Copies every column (a missing amount becomes 0, a missing date the
  // empty date, a missing origin 'N').
  void CarregarCampos() override;

  // ----- fields
  int TipoInscricao = 0;
  qint64 Inscricao = 0;
  qint64 PIS = 0;
  int Categoria = 0;
  double Admissao = NullDate;
  double DataDissidio = NullDate;     // DT_DISSIDIO
  double ValorDissidio = 0;           // VR_DISSIDIO
  double RemuneracaoAnterior = 0;     // VR_REMUNERACAO_ANTERIOR_RSCSO
  double RemuneracaoRescisao = 0;     // VR_REMUNERACAO_RESCISAO
  double ValorAvisoPrevio = 0;        // VR_AVISO_PREVIO
  QString TipoPensao;                 // IC_TIPO_PNSO_ALMNA: 'N', 'P', 'V'
  double ValorPensao = 0;             // VR_PENSAO_ALMNA
  double SaldoRescisorio = 0;         // VR_SALDO_RESCISORIO
  QString OrigemSaldo = OrigemSaldoNenhum; // IC_ORIGEM_SALDO_RESCISORIO
  double JamSaldo = 0;                // VR_JAM_SALDO_RESCISORIO
  double DepositoComplemento = 0;     // VR_DEPOSITO_CMPLO_SALDO
  TParcelaRescisao ParcelaAnterior;   // month before the termination
  TParcelaRescisao ParcelaRescisao;   // termination month
  TParcelaRescisao ParcelaAvisoPrevio; // indemnified notice
  TParcelaRescisao ParcelaMultaRescisoria; // termination fine

  TChaveVinculo Chave() const;

  // The bond of the row: created on first access and, when CarregaAssociados
  // is set, loaded by the key. A bond given with AssociarVinculo is used
  // instead (not owned). The checks take the bond's movement code, notice
  // type, movement and admission dates.
  TVinculo *Vinculo();
  void AssociarVinculo(TVinculo *vinculo);
  const TReferenciasCadastro *Referencias = nullptr;

  // The row of the key; CarregarCampos runs whether or not it came back.
  // "0144" and false on a failure.
  bool LocalizarRescisao(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao);
  // Every termination row of one company (all companies when tipo or
  // inscricao is not positive).
  bool CarregarPorEmpresa(int tipo, qint64 inscricao);
  // The statement CarregarPorEmpresa runs.
  QString SqlPorEmpresa(int tipo, qint64 inscricao) const;
  // The rate row of the object's category in force at the date: the minimum
  // remuneration (with remuneracao) or the minimum balance, and the rate in
  // percent. When no row qualifies the outputs keep what they held.
  void AliquotaVigente(bool remuneracao, double &minimo, double &aliquota, double data);
  // Empties the computed columns of the bonds in movement state 2 or 3 that
  // match the filters (a negative type or inscription drops the company
  // filter, a negative PIS the bond filter). "0144" and false on a failure.
  bool LimparCalculo(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao);
  // The SET list of that emptying: every computed column := NULL.
  static QString ColunasCalculoVazias();
  // The condition, on a termination row RESC, of that emptying: its bond is
  // in movement state 2 or 3. The state is tested on the bond's own row,
  // found by its key: through the index of the states, where a closed
  // collection puts every bond of the register, each termination row would
  // walk the whole register.
  static QString CondicaoCalculoLimpavel();

  // Sets the balance and its origin as the worker screen informs them: origin
  // 'C' when the bond has accounts loaded from the bank, else 'E' when the
  // company informs a positive balance, else 'N'; the balance is the bank's
  // when positive, otherwise (when the stored origin is blank, 'E' or 'N')
  // the company's.
  void DefinirSaldoInformado(bool possuiContas, double saldoBanco, double saldoEmpresa);
  // Whether the bond has accounts loaded from the bank.
  bool PossuiContas();

  // ----- checks
  bool ValidarDataDissidio();
  bool ValidarValorDissidio();
  bool ValidarIndicativoPensao();
  bool ValidarPensaoPercentual();
  bool ValidarLimitePercentual();
  bool ValidarPensaoValor();
  bool ConferirPensaoValor();
  bool ValidarAvisoPrevioIndenizado();
  bool ValidarRemuneracaoAnterior();
  bool ValidarRemuneracaoRescisao();
  bool ValidarValoresInformados();
  // With importacao the code is "0455", without it "0225".
  bool ValidarRemuneracoesI3(bool importacao);

private:
  void Limpar();
  // The code for a remuneration below the minimum of its rate ("0447" for
  // 2 %, "0448" for 8 %), or "" when it is not below.
  QString CodigoMinimo(double valor, double data);

  std::unique_ptr<TVinculo> m_vinculo;
  TVinculo *m_vinculoAssociado = nullptr;
};
