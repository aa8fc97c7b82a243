/*
 * Implements the job's session. The constructor picks the connection and, for a job that does not
 * read once, closes the reading at once. A TEtapa records the calling thread as the open stage and
 * points the connection at the session's reading. The inconsistency command and the writer are
 * created lazily, only from that thread, and the stage's destructor tears them down and clears the
 * stage.
 */
#include "dados/sessaoexecucao.h"

#include "dados/dbutils.h"
#include "dados/delegacaoconexao.h"

#include <QThread>

TSessaoExecucao::TSessaoExecucao(TIbxUtils *conexao, bool lerUmaVez)
    : m_conexao(conexao ? conexao : ConexaoGlobal()), m_leitura(&m_falha) {
  if (!m_conexao)
    throw EBancoDados(QStringLiteral("Sem conexão com a base de dados"));
  if (!lerUmaVez)
    m_leitura.Encerrar();
}

TSessaoExecucao::~TSessaoExecucao() = default;

// Outside any stage m_etapa is null, so every call throws; another thread's stage throws too.
void TSessaoExecucao::ExigirEtapa(const char *oque) const {
  if (m_etapa != QThread::currentThread())
    throw EZorv(QStringLiteral("%1 fora de uma etapa do trabalho em andamento").arg(QLatin1String(oque)));
}

TSessaoExecucao::TEtapa::TEtapa(TSessaoExecucao &sessao) : m_sessao(sessao), m_anterior(nullptr) {
  if (sessao.m_etapa)
    throw EZorv(QStringLiteral("Uma etapa do trabalho já está em andamento"));
  sessao.m_etapa = QThread::currentThread();
  // What the stage writes through the connection, the reading follows.
  m_anterior = sessao.m_conexao->DefinirLeituraDoTrabalho(&sessao.m_leitura);
}

TSessaoExecucao::TEtapa::~TEtapa() {
  m_sessao.m_escrita.reset();
  m_sessao.m_conexao->DefinirLeituraDoTrabalho(m_anterior);
  // A destructor must not throw: a failed commit of the stage's inconsistency rows is dropped.
  try {
    m_sessao.ConfirmarInconsistencias();
  } catch (...) {
  }
  // Cleared so that the next stage, perhaps on another thread, takes its own thread's autonomous
  // command.
  m_sessao.m_inconsistencias = nullptr;
  m_sessao.m_etapa = nullptr;
}

TComando &TSessaoExecucao::ComandoInconsistencias() {
  ExigirEtapa("Inconsistências gravadas");
  if (!m_inconsistencias)
    m_inconsistencias = &m_conexao->ComandoAutonomo();
  return *m_inconsistencias;
}

void TSessaoExecucao::AgruparInconsistencias() {
  TComando &comando = ComandoInconsistencias();
  if (!comando.EmTransacao())
    comando.Iniciar();
}

void TSessaoExecucao::ConfirmarInconsistencias() {
  if (m_inconsistencias && m_inconsistencias->EmTransacao())
    m_inconsistencias->Confirmar();
}

TDelegacaoConexao &TSessaoExecucao::AbrirEscrita() {
  ExigirEtapa("Gravação");
  // The writer shares m_falha, so its failures reach Falhou on the job's side.
  if (!m_escrita)
    m_escrita = std::make_unique<TDelegacaoConexao>(m_conexao, &m_falha);
  return *m_escrita;
}

void TSessaoExecucao::FecharEscrita() { m_escrita.reset(); }
