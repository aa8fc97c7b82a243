/*
 * Holds a bond's termination data from QHBTBG06_INFORMACAO_RESCISAO: Inicializar builds the SELECT
 * from the key columns, the scalar columns and the 4×6 parcel columns, and CarregarCampos reads
 * the current row back by the same names. Vinculo() gives the checks the bond they compare
 * against, an associated one first, otherwise one the object owns and, when CarregaAssociados is
 * set, looks up by the termination's key. Deposit rates come from the attached Referencias tables
 * or else from ::AliquotaVigente. Each Validar method clears Mensagem, leaves at most one code in
 * it and returns whether it stayed empty; some also zero a value they make meaningless.
 */
#include "cadastro/rescisao.h"

#include "cadastro/aliquota.h"

#include "base/codigos.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/vinculo.h"
#include "util/utilitarios.h"

namespace {

// The parcels' columns as literals: a field looked up by a literal's name
// finds its position without building a string.
const QString kParcelas[4][6] = {
    {QStringLiteral("DT_DEVIDA_ANTERIOR_RESCISAO"), QStringLiteral("VR_DEPOSITO_ANTERIOR_RESCISAO"),
     QStringLiteral("VR_JAM_ANTERIOR_RESCISAO"), QStringLiteral("VR_MULTA_ANTERIOR_RESCISAO"),
     QStringLiteral("VR_CNTRO_ANTERIOR_RESCISAO"), QStringLiteral("VR_MULTA_CNTRO_ANTERIOR_RSCSO")},
    {QStringLiteral("DT_DEVIDA_RESCISAO"), QStringLiteral("VR_DEPOSITO_RESCISAO"), QStringLiteral("VR_JAM_RESCISAO"),
     QStringLiteral("VR_MULTA_RESCISAO"), QStringLiteral("VR_CNTRO_RESCISAO"),
     QStringLiteral("VR_MULTA_CNTRO_RESCISAO")},
    {QStringLiteral("DT_DEVIDA_AVISO_PREVIO"), QStringLiteral("VR_DEPOSITO_AVISO_PREVIO"),
     QStringLiteral("VR_JAM_AVISO_PREVIO"), QStringLiteral("VR_MULTA_AVISO_PREVIO"),
     QStringLiteral("VR_CNTRO_AVISO_PREVIO"), QStringLiteral("VR_MULTA_CNTRO_AVISO_PREVIO")},
    {QStringLiteral("DT_DEVIDA_MULTA_RESCISORIA"), QStringLiteral("VR_DEPOSITO_MULTA_RESCISORIA"),
     QStringLiteral("VR_JAM_MULTA_RESCISORIA"), QStringLiteral("VR_MULTA_MULTA_RESCISORIA"),
     QStringLiteral("VR_CNTRO_MULTA_RESCISORIA"), QStringLiteral("VR_MULTA_CNTRO_MULTA_RESCISORIA")}};

// The key columns in the order Chave() fills TChaveVinculo; the SELECT and the join of
// CondicaoCalculoLimpavel both walk them.
const char *const kChave[5] = {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA",
                               "DT_ADMISSAO_VINCULO"};

// Any date at or below NullDate counts as absent.
bool Vazia(double data) { return data <= NullDate; }

} // namespace

// Building the SQL here means SqlSelect and SqlFrom are set before any lookup is made.
TRescisao::TRescisao() { Inicializar(); }

TRescisao::~TRescisao() = default;

void TRescisao::Limpar() {
  Mensagem.clear();
  TipoInscricao = 0;
  Inscricao = 0;
  PIS = 0;
  Categoria = 0;
  Admissao = NullDate;
  DataDissidio = NullDate;
  ValorDissidio = 0;
  RemuneracaoAnterior = 0;
  RemuneracaoRescisao = 0;
  ValorAvisoPrevio = 0;
  TipoPensao.clear();
  ValorPensao = 0;
  SaldoRescisorio = 0;
  // The origin starts as OrigemSaldoNenhum rather than empty, the same value CarregarCampos gives
  // a blank stored origin.
  OrigemSaldo = OrigemSaldoNenhum;
  JamSaldo = 0;
  DepositoComplemento = 0;
  ParcelaAnterior = TParcelaRescisao();
  ParcelaRescisao = TParcelaRescisao();
  ParcelaAvisoPrevio = TParcelaRescisao();
  ParcelaMultaRescisoria = TParcelaRescisao();
}

void TRescisao::Inicializar() {
  Limpar();
  // Drops the owned bond so the next Vinculo() call builds one for the new key; an associated bond
  // stays associated.
  LiberarAssociados();
  QString colunas;
  // Every key column is followed by ", " so the scalar list can follow, and every parcel column is
  // preceded by one, giving "NU_TIPO_INSO_EMPRA, …, VR_PENSAO_ALMNA, DT_DEVIDA_ANTERIOR_RESCISAO,
  // …".
  for (const char *c : kChave)
    colunas += QLatin1String(c) + QStringLiteral(", ");
  colunas += QStringLiteral("DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
                            "VR_AVISO_PREVIO, VR_SALDO_RESCISORIO, IC_ORIGEM_SALDO_RESCISORIO, "
                            "VR_JAM_SALDO_RESCISORIO, VR_DEPOSITO_CMPLO_SALDO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA");
  for (const auto &parcela : kParcelas)
    for (const QString &c : parcela)
      colunas += QStringLiteral(", ") + c;
  SqlSelect = QStringLiteral("SELECT ") + colunas + QLatin1Char(' ');
  SqlFrom = QStringLiteral(" FROM QHBTBG06_INFORMACAO_RESCISAO ");
}

void TRescisao::LiberarAssociados() { m_vinculo.reset(); }

void TRescisao::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
  PIS = Campo(QStringLiteral("NU_PIS")).AsInt64();
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
  Admissao = LerData(Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
  DataDissidio = LerData(Campo(QStringLiteral("DT_DISSIDIO")));
  ValorDissidio = Campo(QStringLiteral("VR_DISSIDIO")).AsFloat();
  RemuneracaoAnterior = Campo(QStringLiteral("VR_REMUNERACAO_ANTERIOR_RSCSO")).AsFloat();
  RemuneracaoRescisao = Campo(QStringLiteral("VR_REMUNERACAO_RESCISAO")).AsFloat();
  ValorAvisoPrevio = Campo(QStringLiteral("VR_AVISO_PREVIO")).AsFloat();
  SaldoRescisorio = Campo(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
  // Normalizing a blank origin lets ValidarValorDissidio compare it with OrigemSaldoNenhum
  // directly.
  OrigemSaldo = Campo(QStringLiteral("IC_ORIGEM_SALDO_RESCISORIO")).AsString().trimmed();
  if (OrigemSaldo.isEmpty())
    OrigemSaldo = OrigemSaldoNenhum;
  JamSaldo = Campo(QStringLiteral("VR_JAM_SALDO_RESCISORIO")).AsFloat();
  DepositoComplemento = Campo(QStringLiteral("VR_DEPOSITO_CMPLO_SALDO")).AsFloat();
  TipoPensao = Campo(QStringLiteral("IC_TIPO_PNSO_ALMNA")).AsString().trimmed();
  ValorPensao = Campo(QStringLiteral("VR_PENSAO_ALMNA")).AsFloat();
  // Index i matches row i of kParcelas, and columns 0 to 5 are the due date, deposit, JAM, fine,
  // contribution and contribution fine.
  TParcelaRescisao *parcelas[4] = {&ParcelaAnterior, &ParcelaRescisao, &ParcelaAvisoPrevio, &ParcelaMultaRescisoria};
  for (int i = 0; i < 4; ++i) {
    TParcelaRescisao &p = *parcelas[i];
    p.DataDevida = LerData(Campo(kParcelas[i][0]));
    p.Deposito = Campo(kParcelas[i][1]).AsFloat();
    p.Jam = Campo(kParcelas[i][2]).AsFloat();
    p.Multa = Campo(kParcelas[i][3]).AsFloat();
    p.Contribuicao = Campo(kParcelas[i][4]).AsFloat();
    p.MultaContribuicao = Campo(kParcelas[i][5]).AsFloat();
  }
}

TChaveVinculo TRescisao::Chave() const { return {TipoInscricao, Inscricao, PIS, Categoria, Admissao}; }

TVinculo *TRescisao::Vinculo() {
  if (m_vinculoAssociado)
    return m_vinculoAssociado;
  // The owned bond is built once and kept until LiberarAssociados; it shares the reference tables,
  // and without CarregaAssociados no lookup fills it.
  if (!m_vinculo) {
    m_vinculo = std::make_unique<TVinculo>();
    m_vinculo->Referencias = Referencias;
    if (CarregaAssociados)
      m_vinculo->LocalizarVinculo(TipoInscricao, Categoria, Admissao, PIS, Inscricao);
  }
  return m_vinculo.get();
}

void TRescisao::AssociarVinculo(TVinculo *vinculo) { m_vinculoAssociado = vinculo; }

bool TRescisao::LocalizarRescisao(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao) {
  Mensagem.clear();
  // Any exception from the query or the read becomes code 0144 and false.
  try {
    DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE ") +
                                         CondicaoChaveVinculo({tipo, inscricao, pis, categoria, admissao})));
    CarregarCampos();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

QString TRescisao::SqlPorEmpresa(int tipo, qint64 inscricao) const {
  QString sql = SqlSelect + SqlFrom;
  // Both must be positive to filter one company; otherwise the query reads every termination row.
  if (tipo > 0 && inscricao > 0)
    sql += QStringLiteral("WHERE NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
           QStringLiteral(" AND NU_INSCRICAO = ") + QString::number(inscricao);
  return sql;
}

bool TRescisao::CarregarPorEmpresa(int tipo, qint64 inscricao) {
  Mensagem.clear();
  try {
    DefinirDataSet(ConsultarConjunto(SqlPorEmpresa(tipo, inscricao)));
    // The cursor moves to the first row only when there is one; an empty result still returns
    // true.
    if (!DataSet->IsEmpty())
      Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

void TRescisao::AliquotaVigente(bool remuneracao, double &minimo, double &aliquota, double data) {
  const int anoMes = CompetenciaData(data);
  // With reference tables attached the database is not queried; when no rate row is in force,
  // minimo and aliquota keep the values the caller passed in.
  if (Referencias) {
    double remuneracaoMinima = 0, saldoMinimo = 0, taxa = 0;
    if (Referencias->Aliquota(Categoria, anoMes, remuneracaoMinima, saldoMinimo, taxa)) {
      minimo = remuneracao ? remuneracaoMinima : saldoMinimo;
      aliquota = taxa;
    }
    return;
  }
  ::AliquotaVigente(Categoria, remuneracao, minimo, aliquota, data);
}

// Produces the 24 parcel columns each as "X = NULL, " and ends with the balance JAM column, so the
// list has no trailing comma.
QString TRescisao::ColunasCalculoVazias() {
  QString colunas;
  for (const auto &parcela : kParcelas)
    for (const QString &c : parcela)
      colunas += c + QStringLiteral(" = NULL, ");
  return colunas + QStringLiteral("VR_JAM_SALDO_RESCISORIO = NULL");
}

QString TRescisao::CondicaoCalculoLimpavel() {
  // The rows are matched column by column, an empty admission date included.
  QString juncao;
  // IS NOT DISTINCT FROM treats two NULLs as equal, and only terminations whose bond's movement
  // state is 2 or 3 are cleared.
  for (const char *c : kChave)
    juncao += QStringLiteral(" AND VINC.") + QLatin1String(c) + QStringLiteral(" IS NOT DISTINCT FROM RESC.") +
              QLatin1String(c);
  return QStringLiteral("EXISTS (SELECT 1 FROM QHBTBG04_VINCULO_EMPREGATICIO VINC "
                        "WHERE VINC.IC_ESTADO_MOVIMENTO + 0 IN (2, 3)") +
         juncao + QStringLiteral(")");
}

bool TRescisao::LimparCalculo(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao) {
  Mensagem.clear();
  // The filters go on the termination rows, which are found by their key
  // (the bond's row then by its own).
  QString filtro;
  // A negative tipo or inscricao drops the company filter and a negative pis drops the bond
  // filter; with both dropped every termination of a bond in state 2 or 3 is cleared.
  if (tipo >= 0 && inscricao >= 0)
    filtro += QStringLiteral(" AND RESC.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
              QStringLiteral(" AND RESC.NU_INSCRICAO = ") + QString::number(inscricao);
  if (pis >= 0)
    filtro += QStringLiteral(" AND RESC.NU_PIS = ") + QString::number(pis) +
              QStringLiteral(" AND RESC.NU_CATEGORIA = ") + QString::number(categoria) +
              QStringLiteral(" AND RESC.DT_ADMISSAO_VINCULO = ") + Utilitarios().FormatarDataSql(admissao, true);
  try {
    Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO RESC SET ") + ColunasCalculoVazias() +
                            QStringLiteral(" WHERE ") + CondicaoCalculoLimpavel() + filtro);
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

void TRescisao::DefinirSaldoInformado(bool possuiContas, double saldoBanco, double saldoEmpresa) {
  const QString armazenada = OrigemSaldo.trimmed();
  // The saldo is decided from the stored origin before the origin is replaced: a positive bank
  // balance always wins, and the company's balance replaces it only when the origin is blank,
  // company or none. Example: stored origin contas, bank 0, company 500 and no accounts keeps the
  // saldo and sets the origin to company.
  if (saldoBanco > 0)
    SaldoRescisorio = saldoBanco;
  else if (armazenada.isEmpty() || armazenada == OrigemSaldoEmpresa || armazenada == OrigemSaldoNenhum)
    SaldoRescisorio = saldoEmpresa > 0 ? saldoEmpresa : 0.0;
  if (possuiContas)
    OrigemSaldo = OrigemSaldoContas;
  else if (saldoEmpresa > 0)
    OrigemSaldo = OrigemSaldoEmpresa;
  else
    OrigemSaldo = OrigemSaldoNenhum;
}

bool TRescisao::PossuiContas() {
  try {
    // Any account row under the termination's key means true; a failed query is read as having
    // none.
    return !Sessao->AbrirConsulta(QStringLiteral("SELECT FIRST 1 NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV WHERE ") +
                                  CondicaoChaveVinculo(Chave()))
                ->IsEmpty();
  } catch (const std::exception &) {
    return false;
  }
}

// ----- checks

QString TRescisao::CodigoMinimo(double valor, double data) {
  // A value of zero or less is not checked, and a failed rate lookup gives 0144. Below the
  // minimum, the code depends on the rate in force: value 500 against minimum 1000 at rate 8 gives
  // 0448, at rate 2 gives 0447, and any other rate passes.
  if (valor <= 0)
    return QString();
  double minimo = 0;
  double aliquota = 0;
  try {
    AliquotaVigente(true, minimo, aliquota, data);
  } catch (const std::exception &) {
    return "0144"_msg;
  }
  if (valor >= minimo)
    return QString();
  if (aliquota == 2)
    return "0447"_msg;
  if (aliquota == 8)
    return "0448"_msg;
  return QString();
}

bool TRescisao::ValidarDataDissidio() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // Class 2 gives 0472 whatever the date; the other tests apply only to a positive date: class 1
  // gives 0048, an admission after it 0047, and a movement date on or after it 0409.
  const int teste = u.ClassificarData(DataDissidio);
  TVinculo *v = Vinculo();
  if (teste == 2)
    Mensagem = "0472"_msg;
  else if (DataDissidio > 0) {
    if (teste == 1)
      Mensagem = "0048"_msg;
    else if (v->Admissao > DataDissidio)
      Mensagem = "0047"_msg;
    else if (!Vazia(v->DataMovimentacao) && v->DataMovimentacao >= DataDissidio)
      Mensagem = "0409"_msg;
  }
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarValorDissidio() {
  Mensagem.clear();
  TVinculo *v = Vinculo();
  // A nonzero value needs an agreement date (0191), and a positive one is refused for an I3
  // movement (0444) or when a balance origin other than none is recorded (0482); a zero value with
  // a date gives 0136.
  if (ValorDissidio != 0) {
    if (Vazia(DataDissidio))
      Mensagem = "0191"_msg;
    else if (ValorDissidio > 0 && v->CodigoMovimentacao == QLatin1String("I3"))
      Mensagem = "0444"_msg;
    else if (ValorDissidio > 0 && OrigemSaldo != OrigemSaldoNenhum)
      Mensagem = "0482"_msg;
  } else if (!Vazia(DataDissidio)) {
    Mensagem = "0136"_msg;
  } else {
    ValorDissidio = 0;
  }
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarIndicativoPensao() {
  Mensagem.clear();
  // Blank gives 0081; anything other than N, P or V after trimming and upper-casing gives
  // CodigoCurto's form of 0082.
  const QString indicador = TipoPensao.trimmed().toUpper();
  if (indicador.isEmpty())
    Mensagem = "0081"_msg;
  else if (indicador != QLatin1String("N") && indicador != QLatin1String("P") && indicador != QLatin1String("V"))
    Mensagem = CodigoCurto("0082"_msg);
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarPensaoPercentual() {
  Mensagem.clear();
  // The indicator is compared untrimmed and case-sensitive here, and "N" zeroes the value as a
  // side effect.
  if (TipoPensao == QLatin1String("P") && ValorPensao <= 0)
    Mensagem = "0183"_msg;
  else if (TipoPensao == QLatin1String("N"))
    ValorPensao = 0;
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarLimitePercentual() {
  Mensagem.clear();
  // Upper-cased: a percentage of 0 or less gives 0183 and one above 100 gives 0378, so exactly 100
  // passes.
  if (TipoPensao.toUpper() == QLatin1String("P")) {
    if (ValorPensao <= 0)
      Mensagem = "0183"_msg;
    else if (ValorPensao > 100)
      Mensagem = "0378"_msg;
  }
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarPensaoValor() {
  Mensagem.clear();
  // Mirrors the percentage rule for "V" with code 0210, and zeroes the value for "N".
  if (TipoPensao == QLatin1String("V") && ValorPensao <= 0)
    Mensagem = "0210"_msg;
  else if (TipoPensao == QLatin1String("N"))
    ValorPensao = 0;
  return Mensagem.isEmpty();
}

bool TRescisao::ConferirPensaoValor() {
  Mensagem.clear();
  // Only checks, upper-casing the indicator and never zeroing the value.
  if (TipoPensao.toUpper() == QLatin1String("V") && ValorPensao <= 0)
    Mensagem = "0210"_msg;
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarAvisoPrevioIndenizado() {
  Mensagem.clear();
  TVinculo *v = Vinculo();
  const bool i3 = v->CodigoMovimentacao == QLatin1String("I3");
  // Notice type 2 needs a value (0391); type 1 or 3 with a value gives 0392 unless the movement is
  // I3; any positive value with I3 gives 0428; otherwise the value is checked against the minimum
  // at the movement date.
  if (v->AvisoPrevio == 2 && ValorAvisoPrevio <= 0)
    Mensagem = "0391"_msg;
  else if ((v->AvisoPrevio == 1 || v->AvisoPrevio == 3) && ValorAvisoPrevio > 0 && !i3)
    Mensagem = "0392"_msg;
  else if (ValorAvisoPrevio > 0 && i3)
    Mensagem = "0428"_msg;
  else
    Mensagem = CodigoMinimo(ValorAvisoPrevio, v->DataMovimentacao);
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarRemuneracaoAnterior() {
  Mensagem.clear();
  TVinculo *v = Vinculo();
  // A value with an agreement date gives 0186, and a value when movement and admission share the
  // same nonzero competence gives 0425.
  if (RemuneracaoAnterior > 0 && !Vazia(DataDissidio))
    Mensagem = "0186"_msg;
  else if (RemuneracaoAnterior > 0 && CompetenciaData(v->DataMovimentacao) != 0 &&
           CompetenciaData(v->DataMovimentacao) == CompetenciaData(v->Admissao))
    Mensagem = "0425"_msg;
  // The month before the termination month: a remuneration below the minimum
  // of the rate in force then replaces any earlier code.
  const QDate movimento = DataParaQDate(v->DataMovimentacao);
  // A movement on 15 March checks the rate in force on 15 February; an invalid movement date
  // passes NullDate.
  const double mesAnterior = movimento.isValid() ? QDateParaData(movimento.addMonths(-1)) : NullDate;
  const QString minimo = CodigoMinimo(RemuneracaoAnterior, mesAnterior);
  if (!minimo.isEmpty())
    Mensagem = minimo;
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarRemuneracaoRescisao() {
  Mensagem.clear();
  TVinculo *v = Vinculo();
  // With no agreement date the value is checked against the minimum in force at the movement date.
  if (RemuneracaoRescisao > 0 && !Vazia(DataDissidio))
    Mensagem = "0187"_msg;
  else
    Mensagem = CodigoMinimo(RemuneracaoRescisao, v->DataMovimentacao);
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarValoresInformados() {
  Mensagem.clear();
  // Outside I3 the six values must not sum to exactly zero, otherwise 0225.
  if (Vinculo()->CodigoMovimentacao != QLatin1String("I3") &&
      RemuneracaoAnterior + RemuneracaoRescisao + ValorAvisoPrevio + SaldoRescisorio + ValorDissidio +
              DepositoComplemento ==
          0)
    Mensagem = "0225"_msg;
  return Mensagem.isEmpty();
}

bool TRescisao::ValidarRemuneracoesI3(bool importacao) {
  Mensagem.clear();
  // An I3 movement needs some remuneration or notice value; the import reports 0455, other callers
  // 0225.
  if (Vinculo()->CodigoMovimentacao == QLatin1String("I3") &&
      RemuneracaoAnterior + RemuneracaoRescisao + ValorAvisoPrevio == 0)
    Mensagem = importacao ? "0455"_msg : "0225"_msg;
  return Mensagem.isEmpty();
}
