#pragma once
// The database connection object: opens the Firebird database, runs SELECTs
// into detached result sets, runs other statements, brackets work in one
// default transaction and, when switched on, logs every statement to
// KLEPBD.log in the program folder.
//
// A Qt SQL connection belongs to the thread that opened it, so the object
// keeps one connection per thread (opened on first use, closed when the
// thread ends); each has its own default transaction. A second connection per
// thread, the "autonomous command", commits every statement on its own: rows
// written through it (inconsistencies) survive a rollback of the operation
// that found them.

#include "dados/dataset.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QSqlDatabase;
class QThread;
class TDelegacaoConexao;
class TLeituraUnica;

// A command object: one connection and its transaction.
class TComando {
public:
  explicit TComando(QString nomeConexao, bool autonomo = false)
      : m_conexao(std::move(nomeConexao)), m_autonomo(autonomo) {}
  const QString &NomeConexao() const { return m_conexao; }
  bool Autonomo() const { return m_autonomo; }
  bool EmTransacao() const { return m_transacao; }
  // Counts the transactions started: a statement prepared in one is
  // prepared again in the next.
  quint64 Geracao() const { return m_geracao; }
  QSqlDatabase Banco() const;
  void Iniciar();
  void Confirmar();
  void Desfazer();
  // Before the transaction's first change of a bond's state: takes the bonds' lock
  // (see AlteraVinculos), waiting at most `segundos` for another program's
  // transaction that holds it. A lock held past the time, or released by a
  // commit this transaction cannot see past, raises EBancoDados with
  // TextoConflitoVinculos(); the caller rolls back.
  void TravarVinculos(int segundos);

private:
  QString m_conexao;
  bool m_autonomo;
  bool m_transacao = false;
  bool m_vinculosTravados = false;
  quint64 m_geracao = 0;
};

// Whether a statement changes the bonds' movement state (an UPDATE of the
// bonds' table that sets IC_ESTADO_MOVIMENTO: marking, unmarking, the
// closing, the return, a bond's edit): the transactions that run one take
// the bonds' lock first, so that two programs changing the bonds' state
// never wait on each other's rows without end. Adding or loading bonds (an
// import) does not take it and goes on beside them.
bool AlteraVinculos(const QString &sql);

// The Portuguese text of the last database failure a user can act on (no
// server, a read-only database, a file that is not one, another program
// changing the same rows; see errosmotor.h) since the last call, which
// clears it; empty when none. A job that ends on the database failure
// code ("0144") is told with it.
QString TomarFalhaMotor();
// Notes the failure that message is to name (the last one noted wins).
void AnotarFalhaMotor(const QString &texto);

// Commits a command's transaction when the scope ends, failing or not:
// rows written on the autonomous command during a run (inconsistencies)
// survive the run's rollback and are committed together instead of one by
// one. Arm it with the command once its transaction is started.
struct TConfirmacaoAoSair {
  TComando *comando = nullptr;
  TConfirmacaoAoSair() = default;
  TConfirmacaoAoSair(const TConfirmacaoAoSair &) = delete;
  TConfirmacaoAoSair &operator=(const TConfirmacaoAoSair &) = delete;
  ~TConfirmacaoAoSair() {
    try {
      if (comando && comando->EmTransacao())
        comando->Confirmar();
    } catch (...) {
    }
  }
};

class TDBUtils {
public:
  TDBUtils();
  virtual ~TDBUtils();
  TDBUtils(const TDBUtils &) = delete;
  TDBUtils &operator=(const TDBUtils &) = delete;

  QString NomeBanco; // full path of the database file, or host:/path
  QString Usuario;
  QString Senha;
  // Seconds a database server has to answer a new connection (0: no limit).
  int TempoLimiteConexao = 0;
  // Seconds a transaction waits for the bonds' lock held by another program
  // (ESPERA_VINCULOS of KLEP.ini).
  int EsperaVinculos = 15;
  bool LogSql = false;
  bool Conectado = false;

  virtual bool EmTransacao() = 0;
  virtual void ConfigurarParametros() = 0;
  // Appends one entry to the SQL log; nothing when LogSql is off.
  virtual void GravarLog(const QString &texto, const std::exception *erro = nullptr);
  virtual void Conectar();
  virtual void ConfirmarTransacao() = 0;
  virtual void DesfazerTransacao() = 0;
  virtual void IniciarTransacao() = 0;
  virtual std::unique_ptr<TDataSet> AbrirConsulta(const QString &sql) = 0;
  void DefinirLogSql(bool valor) { LogSql = valor; }

  // File of the SQL log; the program folder's KLEPBD.log unless set.
  QString ArquivoLog() const;
  void DefinirArquivoLog(const QString &caminho) { m_arquivoLog = caminho; }

  // Caption of the active window, written in every log entry. The GUI sets
  // it; without one the line stays empty.
  static void DefinirTituloJanelaAtiva(std::function<QString()> f);
  static QString TituloJanelaAtiva();

private:
  QString m_arquivoLog;
};

class TIbxUtils : public TDBUtils {
public:
  TIbxUtils();
  ~TIbxUtils() override;

  bool EmTransacao() override;
  void ConfigurarParametros() override;
  void Conectar() override;
  void ConfirmarTransacao() override;
  void DesfazerTransacao() override;
  void IniciarTransacao() override;
  std::unique_ptr<TDataSet> AbrirConsulta(const QString &sql) override;
  // The same, each row packed as it is fetched (TDataSet::Compactar): for
  // large sets a long run keeps and reads one row at a time.
  std::unique_ptr<TDataSet> AbrirConsultaCompacta(const QString &sql);
  // Runs a statement that returns no rows on the given command object (the
  // calling thread's own when none) and answers the rows affected.
  int ExecutarComando(const QString &sql, TComando *comando = nullptr);
  // The same on the calling thread's own command object, for a caller that
  // does not need the count: with a delegation open it is queued on the
  // delegation's thread (a failure is raised by a later statement).
  void ExecutarComandoAdiado(const QString &sql, const QString &etapa);
  // Rolls back the calling thread's transaction when active; Conectado := false.
  void Desconectar();
  // Closes every connection of every thread (before the database file is
  // replaced, and at destruction). The next use reopens.
  void FecharConexoes();

  // The calling thread's own command object (its default transaction).
  TComando &Comando();
  // The calling thread's autonomous command object.
  TComando &ComandoAutonomo();

  // Runs a statement on a connection with no transaction handling at all
  // (DDL while building the database).
  void ExecutarDireto(const QString &sql);

  // The delegation opened on the calling thread (TDelegacaoConexao): its
  // transaction, reads and writes run on the delegation's thread. Null when
  // none is open or it belongs to another thread.
  TDelegacaoConexao *Delegacao() const;

  // The reading of the job whose stage is open on this object (set by the
  // stage, TSessaoExecucao::TEtapa; null when none): told of every
  // statement that writes through it, so that the sets it keeps follow what
  // the job writes. Answers the one it replaces.
  TLeituraUnica *DefinirLeituraDoTrabalho(TLeituraUnica *leitura) {
    return m_leituraDoTrabalho.exchange(leitura, std::memory_order_acq_rel);
  }
  // Tells the job's reading, when one is open, that sql writes.
  void AvisarEscrita(const QString &sql);

private:
  friend class TDelegacaoConexao;
  std::unique_ptr<TDataSet> Consultar(const QString &sql, bool compacta);
  struct ConexoesThread {
    std::unique_ptr<TComando> principal;
    std::unique_ptr<TComando> autonomo;
  };
  ConexoesThread &Conexoes();
  TComando *AbrirConexao(const QString &nome, bool autonomo);
  void LiberarThread(QThread *thread);

  QMutex m_mutex;
  QHash<QThread *, ConexoesThread *> m_conexoes;
  std::atomic<TDelegacaoConexao *> m_delegacao{nullptr};
  std::atomic<TLeituraUnica *> m_leituraDoTrabalho{nullptr};
  QString m_prefixo;
  int m_sequencia = 0;
};

// The one connection object of the run.
TIbxUtils *ConexaoGlobal();
void DefinirConexaoGlobal(TIbxUtils *conexao);

// Scoped transaction: starts the calling thread's transaction when none is
// active, commits on Confirmar(), and rolls back in the destructor when the
// bracket it started was not committed, so an exception never leaves it open.
class TTransacao {
public:
  explicit TTransacao(TIbxUtils *conexao = nullptr);
  ~TTransacao();
  void Confirmar();
  void Desfazer();
  bool Iniciou() const { return m_iniciou; }

private:
  TIbxUtils *m_conexao;
  bool m_iniciou = false;
  bool m_encerrada = false;
};

// A statement prepared once on the calling thread's connection and run many
// times with values bound to its '?' markers, inside the connection's
// transaction (one of its own around each run when none is active, as
// ExecutarComando does). With the SQL log on, each run is logged with the
// text the caller gives: the statement as it would have been written with
// its values, so that the log reads as it did before the statement was
// prepared.
class QSqlQuery;
class TComandoPreparado {
public:
  TComandoPreparado(TIbxUtils *conexao, QString sql);
  ~TComandoPreparado();
  TComandoPreparado(const TComandoPreparado &) = delete;
  TComandoPreparado &operator=(const TComandoPreparado &) = delete;

  // Binds the values in order and runs; answers the rows affected. Raises
  // EBancoDados on failure. `texto` is called only when the log is on.
  int Executar(const QVariantList &valores, const std::function<QString()> &texto);

  // A statement that answers one row of one value (a selectable EXECUTE
  // BLOCK, run as its row is fetched, answering e.g. how many of its updates
  // found nothing): Executar answers that value instead of the rows affected.
  bool RespondeSaida = false;

  // The rows a run is known to change, checked when it has run (for a
  // statement that answers its output, the value it answers).
  enum class TLinhasEsperadas { Quaisquer, Nenhuma, Alguma };
  // The same for a run whose count the caller does not need: with a
  // delegation open on the calling thread it is queued there and the caller
  // goes on (a failure, or rows other than `esperadas`, is raised by a later
  // statement); without one it runs at once. The log's text is taken now.
  void ExecutarAdiado(QVariantList valores, const std::function<QString()> &texto,
                      TLinhasEsperadas esperadas = TLinhasEsperadas::Quaisquer);
  // What the statement does, as a failure of a queued run names it
  // ("gravação das guias dos trabalhadores"); its first words when empty.
  QString Etapa;

  // Bound values that store what the literal helpers of TUtilitarios write
  // (FormatarTextoSql, FormatarDataSql, FormatarValorPonto, NumeroSql): null
  // where they write Null.
  static QVariant Texto(const QString &texto);   // blank: null
  static QVariant Data(double data);             // empty date: null; the day otherwise
  // False for a date that is neither empty nor a calendar day: the caller
  // writes such a value as text, as before.
  static bool DataRepresentavel(double data);
  static QVariant Valor(double valor);           // the amount written with two decimals
  // The whole cents the driver stores for an amount bound to a marker of two
  // decimals, for a marker written as MarcadorCentavos: the same stored
  // value, without the driver's scaling of every amount.
  static QVariant Centavos(double valor);
  static constexpr const char *MarcadorCentavos = "CAST(? AS BIGINT) / 100.00";
  static QVariant Digitos(const QString &texto); // a digit text as a number, else null

private:
  friend class TDelegacaoConexao;
  static void Conferir(int linhas, TLinhasEsperadas esperadas);
  TIbxUtils *m_conexao;
  QString m_sql;
  bool m_alteraVinculos = false; // the statement changes bonds: the transaction takes their lock first
  QString m_nomeConexao;
  quint64 m_geracao = 0;
  std::unique_ptr<QSqlQuery> m_consulta;
};

// Rows of one table inserted several to a statement ("INSERT INTO T (...)
// SELECT CAST(? AS type), ... FROM RDB$DATABASE UNION ALL ..."), prepared
// once: Adicionar keeps a row, Descarregar writes the rows kept, in order,
// in the connection's transaction. Each row is logged with its own text, as
// a single insert would have been.
class TInsercaoEmLote {
public:
  // tipos: the SQL type of each column, for the casts that describe the
  // markers (the columns' own types); "CENTAVOS" for an amount of two
  // decimals bound as TComandoPreparado::Centavos.
  TInsercaoEmLote(TIbxUtils *conexao, QString tabela, QStringList colunas, QStringList tipos, int porComando);
  void Adicionar(QVariantList valores, std::function<QString()> texto);
  // True when a text can be kept for a statement of several rows without
  // being able to fail where its own insert would not: within the column's
  // width and in Latin-1.
  static bool TextoCabe(const QString &texto, int tamanho);
  // Raises EBancoDados on failure (the rows kept are dropped). With a
  // delegation open on the calling thread the statements are queued on its
  // thread (TComandoPreparado::ExecutarAdiado): a failure is raised later.
  void Descarregar();
  int Pendentes() const { return static_cast<int>(m_valores.size()); }
  // What the rows are, as a failure of a queued run names it; the
  // statement's first words when empty.
  QString Etapa;
  // Changes the rows kept before they are written.
  void Alterar(const std::function<void(QVariantList &)> &alteracao) {
    for (QVariantList &v : m_valores)
      alteracao(v);
  }
  // Drops the rows kept (a run that failed).
  void Descartar() {
    m_valores.clear();
    m_textos.clear();
  }

private:
  QString Sql(int linhas) const;
  TIbxUtils *m_conexao;
  QString m_tabela;
  QStringList m_colunas;
  QStringList m_tipos;
  int m_porComando;
  QVector<QVariantList> m_valores;
  QVector<std::function<QString()>> m_textos;
  std::unique_ptr<TComandoPreparado> m_cheio;
  std::unique_ptr<TComandoPreparado> m_unico;
};
