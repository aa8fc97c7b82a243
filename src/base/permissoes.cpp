#include "base/permissoes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

void ProtegerArquivosNovos() {
  // What the mask takes away from the 0666/0777 every creator asks for.
  ::umask(0777 & ~0700);
}

bool AbertoAOutros(const QString &caminho) {
  struct stat st{};
  if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
    return false;
  return (st.st_mode & 077) != 0;
}

bool TornarPrivado(const QString &caminho) {
  const QFileInfo info(caminho);
  if (info.isSymLink())
    return false; // never follows a link to somebody else's file
  return QFile::setPermissions(caminho, info.isDir() ? PermissoesPastaPrivada : PermissoesArquivoPrivado);
}
