/*
 * Computes the four termination parcels of a bond (prior remuneration, termination remuneration,
 * notice and termination fine) and writes their due dates and amounts to
 * QHBTBG06_INFORMACAO_RESCISAO. Inputs come from one joined query, either per bond or preloaded
 * for many bonds into m_lote by CarregarEntradas. Preparar fills the bases, due dates, competences
 * and contribution and on-time flags, then runs CalcularParcela on each parcel in order, the fine
 * last because its base sums the others'. Armazenar writes one bond with a prepared statement;
 * between IniciarExecucao and EncerrarExecucao it may instead buffer rows that
 * DescarregarArmazenados writes as an EXECUTE BLOCK, so buffered rows must be flushed before
 * EncerrarExecucao discards them.
 */
#include "calculo/calculo.h"

#include "base/codigos.h"
#include "cadastro/empresa.h"
#include "cadastro/rescisao.h"
#include "cadastro/vinculo.h"
#include "calculo/contasaldotrabalhador.h"
#include "calculo/datascalculo.h"
#include "calculo/diautil.h"
#include "util/utilitarios.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <utility>

using namespace DatasCalculo;

namespace {

// Amounts of the calculation are whole cents once cut; sums and differences
// of cut amounts are taken in cents, exactly.
qint64 Centavos(double valor) { return std::llround(static_cast<long double>(valor) * 100.0L); }
// Cents back to a double amount; Centavos rounds to the nearest cent, so 0.125 would become 13
// cents.
double DeCentavos(qint64 c) { return static_cast<double>(c) / 100.0; }
// Adding in cents avoids binary drift: Somar(0.1, 0.2) is 10 + 20 = 30 cents, giving 0.3 rather
// than 0.30000000000000004.
double Somar(double a, double b) { return DeCentavos(Centavos(a) + Centavos(b)); }
double Subtrair(double a, double b) { return DeCentavos(Centavos(a) - Centavos(b)); }

// The product (or quotient) computed in extended precision, rounded to
// double and cut to two decimals.
double T(long double valor) { return Utilitarios().TruncarCasas(2, static_cast<double>(valor)); }

// Constants of a parcel's rate class.
struct TConstantes {
  long double d = 0;          // deposit rate
  long double t = 0;          // deposit plus contribution rate
  long double c = 0;          // contribution rate of the late case (fine)
  long double wCom = 0;       // late-factor multiplier with contribution
  long double wSem = 0;       // late-factor multiplier without contribution
  long double k = 1;          // contribution share divisor
  bool semValores = false;    // fine without contribution of movement "I3": no amounts
};

// Chooses the rates of a parcel. Non-fine parcels use class 2 (2% deposit, 2.5% with contribution,
// divisor 5) for category 7, or for category 4 with competence up to 2003-01-01 inclusive;
// otherwise class 1 (8%, 8.5%, divisor 17). The fine with contribution 'S' uses 40% deposit and
// 10% contribution. The fine without contribution depends on the movement code: "I2" gives 20%
// with late multiplier 0.4, while "I1", "I4" and "L" give 40% with 0.8. Any other code computes no
// amounts.
TConstantes Constantes(int tipo, int categoria, double competencia, char contribuicao, const QString &movimento) {
  TConstantes r;
  if (tipo != tpMulta) {
    const bool classe2 = categoria == 7 || (categoria == 4 && competencia <= CodificarData(2003, 1, 1));
    if (classe2) {
      r.d = 0.02L;
      r.t = 0.025L;
      r.c = r.t;
      r.wCom = 0.3125L;
      r.wSem = 0.25L;
      r.k = 5;
    } else {
      r.d = 0.08L;
      r.t = 0.085L;
      r.c = r.t;
      r.wCom = 1.0625L;
      r.wSem = 1;
      r.k = 17;
    }
    return r;
  }
  if (contribuicao == 'S') {
    r.d = 0.4L;
    r.t = 0.5L;
    r.c = 0.1L;
    r.wCom = 1;
    r.k = 5;
    return r;
  }
  // Upper-cased so that "i2" selects the same rates as "I2".
  const QString m = movimento.toUpper();
  if (m == QLatin1String("I2")) {
    r.d = 0.2L;
    r.wSem = 0.4L;
  } else if (m == QLatin1String("I1") || m == QLatin1String("I4") || m == QLatin1String("L")) {
    r.d = 0.4L;
    r.wSem = 0.8L;
  } else {
    r.semValores = true;
  }
  return r;
}

// Column suffixes in the parcel order Anterior, Rescisao, AvisoPrevio, Multa. Both statement
// builders index them with the same i as the parcel arrays. The fine-contribution column names do
// not follow the suffix pattern, so kMultaCntro lists them in full.
const char *const kSufixos[4] = {"ANTERIOR_RESCISAO", "RESCISAO", "AVISO_PREVIO", "MULTA_RESCISORIA"};
const char *const kMultaCntro[4] = {"VR_MULTA_CNTRO_ANTERIOR_RSCSO", "VR_MULTA_CNTRO_RESCISAO",
                                    "VR_MULTA_CNTRO_AVISO_PREVIO", "VR_MULTA_CNTRO_MULTA_RESCISORIA"};

// LEFT JOINs keep a bond that has no company in state 'E' or 'A', or no termination row, and
// return nulls for those columns. IS NOT DISTINCT FROM lets a null admission date match a null
// one. The text has no WHERE and ends in a space, so callers append "WHERE ...".
QString SelecaoEntradas() {
  return QStringLiteral(
      "SELECT VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, VINC.DT_ADMISSAO_VINCULO, "
      "VINC.DT_MOVIMENTACAO_VINCULO, VINC.DT_OPCAO, VINC.IC_AVISO_PREVIO, VINC.CO_MOVIMENTACAO, "
      "EMPR.NU_INSS, EMPR.NU_SIMPLES, RESC.DT_DISSIDIO, RESC.VR_DISSIDIO, RESC.VR_REMUNERACAO_ANTERIOR_RSCSO, "
      "RESC.VR_REMUNERACAO_RESCISAO, RESC.VR_AVISO_PREVIO, RESC.VR_SALDO_RESCISORIO, "
      "RESC.IC_ORIGEM_SALDO_RESCISORIO, RESC.VR_DEPOSITO_CMPLO_SALDO "
      "FROM QHBTBG04_VINCULO_EMPREGATICIO VINC "
      "LEFT JOIN QHBTBG02_EMPRESA EMPR ON EMPR.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
      " AND EMPR.NU_INSCRICAO = VINC.NU_INSCRICAO AND EMPR.IC_ESTADO_EMPRESA IN ('E', 'A') "
      "LEFT JOIN QHBTBG06_INFORMACAO_RESCISAO RESC ON RESC.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
      " AND RESC.NU_INSCRICAO = VINC.NU_INSCRICAO AND RESC.NU_PIS = VINC.NU_PIS "
      " AND RESC.NU_CATEGORIA = VINC.NU_CATEGORIA "
      " AND RESC.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM VINC.DT_ADMISSAO_VINCULO ");
}

// Columns of SelecaoEntradas, in order.
enum TColunaEntrada {
  // Positional indexes into the SELECT above; adding or reordering a column there requires the
  // same change here.
  ceTipo, ceInscricao, cePis, ceCategoria, ceAdmissao, ceMovimentacao, ceOpcao, ceAviso, ceMovimento, ceFpas,
  ceSimples, ceDataDissidio, ceValorDissidio, ceRemAnterior, ceRemRescisao, ceAvisoPrevio, ceSaldo, ceOrigem,
  ceComplemento
};

// Reads one row by column position. A blank saldo origin becomes "N", the same default that
// Preparar(TVinculo*) applies.
TEntradaCalculo EntradaDaLinha(const TDataSet &d) {
  TEntradaCalculo e;
  e.chave.TipoInscricao = d.Campo(ceTipo).AsInteger();
  e.chave.Inscricao = d.Campo(ceInscricao).AsInt64();
  e.chave.Pis = d.Campo(cePis).AsInt64();
  e.chave.Categoria = d.Campo(ceCategoria).AsInteger();
  e.chave.Admissao = LerData(d.Campo(ceAdmissao));
  e.movimentacao = LerData(d.Campo(ceMovimentacao));
  e.opcao = LerData(d.Campo(ceOpcao));
  e.avisoPrevio = d.Campo(ceAviso).AsInteger();
  e.movimento = d.Campo(ceMovimento).AsString().trimmed();
  e.fpas = d.Campo(ceFpas).AsInteger();
  e.simples = d.Campo(ceSimples).AsInteger();
  e.dataDissidio = LerData(d.Campo(ceDataDissidio));
  e.valorDissidio = d.Campo(ceValorDissidio).AsFloat();
  e.remuneracaoAnterior = d.Campo(ceRemAnterior).AsFloat();
  e.remuneracaoRescisao = d.Campo(ceRemRescisao).AsFloat();
  e.valorAvisoPrevio = d.Campo(ceAvisoPrevio).AsFloat();
  e.saldo = d.Campo(ceSaldo).AsFloat();
  e.origemSaldo = d.Campo(ceOrigem).AsString().trimmed();
  if (e.origemSaldo.isEmpty())
    e.origemSaldo = QStringLiteral("N");
  e.depositoComplemento = d.Campo(ceComplemento).AsFloat();
  return e;
}

// DT_CREDITO_JUROS of the first account (situation other than 3) of each
// bond, in the order a lookup by bond would return it.
QHash<TChaveVinculo, double> LerCreditosJuros(TIbxUtils *c) {
  // Loads the accounts of every bond in one query, so a run needs no query per bond.
  QHash<TChaveVinculo, double> r;
  const auto contas = c->AbrirConsulta(
      QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                     "DT_CREDITO_JUROS FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE NU_SITUACAO_CONTA_EMPREGADO <> 3"));
  for (contas->First(); !contas->Eof(); contas->Next()) {
    const TChaveVinculo chave{contas->Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger(),
                              contas->Campo(QStringLiteral("NU_INSCRICAO")).AsInt64(),
                              contas->Campo(QStringLiteral("NU_PIS")).AsInt64(),
                              contas->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger(),
                              LerData(contas->Campo(QStringLiteral("DT_ADMISSAO_VINCULO")))};
    // With no ORDER BY, the first row the database returns for a key wins, and later accounts of
    // the same bond are ignored.
    if (!r.contains(chave))
      r.insert(chave, contas->Campo(QStringLiteral("DT_CREDITO_JUROS")).AsDateTime());
  }
  return r;
}

} // namespace

// The business-day calendar is shared and registered for the object's lifetime. The destructor
// resets both prepared statements before removing the calendar again.
TCalculo::TCalculo() : m_diaUtil(std::make_shared<TDiaUtil>(true)) {
  RegistrarDiaUtil(m_diaUtil);
  CodigoErro = 0;
}

TCalculo::~TCalculo() {
  m_atualizacao.reset();
  m_atualizacaoLote.reset();
  RetirarDiaUtil(m_diaUtil);
}

// ------------------------------------------------------------ calendar

double TCalculo::Anterior(double data) const {
  // When the calendar finds no business day (the empty date), the given date is returned
  // unchanged. Posterior does the same.
  const double r = m_diaUtil->DiaUtilAnterior(data);
  return r == NullDate ? data : r;
}

double TCalculo::Posterior(double data) const {
  const double r = m_diaUtil->DiaUtilPosterior(data);
  return r == NullDate ? data : r;
}

// Regular due date of a competence: DiaDoMes for day 7 with third argument 1, then passed through
// Anterior.
double TCalculo::Vencimento(double competencia) const { return Anterior(DiaDoMes(competencia, 7, 1)); }

// ------------------------------------------------------------ inputs

double TCalculo::LerDataPagamento() {
  // Only the current (first) row is read. With no row the payment date is 0, which then feeds
  // DataEdital.
  const auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral("SELECT DT_PAGAMENTO FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
  return d->IsEmpty() ? 0.0 : d->Campo(QStringLiteral("DT_PAGAMENTO")).AsDateTime();
}

// One bond's inputs, read by its key with the VINC alias. False when no row exists; if the joins
// return several rows, the first is used.
bool TCalculo::LerEntrada(const TChaveVinculo &chave, TEntradaCalculo &entrada) {
  const auto d = ConexaoGlobal()->AbrirConsulta(SelecaoEntradas() + QStringLiteral("WHERE ") +
                                                CondicaoChaveVinculo(chave, QStringLiteral("VINC")));
  if (d->IsEmpty())
    return false;
  entrada = EntradaDaLinha(*d);
  return true;
}

// Reads the interest-credit date at most once per entry. In a run, all accounts are loaded on
// first need and a bond without an account gets 0. Outside a run, the bond's accounts are read
// individually, and a failed read throws EBancoDados instead of returning false.
bool TCalculo::LerCreditoJuros(TEntradaCalculo &entrada) {
  if (entrada.creditoJurosLido)
    return true;
  if (m_execucao) {
    if (!m_creditosCarregados) {
      m_creditos = LerCreditosJuros(ConexaoGlobal());
      m_creditosCarregados = true;
    }
    entrada.creditoJuros = m_creditos.value(entrada.chave, 0.0);
    entrada.creditoJurosLido = true;
    return true;
  }
  TContaSaldoTrabalhador conta;
  conta.CarregaAssociados = false;
  conta.TipoInscricao = entrada.chave.TipoInscricao;
  conta.Inscricao = entrada.chave.Inscricao;
  conta.Pis = entrada.chave.Pis;
  conta.Categoria = entrada.chave.Categoria;
  conta.Admissao = entrada.chave.Admissao;
  if (!conta.LocalizarPorVinculo({}))
    throw EBancoDados(QStringLiteral("contas do trabalhador não puderam ser lidas"));
  // A date read from an empty result is 0.
  entrada.creditoJuros = conta.QuantidadeRegistros() > 0 ? conta.DataCreditoJuros : 0.0;
  entrada.creditoJurosLido = true;
  return true;
}

// Preloads inputs for the bonds matching condicaoVinculo, or for all bonds when it is blank. The
// first row of a key is kept. Credit dates are merged in, and every entry is marked as read so
// that Preparar never queries per bond. The payment date is also read once, and the count of
// distinct bonds is returned.
int TCalculo::CarregarEntradas(const QString &condicaoVinculo) {
  m_lote.clear();
  TIbxUtils *c = ConexaoGlobal();
  const auto d = c->AbrirConsulta(SelecaoEntradas() +
                                  (condicaoVinculo.trimmed().isEmpty() ? QString()
                                                                       : QStringLiteral("WHERE ") + condicaoVinculo));
  m_lote.reserve(d->RecordCount());
  for (d->First(); !d->Eof(); d->Next()) {
    TEntradaCalculo e = EntradaDaLinha(*d);
    if (!m_lote.contains(e.chave))
      m_lote.insert(e.chave, e);
  }
  const QHash<TChaveVinculo, double> creditos = LerCreditosJuros(c);
  for (auto it = creditos.constBegin(); it != creditos.constEnd(); ++it) {
    auto l = m_lote.find(it.key());
    if (l != m_lote.end()) {
      l->creditoJuros = it.value();
      l->creditoJurosLido = true;
    }
  }
  for (auto it = m_lote.begin(); it != m_lote.end(); ++it)
    it->creditoJurosLido = true; // bonds without accounts: 0
  m_pagamentoLote = LerDataPagamento();
  m_loteCarregado = true;
  return m_lote.size();
}

// After this, Preparar reads each bond from the database again and the payment date is read per
// call, unless a run is active.
void TCalculo::DescartarEntradas() {
  m_lote.clear();
  m_loteCarregado = false;
}

// Starts run mode: the payment date is read once, credits are loaded lazily in one query, and
// Armazenar may buffer rows when RescisaoExiste is set.
void TCalculo::IniciarExecucao() {
  m_pagamentoLote = LerDataPagamento();
  m_creditos.clear();
  m_creditosCarregados = false;
  m_execucao = true;
}

void TCalculo::EncerrarExecucao() {
  // Amounts still kept belong to a run that did not write them (it failed
  // before it ended): they are dropped with it.
  m_armazenados.clear();
  m_textosArmazenados.clear();
  m_quantidadeArmazenados = 0;
  m_execucao = false;
  // Cleared so that a later Armazenar outside a run never buffers or defers through a callback
  // from an old run.
  RescisaoExiste = nullptr;
  m_creditos.clear();
  m_creditosCarregados = false;
}

// ------------------------------------------------------------ lookups

double TCalculo::IndiceJam(int categoria, double edital, double opcao, double competencia) {
  // The index lookups delegate to m_indices. A negative JAM index is treated as a failure both by
  // Preparar and by CalcularParcela.
  return m_indices.IndiceJam(categoria, edital, opcao, competencia);
}

double TCalculo::IndiceProRata(double edital, double opcao, double competencia, double pagamento,
                               double competenciaIndice) {
  return m_indices.IndiceProRata(edital, opcao, competencia, pagamento, competenciaIndice);
}

// The guide index is returned through indice; false means no index was found, and CalcularParcela
// then fails without setting an error code.
bool TCalculo::IndiceGuia(double edital, double vencimento, double pagamento, double &indice) {
  return m_indices.IndiceGuia(edital, vencimento, pagamento, indice);
}

double TCalculo::IndiceMultaRescisoria(double edital, double vencimento, double pagamento) {
  return m_indices.IndiceMultaRescisoria(edital, vencimento, pagamento);
}

// ------------------------------------------------------------ calculation

bool TCalculo::Preparar(const TChaveVinculo &vinculo) {
  // A preloaded entry is preferred, with a fallback to a single query for keys missing from the
  // batch. m_entrada keeps the input for Armazenar and AplicarArmazenado.
  if (m_loteCarregado) {
    const auto it = m_lote.constFind(vinculo);
    if (it != m_lote.constEnd()) {
      m_entrada = *it;
      return Preparar(m_entrada);
    }
  }
  TEntradaCalculo e;
  if (!LerEntrada(vinculo, e))
    return false;
  m_entrada = e;
  return Preparar(m_entrada);
}

// Builds the input from an already loaded bond object and from its company and termination. Those
// objects are created on first access and loaded only as the bond's CarregaAssociados setting
// allows. The FPAS text is converted to a number. creditoJurosLido stays false, so a credit date
// is read only if the fine base needs it.
bool TCalculo::Preparar(TVinculo *vinculo) {
  if (!vinculo || !vinculo->ObterDataSet() || vinculo->ObterDataSet()->IsEmpty())
    return false;
  TEntradaCalculo e;
  e.chave = vinculo->Chave();
  e.movimentacao = vinculo->DataMovimentacao;
  e.opcao = vinculo->DataOpcao;
  e.avisoPrevio = vinculo->AvisoPrevio;
  e.movimento = vinculo->CodigoMovimentacao.trimmed();
  TEmpresa *empresa = vinculo->Empresa();
  e.fpas = Utilitarios().TextoParaInteiro(empresa->FPAS.trimmed());
  e.simples = empresa->Simples;
  TRescisao *r = vinculo->Rescisao();
  e.dataDissidio = r->DataDissidio;
  e.valorDissidio = r->ValorDissidio;
  e.remuneracaoAnterior = r->RemuneracaoAnterior;
  e.remuneracaoRescisao = r->RemuneracaoRescisao;
  e.valorAvisoPrevio = r->ValorAvisoPrevio;
  e.saldo = r->SaldoRescisorio;
  e.origemSaldo = r->OrigemSaldo.isEmpty() ? QStringLiteral("N") : r->OrigemSaldo;
  e.depositoComplemento = r->DepositoComplemento;
  m_entrada = e;
  return Preparar(m_entrada);
}

bool TCalculo::Preparar(TEntradaCalculo &entrada) {
  const TEntradaCalculo &e = entrada;
  const int categoria = e.chave.Categoria;
  const double d = e.movimentacao;
  const double dd = e.dataDissidio;

  // 1. Payment date, edital, balance JAM.
  const double p = m_loteCarregado || m_execucao ? m_pagamentoLote : LerDataPagamento();
  const double edital = DataEdital(p);
  DataEditalCalculo = edital;
  VrJamSaldo = 0;

  // 2. Bases.
  ParcelaAnterior.VrBase = e.remuneracaoAnterior;
  ParcelaRescisao.VrBase = e.remuneracaoRescisao;
  ParcelaAvisoPrevio.VrBase = e.valorAvisoPrevio;

  // 3. Base of the fine.
  double b4 = 0;
  // With an agreement date, the fine's base is the agreement value alone. Otherwise it is the
  // termination balance, plus JAM on that balance when it originates as "C" and the credit month
  // precedes the edital month, plus the complementary deposit. Example: balance 1000.00 with
  // factor 0.0123 gives VrJamSaldo T(12.3) = 12.30 and a base of 1012.30 before the complement.
  if (dd > 0) {
    b4 = e.valorDissidio;
  } else {
    b4 = e.saldo;
    if (e.saldo > 0 && e.origemSaldo == QLatin1String("C")) {
      LerCreditoJuros(entrada);
      if (DatasCalculo::AnoMes(e.creditoJuros) < DatasCalculo::AnoMes(edital)) {
        const double c0 = PrimeiroDiaMes(e.creditoJuros, -1);
        const double f = IndiceJam(categoria, edital, e.opcao, c0);
        // A negative JAM index aborts before any parcel is computed, so the parcels keep the
        // values of the previous bond.
        if (f < 0)
          return false;
        VrJamSaldo = T(static_cast<long double>(b4) * static_cast<long double>(f));
        b4 = Somar(b4, VrJamSaldo);
      }
    }
    b4 = Somar(b4, e.depositoComplemento);
  }
  ParcelaMulta.VrBase = b4;
  ParcelaMulta.VrBaseMulta = b4;

  // 4. Due dates.
  if (dd > d) {
    const double v = Anterior(DiaDoMes(dd, 7, 1));
    ParcelaAnterior.DtDevida = ParcelaRescisao.DtDevida = ParcelaAvisoPrevio.DtDevida = ParcelaMulta.DtDevida = v;
  } else if (e.avisoPrevio != 2 && e.avisoPrevio != 3) {
    // Worked notice (or none).
    if (Dia(d) >= 7) {
      ParcelaAnterior.DtDevida = Anterior(DiaDoMes(d, 7));
    } else {
      const double t = Posterior(d + 1);
      ParcelaAnterior.DtDevida = Dia(t) > 7 ? Anterior(d + 1) : t;
    }
    ParcelaRescisao.DtDevida = ParcelaAvisoPrevio.DtDevida = ParcelaMulta.DtDevida = Posterior(d + 1);
  } else {
    // Indemnified notice, or absence/dismissal.
    ParcelaAnterior.DtDevida = Anterior(DiaDoMes(d, 7));
    // The fine is due about ten days after the movement. If that date passes day 7 of a later
    // month, the termination and notice parcels instead take that month's day 7 moved back, while
    // the fine keeps the original date.
    double t = Anterior(d + 10);
    ParcelaMulta.DtDevida = t;
    if (Dia(t) > 7 && Mes(t) != Mes(d))
      t = Anterior(DiaDoMes(t, 7));
    ParcelaRescisao.DtDevida = ParcelaAvisoPrevio.DtDevida = t;
  }

  // 5. Competences.
  const double x = dd > 0 ? dd : d;
  ParcelaAnterior.Competencia = PrimeiroDiaMes(x, -1);
  ParcelaRescisao.Competencia = ParcelaAvisoPrevio.Competencia = ParcelaMulta.Competencia = PrimeiroDiaMes(x);

  // 6. Contribution flags.
  TParcela *parcelas[4] = {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMulta};
  // Every parcel starts with the same flag; the later steps can only turn 'S' into 'N', never
  // back.
  const char todas = (e.fpas == 868 || categoria == 6 || e.simples == 5 || e.simples == 6) ? 'N' : 'S';
  for (TParcela *pr : parcelas)
    pr->IcContribuicao = todas;
  const double inicio2002 = CodificarData(2002, 1, 1);
  const double inicio2007 = CodificarData(2007, 1, 1);
  // The three monthly parcels keep contribution only for competences from 2002-01-01 up to, but
  // not including, 2007-01-01.
  for (int i = 0; i < 3; ++i)
    if (parcelas[i]->Competencia < inicio2002 || parcelas[i]->Competencia >= inicio2007)
      parcelas[i]->IcContribuicao = 'N';
  // Which company cases lose the monthly contribution depends on FPAS 604, the inscription type
  // and the Simples value. The fine is not affected by this step.
  bool semContribuicaoMensal;
  if (e.fpas == 604)
    semContribuicaoMensal = (e.chave.TipoInscricao == 2 && (e.simples == 1 || e.simples == 2)) ||
                            (e.chave.TipoInscricao == 1 && e.simples != 1 && e.simples != 3);
  else
    semContribuicaoMensal = e.simples == 2;
  if (semContribuicaoMensal)
    for (int i = 0; i < 3; ++i)
      parcelas[i]->IcContribuicao = 'N';
  // The fine carries contribution only for movement "I1" (in any case) dated on or after
  // 2002-01-01.
  if (e.movimento.toUpper() != QLatin1String("I1") || d < inicio2002)
    ParcelaMulta.IcContribuicao = 'N';

  // 7. On time.
  for (TParcela *pr : parcelas)
    pr->IcEmDia = p > pr->DtDevida ? 'N' : 'S';

  // 8. Regular due dates.
  for (TParcela *pr : parcelas)
    pr->DtVencimento = Vencimento(pr->Competencia);

  // 9. The parcels in order.
  const int tipos[4] = {tpAnterior, tpRescisao, tpAvisoPrevio, tpMulta};
  const double remuneracoes[3] = {e.remuneracaoAnterior, e.remuneracaoRescisao, e.valorAvisoPrevio};
  // The order matters: the fine's CalcularParcela sums the VrBaseMulta of the three parcels
  // already stored by *pr = r. A parcel whose base (for the fine, its summed base) is not positive
  // gets an empty due date. On the first failure the failed parcel is stored and the later ones
  // keep their old values.
  for (int i = 0; i < 4; ++i) {
    TParcela *pr = parcelas[i];
    TParcela r = CalcularParcela(pr->IcContribuicao, pr->IcEmDia, tipos[i], pr->VrBase, e.movimento, pr->Competencia,
                                 categoria, pr->DtVencimento, pr->DtDevida, p, e.opcao, edital);
    const double remuneracao = i < 3 ? remuneracoes[i] : r.VrBaseMulta;
    if (!(remuneracao > 0))
      r.DtDevida = NullDate;
    *pr = r;
    if (!r.Calculada)
      return false;
  }
  return ParcelaMulta.Calculada;
}

TParcela TCalculo::CalcularParcela(char contribuicao, char emDia, int tipo, double base, const QString &movimento,
                                   double competencia, int categoria, double vencimento, double devida,
                                   double pagamento, double opcao, double edital) {
  // 1. The result record.
  CodigoErro = 0;
  TParcela r;
  r.DtDevida = devida;
  r.VrBase = base;
  r.VrBaseMulta = 0;
  r.VrJamSaldo = VrJamSaldo;
  r.Calculada = true;

  // 2. Index competence.
  const bool devidaNoInicioDoMes = Dia(devida) <= 10 && MesmoMes(devida, competencia);
  double ci = competencia;
  if (tipo != tpAnterior && devidaNoInicioDoMes)
    ci = PrimeiroDiaMes(competencia, -1);

  // 3. Late factor.
  double f = 0;
  // Late factor, computed only when the parcel is late. The fine uses the termination-fine index.
  // A parcel due on or after its regular due date uses the pro-rata index; an earlier one uses the
  // guide index. A factor that is not positive sets 372 and fails the parcel.
  if (emDia == 'N') {
    if (tipo == tpMulta) {
      f = IndiceMultaRescisoria(edital, devida, pagamento);
    } else if (devida >= vencimento) {
      f = IndiceProRata(edital, opcao, competencia, pagamento, ci);
    } else if (!IndiceGuia(edital, devida, pagamento, f)) {
      r.Calculada = false;
      return r;
    }
    if (!(f > 0)) {
      CodigoErro = 372;
      r.Calculada = false;
      return r;
    }
  }

  // 4. JAM factor.
  double j = 0;
  // JAM is asked for only when the month two before the edital (PrimeiroDiaMes offset -2) has
  // reached the parcel's competence, or the earlier index competence. Otherwise j stays 0.
  if (emDia == 'N') {
    const double l = PrimeiroDiaMes(edital, -2);
    bool pedir;
    if (tipo != tpAnterior && devidaNoInicioDoMes)
      pedir = l >= PrimeiroDiaMes(competencia, -1);
    else
      pedir = l >= competencia;
    if (pedir)
      j = IndiceJam(categoria, edital, opcao, ci);
    if (j < 0) {
      r.Calculada = false;
      return r;
    }
  }

  // 5. The fine's base: the bases of the three monthly parcels plus B4.
  double b = base;
  // At this point ParcelaMulta.VrBaseMulta still holds B4 from Preparar, because the fine's own
  // result is assigned only after this call returns.
  if (tipo == tpMulta) {
    b = DeCentavos(Centavos(ParcelaAnterior.VrBaseMulta) + Centavos(ParcelaRescisao.VrBaseMulta) +
                   Centavos(ParcelaAvisoPrevio.VrBaseMulta) + Centavos(ParcelaMulta.VrBaseMulta));
    r.VrBaseMulta = b;
  }

  // 6. Amounts.
  const TConstantes k = Constantes(tipo, categoria, competencia, contribuicao, movimento);
  const long double lb = b;
  // The late amounts split a total u exactly. With contribution, deposit, JAM, contribution, fine
  // contribution and fine always add up to u in cents. Example, class 1, base 1000.00, f 0.1, j
  // 0.02: u 106.25, deposit 80.00, contribution 5.00, JAM 1.60, resto 1965 cents, fine
  // contribution T(21.25/17) = 1.25, fine 18.40. On time, the same base gives total 85.00, split
  // as 80.00 deposit and 5.00 contribution.
  if (!k.semValores) {
    if (contribuicao == 'S' && emDia == 'S') {
      const double total = T(lb * k.t);
      r.VrDeposito = T(lb * k.d);
      r.VrCntro = Subtrair(total, r.VrDeposito);
    } else if (contribuicao == 'S') {
      const double u = T(lb * f * k.wCom);
      r.VrDeposito = T(lb * k.d);
      r.VrCntro = tipo == tpMulta ? T(lb * k.c) : Subtrair(T(lb * k.t), r.VrDeposito);
      r.VrJam = T(static_cast<long double>(r.VrDeposito) * j);
      const qint64 resto =
          Centavos(u) - (Centavos(r.VrDeposito) + Centavos(r.VrJam) + Centavos(r.VrCntro));
      r.VrMultaCntro = T(static_cast<long double>(resto + Centavos(r.VrJam)) / 100.0L / k.k);
      r.VrMulta = DeCentavos(resto - Centavos(r.VrMultaCntro));
    } else if (emDia == 'S') {
      r.VrDeposito = T(lb * k.d);
    } else {
      // Without contribution, deposit, JAM and fine sum to u: with base 1000.00, f 0.1, wSem 1 and
      // j 0.02, that is 100.00 = 80.00 + 1.60 + 18.40.
      const double u = T(lb * f * k.wSem);
      r.VrDeposito = T(lb * k.d);
      r.VrJam = T(static_cast<long double>(r.VrDeposito) * j);
      r.VrMulta = DeCentavos(Centavos(u) - (Centavos(r.VrDeposito) + Centavos(r.VrJam)));
    }
  }

  // 7. Base of the fine of a monthly parcel.
  if (tipo != tpMulta)
    r.VrBaseMulta = Somar(r.VrDeposito, r.VrJam);

  // 8. Check.
  if (r.Calculada)
    r.Calculada = ValidarParcela(r);
  return r;
}

// Any negative amount or base sets 475 and refuses the parcel. For example, a u smaller than the
// deposit plus JAM makes the fine negative.
bool TCalculo::ValidarParcela(TParcela &parcela) {
  if (parcela.VrDeposito < 0 || parcela.VrJam < 0 || parcela.VrCntro < 0 || parcela.VrMultaCntro < 0 ||
      parcela.VrMulta < 0 || parcela.VrBase < 0 || parcela.VrBaseMulta < 0) {
    CodigoErro = 475;
    parcela.Calculada = false;
    return false;
  }
  return true;
}

// Totals the five amounts of all four parcels in cents. Calcular returns this total.
double TCalculo::SomarParcelas() const {
  qint64 soma = 0;
  for (const TParcela *p : {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMulta})
    soma += Centavos(p->VrJam) + Centavos(p->VrDeposito) + Centavos(p->VrMulta) + Centavos(p->VrMultaCntro) +
            Centavos(p->VrCntro);
  return DeCentavos(soma);
}

// Literal form of the update, used both for bonds the prepared statement cannot match and as the
// logged text. An agreement value above zero writes 0 as the JAM on the balance.
QString TCalculo::TextoAtualizacao(const TEntradaCalculo &entrada) const {
  TUtilitarios &u = Utilitarios();
  QString sql = QStringLiteral(" UPDATE QHBTBG06_INFORMACAO_RESCISAO  SET ");
  if (entrada.valorDissidio > 0)
    sql += QStringLiteral(" VR_JAM_SALDO_RESCISORIO = 0, ");
  else
    sql += QStringLiteral(" VR_JAM_SALDO_RESCISORIO = ") + u.FormatarValorPonto(VrJamSaldo) + QLatin1Char(',');
  const TParcela *parcelas[4] = {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMulta};
  QStringList atribuicoes;
  for (int i = 0; i < 4; ++i) {
    const QString s = QLatin1String(kSufixos[i]);
    const TParcela &p = *parcelas[i];
    atribuicoes << QStringLiteral("DT_DEVIDA_") + s + QStringLiteral(" = ") + u.FormatarDataSql(p.DtDevida)
                << QStringLiteral("VR_DEPOSITO_") + s + QStringLiteral(" = ") + u.FormatarValorPonto(p.VrDeposito)
                << QStringLiteral("VR_JAM_") + s + QStringLiteral(" = ") + u.FormatarValorPonto(p.VrJam)
                << QStringLiteral("VR_MULTA_") + s + QStringLiteral(" = ") + u.FormatarValorPonto(p.VrMulta)
                << QStringLiteral("VR_CNTRO_") + s + QStringLiteral(" = ") + u.FormatarValorPonto(p.VrCntro)
                << QLatin1String(kMultaCntro[i]) + QStringLiteral(" = ") + u.FormatarValorPonto(p.VrMultaCntro);
  }
  sql += atribuicoes.join(QLatin1Char(','));
  sql += QStringLiteral(" WHERE ") + CondicaoChaveVinculo(entrada.chave);
  return sql;
}

// marcador is called once per value, in text order, with the kind "CENTAVOS", "DATE", "INTEGER" or
// "BIGINT". That gives 1 + 4 × 6 + 5 = 30 markers, the same count and order as the values
// Armazenar binds. The key is compared with "=", so a null admission never matches.
QString TCalculo::SqlAtualizacao(const std::function<QString(const char *)> &marcador) {
  // One marker per statement: the markers follow the order of the text.
  QString sql = QStringLiteral(" UPDATE QHBTBG06_INFORMACAO_RESCISAO  SET  VR_JAM_SALDO_RESCISORIO = ");
  sql += marcador("CENTAVOS");
  for (int i = 0; i < 4; ++i) {
    const QString sufixo = QLatin1String(kSufixos[i]);
    sql += QStringLiteral(", DT_DEVIDA_") + sufixo + QStringLiteral(" = ");
    sql += marcador("DATE");
    for (const char *coluna : {"VR_DEPOSITO_", "VR_JAM_", "VR_MULTA_", "VR_CNTRO_"}) {
      sql += QStringLiteral(", ") + QLatin1String(coluna) + sufixo + QStringLiteral(" = ");
      sql += marcador("CENTAVOS");
    }
    sql += QStringLiteral(", ") + QLatin1String(kMultaCntro[i]) + QStringLiteral(" = ");
    sql += marcador("CENTAVOS");
  }
  sql += QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ");
  sql += marcador("INTEGER");
  sql += QStringLiteral(" AND NU_INSCRICAO = ");
  sql += marcador("BIGINT");
  sql += QStringLiteral(" AND NU_PIS = ");
  sql += marcador("BIGINT");
  sql += QStringLiteral(" AND NU_CATEGORIA = ");
  sql += marcador("INTEGER");
  sql += QStringLiteral(" AND DT_ADMISSAO_VINCULO = ");
  sql += marcador("DATE");
  return sql;
}

// Returns the affected row count: from the database when executed at once, 0 for a deferred row
// that is expected to be missing, and 1 for a buffered row.
int TCalculo::Armazenar(const TEntradaCalculo &entrada) {
  TIbxUtils *conexao = ConexaoGlobal();
  const TChaveVinculo &k = entrada.chave;
  // A bond without admission date is found with IS NULL: the statement as text.
  if (k.Admissao <= NullDate || k.Admissao == DataInvalida || k.TipoInscricao == 0 || k.Inscricao == 0 ||
      k.Pis == 0 || k.Categoria == 0) {
    return conexao->ExecutarComando(TextoAtualizacao(entrada));
  }
  // The same statement prepared once with its values bound: the run stores
  // one row per bond.
  if (!m_atualizacao) {
    // The amounts are bound as whole cents (TComandoPreparado::Centavos).
    m_atualizacao = std::make_unique<TComandoPreparado>(
        conexao, SqlAtualizacao([](const char *tipo) {
          return qstrcmp(tipo, "CENTAVOS") == 0 ? QString::fromLatin1(TComandoPreparado::MarcadorCentavos)
                                                : QStringLiteral("?");
        }));
    m_atualizacao->Etapa = QStringLiteral("gravação dos valores calculados");
  }
  auto data = [](double d) {
    // An empty date is bound as a null DATE.
    return d <= NullDate ? QVariant(QMetaType::fromType<QDate>()) : QVariant(DataParaQDate(d));
  };
  QVariantList valores;
  valores.reserve(30);
  using P = TComandoPreparado;
  valores << P::Centavos(entrada.valorDissidio > 0 ? 0.0 : VrJamSaldo);
  for (const TParcela *p : {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMulta})
    valores << data(p->DtDevida) << P::Centavos(p->VrDeposito) << P::Centavos(p->VrJam) << P::Centavos(p->VrMulta)
            << P::Centavos(p->VrCntro) << P::Centavos(p->VrMultaCntro);
  valores << k.TipoInscricao << k.Inscricao << k.Pis << k.Categoria << DataParaQDate(k.Admissao);
  // In a run with RescisaoExiste set, a bond without a termination row is deferred with no row
  // expected. Any other bond is buffered, and every kLoteArmazenados bonds are flushed as one
  // block.
  if (m_execucao && RescisaoExiste) {
    using TEsperadas = TComandoPreparado::TLinhasEsperadas;
    if (!RescisaoExiste(k)) {
      m_atualizacao->ExecutarAdiado(std::move(valores), [&] { return TextoAtualizacao(entrada); },
                                    TEsperadas::Nenhuma);
      return 0;
    }
    // Kept for a statement of several bonds: the run's rows are written
    // many to a statement.
    m_armazenados += valores;
    if (conexao->LogSql)
      m_textosArmazenados << TextoAtualizacao(entrada);
    if (++m_quantidadeArmazenados == kLoteArmazenados)
      DescarregarArmazenados();
    return 1;
  }
  return m_atualizacao->Executar(valores, [&] { return TextoAtualizacao(entrada); });
}

// The buffers are swapped out first, so the members are already empty while the statements run.
void TCalculo::DescarregarArmazenados() {
  if (m_quantidadeArmazenados == 0)
    return;
  QVariantList valores;
  QStringList textos;
  valores.swap(m_armazenados);
  textos.swap(m_textosArmazenados);
  const int quantidade = std::exchange(m_quantidadeArmazenados, 0);
  using TEsperadas = TComandoPreparado::TLinhasEsperadas;
  const auto registro = [&textos] { return textos.join(QLatin1Char('\n')); };
  if (quantidade < kLoteArmazenados) {
    // A short rest: one statement per bond.
    const int porVinculo = static_cast<int>(valores.size()) / quantidade;
    for (int i = 0; i < quantidade; ++i)
      m_atualizacao->ExecutarAdiado(valores.mid(i * porVinculo, porVinculo),
                                    [&] { return textos.value(i); }, TEsperadas::Alguma);
    return;
  }
  // The block is built once and holds kLoteArmazenados copies of the single update on parameters
  // P0, P1 and so on. Amounts travel as BIGINT cents and are divided by 100.00 inside the
  // statement. The block returns FALTAS, and no missing row is expected.
  if (!m_atualizacaoLote) {
    // Each bond's UPDATE as the single one writes it, on the block's
    // parameters; FALTAS counts the bonds whose row was not found.
    QStringList parametros;
    auto parametro = [&parametros](const char *tipo) {
      const bool centavos = qstrcmp(tipo, "CENTAVOS") == 0;
      const QString nome = QStringLiteral("P") + QString::number(parametros.size());
      parametros << nome + QLatin1Char(' ') + QLatin1String(centavos ? "BIGINT" : tipo) + QStringLiteral(" = ?");
      // Quoted: the driver takes a colon before a plain name for a marker
      // of its own.
      return QStringLiteral(":\"") + nome + QLatin1Char('"') + (centavos ? QStringLiteral(" / 100.00") : QString());
    };
    QString corpo;
    for (int b = 0; b < kLoteArmazenados; ++b)
      corpo += SqlAtualizacao(parametro) + QStringLiteral("; IF (ROW_COUNT = 0) THEN FALTAS = FALTAS + 1; ");
    m_atualizacaoLote = std::make_unique<TComandoPreparado>(
        ConexaoGlobal(), QStringLiteral("EXECUTE BLOCK (") + parametros.join(QStringLiteral(", ")) +
                             QStringLiteral(") RETURNS (FALTAS INTEGER) AS BEGIN FALTAS = 0; ") + corpo +
                             QStringLiteral("SUSPEND; END"));
    m_atualizacaoLote->RespondeSaida = true;
    m_atualizacaoLote->Etapa = QStringLiteral("gravação dos valores calculados");
  }
  m_atualizacaoLote->ExecutarAdiado(std::move(valores), registro, TEsperadas::Nenhuma);
}

// Copies into the termination object the values Armazenar has just written, applying the same cent
// rounding and date conversion the columns would give back, so a run does not need to reread the
// row. A result of no row clears the object instead.
void TCalculo::AplicarArmazenado(TRescisao &r, int linhas) const {
  if (linhas <= 0) {
    // No row: reading it would leave every field empty.
    r.Inicializar();
    return;
  }
  // Amounts come back from NUMERIC(15,2) columns as whole cents, dates from
  // DATE columns as days.
  auto valor = [](double v) { return DeCentavos(std::llround(static_cast<long double>(v) * 100.0L)); };
  auto data = [](double d) { return d <= NullDate ? NullDate : QDateParaData(DataParaQDate(d)); };
  r.Mensagem.clear();
  r.JamSaldo = valor(m_entrada.valorDissidio > 0 ? 0.0 : VrJamSaldo);
  const TParcela *origem[4] = {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMulta};
  TParcelaRescisao *destino[4] = {&r.ParcelaAnterior, &r.ParcelaRescisao, &r.ParcelaAvisoPrevio,
                                  &r.ParcelaMultaRescisoria};
  for (int i = 0; i < 4; ++i) {
    const TParcela &p = *origem[i];
    TParcelaRescisao &d = *destino[i];
    d.DataDevida = data(p.DtDevida);
    d.Deposito = valor(p.VrDeposito);
    d.Jam = valor(p.VrJam);
    d.Multa = valor(p.VrMulta);
    d.Contribuicao = valor(p.VrCntro);
    d.MultaContribuicao = valor(p.VrMultaCntro);
  }
}

// Returns -1 when preparation fails or any parcel is not calculated. Otherwise it stores the
// result, ignoring the row count, and returns the total.
double TCalculo::Calcular(const TChaveVinculo &vinculo) {
  if (!Preparar(vinculo))
    return -1;
  if (!(ParcelaAnterior.Calculada && ParcelaRescisao.Calculada && ParcelaAvisoPrevio.Calculada &&
        ParcelaMulta.Calculada))
    return -1;
  Armazenar(m_entrada);
  return SomarParcelas();
}

double TCalculo::Calcular(TVinculo *vinculo) {
  if (!vinculo)
    return -1;
  if (!vinculo->ObterDataSet() || vinculo->ObterDataSet()->IsEmpty())
    return -1; // the bond object holds no bond
  if (!Preparar(vinculo))
    return -1;
  if (!(ParcelaAnterior.Calculada && ParcelaRescisao.Calculada && ParcelaAvisoPrevio.Calculada &&
        ParcelaMulta.Calculada))
    return -1;
  const int linhas = Armazenar(m_entrada);
  const TChaveVinculo c = m_entrada.chave;
  // In a run, the termination object is updated from memory; outside a run, it is reloaded from
  // the database by the same key.
  if (m_execucao)
    AplicarArmazenado(*vinculo->Rescisao(), linhas);
  else
    vinculo->Rescisao()->LocalizarRescisao(c.TipoInscricao, c.Categoria, c.Admissao, c.Pis, c.Inscricao);
  return SomarParcelas();
}
