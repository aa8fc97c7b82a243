/*
 * Runs the register searches. PesquisarCadastro picks the company or worker query from the key and
 * the text. Each query adds a name or number condition to a fixed SELECT on the global connection,
 * and each row becomes a hit with its key and its grid texts. The remaining functions build and
 * split the "TYPE-value" key texts and make names comparable without accents.
 */
#include "cadastro/pesquisacadastro.h"

#include "cadastro/chavevinculo.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QRegularExpression>

namespace {

// Names compare in the database without regard to case or accents, and
// CONTAINING takes the text as it is ("%" and "_" are no wildcards there).
QString CondicaoNome(const QString &coluna, const QString &texto) {
  // simplified() collapses runs of blanks, so "JOSE   SILVA" searches for "JOSE SILVA".
  return coluna + QStringLiteral(" COLLATE UNICODE_CI_AI CONTAINING ") +
         Utilitarios().FormatarTextoSql(texto.simplified());
}

QString TextoInscricao(int tipo, qint64 inscricao) {
  TUtilitarios &u = Utilitarios();
  // A CNPJ is padded to 14 digits before FormatarCnpj, a CEI goes to FormatarCei unpadded, and any
  // other type shows 12 zero-padded digits.
  if (tipo == 1)
    return u.FormatarCnpj(u.PreencherZerosEsquerda(QString::number(inscricao), 14));
  if (tipo == 2)
    return u.FormatarCei(QString::number(inscricao));
  return u.PreencherZerosEsquerda(QString::number(inscricao), 12);
}

QList<TAcertoPesquisa> PesquisarEmpresas(TChavePesquisa chave, const QString &texto) {
  TUtilitarios &u = Utilitarios();
  QString condicao;
  if (chave == chNome) {
    condicao = CondicaoNome(QStringLiteral("EMP.NO_RAZAO_SOCIAL"), texto);
  } else {
    const QString digitos = u.SomenteDigitos(texto);
    // Only the digits count; none, or more than 18, returns no hits without a query, and 18 digits
    // always fit a qint64.
    if (digitos.isEmpty() || digitos.size() > 18)
      return {};
    // Only chCei selects type 2, so any other number key searches CNPJ rows; only rows in state
    // 'E' or 'A' are returned.
    condicao = QStringLiteral("EMP.NU_TIPO_INSO_EMPRA = ") + QString::number(chave == chCei ? 2 : 1) +
               QStringLiteral(" AND EMP.NU_INSCRICAO = ") + QString::number(digitos.toLongLong());
  }
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL FROM QHBTBG02_EMPRESA EMP "
                     "WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') AND ") +
      condicao + QStringLiteral(" ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO"));
  QList<TAcertoPesquisa> acertos;
  for (d->First(); !d->Eof(); d->Next()) {
    TAcertoPesquisa a;
    a.Registro.Tipo = ppEmpresa;
    a.Registro.TipoInscricao = static_cast<qint16>(d->Campo(0).AsInteger());
    a.Registro.Inscricao = d->Campo(1).AsInt64();
    a.Colunas << d->Campo(2).AsString().trimmed() << TextoInscricao(a.Registro.TipoInscricao, a.Registro.Inscricao);
    acertos << a;
  }
  return acertos;
}

QList<TAcertoPesquisa> PesquisarTrabalhadores(TChavePesquisa chave, const QString &texto) {
  TUtilitarios &u = Utilitarios();
  QString condicao;
  if (chave == chPisPasep) {
    const QString digitos = u.SomenteDigitos(texto);
    if (digitos.isEmpty() || digitos.size() > 18)
      return {};
    condicao = QStringLiteral("E.NU_PIS = ") + QString::number(digitos.toLongLong());
  } else {
    condicao = CondicaoNome(QStringLiteral("E.NO_EMPREGADO"), texto);
  }
  // The inner join on bonds gives one hit per bond and drops workers who have none; the left join
  // keeps a bond whose company row is missing, with an empty company name.
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT E.NO_EMPREGADO, E.NU_PIS, V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_CATEGORIA, "
                     "V.DT_ADMISSAO_VINCULO, EMP.NO_RAZAO_SOCIAL FROM QHBTBG03_EMPREGADO E "
                     "JOIN QHBTBG04_VINCULO_EMPREGATICIO V ON V.NU_PIS = E.NU_PIS "
                     "LEFT JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA "
                     "AND EMP.NU_INSCRICAO = V.NU_INSCRICAO WHERE ") +
      condicao +
      QStringLiteral(" ORDER BY E.NO_EMPREGADO, E.NU_PIS, V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, "
                     "V.DT_ADMISSAO_VINCULO, V.NU_CATEGORIA"));
  QList<TAcertoPesquisa> acertos;
  for (d->First(); !d->Eof(); d->Next()) {
    TAcertoPesquisa a;
    a.Registro.Tipo = ppTrabalhador;
    a.Registro.Pis = d->Campo(1).AsInt64();
    a.Registro.TipoInscricao = static_cast<qint16>(d->Campo(2).AsInteger());
    a.Registro.Inscricao = d->Campo(3).AsInt64();
    a.Registro.Categoria = static_cast<qint16>(d->Campo(4).AsInteger());
    a.Registro.DataAdmissao = LerData(d->Campo(5));
    a.Colunas << d->Campo(0).AsString().trimmed()
              << u.FormatarPis(u.PreencherZerosEsquerda(QString::number(a.Registro.Pis), 11))
              << u.FormatarDataExibicao(a.Registro.DataAdmissao)
              // Two workers of one name are told apart by their company.
              << d->Campo(6).AsString().trimmed();
    acertos << a;
  }
  return acertos;
}

} // namespace

QList<TAcertoPesquisa> PesquisarCadastro(TProcurarPor procurarPor, TChavePesquisa chave, const QString &texto) {
  // Blank text returns nothing without a query.
  if (texto.trimmed().isEmpty())
    return {};
  // A number typed under the name key, masked or not, is looked up as the
  // number it is: 14 digits a CNPJ, 12 a CEI, 11 a PIS.
  static const QRegularExpression numero(QStringLiteral("^[0-9./\\- ]+$"));
  // The pattern allows digits, dots, slashes, hyphens and blanks, so "12.345.678/0001-90" (14
  // digits) under Empresa becomes a CNPJ search; a digit count that fits neither register falls
  // through to the name search.
  if (chave == chNome && numero.match(texto.trimmed()).hasMatch()) {
    const qsizetype n = Utilitarios().SomenteDigitos(texto).size();
    if (procurarPor == ppEmpresa && (n == 14 || n == 12))
      return PesquisarEmpresas(n == 14 ? chCnpj : chCei, texto);
    if (procurarPor == ppTrabalhador && n == 11)
      return PesquisarTrabalhadores(chPisPasep, texto);
  }
  // The number keys decide the register; the name key follows the choice.
  if (chave == chCnpj || chave == chCei)
    return PesquisarEmpresas(chave, texto);
  if (chave == chPisPasep)
    return PesquisarTrabalhadores(chave, texto);
  return procurarPor == ppTrabalhador ? PesquisarTrabalhadores(chave, texto) : PesquisarEmpresas(chave, texto);
}

TChaveBusca SepararChave(const QString &chave) {
  // The key is split at the first hyphen, so "PIS/PASEP-123-4" gives type "PIS/PASEP" and value
  // "123-4"; without a hyphen both parts are empty.
  const qsizetype traco = chave.indexOf(QLatin1Char('-'));
  if (traco < 0)
    return {};
  return {chave.left(traco), chave.mid(traco + 1)};
}

QString ChaveEmpresa(const QString &inscricao, const QString &nome, const QString &pis) {
  // Only the first non-empty argument is used; the name is upper-cased with toUpper, which keeps
  // accents.
  if (!inscricao.isEmpty())
    return QStringLiteral("INSCRICAO-") + inscricao;
  if (!nome.isEmpty())
    return QStringLiteral("RAZAO-") + nome.toUpper();
  if (!pis.isEmpty())
    return QStringLiteral("PIS/PASEP-") + pis;
  return {};
}

QString ChaveTrabalhador(const QString &pis, const QString &nome) {
  if (!pis.isEmpty())
    return QStringLiteral("PIS/PASEP-") + pis;
  if (!nome.isEmpty())
    return QStringLiteral("NOME-") + nome.toUpper();
  return {};
}

QString ChaveProtocolo(const QString &protocolo, const QString &inscricao, const QString &pis) {
  // The protocol is used only when something remains after RemoverPontos and trimming; the key
  // still carries it with its dots.
  if (!Utilitarios().RemoverPontos(protocolo).trimmed().isEmpty())
    return QStringLiteral("PROTOCOLO-") + protocolo;
  if (!inscricao.isEmpty())
    return QStringLiteral("INSCRICAO-") + inscricao;
  if (!pis.isEmpty())
    return QStringLiteral("PIS/PASEP-") + pis;
  return {};
}

QString NomeComparavel(const QString &nome) {
  // Form D splits each accented letter into its base letter and a non-spacing mark; dropping the
  // marks and upper-casing turns "José" into "JOSE".
  const QString decomposto = nome.normalized(QString::NormalizationForm_D);
  QString r;
  r.reserve(decomposto.size());
  for (const QChar c : decomposto)
    if (c.category() != QChar::Mark_NonSpacing)
      r += c;
  return r.toUpper();
}
