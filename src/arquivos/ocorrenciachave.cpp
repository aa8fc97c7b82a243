/*
 * Reads and writes the stored occurrences of a returned file at three levels: declarant rows, the
 * company rows under a declarant's identifier, and the worker rows under an identifier and company
 * line. Each class builds its SELECT from SqlSelect and SqlFrom plus its own condition, loads rows
 * through ConsultarECarregar, and copies the current row into its public fields in CarregarCampos.
 * A parent hands its Sessao to the child it creates on first use of Empresas() or Empregados().
 * CarregarCampos drops that child, so it reloads for the new current row. Database errors set
 * Mensagem to "0144".
 */
#include "arquivos/ocorrenciachave.h"

#include "base/codigos.h"
#include "util/utilitarios.h"

#include <QVariant>

namespace {

// Plain SQL quoting of the unchanged text: embedded quotes doubled, an empty
// text gives ''.
QString Aspas(const QString &texto) {
  // Each single quote is doubled: d'agua becomes 'd''agua' once wrapped.
  QString t = texto;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A zero counts as an absent value and is bound as a typed null of the column's kind, so the
// database stores NULL rather than 0. Any other value is bound as is, and NumeroTextoOuNulo binds
// it as its decimal text.
QVariant Inteiro64OuNulo(qint64 v) { return v == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(v); }
QVariant InteiroOuNulo(int v) { return v == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v); }
QVariant NumeroTextoOuNulo(qint64 v) {
  return v == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::number(v));
}
// A date as a bound value: null for the empty date and for a value that is no
// calendar day.
QVariant DataLigada(double d) {
  return TComandoPreparado::DataRepresentavel(d) ? TComandoPreparado::Data(d) : QVariant(QMetaType(QMetaType::QDate));
}
// This is the literal form of DataLigada, used for the logged SQL text. The same DataRepresentavel
// test decides both, so a date bound as null is also written as NULL.
QString DataSql(double d) {
  return TComandoPreparado::DataRepresentavel(d) ? Utilitarios().FormatarDataSql(d) : QStringLiteral("NULL");
}

// Runs on the object's own session, or the global connection when it has none. On any exception it
// sets Mensagem to "0144" and rethrows, so the caller gets both the message and the error.
void ExecutarOu0144(TNegocio &n, const QString &sql) {
  try {
    (n.Sessao ? n.Sessao : ConexaoGlobal())->ExecutarComando(sql);
  } catch (...) {
    n.Mensagem = "0144"_msg;
    throw;
  }
}

} // namespace

// A null column maps to NullDate instead of whatever AsDateTime would give for it.
double DataCampo(const TCampo &campo) { return campo.IsNull() ? NullDate : campo.AsDateTime(); }

QString FormatarIdentificadorGuia(qint64 identificador) {
  // Pads to 17 digits, so 123 gives "00000000000000123"; zero gives the empty text rather than
  // seventeen zeros.
  return identificador == 0 ? QString() : QStringLiteral("%1").arg(identificador, 17, 10, QLatin1Char('0'));
}

// Type 1 pads to 14 digits before the CNPJ mask, and type 2 hands the unpadded digits to the CEI
// formatter. Any other type pads to 12 digits: type 3 with 45 gives "000000000045".
QString FormatarInscricaoOcorrencia(int tipo, qint64 inscricao) {
  const TUtilitarios &u = Utilitarios();
  if (tipo == 1)
    return u.FormatarCnpj(QStringLiteral("%1").arg(inscricao, 14, 10, QLatin1Char('0')));
  if (tipo == 2)
    return u.FormatarCei(QString::number(inscricao));
  return QStringLiteral("%1").arg(inscricao, 12, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- TEmpregadoHmlgo

TEmpregadoHmlgo::TEmpregadoHmlgo() { Inicializar(); }
TEmpregadoHmlgo::~TEmpregadoHmlgo() = default;

void TEmpregadoHmlgo::Inicializar() {
  // CarregarCampos reads these columns by name, so a column renamed here must be renamed there
  // too.
  SqlSelect = QStringLiteral(
      "SELECT TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_IDENTIFICADOR_GUIA, TRAB.NU_LINHA_ARQUIVO_EMPRESA,"
      "TRAB.NU_ESTABELECIMENTO, TRAB.NU_PIS , TRAB.DT_ADMISSAO , TRAB.NU_CATEGORIA, TRAB.NU_EMPREGADO, "
      "TRAB.NU_LINHA_ARQUIVO_EMPREGADO,TRAB.NO_EMPREGADO, TRAB.CO_SAQUE, TRAB.DT_VALIDADE_GUIA, "
      "TRAB.CO_HOMOLOGACAO_BELVO, TRAB.SG_BASE_DADOS, TRAB.CO_MENSAGEM, TRAB.DE_MENSAGEM, TRAB.CO_MOVIMENTACAO, "
      "TRAB.DT_MOVIMENTACAO ");
  SqlFrom = QStringLiteral("FROM QHBTBG21_EMPREGADO_HMLGO TRAB ");
  Mensagem.clear();
}

void TEmpregadoHmlgo::LiberarAssociados() {}

void TEmpregadoHmlgo::CarregarCampos() {
  // The base class loads first. Dates go through DataCampo, so a null column becomes NullDate, and
  // the identifier is trimmed so it compares equal to identifiers given by callers.
  TNegocio::CarregarCampos();
  Identificador = Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
  IdentificadorGuia = Campo(QStringLiteral("NU_IDENTIFICADOR_GUIA")).AsInt64();
  LinhaEmpresa = Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger();
  Estabelecimento = Campo(QStringLiteral("NU_ESTABELECIMENTO")).AsInt64();
  PIS = Campo(QStringLiteral("NU_PIS")).AsInt64();
  Admissao = DataCampo(Campo(QStringLiteral("DT_ADMISSAO")));
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsInteger();
  CodigoEmpregado = Campo(QStringLiteral("NU_EMPREGADO")).AsInt64();
  LinhaEmpregado = Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPREGADO")).AsInteger();
  Nome = Campo(QStringLiteral("NO_EMPREGADO")).AsString();
  CodigoSaque = Campo(QStringLiteral("CO_SAQUE")).AsString();
  DataValidadeGuia = DataCampo(Campo(QStringLiteral("DT_VALIDADE_GUIA")));
  ChaveIdentificacao = Campo(QStringLiteral("CO_HOMOLOGACAO_BELVO")).AsString();
  BaseDados = Campo(QStringLiteral("SG_BASE_DADOS")).AsString();
  CodigoMensagem = Campo(QStringLiteral("CO_MENSAGEM")).AsString();
  DescricaoMensagem = Campo(QStringLiteral("DE_MENSAGEM")).AsString();
  CodigoMovimentacao = Campo(QStringLiteral("CO_MOVIMENTACAO")).AsString();
  DataMovimentacao = DataCampo(Campo(QStringLiteral("DT_MOVIMENTACAO")));
}

bool TEmpregadoHmlgo::CarregarPorEmpresa(const QString &identificador, int linhaEmpresa) {
  // The identifier goes in quoted and the company line as a plain integer. Rows come back ordered
  // by worker line, which is the order PosicionarLinha scans.
  return ConsultarECarregar(*(Sessao ? Sessao : ConexaoGlobal()),
                            SqlSelect + SqlFrom + QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO  = ") +
                                Aspas(identificador) + QStringLiteral(" AND   NU_LINHA_ARQUIVO_EMPRESA  = ") +
                                QString::number(linhaEmpresa) +
                                QStringLiteral(" ORDER BY NU_LINHA_ARQUIVO_EMPREGADO"),
                            "0144"_msg);
}

bool TEmpregadoHmlgo::LocalizarPorPIS(const QString &pis) {
  // Only the digits count, so 123.45678.90-1 is searched as 12345678901. More than 18 digits is
  // refused before querying, since 18 digits always fit a signed 64-bit value. No digits at all
  // also returns false.
  const QString digitos = Utilitarios().SomenteDigitos(pis);
  if (digitos.isEmpty() || digitos.size() > 18)
    return false;
  if (!ConsultarECarregar(*(Sessao ? Sessao : ConexaoGlobal()),
                          SqlSelect + SqlFrom + QStringLiteral(" WHERE NU_PIS  = ") + digitos, "0144"_msg))
    return false;
  // The query can succeed with no rows; only a non-empty result counts as found.
  return !DataSet->IsEmpty();
}

bool TEmpregadoHmlgo::PosicionarLinha(int linhaEmpregado) {
  // Each call restarts at the first row and scans to the end. When no row matches, the cursor is
  // left past the data and the fields keep their earlier values.
  if (linhaEmpregado < 0 || !DataSet)
    return false;
  for (Primeiro(); !FimDeDados(); Proximo())
    if (Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPREGADO")).AsInteger() == linhaEmpregado) {
      CarregarCampos();
      return true;
    }
  return false;
}

bool TEmpregadoHmlgo::Incluir() {
  Mensagem.clear();
  static const char *sql =
      "INSERT INTO QHBTBG21_EMPREGADO_HMLGO ( NU_IDENTIFICADOR_ARQUIVO, NU_IDENTIFICADOR_GUIA, NU_ESTABELECIMENTO, "
      "NU_LINHA_ARQUIVO_EMPRESA, NU_PIS , DT_ADMISSAO , NU_CATEGORIA, NU_EMPREGADO, NU_LINHA_ARQUIVO_EMPREGADO, "
      "NO_EMPREGADO, CO_SAQUE, DT_VALIDADE_GUIA, CO_HOMOLOGACAO_BELVO, SG_BASE_DADOS, CO_MENSAGEM, DE_MENSAGEM, "
      "CO_MOVIMENTACAO, DT_MOVIMENTACAO )VALUES(";
  // The same eighteen values are kept twice: as bound values for the batch or the prepared
  // command, and as literal SQL in texto, which is only handed on as the text to log. Zero numbers
  // and unrepresentable dates become nulls in both forms, but Estabelecimento is written as its
  // number even when zero.
  QVariantList valores{Identificador, NumeroTextoOuNulo(IdentificadorGuia), QString::number(Estabelecimento),
                       InteiroOuNulo(LinhaEmpresa), Inteiro64OuNulo(PIS), DataLigada(Admissao),
                       InteiroOuNulo(Categoria), Inteiro64OuNulo(CodigoEmpregado), InteiroOuNulo(LinhaEmpregado), Nome,
                       CodigoSaque, DataLigada(DataValidadeGuia), ChaveIdentificacao, BaseDados, CodigoMensagem,
                       DescricaoMensagem, CodigoMovimentacao, DataLigada(DataMovimentacao)};
  const TUtilitarios &u = Utilitarios();
  const QString texto =
      QString::fromLatin1(sql) +
      QStringList{Aspas(Identificador), u.FormatarInteiro64Sql(IdentificadorGuia), QString::number(Estabelecimento),
                  u.FormatarInteiroSql(LinhaEmpresa), u.FormatarInteiro64Sql(PIS), DataSql(Admissao),
                  u.FormatarInteiroSql(Categoria), u.FormatarInteiro64Sql(CodigoEmpregado),
                  u.FormatarInteiroSql(LinhaEmpregado), Aspas(Nome), Aspas(CodigoSaque), DataSql(DataValidadeGuia),
                  Aspas(ChaveIdentificacao), Aspas(BaseDados), Aspas(CodigoMensagem), Aspas(DescricaoMensagem),
                  Aspas(CodigoMovimentacao), DataSql(DataMovimentacao)}
          .join(QLatin1Char(',')) +
      QLatin1Char(')');
  TIbxUtils *s = Sessao ? Sessao : ConexaoGlobal();
  // A row is batched only if every text fits the width declared for its column in the batch's type
  // list (100, 5, 30, 5, 10, 1000, 5 and 30, in that order). A row with a longer text takes the
  // single-row path below.
  const bool cabe = TInsercaoEmLote::TextoCabe(Nome, 100) && TInsercaoEmLote::TextoCabe(CodigoSaque, 5) &&
                    TInsercaoEmLote::TextoCabe(ChaveIdentificacao, 30) && TInsercaoEmLote::TextoCabe(BaseDados, 5) &&
                    TInsercaoEmLote::TextoCabe(CodigoMensagem, 10) &&
                    TInsercaoEmLote::TextoCabe(DescricaoMensagem, 1000) &&
                    TInsercaoEmLote::TextoCabe(CodigoMovimentacao, 5) && TInsercaoEmLote::TextoCabe(Identificador, 30);
  try {
    // In batch mode the row is only queued and true is returned. Nothing is written until 1000
    // rows are queued, Descarregar is called or a row takes the single-row path. A database error
    // therefore shows up then, not for the row that caused it.
    if (EmLote && cabe) {
      if (!m_lote)
        // Ten rows to a statement keep its message under the engine's limit
        // (the message text takes up to 4,000 bytes a row).
        m_lote = std::make_unique<TInsercaoEmLote>(
            s, QStringLiteral("QHBTBG21_EMPREGADO_HMLGO"),
            QStringList{QStringLiteral("NU_IDENTIFICADOR_ARQUIVO"), QStringLiteral("NU_IDENTIFICADOR_GUIA"),
                        QStringLiteral("NU_ESTABELECIMENTO"), QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA"),
                        QStringLiteral("NU_PIS"), QStringLiteral("DT_ADMISSAO"), QStringLiteral("NU_CATEGORIA"),
                        QStringLiteral("NU_EMPREGADO"), QStringLiteral("NU_LINHA_ARQUIVO_EMPREGADO"),
                        QStringLiteral("NO_EMPREGADO"), QStringLiteral("CO_SAQUE"), QStringLiteral("DT_VALIDADE_GUIA"),
                        QStringLiteral("CO_HOMOLOGACAO_BELVO"), QStringLiteral("SG_BASE_DADOS"),
                        QStringLiteral("CO_MENSAGEM"), QStringLiteral("DE_MENSAGEM"), QStringLiteral("CO_MOVIMENTACAO"),
                        QStringLiteral("DT_MOVIMENTACAO")},
            QStringList{QStringLiteral("VARCHAR(30)"), QStringLiteral("VARCHAR(20)"), QStringLiteral("VARCHAR(20)"),
                        QStringLiteral("INTEGER"), QStringLiteral("BIGINT"), QStringLiteral("DATE"),
                        QStringLiteral("INTEGER"), QStringLiteral("BIGINT"), QStringLiteral("INTEGER"),
                        QStringLiteral("VARCHAR(100)"), QStringLiteral("VARCHAR(5)"), QStringLiteral("DATE"),
                        QStringLiteral("VARCHAR(30)"), QStringLiteral("VARCHAR(5)"), QStringLiteral("VARCHAR(10)"),
                        QStringLiteral("VARCHAR(1000)"), QStringLiteral("VARCHAR(5)"), QStringLiteral("DATE")},
            10);
      std::function<QString()> log;
      // The log text is captured only when the session logs SQL, sparing a copy per queued row
      // otherwise.
      if (s->LogSql)
        log = [texto] { return texto; };
      m_lote->Adicionar(std::move(valores), std::move(log));
      // Writing at 1000 pending rows bounds how many rows the queue holds.
      if (m_lote->Pendentes() >= 1000)
        m_lote->Descarregar();
      return true;
    }
    // Queued rows are written before this one, so rows reach the table in the order Incluir was
    // called.
    if (m_lote && m_lote->Pendentes() > 0)
      m_lote->Descarregar();
    // The prepared statement is built once per object and reused for later single-row inserts. It
    // is built with Sessao as given, not with the fallback connection the batch uses.
    if (!m_incluir)
      m_incluir = std::make_unique<TComandoPreparado>(
          Sessao, QString::fromLatin1(sql) + QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_incluir->Executar(valores, [&texto] { return texto; });
    return true;
  } catch (const std::exception &) {
    if (m_lote)
      m_lote->Descartar();
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TEmpregadoHmlgo::Descarregar() {
  Mensagem.clear();
  // With no queue or nothing queued, the call succeeds with an empty Mensagem.
  if (!m_lote || m_lote->Pendentes() == 0)
    return true;
  try {
    m_lote->Descarregar();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// ---------------------------------------------------------------- TEmpresaHmlgo

TEmpresaHmlgo::TEmpresaHmlgo() { Inicializar(); }
TEmpresaHmlgo::~TEmpresaHmlgo() = default;

void TEmpresaHmlgo::Inicializar() {
  // TRIM in the query removes the padding, so RazaoSocial arrives without surrounding spaces.
  SqlSelect = QStringLiteral(
      "SELECT EMP.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_IDENTIFICADOR_GUIA, EMP.NU_ESTABELECIMENTO, "
      "EMP.NU_LINHA_ARQUIVO_EMPRESA,EMP.NU_TIPO_INSCRICAO_EMPRESA, EMP.NU_INSCRICAO_EMPRESA  , "
      "TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL,EMP.CO_MENSAGEM, EMP.DE_MENSAGEM ");
  SqlFrom = QStringLiteral("FROM QHBTBG20_EMPRESA_HMLGO EMP ");
  Mensagem.clear();
}

void TEmpresaHmlgo::LiberarAssociados() { m_empregados.reset(); }

void TEmpresaHmlgo::CarregarCampos() {
  TNegocio::CarregarCampos();
  LiberarAssociados();
  Identificador = Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
  LinhaEmpresa = Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger();
  IdentificadorGuia = Campo(QStringLiteral("NU_IDENTIFICADOR_GUIA")).AsInt64();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO_EMPRESA")).AsInt64();
  RazaoSocial = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  Estabelecimento = Campo(QStringLiteral("NU_ESTABELECIMENTO")).AsInt64();
  CodigoMensagem = Campo(QStringLiteral("CO_MENSAGEM")).AsString();
  DescricaoMensagem = Campo(QStringLiteral("DE_MENSAGEM")).AsString();
}

bool TEmpresaHmlgo::CarregarPorIdentificador(const QString &identificador) {
  return ConsultarECarregar(*(Sessao ? Sessao : ConexaoGlobal()),
                            SqlSelect + SqlFrom + QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                                Aspas(identificador) + QStringLiteral(" ORDER BY NU_LINHA_ARQUIVO_EMPRESA"),
                            "0144"_msg);
}

bool TEmpresaHmlgo::PosicionarLinha(const QString &identificador, const QString &linhaEmpresa) {
  if (!DataSet)
    return false;
  // Both sides are compared as trimmed text, so a line given as " 3" matches a stored 3.
  for (Primeiro(); !FimDeDados(); Proximo())
    if (Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed() == identificador.trimmed() &&
        Campo(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsString().trimmed() == linhaEmpresa.trimmed()) {
      CarregarCampos();
      return true;
    }
  return false;
}

bool TEmpresaHmlgo::Incluir() {
  Mensagem.clear();
  static const char *sql =
      "INSERT INTO QHBTBG20_EMPRESA_HMLGO ( NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA, NU_IDENTIFICADOR_GUIA, "
      "NU_ESTABELECIMENTO , NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL ,CO_MENSAGEM, "
      "DE_MENSAGEM )VALUES(";
  try {
    // Every field goes in as a bound value with zero numbers as null, so here Estabelecimento 0 is
    // stored as NULL.
    if (!m_incluir)
      m_incluir = std::make_unique<TComandoPreparado>(
          Sessao, QString::fromLatin1(sql) + QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_incluir->Executar({Identificador, InteiroOuNulo(LinhaEmpresa), NumeroTextoOuNulo(IdentificadorGuia),
                         NumeroTextoOuNulo(Estabelecimento), InteiroOuNulo(TipoInscricao), Inteiro64OuNulo(Inscricao),
                         RazaoSocial, CodigoMensagem, DescricaoMensagem},
                        [this] {
                          const TUtilitarios &u = Utilitarios();
                          return QString::fromLatin1(sql) +
                                 QStringList{Aspas(Identificador), u.FormatarInteiroSql(LinhaEmpresa),
                                             u.FormatarInteiro64Sql(IdentificadorGuia),
                                             u.FormatarInteiro64Sql(Estabelecimento),
                                             u.FormatarInteiroSql(TipoInscricao), u.FormatarInteiro64Sql(Inscricao),
                                             Aspas(RazaoSocial), Aspas(CodigoMensagem), Aspas(DescricaoMensagem)}
                                     .join(QLatin1Char(',')) +
                                 QLatin1Char(')');
                        });
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

void TEmpresaHmlgo::ExcluirLinha(int linhaEmpresa) {
  Mensagem.clear();
  // The condition pairs the current Identificador with the given line, not with LinhaEmpresa.
  const QString condicao = QStringLiteral("  WHERE  NU_IDENTIFICADOR_ARQUIVO = ") + Aspas(Identificador) +
                           QStringLiteral(" AND    NU_LINHA_ARQUIVO_EMPRESA = ") + QString::number(linhaEmpresa);
  // Workers are deleted first. If that delete throws, the company row stays and the exception
  // reaches the caller with Mensagem set.
  ExecutarOu0144(*this, QStringLiteral("DELETE FROM QHBTBG21_EMPREGADO_HMLGO ") + condicao);
  ExecutarOu0144(*this, QStringLiteral("DELETE FROM QHBTBG20_EMPRESA_HMLGO ") + condicao);
}

TEmpregadoHmlgo &TEmpresaHmlgo::Empregados() {
  // Loaded once, sharing this object's Sessao and taking the current Identificador and
  // LinhaEmpresa, so it must be called after the company row is loaded.
  if (!m_empregados) {
    m_empregados = std::make_unique<TEmpregadoHmlgo>();
    m_empregados->Sessao = Sessao;
    m_empregados->CarregarPorEmpresa(Identificador, LinhaEmpresa);
  }
  return *m_empregados;
}

// ---------------------------------------------------------------- TResponsavelHmlgo

TResponsavelHmlgo::TResponsavelHmlgo() { Inicializar(); }
TResponsavelHmlgo::~TResponsavelHmlgo() = default;

void TResponsavelHmlgo::Inicializar() {
  SqlSelect = QStringLiteral(
      "SELECT RESP.NU_IDENTIFICADOR_ARQUIVO, RESP.NU_TIPO_INSCRICAO_RESPONSA, RESP.NU_INSCRICAO_RESPONSAVEL  , "
      "RESP.TS_RETORNO_ARQUIVO, RESP.CO_MENSAGEM, RESP.DE_MENSAGEM, RESP.IC_ESTADO_HMLGO, "
      "TRIM(RESP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL ");
  SqlFrom = QStringLiteral("FROM QHBTBG19_RESPONSAVEL_HMLGO RESP ");
  Mensagem.clear();
}

void TResponsavelHmlgo::LiberarAssociados() { m_empresas.reset(); }

void TResponsavelHmlgo::CarregarCampos() {
  TNegocio::CarregarCampos();
  LiberarAssociados();
  Identificador = Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSCRICAO_RESPONSA")).AsInteger();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO_RESPONSAVEL")).AsInt64();
  RazaoSocial = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  DataRetorno = DataCampo(Campo(QStringLiteral("TS_RETORNO_ARQUIVO")));
  CodigoMensagem = Campo(QStringLiteral("CO_MENSAGEM")).AsString();
  DescricaoMensagem = Campo(QStringLiteral("DE_MENSAGEM")).AsString();
  // Trimmed, so a padded "1 " compares equal to "1".
  Estado = Campo(QStringLiteral("IC_ESTADO_HMLGO")).AsString().trimmed();
}

// Within one return timestamp, CHAR_LENGTH sorts shorter identifiers first, so "9" comes before
// "10", which text order alone would reverse.
bool TResponsavelHmlgo::CarregarOcorrencias() {
  // In the order of the loads (the identifiers are generator numbers).
  return ConsultarECarregar(*(Sessao ? Sessao : ConexaoGlobal()),
                            SqlSelect + SqlFrom + QStringLiteral("ORDER BY RESP.TS_RETORNO_ARQUIVO, "
                                                                 "CHAR_LENGTH(RESP.NU_IDENTIFICADOR_ARQUIVO), "
                                                                 "RESP.NU_IDENTIFICADOR_ARQUIVO"),
                            "0144"_msg);
}

bool TResponsavelHmlgo::Incluir() {
  Mensagem.clear();
  // The generator read and the insert both go to this one connection.
  TIbxUtils *s = Sessao ? Sessao : ConexaoGlobal();
  try {
    // The generator advances once per row of the table; an empty table gives
    // no row and the identifier "0".
    const auto seq = s->AbrirConsulta(
        QStringLiteral("select GEN_ID(S_QHBTBG19_RESPONSAVEL_HMLGO, 1) AS SEQ  FROM QHBTBG19_RESPONSAVEL_HMLGO"));
    // Identificador is set before the insert, so after a failing insert it still holds the new
    // number.
    Identificador = seq->IsEmpty() ? QStringLiteral("0") : seq->Campo(0).AsString().trimmed();
    const TUtilitarios &u = Utilitarios();
    // The inscription is written quoted, as text. Only the type is an unquoted integer, and the
    // return date is a literal or NULL.
    s->ExecutarComando(
        QStringLiteral("  INSERT INTO QHBTBG19_RESPONSAVEL_HMLGO ( NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_RESPONSA, "
                       "NU_INSCRICAO_RESPONSAVEL  , NO_RAZAO_SOCIAL, TS_RETORNO_ARQUIVO, IC_ESTADO_HMLGO, CO_MENSAGEM, "
                       "DE_MENSAGEM  )VALUES(") +
        QStringList{Aspas(Identificador), u.FormatarInteiroSql(TipoInscricao), Aspas(QString::number(Inscricao)),
                    Aspas(RazaoSocial), DataSql(DataRetorno), Aspas(Estado), Aspas(CodigoMensagem),
                    Aspas(DescricaoMensagem)}
            .join(QLatin1Char(',')) +
        QLatin1Char(')'));
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

void TResponsavelHmlgo::Excluir(const QString &identificador) {
  Mensagem.clear();
  // An empty argument means the current row's identifier.
  const QString id = identificador.isEmpty() ? Identificador : identificador;
  const QString condicao = QStringLiteral("  WHERE  NU_IDENTIFICADOR_ARQUIVO = ") + Aspas(id);
  // The company and worker occurrences go with their declarant occurrence:
  // left behind, they would be taken for those of a later load that gets the
  // same identifier.
  ExecutarOu0144(*this, QStringLiteral("DELETE FROM QHBTBG21_EMPREGADO_HMLGO ") + condicao);
  // Each delete runs on its own; when one throws, the later ones are not attempted.
  ExecutarOu0144(*this, QStringLiteral("DELETE FROM QHBTBG20_EMPRESA_HMLGO ") + condicao);
  ExecutarOu0144(*this, QStringLiteral("DELETE FROM QHBTBG19_RESPONSAVEL_HMLGO ") + condicao);
}

bool TResponsavelHmlgo::LocalizarIdentificador(const QString &identificador) {
  // A blank identifier or no loaded data returns false without scanning. On a match, that row is
  // loaded into the fields.
  if (identificador.trimmed().isEmpty() || !DataSet)
    return false;
  for (Primeiro(); !FimDeDados(); Proximo())
    if (Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed() == identificador.trimmed()) {
      CarregarCampos();
      return true;
    }
  return false;
}

TEmpresaHmlgo &TResponsavelHmlgo::Empresas() {
  // Loaded with the current Identificador and this object's Sessao. CarregarCampos drops it, so
  // moving to another declarant row reloads the companies.
  if (!m_empresas) {
    m_empresas = std::make_unique<TEmpresaHmlgo>();
    m_empresas->Sessao = Sessao;
    m_empresas->CarregarPorIdentificador(Identificador);
  }
  return *m_empresas;
}

// The previous companies are freed. After a nullptr, the next Empresas() call queries the database
// again.
void TResponsavelHmlgo::DefinirEmpresas(std::unique_ptr<TEmpresaHmlgo> empresas) { m_empresas = std::move(empresas); }
