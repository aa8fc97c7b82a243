#include "dados/dbutils.h"

#include "app/ambiente.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>

namespace {

std::function<QString()> g_tituloJanela;
TIbxUtils *g_conexao = nullptr;
QAtomicInteger<int> g_instancias = 0;

QString ErroSql(const QSqlError &e) {
  QString t = e.databaseText().trimmed();
  if (t.isEmpty())
    t = e.text().trimmed();
  const QString d = e.driverText().trimmed();
  if (!d.isEmpty() && !t.contains(d))
    t = d + QStringLiteral(": ") + t;
  return t;
}

QString HoraLonga(const QDateTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

} // namespace

// ---------------------------------------------------------------- TComando

QSqlDatabase TComando::Banco() const { return QSqlDatabase::database(m_conexao, false); }

void TComando::Iniciar() {
  QSqlDatabase db = Banco();
  if (!db.transaction())
    throw EBancoDados(ErroSql(db.lastError()));
  m_transacao = true;
}

void TComando::Confirmar() {
  QSqlDatabase db = Banco();
  const bool ok = db.commit();
  m_transacao = false;
  if (!ok)
    throw EBancoDados(ErroSql(db.lastError()));
}

void TComando::Desfazer() {
  QSqlDatabase db = Banco();
  const bool ok = db.rollback();
  m_transacao = false;
  if (!ok)
    throw EBancoDados(ErroSql(db.lastError()));
}

// ---------------------------------------------------------------- TDBUtils

TDBUtils::TDBUtils() = default;
TDBUtils::~TDBUtils() = default;

void TDBUtils::Conectar() {
  Conectado = false;
  ConfigurarParametros();
  Conectado = true;
}

QString TDBUtils::ArquivoLog() const {
  return m_arquivoLog.isEmpty() ? CaminhoPrograma(QStringLiteral("KLEPBD.log")) : m_arquivoLog;
}

void TDBUtils::DefinirTituloJanelaAtiva(std::function<QString()> f) { g_tituloJanela = std::move(f); }

QString TDBUtils::TituloJanelaAtiva() { return g_tituloJanela ? g_tituloJanela() : QString(); }

void TDBUtils::GravarLog(const QString &texto, const std::exception *erro) {
  if (!LogSql)
    return;
  static QMutex trava;
  QMutexLocker l(&trava);
  QFile f(ArquivoLog());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    return;
  QTextStream s(&f);
  s.setEncoding(QStringConverter::Utf8);
  s << "\n";
  s << TituloJanelaAtiva() << "\n";
  s << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << " ----------------------\n";
  s << texto << "\n";
  if (erro) {
    s << "ERRO              ----------------------\n";
    s << MensagemExcecao(*erro) << "\n";
  } else {
    s << "SUCESSO             ----------------------\n";
  }
  s << "\n";
}

// ---------------------------------------------------------------- TIbxUtils

TIbxUtils::TIbxUtils() {
  m_prefixo = QStringLiteral("zorv%1_").arg(g_instancias.fetchAndAddRelaxed(1));
}

TIbxUtils::~TIbxUtils() {
  FecharConexoes();
  if (g_conexao == this)
    g_conexao = nullptr;
}

void TIbxUtils::ConfigurarParametros() {
  // Connections are opened per thread from these settings; an open one is
  // not touched here.
}

TComando *TIbxUtils::AbrirConexao(const QString &nome, bool autonomo) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    QString caminho = NomeBanco;
    db.setDatabaseName(caminho);
    db.setUserName(Usuario);
    db.setPassword(Senha);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
      const QString erro = ErroSql(db.lastError());
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nome);
      throw EBancoDados(erro.isEmpty() ? QStringLiteral("Não foi possível abrir a base de dados ") + caminho
                                       : erro);
    }
  }
  return new TComando(nome, autonomo);
}

TIbxUtils::ConexoesThread &TIbxUtils::Conexoes() {
  QThread *t = QThread::currentThread();
  QMutexLocker l(&m_mutex);
  auto it = m_conexoes.find(t);
  if (it != m_conexoes.end())
    return **it;
  auto *c = new ConexoesThread;
  m_conexoes.insert(t, c);
  // Connections die with their thread (the main thread's with this object).
  if (QCoreApplication::instance() && t != QCoreApplication::instance()->thread()) {
    QObject::connect(t, &QThread::finished, t, [this, t] { LiberarThread(t); }, Qt::DirectConnection);
  }
  return *c;
}

void TIbxUtils::LiberarThread(QThread *thread) {
  ConexoesThread *c = nullptr;
  {
    QMutexLocker l(&m_mutex);
    c = m_conexoes.take(thread);
  }
  if (!c)
    return;
  for (auto *cmd : {c->principal.get(), c->autonomo.get()}) {
    if (!cmd)
      continue;
    const QString nome = cmd->NomeConexao();
    {
      QSqlDatabase db = QSqlDatabase::database(nome, false);
      if (db.isOpen()) {
        if (cmd->EmTransacao())
          db.rollback();
        db.close();
      }
    }
    QSqlDatabase::removeDatabase(nome);
  }
  delete c;
}

TComando &TIbxUtils::Comando() {
  ConexoesThread &c = Conexoes();
  if (!c.principal) {
    QMutexLocker l(&m_mutex);
    const QString nome = m_prefixo + QString::number(++m_sequencia);
    l.unlock();
    c.principal.reset(AbrirConexao(nome, false));
  }
  return *c.principal;
}

TComando &TIbxUtils::ComandoAutonomo() {
  ConexoesThread &c = Conexoes();
  if (!c.autonomo) {
    QMutexLocker l(&m_mutex);
    const QString nome = m_prefixo + QStringLiteral("a") + QString::number(++m_sequencia);
    l.unlock();
    c.autonomo.reset(AbrirConexao(nome, true));
  }
  return *c.autonomo;
}

void TIbxUtils::Conectar() {
  Conectado = false;
  ConfigurarParametros();
  Comando();
  Conectado = true;
}

void TIbxUtils::FecharConexoes() {
  QList<QThread *> threads;
  {
    QMutexLocker l(&m_mutex);
    threads = m_conexoes.keys();
  }
  for (QThread *t : threads)
    LiberarThread(t);
  Conectado = false;
}

bool TIbxUtils::EmTransacao() {
  ConexoesThread &c = Conexoes();
  return c.principal && c.principal->EmTransacao();
}

void TIbxUtils::IniciarTransacao() { Comando().Iniciar(); }
void TIbxUtils::ConfirmarTransacao() { Comando().Confirmar(); }
void TIbxUtils::DesfazerTransacao() { Comando().Desfazer(); }

void TIbxUtils::Desconectar() {
  if (EmTransacao())
    Comando().Desfazer();
  Conectado = false;
}

std::unique_ptr<TDataSet> TIbxUtils::AbrirConsulta(const QString &sql) {
  TComando &cmd = Comando();
  const bool ativa = cmd.EmTransacao();
  const QDateTime inicio = QDateTime::currentDateTime();
  try {
    if (!ativa)
      cmd.Iniciar();
    QStringList campos;
    QVector<QVector<QVariant>> linhas;
    {
      QSqlQuery q(cmd.Banco());
      q.setForwardOnly(true);
      if (!q.exec(sql))
        throw EBancoDados(ErroSql(q.lastError()));
      const QSqlRecord rec = q.record();
      const int n = rec.count();
      campos.reserve(n);
      for (int i = 0; i < n; ++i)
        campos << rec.fieldName(i);
      while (q.next()) {
        QVector<QVariant> linha(n);
        for (int i = 0; i < n; ++i)
          linha[i] = q.value(i);
        linhas.push_back(std::move(linha));
      }
      if (q.lastError().isValid())
        throw EBancoDados(ErroSql(q.lastError()));
    }
    const QDateTime fim = QDateTime::currentDateTime();
    if (LogSql) {
      const QTime dif = QTime::fromMSecsSinceStartOfDay(static_cast<int>(inicio.msecsTo(fim) % 86400000));
      GravarLog(sql + QChar(13) + QStringLiteral("Tempo ") + HoraLonga(inicio) + QStringLiteral(" a ") +
                HoraLonga(fim) + QStringLiteral(" Diferença ") + dif.toString(QStringLiteral("HH:mm:ss")));
    }
    if (!ativa)
      cmd.Confirmar();
    return std::make_unique<TDataSet>(std::move(campos), std::move(linhas));
  } catch (const std::exception &e) {
    if (LogSql)
      GravarLog(sql, &e);
    if (!ativa && cmd.EmTransacao()) {
      try {
        cmd.Desfazer();
      } catch (...) {
      }
    }
    throw;
  }
}

int TIbxUtils::ExecutarComando(const QString &sql, TComando *comando) {
  TComando &cmd = comando ? *comando : Comando();
  const bool ativa = cmd.EmTransacao();
  try {
    if (!ativa)
      cmd.Iniciar();
    int linhas = 0;
    {
      QSqlQuery q(cmd.Banco());
      if (!q.exec(sql))
        throw EBancoDados(ErroSql(q.lastError()));
      linhas = q.numRowsAffected();
    }
    if (LogSql)
      GravarLog(sql, nullptr);
    if (!ativa)
      cmd.Confirmar();
    return linhas;
  } catch (const std::exception &e) {
    if (!ativa && cmd.EmTransacao()) {
      try {
        cmd.Desfazer();
      } catch (...) {
      }
    }
    if (LogSql)
      GravarLog(sql, &e);
    throw;
  }
}

void TIbxUtils::ExecutarDireto(const QString &sql) {
  TComando &cmd = Comando();
  QSqlQuery q(cmd.Banco());
  if (!q.exec(sql)) {
    EBancoDados erro(ErroSql(q.lastError()));
    if (LogSql)
      GravarLog(sql, &erro);
    throw erro;
  }
  if (LogSql)
    GravarLog(sql, nullptr);
}

TIbxUtils *ConexaoGlobal() { return g_conexao; }
void DefinirConexaoGlobal(TIbxUtils *conexao) { g_conexao = conexao; }

// ---------------------------------------------------------------- TTransacao

TTransacao::TTransacao(TIbxUtils *conexao) : m_conexao(conexao ? conexao : ConexaoGlobal()) {
  if (!m_conexao->EmTransacao()) {
    m_conexao->IniciarTransacao();
    m_iniciou = true;
  }
}

TTransacao::~TTransacao() {
  if (m_iniciou && !m_encerrada) {
    try {
      if (m_conexao->EmTransacao())
        m_conexao->DesfazerTransacao();
    } catch (...) {
    }
  }
}

void TTransacao::Confirmar() {
  if (m_iniciou && !m_encerrada) {
    m_encerrada = true;
    m_conexao->ConfirmarTransacao();
  }
}

void TTransacao::Desfazer() {
  if (m_iniciou && !m_encerrada) {
    m_encerrada = true;
    m_conexao->DesfazerTransacao();
  }
}
