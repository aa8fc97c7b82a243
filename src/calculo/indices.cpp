/*
 * Answers factor lookups on three index tables, each keyed by an edital and one or two dates.
 * Every edital gets a TEdicao with one cache and one read flag per table; the first lookup of a
 * table for that edital reads all of its rows for the edital in one statement. Later lookups are
 * served from the cache. With EmMemoria false each Buscar method runs a keyed statement instead.
 * IndiceJam, IndiceProRata, IndiceGuia and IndiceMultaRescisoria choose a column or combine
 * factors from the row found.
 */
#include "calculo/indices.h"

#include "base/codigos.h"
#include "app/inconsistencia.h"
#include "calculo/datascalculo.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <cmath>

namespace {

// Floors to whole days so cache keys ignore the time of day.
qint64 Dia(double data) { return static_cast<qint64>(std::floor(data)); }

// Columns of QHBTBT17 in the order of TClasseOpcao.
const char *const kColunasJam[6] = {"IN_JAM_OPCAO_67", "IN_JAM_OPCAO_68",       "IN_JAM_OPCAO_69",
                                    "IN_JAM_OPCAO_70", "IN_JAM_OPCAO_ATE_0971", "IN_JAM_OPCAO_MAIOR_0971"};
// Indexed [series - 1][TClasseOpcao]; the inner order matches kColunasJam.
const char *const kColunasSerie[2][6] = {
    {"IN_SIMPLIFICADO_1_OPCAO_67", "IN_SIMPLIFICADO_1_OPCAO_68", "IN_SIMPLIFICADO_1_OPCAO_69",
     "IN_SIMPLIFICADO_1_OPCAO_70", "IN_SMPLO_1_OPCAO_ATE_0971", "IN_SMPLO_1_OPCAO_MAIOR_0971"},
    {"IN_SIMPLIFICADO_2_OPCAO_67", "IN_SIMPLIFICADO_2_OPCAO_68", "IN_SIMPLIFICADO_2_OPCAO_69",
     "IN_SIMPLIFICADO_2_OPCAO_70", "IN_SMPLO_2_OPCAO_ATE_0971", "IN_SMPLO_2_OPCAO_MAIOR_0971"}};

// Reads the column from the dataset's current row.
double Valor(const TDataSet &d, const char *coluna) {
  return d.Campo(QLatin1String(coluna)).AsFloat();
}

// Records inconsistency message "0372" against the closing file kind; IndiceJam calls it when no
// row is found.
void RegistrarIndiceAusente() {
  TInconsistencia inc;
  inc.CodigoMensagem = NumeroMensagem("0372"_msg);
  inc.TipoArquivo = tiFechamento;
  inc.Gravar();
}

} // namespace

// An option in 1975 with comparison date 1971-05-01 gives Ate0971, and the same option compared
// with 1972-01-01 gives Maior0971; a date with year 0 falls below 1967 and gives Nenhuma.
TClasseOpcao ClasseOpcao(double opcao, double dataComparacao) {
  const int ano = DatasCalculo::Ano(opcao);
  switch (ano) {
  case 1967: return TClasseOpcao::Opcao67;
  case 1968: return TClasseOpcao::Opcao68;
  case 1969: return TClasseOpcao::Opcao69;
  case 1970: return TClasseOpcao::Opcao70;
  default: break;
  }
  if (ano < 1967)
    return TClasseOpcao::Nenhuma;
  return std::floor(dataComparacao) < CodificarData(1971, 9, 23) ? TClasseOpcao::Ate0971 : TClasseOpcao::Maior0971;
}

// operator[] inserts an empty TEdicao, with all read flags false, the first time an edital is
// asked for.
TIndices::TEdicao &TIndices::Edicao(double edital) { return m_edicoes[Dia(edital)]; }

bool TIndices::BuscarSimplificado(double edital, double competencia, TSimplificado &linha, bool somenteJam) {
  TUtilitarios &u = Utilitarios();
  TIbxUtils *c = ConexaoGlobal();
  if (!EmMemoria) {
    std::unique_ptr<TDataSet> d;
    // The JAM-only statement puts its dates in quotes with FormatarDataOuZeros; the series
    // statement uses FormatarDataSql.
    if (somenteJam) {
      auto data = [&u](double x) {
        return QLatin1Char('\'') + u.FormatarDataOuZeros(QStringLiteral("yyyy-mm-dd"), true, x) + QLatin1Char('\'');
      };
      d = c->AbrirConsulta(QStringLiteral(" SELECT IN_JAM_OPCAO_67, IN_JAM_OPCAO_68, IN_JAM_OPCAO_69,         "
                                          "IN_JAM_OPCAO_70, IN_JAM_OPCAO_ATE_0971, IN_JAM_OPCAO_MAIOR_0971  "
                                          "FROM QHBTBT17_INDICE_SIMPLIFICADO  WHERE DT_EDITAL_SIMPLIFICADO      = ") +
                           data(edital) + QStringLiteral(" AND   DT_COMPETENCIA_SIMPLIFICADO = ") + data(competencia));
    } else {
      d = c->AbrirConsulta(
          QStringLiteral("SELECT IN_SIMPLIFICADO_1_OPCAO_67, IN_SIMPLIFICADO_2_OPCAO_67,   "
                         "IN_SIMPLIFICADO_1_OPCAO_68, IN_SIMPLIFICADO_2_OPCAO_68,   "
                         "IN_SIMPLIFICADO_1_OPCAO_69, IN_SIMPLIFICADO_2_OPCAO_69,   "
                         "IN_SIMPLIFICADO_1_OPCAO_70, IN_SIMPLIFICADO_2_OPCAO_70,   "
                         "IN_SMPLO_1_OPCAO_ATE_0971, IN_SMPLO_2_OPCAO_ATE_0971,   "
                         "IN_SMPLO_1_OPCAO_MAIOR_0971, IN_SMPLO_2_OPCAO_MAIOR_0971 "
                         "FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO      = ") +
          u.FormatarDataSql(edital) + QStringLiteral(" AND   DT_COMPETENCIA_SIMPLIFICADO = ") +
          u.FormatarDataSql(competencia));
    }
    if (d->IsEmpty())
      return false;
    // Only the columns this statement selected are read; the others are set to 0, so callers never
    // see leftovers in linha.
    for (int i = 0; i < 6; ++i) {
      if (somenteJam) {
        linha.jam[i] = Valor(*d, kColunasJam[i]);
        linha.serie[0][i] = linha.serie[1][i] = 0;
      } else {
        linha.jam[i] = 0;
        linha.serie[0][i] = Valor(*d, kColunasSerie[0][i]);
        linha.serie[1][i] = Valor(*d, kColunasSerie[1][i]);
      }
    }
    return true;
  }
  if (edital <= NullDate || competencia <= NullDate)
    return false; // "= NULL" matches nothing
  TEdicao &e = Edicao(edital);
  // One read per edital: the flag is set even when no row came back, so an edital with no rows is
  // not read again.
  if (!e.simplificadoLido) {
    QString sql = QStringLiteral("SELECT DT_COMPETENCIA_SIMPLIFICADO");
    for (int i = 0; i < 6; ++i)
      sql += QStringLiteral(", ") + QLatin1String(kColunasJam[i]);
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 6; ++i)
        sql += QStringLiteral(", ") + QLatin1String(kColunasSerie[s][i]);
    sql += QStringLiteral(" FROM QHBTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO = ") +
           u.FormatarDataSql(edital);
    const auto d = c->AbrirConsulta(sql);
    e.simplificado.reserve(d->RecordCount());
    for (d->First(); !d->Eof(); d->Next()) {
      const TCampo comp = d->Campo(QStringLiteral("DT_COMPETENCIA_SIMPLIFICADO"));
      if (comp.IsNull())
        continue;
      const qint64 chave = Dia(comp.AsDateTime());
      // Keeping only the first row of each competence matches what the keyed statement returns
      // when the table repeats a key.
      if (e.simplificado.contains(chave))
        continue; // the first row of a key is the one a lookup returns
      TSimplificado l;
      for (int i = 0; i < 6; ++i) {
        l.jam[i] = Valor(*d, kColunasJam[i]);
        l.serie[0][i] = Valor(*d, kColunasSerie[0][i]);
        l.serie[1][i] = Valor(*d, kColunasSerie[1][i]);
      }
      e.simplificado.insert(chave, l);
    }
    e.simplificadoLido = true;
  }
  // The caller's competence is floored in the same way as the stored keys.
  const auto it = e.simplificado.constFind(Dia(competencia));
  if (it == e.simplificado.constEnd())
    return false;
  linha = *it;
  return true;
}

bool TIndices::BuscarProRata(double edital, double pagamento, TProRata &linha) {
  TUtilitarios &u = Utilitarios();
  TIbxUtils *c = ConexaoGlobal();
  if (!EmMemoria) {
    const auto d = c->AbrirConsulta(
        QStringLiteral("SELECT IN_ATRASO_2_MESES, IN_ATRASO_1_MES, IN_ATRASO_MES FROM QHBTBT18_INDICE_PRORATA "
                       "WHERE DT_EDITAL_PRORATA       = ") +
        u.FormatarDataSql(edital) + QStringLiteral(" ") + QStringLiteral("AND   DT_RECOLHIMENTO_PRORATA = ") +
        u.FormatarDataSql(pagamento));
    if (d->IsEmpty())
      return false;
    linha.atraso2Meses = Valor(*d, "IN_ATRASO_2_MESES");
    linha.atraso1Mes = Valor(*d, "IN_ATRASO_1_MES");
    linha.atrasoMes = Valor(*d, "IN_ATRASO_MES");
    return true;
  }
  if (edital <= NullDate || pagamento <= NullDate)
    return false;
  TEdicao &e = Edicao(edital);
  // Same caching scheme as BuscarSimplificado, keyed by the floored payment date.
  if (!e.proRataLido) {
    const auto d = c->AbrirConsulta(
        QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA, IN_ATRASO_2_MESES, IN_ATRASO_1_MES, IN_ATRASO_MES "
                       "FROM QHBTBT18_INDICE_PRORATA WHERE DT_EDITAL_PRORATA = ") +
        u.FormatarDataSql(edital));
    for (d->First(); !d->Eof(); d->Next()) {
      const TCampo pg = d->Campo(QStringLiteral("DT_RECOLHIMENTO_PRORATA"));
      if (pg.IsNull())
        continue;
      const qint64 chave = Dia(pg.AsDateTime());
      if (e.proRata.contains(chave))
        continue;
      e.proRata.insert(chave, TProRata{Valor(*d, "IN_ATRASO_2_MESES"), Valor(*d, "IN_ATRASO_1_MES"),
                                       Valor(*d, "IN_ATRASO_MES")});
    }
    e.proRataLido = true;
  }
  const auto it = e.proRata.constFind(Dia(pagamento));
  if (it == e.proRata.constEnd())
    return false;
  linha = *it;
  return true;
}

bool TIndices::BuscarGuia(double edital, double vencimento, double pagamento, TGuia &linha, bool somenteMulta) {
  TUtilitarios &u = Utilitarios();
  TIbxUtils *c = ConexaoGlobal();
  if (!EmMemoria) {
    const QString coluna = somenteMulta ? QStringLiteral("VR_INDICE_MULTA_RESCISORIA") : QStringLiteral("VR_INDICE");
    const auto d = c->AbrirConsulta(
        QStringLiteral("SELECT ") + coluna +
        QStringLiteral(" FROM QHBTBT16_INDICE_GUIA_RESCISORIA WHERE DT_EDITAL_GUIA                    = ") +
        u.FormatarDataSql(edital) + QStringLiteral(" ") +
        QStringLiteral("AND   DT_VENCIMENTO                     = ") + u.FormatarDataSql(vencimento) +
        QStringLiteral(" ") + QStringLiteral("AND   DT_RCLTO_INDICE_RESCISORIA = ") + u.FormatarDataSql(pagamento));
    if (d->IsEmpty())
      return false;
    const double v = d->Campo(coluna).AsFloat();
    // Only the selected factor is filled in, and the other is set to 0. The in-memory path fills
    // both, but IndiceGuia reads only indice and IndiceMultaRescisoria reads only multa.
    linha.indice = somenteMulta ? 0 : v;
    linha.multa = somenteMulta ? v : 0;
    return true;
  }
  if (edital <= NullDate || vencimento <= NullDate || pagamento <= NullDate)
    return false;
  TEdicao &e = Edicao(edital);
  // Caches the edital's rows by (due date, payment date); rows lacking either date are skipped.
  if (!e.guiaLida) {
    const auto d = c->AbrirConsulta(
        QStringLiteral("SELECT DT_VENCIMENTO, DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA "
                       "FROM QHBTBT16_INDICE_GUIA_RESCISORIA WHERE DT_EDITAL_GUIA = ") +
        u.FormatarDataSql(edital));
    e.guia.reserve(d->RecordCount());
    for (d->First(); !d->Eof(); d->Next()) {
      const TCampo venc = d->Campo(QStringLiteral("DT_VENCIMENTO"));
      const TCampo pg = d->Campo(QStringLiteral("DT_RCLTO_INDICE_RESCISORIA"));
      if (venc.IsNull() || pg.IsNull())
        continue;
      const QPair<qint64, qint64> chave(Dia(venc.AsDateTime()), Dia(pg.AsDateTime()));
      if (e.guia.contains(chave))
        continue;
      e.guia.insert(chave, TGuia{Valor(*d, "VR_INDICE"), Valor(*d, "VR_INDICE_MULTA_RESCISORIA")});
    }
    e.guiaLida = true;
  }
  const auto it = e.guia.constFind(qMakePair(Dia(vencimento), Dia(pagamento)));
  if (it == e.guia.constEnd())
    return false;
  linha = *it;
  return true;
}

double TIndices::IndiceJam(int categoria, double edital, double opcao, double competencia) {
  double resultado = -1;
  TSimplificado linha;
  // A date that is not positive cannot key an index row: the lookup answers
  // as for a missing row.
  if (edital <= 0 || competencia <= 0 || !BuscarSimplificado(edital, competencia, linha, true)) {
    RegistrarIndiceAusente();
    return -1;
  }
  // Category 2 reads the MAIOR_0971 column whatever the option date is, so it never gives -1 here.
  if (categoria == 2)
    return linha.jam[static_cast<int>(TClasseOpcao::Maior0971)];
  // The option date is also the comparison date, so an option from 1971 on picks ATE or MAIOR by
  // its own day; Nenhuma leaves resultado at -1 without recording an inconsistency.
  const TClasseOpcao classe = ClasseOpcao(opcao, opcao);
  if (classe != TClasseOpcao::Nenhuma)
    resultado = linha.jam[static_cast<int>(classe)];
  return resultado;
}

double TIndices::IndiceProRata(double edital, double opcao, double competencia, double pagamento,
                               double competenciaIndice) {
  TUtilitarios &u = Utilitarios();
  double g = 0;
  double h = 1;
  TProRata pr;
  // Without a pro-rata row, g stays 0 and the result is 0. It is also 0 when DiferencaMeses gives
  // a negative count, because none of the branches applies.
  if (BuscarProRata(edital, pagamento, pr)) {
    const int m = u.DiferencaMeses(edital, competencia);
    if (m >= 2) {
      g = pr.atraso2Meses;
      const int dia = DatasCalculo::Dia(pagamento);
      // Series by payment day: days 1 to 7 use series 2 for competences before 01/09/1989 and
      // series 1 after; days 8 and 9 always use series 2; day 10 onward keeps series 1.
      int serie = 1;
      if (dia >= 1 && dia <= 7)
        serie = std::floor(competencia) < CodificarData(1989, 9, 1) ? 2 : 1;
      else if (dia == 8 || dia == 9)
        serie = 2;
      TSimplificado linha;
      // A missing simplified row makes h 0, which zeroes the whole factor. A Nenhuma class keeps h
      // at 1, so g alone is the factor.
      if (!BuscarSimplificado(edital, competenciaIndice, linha, false)) {
        h = 0;
      } else {
        const TClasseOpcao classe = ClasseOpcao(opcao, competencia);
        if (classe != TClasseOpcao::Nenhuma)
          h = linha.serie[serie - 1][static_cast<int>(classe)];
      }
    } else if (m == 1) {
      g = pr.atraso1Mes;
    } else if (m == 0) {
      g = pr.atrasoMes;
    }
  }
  // The product is taken in long double and then cut to 9 decimals: h 1.000123457 and g 1.5 give
  // 1.5001851855, which becomes 1.500185185.
  return u.TruncarCasas(9, static_cast<double>(static_cast<long double>(h) * static_cast<long double>(g)));
}

bool TIndices::IndiceGuia(double edital, double vencimento, double pagamento, double &indice) {
  TGuia linha;
  // On false, indice is left as the caller passed it.
  if (!BuscarGuia(edital, vencimento, pagamento, linha, false))
    return false;
  indice = linha.indice;
  return true;
}

double TIndices::IndiceMultaRescisoria(double edital, double vencimento, double pagamento) {
  TGuia linha;
  if (!BuscarGuia(edital, vencimento, pagamento, linha, true))
    return 0;
  return linha.multa;
}
