/*
 * Maintains rows of QHBTBG05_ALTERACAO_CADASTRAL for one employment link. The text fields are
 * loaded from a result set or filled from a key, and the SQL text is built from them with Numero
 * and Citado. RegistrarAlteracaoNome records a pending name change, with confirmation 'N', only
 * when the stored name differs; it updates a pending row or inserts one. ResolverAlteracao later
 * settles it inside a transaction. Most write methods answer false instead of raising, but
 * ConfirmarAlteracao raises to its caller. The associated worker is loaded lazily and dropped by
 * LiberarAssociados.
 */
#include "cadastro/alteracaocadastral.h"

#include "base/codigos.h"
#include "cadastro/trabalhador.h"
#include "util/utilitarios.h"

namespace {

// A numeric key text as it goes into a statement: its number, or Null.
QString Numero(const QString &texto) {
  // Empty or blank text gives the unquoted keyword Null; otherwise the trimmed text goes through
  // TextoParaInteiro64, so only the number it yields reaches the statement, for example " 123 "
  // gives 123.
  const QString t = texto.trimmed();
  if (t.isEmpty())
    return QStringLiteral("Null");
  return QString::number(Utilitarios().TextoParaInteiro64(t));
}

QString Citado(const QString &texto) {
  // Doubles each single quote inside, so O'Neil becomes 'O''Neil'.
  QString t = texto;
  return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TAlteracaoCadastral::TAlteracaoCadastral() { Inicializar(); }

TAlteracaoCadastral::~TAlteracaoCadastral() = default;

void TAlteracaoCadastral::Inicializar() {
  Mensagem.clear();
  TipoInscricao.clear();
  Inscricao.clear();
  PIS.clear();
  Categoria.clear();
  // NullDate marks "no admission"; ExcluirAlteracoes adds the date condition only when Admissao >
  // 0.
  Admissao = NullDate;
  TipoAlteracao.clear();
  ConteudoAnterior.clear();
  Confirmacao.clear();
  EmpresaBelvo.clear();
  EmpregadoBelvo.clear();
  // Drops any cached worker, so a reused object does not carry the previous record's worker.
  LiberarAssociados();
  SqlSelect = QStringLiteral("SELECT ALTCAD.NU_TIPO_INSO_EMPRA, ALTCAD.NU_INSCRICAO, ALTCAD.NU_PIS, ALTCAD.NU_CATEGORIA, "
                             "ALTCAD.DT_ADMISSAO_VINCULO, ALTCAD.NU_TIPO_ALTERACAO, ALTCAD.DE_CONTEUDO_ANTERIOR, "
                             "ALTCAD.IC_CONFIRMACAO, ALTCAD.NU_EMPRESA_BELVO_ALT_CADASTRAL, "
                             "ALTCAD.NU_EMPREGADO_BELVO_ALT_CDSTL ");
  SqlFrom = QStringLiteral("FROM QHBTBG05_ALTERACAO_CADASTRAL ALTCAD ");
}

void TAlteracaoCadastral::LiberarAssociados() { m_trabalhador.reset(); }

void TAlteracaoCadastral::CarregarCampos() {
  TNegocio::CarregarCampos();
  TipoInscricao = Campo(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsString();
  Inscricao = Campo(QStringLiteral("NU_INSCRICAO")).AsString();
  PIS = Campo(QStringLiteral("NU_PIS")).AsString();
  Categoria = Campo(QStringLiteral("NU_CATEGORIA")).AsString();
  Admissao = LerData(Campo(QStringLiteral("DT_ADMISSAO_VINCULO")));
  TipoAlteracao = Campo(QStringLiteral("NU_TIPO_ALTERACAO")).AsString();
  ConteudoAnterior = Campo(QStringLiteral("DE_CONTEUDO_ANTERIOR")).AsString();
  Confirmacao = Campo(QStringLiteral("IC_CONFIRMACAO")).AsString().trimmed();
  EmpresaBelvo = Campo(QStringLiteral("NU_EMPRESA_BELVO_ALT_CADASTRAL")).AsString();
  EmpregadoBelvo = Campo(QStringLiteral("NU_EMPREGADO_BELVO_ALT_CDSTL")).AsString();
}

// Created on the first call and cached until LiberarAssociados, even if PIS changes later; without
// CarregaAssociados the worker is returned unloaded.
TTrabalhador *TAlteracaoCadastral::Trabalhador() {
  if (!m_trabalhador) {
    m_trabalhador = std::make_unique<TTrabalhador>();
    if (CarregaAssociados)
      m_trabalhador->LocalizarPorPIS(Utilitarios().TextoParaInteiro64(PIS));
  }
  return m_trabalhador.get();
}

bool TAlteracaoCadastral::Incluir() {
  try {
    Sessao->ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, "
                       "NU_EMPRESA_BELVO_ALT_CADASTRAL, NU_EMPREGADO_BELVO_ALT_CDSTL) VALUES (") +
        Numero(TipoInscricao) + QStringLiteral(", ") + Numero(Inscricao) + QStringLiteral(", ") + Numero(PIS) +
        QStringLiteral(", ") + Numero(Categoria) + QStringLiteral(", ") +
        Utilitarios().FormatarDataSql(Admissao, true) + QStringLiteral(", ") + Numero(TipoAlteracao) +
        QStringLiteral(", ") + Citado(ConteudoAnterior) + QStringLiteral(", ") + Citado(Confirmacao) +
        QStringLiteral(", ") + Numero(EmpresaBelvo) + QStringLiteral(", ") + Numero(EmpregadoBelvo) +
        QStringLiteral(")"));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TAlteracaoCadastral::Atualizar() {
  const TUtilitarios &u = Utilitarios();
  // The key is built from the trimmed text fields; the WHERE also requires the current alteration
  // type and employee number, so only rows that match all of them change.
  const TChaveVinculo chave{u.TextoParaInteiro(TipoInscricao.trimmed()), u.TextoParaInteiro64(Inscricao.trimmed()),
                            u.TextoParaInteiro64(PIS.trimmed()), u.TextoParaInteiro(Categoria.trimmed()), Admissao};
  try {
    Sessao->ExecutarComando(
        QStringLiteral("UPDATE QHBTBG05_ALTERACAO_CADASTRAL SET DE_CONTEUDO_ANTERIOR = ") + Citado(ConteudoAnterior) +
        QStringLiteral(", IC_CONFIRMACAO = ") + Citado(Confirmacao) +
        QStringLiteral(", NU_EMPRESA_BELVO_ALT_CADASTRAL = ") + Numero(EmpresaBelvo) +
        QStringLiteral(", NU_EMPREGADO_BELVO_ALT_CDSTL = ") + Numero(EmpregadoBelvo) + QStringLiteral(" WHERE ") +
        CondicaoChaveVinculo(chave) + QStringLiteral(" AND NU_TIPO_ALTERACAO = ") + Numero(TipoAlteracao) +
        QStringLiteral(" AND NU_EMPREGADO_BELVO_ALT_CDSTL = ") + Numero(EmpregadoBelvo));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Looks for a row of this link with alteration type 406; the employee-number filter is added only
// when EmpregadoBelvo is set. A failed query answers false, which sends RegistrarAlteracaoNome to
// Incluir.
bool TAlteracaoCadastral::AlteracaoPendente() {
  const TUtilitarios &u = Utilitarios();
  const TChaveVinculo chave{u.TextoParaInteiro(TipoInscricao.trimmed()), u.TextoParaInteiro64(Inscricao.trimmed()),
                            u.TextoParaInteiro64(PIS.trimmed()), u.TextoParaInteiro(Categoria.trimmed()), Admissao};
  QString sql = QStringLiteral("SELECT NU_TIPO_INSO_EMPRA FROM QHBTBG05_ALTERACAO_CADASTRAL  WHERE ") +
                CondicaoChaveVinculo(chave) + QStringLiteral("  AND NU_TIPO_ALTERACAO      = 406  ");
  if (!EmpregadoBelvo.trimmed().isEmpty())
    sql += QStringLiteral(" AND NU_EMPREGADO_BELVO_ALT_CDSTL = ") + Numero(EmpregadoBelvo);
  try {
    return !Sessao->AbrirConsulta(sql)->IsEmpty();
  } catch (const std::exception &) {
    return false;
  }
}

// With todas, every row of the table is deleted; otherwise type and inscription always filter, and
// PIS, category, alteration type and admission each filter only when set.
bool TAlteracaoCadastral::ExcluirAlteracoes(bool todas) {
  QString sql = QStringLiteral("DELETE FROM QHBTBG05_ALTERACAO_CADASTRAL ");
  if (!todas) {
    sql += QStringLiteral("WHERE NU_TIPO_INSO_EMPRA = ") + Numero(TipoInscricao) +
           QStringLiteral(" AND NU_INSCRICAO = ") + Numero(Inscricao);
    if (!PIS.trimmed().isEmpty())
      sql += QStringLiteral(" AND NU_PIS = ") + Numero(PIS);
    if (!Categoria.trimmed().isEmpty())
      sql += QStringLiteral(" AND NU_CATEGORIA = ") + Numero(Categoria);
    if (!TipoAlteracao.trimmed().isEmpty())
      sql += QStringLiteral(" AND NU_TIPO_ALTERACAO = ") + Numero(TipoAlteracao);
    if (Admissao > 0)
      sql += QStringLiteral(" AND DT_ADMISSAO_VINCULO = ") + Utilitarios().FormatarDataSql(Admissao, true);
  }
  try {
    Sessao->ExecutarComando(sql);
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Compares both names in upper case; when no worker has that PIS the answer is false.
bool TAlteracaoCadastral::NomeConfere(const QString &nome, qint64 pis) {
  auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                                 QString::number(pis));
  if (d->IsEmpty())
    return false;
  return d->Campo(QStringLiteral("NO_EMPREGADO")).AsString().toUpper() == nome.toUpper();
}

bool TAlteracaoCadastral::RegistrarAlteracaoNome(const TChaveVinculo &chave, const QString &nomeBanco,
                                                 qint64 empresaBelvo, qint64 empregadoBelvo) {
  try {
    // When the stored name already equals the one given, there is nothing to record and the answer
    // is true.
    if (NomeConfere(nomeBanco, chave.Pis))
      return true;
    auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT NO_EMPREGADO FROM QHBTBG03_EMPREGADO WHERE NU_PIS = ") +
                                   QString::number(chave.Pis));
    TipoInscricao = QString::number(chave.TipoInscricao);
    Inscricao = QString::number(chave.Inscricao);
    PIS = QString::number(chave.Pis);
    Categoria = QString::number(chave.Categoria);
    Admissao = chave.Admissao;
    TipoAlteracao = QString::number(TipoAlteracaoNome);
    // The name currently stored becomes the previous content; it is empty when the PIS has no
    // worker.
    ConteudoAnterior = d->IsEmpty() ? QString() : d->Campo(QStringLiteral("NO_EMPREGADO")).AsString();
    Confirmacao = QStringLiteral("N");
    EmpresaBelvo = QString::number(empresaBelvo);
    EmpregadoBelvo = QString::number(empregadoBelvo);
  } catch (const std::exception &) {
    return false;
  }
  // Kept outside the try because each of these three methods catches its own errors.
  return AlteracaoPendente() ? Atualizar() : Incluir();
}

QString TAlteracaoCadastral::Condicao(int tipo, int categoria, double admissao, qint64 pis, qint64 inscricao) const {
  // Starts with " WHERE " so that callers can append further " AND " conditions.
  return QStringLiteral(" WHERE ") + CondicaoChaveVinculo({tipo, inscricao, pis, categoria, admissao});
}

void TAlteracaoCadastral::ConfirmarAlteracao(int tipo, int categoria, QChar resposta, const QString &nome,
                                             double admissao, qint64 pis, qint64 inscricao) {
  const QString c = Condicao(tipo, categoria, admissao, pis, inscricao);
  // The 'N' answer writes the given name to QHBTBG03_EMPREGADO and deletes every alteration row of
  // the link.
  if (resposta == QLatin1Char('N')) {
    Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG03_EMPREGADO SET NO_EMPREGADO = ") + Citado(nome) +
                            QStringLiteral(" WHERE NU_PIS = ") + QString::number(pis));
    Sessao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG05_ALTERACAO_CADASTRAL") + c);
    return;
  }
  auto d = Sessao->AbrirConsulta(QStringLiteral("SELECT NU_EMPREGADO_BELVO FROM QHBTBG10_CONTA_EMPREGADO_QUAV") + c +
                                 QStringLiteral(" AND NO_EMPREGADO = ") + Citado(nome));
  // The employee number registered under that name on the link; it is 0 when none is found.
  const qint64 empregadoBelvo = d->IsEmpty() ? 0 : d->Campo(QStringLiteral("NU_EMPREGADO_BELVO")).AsInt64();
  // The matching row is marked 'S' before the delete, so only the rows still at 'N' are removed.
  Sessao->ExecutarComando(QStringLiteral("UPDATE QHBTBG05_ALTERACAO_CADASTRAL SET IC_CONFIRMACAO = 'S' ") + c +
                          QStringLiteral(" AND NU_EMPREGADO_BELVO_ALT_CDSTL = ") +
                          Utilitarios().FormatarInteiro64Sql(empregadoBelvo));
  Sessao->ExecutarComando(QStringLiteral("DELETE FROM QHBTBG05_ALTERACAO_CADASTRAL") + c +
                          QStringLiteral(" AND IC_CONFIRMACAO = 'N' "));
}

bool TAlteracaoCadastral::ResolverAlteracao(const TChaveVinculo &chave, QChar resposta, const QString &nome) {
  Mensagem.clear();
  QString nomeFinal = nome;
  // Only the 'N' answer validates the name; ValidarNome may rewrite Nome, and the rewritten value
  // is what gets written.
  if (resposta == QLatin1Char('N')) {
    TTrabalhador trabalhador;
    trabalhador.Nome = nome;
    if (!trabalhador.ValidarNome()) {
      Mensagem = trabalhador.Mensagem;
      return false;
    }
    nomeFinal = trabalhador.Nome;
  }
  try {
    // ConfirmarAlteracao's updates and deletes run inside this transaction, and Confirmar is
    // reached only when all of them succeeded.
    TTransacao transacao(Sessao);
    ConfirmarAlteracao(chave.TipoInscricao, chave.Categoria, resposta, nomeFinal, chave.Admissao, chave.Pis,
                       chave.Inscricao);
    transacao.Confirmar();
    return true;
  } catch (const std::exception &) {
    // Any failure gives message 0144; the exception's own text is not kept.
    Mensagem = "0144"_msg;
    return false;
  }
}
