#include "dados/delegacaoconexao.h"

#include "dados/dbutils.h"

#include <QSqlQuery>
#include <QThread>

namespace {
thread_local TDelegacaoConexao *t_daThread = nullptr;
thread_local TDelegacaoConexao *t_aberta = nullptr;

// Queued statements waiting at most: the rows they carry stay bounded while
// the opening thread runs ahead of the engine.
constexpr std::size_t kMaximoNaFila = 64;
} // namespace

TDelegacaoConexao::TDelegacaoConexao(TIbxUtils *conexao, TPrimeiraFalha *falha)
    : m_conexao(conexao ? conexao : ConexaoGlobal()), m_origem(QThread::currentThread()),
      m_falha(falha ? falha : &m_falhaPropria) {
  if (!m_conexao)
    throw EBancoDados(QStringLiteral("Sem conexão com a base de dados"));
  TDelegacaoConexao *nenhuma = nullptr;
  if (!m_conexao->m_delegacao.compare_exchange_strong(nenhuma, this))
    throw EBancoDados(QStringLiteral("A conexão já tem suas instruções em outra linha de execução"));
  m_thread = QThread::create([this] { Laco(); });
  m_thread->start();
  m_anterior = t_aberta;
  t_aberta = this;
}

TDelegacaoConexao::~TDelegacaoConexao() {
  {
    // Whatever is still queued belongs to a run that is not committed (a
    // commit waits for the queue): it is dropped, not written.
    QMutexLocker l(&m_trava);
    m_fila.clear();
  }
  try {
    Executar(
        [this] {
          if (m_conexao->EmTransacao())
            m_conexao->DesfazerTransacao();
        },
        true);
  } catch (...) {
  }
  {
    QMutexLocker l(&m_trava);
    m_fim = true;
    m_haTarefa.wakeAll();
  }
  m_thread->wait();
  delete m_thread;
  m_conexao->m_delegacao.store(nullptr);
  t_aberta = m_anterior;
}

TDelegacaoConexao *TDelegacaoConexao::DaThread() { return t_daThread; }

TDelegacaoConexao *TDelegacaoConexao::AbertaNaThread() { return t_aberta; }

void TDelegacaoConexao::Esperando(std::function<void()> f, bool limpeza) {
  bool pronta = false;
  bool pulada = false;
  std::exception_ptr falha;
  QMutexLocker l(&m_trava);
  if (!limpeza)
    m_falha->LevantarSeFalhou();
  m_fila.push_back({std::move(f), QString(), limpeza, &pronta, &falha, &pulada});
  m_haTarefa.wakeOne();
  while (!pronta)
    m_andou.wait(&m_trava);
  l.unlock();
  if (pulada)
    m_falha->Levantar(); // a queued statement failed before this one ran
  if (falha)
    std::rethrow_exception(falha);
}

void TDelegacaoConexao::Adiar(std::function<void()> f, QString etapa) {
  QMutexLocker l(&m_trava);
  while (!m_falha->Falhou() && m_fila.size() >= kMaximoNaFila)
    m_andou.wait(&m_trava);
  m_falha->LevantarSeFalhou();
  m_fila.push_back({std::move(f), std::move(etapa)});
  m_haTarefa.wakeOne();
}

void TDelegacaoConexao::Esperar() {
  Esperando([] {}, false);
}

void TDelegacaoConexao::Registrar(TComandoPreparado *comando) { m_preparados.insert(comando); }

void TDelegacaoConexao::Esquecer(TComandoPreparado *comando) {
  Executar(
      [this, comando] {
        if (m_preparados.erase(comando))
          comando->m_consulta.reset();
      },
      true);
}

void TDelegacaoConexao::Laco() {
  t_daThread = this;
  for (;;) {
    TTarefa t;
    bool pular = false;
    {
      QMutexLocker l(&m_trava);
      while (m_fila.empty() && !m_fim)
        m_haTarefa.wait(&m_trava);
      if (m_fila.empty())
        break;
      t = std::move(m_fila.front());
      m_fila.pop_front();
      // The queue has room again for a caller held by its limit.
      m_andou.wakeAll();
      pular = m_falha->Falhou() && !t.limpeza;
    }
    std::exception_ptr erro;
    if (!pular) {
      try {
        t.f();
      } catch (...) {
        erro = std::current_exception();
      }
    }
    QMutexLocker l(&m_trava);
    if (t.pronta) {
      *t.falha = erro;
      *t.pulada = pular;
      *t.pronta = true;
    } else if (erro) {
      // The failure of a statement nobody waited for names the step that
      // queued it: by the time it is raised the job is elsewhere.
      m_falha->Anotar(t.etapa, erro);
    }
    m_andou.wakeAll();
  }
  // The statements prepared here go with this thread's connection.
  for (TComandoPreparado *c : m_preparados)
    c->m_consulta.reset();
  m_preparados.clear();
  m_conexao->LiberarThread(QThread::currentThread());
  t_daThread = nullptr;
}
