#include "util/arquivozip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

namespace {
QString ErroZip(zip_t *z) { return QString::fromLocal8Bit(zip_strerror(z)); }
} // namespace

QString NomeSimplesEntradaZip(const char *bruto) {
  if (!bruto)
    return QString();
  const QString nome = QString::fromUtf8(bruto);
  if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
      nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome.contains(QLatin1Char(':')))
    return QString();
  for (const QChar c : nome)
    if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter)
      return QString();
  return nome;
}

bool CopiarEntradaZip(zip_t *arquivo, quint64 indice, const QString &senha, QIODevice &destino, qint64 limite,
                      QString &erro) {
  const QByteArray pw = senha.toUtf8();
  zip_file_t *entrada =
      zip_fopen_index_encrypted(arquivo, indice, 0, senha.isEmpty() ? nullptr : pw.constData());
  if (!entrada) {
    const int codigo = zip_error_code_zip(zip_get_error(arquivo));
    erro = codigo == ZIP_ER_WRONGPASSWD || codigo == ZIP_ER_NOPASSWD
               ? QStringLiteral("senha do arquivo compactado não confere")
               : ErroZip(arquivo);
    return false;
  }
  char buffer[65536];
  qint64 total = 0;
  zip_int64_t lidos = 0;
  bool ok = true;
  while ((lidos = zip_fread(entrada, buffer, sizeof buffer)) > 0) {
    total += lidos;
    if (total > limite) {
      erro = QStringLiteral("arquivo compactado com conteúdo maior que o admitido");
      ok = false;
      break;
    }
    if (destino.write(buffer, lidos) != lidos) {
      erro = destino.errorString();
      ok = false;
      break;
    }
  }
  if (ok && lidos < 0) {
    // With the traditional encryption a wrong password is often found only
    // here, by the checksum of the data.
    const int codigo = zip_error_code_zip(zip_file_get_error(entrada));
    erro = codigo == ZIP_ER_CRC ? QStringLiteral("conteúdo danificado ou senha do arquivo compactado não confere")
                                : QString::fromLocal8Bit(zip_file_strerror(entrada));
    ok = false;
  }
  zip_fclose(entrada);
  return ok;
}

bool GravarZip(const QString &arquivo, const QList<TEntradaZipNova> &entradas, const QString &senha, QString &erro) {
  const QFileInfo destino(arquivo);
  // A name of our own beside the target: the rename then stays on one disk.
  QString temporario;
  {
    QTemporaryFile reserva(destino.absolutePath() + QStringLiteral("/.") + destino.fileName() +
                           QStringLiteral(".XXXXXX"));
    reserva.setAutoRemove(false);
    if (!reserva.open()) {
      erro = QStringLiteral("não foi possível gravar na pasta %1: %2")
                 .arg(QDir::toNativeSeparators(destino.absolutePath()), reserva.errorString());
      return false;
    }
    temporario = reserva.fileName();
  }
  int codigo = 0;
  zip_t *z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!z) {
    QFile::remove(temporario);
    erro = QStringLiteral("não foi possível criar o arquivo compactado");
    return false;
  }
  const QByteArray pw = senha.toUtf8();
  bool ok = true;
  for (const TEntradaZipNova &e : entradas) {
    zip_source_t *fonte = zip_source_file(z, QFile::encodeName(e.caminho).constData(), 0, -1);
    const zip_int64_t i =
        fonte ? zip_file_add(z, e.nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (i < 0) {
      if (fonte)
        zip_source_free(fonte);
      ok = false;
      break;
    }
    const zip_uint64_t indice = static_cast<zip_uint64_t>(i);
    ok = zip_set_file_compression(z, indice, ZIP_CM_DEFLATE, 9) == 0 &&
         (senha.isEmpty() || zip_file_set_encryption(z, indice, ZIP_EM_AES_256, pw.constData()) == 0);
    if (!ok)
      break;
  }
  if (!ok || zip_close(z) != 0) {
    erro = QStringLiteral("não foi possível gravar o arquivo compactado: %1").arg(ErroZip(z));
    zip_discard(z);
    QFile::remove(temporario);
    return false;
  }
  if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(arquivo).constData()) != 0) {
    QFile::remove(temporario);
    erro = QStringLiteral("não foi possível gravar %1").arg(QDir::toNativeSeparators(arquivo));
    return false;
  }
  return true;
}
