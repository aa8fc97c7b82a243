#include "dados/dataset.h"

#include <QLocale>
#include <cmath>

const QVariant TDataSet::s_nulo;

namespace {

QString TextoReal(double v) {
  // Shortest general form with up to 15 significant digits, "," as decimal mark.
  QString s = QString::number(v, 'g', 15);
  if (s.contains(QLatin1Char('e'))) {
    s = QString::number(v, 'f', 15);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
      s.chop(1);
  }
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

bool TCampo::IsNull() const { return !m_valor || m_valor->isNull() || !m_valor->isValid(); }

QVariant TCampo::Valor() const { return m_valor ? *m_valor : QVariant(); }

QString TCampo::AsString() const {
  if (IsNull())
    return QString();
  const QVariant &v = *m_valor;
  switch (v.typeId()) {
  case QMetaType::QDate:
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QDateTime: {
    const QDateTime dt = v.toDateTime();
    if (dt.time().msecsSinceStartOfDay() == 0)
      return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  }
  case QMetaType::QTime:
    return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case QMetaType::Double:
  case QMetaType::Float:
    return TextoReal(v.toDouble());
  default:
    return v.toString();
  }
}

int TCampo::AsInteger() const {
  if (IsNull())
    return 0;
  bool ok = false;
  const QVariant &v = *m_valor;
  if (v.typeId() == QMetaType::Double)
    return static_cast<int>(std::trunc(v.toDouble()));
  int r = v.toInt(&ok);
  if (ok)
    return r;
  r = v.toString().trimmed().toInt(&ok);
  return ok ? r : 0;
}

qint64 TCampo::AsInt64() const {
  if (IsNull())
    return 0;
  bool ok = false;
  const QVariant &v = *m_valor;
  if (v.typeId() == QMetaType::Double)
    return static_cast<qint64>(std::trunc(v.toDouble()));
  qint64 r = v.toLongLong(&ok);
  if (ok)
    return r;
  r = v.toString().trimmed().toLongLong(&ok);
  return ok ? r : 0;
}

double TCampo::AsFloat() const {
  if (IsNull())
    return 0.0;
  const QVariant &v = *m_valor;
  bool ok = false;
  double r = v.toDouble(&ok);
  if (ok)
    return r;
  QString s = v.toString().trimmed();
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  r = s.toDouble(&ok);
  return ok ? r : 0.0;
}

double TCampo::AsCurrency() const {
  const double v = AsFloat();
  return std::round(v * 10000.0) / 10000.0;
}

TDateTime TCampo::AsDateTime() const {
  if (IsNull())
    return 0.0;
  const QVariant &v = *m_valor;
  switch (v.typeId()) {
  case QMetaType::QDate:
    return QDateParaData(v.toDate());
  case QMetaType::QDateTime:
    return QDateTimeParaData(v.toDateTime());
  case QMetaType::Double:
    return v.toDouble();
  default: {
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
      dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (dt.isValid())
      return QDateTimeParaData(dt);
    const QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QDateParaData(d) : 0.0;
  }
  }
}

bool TCampo::AsBoolean() const {
  if (IsNull())
    return false;
  const QString s = m_valor->toString().trimmed().toUpper();
  return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("TRUE") ||
         (s.toLongLong() != 0);
}

TDataSet::TDataSet(QStringList campos, QVector<QVector<QVariant>> linhas)
    : m_campos(std::move(campos)), m_linhas(std::move(linhas)) {
  for (int i = 0; i < m_campos.size(); ++i) {
    const QString chave = m_campos[i].toUpper();
    if (!m_indices.contains(chave))
      m_indices.insert(chave, i);
  }
  First();
}

void TDataSet::First() {
  m_atual = 0;
  m_bof = true;
  m_eof = m_linhas.isEmpty();
}

void TDataSet::Next() {
  if (m_linhas.isEmpty()) {
    m_eof = true;
    return;
  }
  if (m_atual + 1 < m_linhas.size()) {
    ++m_atual;
    m_bof = false;
  } else {
    m_eof = true; // stays on the last row
  }
}

void TDataSet::Prior() {
  if (m_atual > 0) {
    --m_atual;
    m_eof = false;
  } else {
    m_bof = true;
  }
}

void TDataSet::Last() {
  m_atual = m_linhas.isEmpty() ? 0 : m_linhas.size() - 1;
  m_eof = m_linhas.isEmpty();
  m_bof = m_linhas.isEmpty();
}

void TDataSet::MoverPara(int linha) {
  if (linha < 0 || linha >= m_linhas.size())
    return;
  m_atual = linha;
  m_eof = false;
  m_bof = (linha == 0);
}

void TDataSet::Empty() {
  m_linhas.clear();
  First();
}

namespace {

int IndicePorNome(const QHash<QString, int> &indices, const QString &nome) {
  // Callers almost always name fields as the engine answers them (upper
  // case): try that first, without building a new string.
  auto it = indices.constFind(nome);
  if (it != indices.constEnd())
    return *it;
  return indices.value(nome.toUpper(), -1);
}

// Field positions already answered, per field list, for names written as
// literals in the code. Each entry keeps a copy of its field list: while the
// copy lives the list's storage is neither freed nor changed in place (a
// change detaches), so a list found at that storage address has those very
// fields. A literal's text lives at a fixed address and never changes, so
// its address and length name it. Names built at run time go the long way.
// The lists used least recently make room for new ones, so the few sets a
// loop walks keep their entries while one-off queries come and go.
struct TPosicoesDaLista {
  QStringList campos;
  QHash<const QChar *, QPair<qsizetype, int>> porNome;
  quint64 uso = 0;
};

struct TPosicoesRecentes {
  static constexpr int Listas = 16;
  TPosicoesDaLista listas[Listas];
  quint64 relogio = 0;
};

TPosicoesRecentes &PosicoesRecentes() {
  thread_local TPosicoesRecentes posicoes;
  return posicoes;
}

} // namespace

int TDataSet::Indice(const QString &nome) const {
  if (nome.isEmpty() || nome.data_ptr().isMutable() || m_campos.isEmpty())
    return IndicePorNome(m_indices, nome);
  TPosicoesRecentes &recentes = PosicoesRecentes();
  const QString *lista = m_campos.constData();
  TPosicoesDaLista *entrada = nullptr;
  TPosicoesDaLista *antiga = &recentes.listas[0];
  for (TPosicoesDaLista &e : recentes.listas) {
    if (e.campos.constData() == lista) {
      entrada = &e;
      break;
    }
    if (e.uso < antiga->uso)
      antiga = &e;
  }
  if (!entrada) {
    entrada = antiga;
    entrada->porNome.clear();
    entrada->campos = m_campos;
  }
  entrada->uso = ++recentes.relogio;
  const auto it = entrada->porNome.constFind(nome.constData());
  if (it != entrada->porNome.constEnd() && it->first == nome.size())
    return it->second;
  const int indice = IndicePorNome(m_indices, nome);
  if (it == entrada->porNome.constEnd())
    entrada->porNome.insert(nome.constData(), qMakePair(nome.size(), indice));
  return indice;
}

bool TDataSet::PossuiCampo(const QString &nome) const { return Indice(nome) >= 0; }

TCampo TDataSet::Campo(const QString &nome) const {
  const int i = Indice(nome);
  if (i < 0)
    throw ECampoInexistente(QStringLiteral("Campo '%1' não encontrado").arg(nome));
  return Campo(i);
}

TCampo TDataSet::Campo(int indice) const {
  if (indice < 0 || indice >= m_campos.size())
    throw ECampoInexistente(QStringLiteral("Campo de índice %1 não encontrado").arg(indice));
  if (m_linhas.isEmpty())
    return TCampo(m_campos[indice], &s_nulo);
  return TCampo(m_campos[indice], &m_linhas[m_atual][indice]);
}
