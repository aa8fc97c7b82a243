#pragma once
// The transmission envelope: files for the bank travel in a sealed envelope.
//
// An envelope is a zip file holding the enveloped files (stored by their bare
// names) plus a manifest "WXBSELO.json" with the seal fields
// ("WXBStamp.<...>", each with an index) and, per enveloped file, its size and
// SHA-256. `ValidaEnvelope` reads the archive and checks every listed file
// against its size and digest, that no file is missing and that the archive
// holds nothing the manifest does not list; the envelope must hold at least
// one file and carry every seal field of its kind of file. The digests
// detect a damaged or carelessly edited envelope, not a deliberate forgery:
// the manifest has no key, so whoever rewrites a file can rewrite its digest.
//
// `TEnvelopadorWXB` offers the envelope's entry points, each answering 0 on
// success and setting the wrapper's status (empty on success, otherwise the
// four-digit code of the entry point's failure). `CriarEnvelope` and
// `AdicionarArquivoEnvelope` chain them in the order the callers rely on and
// leave their code ("0488" to "0491") in `ErroEnvelope()`; a disk that
// refuses the envelope (no space, no permission) is "0532" instead.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// Name of the manifest inside an envelope.
inline constexpr const char *NomeManifestoEnvelope = "WXBSELO.json";

// One file listed in an envelope's manifest.
struct TArquivoEnvelope {
  QString Nome;       // bare file name inside the envelope
  qint64 Tamanho = 0; // bytes
  QString Sha256;     // lower-case hex
};

class TEnvelopadorWXB {
public:
  TEnvelopadorWXB();
  ~TEnvelopadorWXB();
  TEnvelopadorWXB(const TEnvelopadorWXB &) = delete;
  TEnvelopadorWXB &operator=(const TEnvelopadorWXB &) = delete;

  // Entry points. Each answers 0 on success, a negative number on failure.
  int CriaEnvelopadorHandle();                             // handle > 0; 0 fails ("1147")
  int IniciaEnvelopador(int sinal, const QString &pasta);   // sinal must be 1 ("1147")
  // tipo 3 with complemento " ": the file goes into a new envelope; tipo 5
  // with complemento = the envelope's folder: into the envelope loaded with
  // CarregaListaDeArquivos ("1108").
  int InsereArquivo(int handle, const QString &arquivo, int tipo, const QString &complemento);
  int CarregaListaDeArquivos(int handle, const QString &envelope); // "1146"
  int CarregaDadosSelo(int handle, const QString &envelope);       // "1146"
  int LeSeloDeEnvio(int handle, const QString &tag, int indice, QString &valor); // "1146"
  int EscreveSeloDeEnvio(int handle, const QString &tag, int indice, const QString &valor); // "1146"
  int ValidaEnvelope(const QString &envelope); // "1117"
  // Writes the handle's files and seal into the envelope. reservado must be
  // 0; novo 1 writes a new envelope (an existing file is replaced), 0 adds to
  // the envelope loaded on the handle; comprimir 1 deflates the new entries,
  // 0 stores them. ("1108")
  int AtualizaMudancasEmEnvelope(int handle, const QString &envelope, int reservado, int novo, int comprimir);

  // Status of the last call: empty on success, otherwise its code.
  QString Status;
  // Technical detail of the last failure (for logs and the command line).
  QString Detalhe;
  // Set when the last AtualizaMudancasEmEnvelope failed because the disk
  // refused the archive (no space, no permission, a read-only disk, the
  // final rename), not because of the envelope's contents.
  bool FalhaGravacao = false;

  // Reads an envelope's manifest: its seal fields (tag -> index -> value)
  // and its file list. False with Detalhe set when the archive or manifest
  // cannot be read.
  bool LerManifesto(const QString &envelope, std::map<QString, std::map<int, QString>> &selo,
                    QList<TArquivoEnvelope> &arquivos);

private:
  struct THandle;
  THandle *Handle(int handle);
  int Falha(const QString &codigo, const QString &detalhe);
  int Sucesso();

  QString m_pasta;
  bool m_iniciado = false;
  std::map<int, std::unique_ptr<THandle>> m_handles;
  int m_proximo = 1;
};

// The code of the last envelope operation's failure ("0488" to "0491",
// "0532" when the disk refused the envelope), or
// empty after a success. Callers copy it into their Mensagem.
QString &ErroEnvelope();

// Puts the files (names relative to pasta, in order) into the envelope
// pasta/nome with the seal fields: the required level "2", the last file's
// name and, per pair, "WXBStamp.bussinessinfo.field." + key = value. The
// given files are deleted from pasta in every case. True when no code was
// set.
bool CriarEnvelope(const QString &pasta, const QString &nome, const QList<QPair<QString, QString>> &pares,
                   const QStringList &arquivos);

// Adds a file to the existing envelope pasta/nome after checking the
// envelope and, when nra is given, that its seal field "nra" equals it.
bool AdicionarArquivoEnvelope(const QString &pasta, const QString &nome, const QString &nra, const QString &arquivo);

// Reads the file `nome` stored in an envelope (no check of the seal; see
// TEnvelopadorWXB::ValidaEnvelope). False with a reason when the envelope
// cannot be read or holds no such file.
bool LerArquivoEnvelope(const QString &envelope, const QString &nome, QByteArray &dados, QString &erro);
