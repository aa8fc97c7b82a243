#include "dados/leituraunica.h"

#include "dados/dbutils.h"
#include "dados/motorfirebird.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>


#include <cstring>
#include <list>

namespace {
thread_local TLeituraUnica *t_atual = nullptr;
} // namespace

// The sets read ahead, in the order asked, and the thread that reads them.
// Everything below is shared with that thread under m_trava.
class TLeituraUnica::TAntecipacao {
public:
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

  void Adicionar(TIbxUtils &sessao, const QString &sql) {
    QMutexLocker l(&m_trava);
    if (m_parar)
      return;
    for (const auto &item : m_itens)
      if (item->sessao == &sessao && item->sql == sql)
        return;
    auto item = std::make_shared<TItem>();
    item->sessao = &sessao;
    item->sql = sql;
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
  // waits while it is being read; null when it was not asked ahead, had not
  // begun (the caller reads it, without waiting for the sets before it), or
  // failed. With usar false the reading is only dropped.
  std::unique_ptr<TDataSet> Tomar(TIbxUtils &sessao, const QString &sql, bool usar) {
    QMutexLocker l(&m_trava);
    auto it = m_itens.begin();
    while (it != m_itens.end() && ((*it)->sessao != &sessao || (*it)->sql != sql))
      ++it;
    if (it == m_itens.end())
      return nullptr;
    const std::shared_ptr<TItem> item = *it;
    m_itens.erase(it);
    if (!usar || item->estado == TItem::Esperando)
      return nullptr;
    while (item->estado == TItem::Lendo)
      m_lido.wait(&m_trava);
    return std::move(item->conjunto);
  }

  void Esquecer(const QString &inicio) {
    QMutexLocker l(&m_trava);
    // The one being read, if dropped, has its reading thrown away when it ends.
    m_itens.remove_if([&](const std::shared_ptr<TItem> &item) { return item->sql.startsWith(inicio); });
  }

  // Nothing more is read, and the statement under way is cancelled.
  void Parar() {
    QMutexLocker l(&m_trava);
    m_parar = true;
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
    Estado estado = Esperando;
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
          return;
        }
        item->estado = TItem::Lendo;
      }
      std::unique_ptr<TDataSet> lido;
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
      } catch (const std::exception &) {
        // Read again by whoever asks for it.
      }
      QMutexLocker l(&m_trava);
      m_banco = 0;
      item->conjunto = std::move(lido);
      item->estado = item->conjunto ? TItem::Lida : TItem::Falhou;
      m_lido.wakeAll();
    }
  }

  QMutex m_trava;
  QWaitCondition m_lido;
  std::list<std::shared_ptr<TItem>> m_itens;
  bool m_parar = false;
  bool m_ativa = false;        // the thread is in its loop
  bool m_cancelada = false;    // a cancel was sent to the thread's connection
  THandleBanco m_banco = 0;   // the thread's connection while it reads
  std::unique_ptr<QThread> m_thread;
};

TLeituraUnica::TLeituraUnica(bool nestaThread) {
  if (nestaThread) {
    m_anterior = t_atual;
    t_atual = this;
  }
}

TLeituraUnica::~TLeituraUnica() {
  if (t_atual == this)
    t_atual = m_anterior;
}

TLeituraUnica *TLeituraUnica::Atual() { return t_atual; }

TLeituraUnica::TUso::TUso(TLeituraUnica &leitura) : m_anterior(t_atual) { t_atual = &leitura; }

TLeituraUnica::TUso::~TUso() { t_atual = m_anterior; }

std::unique_ptr<TDataSet> TLeituraUnica::Consultar(TIbxUtils &sessao, const QString &sql) {
  if (m_encerrada)
    return sessao.AbrirConsultaCompacta(sql);
  const auto it = m_lidas.constFind(sql);
  if (it != m_lidas.constEnd()) {
    auto copia = std::make_unique<TDataSet>(*it);
    copia->First();
    return copia;
  }
  std::unique_ptr<TDataSet> lida;
  // Inside the caller's open transaction the set is the caller's to read:
  // the other connection does not see what that transaction wrote.
  if (m_antecipacao)
    lida = m_antecipacao->Tomar(sessao, sql, !sessao.EmTransacao());
  if (!lida)
    lida = sessao.AbrirConsultaCompacta(sql);
  m_lidas.insert(sql, *lida);
  return lida;
}

void TLeituraUnica::Antecipar(TIbxUtils &sessao, const QStringList &sqls) {
  if (m_encerrada)
    return;
  for (const QString &sql : sqls) {
    if (m_lidas.contains(sql))
      continue;
    if (!m_antecipacao)
      m_antecipacao = std::make_unique<TAntecipacao>();
    m_antecipacao->Adicionar(sessao, sql);
  }
}

std::unique_ptr<TDataSet> TLeituraUnica::CopiaComInicio(const QString &inicio) const {
  if (m_encerrada)
    return nullptr;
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

void TLeituraUnica::Esquecer(const QString &inicio) {
  for (auto it = m_lidas.begin(); it != m_lidas.end();) {
    if (it.key().startsWith(inicio))
      it = m_lidas.erase(it);
    else
      ++it;
  }
  if (m_antecipacao)
    m_antecipacao->Esquecer(inicio);
}

void TLeituraUnica::Encerrar() {
  m_lidas.clear();
  m_encerrada = true;
  if (m_antecipacao)
    m_antecipacao->Parar();
}
