/*
 * Records sent files and their contents in the database, and registers a signed protocol file
 * against one of them. TProtocolo loads a file row (QHBTBG13_ARQUIVO joined to its type) with
 * SqlSelect, SqlFrom and CarregarCampos, and writes that row, its lines (QHBTBG14), its companies
 * (QHBTBG15) and its workers (QHBTBG16) through two routes: text statements via Executar, or
 * prepared statements that are created on first use, kept in members and reused for the rest of
 * the run. Worker rows can be held in a batch, which must be flushed (DescarregarEmpregados)
 * before any write or query that depends on them, as TotalizarEmpresasEnvio does first. A failure
 * sets Mensagem to message 0144 and returns false. LerArquivoProtocolo parses a protocol XML file
 * into TDadosProtocolo, and RegistrarProtocolo checks it and writes its protocol onto the file
 * row.
 */
#include "movimento/protocolo.h"

#include "base/codigos.h"
#include "app/inicializacao.h"
#include "base/interacao.h"
#include "movimento/apoiomovimento.h"
#include "movimento/assinaturaprotocolo.h"
#include "movimento/guiaempresa.h"
#include "util/utilitarios.h"
#include "app/mensagens.h"
#include "dados/sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

using movimento::DataCampo;
using movimento::NumeroSql;

namespace {
// Sent workers written per statement within a run.
constexpr int kEmpregadosPorComando = 32;
} // namespace

// The qualified call runs this class's Inicializar, so every lookup starts with the SELECT and
// FROM texts it sets.
TProtocolo::TProtocolo() { TProtocolo::Inicializar(); }

TProtocolo::~TProtocolo() = default;

void TProtocolo::Inicializar() {
  Mensagem.clear();
  Identificador = QStringLiteral("1");
  Protocolo.clear();
  DataEnvio = NullDate;
  TipoArquivo = 0;
  NomeArquivo.clear();
  DescricaoTipo.clear();
  Valido.clear();
  Atendido.clear();
  DataGeracao = NullDate;
  // LocalizarPorIdentificador and LocalizarPorTipos build their queries from SqlSelect + SqlFrom,
  // and CarregarCampos reads these columns by name, so a column dropped here makes CarregarCampos
  // fail.
  SqlSelect = QStringLiteral(
      "SELECT ARQ.CO_PROTOCOLO,        ARQ.DT_ENVIO_PROTOCOLO,        ARQ.NU_IDENTIFICADOR_ARQUIVO,        "
      "ARQ.NU_ARQUIVO,        ARQ.NM_ARQUIVO,        TIPARQ.DE_ARQUIVO,        ARQ.IC_ARQUIVO_VALIDO,        "
      "ARQ.IC_ARQUIVO_ATENDIDO,        ARQ.DT_GERACAO_ARQUIVO ");
  SqlFrom = QStringLiteral(
      "FROM QHBTBG13_ARQUIVO ARQ JOIN QHBTBT12_TIPO_ARQUIVO TIPARQ   ON ARQ.NU_ARQUIVO = TIPARQ.NU_ARQUIVO ");
}

// Nothing is associated with a file row, so there is nothing to release.
void TProtocolo::LiberarAssociados() {}

// Reads the current row of DataSet after the base fields. The caller must have positioned a row,
// as both lookups do before calling it.
void TProtocolo::CarregarCampos() {
  TNegocio::CarregarCampos();
  Protocolo = Campo(QStringLiteral("CO_PROTOCOLO")).AsString();
  DataEnvio = DataCampo(Campo(QStringLiteral("DT_ENVIO_PROTOCOLO")));
  // The identifier, validity and attended flags are trimmed, so padding from the columns does not
  // reach comparisons or the WHERE clauses later built from Identificador.
  Identificador = Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
  TipoArquivo = Campo(QStringLiteral("NU_ARQUIVO")).AsInteger();
  NomeArquivo = Campo(QStringLiteral("NM_ARQUIVO")).AsString();
  DescricaoTipo = Campo(QStringLiteral("DE_ARQUIVO")).AsString();
  Valido = Campo(QStringLiteral("IC_ARQUIVO_VALIDO")).AsString().trimmed();
  Atendido = Campo(QStringLiteral("IC_ARQUIVO_ATENDIDO")).AsString().trimmed();
  DataGeracao = DataCampo(Campo(QStringLiteral("DT_GERACAO_ARQUIVO")));
}

// When linhas is given, the statement runs at once and its row count is returned through it.
// Otherwise it is deferred, and an error may show up only at a later statement of the run, not in
// the false returned here.
bool TProtocolo::Executar(const QString &sql, int *linhas) {
  Mensagem.clear();
  try {
    // Without a count asked for, a closing queues it on the thread of its
    // transaction.
    if (linhas)
      *linhas = movimento::Sessao(Sessao).ExecutarComando(sql);
    else
      movimento::Sessao(Sessao).ExecutarComandoAdiado(sql, QStringLiteral("gravação do registro do arquivo"));
    // Any exception becomes message 0144 and false; none propagates to the caller.
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Inserts the file row from the fields. IC_ARQUIVO_VALIDO and IC_ARQUIVO_ATENDIDO are not listed,
// so they are left to the table.
bool TProtocolo::IncluirProtocolo() {
  const TUtilitarios &u = Utilitarios();
  Mensagem.clear();
  try {
    // A type not yet known (0 or negative) is looked up by its description. When no type has that
    // description, TipoArquivo stays as it was and the insert uses that value.
    if (TipoArquivo <= 0) {
      const auto d = movimento::Sessao(Sessao).AbrirConsulta(
          QStringLiteral("SELECT NU_ARQUIVO FROM QHBTBT12_TIPO_ARQUIVO WHERE DE_ARQUIVO = ") +
          u.FormatarTextoSql(DescricaoTipo));
      if (!d->IsEmpty())
        TipoArquivo = d->Campo(QStringLiteral("NU_ARQUIVO")).AsInteger();
    }
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
  // No count is asked for, so the insert is deferred, and true means only that it was queued or
  // run without an exception.
  return Executar(QStringLiteral("INSERT INTO QHBTBG13_ARQUIVO(   NU_IDENTIFICADOR_ARQUIVO,   CO_PROTOCOLO,   "
                                 "DT_ENVIO_PROTOCOLO,   NU_ARQUIVO,   NM_ARQUIVO,   DT_GERACAO_ARQUIVO) VALUES(") +
                  QStringList{u.FormatarTextoSql(Identificador), u.FormatarTextoSql(Protocolo),
                              u.FormatarDataSql(DataEnvio, false), u.FormatarInteiroSql(TipoArquivo),
                              u.FormatarTextoSql(NomeArquivo), u.FormatarDataSql(DataGeracao, false, true)}
                      .join(QStringLiteral(", ")) +
                  QStringLiteral(")"));
}

// Rewrites every column of the row from the fields, matched by Identificador. The fields must
// first be loaded from the stored row (MarcarValidade and RegistrarProtocolo locate it first), or
// values not set here overwrite the stored ones.
bool TProtocolo::AlterarProtocolo() {
  const TUtilitarios &u = Utilitarios();
  return Executar(QStringLiteral("UPDATE QHBTBG13_ARQUIVO SET   CO_PROTOCOLO        = ") +
                  u.FormatarTextoSql(Protocolo) + QStringLiteral(",   DT_ENVIO_PROTOCOLO  = ") +
                  u.FormatarDataSql(DataEnvio) + QStringLiteral(",   NM_ARQUIVO          = ") +
                  u.FormatarTextoSql(NomeArquivo) + QStringLiteral(",   NU_ARQUIVO          = ") +
                  u.FormatarInteiroSql(TipoArquivo) + QStringLiteral(",   DT_GERACAO_ARQUIVO  = ") +
                  u.FormatarDataSql(DataGeracao, false, true) + QStringLiteral(",   IC_ARQUIVO_VALIDO   = ") +
                  u.FormatarTextoSql(Valido) + QStringLiteral(",   IC_ARQUIVO_ATENDIDO = ") +
                  u.FormatarTextoSql(Atendido) + QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                  u.FormatarTextoSql(Identificador));
}

// Asks for the count, so the delete runs at once. It returns false when the statement fails or
// when no row had this identifier (n stays 0).
bool TProtocolo::ExcluirProtocolo() {
  int n = 0;
  return Executar(QStringLiteral("DELETE FROM QHBTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                      Utilitarios().FormatarTextoSql(Identificador),
                  &n) &&
         n > 0;
}

// Deletes one send on the global connection in one transaction, with no Mensagem on failure.
bool TProtocolo::ExcluirEnvio(const QString &identificador) {
  const QString id = Utilitarios().FormatarTextoSql(identificador);
  try {
    TTransacao transacao(ConexaoGlobal());
    // The worker rows and company rows of the send go before the file row they belong to.
    for (const char *tabela : {"QHBTBG16_ENVIO_EMPREGADO", "QHBTBG15_ENVIO_EMPRESA", "QHBTBG13_ARQUIVO"})
      ConexaoGlobal()->ExecutarComando(QStringLiteral("DELETE FROM ") + QLatin1String(tabela) +
                                       QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") + id);
    // Confirmar is reached only when all three deletes run without an exception.
    transacao.Confirmar();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Returns false with Mensagem empty when no row has this identifier, and false with 0144 when the
// query fails. RegistrarProtocolo relies on this difference to tell FE0487 from FE0144.
bool TProtocolo::LocalizarPorIdentificador() {
  Mensagem.clear();
  try {
    DefinirDataSet(movimento::Sessao(Sessao).AbrirConsulta(
        SqlSelect + SqlFrom + QStringLiteral("WHERE ARQ.NU_IDENTIFICADOR_ARQUIVO = ") +
        Utilitarios().FormatarTextoSql(Identificador)));
    // An identifier with no row returns false before CarregarCampos, so the fields keep their
    // previous values.
    if (DataSet->IsEmpty())
      return false;
    CarregarCampos();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Opens the file rows of any of the given types, ordered by type description. It returns true even
// when none match, and loads the fields only from the first row when there is one.
bool TProtocolo::LocalizarPorTipos(const QList<int> &tipos) {
  Mensagem.clear();
  QStringList condicoes;
  // For example, types 2 and 5 give " ARQ.NU_ARQUIVO = 2 OR  ARQ.NU_ARQUIVO = 5" after WHERE.
  for (int t : tipos)
    condicoes << QStringLiteral(" ARQ.NU_ARQUIVO = ") + QString::number(t);
  try {
    DefinirDataSet(movimento::Sessao(Sessao).AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral(" WHERE ") +
                                                           condicoes.join(QStringLiteral(" OR ")) +
                                                           QStringLiteral(" ORDER BY TIPARQ.DE_ARQUIVO")));
    if (!DataSet->IsEmpty())
      CarregarCampos();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Relocates the row first, so AlterarProtocolo writes back the stored protocol, dates and names
// along with the new validity and generation date.
bool TProtocolo::MarcarValidade(bool valido, double data) {
  if (!LocalizarPorIdentificador())
    return false;
  Valido = valido ? QStringLiteral("S") : QStringLiteral("N");
  try {
    // A date of 0 or less takes the server's date and time. Reading it can throw, which is caught
    // as 0144.
    DataGeracao = data > 0 ? data : DataHoraServidor(true);
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
  return AlterarProtocolo();
}

// Sets the processing date on every company row of this file (Identificador), as a deferred
// statement.
bool TProtocolo::GravarDataProcessamento(double data) {
  const TUtilitarios &u = Utilitarios();
  return Executar(QStringLiteral("UPDATE QHBTBG15_ENVIO_EMPRESA SET   DT_PROCESSAMENTO = ") + u.FormatarDataSql(data) +
                  QStringLiteral(" ") + QStringLiteral("WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                  u.FormatarTextoSql(Identificador));
}

// The statement is prepared only on the first call for a given member, so later calls reuse it and
// ignore sql and etapa. Each member must therefore always be passed the same statement. texto
// gives the text the SQL log shows for these values.
bool TProtocolo::ExecutarPreparado(std::unique_ptr<TComandoPreparado> &comando, const char *sql,
                                   const QVariantList &valores, const std::function<QString()> &texto,
                                   const QString &etapa) {
  Mensagem.clear();
  try {
    TIbxUtils &c = movimento::Sessao(Sessao);
    // Preparing once per member and run saves a new prepare for each row.
    if (!comando) {
      comando = std::make_unique<TComandoPreparado>(&c, QString::fromLatin1(sql));
      comando->Etapa = etapa;
    }
    // Nobody reads the count: within a closing the statement is queued on the
    // thread of its transaction (a failure fails the run at a later statement).
    comando->ExecutarAdiado(valores, texto);
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// The literal text of one line insert. Both the single and the batched inserts pass it to the SQL
// log.
QString TProtocolo::TextoIncluirLinha(const QString &identificador, int numero, const QString &linha) const {
  const TUtilitarios &u = Utilitarios();
  return QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA(   NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                        "DE_LINHA_ARQUIVO) VALUES(") +
         u.FormatarTextoSql(identificador) + QStringLiteral(", ") + QString::number(numero) + QStringLiteral(", ") +
         u.FormatarTextoSql(linha) + QStringLiteral(")");
}

// Inserts one line with the prepared statement kept in m_incluirLinha.
bool TProtocolo::IncluirLinha(const QString &identificador, int numero, const QString &linha) {
  return ExecutarPreparado(
      m_incluirLinha,
      "INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, DE_LINHA_ARQUIVO) VALUES (?, ?, ?)",
      {TComandoPreparado::Texto(identificador), numero, TComandoPreparado::Texto(linha)},
      [&] { return TextoIncluirLinha(identificador, numero, linha); }, QStringLiteral("gravação das linhas do arquivo"));
}

// Changes one line's text, matched by file and line number, through the prepared statement kept in
// m_alterarLinha.
bool TProtocolo::AlterarLinha(const QString &identificador, int numero, const QString &linha) {
  return ExecutarPreparado(
      m_alterarLinha,
      "UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = ? WHERE NU_IDENTIFICADOR_ARQUIVO = ? AND NU_LINHA = ?",
      {TComandoPreparado::Texto(linha), TComandoPreparado::Texto(identificador), numero}, [&] {
        const TUtilitarios &u = Utilitarios();
        return QStringLiteral("UPDATE QHBTBG14_OCORRENCIA_GUIA SET DE_LINHA_ARQUIVO = ") + u.FormatarTextoSql(linha) +
               QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") + u.FormatarTextoSql(identificador) +
               QStringLiteral(" AND NU_LINHA = ") + QString::number(numero);
      },
      QStringLiteral("gravação das linhas do arquivo"));
}

bool TProtocolo::IncluirLinhas(const QString &identificador, const QStringList &linhas, int primeiro) {
  // Rows per statement: the values of one run must fit the engine's message
  // (a line parameter takes up to 4,000 bytes).
  constexpr int kPorComando = 12;
  const QVariant id = TComandoPreparado::Texto(identificador);
  int i = 0;
  // The multi-row statement is built only when at least one full group of 12 exists.
  if (linhas.size() >= kPorComando) {
    QStringList selecoes;
    for (int k = 0; k < kPorComando; ++k)
      selecoes << QStringLiteral("SELECT CAST(? AS VARCHAR(30)), CAST(? AS INTEGER), CAST(? AS VARCHAR(1000)) FROM "
                                 "RDB$DATABASE");
    // The UNION ALL of 12 one-row SELECTs over RDB$DATABASE yields 12 rows from one statement. The
    // CASTs give each parameter its column's type.
    const QString sql = QStringLiteral("INSERT INTO QHBTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                                       "DE_LINHA_ARQUIVO) ") +
                        selecoes.join(QStringLiteral(" UNION ALL "));
    // Each pass takes the 36 values of one group, in the order identifier, number, text per line.
    for (; i + kPorComando <= linhas.size(); i += kPorComando) {
      QVariantList valores;
      valores.reserve(3 * kPorComando);
      for (int k = i; k < i + kPorComando; ++k)
        valores << id << primeiro + k << TComandoPreparado::Texto(linhas.at(k));
      Mensagem.clear();
      try {
        TIbxUtils &c = movimento::Sessao(Sessao);
        if (!m_incluirLinhas) {
          m_incluirLinhas = std::make_unique<TComandoPreparado>(&c, sql);
          m_incluirLinhas->Etapa = QStringLiteral("gravação das linhas do arquivo");
        }
        // The multi-row statement is prepared once and kept in m_incluirLinhas for every later
        // group and call.
        m_incluirLinhas->ExecutarAdiado(std::move(valores), [&] {
          QStringList textos;
          for (int k = i; k < i + kPorComando; ++k)
            textos << TextoIncluirLinha(identificador, primeiro + k, linhas.at(k));
          return textos.join(QStringLiteral("\n"));
        });
      } catch (const std::exception &) {
        Mensagem = "0144"_msg;
        return false;
      }
    }
  }
  // Lines after the last full group, or all lines when there are fewer than 12. The first failure
  // stops the loop.
  for (; i < linhas.size(); ++i)
    if (!IncluirLinha(identificador, primeiro + i, linhas.at(i)))
      return false;
  return true;
}

// True only when the file's first stored line starts with "00" and its last with "90".
bool TProtocolo::ConferirLinhas(const QString &identificador) {
  Mensagem.clear();
  try {
    // Ordered by line number, so that "first" and "last" are the file's.
    // Only the first and the last line come back: a file has one line per
    // record.
    const QString id = Utilitarios().FormatarTextoSql(identificador);
    const auto d = movimento::Sessao(Sessao).AbrirConsulta(
        QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO,NU_LINHA,DE_LINHA_ARQUIVO FROM QHBTBG14_OCORRENCIA_GUIA  "
                       "WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
        id +
        QStringLiteral(" AND (NU_LINHA = (SELECT MIN(NU_LINHA) FROM QHBTBG14_OCORRENCIA_GUIA WHERE "
                       "NU_IDENTIFICADOR_ARQUIVO = ") +
        id +
        QStringLiteral(") OR NU_LINHA = (SELECT MAX(NU_LINHA) FROM QHBTBG14_OCORRENCIA_GUIA WHERE "
                       "NU_IDENTIFICADOR_ARQUIVO = ") +
        id + QStringLiteral(")) ORDER BY NU_LINHA"));
    // A file with no stored lines fails without a message.
    if (d->IsEmpty())
      return false;
    d->First();
    // With a single stored line, the first and last rows are the same row, which cannot start with
    // both "00" and "90", so the result is false.
    const bool inicio = d->Campo(QStringLiteral("DE_LINHA_ARQUIVO")).AsString().startsWith(QLatin1String("00"));
    d->Last();
    return inicio && d->Campo(QStringLiteral("DE_LINHA_ARQUIVO")).AsString().startsWith(QLatin1String("90"));
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Returns the company rows of a send. With no try here, a query failure reaches the caller as an
// exception.
std::unique_ptr<TDataSet> TProtocolo::ConsultarEmpresasEnvio(const QString &identificador) {
  return movimento::Sessao(Sessao).AbrirConsulta(
      QStringLiteral("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL,        VR_TOTAL_RECOLHIDO, "
                     "CO_BARRAS_ENVIO_EMPRESA,        DT_RECOLHIMENTO_ENVIO_EMPRESA, DT_PROCESSAMENTO FROM "
                     "QHBTBG15_ENVIO_EMPRESA  WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
      Utilitarios().FormatarTextoSql(identificador));
}

// The worker rows of one company of a send. DISTINCT folds identical rows, and exceptions reach
// the caller.
std::unique_ptr<TDataSet> TProtocolo::ConsultarEmpregadosEnvio(const QString &identificador,
                                                               const QString &inscricao) {
  const TUtilitarios &u = Utilitarios();
  return movimento::Sessao(Sessao).AbrirConsulta(
      QStringLiteral("SELECT DISTINCT NU_PIS_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO,   VR_TOTAL_RECOLHIDO, "
                     "NU_TIPO_INSCRICAO_ENVIO,   NU_INSCRICAO_ENVIO  FROM QHBTBG16_ENVIO_EMPREGADO  WHERE "
                     "NU_IDENTIFICADOR_ARQUIVO = ") +
      u.FormatarTextoSql(identificador) + QStringLiteral(" ") + QStringLiteral("AND   NU_INSCRICAO_ENVIO       = ") +
      u.FormatarTextoSql(inscricao));
}

// Columns with no value are left out of the insert: an empty name, a total of 0, an empty payment
// line or a date of 0 or less. The statement is deferred.
bool TProtocolo::IncluirEmpresaEnvio(const QString &identificador, int tipo, double dataPagamento,
                                     const QString &linhaDigitavel, double total, const QString &razaoSocial,
                                     const QString &inscricao) {
  const TUtilitarios &u = Utilitarios();
  QString colunas = QStringLiteral("NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO ");
  // The inscription is written as a number through NumeroSql, not as quoted text.
  QStringList valores{u.FormatarTextoSql(identificador), QString::number(tipo), NumeroSql(inscricao)};
  if (!razaoSocial.isEmpty()) {
    colunas += QStringLiteral(",NO_RAZAO_SOCIAL ");
    valores << u.FormatarTextoSql(razaoSocial);
  }
  if (total != 0) {
    colunas += QStringLiteral(",VR_TOTAL_RECOLHIDO ");
    valores << u.FormatarRealSql(total);
  }
  if (!linhaDigitavel.isEmpty()) {
    colunas += QStringLiteral(",CO_BARRAS_ENVIO_EMPRESA ");
    valores << u.FormatarTextoSql(linhaDigitavel);
  }
  if (dataPagamento > 0) {
    colunas += QStringLiteral(",DT_RECOLHIMENTO_ENVIO_EMPRESA ");
    valores << u.FormatarDataSql(dataPagamento);
  }
  return Executar(QStringLiteral("INSERT INTO QHBTBG15_ENVIO_EMPRESA( ") + colunas + QStringLiteral(" )VALUES(") +
                  valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

// Only given values are set, under the same rules as the insert, so this call cannot clear a
// column to empty or zero.
bool TProtocolo::AlterarEmpresaEnvio(const QString &identificador, int tipo, double dataPagamento,
                                     const QString &linhaDigitavel, double total, const QString &razaoSocial,
                                     const QString &inscricao) {
  const TUtilitarios &u = Utilitarios();
  QStringList sets;
  if (!razaoSocial.isEmpty())
    sets << QStringLiteral(" NO_RAZAO_SOCIAL = ") + u.FormatarTextoSql(razaoSocial);
  if (total != 0)
    sets << QStringLiteral(" VR_TOTAL_RECOLHIDO = ") + u.FormatarRealSql(total);
  if (!linhaDigitavel.isEmpty())
    sets << QStringLiteral(" CO_BARRAS_ENVIO_EMPRESA = ") + u.FormatarTextoSql(linhaDigitavel);
  if (dataPagamento > 0)
    sets << QStringLiteral(" DT_RECOLHIMENTO_ENVIO_EMPRESA = ") + u.FormatarDataSql(dataPagamento);
  if (sets.isEmpty()) // nothing to change
    return true;
  return Executar(QStringLiteral("UPDATE QHBTBG15_ENVIO_EMPRESA SET ") + sets.join(QStringLiteral(",")) +
                  QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO    = ") + u.FormatarTextoSql(identificador) +
                  QStringLiteral(" AND NU_TIPO_INSCRICAO_ENVIO = ") + QString::number(tipo) +
                  QStringLiteral(" AND NU_INSCRICAO_ENVIO      = ") + u.FormatarTextoSql(inscricao));
}

// The text form of one worker insert, with the same optional columns. It is run directly for dates
// a parameter cannot hold, and it is logged for the prepared and batched paths.
QString TProtocolo::TextoIncluirEmpregadoEnvio(const QString &identificador, int tipo, double total,
                                               const QString &codigoMovimentacao, double dataMovimentacao,
                                               const QString &nome, qint64 pis, const QString &inscricao,
                                               int categoria, double admissao) const {
  const TUtilitarios &u = Utilitarios();
  QString colunas = QStringLiteral("NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
                                   "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO ");
  QStringList valores{u.FormatarTextoSql(identificador), QString::number(tipo), NumeroSql(inscricao),
                      QString::number(pis), QString::number(categoria), u.FormatarDataSql(admissao)};
  // An empty name, a zero total, an empty movement code or a date of 0 or less leaves that column
  // out of the insert.
  if (!nome.isEmpty()) {
    colunas += QStringLiteral(",NO_EMPREGADO ");
    valores << u.FormatarTextoSql(nome);
  }
  if (total != 0) {
    colunas += QStringLiteral(",VR_TOTAL_RECOLHIDO ");
    valores << u.FormatarValorPonto(total);
  }
  if (!codigoMovimentacao.isEmpty()) {
    colunas += QStringLiteral(",CO_MOVIMENTACAO ");
    valores << u.FormatarTextoSql(codigoMovimentacao);
  }
  if (dataMovimentacao > 0) {
    colunas += QStringLiteral(",DT_MOVIMENTACAO ");
    valores << u.FormatarDataSql(dataMovimentacao);
  }
  return QStringLiteral("INSERT INTO QHBTBG16_ENVIO_EMPREGADO( ") + colunas + QStringLiteral(" ) VALUES(") +
                  valores.join(QStringLiteral(", ")) + QStringLiteral(")");
}


// Takes one of three paths. An admission or movement date a parameter cannot hold goes as text.
// Otherwise the row joins the batch when batching is on and its texts fit, or else it goes through
// the prepared single insert. The two non-batched paths first flush the batch, so rows reach the
// table in the order they were given.
bool TProtocolo::IncluirEmpregadoEnvio(const QString &identificador, int tipo, double total,
                                       const QString &codigoMovimentacao, double dataMovimentacao,
                                       const QString &nome, qint64 pis, const QString &inscricao, int categoria,
                                       double admissao) {
  const auto texto = [&] {
    return TextoIncluirEmpregadoEnvio(identificador, tipo, total, codigoMovimentacao, dataMovimentacao, nome, pis,
                                      inscricao, categoria, admissao);
  };
  // A date that is not a calendar day goes as text, as it always did.
  if (!TComandoPreparado::DataRepresentavel(admissao) || !TComandoPreparado::DataRepresentavel(dataMovimentacao))
    return DescarregarEmpregados() && Executar(texto());
  // The columns the text leaves out are null (NU_ENVIO_EMPRESA keeps its default).
  using P = TComandoPreparado;
  // The missing values are typed nulls (text, double, date), so each parameter keeps its column's
  // type when the column has no value.
  QVariantList valores{
      P::Texto(identificador), tipo, P::Digitos(inscricao), pis, categoria, P::Data(admissao),
      nome.isEmpty() ? P::Texto(QString()) : P::Texto(nome),
      total != 0 ? P::Valor(total) : QVariant(QMetaType::fromType<double>()),
      codigoMovimentacao.isEmpty() ? P::Texto(QString()) : P::Texto(codigoMovimentacao),
      dataMovimentacao > 0 ? P::Data(dataMovimentacao) : QVariant(QMetaType::fromType<QDate>())};
  // A kept row must not be able to fail where its own insert would not:
  // texts within their columns, in Latin-1.
  const auto cabe = &TInsercaoEmLote::TextoCabe;
  // A row whose identifier, name or code would not fit its column (30, 100, 5, in Latin-1) is not
  // batched. It falls through to the single insert, where only that row can fail.
  if (EmpregadosEmLote && cabe(identificador, 30) && cabe(nome, 100) && cabe(codigoMovimentacao, 5)) {
    Mensagem.clear();
    try {
      TIbxUtils &c = movimento::Sessao(Sessao);
      if (!m_loteEmpregados) {
        m_loteEmpregados = std::make_unique<TInsercaoEmLote>(
            &c, QStringLiteral("QHBTBG16_ENVIO_EMPREGADO"),
            QStringList{QStringLiteral("NU_IDENTIFICADOR_ARQUIVO"), QStringLiteral("NU_TIPO_INSCRICAO_ENVIO"),
                        QStringLiteral("NU_INSCRICAO_ENVIO"), QStringLiteral("NU_PIS_ENVIO"),
                        QStringLiteral("NU_CATEGORIA_ENVIO"), QStringLiteral("DT_ADMISSAO_ENVIO"),
                        QStringLiteral("NO_EMPREGADO"), QStringLiteral("VR_TOTAL_RECOLHIDO"),
                        QStringLiteral("CO_MOVIMENTACAO"), QStringLiteral("DT_MOVIMENTACAO")},
            QStringList{QStringLiteral("VARCHAR(30)"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),
                        QStringLiteral("BIGINT"), QStringLiteral("INTEGER"), QStringLiteral("DATE"),
                        QStringLiteral("VARCHAR(100)"), QStringLiteral("NUMERIC(15,2)"), QStringLiteral("VARCHAR(5)"),
                        QStringLiteral("DATE")},
            kEmpregadosPorComando);
        m_loteEmpregados->Etapa = QStringLiteral("gravação dos trabalhadores do arquivo");
      }
      // The log text is built now, and by copy, only when SQL logging is on, because the row may
      // be written after this call's arguments are gone.
      std::function<QString()> log;
      if (c.LogSql)
        log = [t = texto()] { return t; };
      m_loteEmpregados->Adicionar(std::move(valores), std::move(log));
      // Each statement's rows are written as soon as they are complete (on
      // the thread of the run's transaction): a long run keeps no row per
      // worker in memory.
      if (m_loteEmpregados->Pendentes() >= kEmpregadosPorComando)
        m_loteEmpregados->Descarregar();
      return true;
    } catch (const std::exception &) {
      Mensagem = "0144"_msg;
      return false;
    }
  }
  // For example, 70 batched workers were written as 32 and 32 with 6 still pending. Those 6 go
  // here before this row.
  if (!DescarregarEmpregados())
    return false;
  return ExecutarPreparado(
      m_incluirEmpregado,
      "INSERT INTO QHBTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, "
      "NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, "
      "DT_MOVIMENTACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      valores, texto, QStringLiteral("gravação dos trabalhadores do arquivo"));
}

// Writes the worker rows still held in the batch. It returns true at once when there is no batch
// or nothing is pending, and false with 0144 when writing fails.
bool TProtocolo::DescarregarEmpregados() {
  Mensagem.clear();
  if (!m_loteEmpregados || m_loteEmpregados->Pendentes() == 0)
    return true;
  try {
    m_loteEmpregados->Descarregar();
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Sets each company's total for this file to the sum of its workers' totals. Batched workers are
// flushed first so the sums include them.
bool TProtocolo::TotalizarEmpresasEnvio() {
  if (!DescarregarEmpregados())
    return false;
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  try {
    TIbxUtils &c = movimento::Sessao(Sessao);
    const auto d = c.AbrirConsulta(
        QStringLiteral("SELECT EMP.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, EMP.NU_INSCRICAO_ENVIO, "
                       "EMP.NU_ENVIO_EMPRESA, SUM(TRAB.VR_TOTAL_RECOLHIDO) AS TOT_RECOLHIDO_EMP "
                       "FROM QHBTBG16_ENVIO_EMPREGADO TRAB JOIN QHBTBG15_ENVIO_EMPRESA EMP "
                       "ON TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
                       "AND TRAB.NU_TIPO_INSCRICAO_ENVIO = EMP.NU_TIPO_INSCRICAO_ENVIO "
                       "AND TRAB.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO "
                       "AND TRAB.NU_ENVIO_EMPRESA = EMP.NU_ENVIO_EMPRESA "
                       "WHERE EMP.NU_IDENTIFICADOR_ARQUIVO = ") +
        u.FormatarTextoSql(Identificador) +
        QStringLiteral(" GROUP BY EMP.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, "
                       "EMP.NU_INSCRICAO_ENVIO, EMP.NU_ENVIO_EMPRESA"));
    // No company of the file with any worker row returns false with Mensagem empty, and nothing is
    // updated.
    if (d->IsEmpty())
      return false;
    // One deferred UPDATE per company and send number, matched on the same four keys as the join.
    for (d->First(); !d->Eof(); d->Next())
      c.ExecutarComandoAdiado(
          QStringLiteral(" UPDATE QHBTBG15_ENVIO_EMPRESA  SET VR_TOTAL_RECOLHIDO = ") +
          u.FormatarRealSql(d->Campo(QStringLiteral("TOT_RECOLHIDO_EMP")).AsCurrency()) +
          QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") + u.FormatarTextoSql(Identificador) +
          QStringLiteral(" AND NU_TIPO_INSCRICAO_ENVIO = ") +
          QString::number(d->Campo(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger()) +
          QStringLiteral(" AND NU_INSCRICAO_ENVIO = ") +
          QString::number(d->Campo(QStringLiteral("NU_INSCRICAO_ENVIO")).AsInt64()) +
          QStringLiteral(" AND NU_ENVIO_EMPRESA = ") +
          QString::number(d->Campo(QStringLiteral("NU_ENVIO_EMPRESA")).AsInteger()),
          QStringLiteral("gravação dos totais das empresas do arquivo"));
    return true;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// ----- protocol file

namespace {

// Returns NullDate for blank or unreadable text. ISO with milliseconds is tried first, then plain
// ISO, then the listed formats in order, taking the first that yields a valid date and time.
double LerDataProtocolo(const QString &texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty())
    return NullDate;
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid())
    dt = QDateTime::fromString(t, Qt::ISODate);
  if (dt.isValid())
    return QDateTimeParaData(dt);
  // Day-first texts with seconds, then with minutes, then date only, before the year-first forms
  // with and without dashes.
  for (const char *formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd", "yyyyMMdd"}) {
    dt = QDateTime::fromString(t, QString::fromLatin1(formato));
    if (dt.isValid())
      return QDateTimeParaData(dt);
  }
  return NullDate;
}

// Texts of the child elements of the current element, read up to its end.
void LerFilhos(QXmlStreamReader &xml, const std::function<void(const QString &, const QString &)> &campo) {
  // Reads each child of the current element. The loop ends at the current element's end tag.
  while (xml.readNextStartElement()) {
    const QString nome = xml.name().toString();
    // IncludeChildElements takes the text of nested markup inside a field instead of stopping with
    // an error. It leaves the reader after the child's end tag, so the next pass reaches the next
    // sibling.
    const QString texto = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    campo(nome, texto);
  }
}

} // namespace

// Returns false only when the file cannot be opened, with the reason in erro. Every other outcome
// returns true, leaving absent fields empty, so RegistrarProtocolo then rejects it with FE0385.
bool LerArquivoProtocolo(const QString &arquivo, TDadosProtocolo &dados, QString &erro) {
  dados = TDadosProtocolo();
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = f.errorString();
    return false;
  }
  QXmlStreamReader xml(&f);
  if (!xml.readNextStartElement())
    return true; // not a document: every field stays empty
  // Only the root's children are examined. When a field repeats, the last occurrence wins.
  while (xml.readNextStartElement()) {
    // The footer's signature, content_id, protocol_id and protocol_date are read, trimmed, with
    // the date parsed by LerDataProtocolo.
    if (xml.name() == QLatin1String("footer")) {
      LerFilhos(xml, [&](const QString &nome, const QString &texto) {
        if (nome == QLatin1String("signature"))
          dados.Assinatura = texto.trimmed();
        else if (nome == QLatin1String("content_id"))
          dados.Identificador = texto.trimmed();
        else if (nome == QLatin1String("protocol_id"))
          dados.Protocolo = texto.trimmed();
        else if (nome == QLatin1String("protocol_date"))
          dados.Data = LerDataProtocolo(texto);
      });
    } else if (xml.name() == QLatin1String("body")) {
      LerFilhos(xml, [&](const QString &nome, const QString &texto) {
        if (nome == QLatin1String("info"))
          dados.Info = texto.trimmed();
      });
    } else {
      // Other elements are skipped whole, including any footer-like fields nested in them.
      xml.skipCurrentElement();
    }
  }
  // Even fields read before the error are discarded.
  if (xml.hasError()) {
    // A damaged document counts as one without the footer fields.
    dados = TDadosProtocolo();
  }
  return true;
}

namespace {

// Whether the signed content carries a footer value as a whole field: the
// value not glued to letters or digits on either side.
bool ConteudoTemCampo(const QByteArray &conteudo, const QString &valor) {
  // The value is compared as UTF-8 bytes. Only ASCII letters and digits count as glued. For
  // example, "123" is found in "id 123," but not in "A123" or "1234".
  const QByteArray v = valor.toUtf8();
  auto alfanumerico = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  // Every occurrence is tried, starting one byte past the previous match, so a glued first match
  // does not hide a later whole one.
  for (qsizetype p = conteudo.indexOf(v); p >= 0; p = conteudo.indexOf(v, p + 1)) {
    const bool antes = p == 0 || !alfanumerico(conteudo.at(p - 1));
    const qsizetype fim = p + v.size();
    const bool depois = fim >= conteudo.size() || !alfanumerico(conteudo.at(fim));
    if (antes && depois)
      return true;
  }
  return false;
}

} // namespace

// Returns an empty string on success, and otherwise the message of the first failed step, with
// detalhe explaining the certificate and signature failures. The order is: required footer fields,
// configured certificate, signature, signed content, guide, file row, existing protocol, then the
// update.
QString RegistrarProtocolo(const TDadosProtocolo &dados, QString *detalhe, bool *assinanteConferido, bool substituir,
                           QString *protocoloAnterior) {
  if (assinanteConferido)
    *assinanteConferido = false;
  // Fields left empty by LerArquivoProtocolo, including those of a damaged document, stop here.
  if (dados.Assinatura.isEmpty() || dados.Identificador.isEmpty() || dados.Protocolo.isEmpty())
    return "FE0385"_msg;
  // The signature must be sound, its signer trusted when a certificate is
  // configured, and what it signs must be this protocol: a signed message
  // lifted from another protocol says nothing about this footer.
  const QString certificado = CertificadoConfiavelProtocolo();
  if (!certificado.isEmpty()) {
    // A setting that names no readable file is the configuration's fault,
    // not the protocol's.
    QFile arquivo(certificado);
    // The path must exist, be a file and open for reading. The detail separates a missing path, a
    // folder and an open error.
    if (!QFileInfo(certificado).isFile() || !arquivo.open(QIODevice::ReadOnly)) {
      if (detalhe)
        *detalhe = QStringLiteral("CERTIFICADO_BELVO=%1: %2")
                       .arg(QDir::toNativeSeparators(certificado),
                            !QFileInfo::exists(certificado) ? QStringLiteral("arquivo inexistente")
                            : QFileInfo(certificado).isDir() ? QStringLiteral("é uma pasta, não um arquivo")
                                                             : arquivo.errorString());
      return "FE1906"_msg;
    }
  }
  QByteArray conteudo;
  // The signed content comes back in conteudo for the field checks below.
  if (!ConferirAssinaturaProtocolo(dados.Assinatura, detalhe, &conteudo, certificado))
    return "FE0491"_msg;
  // Both identifiers must appear as whole fields. The detail lists every one that does not, joined
  // with " nem ".
  QStringList ausentes;
  if (!ConteudoTemCampo(conteudo, dados.Identificador))
    ausentes << QStringLiteral("content_id %1").arg(dados.Identificador);
  if (!ConteudoTemCampo(conteudo, dados.Protocolo))
    ausentes << QStringLiteral("protocol_id %1").arg(dados.Protocolo);
  if (!ausentes.isEmpty()) {
    if (detalhe)
      *detalhe = QStringLiteral("o conteúdo assinado não é o deste protocolo (não contém %1)")
                     .arg(ausentes.join(QStringLiteral(" nem ")));
    return "FE0491"_msg;
  }
  // The guide of the file must exist: FE0486 when it is absent, FE0144 when the lookup failed.
  TGuiaEmpresa guia;
  if (!guia.LocalizarPorArquivo(dados.Identificador))
    return guia.Mensagem.isEmpty() ? "FE0486"_msg : "FE0144"_msg;
  TProtocolo protocolo;
  protocolo.Identificador = dados.Identificador;
  // Loading the row keeps its other stored columns, because AlterarProtocolo rewrites all of them.
  if (!protocolo.LocalizarPorIdentificador())
    return protocolo.Mensagem.isEmpty() ? "FE0487"_msg : "FE0144"_msg;
  // A file has one protocol: another one replaces it only when asked to.
  if (!substituir && !protocolo.Protocolo.trimmed().isEmpty() && protocolo.Protocolo.trimmed() != dados.Protocolo) {
    if (protocoloAnterior)
      *protocoloAnterior = protocolo.Protocolo.trimmed();
    return "FE1191"_msg;
  }
  // A file with no protocol, or the same protocol again, reaches here without substituir.
  // Registering the same protocol again rewrites it with this date.
  protocolo.Protocolo = dados.Protocolo;
  protocolo.DataEnvio = dados.Data;
  // The update is deferred within this transaction, and Confirmar commits it.
  TTransacao transacao;
  if (!protocolo.AlterarProtocolo())
    return "FE0144"_msg;
  transacao.Confirmar();
  // Set only on success, and true only when a certificate was configured and so checked.
  if (assinanteConferido)
    *assinanteConferido = !certificado.isEmpty();
  return QString();
}
