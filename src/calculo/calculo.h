#pragma once
// The termination calculation of one employment bond: up to four parcels
// (the deposit of the month before the termination month, the deposit of the
// termination month, the deposit on the indemnified notice and the
// termination fine), each split into deposit, JAM, late-payment fine,
// social contribution and the late charges on that contribution. Every
// product is cut to cents (TruncarCasas), never rounded. The result is
// written into the bond's row of QHBTBG06_INFORMACAO_RESCISAO only when all
// four parcels were computed.
//
// While a calculation object exists its business-day calendar is the one in
// force (see diautil.h).

#include "cadastro/chavevinculo.h"
#include "calculo/indices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class TComandoPreparado;

class TDiaUtil;
class TRescisao;
class TVinculo;

// Kinds of parcel; they select the rules inside the calculation.
enum TTipoParcela {
  tpAnterior = 406,    // month before the termination month
  tpRescisao = 407,    // termination month
  tpAvisoPrevio = 408, // indemnified notice
  tpMulta = 400        // termination fine
};

struct TParcela {
  double DtDevida = NullDate; // due date; NullDate when the parcel does not exist
  double VrDeposito = 0;
  double VrJam = 0;
  double VrCntro = 0;      // social contribution
  double VrMultaCntro = 0; // late charges on the contribution
  double VrMulta = 0;      // late-payment fine on the deposit
  // Inputs of the computation (zero in a computed record):
  double Competencia = 0;  // first day of the competence month
  char IcContribuicao = 0; // 'S' the contribution is due
  char IcEmDia = 0;        // 'S' the payment date is not after DtDevida
  double DtVencimento = 0; // regular due date of the competence
  // Results:
  double VrBase = 0;
  double VrBaseMulta = 0;  // deposit + JAM; for the fine, the base it was computed on
  double VrJamSaldo = 0;
  bool Calculada = false;
};

// What the calculation reads about a bond.
struct TEntradaCalculo {
  TChaveVinculo chave;
  double movimentacao = NullDate;  // DT_MOVIMENTACAO_VINCULO (termination date)
  double opcao = NullDate;         // DT_OPCAO
  int avisoPrevio = 0;             // IC_AVISO_PREVIO
  QString movimento;               // CO_MOVIMENTACAO, blanks trimmed
  int fpas = 0;                    // company NU_INSS
  int simples = 0;                 // company NU_SIMPLES
  double dataDissidio = NullDate;  // DT_DISSIDIO
  double valorDissidio = 0;        // VR_DISSIDIO
  double remuneracaoAnterior = 0;  // VR_REMUNERACAO_ANTERIOR_RSCSO
  double remuneracaoRescisao = 0;  // VR_REMUNERACAO_RESCISAO
  double valorAvisoPrevio = 0;     // VR_AVISO_PREVIO
  double saldo = 0;                // VR_SALDO_RESCISORIO
  QString origemSaldo = QStringLiteral("N"); // IC_ORIGEM_SALDO_RESCISORIO
  double depositoComplemento = 0;  // VR_DEPOSITO_CMPLO_SALDO
  // DT_CREDITO_JUROS of the bond's first account (situation other than 3);
  // 0 when it has none. Read only when the balance needs it.
  bool creditoJurosLido = false;
  double creditoJuros = 0;
};

class TCalculo {
public:
  // Loads the business-day calendar and makes it the one in force.
  TCalculo();
  ~TCalculo();
  TCalculo(const TCalculo &) = delete;
  TCalculo &operator=(const TCalculo &) = delete;

  // Message code of the last failure: 0 none, 372 an index is missing or
  // not positive, 475 a parcel has a negative amount.
  int CodigoErro = 0;
  TParcela ParcelaAnterior;
  TParcela ParcelaRescisao;
  TParcela ParcelaAvisoPrevio;
  TParcela ParcelaMulta;
  double VrJamSaldo = 0; // JAM added to a balance loaded from the bank
  double DataEditalCalculo = 0;

  // Computes the bond's parcels; when all four were computed, stores them
  // (one UPDATE) and answers the sum of the twenty amounts. Otherwise nothing
  // is written and the answer is -1 (also for a bond that does not exist).
  double Calcular(const TChaveVinculo &vinculo);
  // The same for a loaded bond object, reading the inputs through it and its
  // company and termination objects; after storing, the bond's termination
  // record is loaded again. -1 without a bond.
  double Calcular(TVinculo *vinculo);
  // Sets the inputs of the four parcels and computes them in order; true
  // when the fine was computed. Nothing is stored.
  bool Preparar(const TChaveVinculo &vinculo);
  bool Preparar(TVinculo *vinculo);
  bool Preparar(TEntradaCalculo &entrada);
  double SomarParcelas() const;

  // The inputs of the last bond computed.
  const TEntradaCalculo &Entrada() const { return m_entrada; }

  // Reads the inputs of every bond matching a condition on the bond table
  // (alias VINC; empty: every bond) in one statement, together with the
  // payment date, so that Calcular and Preparar of those bonds need no
  // further reading. For long runs over many bonds. Answers the bonds read.
  int CarregarEntradas(const QString &condicaoVinculo);
  void DescartarEntradas();

  // For a run over loaded bond objects whose company and termination are
  // already in memory (the closing): the payment date and the bonds' first
  // accounts are read once for the run, and Calcular(TVinculo *) gives the
  // termination object the values it stored instead of reading its row
  // again. EncerrarExecucao returns to reading per bond.
  void IniciarExecucao();
  void EncerrarExecucao();
  // Within such a run, whether a bond's termination row exists (the run
  // holds every row in memory): the stored amounts are then written without
  // waiting for the engine's count of rows, which is checked when the
  // statement has run. Empty: the store waits for the count.
  std::function<bool(const TChaveVinculo &)> RescisaoExiste;
  // Writes the stored amounts still kept for a statement of several bonds
  // (within such a run they are written kLoteArmazenados at a time). The
  // run calls it before it reads the termination rows again or ends.
  void DescarregarArmazenados();
  static constexpr int kLoteArmazenados = 16;

  // Payment date of the open collection; 0 without one.
  double LerDataPagamento();

  // Index lookups (see indices.h); the rows of an edition are read once per
  // calculation object.
  double IndiceJam(int categoria, double edital, double opcao, double competencia);
  double IndiceProRata(double edital, double opcao, double competencia, double pagamento, double competenciaIndice);
  bool IndiceGuia(double edital, double vencimento, double pagamento, double &indice);
  double IndiceMultaRescisoria(double edital, double vencimento, double pagamento);
  TIndices &Indices() { return m_indices; }

  // Reads a bond's inputs with one statement (and its first account when
  // the balance needs it). False when the bond does not exist.
  static bool LerEntrada(const TChaveVinculo &chave, TEntradaCalculo &entrada);

private:
  TParcela CalcularParcela(char contribuicao, char emDia, int tipo, double base, const QString &movimento,
                           double competencia, int categoria, double vencimento, double devida, double pagamento,
                           double opcao, double edital);
  bool ValidarParcela(TParcela &parcela);
  // Stores the parcels; answers the rows written.
  int Armazenar(const TEntradaCalculo &entrada);
  // The termination object as reading its row again after Armazenar would
  // leave it (linhas: the rows Armazenar wrote).
  void AplicarArmazenado(TRescisao &rescisao, int linhas) const;
  double Anterior(double data) const;
  double Posterior(double data) const;
  double Vencimento(double competencia) const;
  bool LerCreditoJuros(TEntradaCalculo &entrada);

  QString TextoAtualizacao(const TEntradaCalculo &entrada) const;
  // The storing UPDATE of one bond, each value's marker given by its type
  // ("CENTAVOS": an amount bound as whole cents), asked in the text's order.
  static QString SqlAtualizacao(const std::function<QString(const char *)> &marcador);

  std::shared_ptr<TDiaUtil> m_diaUtil;
  // The storing UPDATE prepared once for the run, on the connection it
  // belongs to.
  std::unique_ptr<TComandoPreparado> m_atualizacao;
  // The same UPDATE for kLoteArmazenados bonds in one EXECUTE BLOCK that
  // answers how many of them found no row, and the bonds kept for it.
  std::unique_ptr<TComandoPreparado> m_atualizacaoLote;
  QVariantList m_armazenados;
  QStringList m_textosArmazenados;
  int m_quantidadeArmazenados = 0;
  TIndices m_indices;
  TEntradaCalculo m_entrada;
  QHash<TChaveVinculo, TEntradaCalculo> m_lote;
  bool m_loteCarregado = false;
  double m_pagamentoLote = 0;
  bool m_execucao = false;
  bool m_creditosCarregados = false;
  QHash<TChaveVinculo, double> m_creditos; // DT_CREDITO_JUROS of each bond's first account
};
