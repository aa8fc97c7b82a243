/*
 * Reads and writes the rows of QHBTBG18_INCONSISTENCIA_ARQUIVO, joined to the message table for
 * their text, through the session and data set of the TNegocio base. Carregar builds its query
 * from SqlSelect and SqlFrom, which Inicializar sets once, then filters by FiltroTipo and orders
 * the rows. Each Carregar* variant sets the filter and then calls Carregar, and CarregarCampos
 * copies the current row into the public fields. Gravar inserts the fields as a new row, but only
 * after it checks that the message code exists. RegistrarFechamento clears the fields, fills them
 * for a closing-time problem and hands them to Gravar.
 */
#include "app/inconsistencia.h"

#include "util/utilitarios.h"

// Called from the constructor, this runs TInconsistencia's own Inicializar whatever a subclass
// overrides, so every field starts cleared.
TInconsistencia::TInconsistencia() { Inicializar(); }

TInconsistencia::~TInconsistencia() = default;

void TInconsistencia::Inicializar() {
  SqlSelect = QStringLiteral("SELECT ARQ.*, ERRO.DE_MENSAGEM ");
  SqlFrom = QStringLiteral("FROM QHBTBG18_INCONSISTENCIA_ARQUIVO ARQ "
                           "LEFT JOIN QHBTBT13_MENSAGEM_SISTEMA ERRO ON ERRO.NU_MENSAGEM = ARQ.NU_MENSAGEM ");
  // Limpar leaves FiltroTipo as it is, so a filter set before Inicializar survives it.
  Limpar();
}

void TInconsistencia::Limpar() {
  CodigoMensagem = 0;
  TipoArquivo = 0;
  Registro.clear();
  Linha = 0;
  ConteudoCampo.clear();
  TipoInscricaoEmpresa.clear();
  InscricaoEmpresa.clear();
  Pis.clear();
  NomeEmpregado.clear();
  DataAdmissao.clear();
  Categoria.clear();
  TipoInscricaoResponsavel.clear();
  InscricaoResponsavel.clear();
  NumeroInconsistencia = 0;
  RazaoSocialResponsavel.clear();
  RazaoSocialEmpresa.clear();
  DescricaoMensagem.clear();
}

void TInconsistencia::LiberarAssociados() {
  // The kind filter outlives the clearing of the fields, so a later Carregar reads the same file
  // kind again.
  const QString filtro = FiltroTipo;
  Limpar();
  FiltroTipo = filtro;
}

void TInconsistencia::CarregarCampos() {
  TNegocio::CarregarCampos();
  CodigoMensagem = Campo(QStringLiteral("NU_MENSAGEM")).AsInteger();
  TipoArquivo = Campo(QStringLiteral("NU_ARQUIVO")).AsInteger();
  Registro = Campo(QStringLiteral("CO_REGISTRO")).AsString();
  Linha = Campo(QStringLiteral("NU_LINHA_ERRO")).AsInteger();
  ConteudoCampo = Campo(QStringLiteral("DE_CONTEUDO_CAMPO")).AsString();
  TipoInscricaoEmpresa = Campo(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")).AsString();
  InscricaoEmpresa = Campo(QStringLiteral("NU_INSCRICAO_EMPRESA")).AsString();
  Pis = Campo(QStringLiteral("CO_PIS_INCONSISTENCIA")).AsString();
  NomeEmpregado = Campo(QStringLiteral("NO_EMPREGADO")).AsString();
  const TCampo adm = Campo(QStringLiteral("DT_ADMISSAO_INCONSISTENCIA"));
  // Stored in the same eight-digit form that Gravar reads back, for example 5 March 2021 becomes
  // "05032021". A NULL column leaves the field empty.
  DataAdmissao = adm.IsNull() ? QString() : DataParaQDate(adm.AsDateTime()).toString(QStringLiteral("ddMMyyyy"));
  Categoria = Campo(QStringLiteral("CO_CATEGORIA_INCONSISTENCIA")).AsString();
  TipoInscricaoResponsavel = Campo(QStringLiteral("NU_TIPO_INSCRICAO_RSPNL_INCNA")).AsString();
  InscricaoResponsavel = Campo(QStringLiteral("NU_INSCRICAO_RSPNL_INCNA")).AsString();
  NumeroInconsistencia = Campo(QStringLiteral("NU_INCONSISTENCIA")).AsInteger();
  RazaoSocialResponsavel = Campo(QStringLiteral("NO_RAZAO_SOCIAL_RSPNL_INCNA")).AsString();
  RazaoSocialEmpresa = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  DescricaoMensagem = Campo(QStringLiteral("DE_MENSAGEM")).AsString();
}

bool TInconsistencia::Excluir() {
  try {
    // This deletes every row of the file kind in TipoArquivo, not only the current row. Any
    // exception from the session makes Excluir return false.
    Sessao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = ") +
                            QString::number(TipoArquivo));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

int TInconsistencia::Gravar(TComando *comando) {
  TUtilitarios &u = Utilitarios();
  auto q = [&u](const QString &s) {
    // Quoted with its quotes doubled, kept as it is (an empty text stays '').
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  };
  try {
    // Result 396 means nothing is inserted when the code is missing from
    // QHBTBT13_MENSAGEM_SISTEMA. A failure of this query gives 0, the same as a failed insert.
    if (Sessao->AbrirConsulta(QStringLiteral("SELECT NU_MENSAGEM FROM QHBTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = ") +
                              QString::number(CodigoMensagem))
            ->IsEmpty())
      return 396;
  } catch (const std::exception &) {
    return 0;
  }
  // The admission date's 8 digits read as dd/mm/yyyy; empty or not a date gives NULL.
  QString mascarada;
  const QString dig = DataAdmissao.trimmed();
  if (!dig.isEmpty())
    mascarada = dig.mid(0, 2) + QLatin1Char('/') + dig.mid(2, 2) + QLatin1Char('/') + dig.mid(4, 4);
  double adm = u.TextoParaData(mascarada, false);
  if (adm == DataInvalida)
    adm = NullDate;
  const QString sql =
      QStringLiteral("INSERT INTO QHBTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA,  NU_MENSAGEM, NU_ARQUIVO, "
                     "CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NU_TIPO_INSCRICAO_RSPNL_INCNA, "
                     "NU_INSCRICAO_RSPNL_INCNA, NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_TIPO_INSCRICAO_EMPRESA, "
                     "NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, "
                     "CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO) VALUES (") +
      QStringLiteral("GEN_ID(GEN_QHBTBG18_ARQUIVO_ID, 1), ") + QString::number(CodigoMensagem) +
      QStringLiteral(", ") + QString::number(TipoArquivo) + QStringLiteral(", ") + q(Registro) +
      QStringLiteral(", ") + u.FormatarInteiroSql(Linha) + QStringLiteral(", ") +
      q(u.AjustarTamanhoBrancos(ConteudoCampo, 70, false)) + QStringLiteral(", ") + q(TipoInscricaoResponsavel) +
      QStringLiteral(", ") + q(InscricaoResponsavel) + QStringLiteral(", ") + q(RazaoSocialResponsavel) +
      QStringLiteral(", ") + q(TipoInscricaoEmpresa) + QStringLiteral(", ") + u.FormatarTextoSql(InscricaoEmpresa) +
      QStringLiteral(", ") + q(RazaoSocialEmpresa) + QStringLiteral(", ") + q(Pis) + QStringLiteral(", ") +
      u.FormatarDataSql(adm, true, false) + QStringLiteral(", ") + q(Categoria) + QStringLiteral(", ") +
      q(NomeEmpregado) + QStringLiteral(")");
  try {
    // With no command given, the row goes through the session's autonomous command. An exception
    // here turns into the result 0.
    Sessao->ExecutarComando(sql, comando ? comando : &Sessao->ComandoAutonomo());
    return 1;
  } catch (const std::exception &) {
    return 0;
  }
}

void TInconsistencia::Carregar() {
  QString sql = SqlSelect + SqlFrom;
  // The filter is trimmed and read as an integer, so "2 " selects kind 2. A non-numeric filter
  // reads as 0, which is none of the kinds in TTipoArquivoInconsistencia. SqlFrom ends in a space,
  // so the WHERE clause joins it correctly.
  if (!FiltroTipo.trimmed().isEmpty())
    sql += QStringLiteral("WHERE ARQ.NU_ARQUIVO = ") + QString::number(FiltroTipo.trimmed().toInt());
  sql += QStringLiteral(" ORDER BY ARQ.NU_INCONSISTENCIA, ARQ.NU_INSCRICAO_EMPRESA, ARQ.NO_EMPREGADO, "
                        "ARQ.NU_ARQUIVO, ARQ.CO_REGISTRO, ARQ.NU_LINHA_ERRO");
  DefinirDataSet(Sessao->AbrirConsulta(sql));
  // The data set is positioned on its first row only when the query returned rows.
  if (!ObterDataSet()->IsEmpty())
    Primeiro();
}

void TInconsistencia::CarregarFolha() { FiltroTipo = QStringLiteral("1"); Carregar(); }
void TInconsistencia::CarregarSaldo() { FiltroTipo = QStringLiteral("2"); Carregar(); }
bool TInconsistencia::CarregarFechamento() {
  FiltroTipo = QStringLiteral("3");
  Carregar();
  // True when the closing of a collection has recorded at least one problem.
  return !ObterDataSet()->IsEmpty();
}
void TInconsistencia::CarregarGuiasRecolhimento() { FiltroTipo = QStringLiteral("4"); Carregar(); }
void TInconsistencia::CarregarGuiasProcessadas() { FiltroTipo = QStringLiteral("5"); Carregar(); }

bool TInconsistencia::RegistrarFechamento(const QString &codigoMensagem, const QString &tipoInscricaoResponsavel,
                                          const QString &nomeEmpregado, const QString &dataAdmissao,
                                          const QString &categoria, const QString &pis,
                                          const QString &razaoSocialEmpresa, const QString &inscricaoEmpresa,
                                          const QString &tipoInscricaoEmpresa,
                                          const QString &razaoSocialResponsavel,
                                          const QString &inscricaoResponsavel) {
  try {
    // Limpar clears the row number, line, record code and field content, so a closing entry
    // carries none of them.
    Limpar();
    bool ok = false;
    // The code must read as an integer once trimmed. An empty or non-numeric text returns false
    // before anything is written.
    CodigoMensagem = codigoMensagem.trimmed().toInt(&ok);
    if (!ok)
      return false;
    TipoArquivo = tiFechamento;
    TipoInscricaoResponsavel = tipoInscricaoResponsavel;
    NomeEmpregado = nomeEmpregado;
    DataAdmissao = dataAdmissao;
    Categoria = categoria;
    Pis = pis;
    RazaoSocialEmpresa = razaoSocialEmpresa;
    InscricaoEmpresa = inscricaoEmpresa;
    TipoInscricaoEmpresa = tipoInscricaoEmpresa;
    RazaoSocialResponsavel = razaoSocialResponsavel;
    InscricaoResponsavel = inscricaoResponsavel;
    // Only result 1 counts as success, so a missing message code (396) and a failed insert (0)
    // both give false.
    return Gravar() == 1;
  } catch (const std::exception &) {
    return false;
  }
}
