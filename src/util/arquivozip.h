#pragma once
// Small guards for zip archives that come from outside: plain entry names
// only (no folder, no "..", no absolute path), entry sizes counted while
// reading (the sizes an archive declares are not trusted), passwords that
// never leave this module, and archives written whole or not at all.

#include <QIODevice>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

typedef struct zip zip_t;

// The entry's name when it is a plain file name (no folder separators, not
// "." or "..", no control characters); empty otherwise.
QString NomeSimplesEntradaZip(const char *bruto);

// Copies one entry (decrypted with senha when it is encrypted: AES or the
// traditional zip encryption) into destino. False, with the reason in erro,
// on a wrong password, a damaged entry (checksum), a read failure or when
// the entry would exceed limite bytes (then *excedeu, when given, is set).
bool CopiarEntradaZip(zip_t *arquivo, quint64 indice, const QString &senha, QIODevice &destino, qint64 limite,
                      QString &erro, bool *excedeu = nullptr);

struct TEntradaZipNova {
  QString nome;    // name inside the archive
  QString caminho; // file it comes from
};

// Writes a new archive of the files, compressed (deflate, level 9) and, with
// a password, each entry encrypted with AES-256. The archive is written under
// a temporary name beside the target and renamed into place, so an existing
// file is replaced only by a complete archive. False with the reason in erro.
bool GravarZip(const QString &arquivo, const QList<TEntradaZipNova> &entradas, const QString &senha, QString &erro);

// The entries of an archive compressed ahead, on the threads of a pool, while
// the caller goes on writing the next ones: Gravar then writes the archive
// without compressing anything again (deflate, level 9, and AES-256 with the
// password). A file given whole is compressed as soon as it is complete, into
// the very stream GravarZip makes of it; a file given a block at a time is
// compressed a block at a time, several blocks at once, each starting from
// the data before it, into one stream that inflates to the same bytes.
class TCompressaoAntecipada {
public:
  TCompressaoAntecipada();
  // Waits for the work still running (nothing is written).
  ~TCompressaoAntecipada();
  TCompressaoAntecipada(const TCompressaoAntecipada &) = delete;
  TCompressaoAntecipada &operator=(const TCompressaoAntecipada &) = delete;

  // Starts compressing the file; it must not change any more. An entry of
  // the same name replaces the one added before.
  void Adicionar(const TEntradaZipNova &entrada);
  // The next block of a file being written, compressed as it comes (the
  // caller waits while a few blocks wait for the compression): the first
  // block of a name starts its entry, and Adicionar, once the file holds
  // every block, ends it. The file must hold exactly these bytes.
  void Acrescentar(const QString &nome, const QByteArray &bloco);
  // Waits for every entry and writes the archive (entries in the order
  // given) to a temporary name beside it, renamed into place. False with the
  // reason in erro.
  bool Gravar(const QString &arquivo, const QString &senha, QString &erro);
  // Optional, set before the first file: called on the compressing thread
  // as soon as a file's compression fails, with the reason (Gravar answers
  // it again), so that the run writing the files stops at once.
  std::function<void(const QString &erro)> AoFalhar;

  struct TComprimida;

private:
  // Gives out the next block of a file given a block at a time (the last
  // one ends its stream), waiting while a few are being compressed.
  void Lancar(const std::shared_ptr<TComprimida> &c, QByteArray bloco, bool ultima);

  std::unique_ptr<QThreadPool> m_pool;
  std::vector<std::shared_ptr<TComprimida>> m_entradas;
  std::shared_ptr<std::atomic_bool> m_abandonar;
};
