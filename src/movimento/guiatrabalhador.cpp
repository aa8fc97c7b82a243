/*
 * Stores and reads worker guide rows of QHBTBG09_GUIA_INDIVIDUAL, each identified by barcode key,
 * PIS, admission date and category. TGuiaTrabalhador loads a row into owned TTrabalhador, TVinculo
 * and TRescisao objects. It writes them back as text statements or, when a TGuiasExistentes is
 * attached and the values can be bound, through prepared statements and a batched insert
 * (TInsercaoEmLote). Rows pending in that batch are written before any update, before reading a
 * new key, and in DescarregarGuias and FecharGuias. TGuiasExistentes caches, per normalized key,
 * which rows exist together with a hash summary of their values. That summary comes from TReducao,
 * built the same way from the object (Reducao) and from a stored row (ReducaoGuardada), so that
 * unchanged rows are not updated.
 */
#include "movimento/guiatrabalhador.h"

#include "base/codigos.h"
#include "movimento/apoiomovimento.h"
#include "util/formatos.h"
#include "util/utilitarios.h"

#include <QRegularExpression>

#include <cmath>
#include <iterator>
#include <limits>

using movimento::DataCampo;
using movimento::NumeroSql;

namespace {

// Column suffixes of the four parcels, in the order of the file and of the
// table: month before the termination, termination month, notice, fine.
const char *const ColunasParcelas[4][5] = {
    {"VR_DEPOSITO_ANTERIOR_RESCISAO", "VR_JAM_ANTERIOR_RESCISAO", "VR_MULTA_ANTERIOR_RESCISAO",
     "VR_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
    {"VR_DEPOSITO_RESCISAO", "VR_JAM_RESCISAO", "VR_MULTA_RESCISAO", "VR_CNTRO_RESCISAO", "VR_MULTA_CNTRO_RESCISAO"},
    {"VR_DEPOSITO_AVISO_PREVIO", "VR_JAM_AVISO_PREVIO", "VR_MULTA_AVISO_PREVIO", "VR_CNTRO_AVISO_PREVIO",
     "VR_MULTA_CNTRO_AVISO_PREVIO"},
    {"VR_DEPOSITO_MULTA_RESCISORIA", "VR_JAM_MULTA_RESCISORIA", "VR_MULTA_MULTA_RESCISORIA",
     "VR_CNTRO_MULTA_RESCISORIA", "VR_MULTA_CNTRO_MULTA_RESCISORIA"}};
// The four base amounts, which follow the 15 initial columns and precede the 20 parcel amounts: 15
// + 4 + 20 = 39 columns.
const char *const ColunasBases[4] = {"VR_REMUNERACAO_ANTERIOR_RSCSO", "VR_REMUNERACAO_RESCISAO", "VR_AVISO_PREVIO",
                                     "VR_MULTA_RESCISORIA"};
// The order here is the order of ValoresTexto, ValoresPreparados, Reducao and ReducaoGuardada; the
// first four columns form the row identity that CondicaoChave and TGuiasExistentes use.
const char *const ColunasIniciais[15] = {
    "CO_BARRAS",       "NU_PIS_GUIA",  "DT_ADMISSAO_GUIA", "NU_CATEGORIA_GUIA", "NO_EMPREGADO",
    "DT_OPCAO",        "DT_MOVIMENTACAO", "CO_MOVIMENTACAO_GUIA", "IC_AVISO_PREVIO", "DT_DISSIDIO",
    "DT_NASCIMENTO",   "NU_CTPS",      "NU_SERIE_CTPS",    "NU_TIPO_INSO_TMDR_GUIA", "NU_INSCRICAO_TMDR_GUIA"};

// The 39 columns in table order (built once: every guide row asks).
const QStringList &Colunas() {
  // A function-local static, so the list is built on first use and the language guarantees it is
  // built only once.
  static const QStringList colunas = [] {
    QStringList c;
    for (const char *n : ColunasIniciais)
      c << QString::fromLatin1(n);
    for (const char *n : ColunasBases)
      c << QString::fromLatin1(n);
    for (const auto &parcela : ColunasParcelas)
      for (const char *n : parcela)
        c << QString::fromLatin1(n);
    return c;
  }();
  return colunas;
}

// A row's values reduced to what decides the text of its update (the
// literal helpers' forms): two rows whose reductions are equal store the same
// values. Each value is a tag and a typed form, so the reduction needs no text
// of dates and amounts.
class TReducao {
public:
  QByteArray Bytes() const { return m_b; }
  // A single tag byte, which both sides write for any value the statements would store as Null.
  void Nulo() { m_b.append('n'); }
  // As FormatarTextoSql writes it: blank is Null, any other text as it is.
  void Texto(const QString &t) {
    // Blank text reduces to Null, so "" and "   " compare equal, just as both are written as Null.
    if (t.trimmed().isEmpty())
      return Nulo();
    // The tag, then the length, then the raw UTF-16 bytes; the length prefix keeps "ab" followed
    // by "c" distinct from "a" followed by "bc".
    m_b.append('t');
    Numero(t.size());
    m_b.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
  }
  void Inteiro(qint64 v, bool nulo) {
    if (nulo)
      return Nulo();
    m_b.append('i');
    Numero(v);
  }
  // As FormatarDataSql writes it: the calendar day, Null at or below the empty date.
  void Data(double d) {
    // The time of day is dropped, so two values on the same calendar day reduce alike, as their
    // written dates would.
    if (d <= NullDate)
      return Nulo();
    const Formatos::TPartesDataHora p = Formatos::DecomporDataHora(d);
    m_b.append('d');
    // The day is packed as year*10000 + month*100 + day into a single integer.
    Numero(qint64(p.ano) * 10000 + p.mes * 100 + p.dia);
  }
  // As FormatarValorPonto writes it: an amount within a hair of whole cents
  // is its cents (the text has two decimals); any other keeps its text.
  void Valor(double x) {
    // For example, 12.34 gives c close to 1234 and r = 1234, so the value is reduced as 1234
    // cents. A value of 0.125 gives c = 12.5, which is half a cent away, so its formatted text is
    // kept instead, followed by a NUL byte that ends it.
    const double c = x * 100.0;
    const double r = std::nearbyint(c);
    // Non-finite values and magnitudes at or above 9e15 cents skip the integer conversion and keep
    // their text.
    if (std::isfinite(c) && std::fabs(c - r) < 1e-6 && std::fabs(r) < 9e15) {
      Centavos(static_cast<qint64>(r));
    } else {
      m_b.append('f');
      m_b.append(Utilitarios().FormatarValorPonto(x).toLatin1());
      m_b.append('\0');
    }
  }

  // An amount of whole cents (a column of two decimals holds no other).
  void Centavos(qint64 c) {
    // Uses the same tag as Valor's whole cents, so cents read from a stored row compare equal to
    // the object's amount of the same value.
    m_b.append('c');
    Numero(c);
  }

private:
  // The eight bytes are appended in the machine's own byte order; both reductions being compared
  // are built in this process.
  void Numero(qint64 v) { m_b.append(reinterpret_cast<const char *>(&v), sizeof v); }
  QByteArray m_b;
};

// NumeroSql's reading of a digits field: Null unless 1 to 18 digits.
void DigitosReduzidos(TReducao &r, const QString &digitos) {
  // NumeroSql gives either digits or "Null"; the integer read from "Null" is 0, but the flag marks
  // it as Null.
  const QString t = NumeroSql(digitos);
  r.Inteiro(t.toLongLong(), t == QLatin1String("Null"));
}

// The reduction of a stored row: the first 15 columns of Colunas(), then the
// amounts as ValoresEmCentavos() gives them.
QByteArray ReducaoGuardada(TDataSet &d) {
  TReducao r;
  // A Null column reduces as the empty date, so it matches an object date at or below NullDate.
  const auto data = [&](int i) { r.Data(d.Campo(i).IsNull() ? NullDate : d.Campo(i).AsDateTime()); };
  const auto inteiro = [&](int i) { r.Inteiro(d.Campo(i).AsInt64(), d.Campo(i).IsNull()); };
  r.Texto(d.Campo(0).AsString());
  // A PIS of 0 counts as Null, matching Reducao, which flags v.PIS == 0.
  r.Inteiro(d.Campo(1).AsInt64(), d.Campo(1).AsInt64() == 0);
  data(2);
  // A category of 0 counts as Null, in the same way as in Reducao.
  r.Inteiro(d.Campo(3).AsInteger(), d.Campo(3).AsInteger() == 0);
  r.Texto(d.Campo(4).AsString());
  data(5);
  data(6);
  r.Texto(d.Campo(7).AsString());
  // The notice indicator is trimmed, so a stored "1 " reduces like the object's "1".
  r.Texto(d.Campo(8).IsNull() ? QString() : d.Campo(8).AsString().trimmed());
  data(9);
  data(10);
  // CTPS, series, contractor type and contractor inscription are Null here only when the column
  // itself is Null.
  for (int i = 11; i <= 14; ++i)
    inteiro(i);
  // The 24 amounts come as one text of ValoresEmCentavos().
  const QString valores = d.Campo(15).AsString();
  qsizetype inicio = 0;
  // For example, "1234|N|0|…" reduces to 1234 cents, then Null, then 0 cents. A piece missing at
  // the end reads as empty and reduces to zero cents.
  for (int i = 0; i < 24; ++i) {
    qsizetype fim = valores.indexOf(QLatin1Char('|'), inicio);
    if (fim < 0)
      fim = valores.size();
    const QStringView v = QStringView(valores).mid(inicio, fim - inicio);
    if (v == QLatin1String("N"))
      r.Nulo();
    else
      r.Centavos(v.toLongLong());
    inicio = fim + 1;
  }
  return r.Bytes();
}

// The 24 amount columns (of Colunas(), in order) as one text: each one's
// whole cents, or N for Null, separated by "|". The engine turns an amount
// into text far more cheaply than its 24 values travel one by one.
QString ValoresEmCentavos() {
  // Indices 15 to 38 are the 24 amount columns. Each is multiplied by 100, cast to BIGINT and then
  // to text, with 'N' when Null, and the pieces are joined with '|' by SQL concatenation.
  QStringList partes;
  for (qsizetype i = 15; i < Colunas().size(); ++i)
    partes << QStringLiteral("COALESCE(CAST(CAST(") + Colunas().at(i) +
                  QStringLiteral(" * 100 AS BIGINT) AS VARCHAR(20)), 'N')");
  return partes.join(QStringLiteral(" || '|' || "));
}

TParcelaRescisao *Parcela(TRescisao &r, int i) {
  // Indices 0 to 3 follow the parcel rows of ColunasParcelas; any other index gives the fine
  // parcel.
  switch (i) {
  case 0: return &r.ParcelaAnterior;
  case 1: return &r.ParcelaRescisao;
  case 2: return &r.ParcelaAvisoPrevio;
  default: return &r.ParcelaMultaRescisoria;
  }
}

// The marker of column i in the prepared statements: the amounts (every
// column after the initial ones) are bound as whole cents.
QString Marcador(qsizetype i) {
  // The 15 initial columns take a plain marker, and each amount takes TComandoPreparado's cents
  // marker.
  if (i < static_cast<qsizetype>(std::size(ColunasIniciais)))
    return QStringLiteral("?");
  return QString::fromLatin1(TComandoPreparado::MarcadorCentavos);
}

// An amount as the row's text stores it (two decimals), in whole cents.
QVariant EmCentavos(double valor) {
  // The value is first brought to the two decimals its text form has, then turned into whole
  // cents, so the bound form stores what the text form would.
  return TComandoPreparado::Centavos(TComandoPreparado::Valor(valor).toDouble());
}

double *Valor(TParcelaRescisao &p, int j) {
  // The index follows the five columns of a ColunasParcelas row; any index from 4 up gives the
  // contribution fine.
  switch (j) {
  case 0: return &p.Deposito;
  case 1: return &p.Jam;
  case 2: return &p.Multa;
  case 3: return &p.Contribuicao;
  default: return &p.MultaContribuicao;
  }
}

// The text of a kept row for the log, taken now (the values it shows are
// the row's); nothing when the log is off.
template <typename F>
std::function<QString()> LogTexto(TIbxUtils &c, const F &texto) {
  // With the log off, an empty function is returned and TextoInclusao is never built.
  if (!c.LogSql)
    return {};
  // The text is built at once and captured by value, because this object's fields are refilled for
  // the next row before a batch is written.
  return [t = texto()] { return t; };
}

} // namespace

TGuiaTrabalhador::TGuiaTrabalhador()
    : m_trabalhador(std::make_unique<TTrabalhador>()), m_vinculo(std::make_unique<TVinculo>()),
      m_rescisao(std::make_unique<TRescisao>()) {
  // The bond and termination objects are filled only by CarregarCampos and by the caller; their
  // CarregaAssociados is switched off before any use.
  m_vinculo->CarregaAssociados = false;
  m_rescisao->CarregaAssociados = false;
  TGuiaTrabalhador::Inicializar();
}

TGuiaTrabalhador::~TGuiaTrabalhador() = default;

void TGuiaTrabalhador::Inicializar() {
  Mensagem.clear();
  Chave.clear();
  QStringList c;
  // Every column is prefixed with the GUIATRA alias that SqlFrom and the JOINs in this file use.
  for (const QString &n : Colunas())
    c << QStringLiteral("GUIATRA.") + n;
  SqlSelect = QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral(" ");
  SqlFrom = QStringLiteral("FROM QHBTBG09_GUIA_INDIVIDUAL GUIATRA ");
}

void TGuiaTrabalhador::LiberarAssociados() {}

void TGuiaTrabalhador::CarregarCampos() {
  TNegocio::CarregarCampos();
  Chave = Campo(QStringLiteral("CO_BARRAS")).AsString().trimmed();
  TTrabalhador &t = *m_trabalhador;
  TVinculo &v = *m_vinculo;
  TRescisao &r = *m_rescisao;
  const qint64 pis = Campo(QStringLiteral("NU_PIS_GUIA")).AsInt64();
  // For example, a PIS of 1234567 becomes "00001234567"; 0 or a negative value leaves the worker's
  // PIS empty.
  t.PIS = pis > 0 ? QString::number(pis).rightJustified(11, QLatin1Char('0')) : QString();
  t.Nome = Campo(QStringLiteral("NO_EMPREGADO")).AsString();
  t.Nascimento = DataCampo(Campo(QStringLiteral("DT_NASCIMENTO")));
  t.CTPS = Campo(QStringLiteral("NU_CTPS")).AsString();
  t.SerieCTPS = Campo(QStringLiteral("NU_SERIE_CTPS")).AsString();
  // The same numeric PIS, admission date and category are copied into the bond and the
  // termination, which CondicaoChave and the existence checks read.
  v.PIS = pis;
  v.Admissao = DataCampo(Campo(QStringLiteral("DT_ADMISSAO_GUIA")));
  v.Categoria = Campo(QStringLiteral("NU_CATEGORIA_GUIA")).AsInteger();
  v.DataOpcao = DataCampo(Campo(QStringLiteral("DT_OPCAO")));
  v.DataMovimentacao = DataCampo(Campo(QStringLiteral("DT_MOVIMENTACAO")));
  v.CodigoMovimentacao = Campo(QStringLiteral("CO_MOVIMENTACAO_GUIA")).AsString().trimmed();
  v.AvisoPrevio = Campo(QStringLiteral("IC_AVISO_PREVIO")).AsInteger();
  v.TipoTomador = Campo(QStringLiteral("NU_TIPO_INSO_TMDR_GUIA")).AsInteger();
  v.InscricaoTomador = Campo(QStringLiteral("NU_INSCRICAO_TMDR_GUIA")).AsInt64();
  r.PIS = pis;
  r.Admissao = v.Admissao;
  r.Categoria = v.Categoria;
  r.DataDissidio = DataCampo(Campo(QStringLiteral("DT_DISSIDIO")));
  r.RemuneracaoAnterior = Campo(QStringLiteral("VR_REMUNERACAO_ANTERIOR_RSCSO")).AsCurrency();
  r.RemuneracaoRescisao = Campo(QStringLiteral("VR_REMUNERACAO_RESCISAO")).AsCurrency();
  r.ValorAvisoPrevio = Campo(QStringLiteral("VR_AVISO_PREVIO")).AsCurrency();
  r.SaldoRescisorio = Campo(QStringLiteral("VR_MULTA_RESCISORIA")).AsCurrency();
  // The 20 parcel amounts are read in ColunasParcelas order through Parcela and Valor.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      *Valor(*Parcela(r, i), j) = Campo(QString::fromLatin1(ColunasParcelas[i][j])).AsCurrency();
}

bool TGuiaTrabalhador::Consultar(const QString &sql) {
  return ConsultarECarregar(movimento::Sessao(Sessao), sql, "0144"_msg);
}

QStringList TGuiaTrabalhador::ValoresTexto() const {
  const TUtilitarios &u = Utilitarios();
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  TRescisao &r = *m_rescisao; // the parcels are reached through non-const accessors
  // Exactly 39 literals in Colunas() order, since TextoInclusao and TextoAtualizacao pair them
  // with column names by position.
  QStringList valores{u.FormatarTextoSql(Chave),
                      u.FormatarInteiro64Sql(v.PIS),
                      u.FormatarDataSql(v.Admissao),
                      u.FormatarInteiroSql(v.Categoria),
                      u.FormatarTextoSql(t.Nome),
                      u.FormatarDataSql(v.DataOpcao),
                      u.FormatarDataSql(v.DataMovimentacao),
                      u.FormatarTextoSql(v.CodigoMovimentacao),
                      v.AvisoPrevio > 0 ? u.FormatarTextoSql(QString::number(v.AvisoPrevio)) : QStringLiteral("Null"),
                      u.FormatarDataSql(r.DataDissidio),
                      u.FormatarDataSql(t.Nascimento),
                      NumeroSql(t.CTPS),
                      NumeroSql(t.SerieCTPS),
                      QString::number(v.TipoTomador),
                      QString::number(v.InscricaoTomador),
                      u.FormatarValorPonto(r.RemuneracaoAnterior),
                      u.FormatarValorPonto(r.RemuneracaoRescisao),
                      u.FormatarValorPonto(r.ValorAvisoPrevio),
                      u.FormatarValorPonto(r.SaldoRescisorio)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      valores << u.FormatarValorPonto(*Valor(*Parcela(r, i), j));
  return valores;
}

QVariantList TGuiaTrabalhador::ValoresPreparados(const QVariant &ctps, const QVariant &serie) const {
  using P = TComandoPreparado;
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  TRescisao &r = *m_rescisao; // the parcels are reached through non-const accessors
  // The typed null variants give each bound parameter a type even when it holds no value.
  QVariantList valores{P::Texto(Chave),
                       v.PIS == 0 ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v.PIS),
                       P::Data(v.Admissao),
                       v.Categoria == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(v.Categoria),
                       P::Texto(t.Nome),
                       P::Data(v.DataOpcao),
                       P::Data(v.DataMovimentacao),
                       P::Texto(v.CodigoMovimentacao),
                       v.AvisoPrevio > 0 ? P::Texto(QString::number(v.AvisoPrevio))
                                         : QVariant(QMetaType::fromType<QString>()),
                       P::Data(r.DataDissidio),
                       P::Data(t.Nascimento),
                       ctps.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(ctps.toInt()),
                       serie.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(serie.toInt()),
                       v.TipoTomador,
                       v.InscricaoTomador,
                       EmCentavos(r.RemuneracaoAnterior),
                       EmCentavos(r.RemuneracaoRescisao),
                       EmCentavos(r.ValorAvisoPrevio),
                       EmCentavos(r.SaldoRescisorio)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      valores << EmCentavos(*Valor(*Parcela(r, i), j));
  return valores;
}

QString TGuiaTrabalhador::CondicaoChave() const {
  const TUtilitarios &u = Utilitarios();
  const TVinculo &v = *m_vinculo;
  // The four identity columns. A blank key or a zero PIS is written as Null by these helpers, so
  // such a condition matches no row.
  return QStringLiteral(" WHERE CO_BARRAS         = ") + u.FormatarTextoSql(Chave) +
         QStringLiteral(" AND   NU_PIS_GUIA       = ") + u.FormatarInteiro64Sql(v.PIS) +
         QStringLiteral(" AND   DT_ADMISSAO_GUIA  = ") + u.FormatarDataSql(v.Admissao) +
         QStringLiteral(" AND   NU_CATEGORIA_GUIA = ") + u.FormatarInteiroSql(v.Categoria);
}

QString TGuiaTrabalhador::TextoInclusao() const {
  return QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (") + Colunas().join(QStringLiteral(", ")) +
         QStringLiteral(") VALUES (") + ValoresTexto().join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString TGuiaTrabalhador::TextoAtualizacao() const {
  const QStringList &colunas = Colunas();
  const QStringList valores = ValoresTexto();
  QStringList atribuicoes;
  for (int i = 0; i < colunas.size(); ++i)
    atribuicoes << colunas[i] + QStringLiteral(" = ") + valores[i];
  return QStringLiteral("UPDATE QHBTBG09_GUIA_INDIVIDUAL SET ") + atribuicoes.join(QStringLiteral(", ")) +
         CondicaoChave();
}

void TGuiaTrabalhador::IncluirGuia(TIbxUtils &c, bool preparada, const QVariant &ctps, const QVariant &serie) {
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  const QStringList &colunas = Colunas();
  const auto textoInclusao = [this] { return TextoInclusao(); };
  // A row kept for a statement of several must not be able to fail where
  // its own insert would not: texts within their columns, in Latin-1.
  const auto cabe = &TInsercaoEmLote::TextoCabe;
  // The limits match the batch's declared types: VARCHAR(60), VARCHAR(100), VARCHAR(5) and
  // CHAR(1). For example, a notice indicator of 12 has two characters, so that row is inserted on
  // its own.
  const bool emLote = preparada && cabe(Chave, 60) && cabe(t.Nome, 100) && cabe(v.CodigoMovimentacao, 5) &&
                      (v.AvisoPrevio <= 0 || QString::number(v.AvisoPrevio).size() == 1);
  // The text path first writes any pending batch, so that rows reach the database in the order
  // they were stored.
  if (!preparada) {
    if (m_lote && m_lote->Pendentes() > 0)
      Descarregar();
    c.ExecutarComando(TextoInclusao());
    m_chavesGravadas.insert(TGuiasExistentes::Normalizada(Chave));
    return;
  }
  // The batch is created on the first batched row, on the connection of that call. Its types are
  // the 15 initial types followed by CENTAVOS for each of the 24 amounts.
  if (emLote && !m_lote) {
    QStringList tipos{QStringLiteral("VARCHAR(60)"), QStringLiteral("BIGINT"),       QStringLiteral("DATE"),
                      QStringLiteral("INTEGER"),     QStringLiteral("VARCHAR(100)"), QStringLiteral("DATE"),
                      QStringLiteral("DATE"),        QStringLiteral("VARCHAR(5)"),   QStringLiteral("CHAR(1)"),
                      QStringLiteral("DATE"),        QStringLiteral("DATE"),         QStringLiteral("INTEGER"),
                      QStringLiteral("INTEGER"),     QStringLiteral("INTEGER"),      QStringLiteral("BIGINT")};
    while (tipos.size() < colunas.size())
      tipos << QStringLiteral("CENTAVOS");
    m_lote = std::make_unique<TInsercaoEmLote>(&c, QStringLiteral("QHBTBG09_GUIA_INDIVIDUAL"), colunas, tipos, 32);
    m_lote->Etapa = QStringLiteral("gravação das guias dos trabalhadores");
  }
  // The single-row prepared insert is created once and reused for every row that cannot join the
  // batch.
  if (!emLote && !m_inclusao) {
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
      marcas << Marcador(i);
    m_inclusao = std::make_unique<TComandoPreparado>(
        &c, QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
  }
  QVariantList valores = ValoresPreparados(ctps, serie);
  if (emLote) {
    m_lote->Adicionar(std::move(valores), LogTexto(c, textoInclusao));
    // A batched key goes to the pending set rather than the written one, because its row is not in
    // the database yet.
    m_chavesPendentes.insert(TGuiasExistentes::Normalizada(Chave));
  } else {
    // A row that cannot be batched writes the pending batch first, keeping rows in order.
    if (m_lote && m_lote->Pendentes() > 0)
      Descarregar();
    m_inclusao->Executar(valores, textoInclusao);
    m_chavesGravadas.insert(TGuiasExistentes::Normalizada(Chave));
  }
}

void TGuiaTrabalhador::AtualizarGuia(TIbxUtils &c, bool preparada, const QVariant &ctps, const QVariant &serie) {
  // Pending inserts are written first, since the row this UPDATE targets may still be waiting in
  // the batch.
  if (m_lote && m_lote->Pendentes() > 0)
    Descarregar();
  if (!preparada) {
    c.ExecutarComando(TextoAtualizacao());
    return;
  }
  // A run that updates many rows (a processed return) prepares the
  // statement once.
  if (!m_atualizacao) {
    const QStringList &colunas = Colunas();
    QStringList atribuicoes;
    for (qsizetype i = 0; i < colunas.size(); ++i)
      atribuicoes << colunas[i] + QStringLiteral(" = ") + Marcador(i);
    m_atualizacao = std::make_unique<TComandoPreparado>(
        &c, QStringLiteral("UPDATE QHBTBG09_GUIA_INDIVIDUAL SET ") + atribuicoes.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE CO_BARRAS = ? AND NU_PIS_GUIA = ? AND DT_ADMISSAO_GUIA = ? AND "
                               "NU_CATEGORIA_GUIA = ?"));
  }
  QVariantList valores = ValoresPreparados(ctps, serie);
  // The WHERE parameters reuse the first four bound values, so the identity is compared in the
  // same typed form that was set.
  valores << valores.at(0) << valores.at(1) << valores.at(2) << valores.at(3);
  m_atualizacao->Executar(valores, [this] { return TextoAtualizacao(); });
}

bool TGuiaTrabalhador::GravarGuiaTrabalhador() {
  Mensagem.clear();
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  const TRescisao &r = *m_rescisao;
  try {
    TIbxUtils &c = movimento::Sessao(Sessao);
    // The kept rows are written before the rows of a new key are read.
    if (Existentes && !Existentes->Conhecida(Chave) && m_lote && m_lote->Pendentes() > 0)
      Descarregar();
    // With no TGuiasExistentes, each row costs one SELECT on its four-column identity.
    const bool existe =
        Existentes ? Existentes->Existe(c, Chave, v.PIS, v.Admissao, v.Categoria)
                   : !c.AbrirConsulta(QStringLiteral("SELECT CO_BARRAS FROM QHBTBG09_GUIA_INDIVIDUAL ") +
                                      CondicaoChave())
                          ->IsEmpty();
    // The insert (and, in a run that knows its rows, the update) with bound
    // values when every value has a bound form that stores the same as its
    // text; otherwise as text.
    using P = TComandoPreparado;
    const QVariant ctps = P::Digitos(t.CTPS);
    const QVariant serie = P::Digitos(t.SerieCTPS);
    auto inteiro = [](const QVariant &x) {
      return x.isNull() || (x.toLongLong() >= std::numeric_limits<int>::min() &&
                            x.toLongLong() <= std::numeric_limits<int>::max());
    };
    // Bound statements are used only with Existentes and only when CTPS and series fit an int. For
    // example, the digits "3000000000" exceed the int range, so that row is written as text.
    bool preparada = Existentes && inteiro(ctps) && inteiro(serie);
    // Each date must be representable in bound form as well; one that is not sends the whole row
    // to the text path.
    for (double d : {v.Admissao, v.DataOpcao, v.DataMovimentacao, r.DataDissidio, t.Nascimento})
      preparada = preparada && P::DataRepresentavel(d);
    if (!existe) {
      IncluirGuia(c, preparada, ctps, serie);
      // The insert is recorded with no reduction, so Igual never matches that row, and a later
      // write of the same identity always updates it.
      if (Existentes)
        Existentes->Incluida(Chave, v.PIS, v.Admissao, v.Categoria);
      return true;
    }
    // A row already in the database counts as written for FecharGuias.
    m_chavesGravadas.insert(TGuiasExistentes::Normalizada(Chave));
    // A row that already holds these very values (the bank echoing what the
    // closing stored) is left as it is: the update would change nothing.
    const QByteArray reducao = Existentes ? Reducao() : QByteArray();
    if (Existentes && Existentes->Igual(Chave, v.PIS, v.Admissao, v.Categoria, reducao))
      return true;
    AtualizarGuia(c, preparada, ctps, serie);
    if (Existentes)
      Existentes->Incluida(Chave, v.PIS, v.Admissao, v.Categoria, reducao);
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

QByteArray TGuiaTrabalhador::Reducao() const {
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  TRescisao &r = *m_rescisao;
  // The values of the row in the order and forms of the stored row's
  // reduction (ReducaoGuardada).
  TReducao x;
  // The order and tags mirror ReducaoGuardada exactly; any column reordered on only one side makes
  // every comparison differ.
  x.Texto(Chave);
  x.Inteiro(v.PIS, v.PIS == 0);
  x.Data(v.Admissao);
  x.Inteiro(v.Categoria, v.Categoria == 0);
  x.Texto(t.Nome);
  x.Data(v.DataOpcao);
  x.Data(v.DataMovimentacao);
  x.Texto(v.CodigoMovimentacao);
  x.Texto(v.AvisoPrevio > 0 ? QString::number(v.AvisoPrevio) : QString());
  x.Data(r.DataDissidio);
  x.Data(t.Nascimento);
  DigitosReduzidos(x, t.CTPS);
  DigitosReduzidos(x, t.SerieCTPS);
  // Contractor type and inscription are never reduced as Null on this side.
  x.Inteiro(v.TipoTomador, false);
  x.Inteiro(v.InscricaoTomador, false);
  // The amounts go through Valor, which gives whole cents for values that have two decimals,
  // matching the stored side's cents.
  for (double base : {r.RemuneracaoAnterior, r.RemuneracaoRescisao, r.ValorAvisoPrevio, r.SaldoRescisorio})
    x.Valor(base);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      x.Valor(*Valor(*Parcela(r, i), j));
  return x.Bytes();
}

void TGuiaTrabalhador::Descarregar() {
  // The pending keys are counted as written before the batch itself is written.
  m_chavesGravadas.unite(m_chavesPendentes);
  m_chavesPendentes.clear();
  m_lote->Descarregar();
}

bool TGuiaTrabalhador::DescarregarGuias() {
  Mensagem.clear();
  // With no batch or nothing pending, it answers true without touching the database.
  if (!m_lote || m_lote->Pendentes() == 0)
    return true;
  try {
    Descarregar();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Prepares a move of the rows from key anterior to nova. restamNoBanco tells the caller whether
// rows with the old key are in the database and still need moving; it stays true if writing the
// batch fails.
bool TGuiaTrabalhador::FecharGuias(const QString &anterior, const QString &nova, bool &restamNoBanco) {
  Mensagem.clear();
  restamNoBanco = true;
  const QString a = TGuiasExistentes::Normalizada(anterior);
  // Rows of the old key in the database: those read with it, and those this
  // object wrote since.
  const bool nenhumaNoBanco = Existentes && !anterior.trimmed().isEmpty() && Existentes->LidasDoBanco(anterior) == 0 &&
                              !m_chavesGravadas.contains(a);
  try {
    if (m_lote && m_lote->Pendentes() > 0) {
      if (nenhumaNoBanco) {
        // The rows are written as the move would leave them.
        const QVariant chaveNova = TComandoPreparado::Texto(nova);
        // Pending rows with the old key are rewritten to the new key before they are written, so
        // no row with the old key ever reaches the database.
        m_lote->Alterar([&](QVariantList &valores) {
          if (!valores.isEmpty() && !valores.at(0).isNull() &&
              TGuiasExistentes::Normalizada(valores.at(0).toString()) == a)
            valores[0] = chaveNova;
        });
        // Removed from the pending keys so that Descarregar does not count the old key as written.
        m_chavesPendentes.remove(a);
        Descarregar();
      } else {
        Descarregar();
      }
    }
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
  restamNoBanco = !nenhumaNoBanco;
  // Either nothing reached the database with the old key, or the caller
  // moves every row of it.
  m_chavesGravadas.remove(a);
  return true;
}

// ----- rows known to exist

QString TGuiasExistentes::Normalizada(const QString &chave) {
  // The column is compared as SQL compares texts: trailing blanks do not count.
  qsizetype n = chave.size();
  // Only spaces are dropped, not other blanks; for example, "AB  " becomes "AB".
  while (n > 0 && chave.at(n - 1) == QLatin1Char(' '))
    --n;
  return chave.left(n);
}

bool TGuiasExistentes::Chave(qint64 pis, double admissao, int categoria, TChave &chave) {
  // A part the statement writes as Null matches no row.
  if (pis == 0 || categoria == 0 || admissao <= NullDate)
    return false;
  const QDate dia = DataParaQDate(admissao);
  if (!dia.isValid())
    return false;
  // The date is kept as its Julian day, so the identity compares calendar days only.
  chave = {pis, dia.toJulianDay(), categoria};
  return true;
}

bool TGuiasExistentes::Existe(TIbxUtils &conexao, const QString &chave, qint64 pis, double admissao, int categoria) {
  TChave k;
  if (chave.trimmed().isEmpty() || !Chave(pis, admissao, categoria, k))
    return false;
  // A key is read from the database the first time it is asked about; after that, only memory is
  // consulted.
  const QString c = Normalizada(chave);
  if (!m_linhas.contains(c))
    Ler(conexao, {chave});
  return m_linhas.value(c).contains(k);
}

void TGuiasExistentes::Ler(TIbxUtils &conexao, const QStringList &chaves, const std::atomic_bool *parar) {
  const TUtilitarios &u = Utilitarios();
  QStringList faltam;
  QSet<QString> vistas;
  for (const QString &chave : chaves) {
    const QString c = Normalizada(chave);
    // Blank keys, keys already known and repeats in the list are skipped, so each key is read at
    // most once.
    if (c.trimmed().isEmpty() || m_linhas.contains(c) || vistas.contains(c))
      continue;
    vistas.insert(c);
    faltam << c;
  }
  // For example, 60 new keys give three queries, with 25, 25 and 10 literals in their IN lists;
  // parar is checked before each query.
  constexpr int PorComando = 25;
  for (int inicio = 0; inicio < faltam.size(); inicio += PorComando) {
    if (parar && *parar)
      return;
    const QStringList parte = faltam.mid(inicio, PorComando);
    QStringList literais;
    for (const QString &c : parte) {
      literais << u.FormatarTextoSql(c);
      // Each key is marked as known, with no rows and a count of 0, before its query, so a key
      // with no stored rows is not read again.
      m_linhas.insert(c, {});
      m_lidas.insert(c, 0);
    }
    // Built once: the 15 initial columns plus the amounts text, the 16 columns ReducaoGuardada
    // reads by position.
    static const QString colunas = Colunas().mid(0, 15).join(QStringLiteral(", ")) + QStringLiteral(", ") +
                                   ValoresEmCentavos();
    const auto d = conexao.AbrirConsulta(QStringLiteral("SELECT ") + colunas +
                                         QStringLiteral(" FROM QHBTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS IN (") +
                                         literais.join(QStringLiteral(", ")) + QStringLiteral(")"));
    for (d->First(); !d->Eof(); d->Next()) {
      const QString c = Normalizada(d->Campo(0).AsString());
      // Every row is counted, including those with a Null identity part, which are left out of the
      // map. For example, three rows with one Null PIS give a count of 3 and 2 entries.
      ++m_lidas[c];
      if (d->Campo(1).IsNull() || d->Campo(2).IsNull() || d->Campo(3).IsNull())
        continue;
      const QDate dia = d->Campo(2).Valor().toDate();
      m_linhas[c].insert({d->Campo(1).AsInt64(), dia.toJulianDay(), d->Campo(3).AsInteger()},
                         Resumo(ReducaoGuardada(*d)));
    }
  }
}

void TGuiasExistentes::Incluida(const QString &chave, qint64 pis, double admissao, int categoria,
                                const QByteArray &reducao) {
  TChave k;
  if (chave.trimmed().isEmpty() || !Chave(pis, admissao, categoria, k))
    return;
  // Only keys already read are updated; an unknown key stays unknown, so Existe will still read it
  // from the database.
  const auto it = m_linhas.find(Normalizada(chave));
  if (it != m_linhas.end())
    it->insert(k, Resumo(reducao));
}

TGuiasExistentes::TResumo TGuiasExistentes::Resumo(const QByteArray &reducao) {
  // An empty reduction gives a default summary, which never equals the summary of a non-empty
  // reduction.
  if (reducao.isEmpty())
    return {};
  // Two hashes of the same bytes with different seeds, plus a set flag, stand for the row's
  // values.
  return {qHash(reducao, size_t(0x2545F4914F6CDD1DULL)), qHash(reducao, size_t(0x9E3779B97F4A7C15ULL)), true};
}

bool TGuiasExistentes::Igual(const QString &chave, qint64 pis, double admissao, int categoria,
                             const QByteArray &reducao) const {
  TChave k;
  // An empty reduction, a blank key or an identity part that matches nothing never counts as
  // equal.
  if (reducao.isEmpty() || chave.trimmed().isEmpty() || !Chave(pis, admissao, categoria, k))
    return false;
  const auto it = m_linhas.constFind(Normalizada(chave));
  if (it == m_linhas.constEnd())
    return false;
  const auto linha = it->constFind(k);
  return linha != it->constEnd() && *linha == Resumo(reducao);
}

void TGuiasExistentes::Movidas(const QString &anterior, const QString &nova) {
  if (anterior.trimmed().isEmpty())
    return;
  const QString a = Normalizada(anterior);
  const QString n = Normalizada(nova);
  if (a == n)
    return;
  // No row keeps the old key; the new key's rows are read again when asked.
  m_linhas.insert(a, QHash<TChave, TResumo>());
  m_lidas.insert(a, 0);
  m_linhas.remove(n);
  m_lidas.remove(n);
}

bool TGuiaTrabalhador::LocalizarGuiasPagas() {
  const TUtilitarios &u = Utilitarios();
  const TVinculo &v = *m_vinculo;
  // Joins each row to its company guide and filters by the bond's company inscription, PIS,
  // category and admission date; only guides with both a settlement date and a processing date are
  // kept.
  return Consultar(SqlSelect + SqlFrom + QStringLiteral("  JOIN QHBTBG08_GUIA_TOTALIZADORA GUIATOT ") +
                   QStringLiteral("  ON GUIATRA.CO_BARRAS = GUIATOT.CO_BARRAS ") +
                   QStringLiteral("WHERE GUIATOT.NU_TIPO_INSCRICAO_GUIA = ") + QString::number(v.TipoInscricao) +
                   QStringLiteral(" AND   GUIATOT.NU_INSCRICAO_GUIA      = ") + QString::number(v.Inscricao) +
                   QStringLiteral(" AND   GUIATRA.NU_PIS_GUIA            = ") + QString::number(v.PIS) +
                   QStringLiteral(" AND   GUIATRA.NU_CATEGORIA_GUIA      = ") + QString::number(v.Categoria) +
                   QStringLiteral(" AND   GUIATRA.DT_ADMISSAO_GUIA       = ") + u.FormatarDataSql(v.Admissao) +
                   QStringLiteral(" AND   GUIATOT.DT_QUITACAO      IS NOT NULL") +
                   QStringLiteral(" AND   GUIATOT.DT_PROCESSAMENTO IS NOT NULL"));
}

QString TGuiaTrabalhador::SqlConsultaGuias(const QStringList &chaves, const QString &coluna) const {
  const TUtilitarios &u = Utilitarios();
  const QString base = SqlSelect + SqlFrom + QStringLiteral("  JOIN QHBTBG08_GUIA_TOTALIZADORA GUIATOT ") +
                       QStringLiteral("  ON GUIATRA.CO_BARRAS = GUIATOT.CO_BARRAS ") + QStringLiteral("WHERE ") +
                       QStringLiteral("GUIATRA.CO_BARRAS = ") + u.FormatarTextoSql(Chave);
  // Each entry of chaves is compared with the PIS text, the admission date text and the category
  // text, concatenated as the engine casts them.
  const QString filtro = base + QStringLiteral(" AND (CAST(GUIATRA.NU_PIS_GUIA AS VARCHAR(11)) || ") +
                         QStringLiteral("     cast(GUIATRA.DT_ADMISSAO_GUIA as varchar(10)) || ") +
                         QStringLiteral("     CAST(GUIATRA.NU_CATEGORIA_GUIA AS VARCHAR(1))) IN (");
  auto grupo = [&](qsizetype de, qsizetype ate) {
    QStringList q;
    for (qsizetype i = de; i < ate; ++i)
      q << u.FormatarTextoSql(chaves[i]);
    return filtro + q.join(QStringLiteral(",")) + QStringLiteral(")");
  };
  QString sql;
  if (chaves.isEmpty()) {
    sql = base;
  } else if (chaves.size() <= 2) {
    sql = grupo(0, chaves.size());
  } else {
    // Groups of three, each after the first beginning with the last key of
    // the group before.
    QStringList grupos;
    // For example, keys 0 to 4 give the groups 0–2 and 2–4, and keys 0 to 3 give 0–2 and 2–3;
    // UNION drops the rows the overlaps repeat.
    for (qsizetype inicio = 0; inicio < chaves.size() - 1; inicio += 2)
      grupos << grupo(inicio, std::min<qsizetype>(inicio + 3, chaves.size()));
    sql = grupos.join(QStringLiteral(" union "));
  }
  // The ordering column must be one of the guide's own columns.
  static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // The name must be a plain identifier and one of the 39 columns. With two or more keys, the
  // query is wrapped in a derived table and ordered by the bare column name.
  if (!coluna.isEmpty() && nome.match(coluna).hasMatch() && Colunas().contains(coluna.toUpper())) {
    if (chaves.size() < 2)
      sql += QStringLiteral(" ORDER BY GUIATRA.") + coluna;
    else
      sql = QStringLiteral(" select * from ( ") + sql + QStringLiteral(" ) ORDER BY ") + coluna;
  }
  return sql;
}

bool TGuiaTrabalhador::ConsultarGuiasTrabalhador(const QStringList &chaves, const QString &coluna) {
  // Loads the rows of the guide key in Chave, narrowed by chaves and ordered as SqlConsultaGuias
  // allows.
  return Consultar(SqlConsultaGuias(chaves, coluna));
}
