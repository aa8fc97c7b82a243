/*
 * Probes a database with a time limit. SondarBanco starts a detached thread that calls
 * ContatarBanco and writes the outcome into a shared TResultadoSondagem, while the caller waits on
 * its condition variable for at most `segundos`. On a time-out the caller answers SemResposta and
 * returns, and the thread finishes later on the shared state alone. A refusal's engine text is
 * translated through TraduzirErroMotor.
 */
#include "dados/sondagem.h"

#include "dados/errosmotor.h"
#include "dados/motorfirebird.h"

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct TResultadoSondagem {
  std::mutex mutex;
  std::condition_variable pronto;
  bool respondeu = false;
  bool aceitou = false;
  bool ausente = false;
  QString texto;
};

} // namespace

// For example, "/var/db.fdb" is local because of its leading slash, and "srv:/var/db.fdb" is
// remote; a name with no colon is local.
bool BancoRemoto(const QString &banco) {
  const QString b = banco.trimmed();
  if (b.isEmpty() || b.startsWith(QLatin1Char('/')))
    return false;
  return b.contains(QLatin1Char(':'));
}

QString TextoSemResposta(const QString &banco, int segundos) {
  return QStringLiteral("Base de dados %1: servidor não responde (nenhuma resposta em %2 segundos). "
                        "Verifique se o servidor Firebird está em funcionamento e o valor de BANCO_DADOS "
                        "no KLEP.ini.")
      .arg(banco)
      .arg(segundos);
}

TEstadoBanco SondarBanco(const QString &banco, const QString &usuario, const QString &senha, int segundos,
                         QString &erro) {
  // A remote name goes as UTF-8, and a local path in the file system's encoding.
  const QByteArray nome = BancoRemoto(banco) ? banco.toUtf8() : QFile::encodeName(banco);

  // The thread may outlive this call (a server that never answers): it owns
  // its copy of everything it touches.
  auto r = std::make_shared<TResultadoSondagem>();
  std::thread([r, nome, usuario, senha, segundos] {
    const TContatoBanco contato = ContatarBanco(nome, usuario, senha, segundos);
    std::lock_guard<std::mutex> l(r->mutex);
    r->respondeu = true;
    r->aceitou = contato.aceitou;
    r->ausente = contato.ausente;
    r->texto = contato.texto;
    r->pronto.notify_all();
  }).detach();

  std::unique_lock<std::mutex> l(r->mutex);
  // With `segundos` of 0 or less, the wait has no limit.
  const bool respondeu = segundos > 0
                             ? r->pronto.wait_for(l, std::chrono::seconds(segundos), [&] { return r->respondeu; })
                             : (r->pronto.wait(l, [&] { return r->respondeu; }), true);
  if (!respondeu) {
    erro = TextoSemResposta(banco, segundos);
    return TEstadoBanco::SemResposta;
  }
  if (r->aceitou)
    return TEstadoBanco::Existe;
  erro = TraduzirErroMotor(r->texto);
  return r->ausente ? TEstadoBanco::Ausente : TEstadoBanco::Falha;
}
