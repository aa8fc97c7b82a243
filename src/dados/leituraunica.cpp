#include "dados/leituraunica.h"

#include "dados/dbutils.h"
#include "dados/motorfirebird.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>


#include <cstring>
#include <functional>
#include <list>

namespace {
// Whether a statement names the table (a whole word: the bonds' table is
// not its prefix's).
bool LeTabela(const QString &sql, const QString &tabela) {
  if (tabela.isEmpty())
    return true;
  const auto parteDoNome = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
  for (qsizetype i = sql.indexOf(tabela, 0, Qt::CaseInsensitive); i >= 0;
       i = sql.indexOf(tabela, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fim = i + tabela.size();
    if ((i == 0 || !parteDoNome(sql.at(i - 1))) && (fim == sql.size() || !parteDoNome(sql.at(fim))))
      return true;
  }
  return false;
}
} // namespace

// The sets read ahead, in the order asked, and the thread that reads them.
// Everything below is shared with that thread under m_trava.
class TLeituraUnica::TAntecipacao {
public:
  explicit TAntecipacao(TPrimeiraFalha &falha) : m_falha(falha) {}
  ~TAntecipacao() {
    Parar();
    if (m_thread) {
      // The statement under way is cancelled (again, should it have begun
      // after the first cancel) until the thread ends.
      while (!m_thread->wait(20))
        Parar();
      m_thread.reset();
    }
  }

  void Adicionar(TIbxUtils &sessao, const QString &sql, const QString &etapa) {
    QMutexLocker l(&m_trava);
    if (m_parar)
      return;
    for (const auto &item : m_itens)
      if (item->sessao == &sessao && item->sql == sql)
        return;
    auto item = std::make_shared<TItem>();
    item->sessao = &sessao;
    item->sql = sql;
    item->etapa = etapa;
    m_itens.push_back(std::move(item));
    if (m_ativa)
      return;
    // The thread of an earlier batch has left its loop: it ends on its own.
    if (m_thread)
      m_thread->wait();
    m_ativa = true;
    m_thread.reset(QThread::create([this] { Ler(); }));
    m_thread->start();
  }

  // The set read ahead for sql on sessao, taken out of the readings ahead:
  // waits while it is being read; null when it was not asked ahead or had
  // not begun (the caller reads it, without waiting for the sets before it;
  // etapa then names the step it was asked for). A reading that failed
  // raises the run's failure. With usar false the reading is only dropped.
  std::unique_ptr<TDataSet> Tomar(TIbxUtils &sessao, const QString &sql, bool usar, QString &etapa) {
    QMutexLocker l(&m_trava);
    auto it = m_itens.begin();
    while (it != m_itens.end() && ((*it)->sessao != &sessao || (*it)->sql != sql))
      ++it;
    if (it == m_itens.end())
      return nullptr;
    const std::shared_ptr<TItem> item = *it;
    m_itens.erase(it);
    if (!usar || item->estado == TItem::Esperando) {
      item->descartado = true;
      etapa = item->etapa;
      return nullptr;
    }
    while (item->estado == TItem::Lendo)
      m_lido.wait(&m_trava);
    if (item->estado == TItem::Falhou) {
      l.unlock();
      m_falha.Levantar();
    }
    return std::move(item->conjunto);
  }

  // Waits until every reading still asked for has ended.
  void Aguardar() {
    QMutexLocker l(&m_trava);
    const auto pendente = [this] {
      for (const auto &item : m_itens)
        if (item->estado == TItem::Esperando || item->estado == TItem::Lendo)
          return true;
      return false;
    };
    while (m_ativa && pendente())
      m_lido.wait(&m_trava);
  }

  void Esquecer(const std::function<bool(const QString &sql)> &esquecido) {
    QMutexLocker l(&m_trava);
    // The one being read, if dropped, has its reading thrown away when it ends.
    m_itens.remove_if([&](const std::shared_ptr<TItem> &item) {
      const bool esquecer = esquecido(item->sql);
      item->descartado = item->descartado || esquecer;
      return esquecer;
    });
  }

  // Nothing more is read, and the statement under way is cancelled.
  void Parar() {
    QMutexLocker l(&m_trava);
    m_parar = true;
    for (const auto &item : m_itens)
      item->descartado = true;
    m_itens.clear();
    if (m_banco) {
      CancelarOperacao(m_banco);
      m_cancelada = true;
    }
  }

private:
  struct TItem {
    enum Estado { Esperando, Lendo, Lida, Falhou };
    TIbxUtils *sessao = nullptr;
    QString sql;
    QString etapa;
    Estado estado = Esperando;
    // Forgotten, dropped or stopped: its reading, or its failure, is
    // thrown away.
    bool descartado = false;
    std::unique_ptr<TDataSet> conjunto;
  };

  // The thread: each set waiting, in order, through the thread's own
  // connection (closed when the thread ends).
  void Ler() {
    THandleBanco ultimo = 0;
    for (;;) {
      std::shared_ptr<TItem> item;
      {
        QMutexLocker l(&m_trava);
        if (!m_parar)
          for (const auto &i : m_itens)
            if (i->estado == TItem::Esperando) {
              item = i;
              break;
            }
        if (!item) {
          // A cancel that came between two statements stays pending on the
          // connection: disabled, it cannot fail the closing of it.
          if (m_cancelada && ultimo)
            DesativarCancelamento(ultimo);
          m_ativa = false;
          m_lido.wakeAll();
          return;
        }
        item->estado = TItem::Lendo;
      }
      std::unique_ptr<TDataSet> lido;
      std::exception_ptr erro;
      try {
        const THandleBanco banco = HandleBanco(item->sessao->Comando().Banco());
        bool parar = false;
        {
          QMutexLocker l(&m_trava);
          m_banco = ultimo = banco;
          parar = m_parar;
        }
        if (!parar)
          lido = item->sessao->AbrirConsultaCompacta(item->sql);
      } catch (...) {
        erro = std::current_exception();
      }
      QMutexLocker l(&m_trava);
      m_banco = 0;
      // A set the run still wants and could not be read stops the run: its
      // next reading raises the failure, naming the step.
      if (erro && !item->descartado)
        m_falha.Anotar(item->etapa, erro);
      item->conjunto = std::move(lido);
      item->estado = item->conjunto ? TItem::Lida : TItem::Falhou;
      m_lido.wakeAll();
    }
  }

  TPrimeiraFalha &m_falha;
  QMutex m_trava;
  QWaitCondition m_lido;
  std::list<std::shared_ptr<TItem>> m_itens;
  bool m_parar = false;
  bool m_ativa = false;        // the thread is in its loop
  bool m_cancelada = false;    // a cancel was sent to the thread's connection
  THandleBanco m_banco = 0;   // the thread's connection while it reads
  std::unique_ptr<QThread> m_thread;
};

TLeituraUnica::TLeituraUnica(TPrimeiraFalha *falha) : m_falha(falha ? falha : &m_falhaPropria) {}

TLeituraUnica::~TLeituraUnica() = default;

std::unique_ptr<TDataSet> TLeituraUnica::Consultar(TIbxUtils &sessao, const QString &sql) {
  m_falha->LevantarSeFalhou();
  if (Encerrada())
    return sessao.AbrirConsultaCompacta(sql);
  TAntecipacao *antecipacao = nullptr;
  quint64 escritas = 0;
  {
    QMutexLocker l(&m_trava);
    const auto it = m_lidas.constFind(sql);
    if (it != m_lidas.constEnd()) {
      auto copia = std::make_unique<TDataSet>(*it);
      copia->First();
      return copia;
    }
    antecipacao = m_antecipacao.get();
    escritas = m_escritas;
  }
  std::unique_ptr<TDataSet> lida;
  // Inside the caller's open transaction the set is the caller's to read:
  // the other connection does not see what that transaction wrote.
  QString etapa;
  if (antecipacao)
    lida = antecipacao->Tomar(sessao, sql, !sessao.EmTransacao(), etapa);
  if (!lida) {
    try {
      lida = sessao.AbrirConsultaCompacta(sql);
    } catch (...) {
      // A set asked ahead that the caller reads itself fails as the step it
      // was asked for, as it would have on the reading thread.
      if (etapa.isEmpty())
        throw;
      m_falha->Falhar(etapa);
    }
  }
  QMutexLocker l(&m_trava);
  if (escritas == m_escritas && !Encerrada())
    m_lidas.insert(sql, *lida);
  return lida;
}

TLeituraUnica::TAntecipacao &TLeituraUnica::Antecipacao() {
  if (!m_antecipacao)
    m_antecipacao = std::make_unique<TAntecipacao>(*m_falha);
  return *m_antecipacao;
}

void TLeituraUnica::Antecipar(TIbxUtils &sessao, const QStringList &sqls, const QString &etapa) {
  if (Encerrada())
    return;
  for (const QString &sql : sqls) {
    QMutexLocker l(&m_trava);
    if (m_lidas.contains(sql))
      continue;
    TAntecipacao &antecipacao = Antecipacao();
    l.unlock();
    antecipacao.Adicionar(sessao, sql, etapa.isEmpty() ? EtapaLeitura(sql) : etapa);
  }
}

QString TLeituraUnica::EtapaLeitura(const QString &sql) {
  static const QRegularExpression tabela(QStringLiteral("\\bFROM\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = tabela.match(sql);
  return QStringLiteral("leitura antecipada de ") +
         (m.hasMatch() ? m.captured(1) : sql.simplified().section(QLatin1Char(' '), 0, 2));
}

std::unique_ptr<TDataSet> TLeituraUnica::CopiaComInicio(const QString &inicio) const {
  if (Encerrada())
    return nullptr;
  QMutexLocker l(&m_trava);
  const TDataSet *escolhida = nullptr;
  for (auto it = m_lidas.constBegin(); it != m_lidas.constEnd(); ++it)
    if (it.key().startsWith(inicio) && (!escolhida || it->RecordCount() > escolhida->RecordCount()))
      escolhida = &it.value();
  if (!escolhida)
    return nullptr;
  auto copia = std::make_unique<TDataSet>(*escolhida);
  copia->First();
  return copia;
}

void TLeituraUnica::Aguardar() {
  TAntecipacao *antecipacao = nullptr;
  {
    QMutexLocker l(&m_trava);
    antecipacao = m_antecipacao.get();
  }
  if (antecipacao)
    antecipacao->Aguardar();
  m_falha->LevantarSeFalhou();
}

void TLeituraUnica::Esquecer(const QString &tabela) {
  QMutexLocker l(&m_trava);
  EsquecerTabela(tabela);
}

void TLeituraUnica::EsquecerTabela(const QString &tabela) {
  ++m_escritas;
  for (auto it = m_lidas.begin(); it != m_lidas.end();) {
    if (LeTabela(it.key(), tabela))
      it = m_lidas.erase(it);
    else
      ++it;
  }
  if (m_antecipacao)
    m_antecipacao->Esquecer([&tabela](const QString &sql) { return LeTabela(sql, tabela); });
}

void TLeituraUnica::Escrito(const QString &sql) {
  if (Encerrada())
    return;
  static const QRegularExpression escrita(
      QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|MERGE\\s+INTO)\\s+(\\w+)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression nenhuma(QStringLiteral("^\\s*(?:SAVEPOINT|RELEASE\\s+SAVEPOINT|ROLLBACK\\s+TO)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = escrita.match(sql);
  QMutexLocker l(&m_trava);
  if (!m.hasMatch()) {
    if (!nenhuma.match(sql).hasMatch())
      EsquecerTabela(QString());
    return;
  }
  for (const QRegularExpression &mantida : std::as_const(m_mantidas))
    if (mantida.match(sql).hasMatch())
      return;
  EsquecerTabela(m.captured(1));
}

void TLeituraUnica::Manter(const QString &tabela, const QString &coluna) {
  // UPDATE <tabela> [alias] SET [alias.]<coluna> = <a literal or a marker> [WHERE ...]
  const QRegularExpression regra(
      QStringLiteral("^\\s*UPDATE\\s+%1(?:\\s+\\w+)?\\s+SET\\s+(?:\\w+\\.)?%2\\s*=\\s*(?:'[^']*'|\\?|[\\w.]+)\\s*(?:WHERE\\b.*)?$")
          .arg(QRegularExpression::escape(tabela), QRegularExpression::escape(coluna)),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  QMutexLocker l(&m_trava);
  m_mantidas << regra;
}

void TLeituraUnica::Encerrar() {
  QMutexLocker l(&m_trava);
  m_lidas.clear();
  m_encerrada.store(true, std::memory_order_release);
  if (m_antecipacao)
    m_antecipacao->Parar();
}
