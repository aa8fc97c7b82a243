#include "base/logrotativo.h"

#include "base/permissoes.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_trava;
TLimiteLog g_limite;

const QByteArray kCorte = QByteArrayLiteral("\n[entrada cortada: maior que o tamanho máximo do log]\n");

// The entry within the size of a whole file, cut between two characters.
QByteArray Caber(QByteArray dados, qint64 limite) {
  if (dados.size() <= limite)
    return dados;
  qint64 fim = qMax<qint64>(0, limite - kCorte.size());
  while (fim > 0 && (static_cast<unsigned char>(dados.at(fim)) & 0xC0) == 0x80)
    --fim;
  dados.truncate(fim);
  if (dados.size() + kCorte.size() <= limite)
    dados += kCorte;
  return dados;
}

QByteArray NomeAntigo(const QByteArray &nome, int i) {
  return i == 0 ? nome : nome + '.' + QByteArray::number(i);
}

// NAME.i -> NAME.i+1 from the oldest kept down, NAME -> NAME.1; with one
// file only, NAME goes. Older files past the number kept go too.
void Rodar(const QByteArray &nome, int arquivos) {
  for (int i = qMax(arquivos, 1);; ++i) {
    if (::unlink(NomeAntigo(nome, i).constData()) != 0 && errno == ENOENT)
      break;
  }
  if (arquivos <= 1) {
    ::unlink(nome.constData());
    return;
  }
  for (int i = arquivos - 1; i >= 1; --i)
    ::rename(NomeAntigo(nome, i - 1).constData(), NomeAntigo(nome, i).constData());
}

bool EscreverTudo(int fd, const QByteArray &dados) {
  const char *p = dados.constData();
  qint64 falta = dados.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(falta));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    falta -= n;
  }
  return true;
}

} // namespace

void DefinirLimiteLog(const TLimiteLog &limite) {
  QMutexLocker l(&g_trava);
  g_limite = limite;
  g_limite.bytesPorArquivo = qMax<qint64>(g_limite.bytesPorArquivo, 4096);
  g_limite.arquivos = qMax(g_limite.arquivos, 1);
}

TLimiteLog LimiteLog() {
  QMutexLocker l(&g_trava);
  return g_limite;
}

QString OcultarSenhas(const QString &texto) {
  if (!texto.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) &&
      !texto.contains(QLatin1String("SENHA_"), Qt::CaseInsensitive))
    return texto;
  // PASSWORD 'x' (a doubled quote inside, or the text up to the end when
  // the quote never closes), and SENHA_...=value up to the end of the line.
  static const QRegularExpression senha(
      QStringLiteral(R"((\bPASSWORD\s*)(?:'(?:[^']|'')*(?:'|$)|"(?:[^"]|"")*(?:"|$)))"
                     R"(|(\bSENHA_\w*\s*=)[^\r\n]*)"),
      QRegularExpression::CaseInsensitiveOption);
  QString r;
  qsizetype inicio = 0;
  for (auto it = senha.globalMatch(texto); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    r += QStringView(texto).mid(inicio, m.capturedStart() - inicio);
    r += m.captured(1).isEmpty() ? m.captured(2) + QStringLiteral("****") : m.captured(1) + QStringLiteral("'****'");
    inicio = m.capturedEnd();
  }
  r += QStringView(texto).mid(inicio);
  return r;
}

bool AcrescentarAoLog(const QString &arquivo, const QString &entrada) {
  QMutexLocker l(&g_trava);
  const QByteArray dados = Caber(OcultarSenhas(entrada).toUtf8(), g_limite.bytesPorArquivo);
  const QByteArray nome = QFile::encodeName(arquivo);
  // A few turns: another process may rotate the file between its opening
  // here and the lock.
  for (int volta = 0; volta < 8; ++volta) {
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, ModoArquivoPrivado);
    if (fd < 0)
      return false;
    struct Fechar {
      int fd;
      ~Fechar() { ::close(fd); }
    } fechar{fd};
    if (::flock(fd, LOCK_EX) != 0)
      return false;
    struct stat aberto{}, atual{};
    if (::fstat(fd, &aberto) != 0)
      return false;
    if (::stat(nome.constData(), &atual) != 0 || atual.st_ino != aberto.st_ino || atual.st_dev != aberto.st_dev)
      continue; // rotated meanwhile: the new file
    if (aberto.st_mode & 077)
      ::fchmod(fd, ModoArquivoPrivado); // a log of an older version
    if (aberto.st_size > 0 && aberto.st_size + dados.size() > g_limite.bytesPorArquivo) {
      Rodar(nome, g_limite.arquivos);
      continue;
    }
    return EscreverTudo(fd, dados);
  }
  return false;
}
