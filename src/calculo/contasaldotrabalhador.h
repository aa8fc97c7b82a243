#pragma once
// The worker's accounts at the fund as the bank reports them
// (QHBTBG10_CONTA_EMPREGADO_QUAV, one row per bond and bank account): the
// account and PIS situations, the balance for termination purposes, the
// highest competence deposited and the date of the last interest credit.
//
// Rows in account situation 3 are left out of every query, except the query
// by bond when a list of situations asks for them.

#include "cadastro/chavevinculo.h"
#include "dados/negocio.h"

#include <QList>
#include <QString>
#include <memory>

class TTrabalhador;
class TRescisao;
class TVinculo;

class TContaSaldoTrabalhador : public TNegocio {
public:
  TContaSaldoTrabalhador();
  ~TContaSaldoTrabalhador() override;

  // Zeroes the fields (admission and file dates empty) and sets the base
  // statements.
  void Inicializar() override;
  // Frees the owned worker, termination record and bond.
  void LiberarAssociados() override;
  // Every selected column except NO_EMPREGADO.
  void CarregarCampos() override;

  // ----- fields
  int TipoInscricao = 0;          // NU_TIPO_INSO_EMPRA
  qint64 Inscricao = 0;           // NU_INSCRICAO
  qint64 Pis = 0;                 // NU_PIS
  int Categoria = 0;              // NU_CATEGORIA
  double Admissao = NullDate;     // DT_ADMISSAO_VINCULO
  int MesMaiorCompetencia = 0;    // MM_MAIOR_COMPETENCIA
  int SituacaoConta = 0;          // NU_SITUACAO_CONTA_EMPREGADO
  int SituacaoPis = 0;            // NU_SITUACAO_PIS
  qint64 NumeroEmpregadoBelvo = 0; // NU_EMPREGADO_BELVO
  double Saldo = 0;               // VR_SALDO_RESCISORIO
  int AnoMaiorCompetencia = 0;    // AA_MAIOR_COMPETENCIA
  double DataGravacaoArquivo = NullDate; // DT_GRAVACAO_ARQUIVO
  int SituacaoContaEmpresa = 0;   // NU_SITUACAO_CONTA_EMPRESA
  qint64 NumeroEmpresaBelvo = 0;  // NU_EMPRESA_BELVO
  double DataCreditoJuros = 0;    // DT_CREDITO_JUROS
  QString UltimaConsulta;         // the SELECT of the last locate operation

  TChaveVinculo Chave() const;

  // ----- associated objects, created on first access and, when
  // CarregaAssociados is set, loaded (the worker by PIS, the termination
  // record and the bond by the bond key of the fields)
  TTrabalhador *Trabalhador();
  TRescisao *Rescisao();
  TVinculo *Vinculo();

  // ----- locate operations: the result becomes the dataset and its first
  // row is loaded; a database error sets "0144" and answers false
  // The accounts of the fields' bond: situations other than 3 when the list
  // is empty, otherwise those of the list.
  bool LocalizarPorVinculo(const QList<int> &situacoes = {});
  // The accounts (situation other than 3) of the fields' company.
  bool LocalizarPorEmpresa(const QString &ordem = QString());
  // The accounts (situation other than 3) of a PIS.
  bool LocalizarPorPis(const QString &ordem, qint64 pis);
  // The accounts (situation other than 3) of the bonds in the movement
  // states, of the fields' company only (empresa), of the given account
  // numbers only (when the list is not empty).
  bool LocalizarPorEstadoMovimento(const QList<int> &estados, bool empresa,
                                   const QList<qint64> &contas = {});

  // Loads the first loaded row with that type, category, account number,
  // PIS, admission date and inscription; false when none.
  bool PosicionarConta(int tipo, int categoria, qint64 conta, qint64 pis, double admissao, qint64 inscricao);

  // Whether the fields' bond has an account with a positive balance (in PIS
  // situation 2, for PossuiSaldoPis2); false on any error.
  bool PossuiSaldo();
  bool PossuiSaldoPis2();
  // Sum of the balances of the fields' bond; 0 when none, and on any error.
  double SomaSaldo();

  // Inserts the fields as a row; with atualizarRescisao the bond's
  // termination balance is then refreshed from its accounts. False on any
  // error (nothing is rolled back here).
  bool Incluir(bool atualizarRescisao);
  // Deletes the accounts of the fields' bond (or of its whole company,
  // somenteEmpresa) when a row qualifies: of the fields' account number
  // (porNumeroConta), of bonds not in movement states 2 and 3
  // (preservarFechados). False on error.
  bool ExcluirContas(bool somenteEmpresa, bool porNumeroConta, bool preservarFechados);

  // ----- checks of a row read from the bank's balance file; each clears
  // Mensagem and answers true when it stays empty
  bool ValidarSituacaoConta();
  bool ValidarNumeroEmpregado();
  bool ValidarSaldoSituacao();
  bool ValidarSituacaoPis();
  bool ValidarMaiorCompetencia();
  bool ValidarCreditoJuros();

private:
  bool Localizar(const QString &condicoes);
  bool ExistePorConsulta(const QString &sql);
  QString CondicaoChave(const QString &prefixo = QString()) const;

  std::unique_ptr<TTrabalhador> m_trabalhador;
  std::unique_ptr<TRescisao> m_rescisao;
  std::unique_ptr<TVinculo> m_vinculo;
};
