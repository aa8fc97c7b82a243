/*
 * Keeps the business-day table as a set of whole day numbers, and runs a process-wide registry of
 * such calendars. The registry holds weak pointers, so a calendar lives only as long as its owner
 * and the newest live one is found by searching from the back. AjustarDiaUtil and
 * VencimentoCompetencia move dates onto business days through that calendar, or through a calendar
 * read just for the call. DiasUteisDecorridos goes to the database on each call and does not use
 * the registry.
 */
#include "calculo/diautil.h"

#include "calculo/datascalculo.h"
#include "dados/dbutils.h"
#include "util/utilitarios.h"

#include <QDate>

#include <QMutex>
#include <cmath>
#include <vector>

namespace {

QMutex g_mutex;
// Calendars of the living calculation objects, oldest first; the last one is
// the calendar in force.
std::vector<std::weak_ptr<TDiaUtil>> g_calendarios;

// Drops the time fraction so any moment of a day gives the same key as the set and the lookups
// use.
qint64 Dia(double data) { return static_cast<qint64>(std::floor(data)); }

} // namespace

TDiaUtil::TDiaUtil(bool carregar) {
  // Must run before Carregar, which builds its statement from the SqlSelect and SqlFrom set here.
  Inicializar();
  if (carregar)
    Carregar();
}

TDiaUtil::~TDiaUtil() = default;

void TDiaUtil::Inicializar() {
  SqlSelect = QStringLiteral("SELECT DT_UTIL AS DATA ");
  SqlFrom = QStringLiteral("FROM QHBTBT15_DIA_UTIL ");
  m_dias.clear();
}

void TDiaUtil::LiberarAssociados() {}

void TDiaUtil::CarregarCampos() { TNegocio::CarregarCampos(); }

void TDiaUtil::Carregar() {
  DefinirDataSet(Sessao->AbrirConsulta(SqlSelect + SqlFrom));
  m_dias.clear();
  const TDataSet &d = *DataSet;
  m_dias.reserve(d.RecordCount());
  for (int i = 0; i < d.RecordCount(); ++i) {
    // Column 0 is DATA; rows with a null date are skipped rather than stored as day 0.
    const QVariant &v = d.Linha(i).at(0);
    if (!v.isNull())
      m_dias.insert(Dia(TCampo(QString(), &v).AsDateTime()));
  }
}

bool TDiaUtil::EhDiaUtil(double data) const { return m_dias.contains(Dia(data)); }

double TDiaUtil::DiaUtilAnterior(double data) const {
  // Eight candidates at most: for data 45000 it tries 45000, 44999, down to 44993, and stops at
  // the first one the set holds.
  for (int i = 0; i <= 7; ++i)
    if (EhDiaUtil(data - i))
      return data - i;
  return NullDate;
}

double TDiaUtil::DiaUtilPosterior(double data) const {
  for (int i = 0; i <= 7; ++i)
    if (EhDiaUtil(data + i))
      return data + i;
  return NullDate;
}

std::shared_ptr<TDiaUtil> DiaUtilCompartilhado() {
  QMutexLocker l(&g_mutex);
  // Expired entries at the back are popped while searching; expired entries below a live one stay
  // until RetirarDiaUtil passes over them.
  while (!g_calendarios.empty()) {
    if (auto c = g_calendarios.back().lock())
      return c;
    g_calendarios.pop_back();
  }
  return nullptr;
}

void RegistrarDiaUtil(const std::shared_ptr<TDiaUtil> &calendario) {
  QMutexLocker l(&g_mutex);
  g_calendarios.push_back(calendario);
}

void RetirarDiaUtil(const std::shared_ptr<TDiaUtil> &calendario) {
  QMutexLocker l(&g_mutex);
  // Removes every entry of that calendar and, on the same pass, every entry whose owner has
  // already gone.
  for (auto it = g_calendarios.begin(); it != g_calendarios.end();) {
    auto c = it->lock();
    if (!c || c == calendario)
      it = g_calendarios.erase(it);
    else
      ++it;
  }
}

double AjustarDiaUtil(bool posterior, double data) {
  std::shared_ptr<TDiaUtil> calendario = DiaUtilCompartilhado();
  // This calendar is read, used for one lookup and freed on return; it is never registered.
  if (!calendario)
    calendario = std::make_shared<TDiaUtil>(true);
  const double r = posterior ? calendario->DiaUtilPosterior(data) : calendario->DiaUtilAnterior(data);
  return r == NullDate ? data : r;
}

double VencimentoCompetencia(double competencia) {
  // DiaDoMes with meses 1 gives the 7th of the next month: a competence in March 2020 gives 7
  // April 2020, then the nearest business day on or before it.
  return AjustarDiaUtil(false, DatasCalculo::DiaDoMes(competencia, 7, 1));
}

double DataEdital(double pagamento) {
  // A payment on the 15th keeps its month (meses 0); one on the 5th moves back one month (meses
  // -1) before the day is set to 1.
  return DatasCalculo::PrimeiroDiaMes(pagamento, DatasCalculo::Dia(pagamento) >= 10 ? 0 : -1);
}

int DiasUteisDecorridos(double inicio, double fim) {
  const qint64 de = Dia(inicio), ate = Dia(fim);
  if (ate <= de)
    return 0;
  const TUtilitarios &u = Utilitarios();
  // COUNT counts the table's days in (de, ate]; the subquery gives the table's last day, which
  // decides where the weekday count takes over.
  const auto d = ConexaoGlobal()->AbrirConsulta(
      QStringLiteral("SELECT COUNT(*), (SELECT MAX(DT_UTIL) FROM QHBTBT15_DIA_UTIL) FROM QHBTBT15_DIA_UTIL "
                     "WHERE DT_UTIL > ") +
      u.FormatarDataSql(static_cast<double>(de)) + QStringLiteral(" AND DT_UTIL <= ") +
      u.FormatarDataSql(static_cast<double>(ate)));
  d->First();
  int dias = d->Campo(0).AsInteger();
  // Past the calendar's last day, the weekdays.
  const qint64 ultimo = d->Campo(1).IsNull() ? de : std::max(de, Dia(d->Campo(1).AsDateTime()));
  // With de 100, ate 110 and a last table day of 105, the table counts days up to 110 and this
  // loop adds the Monday-to-Friday days 106 to 110; dayOfWeek is 1 for Monday, so 1 to 5 is Monday
  // to Friday.
  for (QDate x = DataParaQDate(static_cast<double>(ultimo)).addDays(1), f = DataParaQDate(static_cast<double>(ate));
       x <= f; x = x.addDays(1))
    if (x.dayOfWeek() <= 5)
      ++dias;
  return dias;
}
