/*
 * Runs SQL through Qt's Firebird driver with per-thread connections: TIbxUtils opens, for each
 * calling thread, one main and one autonomous TComando whose connection names come from a
 * per-object prefix and a shared sequence, and frees them when that thread finishes or the object
 * is destroyed. ExecutarComando, Consultar and TComandoPreparado::Executar join the thread's open
 * transaction, or else start one of their own and commit or roll back that one themselves. When a
 * TDelegacaoConexao is open for the calling thread, these calls are handed to it, either run
 * through Executar or queued through Adiar. Updates of IC_ESTADO_MOVIMENTO on the bonds table
 * first lock a fixed row, with a watch thread that cancels a wait that lasts too long. TTransacao
 * is a scope guard over a connection, and TInsercaoEmLote groups rows into multi-row INSERT ...
 * SELECT ... UNION ALL statements.
 */
#include "dados/dbutils.h"

#include "base/ambiente.h"
#include "base/interrupcao.h"
#include "base/logrotativo.h"
#include "dados/acessoservidor.h"
#include "dados/delegacaoconexao.h"
#include "dados/errosmotor.h"
#include "dados/leituraunica.h"
#include "dados/motorfirebird.h"
#include "dados/motorcompartilhado.h"
#include "dados/sondagem.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Set by DefinirTituloJanelaAtiva; while it is empty, the title line of each log entry is blank.
std::function<QString()> g_tituloJanela;
// Default connection for TTransacao, TComandoPreparado and TInsercaoEmLote when they are given
// nullptr; the TIbxUtils destructor clears it when it points to the object being destroyed.
TIbxUtils *g_conexao = nullptr;
// Gives each TIbxUtils its own connection-name prefix: fetchAndAdd returns the old count, so the
// first object gets "zorv0_" and the second "zorv1_".
QAtomicInteger<int> g_instancias = 0;

// Prefers the database's text and falls back to the generic text. The driver text is put in front
// unless it is already part of the message. A message changed by TraduzirErroMotor is also stored
// for TomarFalhaMotor.
QString ErroSql(const QSqlError &e) {
  QString t = e.databaseText().trimmed();
  if (t.isEmpty())
    t = e.text().trimmed();
  const QString d = e.driverText().trimmed();
  if (!d.isEmpty() && !t.contains(d))
    t = d + QStringLiteral(": ") + t;
  const QString traduzido = TraduzirErroMotor(t);
  if (traduzido != t)
    AnotarFalhaMotor(traduzido);
  return traduzido;
}

QString HoraLonga(const QDateTime &t) { return t.toString(QStringLiteral("HH:mm:ss")); }

} // namespace

// ---------------------------------------------------------------- TComando

QSqlDatabase TComando::Banco() const { return QSqlDatabase::database(m_conexao, false); }

// Each successful start clears the bond-lock flag, because the locked row belongs to the
// transaction that ends. It also bumps m_geracao, so TComandoPreparado::Executar knows that a
// query prepared in an earlier transaction must be prepared again.
void TComando::Iniciar() {
  QSqlDatabase db = Banco();
  if (!db.transaction())
    throw EBancoDados(ErroSql(db.lastError()));
  m_transacao = true;
  m_vinculosTravados = false;
  ++m_geracao;
}

namespace {
// Guards g_falhaMotor, which ErroSql and TravarVinculos write from whichever thread runs the
// statement.
std::mutex g_trava_falha;
QString g_falhaMotor;
} // namespace

void AnotarFalhaMotor(const QString &texto) {
  std::lock_guard<std::mutex> l(g_trava_falha);
  g_falhaMotor = texto;
}

// Hands out the last noted failure and clears it, so each one is reported once.
QString TomarFalhaMotor() {
  std::lock_guard<std::mutex> l(g_trava_falha);
  return std::exchange(g_falhaMotor, QString());
}

// The substring test skips the regex for most statements. The regex needs IC_ESTADO_MOVIMENTO =
// between SET and any WHERE, so "UPDATE QHBTBG04_VINCULO_EMPREGATICIO SET X = 1 WHERE
// IC_ESTADO_MOVIMENTO = 2" does not match. It also allows no ";" between the table name and SET.
bool AlteraVinculos(const QString &sql) {
  // UPDATE <bonds> [alias] SET ..., IC_ESTADO_MOVIMENTO = ... [WHERE ...]
  static const QRegularExpression estado(
      QStringLiteral("^\\s*UPDATE\\s+QHBTBG04_VINCULO_EMPREGATICIO\\b[^;]*?\\bSET\\b((?!\\bWHERE\\b).)*"
                     "\\bIC_ESTADO_MOVIMENTO\\s*="),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return sql.contains(QLatin1String("IC_ESTADO_MOVIMENTO"), Qt::CaseInsensitive) && estado.match(sql).hasMatch();
}

// The lock is taken at most once per transaction, and only inside one. When segundos is 0 or less,
// or there is no handle, the watch thread returns at once and the update waits as long as the
// engine does.
void TComando::TravarVinculos(int segundos) {
  if (m_vinculosTravados || !m_transacao)
    return;
  // The lock is one fixed row that every such transaction updates first
  // (the file kind of the termination collection file, a row every
  // database holds): the second program waits on that row alone, before it
  // has changed anything, and a watch cancels the wait when it lasts too
  // long. The engine itself waits without end.
  static const QString sql = QStringLiteral(
      "UPDATE QHBTBT12_TIPO_ARQUIVO SET DE_ARQUIVO = DE_ARQUIVO WHERE NU_ARQUIVO = 3");
  QSqlDatabase db = Banco();
  const THandleBanco handle = HandleBanco(db);
  std::mutex trava;
  std::condition_variable fim;
  bool pronto = false;
  bool cancelado = false;
  // The wait uses pronto as its predicate, and the statement thread sets pronto under the same
  // mutex. An update that ends before the watch starts waiting is therefore still seen, and
  // nothing is cancelled.
  std::thread vigia([&] {
    std::unique_lock<std::mutex> l(trava);
    if (segundos > 0 && handle && !fim.wait_for(l, std::chrono::seconds(segundos), [&] { return pronto; })) {
      CancelarOperacao(handle);
      cancelado = true;
    }
  });
  QSqlQuery q(db);
  const bool ok = q.exec(sql);
  {
    std::lock_guard<std::mutex> l(trava);
    pronto = true;
  }
  fim.notify_all();
  // The watch is joined before cancelado is read, so the flag is read only after the watch has
  // stopped writing it.
  vigia.join();
  const QString erro = ok ? QString() : ErroSql(q.lastError());
  // A timeout cancel and an engine lock conflict both become the conflict text, with the driver's
  // error added as detail, and that text is noted as the engine failure.
  if (cancelado || (!ok && ClassificarErroMotor(erro) == TErroMotor::Conflito)) {
    const QString texto =
        TextoConflitoVinculos() + (erro.isEmpty() ? QString() : QStringLiteral(" Detalhe: ") + erro);
    AnotarFalhaMotor(texto);
    throw EBancoDados(texto);
  }
  if (!ok)
    throw EBancoDados(erro);
  // The flag is set only after a successful update, so a failed attempt is tried again by the next
  // statement in the same transaction.
  m_vinculosTravados = true;
}

// While the process is being interrupted, this rolls back instead of committing and raises
// EInterrompido. m_transacao is cleared before any error is raised, including a failed commit.
void TComando::Confirmar() {
  QSqlDatabase db = Banco();
  if (Interrompido()) {
    // The process is ending on a signal: the job's work is discarded.
    db.rollback();
    m_transacao = false;
    AnotarDesfeitoPorInterrupcao();
    throw EInterrompido();
  }
  const bool ok = db.commit();
  m_transacao = false;
  if (!ok)
    throw EBancoDados(ErroSql(db.lastError()));
}

// The flag is cleared even when the rollback fails, and the failure is raised after an
// interruption has been noted.
void TComando::Desfazer() {
  QSqlDatabase db = Banco();
  const bool ok = db.rollback();
  m_transacao = false;
  if (Interrompido())
    AnotarDesfeitoPorInterrupcao();
  if (!ok)
    throw EBancoDados(ErroSql(db.lastError()));
}

// ---------------------------------------------------------------- TDBUtils

TDBUtils::TDBUtils() = default;
TDBUtils::~TDBUtils() = default;

// Conectado stays false if ConfigurarParametros throws.
void TDBUtils::Conectar() {
  Conectado = false;
  ConfigurarParametros();
  Conectado = true;
}

// With no log path set, the log file sits next to the program.
QString TDBUtils::ArquivoLog() const {
  return m_arquivoLog.isEmpty() ? CaminhoPrograma(QStringLiteral("KLEPBD.log")) : m_arquivoLog;
}

void TDBUtils::DefinirTituloJanelaAtiva(std::function<QString()> f) { g_tituloJanela = std::move(f); }

QString TDBUtils::TituloJanelaAtiva() { return g_tituloJanela ? g_tituloJanela() : QString(); }

// Each entry holds a blank line, the window title, a timestamp rule, the SQL text, and then either
// ERRO with the exception message or SUCESSO. Nothing is written while LogSql is off.
void TDBUtils::GravarLog(const QString &texto, const std::exception *erro) {
  if (!LogSql)
    return;
  QString e;
  e.reserve(texto.size() + 160);
  e += QLatin1Char('\n');
  e += TituloJanelaAtiva();
  e += QLatin1Char('\n');
  e += QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  e += QLatin1String(" ----------------------\n");
  e += texto;
  e += QLatin1Char('\n');
  if (erro) {
    e += QLatin1String("ERRO              ----------------------\n");
    e += MensagemExcecao(*erro);
    e += QLatin1Char('\n');
  } else {
    e += QLatin1String("SUCESSO             ----------------------\n");
  }
  e += QLatin1Char('\n');
  AcrescentarAoLog(ArquivoLog(), e);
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

// A remote database is probed first, with TempoLimiteConexao as the limit, so a silent server
// fails fast. The caller owns the returned TComando; Comando and ComandoAutonomo keep it in a
// unique_ptr.
TComando *TIbxUtils::AbrirConexao(const QString &nome, bool autonomo) {
  if (TempoLimiteConexao > 0 && BancoRemoto(NomeBanco)) {
    // Qt's driver would wait for a silent server without end.
    QString erro;
    if (SondarBanco(NomeBanco, Usuario, Senha, TempoLimiteConexao, erro) != TEstadoBanco::Existe)
      throw EBancoDados(erro);
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    QString caminho = NomeBanco;
    db.setDatabaseName(caminho);
    db.setUserName(Usuario);
    db.setPassword(Senha);
    // On a server the program's rights come with its role (the login of a
    // workstation holds them through it alone).
    db.setConnectOptions(BancoRemoto(caminho) ? QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME=") +
                                                    PapelPrograma()
                                              : QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
      QString erro = ErroSql(db.lastError());
      if (ErroBaseEmUsoExclusivo(erro))
        erro = TextoBaseEmUsoExclusivo(caminho);
      // The local handle is dropped before removeDatabase, because Qt warns and keeps the
      // connection while a QSqlDatabase copy of it is still alive.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nome);
      throw EBancoDados(erro.isEmpty() ? QStringLiteral("Não foi possível abrir a base de dados ") + caminho
                                       : erro);
    }
  }
  // The client library installs its signal handlers on its first connection.
  ReforcarTratamentoSinais();
  return new TComando(nome, autonomo);
}

// The thread's entry is made on first use, under m_mutex. The reference is returned after the lock
// is released; each entry is used by its own thread and by LiberarThread. With DirectConnection,
// the cleanup runs in the finishing thread itself, which is the thread that created its
// connections.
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

// The entry is taken out under the lock, and each connection is then rolled back if it is in a
// transaction, closed and removed. The inner scope ends the QSqlDatabase copy before
// removeDatabase.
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

// The name is drawn under the mutex because m_sequencia is shared by all threads. The connection
// is opened without the lock, so a slow connect does not hold back other threads. If AbrirConexao
// throws, principal stays empty and the next call tries again with a new number.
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

// Shares the sequence with the main connection but puts an "a" in the name, for example
// "zorv0_a2".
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

// Opens the calling thread's main connection at once, so a failure to connect is raised here and
// not on the first statement.
void TIbxUtils::Conectar() {
  Conectado = false;
  ConfigurarParametros();
  Comando();
  Conectado = true;
}

// The keys are copied under the lock and each thread is then freed outside it, because
// LiberarThread takes m_mutex itself.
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

// Only the delegation's origin thread is forwarded. A call on any other thread gets nullptr and
// runs on that thread's own connections.
TDelegacaoConexao *TIbxUtils::Delegacao() const {
  TDelegacaoConexao *d = m_delegacao.load(std::memory_order_acquire);
  return d && d->Origem() == QThread::currentThread() ? d : nullptr;
}

bool TIbxUtils::EmTransacao() {
  if (TDelegacaoConexao *d = Delegacao())
    return d->Executar([this] { return EmTransacao(); }, true);
  ConexoesThread &c = Conexoes();
  return c.principal && c.principal->EmTransacao();
}

void TIbxUtils::IniciarTransacao() {
  if (TDelegacaoConexao *d = Delegacao())
    return d->Executar([this] { IniciarTransacao(); });
  Comando().Iniciar();
}

void TIbxUtils::ConfirmarTransacao() {
  if (TDelegacaoConexao *d = Delegacao())
    return d->Executar([this] { ConfirmarTransacao(); });
  Comando().Confirmar();
}

void TIbxUtils::DesfazerTransacao() {
  if (TDelegacaoConexao *d = Delegacao())
    return d->Executar([this] { DesfazerTransacao(); }, true);
  Comando().Desfazer();
}

// Rolls back an open transaction but keeps the connections open; FecharConexoes is what closes
// them.
void TIbxUtils::Desconectar() {
  if (EmTransacao())
    DesfazerTransacao();
  Conectado = false;
}

std::unique_ptr<TDataSet> TIbxUtils::AbrirConsulta(const QString &sql) { return Consultar(sql, false); }

std::unique_ptr<TDataSet> TIbxUtils::AbrirConsultaCompacta(const QString &sql) { return Consultar(sql, true); }

// Every row is copied once, so the query is forward-only, and one row buffer is reused for every
// fetch. The lastError check after the loop catches a fetch error that ended next() early. On
// failure the call logs, rolls back only a transaction it started itself (ignoring errors from
// that rollback), and raises the original error again.
std::unique_ptr<TDataSet> TIbxUtils::Consultar(const QString &sql, bool compacta) {
  if (TDelegacaoConexao *d = Delegacao())
    return d->Executar([&] { return Consultar(sql, compacta); });
  TComando &cmd = Comando();
  const bool ativa = cmd.EmTransacao();
  const QDateTime inicio = QDateTime::currentDateTime();
  try {
    if (!ativa)
      cmd.Iniciar();
    QStringList campos;
    QVector<QVector<QVariant>> linhas;
    QVector<QByteArray> compactas;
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
      QVector<QVariant> linha(n);
      while (q.next()) {
        for (int i = 0; i < n; ++i)
          linha[i] = q.value(i);
        if (compacta)
          compactas.push_back(TDataSet::EmpacotarLinha(linha));
        else
          linhas.push_back(linha);
      }
      if (q.lastError().isValid())
        throw EBancoDados(ErroSql(q.lastError()));
    }
    const QDateTime fim = QDateTime::currentDateTime();
    if (LogSql) {
      // The elapsed time is taken modulo one day and shown as a clock time; for example, 3 723 500
      // ms gives "01:02:03".
      const QTime dif = QTime::fromMSecsSinceStartOfDay(static_cast<int>(inicio.msecsTo(fim) % 86400000));
      GravarLog(sql + QChar(13) + QStringLiteral("Tempo ") + HoraLonga(inicio) + QStringLiteral(" a ") +
                HoraLonga(fim) + QStringLiteral(" Diferença ") + dif.toString(QStringLiteral("HH:mm:ss")));
    }
    if (!ativa)
      cmd.Confirmar();
    if (compacta)
      return std::make_unique<TDataSet>(std::move(campos), std::move(compactas));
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

// Reports every write's SQL, before it runs, to the job's TLeituraUnica when one is set.
void TIbxUtils::AvisarEscrita(const QString &sql) {
  if (TLeituraUnica *leitura = m_leituraDoTrabalho.load(std::memory_order_acquire))
    leitura->Escrito(sql);
}

// Without a delegation the statement runs now. With one it is queued under the step name, and sql
// is captured by value because the run happens later.
void TIbxUtils::ExecutarComandoAdiado(const QString &sql, const QString &etapa) {
  TDelegacaoConexao *d = Delegacao();
  if (!d) {
    ExecutarComando(sql);
    return;
  }
  d->Adiar([this, sql] { ExecutarComando(sql); }, etapa);
}

namespace {
// A prefix match, so leading spaces or comments before the keyword make it answer false.
bool ComandoDeSavepoint(const QString &sql) {
  for (const char *inicio : {"SAVEPOINT", "RELEASE SAVEPOINT", "ROLLBACK TO"})
    if (sql.startsWith(QLatin1String(inicio), Qt::CaseInsensitive))
      return true;
  return false;
}
} // namespace

// Returns the number of rows changed, or 0 for a savepoint statement. The bond lock is taken after
// Iniciar and before the statement, so the update first waits on the lock row alone. A commit that
// fails after the success entry was logged adds an ERRO entry as well.
int TIbxUtils::ExecutarComando(const QString &sql, TComando *comando) {
  // A command object named by the caller (the autonomous one) is the
  // caller's own connection: only the default transaction is delegated.
  if (!comando) {
    if (TDelegacaoConexao *d = Delegacao())
      return d->Executar([&] { return ExecutarComando(sql); });
  }
  TComando &cmd = comando ? *comando : Comando();
  AvisarEscrita(sql);
  const bool ativa = cmd.EmTransacao();
  try {
    if (!ativa)
      cmd.Iniciar();
    int linhas = 0;
    if (AlteraVinculos(sql))
      cmd.TravarVinculos(EsperaVinculos);
    {
      QSqlQuery q(cmd.Banco());
      if (!q.exec(sql))
        throw EBancoDados(ErroSql(q.lastError()));
      // A savepoint statement changes no row (and the driver warns when asked).
      if (!ComandoDeSavepoint(sql))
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

// Runs on the thread's main connection as it stands: it starts no transaction, forwards nothing to
// a delegation and does not call AvisarEscrita.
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

// Rolls back when neither Confirmar nor Desfazer has run; errors are swallowed because this is a
// destructor.
TTransacao::~TTransacao() {
  if (m_iniciou && !m_encerrada) {
    try {
      if (m_conexao->EmTransacao())
        m_conexao->DesfazerTransacao();
    } catch (...) {
    }
  }
}

// m_encerrada is set before the commit, so after a failed commit the destructor does not try a
// rollback.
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

// ---------------------------------------------------------------- TComandoPreparado

TComandoPreparado::TComandoPreparado(TIbxUtils *conexao, QString sql)
    : m_conexao(conexao ? conexao : ConexaoGlobal()), m_sql(std::move(sql)), m_alteraVinculos(AlteraVinculos(m_sql)) {}

TComandoPreparado::~TComandoPreparado() {
  // Prepared on a delegation's thread: released there, after whatever queued
  // run may still use it. (The connection object itself is not touched: it
  // may be gone already when no delegation is open.)
  TDelegacaoConexao *d = TDelegacaoConexao::AbertaNaThread();
  if (d && d->Conexao() == m_conexao) {
    try {
      d->Esquecer(this);
    } catch (...) {
    }
  }
}

// The prepared query is reused while the connection name and the transaction generation stay the
// same. For example, after Iniciar moves the generation from 4 to 5, a query prepared under 4 is
// prepared again. When the statement runs in its own transaction, the query is dropped before the
// commit or rollback, because it belongs to that transaction.
int TComandoPreparado::Executar(const QVariantList &valores, const std::function<QString()> &texto) {
  if (TDelegacaoConexao *d = m_conexao->Delegacao())
    return d->Executar([&] { return Executar(valores, texto); });
  m_conexao->AvisarEscrita(m_sql);
  TComando &cmd = m_conexao->Comando();
  const bool ativa = cmd.EmTransacao();
  try {
    if (!ativa)
      cmd.Iniciar();
    // Prepared inside the transaction it runs in.
    if (!m_consulta || m_nomeConexao != cmd.NomeConexao() || m_geracao != cmd.Geracao()) {
      m_consulta.reset();
      auto q = std::make_unique<QSqlQuery>(cmd.Banco());
      if (!q->prepare(m_sql))
        throw EBancoDados(ErroSql(q->lastError()));
      m_consulta = std::move(q);
      m_nomeConexao = cmd.NomeConexao();
      m_geracao = cmd.Geracao();
      if (TDelegacaoConexao *d = TDelegacaoConexao::DaThread())
        d->Registrar(this);
    }
    if (m_alteraVinculos)
      cmd.TravarVinculos(m_conexao->EsperaVinculos);
    QSqlQuery &q = *m_consulta;
    // Once the statement's markers have had values bound, the driver reads
    // each run's values from the result's list: replacing the list whole
    // spares the naming and look-up of every marker, per value, that the
    // binding by position costs.
    QVariantList &vinculados = ValoresVinculados(q.result());
    // When the value list is empty, or its size differs from the list already bound, each value is
    // bound by position instead.
    if (!valores.isEmpty() && vinculados.size() == valores.size()) {
      vinculados = valores;
    } else {
      for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    }
    if (!q.exec())
      throw EBancoDados(ErroSql(q.lastError()));
    // A savepoint statement changes no row (and the driver warns when asked).
    int linhas = 0;
    // With RespondeSaida set, the first column of the first row is returned in place of the
    // affected-row count.
    if (RespondeSaida) {
      // The block runs as its row is fetched.
      if (!q.next())
        throw EBancoDados(q.lastError().isValid() ? ErroSql(q.lastError())
                                                  : QStringLiteral("A instrução não respondeu o seu valor."));
      linhas = q.value(0).toInt();
    } else if (!ComandoDeSavepoint(m_sql)) {
      linhas = q.numRowsAffected();
    }
    if (m_conexao->LogSql)
      m_conexao->GravarLog(texto ? texto() : m_sql, nullptr);
    if (!ativa) {
      // The statement belongs to the transaction that ends here.
      m_consulta.reset();
      cmd.Confirmar();
    }
    return linhas;
  } catch (const std::exception &e) {
    if (!ativa) {
      m_consulta.reset();
      if (cmd.EmTransacao()) {
        try {
          cmd.Desfazer();
        } catch (...) {
        }
      }
    }
    if (m_conexao->LogSql)
      m_conexao->GravarLog(texto ? texto() : m_sql, &e);
    throw;
  }
}

// For example, an Alguma update that changed 0 rows, or a Nenhuma one that changed 2, raises the
// error.
void TComandoPreparado::Conferir(int linhas, TLinhasEsperadas esperadas) {
  if ((esperadas == TLinhasEsperadas::Alguma && linhas <= 0) || (esperadas == TLinhasEsperadas::Nenhuma && linhas > 0))
    throw EBancoDados(QStringLiteral("A gravação não encontrou as linhas esperadas: a base de dados foi alterada por "
                                     "outro programa durante a operação."));
}

// The log text is built now, because texto may refer to the caller's locals that do not outlive
// the queued run. For example, TInsercaoEmLote passes a lambda that captures its loop index by
// reference. The queued run captures this; the destructor's Esquecer removes the statement from
// the delegation.
void TComandoPreparado::ExecutarAdiado(QVariantList valores, const std::function<QString()> &texto,
                                       TLinhasEsperadas esperadas) {
  TDelegacaoConexao *d = m_conexao->Delegacao();
  if (!d) {
    Conferir(Executar(valores, texto), esperadas);
    return;
  }
  QString registro;
  if (m_conexao->LogSql)
    registro = texto ? texto() : m_sql;
  // A statement without a step's name is named by its first words, found
  // once: a run queues the same statement for every bond.
  if (Etapa.isEmpty())
    Etapa = m_sql.simplified().section(QLatin1Char(' '), 0, 2);
  d->Adiar(
      [this, valores = std::move(valores), registro = std::move(registro), esperadas] {
        Conferir(Executar(valores, [&] { return registro; }), esperadas);
      },
      Etapa);
}

// Blank or all-space text is sent as a typed null string.
QVariant TComandoPreparado::Texto(const QString &texto) {
  if (texto.trimmed().isEmpty())
    return QVariant(QMetaType::fromType<QString>());
  return texto;
}

// Dates at or before NullDate are sent as a typed null date.
QVariant TComandoPreparado::Data(double data) {
  if (data <= NullDate)
    return QVariant(QMetaType::fromType<QDate>());
  return DataParaQDate(data);
}

bool TComandoPreparado::DataRepresentavel(double data) { return data <= NullDate || DataParaQDate(data).isValid(); }

// For example, 19.99 scales to about 1998.999…, rounds to 1999 and comes back as 19.99. A value
// whose cents end in exactly .5, such as 0.125, or a value above 9e15 cents, or one that is not
// finite, goes through two-decimal text formatting instead.
QVariant TComandoPreparado::Valor(double valor) {
  // The amount in cents, exactly: a double times 100 fits the long double's
  // mantissa. An exact half cent is left to the text's own rounding.
  const long double escalado = static_cast<long double>(valor) * 100.0L;
  const long double centavos = std::round(escalado);
  if (!std::isfinite(escalado) || std::fabs(escalado - centavos) == 0.5L || std::fabs(centavos) > 9.0e15L)
    return QString::number(valor, 'f', 2).toDouble();
  return static_cast<double>(static_cast<qint64>(centavos)) / 100.0;
}

// For example, 0.125 gives floor(13.0) = 13, and -0.125 gives floor(-12.0) = -12, so negative
// halves move toward zero.
QVariant TComandoPreparado::Centavos(double valor) {
  // What the driver computes for a two-decimal marker: half a cent up.
  return static_cast<qlonglong>(std::floor(0.5 + valor * 100.0));
}

// Up to 18 digits always fits in a qint64. "  0123 " gives 123; "12-3", "" or 19 digits give a
// typed null.
QVariant TComandoPreparado::Digitos(const QString &texto) {
  const QString t = texto.trimmed();
  bool digitos = !t.isEmpty() && t.size() <= 18;
  for (const QChar c : t)
    digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digitos)
    return QVariant(QMetaType::fromType<qlonglong>());
  return t.toLongLong();
}

// ---------------------------------------------------------------- TInsercaoEmLote

TInsercaoEmLote::TInsercaoEmLote(TIbxUtils *conexao, QString tabela, QStringList colunas, QStringList tipos,
                                 int porComando)
    : m_conexao(conexao ? conexao : ConexaoGlobal()), m_tabela(std::move(tabela)), m_colunas(std::move(colunas)),
      m_tipos(std::move(tipos)), m_porComando(qMax(1, porComando)) {}

// With types INTEGER and CENTAVOS and 2 rows, this gives INSERT INTO t (a, b) SELECT CAST(? AS
// INTEGER), <MarcadorCentavos> FROM RDB$DATABASE UNION ALL the same SELECT again, so the markers
// are counted row by row in column order.
QString TInsercaoEmLote::Sql(int linhas) const {
  QStringList marcas;
  for (const QString &t : m_tipos)
    marcas << (t == QLatin1String("CENTAVOS") ? QString::fromLatin1(TComandoPreparado::MarcadorCentavos)
                                              : QStringLiteral("CAST(? AS ") + t + QLatin1Char(')'));
  const QString selecao = QStringLiteral("SELECT ") + marcas.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM RDB$DATABASE");
  QStringList selecoes;
  for (int i = 0; i < linhas; ++i)
    selecoes << selecao;
  return QStringLiteral("INSERT INTO ") + m_tabela + QStringLiteral(" (") + m_colunas.join(QStringLiteral(", ")) +
         QStringLiteral(") ") + selecoes.join(QStringLiteral(" UNION ALL "));
}

void TInsercaoEmLote::Adicionar(QVariantList valores, std::function<QString()> texto) {
  m_valores.push_back(std::move(valores));
  m_textos.push_back(std::move(texto));
}

// The pending lists are emptied before any statement runs. Full groups of m_porComando rows go
// through one cached multi-row statement and the remainder goes row by row; for example, 7 rows
// with porComando 3 give two runs of 3 and one of 1. The text lambdas capture i by reference,
// which works because ExecutarAdiado calls them before it returns.
void TInsercaoEmLote::Descarregar() {
  QVector<QVariantList> valores;
  QVector<std::function<QString()>> textos;
  valores.swap(m_valores);
  textos.swap(m_textos);
  int i = 0;
  auto texto = [&](int de, int ate) {
    QStringList t;
    for (int k = de; k < ate; ++k)
      t << (textos.at(k) ? textos.at(k)() : QString());
    return t.join(QLatin1Char('\n'));
  };
  for (; i + m_porComando <= valores.size(); i += m_porComando) {
    if (!m_cheio) {
      m_cheio = std::make_unique<TComandoPreparado>(m_conexao, Sql(m_porComando));
      m_cheio->Etapa = Etapa;
    }
    QVariantList todos;
    todos.reserve(m_porComando * m_colunas.size());
    for (int k = i; k < i + m_porComando; ++k)
      todos += valores.at(k);
    m_cheio->ExecutarAdiado(std::move(todos), [&] { return texto(i, i + m_porComando); });
  }
  for (; i < valores.size(); ++i) {
    if (!m_unico) {
      m_unico = std::make_unique<TComandoPreparado>(m_conexao, Sql(1));
      m_unico->Etapa = Etapa;
    }
    m_unico->ExecutarAdiado(valores.at(i), [&] { return texto(i, i + 1); });
  }
}

// True only when the text fits in tamanho characters and every character is within Latin-1, at
// most 0xFF.
bool TInsercaoEmLote::TextoCabe(const QString &texto, int tamanho) {
  if (texto.size() > tamanho)
    return false;
  for (const QChar ch : texto)
    if (ch.unicode() > 0xFF)
      return false;
  return true;
}
