/*
 * Builds three report models from database queries: one company's loaded balances with a total
 * row, the occurrences worked out per loaded account, and the worker lines of sent balance
 * requests. Each Montar clears Linhas, runs its queries through ConexaoGlobal and appends
 * TLinhaRelatorio rows, each a group label plus one cell per entry of Colunas. Each Imprimir calls
 * Montar and then MostrarRelatorio without using Montar's answer. Titulo and Colunas are set once
 * in each constructor, and Linhas is rebuilt by every Montar. TextoInscricaoRelatorio pads the
 * inscription and leaves the mask to TRelInconsistencia.
 */
#include "relatorios/relsaldo.h"

#include "base/codigos.h"
#include "cadastro/chavevinculo.h"
#include "dados/dbutils.h"
#include "relatorios/relinconsistencia.h"
#include "util/utilitarios.h"

#include <QHash>

namespace {

// Reads the field with LerData and gives it in the display format.
QString Data(const TCampo &c) { return Utilitarios().FormatarDataExibicao(LerData(c)); }

QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }

} // namespace

// Pads to 12 digits for type 2 and to 14 for any other type; for example, type 1 with 123 gives
// "00000000000123" before the mask.
QString TextoInscricaoRelatorio(int tipo, qint64 inscricao) {
  return TRelInconsistencia::TextoInscricao(QString::number(tipo),
                                            Utilitarios().PreencherZerosEsquerda(QString::number(inscricao),
                                                                                 tipo == 2 ? 12 : 14));
}

// ----- TRelSaldoEmpresa

QString TRelSaldoEmpresa::OrdemValida(const QString &ordem) {
  // Collapses the spaces and upper-cases the text, so "  no_empregado   desc " becomes the parts
  // NO_EMPREGADO and DESC.
  const QStringList partes = ordem.simplified().toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  static const QStringList colunas{QStringLiteral("NU_PIS"), QStringLiteral("NO_EMPREGADO"),
                                   QStringLiteral("DT_ADMISSAO_VINCULO"), QStringLiteral("VR_SALDO_RESCISORIO")};
  // Accepts one listed column, optionally followed by ASC or DESC; empty text, three or more words
  // or an unknown column gives empty, so only these tokens reach the ORDER BY.
  if (partes.isEmpty() || partes.size() > 2 || !colunas.contains(partes.first()) ||
      (partes.size() == 2 && partes.at(1) != QLatin1String("ASC") && partes.at(1) != QLatin1String("DESC")))
    return QString();
  // Rejoins the parts with single spaces, for example "NO_EMPREGADO DESC".
  return partes.join(QLatin1Char(' '));
}

TRelSaldoEmpresa::TRelSaldoEmpresa() {
  Titulo = QStringLiteral("SALDO RESCISÓRIO POR EMPRESA");
  Colunas = {{QStringLiteral("PIS/PASEP"), 72},
             {QStringLiteral("NOME"), 178},
             {QStringLiteral("ADMISSÃO"), 58, Qt::AlignHCenter},
             {QStringLiteral("CAT"), 26, Qt::AlignHCenter},
             {QStringLiteral("SALDO RESCISÓRIO"), 86, Qt::AlignRight},
             {QStringLiteral("DT. CRÉD. JUROS"), 72, Qt::AlignHCenter}};
}

bool TRelSaldoEmpresa::Montar(int tipoInscricao, qint64 inscricao, const QString &ordem) {
  // Resets the rows and counters, so calling Montar again on the same object starts from zero.
  Linhas.clear();
  Total = 0;
  Quantidade = 0;
  TIbxUtils *c = ConexaoGlobal();
  auto emp = c->AbrirConsulta(QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QHBTBG02_EMPRESA WHERE "
                                             "NU_TIPO_INSO_EMPRA = ") +
                              QString::number(tipoInscricao) + QStringLiteral(" AND NU_INSCRICAO = ") +
                              QString::number(inscricao));
  // When the company is not found, the header still appears, with a blank name.
  const QString razao = emp->IsEmpty() ? QString() : emp->Campo(0).AsString().trimmed();
  RotuloCabecalho = QStringLiteral("EMPRESA: ") + TextoInscricaoRelatorio(tipoInscricao, inscricao) +
                    QStringLiteral(" - ") + razao;
  // The subject uses the unmasked inscription number followed by the name.
  Assunto = QString::number(inscricao) + QStringLiteral(" ") + razao;
  // The orders the consultation screen offers; anything else is refused.
  QString o = OrdemValida(ordem);
  if (o.isEmpty())
    o = QStringLiteral("NU_PIS");
  // The query gives the merged name the alias NOME, so "NO_EMPREGADO DESC" becomes "NOME DESC";
  // the other columns stay as written.
  o.replace(QStringLiteral("NO_EMPREGADO"), QStringLiteral("NOME"));
  // The LEFT JOIN keeps accounts that have no employee record, which then show the account's own
  // name; accounts in situation 3 are left out.
  auto d = c->AbrirConsulta(
      QStringLiteral("SELECT C.NU_PIS, COALESCE(E.NO_EMPREGADO, C.NO_EMPREGADO) AS NOME, C.DT_ADMISSAO_VINCULO, "
                     "C.NU_CATEGORIA, C.VR_SALDO_RESCISORIO, C.DT_CREDITO_JUROS "
                     "FROM QHBTBG10_CONTA_EMPREGADO_QUAV C LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = C.NU_PIS "
                     "WHERE C.NU_TIPO_INSO_EMPRA = ") +
      QString::number(tipoInscricao) + QStringLiteral(" AND C.NU_INSCRICAO = ") + QString::number(inscricao) +
      QStringLiteral(" AND C.NU_SITUACAO_CONTA_EMPREGADO <> 3 ORDER BY ") + o);
  for (d->First(); !d->Eof(); d->Next()) {
    // The raw value is summed before it is formatted, so the total does not build on display text.
    const double saldo = d->Campo(4).AsCurrency();
    Total += saldo;
    ++Quantidade;
    // The group label is empty, so the rows are not grouped; the category is padded to 2 digits,
    // so 5 shows as "05".
    Linhas << TLinhaRelatorio{QString(),
                              {TRelInconsistencia::TextoPis(d->Campo(0).AsString()), d->Campo(1).AsString().trimmed(),
                               Data(d->Campo(2)),
                               QStringLiteral("%1").arg(d->Campo(3).AsInteger(), 2, 10, QLatin1Char('0')),
                               Valor(saldo), Data(d->Campo(5))}};
  }
  // Returns before the total row, so an empty report has no total line.
  if (Linhas.isEmpty())
    return false;
  // The sum goes through TruncarCasas with 2 places, and only then is the total row added. Only
  // the name and balance cells are filled: 3 accounts give "TOTAL DA EMPRESA (3 conta(s))".
  Total = Utilitarios().TruncarCasas(2, Total);
  Linhas << TLinhaRelatorio{QString(),
                            {QString(), QStringLiteral("TOTAL DA EMPRESA (%1 conta(s))").arg(Quantidade), QString(),
                             QString(), Valor(Total), QString()}};
  return true;
}

bool TRelSaldoEmpresa::Imprimir(int tipoInscricao, qint64 inscricao, const QString &ordem) {
  // The preview is asked for whether or not Montar found rows.
  Montar(tipoInscricao, inscricao, ordem);
  return MostrarRelatorio(*this);
}

// ----- TRelOcorrenciaSaldo

TRelOcorrenciaSaldo::TRelOcorrenciaSaldo() {
  Titulo = QStringLiteral("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO");
  Colunas = {{QStringLiteral("PIS/PASEP"), 74},
             {QStringLiteral("NOME"), 190},
             {QStringLiteral("ADMISSÃO"), 58, Qt::AlignHCenter},
             {QStringLiteral("CAT"), 26, Qt::AlignHCenter},
             {QStringLiteral("OCORRÊNCIA"), 420, Qt::AlignLeft, true, true}};
}

bool TRelOcorrenciaSaldo::Montar() {
  Linhas.clear();
  TIbxUtils *c = ConexaoGlobal();
  // The texts for codes 233 to 237 are loaded on each Montar; a code missing from the table shows
  // only "0233 - " and no text.
  QHash<int, QString> mensagens;
  auto m = c->AbrirConsulta(QStringLiteral("SELECT NU_MENSAGEM, DE_MENSAGEM FROM QHBTBT13_MENSAGEM_SISTEMA "
                                           "WHERE NU_MENSAGEM BETWEEN 233 AND 237"));
  for (m->First(); !m->Eof(); m->Next())
    mensagens.insert(m->Campo(0).AsInteger(), m->Campo(1).AsString());
  // The inner join keeps only accounts that have a matching employment link. IS NOT DISTINCT FROM
  // lets two null admission dates match, and links in movement state 2 or 3 are dropped. The order
  // keeps each company's rows together.
  auto d = c->AbrirConsulta(QStringLiteral(
      "SELECT C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL, C.NU_SITUACAO_CONTA_EMPRESA, "
      "SIT.DE_SITUACAO_CONTA_EMPRESA, C.NU_PIS, E.NO_EMPREGADO AS NOME_CADASTRO, C.NO_EMPREGADO AS NOME_BANCO, "
      "C.DT_ADMISSAO_VINCULO, C.NU_CATEGORIA, C.NU_SITUACAO_PIS, C.NU_SITUACAO_CONTA_EMPREGADO "
      "FROM QHBTBG10_CONTA_EMPREGADO_QUAV C "
      "JOIN QHBTBG04_VINCULO_EMPREGATICIO V ON V.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA "
      " AND V.NU_INSCRICAO = C.NU_INSCRICAO AND V.NU_PIS = C.NU_PIS AND V.NU_CATEGORIA = C.NU_CATEGORIA "
      " AND V.DT_ADMISSAO_VINCULO IS NOT DISTINCT FROM C.DT_ADMISSAO_VINCULO "
      "LEFT JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA "
      " AND EMP.NU_INSCRICAO = C.NU_INSCRICAO "
      "LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = C.NU_PIS "
      "LEFT JOIN QHBTBT19_TPO_STCO_CONTA_EMPRESA SIT ON SIT.NU_SITUACAO_CONTA_EMPRESA = C.NU_SITUACAO_CONTA_EMPRESA "
      "WHERE V.IC_ESTADO_MOVIMENTO NOT IN (2, 3) "
      "ORDER BY C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, E.NO_EMPREGADO, C.NU_PIS, C.NU_EMPREGADO_BELVO"));
  for (d->First(); !d->Eof(); d->Next()) {
    const QString cadastro = d->Campo(6).AsString().trimmed().toUpper();
    const QString banco = d->Campo(7).AsString().trimmed().toUpper();
    // The names are compared upper-cased and trimmed, on their first 40 characters only, so names
    // that differ only after position 40 count as equal.
    const bool iguais = cadastro.left(40).trimmed() == banco.left(40).trimmed();
    // PIS situation 1 with differing names gives 233; situation 2 with equal names gives 234;
    // account situation 1, 2 or 3 gives 235, 236 or 237. One account can get two codes, for
    // example 233 and 236.
    const int pis = d->Campo(10).AsInteger();
    const int conta = d->Campo(11).AsInteger();
    QList<int> codigos;
    if (pis == 1 && !iguais)
      codigos << 233;
    if (pis == 2 && iguais)
      codigos << 234;
    if (conta >= 1 && conta <= 3)
      codigos << 234 + conta;
    // An account with no code adds no row.
    if (codigos.isEmpty())
      continue;
    const int tipo = d->Campo(0).AsInteger();
    // The group label carries the company and the description of its account situation.
    QString grupo = QStringLiteral("EMPRESA: ") + TextoInscricaoRelatorio(tipo, d->Campo(1).AsInt64()) +
                    QStringLiteral(" - ") + d->Campo(2).AsString().trimmed() + QStringLiteral("     OCORRENCIA: ") +
                    d->Campo(4).AsString().trimmed();
    bool primeira = true;
    for (int codigo : codigos) {
      // The code is padded to 4 digits, so 233 becomes "0233 - " followed by its text.
      const QString texto =
          QStringLiteral("%1 - ").arg(codigo, 4, 10, QLatin1Char('0')) + mensagens.value(codigo).trimmed();
      // Only the first code row of an account carries the PIS, name, admission date and category.
      // The later rows leave these cells blank, and Trabalhadores counts on that.
      if (primeira)
        Linhas << TLinhaRelatorio{grupo,
                                  {TRelInconsistencia::TextoPis(d->Campo(5).AsString()), cadastro, Data(d->Campo(8)),
                                   QStringLiteral("%1").arg(d->Campo(9).AsInteger(), 2, 10, QLatin1Char('0')),
                                   texto}};
      else
        Linhas << TLinhaRelatorio{grupo, {QString(), QString(), QString(), QString(), texto}};
      primeira = false;
    }
  }
  return !Linhas.isEmpty();
}

// Counts the rows whose first cell is not empty, which is one row per account as Montar lays them
// out.
int TRelOcorrenciaSaldo::Trabalhadores() const {
  int n = 0;
  for (const TLinhaRelatorio &l : Linhas)
    n += l.Celulas.value(0).isEmpty() ? 0 : 1;
  return n;
}

bool TRelOcorrenciaSaldo::Imprimir() {
  Montar();
  return MostrarRelatorio(*this);
}

// ----- TRelArqSolicitaSaldo

TRelArqSolicitaSaldo::TRelArqSolicitaSaldo() {
  Titulo = QStringLiteral("RELAÇÃO DOS ARQUIVOS DE SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS");
  Colunas = {{QStringLiteral("PIS/PASEP"), 90},
             {QStringLiteral("NOME"), 330},
             {QStringLiteral("ADMISSÃO"), 80, Qt::AlignHCenter},
             {QStringLiteral("CATEGORIA"), 70, Qt::AlignHCenter}};
}

// The identifier is trimmed; when it is empty, every file of kind 7 is listed.
bool TRelArqSolicitaSaldo::Montar(const QString &identificador) {
  TUtilitarios &u = Utilitarios();
  Linhas.clear();
  QString filtro = QStringLiteral("A.NU_ARQUIVO = 7");
  if (!identificador.trimmed().isEmpty())
    filtro += QStringLiteral(" AND A.NU_IDENTIFICADOR_ARQUIVO = ") + u.FormatarTextoSql(identificador.trimmed());
  // The joins are inner, so a request company with no worker rows does not appear.
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT A.NU_IDENTIFICADOR_ARQUIVO, A.CO_PROTOCOLO, A.DT_GERACAO_ARQUIVO, "
                     "EE.NU_TIPO_INSCRICAO_ENVIO, EE.NU_INSCRICAO_ENVIO, EE.NO_RAZAO_SOCIAL, "
                     "T.NU_PIS_ENVIO, T.NO_EMPREGADO, T.DT_ADMISSAO_ENVIO, T.NU_CATEGORIA_ENVIO "
                     "FROM QHBTBG13_ARQUIVO A "
                     "JOIN QHBTBG15_ENVIO_EMPRESA EE ON EE.NU_IDENTIFICADOR_ARQUIVO = A.NU_IDENTIFICADOR_ARQUIVO "
                     "JOIN QHBTBG16_ENVIO_EMPREGADO T ON T.NU_IDENTIFICADOR_ARQUIVO = EE.NU_IDENTIFICADOR_ARQUIVO "
                     " AND T.NU_TIPO_INSCRICAO_ENVIO = EE.NU_TIPO_INSCRICAO_ENVIO "
                     " AND T.NU_INSCRICAO_ENVIO = EE.NU_INSCRICAO_ENVIO WHERE ") +
      filtro +
      QStringLiteral(" ORDER BY A.DT_GERACAO_ARQUIVO, A.NU_IDENTIFICADOR_ARQUIVO, EE.NU_TIPO_INSCRICAO_ENVIO, "
                     "EE.NU_INSCRICAO_ENVIO, T.NU_PIS_ENVIO"));
  for (d->First(); !d->Eof(); d->Next()) {
    const QString protocolo = d->Campo(1).AsString().trimmed();
    // The group is built for each row, so a new band starts when the file or company changes; a
    // missing protocol shows as "-".
    const QString grupo = QStringLiteral("PROTOCOLO: ") + (protocolo.isEmpty() ? QStringLiteral("-") : protocolo) +
                          QStringLiteral("   ARQUIVO: ") + d->Campo(0).AsString().trimmed() +
                          QStringLiteral("   GERADO EM: ") + Data(d->Campo(2)) + QStringLiteral("   EMPRESA: ") +
                          TextoInscricaoRelatorio(d->Campo(3).AsInteger(), d->Campo(4).AsInt64()) +
                          QStringLiteral(" - ") + d->Campo(5).AsString().trimmed();
    Linhas << TLinhaRelatorio{grupo,
                              {TRelInconsistencia::TextoPis(d->Campo(6).AsString()), d->Campo(7).AsString().trimmed(),
                               Data(d->Campo(8)),
                               QStringLiteral("%1").arg(d->Campo(9).AsInteger(), 2, 10, QLatin1Char('0'))}};
  }
  return !Linhas.isEmpty();
}

bool TRelArqSolicitaSaldo::Imprimir(const QString &identificador) {
  // The preview is asked for whether or not Montar found rows.
  Montar(identificador);
  return MostrarRelatorio(*this);
}
