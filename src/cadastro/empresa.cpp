/*
 * Reads, writes and checks company rows, which share their table with the declarant's row. Every
 * read shows only rows in state 'E' or 'A'. Each public method clears Mensagem, sends SQL through
 * Conexao(Sessao), turns any std::exception into "0144" and returns whether Mensagem stayed empty;
 * Excluir also rethrows. Incluir turns a declarant row ('R') into a company, and Excluir turns an
 * 'A' row back into 'R' instead of deleting it. The checks use Referencias when it is set and
 * otherwise query the reference tables.
 */
#include "cadastro/empresa.h"

#include "base/codigos.h"
#include "cadastro/referenciascadastro.h"
#include "cadastro/regrascadastro.h"
#include "cadastro/trabalhador.h"
#include "cadastro/vinculo.h"
#include "util/utilitarios.h"

namespace {

// FPAS codes with a fixed meaning in the checks.
constexpr int FpasDomestico = 868;
// With FPAS 582 or 639, ValidarSimples accepts only Simples 1 or 5. Simples 4 is allowed only with
// FPAS 604 and a CEI inscription.
constexpr int FpasRural582 = 582;
constexpr int FpasRural639 = 639;
constexpr int FpasConstrucao604 = 604;

} // namespace

// The qualified call runs this class's Inicializar, which resets the base fields first and then
// the company's own fields.
TEmpresa::TEmpresa() { TEmpresa::Inicializar(); }

void TEmpresa::Inicializar() {
  TEstabelecimento::Inicializar();
  CNAE.clear();
  FPAS.clear();
  RazaoSocial.clear();
  Simples = 0;
  SaldoEmpresa = 0.0;
}

void TEmpresa::CarregarCampos() {
  TEstabelecimento::CarregarCampos();
  CNAE = Campo(QStringLiteral("NU_IBGE")).AsString();
  FPAS = Campo(QStringLiteral("FPAS")).AsString();
  RazaoSocial = Campo(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
  Simples = static_cast<short>(Campo(QStringLiteral("SIMPLES")).AsInteger());
  // Only the query in CarregarEmpresasComSaldo returns SALDO_EMPRESA, so rows from every other
  // query load a balance of 0.
  SaldoEmpresa = PossuiCampo(QStringLiteral("SALDO_EMPRESA")) ? Campo(QStringLiteral("SALDO_EMPRESA")).AsFloat() : 0.0;
}

// Declarant-only rows in state 'R' are left out of every query that uses this condition.
QString TEmpresa::CondicaoEstado() const { return QStringLiteral("EMP.IC_ESTADO_EMPRESA IN ('E','A')"); }

QString TEmpresa::OrdemPadrao() const {
  return QStringLiteral(" ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO");
}

// ----- queries

bool TEmpresa::LocalizarEmpresa(int tipo, qint64 inscricao) {
  // When no row matches, the call still returns true but loads no fields, so the fields keep their
  // previous values. Callers must check DataSet->IsEmpty().
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  try {
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(
        SqlSelect + SqlFrom + QStringLiteral("WHERE ") + CondicaoEstado() +
        QStringLiteral(" AND EMP.NU_TIPO_INSO_EMPRA = ") + u.FormatarInteiroSql(tipo) +
        QStringLiteral(" AND EMP.NU_INSCRICAO = ") + u.FormatarInteiro64Sql(inscricao)));
    if (!DataSet->IsEmpty())
      CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::CarregarEmpresas() {
  Mensagem.clear();
  try {
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(SqlSelect + SqlFrom + QStringLiteral("WHERE ") + CondicaoEstado() +
                                                 OrdemPadrao()));
    if (!DataSet->IsEmpty())
      CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::LocalizarPorNome(const QString &parte) {
  Mensagem.clear();
  try {
    // The text is wrapped in '%' on both sides, so an empty parte matches every company name.
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(
        SqlSelect + SqlFrom + QStringLiteral("WHERE ") + CondicaoEstado() +
        QStringLiteral(" AND EMP.NO_RAZAO_SOCIAL LIKE ") +
        Utilitarios().FormatarTextoSql(QLatin1Char('%') + parte + QLatin1Char('%')) + OrdemPadrao()));
    if (!DataSet->IsEmpty())
      Primeiro();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::CarregarEmpresasComVinculos() {
  Mensagem.clear();
  try {
    // Lists only the companies that have at least one bond row. The literal state test selects the
    // same rows as CondicaoEstado.
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(
        SqlSelect + SqlFrom + QStringLiteral(" WHERE EMP.IC_ESTADO_EMPRESA IN ('E','A')") +
        QStringLiteral(" AND EXISTS (SELECT VINC.NU_INSCRICAO FROM QHBTBG04_VINCULO_EMPREGATICIO VINC "
                       "WHERE VINC.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA "
                       "AND VINC.NU_INSCRICAO = EMP.NU_INSCRICAO)") +
        OrdemPadrao()));
    if (!DataSet->IsEmpty())
      CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::CarregarEmpresasComSaldo(int tipo, qint64 inscricao, qint64 pis, const QString &ordem,
                                        bool semFiltros) {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  // The test on TRAB in the WHERE clause also drops companies that have no account row, because
  // NULL <> 3 is not true.
  QString sql = SqlSelect + QStringLiteral(", SUM(TRAB.VR_SALDO_RESCISORIO) AS SALDO_EMPRESA ") + SqlFrom +
                QStringLiteral("LEFT JOIN QHBTBG10_CONTA_EMPREGADO_QUAV TRAB "
                               "ON TRAB.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA "
                               "AND TRAB.NU_INSCRICAO = EMP.NU_INSCRICAO WHERE ") +
                CondicaoEstado() + QStringLiteral(" AND TRAB.NU_SITUACAO_CONTA_EMPREGADO <> 3");
  // With semFiltros all three filters are ignored. Otherwise a value of 0 or less leaves its
  // filter out.
  if (!semFiltros) {
    if (tipo > 0)
      sql += QStringLiteral(" AND EMP.NU_TIPO_INSO_EMPRA = ") + u.FormatarInteiroSql(tipo);
    if (inscricao > 0)
      sql += QStringLiteral(" AND EMP.NU_INSCRICAO = ") + u.FormatarInteiro64Sql(inscricao);
    if (pis > 0)
      sql += QStringLiteral(" AND TRAB.NU_PIS = ") + u.FormatarInteiro64Sql(pis);
  }
  // Grouping by every company column gives one summed balance per company. HAVING then drops
  // companies whose sum is negative or NULL.
  sql += QStringLiteral(" GROUP BY EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL, EMP.NU_SIMPLES, "
                        "EMP.SG_UF, EMP.NU_IBGE, EMP.NU_INSS, EMP.DE_LOGRADOURO, EMP.NO_BAIRRO, EMP.NU_CEP, "
                        "EMP.NO_LOCALIDADE, EMP.NU_DDD, EMP.NU_TELEFONE, EMP.IC_ESTADO_EMPRESA, EMP.NO_CONTATO, "
                        "EMP.CO_ENDERECO_VIRTUAL_CONTATO HAVING SUM(TRAB.VR_SALDO_RESCISORIO) >= 0 ");
  // ordem is added to the statement exactly as given, so it must be valid SQL for the ORDER BY
  // clause.
  if (!ordem.trimmed().isEmpty())
    sql += QStringLiteral("ORDER BY ") + ordem;
  try {
    DefinirDataSet(Conexao(Sessao).AbrirConsulta(sql));
    CarregarCampos();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

// Searches only the rows already loaded and compares NU_INSCRICAO but not the inscription type. On
// a match it loads that row, and otherwise it leaves the cursor at the end. Empty text returns
// false without touching the data set.
bool TEmpresa::LocalizarInscricaoCarregada(const QString &inscricao) {
  if (inscricao.isEmpty())
    return false;
  const TUtilitarios &u = Utilitarios();
  const qint64 procurada = u.TextoParaInteiro64(inscricao.trimmed());
  TDataSet &d = DadosObrigatorios();
  d.First();
  while (!d.Eof() && !d.IsEmpty()) {
    if (d.Campo(QStringLiteral("NU_INSCRICAO")).AsInt64() == procurada) {
      CarregarCampos();
      return true;
    }
    d.Next();
  }
  return false;
}

int TEmpresa::ContarVinculosCategoria(int tipo, int categoria, bool igual, qint64 inscricao) {
  if (Referencias) {
    // A negative count means Referencias cannot answer, so the count falls back to the database
    // query.
    const int n = Referencias->VinculosCategoria(tipo, inscricao, categoria, igual);
    if (n >= 0)
      return n;
  }
  const TUtilitarios &u = Utilitarios();
  // This query has no try block, so a database error reaches the caller. ValidarFPAS turns such an
  // error into "0144".
  auto d = Conexao(Sessao).AbrirConsulta(
      QStringLiteral("SELECT COUNT(NU_TIPO_INSO_EMPRA ) AS CONTA FROM QHBTBG04_VINCULO_EMPREGATICIO  WHERE "
                     "NU_TIPO_INSO_EMPRA   = ") +
      u.FormatarInteiroSql(tipo) + QStringLiteral(" AND NU_INSCRICAO = ") + u.FormatarInteiro64Sql(inscricao) +
      QStringLiteral(" AND NU_CATEGORIA ") + (igual ? QStringLiteral("= ") : QStringLiteral("<> ")) +
      u.FormatarInteiroSql(categoria));
  return d->Campo(QStringLiteral("CONTA")).AsInteger();
}

// ----- writes

bool TEmpresa::Incluir() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  try {
    TIbxUtils &c = Conexao(Sessao);
    // The key's state is read without the state filter, so a declarant row in state 'R' is found
    // too.
    auto estado = c.AbrirConsulta(
        QStringLiteral("SELECT EMP.IC_ESTADO_EMPRESA FROM QHBTBG02_EMPRESA EMP WHERE EMP.NU_TIPO_INSO_EMPRA = ") +
        SqlTipo() + QStringLiteral(" AND EMP.NU_INSCRICAO = ") + SqlInscricao());
    const QString atual =
        estado->IsEmpty() ? QString() : estado->Campo(QStringLiteral("IC_ESTADO_EMPRESA")).AsString().trimmed();
    // A company already registered under this key is refused with "0207".
    if (atual == QLatin1String("E") || atual == QLatin1String("A")) {
      Mensagem = "0207"_msg;
    } else if (atual == QLatin1String("R")) {
      // The declarant's own key: its row becomes the company too, keeping its
      // contact and e-mail. Both updates or neither.
      TTransacao transacao(&c);
      // If Atualizar fails, the method returns with Atualizar's message before Confirmar is
      // reached.
      if (!Atualizar())
        return false;
      // PromoverResponsavel changes every row in state 'R', not only the row with this key.
      if (!PromoverResponsavel()) {
        Mensagem = "0144"_msg;
        return false;
      }
      transacao.Confirmar();
    } else if (!estado->IsEmpty()) {
      // A row of the key in no known state cannot take a second one.
      Mensagem = "0207"_msg;
    } else {
      // A new key gets a row in state 'E' with no contact name. CNAE and FPAS are trimmed and
      // stored as numbers.
      TEndereco &e = Endereco();
      c.ExecutarComando(
          QStringLiteral("INSERT INTO QHBTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, SG_UF, NU_IBGE, "
                         "NU_INSS, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, NU_DDD, "
                         "NU_TELEFONE, NO_CONTATO, CO_ENDERECO_VIRTUAL_CONTATO, IC_ESTADO_EMPRESA) VALUES (") +
          SqlTipo() + QStringLiteral(", ") + SqlInscricao() + QStringLiteral(", ") + u.FormatarInteiroSql(Simples) +
          QStringLiteral(", ") + u.FormatarTextoSql(e.UF) + QStringLiteral(", ") +
          u.FormatarInteiro64Sql(u.TextoParaInteiro64(CNAE.trimmed())) + QStringLiteral(", ") +
          u.FormatarInteiroSql(u.TextoParaInteiro(FPAS.trimmed())) + QStringLiteral(", ") +
          u.FormatarTextoSql(RazaoSocial) + QStringLiteral(", ") + u.FormatarTextoSql(e.Logradouro) +
          QStringLiteral(", ") + u.FormatarTextoSql(e.Bairro) + QStringLiteral(", ") + SqlCep() +
          QStringLiteral(", ") + u.FormatarTextoSql(e.Localidade) + QStringLiteral(", ") + SqlDdd() +
          QStringLiteral(", ") + SqlTelefone() + QStringLiteral(", Null, ") + u.FormatarTextoSql(Email) +
          QStringLiteral(", 'E')"));
    }
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

// Updates only the data fields. The state, contact and e-mail columns are left as they are.
bool TEmpresa::Atualizar() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  try {
    TEndereco &e = Endereco();
    Conexao(Sessao).ExecutarComando(
        QStringLiteral("UPDATE QHBTBG02_EMPRESA SET NU_SIMPLES = ") + u.FormatarInteiroSql(Simples) +
        QStringLiteral(", SG_UF = ") + u.FormatarTextoSql(e.UF) + QStringLiteral(", NU_IBGE = ") +
        u.FormatarInteiro64Sql(u.TextoParaInteiro64(CNAE.trimmed())) + QStringLiteral(", NU_INSS = ") +
        u.FormatarInteiroSql(u.TextoParaInteiro(FPAS.trimmed())) + QStringLiteral(", NO_RAZAO_SOCIAL = ") +
        u.FormatarTextoSql(RazaoSocial) + QStringLiteral(", DE_LOGRADOURO = ") + u.FormatarTextoSql(e.Logradouro) +
        QStringLiteral(", NO_BAIRRO = ") + u.FormatarTextoSql(e.Bairro) + QStringLiteral(", NU_CEP = ") + SqlCep() +
        QStringLiteral(", NO_LOCALIDADE = ") + u.FormatarTextoSql(e.Localidade) + QStringLiteral(", NU_DDD = ") +
        SqlDdd() + QStringLiteral(", NU_TELEFONE = ") + SqlTelefone() + QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") +
        SqlTipo() + QStringLiteral(" AND NU_INSCRICAO = ") + SqlInscricao());
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::PromoverResponsavel() {
  try {
    Conexao(Sessao).ExecutarComando(
        QStringLiteral("UPDATE QHBTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A' WHERE IC_ESTADO_EMPRESA = 'R'"));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TEmpresa::RebaixarParaResponsavel() {
  try {
    // The row keeps only the declarant's data: the Simples, CNAE and FPAS columns are set to NULL.
    Conexao(Sessao).ExecutarComando(QStringLiteral("UPDATE QHBTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'R', "
                                                   "NU_SIMPLES = NULL, NU_IBGE = NULL, NU_INSS = NULL "
                                                   "WHERE IC_ESTADO_EMPRESA = 'A'"));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

bool TEmpresa::Excluir() {
  Mensagem.clear();
  try {
    TIbxUtils &c = Conexao(Sessao);
    // The bonds, the workers and the company row are removed in one transaction. A failure sets
    // "0144" and is rethrown, so the caller gets both the message and the exception.
    TTransacao transacao(&c);
    const QString chave = QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = ") + SqlTipo() +
                          QStringLiteral(" AND NU_INSCRICAO = ") + SqlInscricao();
    // Every bond of the company with its dependent rows, then every worker
    // left without any bond.
    TTrabalhador trabalhador;
    trabalhador.Vinculo()->TipoInscricao = TipoInscricao;
    trabalhador.Vinculo()->Inscricao = InscricaoNumero();
    trabalhador.ExcluirVinculos(true);
    // The state decides between removing the row and taking the declarant
    // back to 'R'; it is read from the row itself, not from what was loaded.
    auto estado = c.AbrirConsulta(QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QHBTBG02_EMPRESA") + chave);
    const QString atual =
        estado->IsEmpty() ? QString() : estado->Campo(QStringLiteral("IC_ESTADO_EMPRESA")).AsString().trimmed();
    if (atual == QLatin1String("E")) {
      // The statement repeats the 'E' test, so it cannot delete a row whose state changed after it
      // was read.
      c.ExecutarComando(QStringLiteral("DELETE FROM QHBTBG02_EMPRESA") + chave +
                        QStringLiteral(" AND IC_ESTADO_EMPRESA = 'E'"));
    } else if (atual == QLatin1String("A")) {
      // The failure is turned into an exception so that the catch block runs and Confirmar is
      // never reached.
      if (!RebaixarParaResponsavel())
        throw EBancoDados(QStringLiteral("Não foi possível retornar o responsável ao estado 'R'."));
    }
    transacao.Confirmar();
    // After the commit the loaded state follows the row: 'A' becomes 'R', a deleted 'E' row
    // becomes empty, and a missing row leaves Estado unchanged.
    if (!atual.isEmpty())
      Estado = atual == QLatin1String("A") ? QStringLiteral("R") : QString();
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
    throw;
  }
  return Mensagem.isEmpty();
}

// ----- checks

bool TEmpresa::ValidarCNAE() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString codigo = CNAE.trimmed();
  // An empty code gives "0019", a code that is not numeric or not found gives "0140", and a failed
  // query gives "0144".
  if (codigo.isEmpty()) {
    Mensagem = "0019"_msg;
  } else if (!u.EhNumerico(codigo)) {
    Mensagem = "0140"_msg;
  } else if (Referencias) {
    if (!Referencias->CnaeExiste(u.TextoParaInteiro64(codigo)))
      Mensagem = "0140"_msg;
  } else {
    try {
      auto d = Conexao(Sessao).AbrirConsulta(
          QStringLiteral("SELECT NU_IBGE FROM QHBTBT03_ATIVIDADE_CNAE_NIVEL_5 WHERE NU_IBGE = ") +
          u.FormatarInteiro64Sql(u.TextoParaInteiro64(codigo)));
      if (d->IsEmpty())
        Mensagem = "0140"_msg;
    } catch (const std::exception &) {
      Mensagem = "0144"_msg;
    }
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::ValidarFPAS() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const QString codigo = FPAS.trimmed();
  if (codigo.isEmpty()) {
    Mensagem = "0070"_msg;
    return false;
  }
  if (!u.EhNumerico(codigo)) {
    Mensagem = "0244"_msg;
    return false;
  }
  // The code is numeric at this point, so it can be compared with the fixed FPAS values below.
  const int fpas = u.TextoParaInteiro(codigo);
  try {
    TIbxUtils &c = Conexao(Sessao);
    // Each later check overwrites Mensagem, and only "0429" stops the checks. For example, an
    // unknown 868 on a company that is not CEI ends with "0226", not "0244".
    if (Referencias ? !Referencias->FpasExiste(fpas)
                    : c.AbrirConsulta(QStringLiteral("SELECT NU_INSS FROM QHBTBT01_FPAS WHERE NU_INSS = ") +
                                      u.FormatarTextoSql(codigo))
                          ->IsEmpty())
      Mensagem = "0244"_msg;
    // The domestic FPAS requires a CEI inscription.
    if (fpas == FpasDomestico && TipoInscricao != TipoInscricaoCei)
      Mensagem = "0226"_msg;
    // A company that is not domestic cannot keep bonds in the domestic category, so this check
    // stops at once.
    if (fpas != FpasDomestico &&
        ContarVinculosCategoria(TipoInscricao, CategoriaDomestico, true, InscricaoNumero()) > 0) {
      Mensagem = "0429"_msg;
      return false;
    }
    // A domestic company that has bonds in any other category gets "0432".
    if (fpas == FpasDomestico &&
        ContarVinculosCategoria(TipoInscricao, CategoriaDomestico, false, InscricaoNumero()) > 0)
      Mensagem = "0432"_msg;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  return Mensagem.isEmpty();
}

bool TEmpresa::ValidarSimples() {
  Mensagem.clear();
  const TUtilitarios &u = Utilitarios();
  const int fpas = u.TextoParaInteiro(FPAS.trimmed());
  // The checks do not stop early, so the last failing one sets Mensagem. For example, Simples 4
  // with FPAS 868 first gets "0123" and then ends with "0126".
  if (fpas == FpasDomestico && Simples != 1)
    Mensagem = "0123"_msg;
  if ((fpas == FpasRural582 || fpas == FpasRural639) && Simples != 1 && Simples != 5)
    Mensagem = "0124"_msg;
  try {
    if (Referencias ? !Referencias->SimplesExiste(Simples)
                    : Conexao(Sessao)
                          .AbrirConsulta(
                              QStringLiteral("SELECT NU_SIMPLES FROM QHBTBT02_TIPO_OPCAO_SIMPLES WHERE NU_SIMPLES = ") +
                              u.FormatarInteiroSql(Simples))
                          ->IsEmpty())
      Mensagem = "0213"_msg;
  } catch (const std::exception &) {
    Mensagem = "0144"_msg;
  }
  // Simples 4 is valid only for FPAS 604 with a CEI inscription. This check runs last, so it also
  // replaces a "0144" from the lookup above.
  if (Simples == 4 && (fpas != FpasConstrucao604 || TipoInscricao != TipoInscricaoCei))
    Mensagem = "0126"_msg;
  return Mensagem.isEmpty();
}
