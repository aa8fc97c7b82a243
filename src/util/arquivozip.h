#pragma once
// Small guards for zip archives that come from outside: plain entry names
// only (no folder, no "..", no absolute path), entry sizes counted while
// reading (the sizes an archive declares are not trusted), passwords that
// never leave this module, and archives written whole or not at all.

#include <QIODevice>
#include <QList>
#include <QString>

typedef struct zip zip_t;

// The entry's name when it is a plain file name (no folder separators, not
// "." or "..", no control characters); empty otherwise.
QString NomeSimplesEntradaZip(const char *bruto);

// Copies one entry (decrypted with senha when it is encrypted: AES or the
// traditional zip encryption) into destino. False, with the reason in erro,
// on a wrong password, a damaged entry (checksum), a read failure or when
// the entry would exceed limite bytes.
bool CopiarEntradaZip(zip_t *arquivo, quint64 indice, const QString &senha, QIODevice &destino, qint64 limite,
                      QString &erro);

struct TEntradaZipNova {
  QString nome;    // name inside the archive
  QString caminho; // file it comes from
};

// Writes a new archive of the files, compressed (deflate, level 9) and, with
// a password, each entry encrypted with AES-256. The archive is written under
// a temporary name beside the target and renamed into place, so an existing
// file is replaced only by a complete archive. False with the reason in erro.
bool GravarZip(const QString &arquivo, const QList<TEntradaZipNova> &entradas, const QString &senha, QString &erro);
