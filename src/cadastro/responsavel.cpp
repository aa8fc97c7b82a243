/*
 * Reads and writes the declarant's row of QHBTBG02_EMPRESA and the collection opening row by
 * building SQL text on the base class's connection. The single-row writers catch the database
 * error and answer false. The loaders and Incluir also set "0144", and Incluir passes the error
 * on. Alterar chains AtualizarDados, AlterarEstado, ExcluirEstabelecimento and
 * AtualizarAberturaRecolhimento inside one TTransacao, so these are both standalone calls and its
 * steps. Each step takes its key either from the object's fields or from its arguments.
 */
#include "cadastro/responsavel.h"

#include "base/codigos.h"
#include "cadastro/regrascadastro.h"
#include "util/utilitarios.h"

// The qualified name picks this class's Inicializar statically, without virtual dispatch.
TResponsavel::TResponsavel() { TResponsavel::Inicializar(); }

void TResponsavel::Inicializar() { TEstabelecimento::Inicializar(); }

void TResponsavel::CarregarCampos() {
  TEstabelecimento::CarregarCampos();
  Contato = Campo(QStringLiteral("NO_CONTATO")).AsString();
  Email = Campo(QStringLiteral("CO_ENDERECO_VIRTUAL_CONTATO")).AsString();
}

bool TResponsavel::CarregarResponsavel() {
  Mensagem.clear();
  try {
    // The state filter finds the declarant whether it is only a declarant ('R') or also a company
    // ('A'). CarregarCampos also runs on an empty result, so the caller tells "none" apart by the
    // row count, not by the answer.
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(SqlSelect + SqlFrom +
                                                 QStringLiteral("WHERE EMP.IC_ESTADO_EMPRESA IN ('R', 'A')")));
    CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TResponsavel::Incluir() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  TEndereco &e = Endereco();
  try {
    // Columns and values are listed in the same order, and the new row always starts in state 'R'.
    // Text goes through FormatarTextoSql and the numeric parts through the object's Sql* helpers.
    Conexao(Sessao).ExecutarComando(
        QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, SG_UF, NO_RAZAO_SOCIAL, "
                       "DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, NU_DDD, NU_TELEFONE, NO_CONTATO, "
                       "CO_ENDERECO_VIRTUAL_CONTATO, IC_ESTADO_EMPRESA) VALUES (") +
        SqlTipo() + QStringLiteral(", ") + SqlInscricao() + QStringLiteral(", ") + u.FormatarTextoSql(e.UF) +
        QStringLiteral(", ") + u.FormatarTextoSql(RazaoSocial) + QStringLiteral(", ") +
        u.FormatarTextoSql(e.Logradouro) + QStringLiteral(", ") + u.FormatarTextoSql(e.Bairro) +
        QStringLiteral(", ") + SqlCep() + QStringLiteral(", ") + u.FormatarTextoSql(e.Localidade) +
        QStringLiteral(", ") + SqlDdd() + QStringLiteral(", ") + SqlTelefone() + QStringLiteral(", ") +
        u.FormatarTextoSql(Contato) + QStringLiteral(", ") + u.FormatarTextoSql(Email) + QStringLiteral(", 'R')"));
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    // The message is set before rethrowing so that a caller catching the error can still show it.
    // Alterar catches it and answers false.
    throw;
  }
  // Reached only when the insert ran, so the answer here is true.
  return Mensagem.isEmpty();
}

bool TResponsavel::AtualizarDados() {
  const TUtilitarios &u = Utilitarios();
  TEndereco &e = Endereco();
  try {
    // The key written in SET is the same one used in WHERE, so the row's key never changes here;
    // only the descriptive columns are rewritten.
    Conexao(Sessao).ExecutarComando(
        QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NU_TIPO_INSO_EMPRA = ") + SqlTipo() +
        QStringLiteral(", NU_INSCRICAO = ") + SqlInscricao() + QStringLiteral(", SG_UF = ") +
        u.FormatarTextoSql(e.UF) + QStringLiteral(", NO_RAZAO_SOCIAL = ") + u.FormatarTextoSql(RazaoSocial) +
        QStringLiteral(", DE_LOGRADOURO = ") + u.FormatarTextoSql(e.Logradouro) + QStringLiteral(", NO_BAIRRO = ") +
        u.FormatarTextoSql(e.Bairro) + QStringLiteral(", NU_CEP = ") + SqlCep() +
        QStringLiteral(", NO_LOCALIDADE = ") + u.FormatarTextoSql(e.Localidade) + QStringLiteral(", NU_DDD = ") +
        SqlDdd() + QStringLiteral(", NU_TELEFONE = ") + SqlTelefone() + QStringLiteral(", NO_CONTATO = ") +
        u.FormatarTextoSql(Contato) + QStringLiteral(", CO_ENDERECO_VIRTUAL_CONTATO = ") +
        u.FormatarTextoSql(Email) + QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + SqlTipo() +
        QStringLiteral(" AND NU_INSCRICAO = ") + SqlInscricao());
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TResponsavel::AlterarEstado(int tipo, qint64 inscricao, const QString &novo, const QString &anterior) {
  const TUtilitarios &u = Utilitarios();
  try {
    // The current state is part of the condition, so the row changes only while it still holds
    // anterior. A row in another state is left as it is and the call still answers true.
    Conexao(Sessao).ExecutarComando(
        QStringLiteral("UPDATE QHBTBG02_EMPRESA SET IC_ESTADO_EMPRESA = ") + u.FormatarTextoSql(novo) +
        QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + u.FormatarInteiroSql(tipo) +
        QStringLiteral(" AND IC_ESTADO_EMPRESA = ") + u.FormatarTextoSql(anterior) +
        QStringLiteral(" AND NU_INSCRICAO = ") + u.FormatarInteiro64Sql(inscricao));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TResponsavel::ExcluirEstabelecimento(int tipo, qint64 inscricao) {
  const TUtilitarios &u = Utilitarios();
  try {
    // Only the row of that key is deleted; no other table is touched.
    Conexao(Sessao).ExecutarComando(QStringLiteral("DELETE FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = ") +
                                    u.FormatarInteiroSql(tipo) + QStringLiteral(" AND NU_INSCRICAO = ") +
                                    u.FormatarInteiro64Sql(inscricao));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TResponsavel::AtualizarAberturaRecolhimento(int tipo, qint64 inscricao) {
  const TUtilitarios &u = Utilitarios();
  try {
    // There is no WHERE clause, so every row of the opening table is repointed to the given key.
    Conexao(Sessao).ExecutarComando(QStringLiteral("UPDATE QHBTBG01_ABERTURA_RECOLHIMENTO SET NU_TIPO_INSO_EMPRA = ") +
                                    u.FormatarInteiroSql(tipo) + QStringLiteral(", NU_INSCRICAO = ") +
                                    u.FormatarInteiro64Sql(inscricao));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TResponsavel::GravarDataPagamento() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // A date that does not convert to a valid QDate, such as NullDate, is written as NULL.
  const QString data = DataParaQDate(DataPagamento).isValid() ? u.FormatarDataSql(DataPagamento, true)
                                                              : QStringLiteral("NULL");
  try {
    TIbxUtils &c = Conexao(Sessao);
    auto d = c.AbrirConsulta(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA FROM QHBTBG01_ABERTURA_RECOLHIMENTO"));
    // Any row at all counts. An empty table gets one row inserted; otherwise the update has no
    // condition and rewrites every row with the date and the object's key.
    if (d->IsEmpty())
      c.ExecutarComando(QStringLiteral("INSERT INTO QHBTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                       "DT_PAGAMENTO) VALUES (") +
                        SqlTipo() + QStringLiteral(", ") + SqlInscricao() + QStringLiteral(", ") + data +
                        QStringLiteral(")"));
    else
      c.ExecutarComando(QStringLiteral("UPDATE QHBTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = ") + data +
                        QStringLiteral(", NU_TIPO_INSO_EMPRA = ") + SqlTipo() + QStringLiteral(", NU_INSCRICAO = ") +
                        SqlInscricao());
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TResponsavel::ValidarContato() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // The name checks run on the untrimmed text. Only once they pass is the contact trimmed and
  // stored back, so the repeat checks see the trimmed value: ' Ana  Maria ' becomes 'Ana  Maria'
  // and fails on the inner double blank with "0177".
  if (!u.NomeValido(Contato) || !u.EhAlfabetico(Contato)) {
    Mensagem = "0097"_msg;
    return false;
  }
  Contato = Contato.trimmed();
  if (LetraTripla(Contato) || Contato.contains(QLatin1String("  ")))
    Mensagem = "0177"_msg;
  return Mensagem.isEmpty();
}

bool TResponsavel::Alterar(const TChaveResponsavel &anterior) {
  Mensagem.clear();
  const QString estadoR = QStringLiteral("R");
  const QString estadoA = QStringLiteral("A");
  const QString estadoE = QStringLiteral("E");
  // Each step alone would leave the register with two declarants or none
  // when a later one failed: the whole move is one transaction (the caller's
  // when it holds one).
  try {
    // Confirmar at the end is the only commit point; every early return leaves the transaction
    // unconfirmed.
    TTransacao transacao(&Conexao(Sessao));
    const qint64 novaInscricao = InscricaoNumero();
    // A row already at the new key decides the branch: create the declarant, or move onto or
    // rewrite an existing row.
    auto existente = Conexao(Sessao).AbrirConsulta(
        QStringLiteral("SELECT NU_TIPO_INSO_EMPRA FROM QHBTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = ") + SqlTipo() +
        QStringLiteral(" AND NU_INSCRICAO = ") + SqlInscricao());
    if (existente->IsEmpty()) {
      // An inscription that nobody uses: a new declarant row; the previous
      // one stays on as a plain company or disappears.
      if (!Incluir() || !AtualizarAberturaRecolhimento(TipoInscricao, novaInscricao))
        return false;
      // A previous declarant that was also a company ('A') is demoted to a plain company 'E'. One
      // that was only a declarant ('R') has no company role, so its row is deleted.
      if (anterior.Estado != estadoR) {
        if (!AlterarEstado(anterior.TipoInscricao, anterior.Inscricao, estadoE, anterior.Estado))
          return false;
      } else if (!ExcluirEstabelecimento(anterior.TipoInscricao, anterior.Inscricao)) {
        return false;
      }
    } else {
      // When the inscription number is unchanged, the row found is the declarant's own and only
      // its columns are rewritten below.
      if (novaInscricao != anterior.Inscricao) {
        // The declarant moves onto an existing company, which becomes 'A'.
        if (!AtualizarAberturaRecolhimento(TipoInscricao, novaInscricao))
          return false;
        if (anterior.Estado != estadoR) {
          // Only a previous row still in 'A' is set to 'E', because the update matches on that
          // state.
          if (!AlterarEstado(anterior.TipoInscricao, anterior.Inscricao, estadoE, estadoA))
            return false;
        } else if (!ExcluirEstabelecimento(anterior.TipoInscricao, anterior.Inscricao)) {
          return false;
        }
        // The target company becomes 'A' only if it currently holds 'E'.
        if (!AlterarEstado(TipoInscricao, novaInscricao, estadoA, estadoE))
          return false;
      }
      if (!AtualizarDados())
        return false;
    }
    transacao.Confirmar();
  } catch (const std::exception &) {
    // Any thrown error, Incluir's included, ends here with false and without Confirmar.
    return false;
  }
  return true;
}
