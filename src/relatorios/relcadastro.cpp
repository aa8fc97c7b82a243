/*
 * Builds the rows of four register reports from database queries: companies, workers grouped by
 * company, confirmed registration changes, and sent termination files with their companies and
 * workers. Each Montar clears the earlier rows, walks its query result one record at a time, and
 * turns each field into a cell with the formatting helpers of the anonymous namespace, which give
 * an empty cell for a null or zero value. Each row carries its group text, and the layout prints a
 * group band whenever that text changes. Three of the reports end with a total row. Imprimir runs
 * Montar and then passes the report to MostrarRelatorio.
 */
#include "relatorios/relcadastro.h"

#include "cadastro/chavevinculo.h"
#include "dados/dbutils.h"
#include "relatorios/relsaldo.h"
#include "util/utilitarios.h"

#include <QHash>

namespace {

// The same dates come back row after row of a long register: each is
// formatted once.
QString Data(const TCampo &c) {
  // A null field gives an empty cell without reaching the cache.
  if (c.IsNull())
    return {};
  // The cache is per thread and lasts as long as the thread. It is keyed by the date's double
  // value as LerData returns it, so two fields holding the same day share one entry.
  thread_local QHash<double, QString> textos;
  const double data = LerData(c);
  auto i = textos.constFind(data);
  if (i != textos.constEnd())
    return i.value();
  const QString texto = Utilitarios().FormatarDataExibicao(data);
  // Once the cache holds 50000 dates it stops growing; dates not in it are still formatted and
  // returned, just not stored.
  if (textos.size() < 50000)
    textos.insert(data, texto);
  return texto;
}

QString Pis(const TCampo &c) {
  // Zero gives an empty cell. Any other number is left-padded to 11 digits before FormatarPis, so
  // 1234567890 is formatted as "01234567890".
  const qint64 pis = c.AsInt64();
  return pis == 0 ? QString()
                  : Utilitarios().FormatarPis(Utilitarios().PreencherZerosEsquerda(QString::number(pis), 11));
}

QString Inscricao(const TCampo &tipo, const TCampo &inscricao) {
  // Only a zero inscription gives an empty cell; the type field is passed along so that
  // TextoInscricaoRelatorio can choose the format for that type.
  return inscricao.AsInt64() == 0 ? QString() : TextoInscricaoRelatorio(tipo.AsInteger(), inscricao.AsInt64());
}

QString Categoria(const TCampo &c) {
  // Two digits, zero-padded: category 5 prints "05". Only null is empty, so a stored zero prints
  // "00".
  return c.IsNull() ? QString() : QStringLiteral("%1").arg(c.AsInteger(), 2, 10, QLatin1Char('0'));
}

// "00.000-000"; empty for no CEP.
QString Cep(const TCampo &c) {
  const qint64 cep = c.AsInt64();
  // Zero and negative values give an empty cell.
  if (cep <= 0)
    return {};
  // Padding restores a leading zero that the number lost: 1310100 becomes "01310100", then
  // "01.310-100".
  const QString d = Utilitarios().PreencherZerosEsquerda(QString::number(cep), 8);
  return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5);
}

QString Valor(double v) { return Utilitarios().FormatarValorExibicao(v); }

} // namespace

QString TextoProtocoloRelatorio(const QString &protocolo) {
  // Dots are removed and spaces trimmed before the length test, so a protocol that is already
  // dotted is regrouped the same way, and calling this twice gives the same text.
  const QString p = Utilitarios().RemoverPontos(protocolo).trimmed();
  // Any length other than 32 is returned as given, only trimmed, with its dots kept.
  if (p.size() != 32)
    return protocolo.trimmed();
  return p.left(8) + QLatin1Char('.') + p.mid(8, 8) + QLatin1Char('.') + p.mid(16, 8) + QLatin1Char('.') + p.mid(24);
}

// ----- TRelEmpresas

TRelEmpresas::TRelEmpresas() {
  Titulo = QStringLiteral("RELAÇÃO DE EMPRESAS");
  TituloPreview = QStringLiteral("Relatório de Empresas");
  // Widths are in points and add up to 540. The type and CEP columns are centred.
  Colunas = {{QStringLiteral("TIPO"), 40, Qt::AlignHCenter},
             {QStringLiteral("INSCRIÇÃO"), 100},
             {QStringLiteral("RAZÃO SOCIAL"), 340},
             {QStringLiteral("CEP"), 60, Qt::AlignHCenter}};
}

bool TRelEmpresas::Montar() {
  Linhas.clear();
  // Quantidade counts only the company rows, never the closing total row.
  Quantidade = 0;
  // Only companies in state 'E' or 'A' are listed, by name, then type, then inscription.
  auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral(
      "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL, EMP.NU_CEP FROM QHBTBG02_EMPRESA EMP "
      "WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, "
      "EMP.NU_INSCRICAO"));
  for (d->First(); !d->Eof(); d->Next()) {
    const int tipo = d->Campo(0).AsInteger();
    // Type 1 shows "CNPJ", type 2 "CEI", and any other type an empty cell. The empty Grupo means
    // this report prints no group bands.
    Linhas << TLinhaRelatorio{QString(),
                              {tipo == 1 ? QStringLiteral("CNPJ") : tipo == 2 ? QStringLiteral("CEI") : QString(),
                               Inscricao(d->Campo(0), d->Campo(1)), d->Campo(2).AsString().trimmed(),
                               Cep(d->Campo(3))}};
    ++Quantidade;
  }
  // With no company no total row is added, so the report stays empty.
  if (Linhas.isEmpty())
    return false;
  // The total is placed in the third cell, the wide name column.
  Linhas << TLinhaRelatorio{QString(), {QString(), QString(), QStringLiteral("TOTAL DE EMPRESAS: %1").arg(Quantidade)}};
  return true;
}

bool TRelEmpresas::Imprimir() {
  // Montar's answer is not needed here: MostrarRelatorio answers false and shows nothing for a
  // report with no rows.
  Montar();
  return MostrarRelatorio(*this);
}

// ----- TRelTrabalhadores

TRelTrabalhadores::TRelTrabalhadores() {
  Titulo = QStringLiteral("RELAÇÃO DE TRABALHADORES POR EMPRESA");
  TituloPreview = QStringLiteral("Relatório de Trabalhadores");
  Colunas = {{QStringLiteral("PIS/PASEP"), 64},
             {QStringLiteral("NOME"), 170},
             {QStringLiteral("CTPS/SÉRIE"), 62, Qt::AlignHCenter},
             {QStringLiteral("NASC."), 52, Qt::AlignHCenter},
             {QStringLiteral("CAT"), 22, Qt::AlignHCenter},
             {QStringLiteral("TOMADOR DE SERVIÇO"), 84},
             {QStringLiteral("ADMISSÃO"), 52, Qt::AlignHCenter},
             {QStringLiteral("MOV"), 28, Qt::AlignHCenter},
             {QStringLiteral("DATA MOV."), 52, Qt::AlignHCenter},
             {QStringLiteral("OPÇÃO"), 52, Qt::AlignHCenter},
             {QStringLiteral("AVISO"), 44, Qt::AlignHCenter}};
}

bool TRelTrabalhadores::Montar(const QStringList &inscricoes, const QString &ordem, bool todas) {
  Linhas.clear();
  Quantidade = 0;
  // Empresas counts the company groups opened; the group of workers with no bond is not counted.
  Empresas = 0;
  QStringList numeros;
  for (const QString &i : inscricoes) {
    // Only plain numbers reach the IN list: each entry is cut to its digits and passed through
    // toLongLong, which also drops leading zeros ("00.123.456/0001-00" gives "123456000100"). An
    // empty entry, or one longer than 18 digits (too big for qint64), is skipped.
    const QString d = Utilitarios().SomenteDigitos(i);
    if (!d.isEmpty() && d.size() <= 18)
      numeros << QString::number(d.toLongLong());
  }
  // If a selection leaves no usable inscription, no query runs and the report stays empty.
  if (!todas && numeros.isEmpty())
    return false;
  // The company order of the selection list; nothing else reaches the SQL.
  const QString o = ordem.simplified().remove(QLatin1Char(' ')).toUpper();
  // Spaces are removed and the text upper-cased before comparing, so "nu_tipo_inso_empra,
  // nu_inscricao" also matches. Anything else falls back to ordering by name.
  const QString ordemEmpresa =
      (o == QLatin1String("NU_TIPO_INSO_EMPRA,NU_INSCRICAO") || o == QLatin1String("EMP.NU_TIPO_INSO_EMPRA,EMP.NU_INSCRICAO"))
          ? QStringLiteral("EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO")
          : QStringLiteral("EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO");
  QString filtro;
  // The IN filter drops the rows whose company columns are null, so workers without a bond appear
  // only when todas is set.
  if (!todas)
    filtro = QStringLiteral(" WHERE EMP.NU_INSCRICAO IN (") + numeros.join(QLatin1Char(',')) + QLatin1Char(')');
  // Every worker: those with no bond come last, under no company.
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL, E.NU_PIS, E.NO_EMPREGADO, "
                     "E.NU_CTPS, E.NU_SERIE_CTPS, E.DT_NASCIMENTO, V.NU_CATEGORIA, V.NU_TIPO_INSO_TMDR, "
                     "V.NU_INSCRICAO_TMDR, V.DT_ADMISSAO_VINCULO, V.CO_MOVIMENTACAO, V.DT_MOVIMENTACAO_VINCULO, "
                     "V.DT_OPCAO, V.IC_AVISO_PREVIO "
                     "FROM QHBTBG02_EMPRESA EMP "
                     "JOIN QHBTBG04_VINCULO_EMPREGATICIO V ON V.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA "
                     " AND V.NU_INSCRICAO = EMP.NU_INSCRICAO "
                     "RIGHT OUTER JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = V.NU_PIS") +
      filtro + QStringLiteral(" ORDER BY CASE WHEN EMP.NU_INSCRICAO IS NULL THEN 1 ELSE 0 END, ") + ordemEmpresa +
      QStringLiteral(", E.NO_EMPREGADO, E.NU_PIS, V.DT_ADMISSAO_VINCULO, V.NU_CATEGORIA"));
  QString grupo;
  int naEmpresa = 0;
  // Adds the subtotal of the group being closed, using that group's text so it prints inside its
  // band, then resets the count. A group with no rows adds nothing.
  auto fecharGrupo = [&] {
    if (naEmpresa > 0)
      Linhas << TLinhaRelatorio{grupo, {QString(), QStringLiteral("TRABALHADORES: %1").arg(naEmpresa)}};
    naEmpresa = 0;
  };
  // This only reserves capacity for the records plus some subtotal rows; the list still grows past
  // it if needed.
  Linhas.reserve(d->RecordCount() + 2 * 64);
  for (d->First(); !d->Eof(); d->Next()) {
    // A null inscription column means the outer join found no bond, so the row goes to the group
    // of workers without a company.
    const QString novo = d->Campo(1).IsNull()
                             ? QStringLiteral("TRABALHADORES SEM VÍNCULO COM EMPRESA")
                             : QStringLiteral("EMPRESA: ") + Inscricao(d->Campo(0), d->Campo(1)) +
                                   QStringLiteral(" - ") + d->Campo(2).AsString().trimmed();
    // A new group text closes the previous group's subtotal before the first row of the new group
    // is appended.
    if (novo != grupo || Linhas.isEmpty()) {
      fecharGrupo();
      grupo = novo;
      // The query orders by company before worker, so each company's rows arrive together and the
      // company is counted once.
      if (!d->Campo(1).IsNull())
        ++Empresas;
    }
    // CTPS 1234567 with series 12 gives "1234567/12". A null series leaves "1234567/", and a null
    // CTPS leaves an empty cell.
    const QString ctps = d->Campo(5).IsNull() ? QString()
                                              : QString::number(d->Campo(5).AsInt64()) + QLatin1Char('/') +
                                                    (d->Campo(6).IsNull() ? QString() : QString::number(d->Campo(6).AsInt64()));
    // Eleven cells, in the same order as the eleven columns set in the constructor.
    Linhas << TLinhaRelatorio{grupo,
                              {Pis(d->Campo(3)), d->Campo(4).AsString().trimmed(), ctps, Data(d->Campo(7)),
                               Categoria(d->Campo(8)), Inscricao(d->Campo(9), d->Campo(10)), Data(d->Campo(11)),
                               d->Campo(12).AsString().trimmed(), Data(d->Campo(13)), Data(d->Campo(14)),
                               d->Campo(15).AsString().trimmed()}};
    ++naEmpresa;
    ++Quantidade;
  }
  fecharGrupo();
  // No worker means no row was added, because fecharGrupo skips empty groups. The report is left
  // with no rows, so MostrarRelatorio shows nothing.
  if (Quantidade == 0) {
    Linhas.clear();
    return false;
  }
  // The total's empty Grupo prints no group band. Its text sits in the NOME column.
  Linhas << TLinhaRelatorio{QString(),
                            {QString(), QStringLiteral("TOTAL GERAL: %1").arg(Quantidade)}};
  return true;
}

bool TRelTrabalhadores::Imprimir(const QStringList &inscricoes, const QString &ordem, bool todas) {
  Montar(inscricoes, ordem, todas);
  return MostrarRelatorio(*this);
}

// ----- TRelAlteracaoCadastral

TRelAlteracaoCadastral::TRelAlteracaoCadastral() {
  Titulo = QStringLiteral("RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR");
  TituloPreview = QStringLiteral("Relatório de Alterações Cadastrais");
  Colunas = {{QStringLiteral("PIS/PASEP"), 66},
             {QStringLiteral("ADMISSÃO"), 52, Qt::AlignHCenter},
             {QStringLiteral("CAT"), 24, Qt::AlignHCenter},
             {QStringLiteral("CONTEÚDO ANTERIOR"), 230},
             {QStringLiteral("CONTEÚDO NOVO"), 230},
             {QStringLiteral("Nº EMPRESA BELVO"), 90, Qt::AlignRight},
             {QStringLiteral("Nº TRABALHADOR BELVO"), 100, Qt::AlignRight}};
}

bool TRelAlteracaoCadastral::Montar() {
  Linhas.clear();
  // Only changes confirmed with 'S' are listed. The left joins keep a change whose company or
  // worker is absent from the registers; the missing name is then empty.
  auto d = ConexaoGlobal()->AbrirConsulta(QStringLiteral(
      "SELECT A.NU_TIPO_INSO_EMPRA, A.NU_INSCRICAO, EMP.NO_RAZAO_SOCIAL, A.NU_PIS, A.DT_ADMISSAO_VINCULO, "
      "A.NU_CATEGORIA, A.DE_CONTEUDO_ANTERIOR, E.NO_EMPREGADO, A.NU_EMPRESA_BELVO_ALT_CADASTRAL, "
      "A.NU_EMPREGADO_BELVO_ALT_CDSTL "
      "FROM QHBTBG05_ALTERACAO_CADASTRAL A "
      "LEFT JOIN QHBTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = A.NU_TIPO_INSO_EMPRA "
      " AND EMP.NU_INSCRICAO = A.NU_INSCRICAO "
      "LEFT JOIN QHBTBG03_EMPREGADO E ON E.NU_PIS = A.NU_PIS "
      "WHERE A.IC_CONFIRMACAO = 'S' "
      "ORDER BY A.NU_INSCRICAO, E.NO_EMPREGADO, A.NU_PIS, A.DT_ADMISSAO_VINCULO"));
  // A null gives an empty cell; any other value is printed as a plain number, without padding.
  auto numero = [](const TCampo &c) { return c.IsNull() ? QString() : QString::number(c.AsInt64()); };
  // Every row repeats its company text, and the query orders by inscription, so each company
  // prints one band above its changes.
  for (d->First(); !d->Eof(); d->Next())
    Linhas << TLinhaRelatorio{QStringLiteral("EMPRESA: ") + Inscricao(d->Campo(0), d->Campo(1)) +
                                  QStringLiteral(" - ") + d->Campo(2).AsString().trimmed(),
                              {Pis(d->Campo(3)), Data(d->Campo(4)), Categoria(d->Campo(5)),
                               d->Campo(6).AsString().trimmed(), d->Campo(7).AsString().trimmed(),
                               numero(d->Campo(8)), numero(d->Campo(9))}};
  // This report has no total row; it answers whether any change was found.
  return !Linhas.isEmpty();
}

bool TRelAlteracaoCadastral::Imprimir() {
  Montar();
  return MostrarRelatorio(*this);
}

// ----- TRelArquivosEnviados

TRelArquivosEnviados::TRelArquivosEnviados() {
  Titulo = QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS ");
  TituloPreview = QStringLiteral("Relatório de Arquivos Enviados");
  Colunas = {{QStringLiteral("MOV"), 32, Qt::AlignHCenter},
             {QStringLiteral("NOME"), 250},
             {QStringLiteral("PIS/PASEP"), 70},
             {QStringLiteral("ADMISSÃO"), 56, Qt::AlignHCenter},
             {QStringLiteral("CAT"), 26, Qt::AlignHCenter},
             {QStringLiteral("DATA MOV."), 56, Qt::AlignHCenter},
             {QStringLiteral("TOTAL RECOLHIDO"), 100, Qt::AlignRight}};
}

// Clears the rows, the header label and Total before each run. Assunto takes the identifier, so an
// exported file name includes it.
bool TRelArquivosEnviados::Montar(const QString &identificador, qint64 inscricao) {
  TUtilitarios &u = Utilitarios();
  Linhas.clear();
  RotuloCabecalho.clear();
  Total = 0;
  Assunto = identificador.trimmed();
  QString filtro = QStringLiteral("A.NU_ARQUIVO IN (3, 9)");
  // The identifier is quoted by FormatarTextoSql before it joins the SQL. The company condition is
  // added only for a positive inscription.
  if (!identificador.trimmed().isEmpty())
    filtro += QStringLiteral(" AND A.NU_IDENTIFICADOR_ARQUIVO = ") + u.FormatarTextoSql(identificador.trimmed());
  if (inscricao > 0)
    filtro += QStringLiteral(" AND EE.NU_INSCRICAO_ENVIO = ") + QString::number(inscricao);
  // The left join keeps a company with no workers, with null worker columns. IS NOT DISTINCT FROM
  // also pairs rows whose NU_ENVIO_EMPRESA is null on both sides.
  auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT A.NU_IDENTIFICADOR_ARQUIVO, A.CO_PROTOCOLO, EE.NU_TIPO_INSCRICAO_ENVIO, "
                     "EE.NU_INSCRICAO_ENVIO, EE.NO_RAZAO_SOCIAL, EE.VR_TOTAL_RECOLHIDO, T.CO_MOVIMENTACAO, "
                     "T.NO_EMPREGADO, T.NU_PIS_ENVIO, T.DT_ADMISSAO_ENVIO, T.NU_CATEGORIA_ENVIO, T.DT_MOVIMENTACAO, "
                     "T.VR_TOTAL_RECOLHIDO "
                     "FROM QHBTBG13_ARQUIVO A "
                     "JOIN QHBTBG15_ENVIO_EMPRESA EE ON EE.NU_IDENTIFICADOR_ARQUIVO = A.NU_IDENTIFICADOR_ARQUIVO "
                     "LEFT JOIN QHBTBG16_ENVIO_EMPREGADO T ON T.NU_IDENTIFICADOR_ARQUIVO = EE.NU_IDENTIFICADOR_ARQUIVO "
                     " AND T.NU_TIPO_INSCRICAO_ENVIO = EE.NU_TIPO_INSCRICAO_ENVIO "
                     " AND T.NU_INSCRICAO_ENVIO = EE.NU_INSCRICAO_ENVIO "
                     " AND T.NU_ENVIO_EMPRESA IS NOT DISTINCT FROM EE.NU_ENVIO_EMPRESA WHERE ") +
      filtro +
      QStringLiteral(" ORDER BY A.DT_GERACAO_ARQUIVO, A.NU_IDENTIFICADOR_ARQUIVO, EE.NO_RAZAO_SOCIAL, "
                     "EE.NU_TIPO_INSCRICAO_ENVIO, EE.NU_INSCRICAO_ENVIO, T.NO_EMPREGADO, T.NU_PIS_ENVIO"));
  QStringList arquivos;
  QString chaveEmpresa;
  for (d->First(); !d->Eof(); d->Next()) {
    const QString id = d->Campo(0).AsString().trimmed();
    const QString protocolo = TextoProtocoloRelatorio(d->Campo(1).AsString());
    const QString cabecalhoArquivo = QStringLiteral("PROTOCOLO: ") +
                                     (protocolo.isEmpty() ? QStringLiteral("-") : protocolo) +
                                     QStringLiteral("   IDENTIFICADOR: ") + id;
    if (!arquivos.contains(id))
      arquivos << cabecalhoArquivo;
    // The company key joins file, type and inscription. Each worker row repeats its company's
    // total, so the total is added to Total only at the company's first row: a company with three
    // workers and 100.00 adds 100.00 once.
    const QString empresa = id + QLatin1Char('|') + d->Campo(2).AsString() + QLatin1Char('|') + d->Campo(3).AsString();
    const double totalEmpresa = u.TruncarCasas(2, d->Campo(5).AsCurrency());
    if (empresa != chaveEmpresa) {
      chaveEmpresa = empresa;
      // The sum is truncated to two places again after each addition, so the grand total matches
      // the company totals shown.
      Total = u.TruncarCasas(2, Total + totalEmpresa);
    }
    // With several files the group says which file the company was sent in.
    const QString grupo = (identificador.trimmed().isEmpty() ? cabecalhoArquivo + QStringLiteral("   ") : QString()) +
                          QStringLiteral("EMPRESA: ") + Inscricao(d->Campo(2), d->Campo(3)) + QStringLiteral(" - ") +
                          d->Campo(4).AsString().trimmed() + QStringLiteral("   TOTAL DA EMPRESA: ") +
                          Valor(totalEmpresa);
    // A null PIS means no worker matched the left join. A single placeholder row keeps the
    // company's band on the report.
    if (d->Campo(8).IsNull()) {
      Linhas << TLinhaRelatorio{grupo, {QString(), QStringLiteral("(sem trabalhadores)")}};
      continue;
    }
    Linhas << TLinhaRelatorio{grupo,
                              {d->Campo(6).AsString().trimmed(), d->Campo(7).AsString().trimmed(), Pis(d->Campo(8)),
                               Data(d->Campo(9)), Categoria(d->Campo(10)), Data(d->Campo(11)),
                               Valor(u.TruncarCasas(2, d->Campo(12).AsCurrency()))}};
  }
  if (Linhas.isEmpty())
    return false;
  // With one identifier every row belongs to that file, so the first header collected names it in
  // the page header.
  if (!identificador.trimmed().isEmpty())
    RotuloCabecalho = arquivos.value(0);
  // Seven cells, so the grand total lines up under TOTAL RECOLHIDO.
  Linhas << TLinhaRelatorio{QString(),
                            {QString(), QStringLiteral("TOTAL GERAL"), QString(), QString(), QString(), QString(),
                             Valor(Total)}};
  return true;
}

bool TRelArquivosEnviados::Imprimir(const QString &identificador, qint64 inscricao) {
  // MostrarRelatorio answers false and shows nothing when Montar left no rows.
  Montar(identificador, inscricao);
  return MostrarRelatorio(*this);
}
