/*
 * Runs the embedded Firebird engine from a per-user configuration root. PrepararMotorCompartilhado
 * finds the installed engine by its engine plugin and links each of its entries into a private
 * folder. It then writes its own firebird.conf there when the text differs, and only then points
 * FIREBIRD at that folder. It answers empty at the first step that fails, which leaves the
 * engine's default in place. The remaining functions serve the error path: they recognise the
 * engine's refusal of a file opened exclusively elsewhere and name the holders by scanning /proc.
 */
#include "dados/motorcompartilhado.h"
#include "dados/motorfirebird.h"

#include "base/permissoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

// The installed engine's root: the folder beside the client library that
// holds the engine plugin (Debian: <libdir>/firebird/3.0).
QString RaizInstalada() {
  QStringList candidatas;
  const QString biblioteca = ArquivoBibliotecaCliente();
  if (!biblioteca.isEmpty()) {
    // canonicalPath resolves symbolic links, so both candidates are built from the library's real
    // folder.
    const QString pasta = QFileInfo(biblioteca).canonicalPath();
    candidatas << pasta + QStringLiteral("/firebird/3.0") << pasta + QStringLiteral("/..");
  }
  candidatas << QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0") << QStringLiteral("/usr/lib/firebird/3.0")
             << QStringLiteral("/opt/firebird");
  for (const QString &c : std::as_const(candidatas)) {
    const QDir d(c);
    // The engine plugin is what marks a root: a candidate without it is skipped, and the first
    // with it wins.
    if (d.exists(QStringLiteral("plugins/libEngine12.so")))
      return d.canonicalPath();
  }
  return QString();
}

// The entry `nome` of raiz is a link to alvo (replaced when it points elsewhere).
bool Ligar(const QString &raiz, const QString &nome, const QString &alvo) {
  const QString caminho = raiz + QLatin1Char('/') + nome;
  const QFileInfo fi(caminho);
  // A link already pointing at alvo is kept, so repeated start-ups change nothing.
  if (fi.isSymLink() && fi.symLinkTarget() == alvo)
    return true;
  // isSymLink is checked as well because exists() follows the link and is false for a dangling
  // one, which would still block the new link.
  if (fi.exists() || fi.isSymLink())
    QFile::remove(caminho);
  // Another process of the program may have made it meanwhile.
  return QFile::link(alvo, caminho) || QFileInfo(caminho).symLinkTarget() == alvo;
}

} // namespace

QByteArray ConfiguracaoMotorCompartilhado() {
  return QByteArrayLiteral(
      "# Written by ZORV Eletronica at start-up; changes here are overwritten.\n"
      "# SuperClassic: the database file may be opened by several processes of\n"
      "# the program at once (the desktop program and zorv-cli), all sharing the\n"
      "# lock folder named by FIREBIRD_LOCK.\n"
      "ServerMode = SuperClassic\n"
      "# Each attachment keeps its own page cache in this mode.\n"
      "DefaultDbCachePages = 2048\n");
}

QString RaizMotorCompartilhado() {
  const QString execucao = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is used only when it is an existing directory; otherwise the temporary area
  // is used with the user id in the name, so uid 1000 gets a folder ending in -1000.
  if (!execucao.isEmpty() && QFileInfo(execucao).isDir())
    return execucao + QStringLiteral("/zorv-firebird");
  return QDir::tempPath() + QStringLiteral("/zorv-firebird-%1").arg(getuid());
}

QString PrepararMotorCompartilhado() {
  // An administrator's FIREBIRD is left alone, and empty is answered so the caller knows the
  // default root stays.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
    return QString();
  const QString instalada = RaizInstalada();
  if (instalada.isEmpty())
    return QString();
  // A private folder of the user: nobody else may put a configuration (and
  // with it an engine plugin) there.
  const QString raiz = RaizMotorCompartilhado();
  if (!QDir().mkpath(raiz))
    return QString();
  QFile::setPermissions(raiz, PermissoesPastaPrivada);
  const QFileInfo info(raiz);
  const auto alheias = QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther;
  // The folder may have existed before: it is used only if it is a real directory owned by this
  // user with no group or other bits, checked after the permission change so one that could not be
  // tightened is refused.
  if (info.isSymLink() || info.ownerId() != getuid() || (info.permissions() & alheias))
    return QString();
  const QDir origem(instalada);
  // QDir::System also lists dangling links and special files; a single link that cannot be made
  // aborts before FIREBIRD is set.
  for (const QString &nome : origem.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (nome == QLatin1String("firebird.conf"))
      continue;
    if (!Ligar(raiz, nome, origem.absoluteFilePath(nome)))
      return QString();
  }
  const QString conf = raiz + QStringLiteral("/firebird.conf");
  QFile atual(conf);
  // When the file already holds exactly this text it is not rewritten; otherwise QSaveFile
  // replaces it only on commit, so another process never reads a half-written configuration.
  const bool igual = atual.open(QIODevice::ReadOnly) && atual.readAll() == ConfiguracaoMotorCompartilhado();
  atual.close();
  if (!igual) {
    QSaveFile novo(conf);
    if (!novo.open(QIODevice::WriteOnly) || novo.write(ConfiguracaoMotorCompartilhado()) < 0 || !novo.commit())
      return QString();
  }
  // Set last, only once the root is complete, since the engine reads it at its first call.
  qputenv("FIREBIRD", QFile::encodeName(raiz));
  return raiz;
}

QStringList ProgramasComArquivoAberto(const QString &arquivo) {
  QStringList r;
  // An empty canonical path means the file does not exist, and then no program is listed.
  const QString alvo = QFileInfo(arquivo).canonicalFilePath();
  if (alvo.isEmpty())
    return r;
  const QDir proc(QStringLiteral("/proc"));
  const QString proprio = QString::number(getpid());
  // Only numeric entries of /proc are processes, and this process is skipped; a process whose
  // descriptors cannot be read lists nothing and is passed over.
  for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numero = false;
    pid.toInt(&numero);
    if (!numero || pid == proprio)
      continue;
    const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
    bool aberto = false;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(fds.filePath(fd)) == alvo) {
        aberto = true;
        break;
      }
    if (!aberto)
      continue;
    QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
    // comm ends with a newline, hence the trim.
    QString nome = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    if (nome.isEmpty())
      nome = QStringLiteral("programa desconhecido");
    // For example "firebird (processo 1234)".
    r << QStringLiteral("%1 (processo %2)").arg(nome, pid);
  }
  return r;
}

bool ErroBaseEmUsoExclusivo(const QString &erro) {
  // Matched as case-insensitive substrings of the engine's English text.
  return erro.contains(QLatin1String("incompatible with current"), Qt::CaseInsensitive) ||
         erro.contains(QLatin1String("Database already opened with engine instance"), Qt::CaseInsensitive);
}

QString TextoBaseEmUsoExclusivo(const QString &arquivo) {
  const QStringList outros = ProgramasComArquivoAberto(arquivo);
  const QString quem = outros.isEmpty() ? QStringLiteral("outro programa")
                                        : QStringLiteral("outro programa: ") + outros.join(QStringLiteral(", "));
  return QStringLiteral("A base de dados %1 está aberta de modo exclusivo por %2. Feche esse programa e tente de "
                        "novo; o ZORV Eletrônica e o zorv-cli podem usar a mesma pasta ao mesmo tempo, mas não "
                        "junto com um programa que abra a base só para si.")
      .arg(QDir::toNativeSeparators(arquivo), quem);
}
