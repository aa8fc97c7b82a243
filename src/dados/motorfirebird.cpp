/*
 * Thin wrappers over the Firebird client API for what the Qt driver does not offer. They take the
 * raw handle out of a Qt connection, cancel statements on it, create, drop and probe databases,
 * reach a result's bound values, veto the shutdown that follows a signal, and locate the loaded
 * client library. Each call keeps its own status vector, and where it attaches itself it builds
 * its own parameter buffer. Failures come back as fb_interpret text or flags, never as exceptions.
 */
#include "dados/motorfirebird.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <ibase.h>

// HandleBanco copies the driver's handle bytes into an isc_db_handle that callers keep as
// THandleBanco, so both types must be the same size.
static_assert(sizeof(THandleBanco) == sizeof(isc_db_handle), "o handle da base mudou de tamanho");

THandleBanco HandleBanco(const QSqlDatabase &banco) {
  // The driver answers its handle as a QVariant of its own type, which this
  // program cannot name: it is copied out by its size.
  const QVariant v = banco.driver() ? banco.driver()->handle() : QVariant();
  isc_db_handle handle = 0;
  // A variant of another size leaves the handle 0, which the cancel functions ignore.
  if (v.isValid() && v.metaType().sizeOf() == sizeof(handle))
    std::memcpy(&handle, v.constData(), sizeof(handle));
  return handle;
}

namespace {
void Cancelamento(THandleBanco banco, ISC_USHORT modo) {
  if (!banco)
    return;
  ISC_STATUS_ARRAY status;
  // Copied because fb_cancel_operation takes the handle by pointer; its status is not examined.
  isc_db_handle h = banco;
  fb_cancel_operation(status, &h, modo);
}
} // namespace

// fb_cancel_raise makes the statement running on that connection fail.
void CancelarOperacao(THandleBanco banco) { Cancelamento(banco, fb_cancel_raise); }

// fb_cancel_disable makes the connection ignore cancel requests, so a pending one cannot hit a
// later call.
void DesativarCancelamento(THandleBanco banco) { Cancelamento(banco, fb_cancel_disable); }

namespace {
// boundValues is a protected member of the result; a member pointer taken
// in a derived class reaches it.
struct TValoresVinculados : QSqlResult {
  static QVariantList &De(const QSqlResult *r) {
    QVariantList &(QSqlResult::*valores)() const = &TValoresVinculados::boundValues;
    return (r->*valores)();
  }
};

void AcrescentarParametro(QByteArray &dpb, char item, const QByteArray &valor) {
  dpb.append(item);
  // Each item is its tag, one length byte and the value; the length byte caps it at 255, so a
  // 300-byte password is sent as its first 255 bytes.
  dpb.append(static_cast<char>(qMin<qsizetype>(valor.size(), 255)));
  dpb.append(valor.left(255));
}

QByteArray Parametros(const QString &usuario, const QString &senha) {
  QByteArray dpb(1, static_cast<char>(isc_dpb_version1));
  AcrescentarParametro(dpb, isc_dpb_user_name, usuario.toUtf8());
  AcrescentarParametro(dpb, isc_dpb_password, senha.toUtf8());
  return dpb;
}

QString Interpretar(const ISC_STATUS *status) {
  QString msg;
  char buf[1024];
  const ISC_STATUS *p = status;
  // fb_interpret advances p past each message and answers 0 after the last; messages are joined
  // with " - ".
  while (fb_interpret(buf, sizeof buf, &p)) {
    if (!msg.isEmpty())
      msg += QStringLiteral(" - ");
    msg += QString::fromLocal8Bit(buf);
  }
  return msg;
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
    // Each status item is a kind followed by one value, except isc_arg_cstring, which carries a
    // length and a pointer and so takes three slots.
    p += p[0] == isc_arg_cstring ? 3 : 2;
  }
  const QString msg = Interpretar(status);
  // The text fallback applies only when the open-error code was present, so an unrelated message
  // with that phrase does not count.
  if (abertura && msg.contains(QLatin1String("No such file or directory")))
    ausente = true;
  return msg;
}

// The client library's own handler shuts the engine down with this reason.
int RecusarDesligamento(const int motivo, const int, void *) {
  return motivo == fb_shutrsn_signal ? 1 : 0; // non-zero: the shutdown is not performed
}
} // namespace

QVariantList &ValoresVinculados(const QSqlResult *resultado) { return TValoresVinculados::De(resultado); }

bool CriarBancoVazio(const QString &arquivo, const QString &usuario, const QString &senha, QString &erro) {
  // Single quotes are doubled so the values stay inside their SQL literals: a'b becomes a''b.
  auto aspas = [](QString s) { return s.replace(QLatin1Char('\''), QStringLiteral("''")); };
  const QByteArray sql = (QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 16384 "
                                         "DEFAULT CHARACTER SET UTF8")
                              .arg(aspas(arquivo), aspas(usuario), aspas(senha)))
                             .toUtf8();
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // With null handles this statement attaches db to the new database, which is detached at once.
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
    erro = QStringLiteral("Não foi possível criar a base de dados %1: %2").arg(arquivo, Interpretar(status));
    return false;
  }
  isc_detach_database(status, &db);
  return true;
}

void ApagarBanco(const QString &banco, const QString &usuario, const QString &senha) {
  const QByteArray dpb = Parametros(usuario, senha);
  const QByteArray nome = banco.toUtf8();
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  // The drop happens only when the attach succeeds; either failure is silent.
  if (!isc_attach_database(status, 0, nome.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()))
    isc_drop_database(status, &db);
}

TContatoBanco ContatarBanco(const QByteArray &nome, const QString &usuario, const QString &senha, int segundos) {
  QByteArray dpb = Parametros(usuario, senha);
  AcrescentarParametro(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
  // The timeout is a 4-byte little-endian integer: 10 seconds gives bytes 0a 00 00 00; zero or
  // less leaves it out.
  if (segundos > 0) {
    dpb.append(static_cast<char>(isc_dpb_connect_timeout));
    dpb.append(static_cast<char>(4));
    for (int i = 0; i < 4; ++i)
      dpb.append(static_cast<char>((segundos >> (8 * i)) & 0xff));
  }
  TContatoBanco r;
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  r.aceitou =
      !isc_attach_database(status, 0, nome.constData(), &db, static_cast<short>(dpb.size()), dpb.constData());
  // The probe detaches at once; only acceptance, or the error text and whether the file was
  // missing, is reported.
  if (r.aceitou) {
    ISC_STATUS_ARRAY s2;
    isc_detach_database(s2, &db);
  } else {
    r.texto = TextoStatus(status, r.ausente);
  }
  return r;
}

void RecusarDesligamentoPorSinal() {
  ISC_STATUS_ARRAY status;
  // fb_shut_confirmation asks the handler before shutting down, which lets it refuse.
  fb_shutdown_callback(status, RecusarDesligamento, fb_shut_confirmation, nullptr);
}

QString ArquivoBibliotecaCliente() {
  Dl_info info{};
  // dladdr on an exported client function answers the path of the shared object that provides it;
  // empty when it cannot tell.
  if (dladdr(reinterpret_cast<void *>(&isc_attach_database), &info) && info.dli_fname)
    return QFile::decodeName(info.dli_fname);
  return QString();
}
