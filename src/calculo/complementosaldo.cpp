/*
 * Keeps a bond's balance-complement rows, one per complement number and competence month, and the
 * total of their deposits in the bond's termination row. The constructor reads the rate table
 * once, and CarregarCampos fills the key and values from the current row of a query built from
 * SqlSelect and SqlFrom. Incluir, AtualizarDeposito and Recalcular each recompute Deposito through
 * CalcularDeposito before writing. That computation needs Categoria, the competence texts,
 * DataEditalProrata and, for JAM, the bond's option date. Totals are written for one bond by
 * AtualizarTotalVinculo or GravarTotal, or for many bonds in one server-side block by
 * AtualizarTotais.
 */
#include "calculo/complementosaldo.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/rescisao.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "calculo/datascalculo.h"
#include "calculo/indices.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QRegularExpression>

namespace {

// An integer text ("12", "-3") as the number it stands for; false otherwise.
bool InteiroTexto(const QString &texto, QString &saida) {
  // At most nine digits with an optional sign, so the value always fits toLongLong; blanks around
  // the text are accepted because it is trimmed first.
  static const QRegularExpression padrao(QStringLiteral("^[+-]?[0-9]{1,9}$"));
  const QString t = texto.trimmed();
  if (!padrao.match(t).hasMatch())
    return false;
  // The output is the canonical form of the number, so "+05" becomes "5" and "-0" becomes "0";
  // only this form is put into SQL text by the callers.
  saida = QString::number(t.toLongLong());
  return true;
}

// "yyyymm" of a date as a number; 0 when it is not a calendar date.
qint64 AnoMesNumero(double data) {
  const DatasCalculo::TPartes p = DatasCalculo::Partes(data);
  // Example: a date in May 2023 gives 2023 * 100 + 5 = 202305, comparable with the number
  // ValidarCompetencia builds.
  return p.ano * 100 + p.mes;
}

} // namespace

TComplementoSaldo::TComplementoSaldo() {
  Inicializar();
  // Read once per object; CalcularDeposito scans the list in the order the rows arrive here.
  const auto d = Sessao->AbrirConsulta(
      QStringLiteral("SELECT NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA,        MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA "
                     "FROM QHBTBT14_ALIQUOTA_CALCULO_DPSTO ORDER BY NU_CATEGORIA"));
  for (d->First(); !d->Eof(); d->Next())
    TabelaAliquotas << TAliquota{d->Campo(QStringLiteral("NU_CATEGORIA")).AsInteger(),
                                 d->Campo(QStringLiteral("AA_COMPETENCIA_ALIQUOTA")).AsInteger(),
                                 d->Campo(QStringLiteral("MM_COMPETENCIA_ALIQUOTA")).AsInteger(),
                                 d->Campo(QStringLiteral("PC_ALIQUOTA")).AsFloat()};
}

TComplementoSaldo::~TComplementoSaldo() = default;

void TComplementoSaldo::Inicializar() {
  TipoInscricao = 0;
  Inscricao = 0;
  Pis = 0;
  Categoria = 0;
  Admissao = NullDate;
  Deposito = 0;
  Remuneracao = 0;
  NumeroComplemento.clear();
  MesCompetencia.clear();
  AnoCompetencia.clear();
  // The LEFT JOIN makes a bond without complements still give one row with null complement
  // columns, and IS NOT DISTINCT FROM lets a null admission date match a null one.
  SqlSelect = QStringLiteral(
      "SELECT VINC.NU_TIPO_INSO_EMPRA  AS NU_TIPO_INSO_EMPRA,        VINC.NU_INSCRICAO        AS NU_INSCRICAO,"
      "        VINC.NU_PIS              AS NU_PIS ,        VINC.NU_CATEGORIA        AS NU_CATEGORIA ,        "
      "VINC.DT_ADMISSAO_VINCULO AS DT_ADMISSAO_VINCULO,        CMPSAL.NU_COMPLEMENTO    AS NU_COMPLEMENTO,        "
      "CMPSAL.AA_COMPETENCIA    AS AA_COMPETENCIA,        CMPSAL.MM_COMPETENCIA    AS MM_COMPETENCIA,        "
      "CMPSAL.VR_REMUNERACAO    AS VR_REMUNERACAO,        CMPSAL.VR_DEPOSITO       AS VR_DEPOSITO ");
  SqlFrom = QStringLiteral(
      "FROM QHBTBG04_VINCULO_EMPREGATICIO VINC LEFT JOIN QHBTBG07_COMPLEMENTO_SALDO CMPSAL  ON   "
      "VINC.NU_TIPO_INSO_EMPRA  = CMPSAL.NU_TIPO_INSO_EMPRA  AND  VINC.NU_INSCRICAO        = CMPSAL.NU_INSCRICAO  "
      "AND  VINC.NU_PIS              = CMPSAL.NU_PIS  AND  VINC.NU_CATEGORIA        = CMPSAL.NU_CATEGORIA  AND  "
      "VINC.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM CMPSAL.DT_ADMISSAO_VINCULO ");
}

void TComplementoSaldo::LiberarAssociados() {
  // Drops the cached bond and termination objects, so the next Vinculo() or Rescisao() loads them
  // again.
  m_rescisao.reset();
  m_vinculo.reset();
}

void TComplementoSaldo::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsInt64();
  Pis = Campo(QStringLiteral("NU_PIS")).AsInt64();
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
  Admissao = LerData(Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
  NumeroComplemento = Campo(QStringLiteral("NU_COMPLEMENTO")).AsString();
  AnoCompetencia = Campo(QStringLiteral("AA_COMPETENCIA")).AsString();
  MesCompetencia = Campo(QStringLiteral("MM_COMPETENCIA")).AsString();
  Remuneracao = Campo(QStringLiteral("VR_REMUNERACAO")).AsFloat();
  Deposito = Campo(QStringLiteral("VR_DEPOSITO")).AsFloat();
}

TChaveVinculo TComplementoSaldo::Chave() const {
  return TChaveVinculo{TipoInscricao, Inscricao, Pis, Categoria, Admissao};
}

void TComplementoSaldo::DefinirChave(const TChaveVinculo &chave) {
  TipoInscricao = chave.TipoInscricao;
  Inscricao = chave.Inscricao;
  Pis = chave.Pis;
  Categoria = chave.Categoria;
  Admissao = chave.Admissao;
}

QString TComplementoSaldo::CondicaoChave(const QString &prefixo) const {
  return CondicaoChaveVinculo(Chave(), prefixo);
}

TVinculo *TComplementoSaldo::Vinculo() {
  // The locating lambda passes the key parts in the order type, category, admission, PIS,
  // inscription, which differs from the order of TChaveVinculo.
  return AssociadoDoVinculo(m_vinculo, CarregaAssociados, Chave(), [this](TVinculo &v) {
    v.LocalizarVinculo(TipoInscricao, Categoria, Admissao, Pis, Inscricao);
  });
}

TRescisao *TComplementoSaldo::Rescisao() {
  return AssociadoDoVinculo(m_rescisao, CarregaAssociados, Chave(), [this](TRescisao &r) {
    r.LocalizarRescisao(TipoInscricao, Categoria, Admissao, Pis, Inscricao);
  });
}

bool TComplementoSaldo::Localizar(const QString &sql) {
  // Every Localizar variant reports a failure with message 0144.
  return ConsultarECarregar(*Sessao, sql, "0144"_msg);
}

bool TComplementoSaldo::LocalizarPorVinculo() {
  return Localizar(SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral("WHERE ") +
                   CondicaoChave(QStringLiteral("VINC")) +
                   QStringLiteral(" ORDER BY CMPSAL.NU_COMPLEMENTO, CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA"));
}

bool TComplementoSaldo::LocalizarComplemento() {
  return Localizar(SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral("WHERE ") +
                   CondicaoChave(QStringLiteral("VINC")) + QStringLiteral("  AND CMPSAL.NU_COMPLEMENTO    = ") +
                   Utilitarios().FormatarTextoSql(NumeroComplemento) +
                   QStringLiteral(" ORDER BY CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA"));
}

bool TComplementoSaldo::PossuiComplemento() {
  Mensagem.clear();
  try {
    // True when at least one complement row exists; a failing query also gives false, but with
    // Mensagem set to 0144, which is how a caller tells a failure apart from no rows.
    return !Sessao
                ->AbrirConsulta(QStringLiteral("SELECT NU_COMPLEMENTO FROM QHBTBG07_COMPLEMENTO_SALDO CMPSAL WHERE ") +
                                CondicaoChave(QStringLiteral("CMPSAL")))
                ->IsEmpty();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

double TComplementoSaldo::CalcularDeposito() {
  TUtilitarios &u = Utilitarios();
  try {
    // A month outside 1..12 gives DataInvalida and the answer -1, which Incluir and
    // AtualizarDeposito report as message 0372.
    const double c = CodificarData(u.TextoParaInteiro(AnoCompetencia), u.TextoParaInteiro(MesCompetencia), 1);
    if (c == DataInvalida)
      return -1;
    // Rate: the last entry of the category in force at the competence.
    double r = 0;
    // Example: category 1 with entries starting 1967-01 at 8 and 1990-01 at 8.5, in that order,
    // gives 8.5 for a 1995-03 competence. With no matching entry the rate stays 0 and the deposit
    // is 0, not -1.
    for (const TAliquota &a : TabelaAliquotas) {
      if (a.categoria != Categoria)
        continue;
      const double inicio = CodificarData(a.ano, a.mes, 1);
      if (inicio != DataInvalida && inicio <= c)
        r = a.aliquota;
    }
    // Computed in long double and cut to cents, never rounded: 1234.56 * 8 / 100 = 98.7648 gives
    // 98.76.
    const double d0 = u.TruncarCasas(
        2, static_cast<double>(static_cast<long double>(Remuneracao) * static_cast<long double>(r) / 100.0L));
    double d = d0;
    // Currency changes: each test stands alone, so an old competence is
    // divided by every change after it.
    auto dividir = [&u, &d](long double divisor) {
      d = u.TruncarCasas(2, static_cast<double>(static_cast<long double>(d) / divisor));
    };
    // am is "yyyymm" text of fixed width, so the string comparisons order like the months.
    // Example: 198512 passes all four tests and is divided by 1000, 1000, 1000 and 2750; 199001
    // only by 1000 and 2750; 199501 by none. Each division is cut to cents again, so a small
    // amount can reach 0.
    const QString am = DatasCalculo::AnoMes(c);
    if (am >= QLatin1String("196701") && am <= QLatin1String("198602"))
      dividir(1000.0L);
    if (am <= QLatin1String("198812"))
      dividir(1000.0L);
    if (am <= QLatin1String("199307"))
      dividir(1000.0L);
    if (am <= QLatin1String("199406"))
      dividir(2750.0L);
    // JAM of the loaded edition for a deposit due in the edition's month or
    // earlier.
    const double vencimento = DatasCalculo::DiaDoMes(c, 7, 1);
    const double limite = DatasCalculo::PrimeiroDiaMes(DataEditalProrata, 1);
    // Without a valid limit from DataEditalProrata no JAM is added and d is answered as divided.
    if (limite != DataInvalida && DatasCalculo::DiaDoMes(vencimento, 10) <= limite) {
      double opcao = 0;
      // The stored option date is used only when the stored key equals the current key; otherwise
      // the bond is read, and a missing bond makes the whole computation answer -1.
      if (m_temVinculoGravado && m_chaveGravada == Chave()) {
        opcao = m_opcaoGravada;
      } else {
        TVinculo *v = Vinculo();
        if (v->QuantidadeRegistros() == 0)
          return -1; // no bond
        opcao = v->DataOpcao;
      }
      TIndices avulso(false);
      // Recalcular points m_indicesLote at its TIndices for the run; outside it a TIndices built
      // for this call only is used.
      TIndices &indices = m_indicesLote ? *m_indicesLote : avulso;
      const double f = indices.IndiceJam(Categoria, DataEditalProrata, opcao, c);
      // A factor that is zero or negative adds nothing. Example without divisions: d0 = 98.76 and
      // f = 0.05 give 4.938, cut to 4.93, for a deposit of 103.69.
      if (f > 0)
        d = d + u.TruncarCasas(2, static_cast<double>(static_cast<long double>(d0) * static_cast<long double>(f)));
    }
    return d;
  } catch (const std::exception &) {
    // Any exception thrown during the computation ends in -1, the same answer as an invalid
    // competence.
    return -1;
  }
}

// Lets CalcularDeposito take the option date without reading the bond, whenever Chave() equals
// chave; an option date that is not a valid calendar date is kept as NullDate.
void TComplementoSaldo::DefinirVinculoGravado(const TChaveVinculo &chave, double dataOpcao) {
  m_temVinculoGravado = true;
  m_chaveGravada = chave;
  m_opcaoGravada = DataParaQDate(dataOpcao).isValid() ? dataOpcao : NullDate;
}

bool TComplementoSaldo::TextosInteiros(QString &complemento, QString &ano, QString &mes) const {
  // The && stops at the first text that is not an integer, so later outputs are left unchanged.
  return InteiroTexto(NumeroComplemento, complemento) && InteiroTexto(AnoCompetencia, ano) &&
         InteiroTexto(MesCompetencia, mes);
}

bool TComplementoSaldo::Incluir() {
  Mensagem.clear();
  TUtilitarios &u = Utilitarios();
  // The deposit is recomputed before anything else; a negative result writes nothing and sets
  // 0372.
  Deposito = CalcularDeposito();
  if (Deposito < 0) {
    Mensagem = "0372"_msg;
    return false;
  }
  QString complemento, ano, mes;
  if (!TextosInteiros(complemento, ano, mes)) {
    Mensagem = "0144"_msg; // the statement could not be written
    return false;
  }
  // The statement as text: what the SQL log shows, and what runs when the
  // admission date cannot be bound.
  auto texto = [&] {
    return QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO  (NU_TIPO_INSO_EMPRA, NU_INSCRICAO,  NU_PIS, "
                          "NU_CATEGORIA, DT_ADMISSAO_VINCULO,   NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA,  "
                          "VR_REMUNERACAO, VR_DEPOSITO) VALUES (") +
           QString::number(TipoInscricao) + QLatin1Char(',') + QString::number(Inscricao) + QLatin1Char(',') +
           QString::number(Pis) + QLatin1Char(',') + QString::number(Categoria) + QLatin1Char(',') +
           u.FormatarDataSql(Admissao) + QLatin1Char(',') + complemento + QLatin1Char(',') + ano + QLatin1Char(',') +
           mes + QLatin1Char(',') + u.FormatarValorPonto(Remuneracao) + QLatin1Char(',') +
           u.FormatarValorPonto(Deposito) + QLatin1Char(')');
  };
  try {
    // An admission date that cannot be bound is written as a literal in the statement text
    // instead.
    if (!TComandoPreparado::DataRepresentavel(Admissao)) {
      Sessao->ExecutarComando(texto());
      return true;
    }
    // One statement prepared for every row of a run (the payroll import
    // writes thousands), the values bound.
    if (!m_inclusao || m_sessaoInclusao != Sessao) {
      m_inclusao = std::make_unique<TComandoPreparado>(
          Sessao, QStringLiteral("INSERT INTO QHBTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                 "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                                 "VR_REMUNERACAO, VR_DEPOSITO) VALUES (?,?,?,?,?,?,?,?,?,?)"));
      m_sessaoInclusao = Sessao;
    }
    // Complement, year and month are bound as integers taken from the canonical texts
    // TextosInteiros produced.
    m_inclusao->Executar({TipoInscricao, Inscricao, Pis, Categoria, TComandoPreparado::Data(Admissao),
                          complemento.toLongLong(), ano.toLongLong(), mes.toLongLong(),
                          TComandoPreparado::Valor(Remuneracao), TComandoPreparado::Valor(Deposito)},
                         texto);
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TComplementoSaldo::AtualizarDeposito() {
  Mensagem.clear();
  TUtilitarios &u = Utilitarios();
  Deposito = CalcularDeposito();
  if (Deposito < 0) {
    Mensagem = "0372"_msg;
    return false;
  }
  QString complemento, ano, mes;
  if (!TextosInteiros(complemento, ano, mes)) {
    Mensagem = "0144"_msg;
    return false;
  }
  try {
    // The row is chosen by key plus complement, year and month; a statement that matches no row
    // still answers true, since no count is checked.
    Sessao->ExecutarComando(QStringLiteral(" UPDATE QHBTBG07_COMPLEMENTO_SALDO SET    VR_REMUNERACAO = ") +
                            u.FormatarValorPonto(Remuneracao) + QStringLiteral(",   VR_DEPOSITO    = ") +
                            u.FormatarValorPonto(Deposito) + QStringLiteral(" WHERE ") + CondicaoChave() +
                            QStringLiteral(" AND NU_COMPLEMENTO = ") + complemento +
                            QStringLiteral(" AND AA_COMPETENCIA = ") + ano + QStringLiteral(" AND MM_COMPETENCIA = ") +
                            mes);
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TComplementoSaldo::AtualizarTotalVinculo() {
  Mensagem.clear();
  try {
    // When the bond has no complement rows left, SUM over no rows yields null, so the total column
    // becomes null.
    Sessao->ExecutarComando(
        QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO    SET VR_DEPOSITO_CMPLO_SALDO = (        "
                       "SELECT SUM(VR_DEPOSITO)              FROM QHBTBG07_COMPLEMENTO_SALDO      WHERE ") +
        CondicaoChave() + QStringLiteral(") WHERE ") + CondicaoChave());
    return true;
  } catch (...) {
    Mensagem = "0144"_msg;
    // Unlike Incluir and AtualizarDeposito, a failure here sets 0144 and is rethrown to the
    // caller.
    throw;
  }
}

namespace {

// The sums of the deposits per bond with records, of the bonds the filters
// of AtualizarTotais and LerTotais choose.
QString SelecaoTotais(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao) {
  QString filtro;
  // A negative type or inscription means no filter at all; a negative PIS keeps only the company
  // filter, and a PIS is ignored without a company. The inner joins leave out bonds without a
  // termination row or without complements, so their totals are never touched through this
  // selection.
  if (tipo >= 0 && inscricao >= 0) {
    filtro = QStringLiteral("WHERE VINC.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
             QStringLiteral(" AND VINC.NU_INSCRICAO = ") + QString::number(inscricao);
    if (pis >= 0)
      filtro += QStringLiteral(" AND ") +
                CondicaoChaveVinculo(TChaveVinculo{tipo, inscricao, pis, categoria, admissao}, QStringLiteral("VINC"));
  }
  return QStringLiteral("SELECT VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, "
                        "VINC.DT_ADMISSAO_VINCULO, SUM(G07.VR_DEPOSITO) AS TOT_DEPOSITO "
                        "FROM QHBTBG06_INFORMACAO_RESCISAO G06 "
                        "JOIN QHBTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_TIPO_INSO_EMPRA = G06.NU_TIPO_INSO_EMPRA "
                        " AND VINC.NU_INSCRICAO = G06.NU_INSCRICAO AND VINC.NU_PIS = G06.NU_PIS "
                        " AND VINC.NU_CATEGORIA = G06.NU_CATEGORIA "
                        " AND VINC.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM G06.DT_ADMISSAO_VINCULO "
                        "JOIN QHBTBG07_COMPLEMENTO_SALDO G07 ON G07.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
                        " AND G07.NU_INSCRICAO = VINC.NU_INSCRICAO AND G07.NU_PIS = VINC.NU_PIS "
                        " AND G07.NU_CATEGORIA = VINC.NU_CATEGORIA "
                        " AND G07.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM VINC.DT_ADMISSAO_VINCULO ") +
         filtro +
         QStringLiteral(" GROUP BY VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, "
                        "VINC.DT_ADMISSAO_VINCULO");
}

} // namespace

bool TComplementoSaldo::AtualizarTotais(int tipo, qint64 inscricao, qint64 pis, int categoria, double admissao) {
  Mensagem.clear();
  try {
    // One statement for every bond, run by the server: each sum written as
    // GravarTotal writes it (a zero total, and a zero key part, as null).
    Sessao->ExecutarComando(
        QStringLiteral("EXECUTE BLOCK AS DECLARE TIPO INTEGER; DECLARE INSC BIGINT; DECLARE PIS BIGINT; "
                       "DECLARE CAT INTEGER; DECLARE ADM DATE; DECLARE TOTAL NUMERIC(18,2); BEGIN FOR ") +
        SelecaoTotais(tipo, inscricao, pis, categoria, admissao) +
        QStringLiteral(" INTO :TIPO, :INSC, :PIS, :CAT, :ADM, :TOTAL DO "
                       "UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = NULLIF(:TOTAL, 0) "
                       "WHERE NU_TIPO_INSO_EMPRA IS NOT DISTINCT FROM NULLIF(:TIPO, 0) "
                       "AND NU_INSCRICAO IS NOT DISTINCT FROM NULLIF(:INSC, 0) "
                       "AND NU_PIS IS NOT DISTINCT FROM NULLIF(:PIS, 0) "
                       "AND NU_CATEGORIA IS NOT DISTINCT FROM NULLIF(:CAT, 0) "
                       "AND DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM :ADM; END"));
    return true;
  } catch (...) {
    Mensagem = "0144"_msg;
    throw;
  }
}

QHash<TChaveVinculo, double> TComplementoSaldo::LerTotais(int tipo, qint64 inscricao, qint64 pis, int categoria,
                                                          double admissao) {
  // Columns are read by position: 0 to 4 are the key parts and 5 is the summed deposit.
  const auto d = Sessao->AbrirConsulta(SelecaoTotais(tipo, inscricao, pis, categoria, admissao));
  QHash<TChaveVinculo, double> totais;
  for (d->First(); !d->Eof(); d->Next())
    totais.insert(TChaveVinculo{d->Campo(0).AsInteger(), d->Campo(1).AsInt64(), d->Campo(2).AsInt64(),
                                d->Campo(3).AsInteger(), LerData(d->Campo(4))},
                  d->Campo(5).AsFloat());
  return totais;
}

void TComplementoSaldo::GravarTotal(const TChaveVinculo &chave, double total) {
  auto texto = [&] {
    return QStringLiteral(" UPDATE QHBTBG06_INFORMACAO_RESCISAO   SET VR_DEPOSITO_CMPLO_SALDO = ") +
           Utilitarios().FormatarRealSql(total) + QStringLiteral(" WHERE ") + CondicaoChaveVinculo(chave);
  };
  // An admission date that cannot be bound makes the statement run as text built from the
  // literals.
  if (!TComandoPreparado::DataRepresentavel(chave.Admissao)) {
    Sessao->ExecutarComando(texto());
    return;
  }
  // One statement for every bond of the run; a zero key part matches a
  // null column, as the condition written as text does.
  if (!m_total || m_sessaoTotal != Sessao) {
    m_total = std::make_unique<TComandoPreparado>(
        Sessao, QStringLiteral("UPDATE QHBTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = ? "
                               "WHERE NU_TIPO_INSO_EMPRA IS NOT DISTINCT FROM ? "
                               "AND NU_INSCRICAO IS NOT DISTINCT FROM ? AND NU_PIS IS NOT DISTINCT FROM ? "
                               "AND NU_CATEGORIA IS NOT DISTINCT FROM ? "
                               "AND DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM ?"));
    m_sessaoTotal = Sessao;
  }
  // A zero key part is bound as a typed null, so IS NOT DISTINCT FROM matches a null column.
  // Example: PIS 0 matches a row whose NU_PIS is null.
  auto chaveOuNula = [](qint64 v) { return v == 0 ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v); };
  // A zero total is written as null, as its literal is.
  m_total->Executar({total == 0 ? QVariant(QMetaType::fromType<double>()) : TComandoPreparado::Valor(total),
                     chaveOuNula(chave.TipoInscricao), chaveOuNula(chave.Inscricao), chaveOuNula(chave.Pis),
                     chaveOuNula(chave.Categoria), TComandoPreparado::Data(chave.Admissao)},
                    texto);
}

bool TComplementoSaldo::Excluir(bool todos, bool atualizarTotal) {
  Mensagem.clear();
  QString sql = QStringLiteral("DELETE FROM QHBTBG07_COMPLEMENTO_SALDO WHERE ") + CondicaoChave();
  if (!todos) {
    QString complemento, ano, mes;
    if (!TextosInteiros(complemento, ano, mes)) {
      Mensagem = "0144"_msg;
      // Bad texts throw before any row is deleted.
      throw EBancoDados(QStringLiteral("complemento sem número, ano ou mês"));
    }
    sql += QStringLiteral(" AND NU_COMPLEMENTO = ") + complemento + QStringLiteral(" AND AA_COMPETENCIA = ") + ano +
           QStringLiteral(" AND MM_COMPETENCIA = ") + mes;
  }
  try {
    Sessao->ExecutarComando(sql);
    // Refreshing the total runs after the delete; a failure there is caught below and rethrown
    // with 0144.
    if (atualizarTotal)
      AtualizarTotalVinculo();
    return true;
  } catch (...) {
    Mensagem = "0144"_msg;
    throw;
  }
}

bool TComplementoSaldo::Recalcular(int tipo, qint64 inscricao, qint64 pis) {
  Mensagem.clear();
  QString sql = QStringLiteral(
      "SELECT CMPSAL.NU_TIPO_INSO_EMPRA, CMPSAL.NU_INSCRICAO, CMPSAL.NU_PIS, CMPSAL.NU_CATEGORIA, "
      "CMPSAL.DT_ADMISSAO_VINCULO, CMPSAL.NU_COMPLEMENTO, CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA, "
      "CMPSAL.VR_REMUNERACAO, CMPSAL.VR_DEPOSITO FROM QHBTBG07_COMPLEMENTO_SALDO CMPSAL "
      "JOIN QHBTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_TIPO_INSO_EMPRA = CMPSAL.NU_TIPO_INSO_EMPRA "
      " AND VINC.NU_INSCRICAO = CMPSAL.NU_INSCRICAO AND VINC.NU_PIS = CMPSAL.NU_PIS "
      " AND VINC.NU_CATEGORIA = CMPSAL.NU_CATEGORIA "
      " AND VINC.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM CMPSAL.DT_ADMISSAO_VINCULO "
      "WHERE VINC.IC_ESTADO_MOVIMENTO IN (0,1)");
  // Only bonds whose IC_ESTADO_MOVIMENTO is 0 or 1 are recalculated. A type of 0 or more also
  // filters by inscription, and the PIS filter applies on its own.
  if (tipo >= 0)
    sql += QStringLiteral(" AND VINC.NU_TIPO_INSO_EMPRA = ") + QString::number(tipo) +
           QStringLiteral(" AND VINC.NU_INSCRICAO       = ") + QString::number(inscricao);
  if (pis >= 0)
    sql += QStringLiteral(" AND VINC.NU_PIS = ") + QString::number(pis);
  try {
    DefinirDataSet(Sessao->AbrirConsulta(sql));
  } catch (...) {
    Mensagem = "0144"_msg;
    throw;
  }
  // The index tables do not change during the run: their rows are read once.
  TIndices indices(true);
  m_indicesLote = &indices;
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
    CarregarCampos();
    // The answer of AtualizarDeposito is not checked, so a failing row leaves its message and the
    // loop goes on; the termination totals are not refreshed here.
    AtualizarDeposito();
  }
  // Cleared so later CalcularDeposito calls do not reach the local TIndices after it is gone.
  m_indicesLote = nullptr;
  return true;
}

bool TComplementoSaldo::ValidarVinculo() {
  Mensagem.clear();
  const TRescisao *r = Rescisao();
  // Message 0489 when the termination has a positive DataDissidio or the bond's movement code is
  // "I3", compared trimmed and in upper case.
  if (r->DataDissidio > 0 || Vinculo()->CodigoMovimentacao.trimmed().toUpper() == QLatin1String("I3"))
    Mensagem = "0489"_msg;
  return Mensagem.isEmpty();
}

bool TComplementoSaldo::ValidarCompetencia(bool aceitaZero) {
  Mensagem.clear();
  TUtilitarios &u = Utilitarios();
  // An empty month or year text passes without any check.
  if (MesCompetencia.isEmpty() || AnoCompetencia.isEmpty())
    return true;
  const int m = u.TextoParaInteiro(MesCompetencia);
  const int a = u.TextoParaInteiro(AnoCompetencia);
  // With aceitaZero the pair 0/0 passes; otherwise it fails the month test with 0034.
  if (aceitaZero && m == 0 && a == 0)
    return true;
  if (m < 1 || m > 12)
    Mensagem = "0034"_msg;
  else if (!u.EhNumerico(AnoCompetencia) || AnoCompetencia.size() <= 3)
    Mensagem = "0034"_msg;
  else if (a <= 1966)
    Mensagem = "0102"_msg;
  else {
    // The texts are joined as they stand, so year "2020" and month "03" give 202003. It must not
    // be before the option month (0395) nor after the movement month (0411).
    const qint64 competencia = u.TextoParaInteiro64(AnoCompetencia + MesCompetencia);
    TVinculo *v = Vinculo();
    if (competencia < AnoMesNumero(v->DataOpcao))
      Mensagem = "0395"_msg;
    else if (AnoMesNumero(v->DataMovimentacao) < competencia)
      Mensagem = "0411"_msg;
  }
  return Mensagem.isEmpty();
}

bool TComplementoSaldo::ValidarValor() {
  Mensagem.clear();
  TUtilitarios &u = Utilitarios();
  const bool zero = u.TextoParaInteiro(MesCompetencia) == 0 && u.TextoParaInteiro(AnoCompetencia) == 0;
  // A zero competence may carry no remuneration (0355), and any other competence must carry one
  // (0356).
  if (zero && Remuneracao > 0)
    Mensagem = "0355"_msg;
  else if (Remuneracao == 0 && !zero)
    Mensagem = "0356"_msg;
  return Mensagem.isEmpty();
}

void AlterarVinculo(TTrabalhador &trabalhador, bool substituirComplementos) {
  // Confirmar is reached only when the deletion and Alterar both return without throwing.
  TTransacao transacao;
  if (substituirComplementos) {
    TComplementoSaldo complementos;
    complementos.DefinirChave(trabalhador.Vinculo()->Chave());
    // Removes every complement of the worker's bond and refreshes that bond's total before the
    // worker is altered.
    complementos.Excluir(true, true);
  }
  trabalhador.Alterar(false);
  transacao.Confirmar();
}
