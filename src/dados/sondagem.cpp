#include "dados/sondagem.h"

#include "dados/errosmotor.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ibase.h>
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

void AcrescentarParametro(QByteArray &dpb, char item, const QByteArray &valor) {
  dpb.append(item);
  dpb.append(static_cast<char>(qMin<qsizetype>(valor.size(), 255)));
  dpb.append(valor.left(255));
}

// The error texts of a status vector, and whether it says "no such file".
// A server passes the system's error on as text rather than as its number.
QString TextoStatus(const ISC_STATUS *status, bool &ausente) {
  ausente = false;
  bool abertura = false;
  for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
    if (p[0] == isc_arg_unix && p[1] == ENOENT)
      ausente = true;
    if (p[0] == isc_arg_gds && p[1] == isc_io_open_err)
      abertura = true;
    p += p[0] == isc_arg_cstring ? 3 : 2;
  }
  QString msg;
  char buf[1024];
  const ISC_STATUS *p = status;
  while (fb_interpret(buf, sizeof buf, &p)) {
    if (!msg.isEmpty())
      msg += QStringLiteral(" - ");
    msg += QString::fromLocal8Bit(buf);
  }
  if (abertura && msg.contains(QLatin1String("No such file or directory")))
    ausente = true;
  return msg;
}

} // namespace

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
  QByteArray dpb(1, static_cast<char>(isc_dpb_version1));
  AcrescentarParametro(dpb, isc_dpb_user_name, usuario.toUtf8());
  AcrescentarParametro(dpb, isc_dpb_password, senha.toUtf8());
  AcrescentarParametro(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
  if (segundos > 0) {
    // The client library's own limit on establishing the connection.
    dpb.append(static_cast<char>(isc_dpb_connect_timeout));
    dpb.append(static_cast<char>(4));
    for (int i = 0; i < 4; ++i)
      dpb.append(static_cast<char>((segundos >> (8 * i)) & 0xff));
  }
  const QByteArray nome = BancoRemoto(banco) ? banco.toUtf8() : QFile::encodeName(banco);

  // The thread may outlive this call (a server that never answers): it owns
  // its copy of everything it touches.
  auto r = std::make_shared<TResultadoSondagem>();
  std::thread([r, nome, dpb] {
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    const bool aceitou = !isc_attach_database(status, 0, nome.constData(), &db, static_cast<short>(dpb.size()),
                                               dpb.constData());
    bool ausente = false;
    const QString texto = aceitou ? QString() : TextoStatus(status, ausente);
    if (aceitou) {
      ISC_STATUS_ARRAY s2;
      isc_detach_database(s2, &db);
    }
    std::lock_guard<std::mutex> l(r->mutex);
    r->respondeu = true;
    r->aceitou = aceitou;
    r->ausente = ausente;
    r->texto = texto;
    r->pronto.notify_all();
  }).detach();

  std::unique_lock<std::mutex> l(r->mutex);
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
