#include "dados/dataset.h"

#include <QDataStream>
#include <QIODevice>
#include <QDate>
#include <QLocale>
#include <cstring>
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

TDataSet::TDataSet(QStringList campos, QVector<QByteArray> linhasCompactas)
    : TDataSet(std::move(campos), QVector<QVector<QVariant>>()) {
  m_compactas = std::move(linhasCompactas);
  m_compacta = true;
  First();
}

void TDataSet::First() {
  m_atual = 0;
  m_bof = true;
  m_eof = IsEmpty();
}

void TDataSet::Next() {
  if (IsEmpty()) {
    m_eof = true;
    return;
  }
  if (m_atual + 1 < RecordCount()) {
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
  m_atual = IsEmpty() ? 0 : RecordCount() - 1;
  m_eof = IsEmpty();
  m_bof = IsEmpty();
}

void TDataSet::MoverPara(int linha) {
  if (linha < 0 || linha >= RecordCount())
    return;
  m_atual = linha;
  m_eof = false;
  m_bof = (linha == 0);
}

void TDataSet::Empty() {
  m_linhas.clear();
  m_compactas.clear();
  m_linhaDesempacotada = -1;
  First();
}

namespace {

// Packed value: one tag byte, then the value. Types without a tag of their
// own go through QDataStream.
enum : char {
  pInvalido = 0,
  pNulo,      // typed null: the type id follows
  pInteiro,   // int
  pInteiro64, // qlonglong
  pReal,      // double
  pLatin1,    // QString of Latin-1 characters
  pUtf16,     // any other QString
  pTextoNulo, // a null QString that is not a null value
  pDia,       // QDate: its Julian day
  pOutro,     // QDataStream of the QVariant
};

template <typename T> void Anexar(QByteArray &b, T v) { b.append(reinterpret_cast<const char *>(&v), sizeof v); }

template <typename T> T Ler(const char *&p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

void AnexarTamanho(QByteArray &b, quint32 n) {
  while (n >= 0x80) {
    b.append(static_cast<char>(n | 0x80));
    n >>= 7;
  }
  b.append(static_cast<char>(n));
}

quint32 LerTamanho(const char *&p) {
  quint32 n = 0;
  for (int d = 0;; d += 7) {
    const auto c = static_cast<unsigned char>(*p++);
    n |= quint32(c & 0x7f) << d;
    if (!(c & 0x80))
      return n;
  }
}

void Empacotar(QByteArray &b, const QVariant &v) {
  if (!v.isValid()) {
    b.append(pInvalido);
    return;
  }
  if (v.isNull()) {
    b.append(pNulo);
    Anexar<qint32>(b, v.typeId());
    return;
  }
  auto fixo = [&b](char marca, auto valor) {
    b.append(marca);
    Anexar(b, valor);
  };
  switch (v.typeId()) {
  case QMetaType::Int: return fixo(pInteiro, qint32(v.toInt()));
  case QMetaType::LongLong: return fixo(pInteiro64, qint64(v.toLongLong()));
  case QMetaType::Double: return fixo(pReal, v.toDouble());
  case QMetaType::QDate: return fixo(pDia, qint64(v.toDate().toJulianDay()));
  case QMetaType::QString: {
    const QString t = v.toString();
    if (t.isNull()) {
      b.append(pTextoNulo);
      return;
    }
    bool latin1 = true;
    for (const QChar c : t)
      if (c.unicode() > 0xff) {
        latin1 = false;
        break;
      }
    b.append(latin1 ? pLatin1 : pUtf16);
    AnexarTamanho(b, static_cast<quint32>(t.size()));
    if (latin1)
      b.append(t.toLatin1());
    else
      b.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
    return;
  }
  default: {
    QByteArray dados;
    QDataStream s(&dados, QIODevice::WriteOnly);
    s << v;
    b.append(pOutro);
    AnexarTamanho(b, static_cast<quint32>(dados.size()));
    b.append(dados);
    return;
  }
  }
}

QVariant Desempacotar(const char *&p) {
  switch (*p++) {
  case pNulo:
    return QVariant(QMetaType(Ler<qint32>(p)));
  case pInteiro:
    return QVariant(Ler<qint32>(p));
  case pInteiro64:
    return QVariant(Ler<qint64>(p));
  case pReal:
    return QVariant(Ler<double>(p));
  case pDia:
    return QVariant(QDate::fromJulianDay(Ler<qint64>(p)));
  case pTextoNulo:
    return QVariant(QString());
  case pLatin1: {
    const quint32 n = LerTamanho(p);
    QString t = QString::fromLatin1(p, n);
    p += n;
    return QVariant(t);
  }
  case pUtf16: {
    const quint32 n = LerTamanho(p);
    QString t(static_cast<qsizetype>(n), Qt::Uninitialized);
    std::memcpy(t.data(), p, n * 2);
    p += n * 2;
    return QVariant(t);
  }
  case pOutro: {
    const quint32 n = LerTamanho(p);
    QByteArray dados = QByteArray::fromRawData(p, n);
    QDataStream s(dados);
    QVariant v;
    s >> v;
    p += n;
    return v;
  }
  default:
    return QVariant();
  }
}

} // namespace

QByteArray TDataSet::EmpacotarLinha(const QVector<QVariant> &linha) {
  thread_local QByteArray b;
  b.clear();
  for (const QVariant &v : linha)
    Empacotar(b, v);
  // A copy of the exact size: the work buffer keeps its room for the next row.
  return QByteArray(b.constData(), b.size());
}

void TDataSet::Compactar() {
  if (m_compacta)
    return;
  m_compactas.reserve(m_linhas.size());
  for (QVector<QVariant> &linha : m_linhas) {
    m_compactas.push_back(EmpacotarLinha(linha));
    linha = {};
  }
  m_linhas = {};
  m_compacta = true;
  m_linhaDesempacotada = -1;
}

const QVector<QVariant> &TDataSet::Desempacotar(int linha) const {
  if (m_linhaDesempacotada != linha) {
    m_desempacotada.resize(m_campos.size());
    const char *p = m_compactas[linha].constData();
    for (int i = 0; i < m_campos.size(); ++i)
      m_desempacotada[i] = ::Desempacotar(p);
    m_linhaDesempacotada = linha;
  }
  return m_desempacotada;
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
  // The entry of the last lookup: an object loading its fields asks the same
  // set again and again.
  TPosicoesDaLista *ultima = nullptr;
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
  if (recentes.ultima && recentes.ultima->campos.constData() == lista) {
    entrada = recentes.ultima;
  } else {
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
    recentes.ultima = entrada;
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
  if (IsEmpty())
    return TCampo(m_campos[indice], &s_nulo);
  return TCampo(m_campos[indice], &Linha(m_atual)[indice]);
}
