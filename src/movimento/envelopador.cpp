/*
 * Builds, reads and checks the zip envelopes that carry files for the bank, using libzip for the
 * archive and a JSON manifest for the seal fields and each file's size and SHA-256.
 * TEnvelopadorWXB keeps numbered handles, each collecting pending file paths, a loaded file list
 * and seal fields, until AtualizaMudancasEmEnvelope writes them and the rebuilt manifest into the
 * archive. Every entry point records its outcome through Falha or Sucesso, so Status and Detalhe
 * describe only the last call. CriarEnvelope and AdicionarArquivoEnvelope chain the entry points
 * in the order they need and leave their code in the thread-local ErroEnvelope().
 * LerArquivoEnvelope reads a single entry without checking the seal.
 */
#include "movimento/envelopador.h"

#include "base/codigos.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// Reading requires exactly this format text and version; a manifest carrying any other version is
// refused as unknown.
const QString FormatoManifesto = QStringLiteral("ZORV-ENVELOPE");
const int VersaoManifesto = 1;

using TZip = std::unique_ptr<zip_t, void (*)(zip_t *)>;

// disco, when given, tells whether the disk refused the archive.
TZip AbrirZip(const QString &caminho, int modo, QString &erro, bool *disco = nullptr) {
  // The libzip error code is written here only when zip_open fails; the zip_error_t built from it
  // turns it into readable text for erro.
  int codigo = 0;
  zip_t *z = zip_open(QFile::encodeName(caminho).constData(), modo, &codigo);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    erro = QString::fromLocal8Bit(zip_error_strerror(&e));
    if (disco)
      *disco = codigo == ZIP_ER_OPEN && (errno == EACCES || errno == EPERM || errno == EROFS);
    zip_error_fini(&e);
  }
  // The deleter discards rather than closes, so an archive that is never passed to zip_close is
  // dropped and nothing is written to disk.
  return TZip(z, [](zip_t *a) {
    if (a)
      zip_discard(a);
  });
}

// The disk under the archive failed it (no space, no permission, a
// read-only disk, the final rename refused), as opposed to the envelope's
// own contents.
bool FalhaDoDisco(zip_error_t *e) {
  // libzip's own code is checked first; when it names no write, temp-file, rename, close or remove
  // step, the system errno carried in the error decides.
  switch (zip_error_code_zip(e)) {
  case ZIP_ER_WRITE:
  case ZIP_ER_TMPOPEN:
  case ZIP_ER_RENAME:
  case ZIP_ER_CLOSE:
  case ZIP_ER_REMOVE:
    return true;
  default:
    break;
  }
  switch (zip_error_code_system(e)) {
  case ENOSPC:
  case EDQUOT:
  case EACCES:
  case EPERM:
  case EROFS:
  case EFBIG:
    return true;
  default:
    return false;
  }
}

// A bare file name: no folder part, no "." or "..", not the manifest.
bool NomeSimples(const QString &nome) {
  // Used both for files going in and for names read from a manifest, so an entry can never point
  // outside the folder it is extracted to or overwrite the manifest.
  return !nome.isEmpty() && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) &&
         nome != QLatin1String(".") && nome != QLatin1String("..") &&
         nome != QLatin1String(NomeManifestoEnvelope);
}

// Fills info from the file on disk: the bare name, the size, and the SHA-256 as lower-case hex,
// which is the form InterpretarManifesto expects with its 64 characters.
bool ResumoArquivo(const QString &caminho, TArquivoEnvelope &info, QString &erro) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("não foi possível ler %1: %2").arg(caminho, f.errorString());
    return false;
  }
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!h.addData(&f)) {
    erro = QStringLiteral("falha ao ler %1").arg(caminho);
    return false;
  }
  info.Nome = QFileInfo(caminho).fileName();
  info.Tamanho = f.size();
  info.Sha256 = QString::fromLatin1(h.result().toHex());
  return true;
}

// Reads one entry of an open archive whole through a digest; false when the
// entry cannot be read (a damaged entry fails its CRC here).
bool ResumoEntrada(zip_t *z, zip_int64_t indice, qint64 &tamanho, QString &sha256) {
  // The size is counted from the bytes actually read rather than taken from the archive's
  // directory, so a mismatch with the manifest shows up in ValidaEnvelope.
  zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(indice), 0);
  if (!f)
    return false;
  QCryptographicHash h(QCryptographicHash::Sha256);
  char buffer[65536];
  tamanho = 0;
  for (;;) {
    const zip_int64_t lidos = zip_fread(f, buffer, sizeof buffer);
    if (lidos < 0) {
      zip_fclose(f);
      return false;
    }
    if (lidos == 0)
      break;
    h.addData(QByteArrayView(buffer, static_cast<qsizetype>(lidos)));
    tamanho += lidos;
  }
  // A nonzero return from zip_fclose counts as a failure even after every read succeeded.
  if (zip_fclose(f) != 0)
    return false;
  sha256 = QString::fromLatin1(h.result().toHex());
  return true;
}

// Appends to dados, so callers hand it an empty array. The size check runs after each chunk of up
// to 64 KiB is appended; with the default limit, a manifest fails as soon as it passes 16 MiB.
bool LerEntrada(zip_t *z, const char *nome, QByteArray &dados, qint64 limite = 16 * 1024 * 1024) {
  const zip_int64_t indice = zip_name_locate(z, nome, 0);
  if (indice < 0)
    return false;
  zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(indice), 0);
  if (!f)
    return false;
  char buffer[65536];
  for (;;) {
    const zip_int64_t lidos = zip_fread(f, buffer, sizeof buffer);
    if (lidos < 0) {
      zip_fclose(f);
      return false;
    }
    if (lidos == 0)
      break;
    dados.append(buffer, static_cast<qsizetype>(lidos));
    if (dados.size() > limite) { // a manifest is a few hundred bytes
      zip_fclose(f);
      return false;
    }
  }
  return zip_fclose(f) == 0;
}

// std::map keeps tags and indices sorted, so the same seal always produces the same JSON. Sizes
// are written as doubles because JSON numbers are doubles, which is exact up to 2^53 bytes.
QByteArray ManifestoJson(const std::map<QString, std::map<int, QString>> &selo,
                         const QList<TArquivoEnvelope> &arquivos) {
  QJsonArray campos;
  for (const auto &[tag, valores] : selo)
    for (const auto &[indice, valor] : valores)
      campos.append(QJsonObject{{QStringLiteral("tag"), tag},
                                {QStringLiteral("indice"), indice},
                                {QStringLiteral("valor"), valor}});
  QJsonArray lista;
  for (const TArquivoEnvelope &a : arquivos)
    lista.append(QJsonObject{{QStringLiteral("nome"), a.Nome},
                             {QStringLiteral("tamanho"), static_cast<double>(a.Tamanho)},
                             {QStringLiteral("sha256"), a.Sha256}});
  const QJsonObject raiz{{QStringLiteral("formato"), FormatoManifesto},
                         {QStringLiteral("versao"), VersaoManifesto},
                         {QStringLiteral("selo"), campos},
                         {QStringLiteral("arquivos"), lista}};
  return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// Parsing is all or nothing: the first bad seal field or file entry ends it with erro set, and
// callers then stop.
bool InterpretarManifesto(const QByteArray &dados, std::map<QString, std::map<int, QString>> &selo,
                          QList<TArquivoEnvelope> &arquivos, QString &erro) {
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(dados, &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) {
    erro = QStringLiteral("manifesto ilegível");
    return false;
  }
  const QJsonObject raiz = doc.object();
  if (raiz.value(QStringLiteral("formato")).toString() != FormatoManifesto ||
      raiz.value(QStringLiteral("versao")).toInt() != VersaoManifesto) {
    erro = QStringLiteral("manifesto de formato desconhecido");
    return false;
  }
  selo.clear();
  arquivos.clear();
  for (const QJsonValue &v : raiz.value(QStringLiteral("selo")).toArray()) {
    const QJsonObject c = v.toObject();
    const QString tag = c.value(QStringLiteral("tag")).toString();
    if (tag.isEmpty() || !c.value(QStringLiteral("valor")).isString()) {
      erro = QStringLiteral("campo de selo inválido no manifesto");
      return false;
    }
    // A field whose "indice" is missing or not a number is stored under index 0, because toInt
    // falls back to 0.
    selo[tag][c.value(QStringLiteral("indice")).toInt()] = c.value(QStringLiteral("valor")).toString();
  }
  QSet<QString> nomes;
  for (const QJsonValue &v : raiz.value(QStringLiteral("arquivos")).toArray()) {
    const QJsonObject c = v.toObject();
    TArquivoEnvelope a;
    a.Nome = c.value(QStringLiteral("nome")).toString();
    a.Tamanho = static_cast<qint64>(c.value(QStringLiteral("tamanho")).toDouble(-1));
    a.Sha256 = c.value(QStringLiteral("sha256")).toString();
    // Duplicate names are refused, so every name in the list maps to exactly one archive entry
    // when ValidaEnvelope searches for it.
    if (!NomeSimples(a.Nome) || nomes.contains(a.Nome) || a.Tamanho < 0 || a.Sha256.size() != 64) {
      erro = QStringLiteral("arquivo inválido no manifesto: %1").arg(a.Nome);
      return false;
    }
    nomes.insert(a.Nome);
    arquivos.append(a);
  }
  return true;
}

// The value of a seal field at its first index, or null when absent.
const QString *CampoSelo(const std::map<QString, std::map<int, QString>> &selo, const QString &tag) {
  // A tag with several indices yields the value at the lowest one, since the inner map is ordered.
  const auto t = selo.find(tag);
  if (t == selo.end() || t->second.empty())
    return nullptr;
  return &t->second.begin()->second;
}

// With tamanho at its default of -1 any nonempty length passes; "123" passes SoDigitos("123", 3)
// and fails SoDigitos("123", 30).
bool SoDigitos(const QString &texto, int tamanho = -1) {
  if (texto.isEmpty() || (tamanho >= 0 && texto.size() != tamanho))
    return false;
  for (QChar c : texto)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}

// The seal every envelope of this program carries: the required level "2",
// the name of the main file (one of the files listed), the kind of file
// and the business fields of that kind (the termination collection file
// 3, the resend request 6, the balance request 7). An envelope with no file,
// or with a seal field missing or out of its form, is not one we made.
bool ConferirLeiauteSelo(const std::map<QString, std::map<int, QString>> &selo,
                         const QList<TArquivoEnvelope> &arquivos, QString &erro) {
  // Fields are checked in order and the first failure names its tag in erro: the required level
  // and main file name first, then the kind of file, then the fields shared by every kind, and
  // finally the fields of kind 3 only.
  if (arquivos.isEmpty()) {
    erro = QStringLiteral("o envelope não contém arquivos");
    return false;
  }
  const QString negocio = QStringLiteral("WXBStamp.bussinessinfo.field.");
  // campo reports "absent" and "invalid" as different messages. A field stored only under a higher
  // index still counts as present, because CampoSelo takes the lowest index there is.
  auto campo = [&](const QString &tag, const std::function<bool(const QString &)> &valido) {
    const QString *v = CampoSelo(selo, tag);
    if (!v) {
      erro = QStringLiteral("campo de selo ausente: %1").arg(tag);
      return false;
    }
    if (!valido(*v)) {
      erro = QStringLiteral("campo de selo inválido: %1 = \"%2\"").arg(tag, *v);
      return false;
    }
    return true;
  };
  auto preenchido = [](const QString &v) { return !v.trimmed().isEmpty(); };
  auto digitos = [](const QString &v) { return SoDigitos(v); };
  if (!campo(QStringLiteral("WXBStamp.envelope.requiredlevel"), [](const QString &v) { return v == QLatin1String("2"); }) ||
      !campo(QStringLiteral("WXBStamp.content.file.name"), [&](const QString &v) {
        return std::any_of(arquivos.begin(), arquivos.end(), [&](const TArquivoEnvelope &a) { return a.Nome == v; });
      }))
    return false;
  if (!campo(negocio + QStringLiteral("tparquivo"), [](const QString &v) {
        return v == QLatin1String("3") || v == QLatin1String("6") || v == QLatin1String("7");
      }))
    return false;
  if (!campo(negocio + QStringLiteral("tpresponsavel"), digitos) ||
      !campo(negocio + QStringLiteral("inscresponsavel"), preenchido) ||
      !campo(negocio + QStringLiteral("nomeresponsavel"), preenchido) ||
      !campo(negocio + QStringLiteral("nra"), [](const QString &v) { return SoDigitos(v, 30); }))
    return false;
  // The dereference relies on tparquivo having passed campo above, which already proved the field
  // exists.
  if (*CampoSelo(selo, negocio + QStringLiteral("tparquivo")) != QLatin1String("3"))
    return true;
  if (!campo(negocio + QStringLiteral("datarecolhimento"),
             [](const QString &v) { return QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).isValid(); }) ||
      !campo(negocio + QStringLiteral("versaozorv"), preenchido) ||
      !campo(negocio + QStringLiteral("qtdempresas"), [](const QString &v) { return SoDigitos(v) && v.toLongLong() > 0; }))
    return false;
  // The company fields are required only when the count is exactly the text "1"; the dereference
  // is covered by the qtdempresas check just before.
  if (*CampoSelo(selo, negocio + QStringLiteral("qtdempresas")) == QLatin1String("1") &&
      (!campo(negocio + QStringLiteral("tpinscempresa"), digitos) ||
       !campo(negocio + QStringLiteral("inscempresa"), digitos)))
    return false;
  return true;
}

} // namespace

// State of one handle from creation until its envelope is written; the wrapper owns it through
// m_handles.
struct TEnvelopadorWXB::THandle {
  QStringList pendentes; // full paths of the files to put in
  // Once true, tipo 3 inserts and novo 1 writes are refused on this handle; it is set by a tipo 5
  // insert or after a successful write.
  bool existente = false; // files go into the loaded envelope
  // Absolute path, so it can be compared directly with the absolute destination in
  // AtualizaMudancasEmEnvelope.
  QString envelopeCarregado;
  QList<TArquivoEnvelope> arquivos;                 // list loaded from the envelope
  std::map<QString, std::map<int, QString>> selo;   // seal fields
};

TEnvelopadorWXB::TEnvelopadorWXB() = default;
TEnvelopadorWXB::~TEnvelopadorWXB() = default;

// Leaves FalhaGravacao alone, so a disk failure flagged earlier in the same call survives into the
// caller's check.
int TEnvelopadorWXB::Falha(const QString &codigo, const QString &detalhe) {
  Status = codigo;
  Detalhe = detalhe;
  return -1;
}

// Clears everything the last failure set, including FalhaGravacao, so a stale disk flag never
// outlives a successful call.
int TEnvelopadorWXB::Sucesso() {
  FalhaGravacao = false;
  Status.clear();
  Detalhe.clear();
  return 0;
}

// Answers null for an unknown id; handles are never removed in the code shown, so an id stays
// valid for the wrapper's lifetime.
TEnvelopadorWXB::THandle *TEnvelopadorWXB::Handle(int handle) {
  const auto it = m_handles.find(handle);
  return it == m_handles.end() ? nullptr : it->second.get();
}

// Until this succeeds, m_iniciado stays false and CriaEnvelopadorHandle refuses to create handles.
int TEnvelopadorWXB::IniciaEnvelopador(int sinal, const QString &pasta) {
  if (sinal != 1 || pasta.isEmpty() || !QFileInfo(pasta).isDir())
    return Falha(QStringLiteral("1147"), QStringLiteral("pasta de trabalho inexistente: %1").arg(pasta));
  m_pasta = pasta;
  m_iniciado = true;
  return Sucesso();
}

int TEnvelopadorWXB::CriaEnvelopadorHandle() {
  if (!m_iniciado) {
    Falha(QStringLiteral("1147"), QStringLiteral("envelopador não iniciado"));
    return 0;
  }
  // Ids start at 1 and only grow, so 0 is never a valid handle and can serve as
  // CriaEnvelopadorHandle's failure answer.
  const int h = m_proximo++;
  m_handles[h] = std::make_unique<THandle>();
  Sucesso();
  return h;
}

// Only records the absolute path here; the file is read and its digest taken later, when
// AtualizaMudancasEmEnvelope runs.
int TEnvelopadorWXB::InsereArquivo(int handle, const QString &arquivo, int tipo, const QString &complemento) {
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1108"), QStringLiteral("handle inválido"));
  const QFileInfo info(arquivo);
  if (!info.isFile() || !info.isReadable())
    return Falha(QStringLiteral("1108"), QStringLiteral("arquivo inexistente: %1").arg(arquivo));
  if (!NomeSimples(info.fileName()))
    return Falha(QStringLiteral("1108"), QStringLiteral("nome de arquivo não permitido: %1").arg(arquivo));
  // complemento is ignored for tipo 3. For tipo 5 it must name the folder of the envelope loaded
  // by CarregaListaDeArquivos, compared as absolute paths.
  if (tipo == 3) {
    if (h->existente)
      return Falha(QStringLiteral("1108"), QStringLiteral("handle já associado a um envelope existente"));
  } else if (tipo == 5) {
    if (h->envelopeCarregado.isEmpty() ||
        QFileInfo(h->envelopeCarregado).absolutePath() != QDir(complemento).absolutePath())
      return Falha(QStringLiteral("1108"), QStringLiteral("envelope não carregado na pasta %1").arg(complemento));
    h->existente = true;
  } else {
    return Falha(QStringLiteral("1108"), QStringLiteral("tipo de inclusão inválido: %1").arg(tipo));
  }
  h->pendentes.append(info.absoluteFilePath());
  return Sucesso();
}

// Sets Detalhe but never Status, because the public callers pass Detalhe into Falha with their own
// code.
bool TEnvelopadorWXB::LerManifesto(const QString &envelope, std::map<QString, std::map<int, QString>> &selo,
                                   QList<TArquivoEnvelope> &arquivos) {
  QString erro;
  TZip z = AbrirZip(envelope, ZIP_RDONLY, erro);
  if (!z) {
    Detalhe = QStringLiteral("%1: %2").arg(envelope, erro);
    return false;
  }
  QByteArray dados;
  if (!LerEntrada(z.get(), NomeManifestoEnvelope, dados)) {
    Detalhe = QStringLiteral("%1: manifesto ausente ou ilegível").arg(envelope);
    return false;
  }
  if (!InterpretarManifesto(dados, selo, arquivos, erro)) {
    Detalhe = QStringLiteral("%1: %2").arg(envelope, erro);
    return false;
  }
  return true;
}

// Loads only the file list; the seal must be loaded separately with CarregaDadosSelo before a novo
// 0 write, or the rewritten manifest carries an empty seal.
int TEnvelopadorWXB::CarregaListaDeArquivos(int handle, const QString &envelope) {
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1146"), QStringLiteral("handle inválido"));
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  if (!LerManifesto(envelope, selo, arquivos))
    return Falha(QStringLiteral("1146"), Detalhe);
  h->arquivos = arquivos;
  h->envelopeCarregado = QFileInfo(envelope).absoluteFilePath();
  return Sucesso();
}

int TEnvelopadorWXB::CarregaDadosSelo(int handle, const QString &envelope) {
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1146"), QStringLiteral("handle inválido"));
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  if (!LerManifesto(envelope, selo, arquivos))
    return Falha(QStringLiteral("1146"), Detalhe);
  h->selo = selo;
  return Sucesso();
}

// Both the tag and the exact index must match; no fallback to another index is made.
int TEnvelopadorWXB::LeSeloDeEnvio(int handle, const QString &tag, int indice, QString &valor) {
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1146"), QStringLiteral("handle inválido"));
  const auto t = h->selo.find(tag);
  if (t == h->selo.end() || t->second.find(indice) == t->second.end())
    return Falha(QStringLiteral("1146"), QStringLiteral("campo de selo ausente: %1[%2]").arg(tag).arg(indice));
  valor = t->second.at(indice);
  return Sucesso();
}

int TEnvelopadorWXB::EscreveSeloDeEnvio(int handle, const QString &tag, int indice, const QString &valor) {
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1146"), QStringLiteral("handle inválido"));
  // Writing the same tag and index again replaces the earlier value.
  if (!tag.startsWith(QLatin1String("WXBStamp.")) || indice < 0)
    return Falha(QStringLiteral("1146"), QStringLiteral("campo de selo inválido: %1").arg(tag));
  h->selo[tag][indice] = valor;
  return Sucesso();
}

// Checks in both directions: every listed file must be present with a matching size and digest,
// and every entry in the archive must be either listed or the manifest itself.
int TEnvelopadorWXB::ValidaEnvelope(const QString &envelope) {
  QString erro;
  // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive when it opens it.
  TZip z = AbrirZip(envelope, ZIP_RDONLY | ZIP_CHECKCONS, erro);
  if (!z)
    return Falha(QStringLiteral("1117"), QStringLiteral("%1: %2").arg(envelope, erro));
  QByteArray dados;
  if (!LerEntrada(z.get(), NomeManifestoEnvelope, dados))
    return Falha(QStringLiteral("1117"), QStringLiteral("manifesto ausente ou ilegível"));
  std::map<QString, std::map<int, QString>> selo;
  QList<TArquivoEnvelope> arquivos;
  if (!InterpretarManifesto(dados, selo, arquivos, erro) || !ConferirLeiauteSelo(selo, arquivos, erro))
    return Falha(QStringLiteral("1117"), erro);

  QSet<QString> listados;
  for (const TArquivoEnvelope &a : arquivos) {
    listados.insert(a.Nome);
    const zip_int64_t indice = zip_name_locate(z.get(), a.Nome.toUtf8().constData(), 0);
    if (indice < 0)
      return Falha(QStringLiteral("1117"), QStringLiteral("arquivo ausente do envelope: %1").arg(a.Nome));
    qint64 tamanho = 0;
    QString sha;
    if (!ResumoEntrada(z.get(), indice, tamanho, sha))
      return Falha(QStringLiteral("1117"), QStringLiteral("arquivo danificado no envelope: %1").arg(a.Nome));
    if (tamanho != a.Tamanho || sha != a.Sha256)
      return Falha(QStringLiteral("1117"), QStringLiteral("arquivo alterado no envelope: %1").arg(a.Nome));
  }
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *bruto = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
    // An entry whose name cannot be read becomes an empty string, which no manifest can list, so
    // it fails as unsealed.
    const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
    if (nome != QLatin1String(NomeManifestoEnvelope) && !listados.contains(nome))
      return Falha(QStringLiteral("1117"), QStringLiteral("arquivo não selado no envelope: %1").arg(nome));
  }
  return Sucesso();
}

int TEnvelopadorWXB::AtualizaMudancasEmEnvelope(int handle, const QString &envelope, int reservado, int novo,
                                                int comprimir) {
  // Cleared first so that only this call's open or close can raise the flag.
  FalhaGravacao = false;
  THandle *h = Handle(handle);
  if (!h)
    return Falha(QStringLiteral("1108"), QStringLiteral("handle inválido"));
  if (reservado != 0 || (novo != 0 && novo != 1) || (comprimir != 0 && comprimir != 1))
    return Falha(QStringLiteral("1108"), QStringLiteral("parâmetros inválidos"));
  const QString destino = QFileInfo(envelope).absoluteFilePath();
  // Adding requires the handle to be bound to this exact envelope path; writing a new envelope
  // requires a handle that is not bound to any.
  if (novo == 0 && (!h->existente || h->envelopeCarregado != destino))
    return Falha(QStringLiteral("1108"), QStringLiteral("envelope não carregado: %1").arg(envelope));
  if (novo == 1 && h->existente)
    return Falha(QStringLiteral("1108"), QStringLiteral("handle associado a um envelope existente"));

  // The digests are taken now, right before the entries are written.
  QList<TArquivoEnvelope> lista = novo ? QList<TArquivoEnvelope>() : h->arquivos;
  QList<TArquivoEnvelope> novos;
  for (const QString &caminho : h->pendentes) {
    TArquivoEnvelope a;
    QString erro;
    if (!ResumoArquivo(caminho, a, erro))
      return Falha(QStringLiteral("1108"), erro);
    // A name inserted again replaces its earlier entry. Pending "/a/x.txt" and then "/b/x.txt"
    // leave one x.txt, with the digest of /b/x.txt, in both lista and novos.
    for (qsizetype i = lista.size() - 1; i >= 0; --i)
      if (lista[i].Nome == a.Nome)
        lista.removeAt(i);
    for (qsizetype i = novos.size() - 1; i >= 0; --i)
      if (novos[i].Nome == a.Nome)
        novos.removeAt(i);
    lista.append(a);
    novos.append(a);
  }

  QString erro;
  // libzip writes the archive to a temporary file and renames it at close,
  // so a failure leaves any earlier envelope as it was.
  TZip z = AbrirZip(destino, novo ? (ZIP_CREATE | ZIP_TRUNCATE) : 0, erro, &FalhaGravacao);
  if (!z)
    return Falha(QStringLiteral("1108"), QStringLiteral("%1: %2").arg(envelope, erro));
  // The last pending path with the entry's name is chosen, matching the digest kept above; in the
  // example, /b/x.txt is the file written.
  for (const TArquivoEnvelope &a : novos) {
    QString caminho;
    for (const QString &p : h->pendentes)
      if (QFileInfo(p).fileName() == a.Nome)
        caminho = p; // the last one inserted under the name
    // libzip reads this source when the archive is closed, so each pending file must still exist
    // at zip_close.
    zip_source_t *fonte = zip_source_file(z.get(), QFile::encodeName(caminho).constData(), 0, -1);
    if (!fonte)
      return Falha(QStringLiteral("1108"), QString::fromLocal8Bit(zip_strerror(z.get())));
    const zip_int64_t indice =
        zip_file_add(z.get(), a.Nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(fonte);
      return Falha(QStringLiteral("1108"), QString::fromLocal8Bit(zip_strerror(z.get())));
    }
    // The fastest deflate level: the files are long runs of fixed-width
    // records, which it already packs well, at a fraction of the time.
    if (zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(indice),
                                 comprimir ? ZIP_CM_DEFLATE : ZIP_CM_STORE, comprimir ? 1 : 0) != 0)
      return Falha(QStringLiteral("1108"), QString::fromLocal8Bit(zip_strerror(z.get())));
  }
  const QByteArray manifesto = ManifestoJson(h->selo, lista);
  // The buffer is not copied (freep 0), so manifesto must stay alive until zip_close, which
  // happens in this same scope.
  zip_source_t *fonte = zip_source_buffer(z.get(), manifesto.constData(), static_cast<zip_uint64_t>(manifesto.size()), 0);
  if (!fonte || zip_file_add(z.get(), NomeManifestoEnvelope, fonte, ZIP_FL_OVERWRITE) < 0) {
    if (fonte)
      zip_source_free(fonte);
    return Falha(QStringLiteral("1108"), QString::fromLocal8Bit(zip_strerror(z.get())));
  }
  // Ownership is released so the deleter does not act on an archive that zip_close may already
  // have freed; on failure the archive is discarded by hand.
  zip_t *bruto = z.release();
  if (zip_close(bruto) != 0) {
    const QString texto = QString::fromLocal8Bit(zip_strerror(bruto));
    // Whether the failure was the disk's is read from the archive's error before it is discarded.
    FalhaGravacao = FalhaDoDisco(zip_get_error(bruto));
    zip_discard(bruto);
    return Falha(QStringLiteral("1108"), texto);
  }
  // After a write the handle is bound to the destination, so further files must go in with tipo 5
  // and novo 0.
  h->arquivos = lista;
  h->pendentes.clear();
  h->envelopeCarregado = destino;
  h->existente = true;
  return Sucesso();
}

// thread_local, so each thread sees only the code set by its own last CriarEnvelope or
// AdicionarArquivoEnvelope.
QString &ErroEnvelope() {
  thread_local QString erro;
  return erro;
}

// codigo collects the first failure; later steps are skipped once it is set, and the wrapper is
// destroyed at the end of the block before the source files are removed.
bool CriarEnvelope(const QString &pasta, const QString &nome, const QList<QPair<QString, QString>> &pares,
                   const QStringList &arquivos) {
  ErroEnvelope().clear();
  const QDir dir(pasta);
  QString codigo;
  {
    TEnvelopadorWXB env;
    env.IniciaEnvelopador(1, pasta);
    const int h = env.Status.isEmpty() ? env.CriaEnvelopadorHandle() : 0;
    // Every file must go in: one that fails leaves the envelope incomplete.
    if (h == 0)
      codigo = "0489"_msg;
    for (const QString &arquivo : arquivos) {
      if (!codigo.isEmpty())
        break;
      // complemento " " goes with tipo 3, which does not read it; dir.filePath makes relative
      // names point into pasta.
      if (env.InsereArquivo(h, dir.filePath(arquivo), 3, QStringLiteral(" ")) != 0)
        codigo = "0489"_msg;
    }
    if (codigo.isEmpty()) {
      // The required level always sits at index 0, where ConferirLeiauteSelo's lowest-index lookup
      // finds it.
      env.EscreveSeloDeEnvio(h, QStringLiteral("WXBStamp.envelope.requiredlevel"), 0, QStringLiteral("2"));
      bool ok = env.Status.isEmpty();
      // The main file is the last one in the list, stored under its bare name; with no files, no
      // name field is written.
      if (!arquivos.isEmpty()) {
        env.EscreveSeloDeEnvio(h, QStringLiteral("WXBStamp.content.file.name"), 0,
                               QFileInfo(arquivos.last()).fileName());
        ok = ok && env.Status.isEmpty();
      }
      int indice = 0;
      // Each pair gets the next index, so with pares ("tparquivo","3") and ("nra",…) those fields
      // sit at indices 0 and 1. The lowest-index lookup still finds each field.
      for (const auto &par : pares) {
        env.EscreveSeloDeEnvio(h, QStringLiteral("WXBStamp.bussinessinfo.field.") + par.first, indice++,
                               par.second);
        ok = ok && env.Status.isEmpty();
      }
      if (!ok)
        codigo = "0490"_msg;
    }
    // The disk refusing the envelope is told apart from the envelope's own failure.
    if (codigo.isEmpty() && env.AtualizaMudancasEmEnvelope(h, dir.filePath(nome), 0, 1, 1) != 0)
      codigo = env.FalhaGravacao ? "0532"_msg : "0491"_msg;
  }
  // Runs whether or not the envelope was written, so the loose work files never stay beside a
  // failed envelope.
  for (const QString &arquivo : arquivos)
    QFile::remove(dir.filePath(arquivo));
  ErroEnvelope() = codigo;
  return codigo.isEmpty();
}

// Each step runs only if the previous one succeeded: the whole envelope is validated before its
// list and seal are loaded into the handle for the rewrite.
bool AdicionarArquivoEnvelope(const QString &pasta, const QString &nome, const QString &nra, const QString &arquivo) {
  ErroEnvelope().clear();
  const QString envelope = QDir(pasta).filePath(nome);
  TEnvelopadorWXB env;
  int h = 0;
  bool ok = env.IniciaEnvelopador(1, pasta) == 0 && (h = env.CriaEnvelopadorHandle()) != 0 &&
            env.ValidaEnvelope(envelope) == 0 && env.CarregaListaDeArquivos(h, envelope) == 0 &&
            env.CarregaDadosSelo(h, envelope) == 0;
  if (ok && !nra.isEmpty()) {
    // The pair index of "nra" is the one the envelope was sealed with.
    QString valor;
    ok = false;
    TEnvelopadorWXB leitor;
    std::map<QString, std::map<int, QString>> selo;
    QList<TArquivoEnvelope> lista;
    // A separate reader finds the index that "nra" was stored under, because LeSeloDeEnvio needs
    // the exact index.
    if (leitor.LerManifesto(envelope, selo, lista)) {
      const auto t = selo.find(QStringLiteral("WXBStamp.bussinessinfo.field.nra"));
      if (t != selo.end() && !t->second.empty() &&
          env.LeSeloDeEnvio(h, t->first, t->second.begin()->first, valor) == 0)
        ok = valor == nra;
    }
  }
  // Every failure up to this point, whether opening, validation, loading or a different nra, ends
  // with the same code.
  if (!ok) {
    ErroEnvelope() = "0488"_msg;
    return false;
  }
  // The folder given is pasta, which matches the folder of the envelope loaded above, so the tipo
  // 5 check passes for this envelope.
  if (env.InsereArquivo(h, arquivo, 5, pasta) != 0) {
    ErroEnvelope() = "0489"_msg;
    return false;
  }
  // novo 0 adds the file to the loaded envelope and stores it without compression. The manifest is
  // rebuilt from the loaded list, the loaded seal and the new entry.
  if (env.AtualizaMudancasEmEnvelope(h, envelope, 0, 0, 0) != 0) {
    ErroEnvelope() = env.FalhaGravacao ? "0532"_msg : "0490"_msg;
    return false;
  }
  return true;
}

// Opens the archive read-only and extracts one entry by name; the manifest's digests are not
// compared here.
bool LerArquivoEnvelope(const QString &envelope, const QString &nome, QByteArray &dados, QString &erro) {
  dados.clear();
  erro.clear();
  TZip z = AbrirZip(envelope, ZIP_RDONLY, erro);
  if (!z) {
    // Supplies a general reason in case libzip's text came back empty.
    if (erro.isEmpty())
      erro = QStringLiteral("o arquivo não é um envelope legível");
    return false;
  }
  // A termination file of a large office is a few hundred megabytes at most.
  if (!LerEntrada(z.get(), nome.toUtf8().constData(), dados, qint64(2) * 1024 * 1024 * 1024)) {
    erro = QStringLiteral("o envelope não contém o arquivo %1").arg(nome);
    dados.clear();
    return false;
  }
  return true;
}
