/*
 * Turns SIGINT, SIGTERM and SIGHUP into a staged stop. The handler only records the first signal
 * and writes its number into a pipe. A detached watcher thread, which unblocks the signals for
 * itself, reads the pipe and runs the callback. It then waits up to the grace period for another
 * byte before it removes the registered temporaries and calls _exit. InstalarTratamentoSinais must
 * run before other threads start so that they inherit the blocked mask. The list of temporaries is
 * shared, under a timed mutex, between the scoped registrations and the forced end.
 */
#include "base/interrupcao.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// Keeps only the first signal; later signals still write to the pipe, and that is how the
// watcher's poll sees a second one.
volatile std::sig_atomic_t g_sinal = 0;
// Handler-to-watcher pipe: [0] is the read end and [1] the write end; both stay -1 until pipe2
// succeeds.
int g_canal[2] = {-1, -1};
bool g_instalado = false;
// Parallel to g_sinais; an entry is false when the process started with that signal ignored.
bool g_tratar[3] = {false, false, false};
const int g_sinais[3] = {SIGINT, SIGTERM, SIGHUP};
QString g_programa;
int g_prazo = 10;
std::function<void(int)> g_aoInterromper;
// Set when a transaction was rolled back after the signal; it makes TextoInterrupcao say that the
// work was undone.
std::atomic<bool> g_desfeito{false};
// Timed so that the forced end gives up on removing files after 500 ms instead of waiting on a
// holder without limit.
std::timed_mutex g_mutexTemporarios;
QStringList g_temporarios;

// Does only a sig_atomic_t store and a write(2), and restores errno so the interrupted code never
// sees write's errno.
void Tratador(int sinal) {
  const int salvo = errno;
  if (g_sinal == 0)
    g_sinal = sinal;
  const char c = static_cast<char>(sinal);
  [[maybe_unused]] const ssize_t r = ::write(g_canal[1], &c, 1);
  errno = salvo;
}

void Instalar() {
  struct sigaction acao {};
  acao.sa_handler = Tratador;
  sigemptyset(&acao.sa_mask);
  // SA_RESTART makes system calls interrupted on the receiving thread resume instead of failing
  // with EINTR.
  acao.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i)
    if (g_tratar[i])
      sigaction(g_sinais[i], &acao, nullptr);
}

// Blocks until a byte arrives and returns it as the signal number, retrying on EINTR; end of file
// or any other error gives 0.
int LerSinal() {
  char c = 0;
  for (;;) {
    const ssize_t r = ::read(g_canal[0], &c, 1);
    if (r == 1)
      return static_cast<unsigned char>(c);
    if (r < 0 && errno == EINTR)
      continue;
    return 0;
  }
}

// Only three signals are ever handled, so anything that is not SIGINT or SIGTERM is named SIGHUP.
QString NomeSinal(int sinal) {
  return sinal == SIGINT    ? QStringLiteral("SIGINT")
         : sinal == SIGTERM ? QStringLiteral("SIGTERM")
                            : QStringLiteral("SIGHUP");
}

void EscreverLinha(const QString &texto) {
  const QByteArray linha = (texto + QLatin1Char('\n')).toLocal8Bit();
  [[maybe_unused]] const ssize_t r = ::write(STDERR_FILENO, linha.constData(), linha.size());
}

// Exits with 128 plus the signal, for example 130 for SIGINT (2); _exit skips destructors and
// atexit handlers.
[[noreturn]] void EncerrarAgora(int sinal) {
  if (g_mutexTemporarios.try_lock_for(std::chrono::milliseconds(500))) {
    for (const QString &t : std::as_const(g_temporarios))
      QFile::remove(t);
    g_mutexTemporarios.unlock();
  }
  EscreverLinha(QStringLiteral("%1: interrompido (%2); o trabalho em andamento não terminou e foi desfeito.")
                    .arg(g_programa, NomeSinal(sinal)));
  ::_exit(SaidaSinal(sinal));
}

// Holds only the handled signals, so a signal inherited as ignored is never blocked or unblocked
// here.
sigset_t ConjuntoSinais() {
  sigset_t conjunto;
  sigemptyset(&conjunto);
  for (int i = 0; i < 3; ++i)
    if (g_tratar[i])
      sigaddset(&conjunto, g_sinais[i]);
  return conjunto;
}

void Vigiar() {
  // The one thread that takes the signals: the others block them, so a
  // wait inside the database engine is never cut short by one.
  const sigset_t conjunto = ConjuntoSinais();
  pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr);
  const int sinal = LerSinal();
  // A 0 from LerSinal means the pipe failed, and the watcher ends without acting.
  if (sinal == 0)
    return;
  if (g_aoInterromper)
    g_aoInterromper(sinal);
  // The program ends by itself within the grace period; a second signal,
  // or the end of the period, ends it here.
  pollfd p{g_canal[0], POLLIN, 0};
  // The deadline is fixed once and the remainder recomputed each turn: with a 10 s period, an
  // EINTR after 3 s polls again for 7000 ms.
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(g_prazo);
  for (;;) {
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now()).count();
    if (resta <= 0)
      break;
    const int r = ::poll(&p, 1, static_cast<int>(resta));
    // r > 0 means a second signal's byte; a timeout (r == 0) loops once more and then leaves
    // through resta <= 0.
    if (r > 0 || (r < 0 && errno != EINTR))
      break;
  }
  EncerrarAgora(sinal);
}

} // namespace

EInterrompido::EInterrompido()
    : EZorv(QStringLiteral("Operação interrompida pelo sinal de término: nada dela foi gravado.")) {}

// Runs once: a later call returns at once, and a failed pipe2 leaves g_instalado false so that the
// call can be repeated.
void InstalarTratamentoSinais(const QString &programa, int prazo, std::function<void(int)> aoInterromper) {
  if (g_instalado)
    return;
  // O_CLOEXEC keeps both pipe ends out of programs started later.
  if (::pipe2(g_canal, O_CLOEXEC) != 0)
    return;
  g_instalado = true;
  g_programa = programa;
  g_prazo = prazo;
  g_aoInterromper = std::move(aoInterromper);
  // A signal the process was started ignoring (a job in the background,
  // nohup) stays ignored.
  for (int i = 0; i < 3; ++i) {
    struct sigaction atual {};
    sigaction(g_sinais[i], nullptr, &atual);
    g_tratar[i] = atual.sa_handler != SIG_IGN;
  }
  // Blocked here before any other thread starts (the engine's among
  // them): the threads started from now on inherit the mask.
  const sigset_t conjunto = ConjuntoSinais();
  pthread_sigmask(SIG_BLOCK, &conjunto, nullptr);
  std::thread(Vigiar).detach();
  // The handlers go in last, after the mask and the watcher exist, so any signal from here on is
  // written to a pipe that is being read.
  Instalar();
}

void ReforcarTratamentoSinais() {
  if (g_instalado)
    Instalar();
}

TSinaisDesbloqueados::TSinaisDesbloqueados() {
  if (!g_instalado)
    return;
  const sigset_t conjunto = ConjuntoSinais();
  // Remembers whether it unblocked, so that the destructor re-blocks only in that case; before
  // installation both do nothing.
  m_desbloqueou = pthread_sigmask(SIG_UNBLOCK, &conjunto, nullptr) == 0;
}

TSinaisDesbloqueados::~TSinaisDesbloqueados() {
  if (!m_desbloqueou)
    return;
  const sigset_t conjunto = ConjuntoSinais();
  pthread_sigmask(SIG_BLOCK, &conjunto, nullptr);
}

int SinalRecebido() { return g_sinal; }
bool Interrompido() { return g_sinal != 0; }
int SaidaSinal(int sinal) { return 128 + sinal; }

QString TextoInterrupcao(int sinal) {
  const QString nome = NomeSinal(sinal);
  return g_desfeito ? QStringLiteral("%1: interrompido (%2); o trabalho em andamento foi desfeito.").arg(g_programa, nome)
                    : QStringLiteral("%1: interrompido (%2).").arg(g_programa, nome);
}

void AnotarDesfeitoPorInterrupcao() { g_desfeito = true; }

// The same path may be registered twice; each destructor removes only one entry.
TTemporarioRegistrado::TTemporarioRegistrado(const QString &caminho) : m_caminho(caminho) {
  std::lock_guard<std::timed_mutex> l(g_mutexTemporarios);
  g_temporarios.append(m_caminho);
}

TTemporarioRegistrado::~TTemporarioRegistrado() {
  std::lock_guard<std::timed_mutex> l(g_mutexTemporarios);
  g_temporarios.removeOne(m_caminho);
}
