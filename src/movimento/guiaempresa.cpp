/*
 * Reads and writes rows of QHBTBG08_GUIA_TOTALIZADORA for one company guide. CarregarCampos copies
 * the current row into the object's fields and its owned TEmpresa. The Localizar methods build
 * SELECTs from SqlSelect and SqlFrom and load them through Consultar. Every write goes through
 * Executar, which queues the statement on the session's deferred command path. An optional
 * in-memory set of stored keys (m_chaves), filled by ConhecerChaves, lets the two Gravar methods
 * choose between INSERT and UPDATE without a query. Inserts and key moves keep that set current,
 * while a failed statement or a delete by condition drops it, so ExisteChave falls back to asking
 * the database.
 */
#include "movimento/guiaempresa.h"

#include "base/codigos.h"
#include "cadastro/endereco.h"
#include "movimento/apoiomovimento.h"
#include "movimento/guiatrabalhador.h"
#include "util/utilitarios.h"

using movimento::DataCampo;
using movimento::NumeroSql;

namespace {
// A key as the column compares it (trailing blanks do not count); empty for
// a blank key, which the statements write as Null: never stored, never found.
QString ChaveComparada(const QString &chave) {
  // Only trailing spaces are dropped by Normalizada: "123  " becomes "123", while "   " becomes
  // empty. ExisteChave never reports an empty key as stored, even if the set holds one.
  return chave.trimmed().isEmpty() ? QString() : TGuiasExistentes::Normalizada(chave);
}
} // namespace

// The company object exists before the qualified call, which runs this class's own Inicializar and
// sets the SELECT and FROM texts that every Localizar method concatenates.
TGuiaEmpresa::TGuiaEmpresa() : m_empresa(std::make_unique<TEmpresa>()) { TGuiaEmpresa::Inicializar(); }

TGuiaEmpresa::~TGuiaEmpresa() = default;

// Resets the scalar fields and the query texts only; the company's fields and the known-key set
// stay as they are.
void TGuiaEmpresa::Inicializar() {
  Mensagem.clear();
  Chave.clear();
  IdentificadorArquivo.clear();
  Banco.clear();
  Agencia.clear();
  DataProcessamento = NullDate;
  DataQuitacao = NullDate;
  DataRecolhimento = NullDate;
  Total = 0;
  // These column names are the ones CarregarCampos reads by name, and the text
  // LocalizarPorCodigosBarras searches to accept an ordering column.
  SqlSelect = QStringLiteral(
      "SELECT GUIAEMP.CO_BARRAS, GUIAEMP.NU_IDENTIFICADOR_ARQUIVO, GUIAEMP.NU_TIPO_INSCRICAO_GUIA, "
      "GUIAEMP.NU_INSCRICAO_GUIA, GUIAEMP.NO_RAZAO_SOCIAL, GUIAEMP.DE_LOGRADOURO, GUIAEMP.NU_DDD, "
      "GUIAEMP.NU_TELEFONE, GUIAEMP.NU_CEP, GUIAEMP.NO_BAIRRO, GUIAEMP.NO_LOCALIDADE, "
      "GUIAEMP.SG_UF_GUIA_TOTALIZADORA, GUIAEMP.NU_FPAS_GUIA, GUIAEMP.NU_SIMPLES_GUIA, GUIAEMP.NU_CNAE_GUIA, "
      "GUIAEMP.NU_BANCO, GUIAEMP.NU_AGENCIA, GUIAEMP.DT_RECOLHIMENTO, GUIAEMP.DT_PROCESSAMENTO, "
      "GUIAEMP.DT_QUITACAO, GUIAEMP.VR_TOTAL_RECOLHIDO");
  SqlFrom = QStringLiteral("FROM QHBTBG08_GUIA_TOTALIZADORA GUIAEMP ");
}

void TGuiaEmpresa::LiberarAssociados() {}

void TGuiaEmpresa::CarregarCampos() {
  // The base class loads first; the fields below are then read by column name from the row it
  // positioned.
  TNegocio::CarregarCampos();
  // The key and the file identifier are kept trimmed, which is the form the INSERTs write and
  // ExisteChave compares.
  Chave = Campo(QStringLiteral("CO_BARRAS")).AsString().trimmed();
  IdentificadorArquivo = Campo(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
  TEmpresa &e = *m_empresa;
  e.TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSCRICAO_GUIA")).AsInteger();
  e.Inscricao = Campo(QStringLiteral("NU_INSCRICAO_GUIA")).AsString();
  e.RazaoSocial = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  e.DDD = Campo(QStringLiteral("NU_DDD")).AsString();
  e.Telefone = Campo(QStringLiteral("NU_TELEFONE")).AsString();
  TEndereco &end = e.Endereco();
  end.Logradouro = Campo(QStringLiteral("DE_LOGRADOURO")).AsString();
  end.CEP = Campo(QStringLiteral("NU_CEP")).AsString();
  end.Bairro = Campo(QStringLiteral("NO_BAIRRO")).AsString();
  end.Localidade = Campo(QStringLiteral("NO_LOCALIDADE")).AsString();
  end.UF = Campo(QStringLiteral("SG_UF_GUIA_TOTALIZADORA")).AsString();
  e.FPAS = Campo(QStringLiteral("NU_FPAS_GUIA")).AsString();
  // The SIMPLES indicator is narrowed from the column's integer to the company's short field.
  e.Simples = static_cast<short>(Campo(QStringLiteral("NU_SIMPLES_GUIA")).AsInteger());
  e.CNAE = Campo(QStringLiteral("NU_CNAE_GUIA")).AsString();
  Banco = Campo(QStringLiteral("NU_BANCO")).AsString();
  Agencia = Campo(QStringLiteral("NU_AGENCIA")).AsString();
  DataRecolhimento = DataCampo(Campo(QStringLiteral("DT_RECOLHIMENTO")));
  DataProcessamento = DataCampo(Campo(QStringLiteral("DT_PROCESSAMENTO")));
  DataQuitacao = DataCampo(Campo(QStringLiteral("DT_QUITACAO")));
  // The three dates go through DataCampo, so a Null column gives the empty date that
  // FormatarDataSql later writes back as Null.
  Total = Campo(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat();
}

bool TGuiaEmpresa::Consultar(const QString &sql) {
  // A failed query leaves "0144" as the message, and the method answers false.
  return ConsultarECarregar(movimento::Sessao(Sessao), sql, "0144"_msg);
}

// True means the statement was queued, not that it was applied; nothing here waits for it to run.
bool TGuiaEmpresa::Executar(const QString &sql) {
  Mensagem.clear();
  try {
    // Nobody reads the count: within a closing the statement is queued on the
    // thread of its transaction.
    movimento::Sessao(Sessao).ExecutarComandoAdiado(sql, QStringLiteral("gravação da guia da empresa"));
    return true;
  } catch (const std::exception &) {
    // After a failure the key set may no longer match the table, so it is dropped and later checks
    // query the database.
    m_chaves.reset();
    Mensagem = "0144"_msg;
    return false;
  }
}

void TGuiaEmpresa::ConhecerChaves() {
  // The set is cleared before the query, so if AbrirConsulta throws, the object is left with no
  // set rather than a stale one.
  m_chaves.reset();
  const auto d = movimento::Sessao(Sessao).AbrirConsulta(
      QStringLiteral("SELECT CO_BARRAS FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS IS NOT NULL"));
  QSet<QString> chaves;
  chaves.reserve(d->RecordCount());
  for (d->First(); !d->Eof(); d->Next())
    chaves.insert(ChaveComparada(d->Campo(0).AsString()));
  m_chaves = std::move(chaves);
}

bool TGuiaEmpresa::LocalizarPorCodigoBarras(const QString &chave) {
  // An exact equality on CO_BARRAS, so at most the rows carrying that literal key are loaded.
  return Consultar(SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral(" ") +
                   QStringLiteral("WHERE GUIAEMP.CO_BARRAS = ") + Utilitarios().FormatarTextoSql(chave));
}

bool TGuiaEmpresa::LocalizarPorCodigosBarras(const QStringList &chaves, const QString &coluna) {
  QStringList condicoes;
  // Each key becomes one equality; the list is joined with OR into a single WHERE clause.
  for (const QString &c : chaves)
    condicoes << QStringLiteral(" GUIAEMP.CO_BARRAS = ") + Utilitarios().FormatarTextoSql(c);
  // The ordering column is a name of this class's own SELECT list.
  QString ordem = coluna.trimmed().toUpper();
  // The upper-cased name must appear after "GUIAEMP." in the SELECT text and have no space. For
  // example, "nu_banco" is accepted as NU_BANCO, while "DT_QUITACAO DESC" falls back to CO_BARRAS.
  if (!SqlSelect.contains(QStringLiteral("GUIAEMP.") + ordem) || ordem.contains(QLatin1Char(' ')))
    ordem = QStringLiteral("CO_BARRAS");
  return Consultar(SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral(" WHERE ") +
                   condicoes.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY GUIAEMP.") + ordem);
}

bool TGuiaEmpresa::LocalizarPorArquivo(const QString &identificador) {
  if (!Consultar(SqlSelect + QStringLiteral(" ") + SqlFrom + QStringLiteral(" ") +
                 QStringLiteral("WHERE GUIAEMP.NU_IDENTIFICADOR_ARQUIVO = ") +
                 Utilitarios().FormatarTextoSql(identificador)))
    return false;
  // False covers both a failed query and a file with no guide; on true the first guide found is
  // loaded.
  return !DataSet->IsEmpty();
}

std::unique_ptr<TDataSet> TGuiaEmpresa::LinhasArquivo(const QString &identificador, TIbxUtils *sessao) {
  // A blank identifier answers null without opening any query.
  if (identificador.trimmed().isEmpty())
    return nullptr;
  // Static and independent of the object's state; the lines come back in NU_LINHA order on the
  // connection movimento::Sessao gives for the session argument.
  return movimento::Sessao(sessao).AbrirConsulta(
      QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QHBTBG14_OCORRENCIA_GUIA WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
      Utilitarios().FormatarTextoSql(identificador) + QStringLiteral(" ") + QStringLiteral("ORDER BY NU_LINHA"));
}

bool TGuiaEmpresa::ExisteChave() {
  // With a known-key set, the answer comes from memory in compared form, and a blank key is never
  // reported as existing.
  if (m_chaves) {
    const QString chave = ChaveComparada(Chave);
    return !chave.isEmpty() && m_chaves->contains(chave);
  }
  // Without the set, one SELECT per call asks the database for the key as it stands.
  const auto d = movimento::Sessao(Sessao).AbrirConsulta(
      QStringLiteral("SELECT CO_BARRAS FROM QHBTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = ") +
      Utilitarios().FormatarTextoSql(Chave));
  return !d->IsEmpty();
}

bool TGuiaEmpresa::GravarGuiaGerada() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  TEmpresa &e = *m_empresa;
  TEndereco &end = e.Endereco();
  try {
    // Existence is decided before any statement, so the branch below is chosen against the state
    // before this write.
    const bool existe = ExisteChave();
    const QString tipo = QString::number(e.TipoInscricao);
    const QString inscricao = NumeroSql(e.InscricaoFormatada());
    const QString simples = QString::number(e.Simples);
    // Only a non-blank key that is not yet stored is inserted; every other case goes to the UPDATE
    // below.
    if (!Chave.trimmed().isEmpty() && !existe) {
      // Incluida adds the trimmed key to the set only when Executar queued the INSERT; bank and
      // agency are written Null here.
      return Incluida(Executar(
          QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                         "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NU_DDD, "
                         "NU_TELEFONE, NU_CEP, NO_BAIRRO, NO_LOCALIDADE, SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, "
                         "NU_SIMPLES_GUIA, NU_CNAE_GUIA, NU_BANCO, NU_AGENCIA, DT_RECOLHIMENTO, DT_QUITACAO, "
                         "DT_PROCESSAMENTO, VR_TOTAL_RECOLHIDO) VALUES (") +
          QStringList{u.FormatarTextoSql(Chave.trimmed()), u.FormatarTextoSql(IdentificadorArquivo), tipo, inscricao,
                      u.FormatarTextoSql(e.RazaoSocial), u.FormatarTextoSql(end.Logradouro), NumeroSql(e.DDD),
                      NumeroSql(e.Telefone), NumeroSql(end.CEP), u.FormatarTextoSql(end.Bairro),
                      u.FormatarTextoSql(end.Localidade), u.FormatarTextoSql(end.UF), NumeroSql(e.FPAS), simples,
                      NumeroSql(e.CNAE), QStringLiteral("Null"), QStringLiteral("Null"),
                      u.FormatarDataSql(DataRecolhimento), u.FormatarDataSql(DataQuitacao),
                      u.FormatarDataSql(DataProcessamento), u.FormatarValorPonto(Total)}
              .join(QStringLiteral(", ")) +
          QStringLiteral(")")), Chave.trimmed());
    }
    // The UPDATE rewrites the company data, the dates and the total for the key, but leaves
    // CO_BARRAS and NU_IDENTIFICADOR_ARQUIVO untouched. It also sets bank and agency back to Null.
    return Executar(
        QStringLiteral("UPDATE QHBTBG08_GUIA_TOTALIZADORA SET NU_TIPO_INSCRICAO_GUIA = ") + tipo +
        QStringLiteral(", NU_INSCRICAO_GUIA = ") + inscricao + QStringLiteral(", NO_RAZAO_SOCIAL = ") +
        u.FormatarTextoSql(e.RazaoSocial) + QStringLiteral(", DE_LOGRADOURO = ") + u.FormatarTextoSql(end.Logradouro) +
        QStringLiteral(", NU_DDD = ") + NumeroSql(e.DDD) + QStringLiteral(", NU_TELEFONE = ") + NumeroSql(e.Telefone) +
        QStringLiteral(", NU_CEP = ") + NumeroSql(end.CEP) + QStringLiteral(", NO_BAIRRO = ") +
        u.FormatarTextoSql(end.Bairro) + QStringLiteral(", NO_LOCALIDADE = ") + u.FormatarTextoSql(end.Localidade) +
        QStringLiteral(", SG_UF_GUIA_TOTALIZADORA = ") + u.FormatarTextoSql(end.UF) +
        QStringLiteral(", NU_FPAS_GUIA = ") + NumeroSql(e.FPAS) + QStringLiteral(", NU_SIMPLES_GUIA = ") + simples +
        QStringLiteral(", NU_CNAE_GUIA = ") + NumeroSql(e.CNAE) +
        QStringLiteral(", NU_BANCO = Null, NU_AGENCIA = Null, DT_RECOLHIMENTO = ") +
        u.FormatarDataSql(DataRecolhimento) + QStringLiteral(", DT_QUITACAO = ") + u.FormatarDataSql(DataQuitacao) +
        QStringLiteral(", DT_PROCESSAMENTO = ") + u.FormatarDataSql(DataProcessamento) +
        QStringLiteral(", VR_TOTAL_RECOLHIDO = ") + u.FormatarValorPonto(Total) +
        QStringLiteral(" WHERE CO_BARRAS = ") + u.FormatarTextoSql(Chave));
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

bool TGuiaEmpresa::GravarGuiaProcessada() {
  Mensagem.clear();
  // A blank key answers false at once, with no message set.
  if (Chave.trimmed().isEmpty())
    return false;
  const TUtilitarios &u = Utilitarios();
  TEmpresa &e = *m_empresa;
  TEndereco &end = e.Endereco();
  try {
    // For a stored guide, only bank, agency and the three dates change; the company data and the
    // total keep their stored values.
    if (ExisteChave())
      return Executar(QStringLiteral("UPDATE QHBTBG08_GUIA_TOTALIZADORA SET NU_BANCO         = ") +
                      NumeroSql(Banco) + QStringLiteral(", NU_AGENCIA       = ") + NumeroSql(Agencia) +
                      QStringLiteral(", DT_RECOLHIMENTO  = ") + u.FormatarDataSql(DataRecolhimento) +
                      QStringLiteral(", DT_QUITACAO      = ") + u.FormatarDataSql(DataQuitacao) +
                      QStringLiteral(", DT_PROCESSAMENTO = ") + u.FormatarDataSql(DataProcessamento) +
                      QStringLiteral(" WHERE CO_BARRAS = ") + u.FormatarTextoSql(Chave));
    // A guide not yet stored is inserted with the bank and agency, but without VR_TOTAL_RECOLHIDO.
    return Incluida(Executar(
        QStringLiteral("INSERT INTO QHBTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                       "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NU_DDD, "
                       "NU_TELEFONE, NU_CEP, NO_BAIRRO, NO_LOCALIDADE, SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, "
                       "NU_SIMPLES_GUIA, NU_CNAE_GUIA, NU_BANCO, NU_AGENCIA, DT_RECOLHIMENTO, DT_QUITACAO, "
                       "DT_PROCESSAMENTO) VALUES (") +
        QStringList{u.FormatarTextoSql(Chave.trimmed()), u.FormatarTextoSql(IdentificadorArquivo),
                    QString::number(e.TipoInscricao), NumeroSql(e.InscricaoFormatada()),
                    u.FormatarTextoSql(e.RazaoSocial), u.FormatarTextoSql(end.Logradouro), NumeroSql(e.DDD),
                    NumeroSql(e.Telefone), NumeroSql(end.CEP), u.FormatarTextoSql(end.Bairro),
                    u.FormatarTextoSql(end.Localidade), u.FormatarTextoSql(end.UF), NumeroSql(e.FPAS),
                    QString::number(e.Simples), NumeroSql(e.CNAE), NumeroSql(Banco), NumeroSql(Agencia),
                    u.FormatarDataSql(DataRecolhimento), u.FormatarDataSql(DataQuitacao),
                    u.FormatarDataSql(DataProcessamento)}
            .join(QStringLiteral(", ")) +
        QStringLiteral(")")), Chave.trimmed());
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    return false;
  }
}

// Passes the statement's result through unchanged, so callers can wrap Executar in it.
bool TGuiaEmpresa::Incluida(bool incluida, const QString &chave) {
  if (incluida && m_chaves)
    m_chaves->insert(ChaveComparada(chave));
  return incluida;
}

bool TGuiaEmpresa::AtualizarCodigoBarras(const QString &chaveAnterior, const QString &chaveNova, double total) {
  const TUtilitarios &u = Utilitarios();
  // The rows of the old key, if any, take the new one.
  if (m_chaves) {
    const QString anterior = ChaveComparada(chaveAnterior);
    const QString nova = ChaveComparada(chaveNova);
    if (!anterior.isEmpty() && m_chaves->remove(anterior) && !nova.isEmpty())
      m_chaves->insert(nova);
  }
  // The WHERE uses the previous key as given, and the total is rewritten together with the key.
  return Executar(QStringLiteral("UPDATE QHBTBG08_GUIA_TOTALIZADORA SET  CO_BARRAS          = ") +
                  u.FormatarTextoSql(chaveNova) + QStringLiteral(",") + QStringLiteral("VR_TOTAL_RECOLHIDO = ") +
                  u.FormatarValorPonto(total) + QStringLiteral(" ") + QStringLiteral("WHERE CO_BARRAS = ") +
                  u.FormatarTextoSql(chaveAnterior));
}

bool TGuiaEmpresa::ExcluirGuias(const QString &condicao) {
  // Which keys an arbitrary condition removes is not known here, so the whole set is dropped; an
  // empty condition deletes every row of the table.
  m_chaves.reset();
  return Executar(QStringLiteral("DELETE FROM QHBTBG08_GUIA_TOTALIZADORA ") + condicao);
}

bool TGuiaEmpresa::ExcluirGuia() {
  // Removes the guide of the loaded key, which also drops the known-key set through ExcluirGuias.
  return ExcluirGuias(QStringLiteral("WHERE CO_BARRAS = ") + Utilitarios().FormatarTextoSql(Chave));
}

bool TGuiaEmpresa::ExcluirGuiasArquivo(const QString &identificador) {
  // Removes every guide of one file, matched by NU_IDENTIFICADOR_ARQUIVO.
  return ExcluirGuias(QStringLiteral("WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                      Utilitarios().FormatarTextoSql(identificador));
}
