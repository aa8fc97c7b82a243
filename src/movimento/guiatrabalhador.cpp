#include "movimento/guiatrabalhador.h"

#include "app/codigos.h"
#include "movimento/apoiomovimento.h"
#include "util/utilitarios.h"

#include <QRegularExpression>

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
const char *const ColunasBases[4] = {"VR_REMUNERACAO_ANTERIOR_RSCSO", "VR_REMUNERACAO_RESCISAO", "VR_AVISO_PREVIO",
                                     "VR_MULTA_RESCISORIA"};
const char *const ColunasIniciais[15] = {
    "CO_BARRAS",       "NU_PIS_GUIA",  "DT_ADMISSAO_GUIA", "NU_CATEGORIA_GUIA", "NO_EMPREGADO",
    "DT_OPCAO",        "DT_MOVIMENTACAO", "CO_MOVIMENTACAO_GUIA", "IC_AVISO_PREVIO", "DT_DISSIDIO",
    "DT_NASCIMENTO",   "NU_CTPS",      "NU_SERIE_CTPS",    "NU_TIPO_INSO_TMDR_GUIA", "NU_INSCRICAO_TMDR_GUIA"};

// The 39 columns in table order.
QStringList Colunas() {
  QStringList c;
  for (const char *n : ColunasIniciais)
    c << QString::fromLatin1(n);
  for (const char *n : ColunasBases)
    c << QString::fromLatin1(n);
  for (const auto &parcela : ColunasParcelas)
    for (const char *n : parcela)
      c << QString::fromLatin1(n);
  return c;
}

TParcelaRescisao *Parcela(TRescisao &r, int i) {
  switch (i) {
  case 0: return &r.ParcelaAnterior;
  case 1: return &r.ParcelaRescisao;
  case 2: return &r.ParcelaAvisoPrevio;
  default: return &r.ParcelaMultaRescisoria;
  }
}

double *Valor(TParcelaRescisao &p, int j) {
  switch (j) {
  case 0: return &p.Deposito;
  case 1: return &p.Jam;
  case 2: return &p.Multa;
  case 3: return &p.Contribuicao;
  default: return &p.MultaContribuicao;
  }
}

} // namespace

TGuiaTrabalhador::TGuiaTrabalhador()
    : m_trabalhador(std::make_unique<TTrabalhador>()), m_vinculo(std::make_unique<TVinculo>()),
      m_rescisao(std::make_unique<TRescisao>()) {
  m_vinculo->CarregaAssociados = false;
  m_rescisao->CarregaAssociados = false;
  TGuiaTrabalhador::Inicializar();
}

TGuiaTrabalhador::~TGuiaTrabalhador() = default;

void TGuiaTrabalhador::Inicializar() {
  Mensagem.clear();
  Chave.clear();
  QStringList c;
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
  t.PIS = pis > 0 ? QString::number(pis).rightJustified(11, QLatin1Char('0')) : QString();
  t.Nome = Campo(QStringLiteral("NO_EMPREGADO")).AsString();
  t.Nascimento = DataCampo(Campo(QStringLiteral("DT_NASCIMENTO")));
  t.CTPS = Campo(QStringLiteral("NU_CTPS")).AsString();
  t.SerieCTPS = Campo(QStringLiteral("NU_SERIE_CTPS")).AsString();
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
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      *Valor(*Parcela(r, i), j) = Campo(QString::fromLatin1(ColunasParcelas[i][j])).AsCurrency();
}

bool TGuiaTrabalhador::Consultar(const QString &sql) {
  Mensagem.clear();
  try {
    DefinirDataSet(movimento::Sessao(Sessao).AbrirConsulta(sql));
    if (!DataSet->IsEmpty())
      CarregarCampos();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TGuiaTrabalhador::GravarGuiaTrabalhador() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const TTrabalhador &t = *m_trabalhador;
  const TVinculo &v = *m_vinculo;
  TRescisao &r = *m_rescisao;
  const QString pis = u.FormatarInteiro64Sql(v.PIS);
  const QString admissao = u.FormatarDataSql(v.Admissao);
  const QString categoria = u.FormatarInteiroSql(v.Categoria);
  QStringList valores{u.FormatarTextoSql(Chave),
                      pis,
                      admissao,
                      categoria,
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
  const QStringList colunas = Colunas();
  const QString chave = QStringLiteral(" WHERE CO_BARRAS         = ") + u.FormatarTextoSql(Chave) +
                        QStringLiteral(" AND   NU_PIS_GUIA       = ") + pis +
                        QStringLiteral(" AND   DT_ADMISSAO_GUIA  = ") + admissao +
                        QStringLiteral(" AND   NU_CATEGORIA_GUIA = ") + categoria;
  try {
    TIbxUtils &c = movimento::Sessao(Sessao);
    const auto existe = c.AbrirConsulta(QStringLiteral("SELECT CO_BARRAS FROM QHBTBG09_GUIA_INDIVIDUAL ") + chave);
    if (existe->IsEmpty()) {
      c.ExecutarComando(QStringLiteral("INSERT INTO QHBTBG09_GUIA_INDIVIDUAL (") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
    } else {
      QStringList atribuicoes;
      for (int i = 0; i < colunas.size(); ++i)
        atribuicoes << colunas[i] + QStringLiteral(" = ") + valores[i];
      c.ExecutarComando(QStringLiteral("UPDATE QHBTBG09_GUIA_INDIVIDUAL SET ") +
                        atribuicoes.join(QStringLiteral(", ")) + chave);
    }
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TGuiaTrabalhador::LocalizarGuiasPagas() {
  const TUtilitarios &u = Utilitarios();
  const TVinculo &v = *m_vinculo;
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
    for (qsizetype inicio = 0; inicio < chaves.size() - 1; inicio += 2)
      grupos << grupo(inicio, std::min<qsizetype>(inicio + 3, chaves.size()));
    sql = grupos.join(QStringLiteral(" union "));
  }
  // The ordering column must be one of the guide's own columns.
  static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!coluna.isEmpty() && nome.match(coluna).hasMatch() && Colunas().contains(coluna.toUpper())) {
    if (chaves.size() < 2)
      sql += QStringLiteral(" ORDER BY GUIATRA.") + coluna;
    else
      sql = QStringLiteral(" select * from ( ") + sql + QStringLiteral(" ) ORDER BY ") + coluna;
  }
  return sql;
}

bool TGuiaTrabalhador::ConsultarGuiasTrabalhador(const QStringList &chaves, const QString &coluna) {
  return Consultar(SqlConsultaGuias(chaves, coluna));
}
