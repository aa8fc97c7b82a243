/*
 * Reads and writes the employee balance accounts of QHBTBG10_CONTA_EMPREGADO_QUAV, each row keyed
 * by a bond (inscription type, inscription, PIS, category, admission) plus an account number. The
 * Localizar queries share one SELECT and FROM set by Inicializar, add a WHERE (or a JOIN then
 * WHERE), open the result and load its first row into the fields. PosicionarConta then moves
 * within that loaded result. The existence checks, SomaSaldo, Incluir and ExcluirContas run their
 * own statements on the key fields. The Validar methods only look at the fields and leave a
 * message code in Mensagem.
 */
#include "calculo/contasaldotrabalhador.h"

#include "base/codigos.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "util/utilitarios.h"

namespace {

// LocalizarPorVinculo without a list, LocalizarPorEmpresa, LocalizarPorPis and
// LocalizarPorEstadoMovimento leave this situation out; the existence checks, SomaSaldo and
// ExcluirContas do not filter on it.
const int kSituacaoEncerrada = 3; // account situation left out of the queries

// Builds the text of an SQL IN list: {0, 1} gives "0,1", and an empty list gives an empty text.
QString Lista(const QList<int> &valores) {
  QStringList partes;
  for (int v : valores)
    partes << QString::number(v);
  return partes.join(QLatin1Char(','));
}

} // namespace

// SqlSelect and SqlFrom must be set before any Localizar builds its statement, so the constructor
// sets them here.
TContaSaldoTrabalhador::TContaSaldoTrabalhador() { Inicializar(); }

TContaSaldoTrabalhador::~TContaSaldoTrabalhador() = default;

// Resets every field along with the statement parts, so an object reused for a new key starts from
// zero or NullDate.
void TContaSaldoTrabalhador::Inicializar() {
  SqlSelect = QStringLiteral(
      "SELECT CTAEPR.NU_TIPO_INSO_EMPRA,        CTAEPR.NU_INSCRICAO,        CTAEPR.NU_PIS,        "
      "CTAEPR.NU_CATEGORIA,        CTAEPR.DT_ADMISSAO_VINCULO,        CTAEPR.NU_EMPREGADO_BELVO,        "
      "CTAEPR.NU_SITUACAO_CONTA_EMPREGADO,        CTAEPR.NU_SITUACAO_PIS,        CTAEPR.VR_SALDO_RESCISORIO,        "
      "CTAEPR.AA_MAIOR_COMPETENCIA,        CTAEPR.MM_MAIOR_COMPETENCIA,        CTAEPR.DT_GRAVACAO_ARQUIVO,        "
      "CTAEPR.NO_EMPREGADO,        CTAEPR.NU_SITUACAO_CONTA_EMPRESA,        CTAEPR.NU_EMPRESA_BELVO,        "
      "CTAEPR.DT_CREDITO_JUROS ");
  SqlFrom = QStringLiteral("FROM QHBTBG10_CONTA_EMPREGADO_QUAV CTAEPR ");
  TipoInscricao = 0;
  Inscricao = 0;
  Pis = 0;
  Categoria = 0;
  Admissao = NullDate;
  MesMaiorCompetencia = 0;
  SituacaoConta = 0;
  SituacaoPis = 0;
  NumeroEmpregadoBelvo = 0;
  Saldo = 0;
  AnoMaiorCompetencia = 0;
  DataGravacaoArquivo = NullDate;
  SituacaoContaEmpresa = 0;
  NumeroEmpresaBelvo = 0;
  DataCreditoJuros = 0;
}

// The next call to Trabalhador, Rescisao or Vinculo creates a fresh object, and loads it again
// when CarregaAssociados is set.
void TContaSaldoTrabalhador::LiberarAssociados() {
  m_trabalhador.reset();
  m_rescisao.reset();
  m_vinculo.reset();
}

// The base class loads its own state first. The balance is read as currency and the dates as
// date-times.
void TContaSaldoTrabalhador::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
  Pis = Campo(QStringLiteral("NU_PIS")).AsInt64();
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
  Admissao = Campo(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateTime();
  MesMaiorCompetencia = Campo(QStringLiteral("MM_MAIOR_COMPETENCIA")).AsInteger();
  SituacaoConta = Campo(QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO")).AsInteger();
  SituacaoPis = Campo(QStringLiteral("NU_SITUACAO_PIS")).AsInteger();
  NumeroEmpregadoBelvo = Campo(QStringLiteral("NU_EMPREGADO_BELVO")).AsInt64();
  Saldo = Campo(QStringLiteral("VR_SALDO_RESCISORIO")).AsCurrency();
  AnoMaiorCompetencia = Campo(QStringLiteral("AA_MAIOR_COMPETENCIA")).AsInteger();
  DataGravacaoArquivo = Campo(QStringLiteral("DT_GRAVACAO_ARQUIVO")).AsDateTime();
  SituacaoContaEmpresa = Campo(QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")).AsInteger();
  NumeroEmpresaBelvo = Campo(QStringLiteral("NU_EMPRESA_BELVO")).AsInt64();
  DataCreditoJuros = Campo(QStringLiteral("DT_CREDITO_JUROS")).AsDateTime();
}

// The key that CondicaoChave, Rescisao and Vinculo use, built from the current fields.
TChaveVinculo TContaSaldoTrabalhador::Chave() const {
  return TChaveVinculo{TipoInscricao, Inscricao, Pis, Categoria, Admissao};
}

// The prefix is the table alias of the statement. SomaSaldo passes none because its table has no
// alias.
QString TContaSaldoTrabalhador::CondicaoChave(const QString &prefixo) const {
  return CondicaoChaveVinculo(Chave(), prefixo);
}

TTrabalhador *TContaSaldoTrabalhador::Trabalhador() {
  // The object is reused row after row: a worker loaded for another PIS is
  // loaded again.
  if (m_trabalhador && CarregaAssociados && Utilitarios().TextoParaInteiro64(m_trabalhador->PIS) != Pis)
    m_trabalhador.reset();
  // Without CarregaAssociados the worker is created empty and the PIS check above never discards
  // it.
  if (!m_trabalhador) {
    m_trabalhador = std::make_unique<TTrabalhador>();
    if (CarregaAssociados)
      m_trabalhador->LocalizarPorPIS(Pis);
  }
  return m_trabalhador.get();
}

TRescisao *TContaSaldoTrabalhador::Rescisao() {
  // The loader receives the key fields in the order LocalizarRescisao takes them, with category
  // and admission before PIS and inscription.
  return AssociadoDoVinculo(m_rescisao, CarregaAssociados, Chave(), [this](TRescisao &r) {
    r.LocalizarRescisao(TipoInscricao, Categoria, Admissao, Pis, Inscricao);
  });
}

TVinculo *TContaSaldoTrabalhador::Vinculo() {
  // Same argument order as Rescisao, here for the bond.
  return AssociadoDoVinculo(m_vinculo, CarregaAssociados, Chave(), [this](TVinculo &v) {
    v.LocalizarVinculo(TipoInscricao, Categoria, Admissao, Pis, Inscricao);
  });
}

// The conditions come after the FROM, so they may start with a JOIN. UltimaConsulta keeps the
// statement text even when opening it fails with "0144".
bool TContaSaldoTrabalhador::Localizar(const QString &condicoes) {
  Mensagem.clear();
  UltimaConsulta = SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral(" ") + condicoes;
  try {
    DefinirDataSet(Sessao->AbrirConsulta(UltimaConsulta));
    Primeiro();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// An empty list means every situation but the closed one. A given list is used as it stands, so it
// may include 3: {0, 1} gives "IN ( 0,1)".
bool TContaSaldoTrabalhador::LocalizarPorVinculo(const QList<int> &situacoes) {
  QString condicoes = QStringLiteral("WHERE ") + CondicaoChave(QStringLiteral("CTAEPR")) + QStringLiteral(" ");
  if (situacoes.isEmpty())
    condicoes += QStringLiteral("AND NU_SITUACAO_CONTA_EMPREGADO <> ") + QString::number(kSituacaoEncerrada);
  else
    condicoes += QStringLiteral("AND NU_SITUACAO_CONTA_EMPREGADO IN ( ") + Lista(situacoes) + QStringLiteral(")");
  return Localizar(condicoes);
}

// Uses only the type and inscription fields. ordem is appended after ORDER BY as given.
bool TContaSaldoTrabalhador::LocalizarPorEmpresa(const QString &ordem) {
  QString condicoes = QStringLiteral("WHERE CTAEPR.NU_TIPO_INSO_EMPRA = ") + QString::number(TipoInscricao) +
                      QStringLiteral(" AND CTAEPR.NU_INSCRICAO = ") + QString::number(Inscricao) +
                      QStringLiteral(" AND CTAEPR.NU_SITUACAO_CONTA_EMPREGADO <> ") +
                      QString::number(kSituacaoEncerrada);
  if (!ordem.isEmpty())
    condicoes += QStringLiteral(" ORDER BY ") + ordem;
  return Localizar(condicoes);
}

// Filters on the pis argument, not on the Pis field.
bool TContaSaldoTrabalhador::LocalizarPorPis(const QString &ordem, qint64 pis) {
  QString condicoes = QStringLiteral("WHERE CTAEPR.NU_PIS = ") + QString::number(pis) +
                      QStringLiteral(" AND CTAEPR.NU_SITUACAO_CONTA_EMPREGADO <> ") +
                      QString::number(kSituacaoEncerrada);
  if (!ordem.isEmpty())
    condicoes += QStringLiteral(" ORDER BY ") + ordem;
  return Localizar(condicoes);
}

// IS NOT DISTINCT FROM makes two null admission dates match, so bonds without an admission date
// still join. estados must name the movement states, empresa adds the company fields, and contas
// limits the result to those account numbers.
bool TContaSaldoTrabalhador::LocalizarPorEstadoMovimento(const QList<int> &estados, bool empresa,
                                                         const QList<qint64> &contas) {
  QString condicoes = QStringLiteral(
      "JOIN QHBTBG04_VINCULO_EMPREGATICIO VINC  ON VINC.NU_TIPO_INSO_EMPRA  = CTAEPR.NU_TIPO_INSO_EMPRA "
      " AND VINC.NU_INSCRICAO        = CTAEPR.NU_INSCRICAO  AND VINC.NU_PIS              = CTAEPR.NU_PIS "
      " AND VINC.NU_CATEGORIA        = CTAEPR.NU_CATEGORIA "
      " AND VINC.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM CTAEPR.DT_ADMISSAO_VINCULO "
      "WHERE VINC.IC_ESTADO_MOVIMENTO IN (");
  condicoes += Lista(estados) + QStringLiteral(") AND CTAEPR.NU_SITUACAO_CONTA_EMPREGADO <> ") +
               QString::number(kSituacaoEncerrada);
  if (empresa)
    condicoes += QStringLiteral(" AND VINC.NU_TIPO_INSO_EMPRA = ") + QString::number(TipoInscricao) +
                 QStringLiteral(" AND VINC.NU_INSCRICAO = ") + QString::number(Inscricao);
  if (!contas.isEmpty()) {
    QStringList numeros;
    for (qint64 c : contas)
      numeros << QString::number(c);
    condicoes += QStringLiteral(" AND CTAEPR.NU_EMPREGADO_BELVO IN (") + numeros.join(QLatin1Char(',')) +
                 QStringLiteral(")");
  }
  return Localizar(condicoes);
}

// Scans the loaded result from its first row. Inscription, PIS and account are compared as their
// decimal texts, the admission date exactly. On a match the fields are loaded and the cursor stays
// there. Without one the fields keep their values and false is returned.
bool TContaSaldoTrabalhador::PosicionarConta(int tipo, int categoria, qint64 conta, qint64 pis, double admissao,
                                             qint64 inscricao) {
  TDataSet &d = DadosObrigatorios();
  for (d.First(); !d.Eof(); d.Next()) {
    if (d.Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger() == tipo &&
        d.Campo(QStringLiteral("NU_CATEGORIA")).AsInteger() == categoria &&
        d.Campo(QStringLiteral("NU_INSCRICAO")).AsString() == QString::number(inscricao) &&
        d.Campo(QStringLiteral("NU_PIS")).AsString() == QString::number(pis) &&
        d.Campo(QStringLiteral("NU_EMPREGADO_BELVO")).AsString() == QString::number(conta) &&
        d.Campo(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateTime() == admissao) {
      CarregarCampos();
      return true;
    }
  }
  return false;
}

// A database error reads as false, the same as no row.
bool TContaSaldoTrabalhador::ExistePorConsulta(const QString &sql) {
  try {
    return !Sessao->AbrirConsulta(sql)->IsEmpty();
  } catch (const std::exception &) {
    return false;
  }
}

// The outer query repeats the key of the inner one, so this is true when any account of the bond,
// in any situation, has a balance above zero.
bool TContaSaldoTrabalhador::PossuiSaldo() {
  return ExistePorConsulta(
      QStringLiteral("SELECT C1.NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV C1 WHERE ") +
      CondicaoChave(QStringLiteral("C1")) +
      QStringLiteral(" AND   EXISTS (SELECT C2.NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV C2 WHERE ") +
      CondicaoChave(QStringLiteral("C2")) + QStringLiteral(" AND   C2.VR_SALDO_RESCISORIO > 0)"));
}

// As PossuiSaldo, but the positive balance and PIS situation 2 must be on the same row.
bool TContaSaldoTrabalhador::PossuiSaldoPis2() {
  return ExistePorConsulta(
      QStringLiteral("SELECT C1.NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV C1 WHERE ") +
      CondicaoChave(QStringLiteral("C1")) +
      QStringLiteral(" AND   EXISTS (SELECT C2.NU_PIS FROM QHBTBG10_CONTA_EMPREGADO_QUAV C2 WHERE ") +
      CondicaoChave(QStringLiteral("C2")) + QStringLiteral(" AND   C2.VR_SALDO_RESCISORIO > 0") +
      QStringLiteral("              AND   C2.NU_SITUACAO_PIS     = 2)"));
}

// Sums every account of the bond whatever its situation. An empty result or a database error gives
// 0.
double TContaSaldoTrabalhador::SomaSaldo() {
  try {
    const auto d = Sessao->AbrirConsulta(
        QStringLiteral("SELECT SUM(VR_SALDO_RESCISORIO) AS SOMA FROM QHBTBG10_CONTA_EMPREGADO_QUAV  WHERE ") +
        CondicaoChave());
    return d->IsEmpty() ? 0.0 : d->Campo(QStringLiteral("SOMA")).AsFloat();
  } catch (const std::exception &) {
    return 0.0;
  }
}

// The name comes from Trabalhador(), which may load the worker by PIS first. Dates are formatted
// for SQL and the balance with a dot decimal. Mensagem is not set on failure. A failure in the
// termination-balance update returns false after the INSERT has already run in the session.
bool TContaSaldoTrabalhador::Incluir(bool atualizarRescisao) {
  TUtilitarios &u = Utilitarios();
  try {
    const QString nome = Trabalhador()->Nome;
    Sessao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG10_CONTA_EMPREGADO_QUAV (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "DT_ADMISSAO_VINCULO, NU_CATEGORIA, NO_EMPREGADO, NU_EMPREGADO_BELVO, "
                       "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, AA_MAIOR_COMPETENCIA, MM_MAIOR_COMPETENCIA, "
                       "VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, NU_SITUACAO_CONTA_EMPRESA, NU_EMPRESA_BELVO, "
                       "DT_CREDITO_JUROS) VALUES (") +
        QString::number(TipoInscricao) + QLatin1Char(',') + QString::number(Inscricao) + QLatin1Char(',') +
        QString::number(Pis) + QLatin1Char(',') + u.FormatarDataSql(Admissao) + QLatin1Char(',') +
        QString::number(Categoria) + QLatin1Char(',') + u.FormatarTextoSql(nome) + QLatin1Char(',') +
        QString::number(NumeroEmpregadoBelvo) + QLatin1Char(',') + QString::number(SituacaoConta) +
        QLatin1Char(',') + QString::number(SituacaoPis) + QLatin1Char(',') + QString::number(AnoMaiorCompetencia) +
        QLatin1Char(',') + QString::number(MesMaiorCompetencia) + QLatin1Char(',') + u.FormatarValorPonto(Saldo) +
        QLatin1Char(',') + u.FormatarDataSql(DataGravacaoArquivo) + QLatin1Char(',') +
        QString::number(SituacaoContaEmpresa) + QLatin1Char(',') + QString::number(NumeroEmpresaBelvo) +
        QLatin1Char(',') + u.FormatarDataSql(DataCreditoJuros) + QLatin1Char(')'));
    if (atualizarRescisao) {
      TTrabalhador trabalhador;
      trabalhador.AtualizarSaldoRescisorio(TipoInscricao, Inscricao, Pis, Categoria, Admissao);
    }
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// k joins the key columns cast to text (type and inscription, or the whole bond key), and the
// DELETE removes the rows whose joined key equals the one the subquery finds. preservarFechados
// keeps bonds in movement state 2 or 3. porNumeroConta restricts the delete to the field's account
// number.
bool TContaSaldoTrabalhador::ExcluirContas(bool somenteEmpresa, bool porNumeroConta, bool preservarFechados) {
  QString k = QStringLiteral(" CAST(CTAEPG.NU_TIPO_INSO_EMPRA  AS CHAR(1)  )||  CAST(CTAEPG.NU_INSCRICAO        "
                             "AS CHAR(14) ) ");
  if (!somenteEmpresa)
    k += QStringLiteral(" || CAST(CTAEPG.NU_PIS              AS CHAR(11) ) ") +
         QStringLiteral(" || CAST(CTAEPG.NU_CATEGORIA        AS CHAR(1)  ) ") +
         QStringLiteral(" || CAST(CTAEPG.DT_ADMISSAO_VINCULO AS CHAR(10) )  ");
  QString w = QStringLiteral(" WHERE CTAEPG.NU_TIPO_INSO_EMPRA = ") + QString::number(TipoInscricao) +
              QStringLiteral(" AND CTAEPG.NU_INSCRICAO = ") + QString::number(Inscricao) + QStringLiteral(" ");
  if (preservarFechados)
    w += QStringLiteral("AND VINC.IC_ESTADO_MOVIMENTO NOT IN (2,3) ");
  if (!somenteEmpresa) {
    TChaveVinculo chave = Chave();
    w += QStringLiteral("AND ") + CondicaoChaveVinculo(chave, QStringLiteral("CTAEPG")) + QStringLiteral(" ");
  }
  if (porNumeroConta)
    w += QStringLiteral("AND CTAEPG.NU_EMPREGADO_BELVO = ") + QString::number(NumeroEmpregadoBelvo) +
         QStringLiteral(" ");
  const QString sql =
      QStringLiteral("DELETE FROM QHBTBG10_CONTA_EMPREGADO_QUAV  CTAEPG   WHERE    ") + k +
      QStringLiteral("=(SELECT DISTINCT ") + k + QStringLiteral("FROM QHBTBG10_CONTA_EMPREGADO_QUAV CTAEPG ") +
      QStringLiteral("  JOIN QHBTBG04_VINCULO_EMPREGATICIO VINC ") +
      QStringLiteral(" ON VINC.NU_TIPO_INSO_EMPRA  = CTAEPG.NU_TIPO_INSO_EMPRA "
                     " AND VINC.NU_INSCRICAO        = CTAEPG.NU_INSCRICAO "
                     " AND VINC.NU_PIS              = CTAEPG.NU_PIS "
                     " AND VINC.NU_CATEGORIA        = CTAEPG.NU_CATEGORIA "
                     " AND VINC.DT_ADMISSAO_VINCULO = CTAEPG.DT_ADMISSAO_VINCULO ") +
      w + QStringLiteral(")");
  try {
    Sessao->ExecutarComando(sql);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Only values above 3 fail, so a negative situation passes.
bool TContaSaldoTrabalhador::ValidarSituacaoConta() {
  Mensagem.clear();
  if (SituacaoConta > 3)
    Mensagem = "0216"_msg;
  return Mensagem.isEmpty();
}

// A closed account (situation 3) must carry employee number 0.
bool TContaSaldoTrabalhador::ValidarNumeroEmpregado() {
  Mensagem.clear();
  if (SituacaoConta == 3 && NumeroEmpregadoBelvo != 0)
    Mensagem = "0282"_msg;
  return Mensagem.isEmpty();
}

// A positive balance is allowed only in situation 0.
bool TContaSaldoTrabalhador::ValidarSaldoSituacao() {
  Mensagem.clear();
  if (SituacaoConta != 0 && Saldo > 0)
    Mensagem = "0379"_msg;
  return Mensagem.isEmpty();
}

// PIS situation 1 or 2 is required unless the account is closed, and a closed account requires 0.
// Situation 3 with PIS situation 1 skips the first test and gets "0345".
bool TContaSaldoTrabalhador::ValidarSituacaoPis() {
  Mensagem.clear();
  if (SituacaoPis != 1 && SituacaoPis != 2 && SituacaoConta != 3)
    Mensagem = "0285"_msg;
  else if (SituacaoConta == 3 && SituacaoPis != 0)
    Mensagem = "0345"_msg;
  return Mensagem.isEmpty();
}

bool TContaSaldoTrabalhador::ValidarMaiorCompetencia() {
  Mensagem.clear();
  // Month rules first, year rules after them: a year fault is the one left.
  if (SituacaoConta == 3 && MesMaiorCompetencia != 0)
    Mensagem = "0286"_msg;
  else if (MesMaiorCompetencia > 12 && SituacaoConta != 3)
    Mensagem = "0034"_msg;
  // This block can overwrite the month's message. An open account with month 13 and year 1950
  // first gets "0034", then ends with "0102". Year 0 passes for an open account.
  if (SituacaoConta == 3 && AnoMaiorCompetencia != 0)
    Mensagem = "0286"_msg;
  else if (SituacaoConta != 3 && AnoMaiorCompetencia > 0 && AnoMaiorCompetencia < 1967)
    Mensagem = "0102"_msg;
  return Mensagem.isEmpty();
}

// A company account situation other than 0 must have no credit date. Situation 0 needs a date on
// or after 1 January 1967.
bool TContaSaldoTrabalhador::ValidarCreditoJuros() {
  Mensagem.clear();
  if (SituacaoContaEmpresa != 0 && DataCreditoJuros != NullDate)
    Mensagem = "0346"_msg;
  else if (SituacaoContaEmpresa == 0 && DataCreditoJuros < CodificarData(1967, 1, 1))
    Mensagem = "0369"_msg;
  return Mensagem.isEmpty();
}
