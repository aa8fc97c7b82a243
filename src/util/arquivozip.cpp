#include "util/arquivozip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <sys/stat.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
QString ErroZip(zip_t *z) { return QString::fromLocal8Bit(zip_strerror(z)); }

// A new archive under a name of our own beside arquivo (the rename into
// place then stays on one disk). Null with the reason in erro.
zip_t *AbrirZipTemporario(const QString &arquivo, QString &temporario, QString &erro) {
  const QFileInfo destino(arquivo);
  {
    QTemporaryFile reserva(destino.absolutePath() + QStringLiteral("/.") + destino.fileName() +
                           QStringLiteral(".XXXXXX"));
    reserva.setAutoRemove(false);
    if (!reserva.open()) {
      erro = QStringLiteral("não foi possível gravar na pasta %1: %2")
                 .arg(QDir::toNativeSeparators(destino.absolutePath()), reserva.errorString());
      return nullptr;
    }
    temporario = reserva.fileName();
  }
  int codigo = 0;
  zip_t *z = zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!z) {
    QFile::remove(temporario);
    erro = QStringLiteral("não foi possível criar o arquivo compactado");
  }
  return z;
}

// Writes the archive opened by AbrirZipTemporario and renames it into
// place; with ok false (an entry could not be added) it is discarded.
bool FecharZipTemporario(zip_t *z, bool ok, const QString &temporario, const QString &arquivo, QString &erro) {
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

// Adds the entry of the source (taken over by the archive; freed here when
// it cannot be added): deflate level 9, and AES-256 with the password when
// there is one.
bool AdicionarEntrada(zip_t *z, const QString &nome, zip_source_t *fonte, const QByteArray &senha) {
  const zip_int64_t i =
      fonte ? zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
  if (i < 0) {
    if (fonte)
      zip_source_free(fonte);
    return false;
  }
  const zip_uint64_t indice = static_cast<zip_uint64_t>(i);
  return zip_set_file_compression(z, indice, ZIP_CM_DEFLATE, 9) == 0 &&
         (senha.isEmpty() || zip_file_set_encryption(z, indice, ZIP_EM_AES_256, senha.constData()) == 0);
}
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

namespace {

bool EntradaAes(zip_uint16_t metodo) {
  return metodo == ZIP_EM_AES_128 || metodo == ZIP_EM_AES_192 || metodo == ZIP_EM_AES_256;
}

// Streams what zip_fread gives through `bloco` (false ends the copy); the
// read error's reason in erro.
template <typename Bloco> bool LerEntrada(zip_file_t *entrada, QString &erro, const Bloco &bloco) {
  char buffer[65536];
  zip_int64_t lidos = 0;
  while ((lidos = zip_fread(entrada, buffer, sizeof buffer)) > 0)
    if (!bloco(buffer, lidos))
      return false;
  if (lidos < 0) {
    // With the traditional encryption a wrong password is often found only
    // here, by the checksum of the data; with AES, a damaged entry fails
    // its authentication code here.
    const int codigo = zip_error_code_zip(zip_file_get_error(entrada));
    erro = codigo == ZIP_ER_CRC ? QStringLiteral("conteúdo danificado ou senha do arquivo compactado não confere")
                                : QString::fromLocal8Bit(zip_file_strerror(entrada));
    return false;
  }
  return true;
}

// A WinZip-AES entry stored without compression, decrypted here. This
// libzip compares a stored entry with its checksum even when the archive
// holds none (0 in the "AE-2" form other tools write), so the entry is read
// as it lies in the archive - salt, password check, data, authentication
// code - and its keys, password check, authentication code (HMAC-SHA1 of
// the data) and counter-mode decryption are done here. `gravar` takes the
// plain data; false with the reason in erro.
template <typename Gravar>
bool CopiarAesArmazenada(zip_t *arquivo, quint64 indice, const zip_stat_t &st, const QByteArray &senha,
                         QString &erro, const Gravar &gravar) {
  const int chave = st.encryption_method == ZIP_EM_AES_128 ? 16 : st.encryption_method == ZIP_EM_AES_192 ? 24 : 32;
  const int sal = chave / 2; // 8, 12 or 16 bytes
  constexpr int autenticacao = 10;
  const QString danificado = QStringLiteral("conteúdo danificado ou senha do arquivo compactado não confere");
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size < static_cast<zip_uint64_t>(sal + 2 + autenticacao)) {
    erro = danificado;
    return false;
  }
  zip_file_t *entrada = zip_fopen_index(arquivo, indice, ZIP_FL_ENCRYPTED | ZIP_FL_COMPRESSED);
  if (!entrada) {
    erro = ErroZip(arquivo);
    return false;
  }
  const EVP_CIPHER *cifra = chave == 16 ? EVP_aes_128_ecb() : chave == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
  std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX *)> aes(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::unique_ptr<EVP_MAC, void (*)(EVP_MAC *)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
  std::unique_ptr<EVP_MAC_CTX, void (*)(EVP_MAC_CTX *)> hmac(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr,
                                                              EVP_MAC_CTX_free);
  QByteArray cabecalho;    // salt and password check
  QByteArray pendente;     // the last bytes read: the authentication code once all is read
  unsigned char contador[16] = {};
  unsigned char fluxo[16] = {};
  int usado = 16;          // bytes of `fluxo` already used
  bool ok = aes && hmac;
  const auto decifrar = [&](const char *dados, qsizetype n) {
    if (!EVP_MAC_update(hmac.get(), reinterpret_cast<const unsigned char *>(dados), static_cast<size_t>(n)))
      return false;
    QByteArray claro(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
      if (usado == 16) {
        // The counter is a little-endian number from 1.
        for (unsigned char &b : contador)
          if (++b != 0)
            break;
        int saida = 0;
        if (!EVP_EncryptUpdate(aes.get(), fluxo, &saida, contador, 16) || saida != 16)
          return false;
        usado = 0;
      }
      claro[i] = static_cast<char>(dados[i] ^ fluxo[usado++]);
    }
    return gravar(claro.constData(), n);
  };
  const auto inicio = [&]() {
    unsigned char chaves[2 * 32 + 2];
    const int total = 2 * chave + 2;
    if (!PKCS5_PBKDF2_HMAC_SHA1(senha.constData(), static_cast<int>(senha.size()),
                                reinterpret_cast<const unsigned char *>(cabecalho.constData()), sal, 1000, total,
                                chaves))
      return false;
    if (std::memcmp(chaves + 2 * chave, cabecalho.constData() + sal, 2) != 0) {
      erro = QStringLiteral("senha do arquivo compactado não confere");
      return false;
    }
    char digesto[] = "SHA1";
    const OSSL_PARAM parametros[] = {OSSL_PARAM_construct_utf8_string("digest", digesto, 0), OSSL_PARAM_construct_end()};
    return EVP_EncryptInit_ex(aes.get(), cifra, nullptr, chaves, nullptr) && EVP_CIPHER_CTX_set_padding(aes.get(), 0) &&
           EVP_MAC_init(hmac.get(), chaves + chave, static_cast<size_t>(chave), parametros);
  };
  char buffer[65536];
  zip_int64_t lidos = 0;
  zip_uint64_t total = 0;
  while (ok && (lidos = zip_fread(entrada, buffer, sizeof buffer)) > 0) {
    total += static_cast<zip_uint64_t>(lidos);
    qsizetype pos = 0;
    if (cabecalho.size() < sal + 2) {
      const qsizetype falta = qMin<qsizetype>(sal + 2 - cabecalho.size(), lidos);
      cabecalho.append(buffer, falta);
      pos = falta;
      if (cabecalho.size() == sal + 2 && !inicio()) {
        ok = false;
        break;
      }
    }
    pendente.append(buffer + pos, lidos - pos);
    if (pendente.size() > autenticacao) {
      const qsizetype prontos = pendente.size() - autenticacao;
      ok = decifrar(pendente.constData(), prontos);
      pendente.remove(0, prontos);
    }
  }
  // The archive's own (absent) checksum fails the read once every byte has
  // been given: what vouches for the data is the authentication code.
  if (ok && lidos < 0 &&
      !(zip_error_code_zip(zip_file_get_error(entrada)) == ZIP_ER_CRC && total == st.comp_size)) {
    erro = QString::fromLocal8Bit(zip_file_strerror(entrada));
    ok = false;
  }
  zip_fclose(entrada);
  if (!ok) {
    if (erro.isEmpty())
      erro = danificado;
    return false;
  }
  unsigned char codigo[EVP_MAX_MD_SIZE];
  size_t tamanho = 0;
  if (total != st.comp_size || pendente.size() != autenticacao ||
      !EVP_MAC_final(hmac.get(), codigo, &tamanho, sizeof codigo) || tamanho < autenticacao ||
      std::memcmp(codigo, pendente.constData(), autenticacao) != 0) {
    erro = danificado;
    return false;
  }
  return true;
}

} // namespace

bool CopiarEntradaZip(zip_t *arquivo, quint64 indice, const QString &senha, QIODevice &destino, qint64 limite,
                      QString &erro, bool *excedeu) {
  const QByteArray pw = senha.toUtf8();
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(arquivo, indice, 0, &st) != 0) {
    erro = ErroZip(arquivo);
    return false;
  }
  // A WinZip-AES entry may carry no checksum (its "AE-2" form, as other
  // tools write it, stores 0), which this libzip would compare with the
  // data's anyway: it is read decrypted but still compressed, its
  // authentication code checked by libzip, and inflated and checked here
  // (the checksum when the entry has one).
  const bool aes = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && EntradaAes(st.encryption_method);
  if (aes && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
    erro = QStringLiteral("método de compactação não suportado na entrada %1").arg(QString::fromUtf8(st.name));
    return false;
  }
  qint64 total = 0;
  uLong crc = crc32(0, nullptr, 0);
  const auto gravar = [&](const char *dados, qint64 n) {
    total += n;
    if (total > limite) {
      erro = QStringLiteral("arquivo compactado com conteúdo maior que o admitido");
      if (excedeu)
        *excedeu = true;
      return false;
    }
    if (destino.write(dados, n) != n) {
      erro = destino.errorString();
      return false;
    }
    if (aes)
      crc = crc32(crc, reinterpret_cast<const Bytef *>(dados), static_cast<uInt>(n));
    return true;
  };
  // A stored entry that says its checksum is 0 while it holds data: libzip
  // would compare the data with that 0.
  if (aes && st.comp_method == ZIP_CM_STORE && (st.valid & ZIP_STAT_CRC) && st.crc == 0 &&
      (st.valid & ZIP_STAT_SIZE) && st.size > 0)
    return CopiarAesArmazenada(arquivo, indice, st, pw, erro, gravar);
  zip_file_t *entrada =
      zip_fopen_index_encrypted(arquivo, indice, aes ? ZIP_FL_COMPRESSED : 0, senha.isEmpty() ? nullptr : pw.constData());
  if (!entrada) {
    const int codigo = zip_error_code_zip(zip_get_error(arquivo));
    erro = codigo == ZIP_ER_WRONGPASSWD || codigo == ZIP_ER_NOPASSWD
               ? QStringLiteral("senha do arquivo compactado não confere")
               : ErroZip(arquivo);
    return false;
  }
  bool ok = true;
  if (aes && st.comp_method == ZIP_CM_DEFLATE) {
    z_stream fluxo;
    std::memset(&fluxo, 0, sizeof fluxo);
    ok = inflateInit2(&fluxo, -MAX_WBITS) == Z_OK;
    int estado = Z_OK;
    char saida[65536];
    ok = ok && LerEntrada(entrada, erro, [&](const char *dados, zip_int64_t n) {
           fluxo.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
           fluxo.avail_in = static_cast<uInt>(n);
           while (fluxo.avail_in > 0 && estado != Z_STREAM_END) {
             fluxo.next_out = reinterpret_cast<Bytef *>(saida);
             fluxo.avail_out = sizeof saida;
             estado = inflate(&fluxo, Z_NO_FLUSH);
             if (estado != Z_OK && estado != Z_STREAM_END && estado != Z_BUF_ERROR) {
               erro = QStringLiteral("conteúdo danificado no arquivo compactado");
               return false;
             }
             if (!gravar(saida, static_cast<qint64>(sizeof saida - fluxo.avail_out)))
               return false;
           }
           return true;
         });
    if (ok && estado != Z_STREAM_END) {
      // The last output the stream holds.
      for (;;) {
        fluxo.next_out = reinterpret_cast<Bytef *>(saida);
        fluxo.avail_out = sizeof saida;
        estado = inflate(&fluxo, Z_FINISH);
        if (!gravar(saida, static_cast<qint64>(sizeof saida - fluxo.avail_out))) {
          ok = false;
          break;
        }
        if (estado == Z_STREAM_END)
          break;
        if (estado != Z_OK && estado != Z_BUF_ERROR) {
          erro = QStringLiteral("conteúdo danificado no arquivo compactado");
          ok = false;
          break;
        }
        if (fluxo.avail_out != 0) {
          erro = QStringLiteral("conteúdo danificado no arquivo compactado");
          ok = false;
          break;
        }
      }
    }
    inflateEnd(&fluxo);
  } else {
    ok = LerEntrada(entrada, erro, gravar);
  }
  zip_fclose(entrada);
  if (ok && aes && (st.valid & ZIP_STAT_CRC) && st.crc != 0 && st.crc != static_cast<zip_uint32_t>(crc)) {
    erro = QStringLiteral("conteúdo danificado ou senha do arquivo compactado não confere");
    ok = false;
  }
  return ok;
}

namespace {

// Writes the archive through a temporary file renamed into place: each of
// the entries, by name, from the source fonte(z, entrada) gives.
template <typename Lista, typename Nome, typename Fonte>
bool GravarEntradas(const QString &arquivo, const Lista &entradas, const QString &senha, QString &erro,
                    const Nome &nome, const Fonte &fonte) {
  QString temporario;
  zip_t *z = AbrirZipTemporario(arquivo, temporario, erro);
  if (!z)
    return false;
  const QByteArray pw = senha.toUtf8();
  bool ok = true;
  for (const auto &e : entradas)
    if (!(ok = AdicionarEntrada(z, nome(e), fonte(z, e), pw)))
      break;
  return FecharZipTemporario(z, ok, temporario, arquivo, erro);
}

} // namespace

bool GravarZip(const QString &arquivo, const QList<TEntradaZipNova> &entradas, const QString &senha, QString &erro) {
  return GravarEntradas(
      arquivo, entradas, senha, erro, [](const TEntradaZipNova &e) { return e.nome; },
      [](zip_t *z, const TEntradaZipNova &e) {
        return zip_source_file(z, QFile::encodeName(e.caminho).constData(), 0, -1);
      });
}

// ---------------------------------------------------------------- TCompressaoAntecipada

struct TCompressaoAntecipada::TComprimida {
  TEntradaZipNova entrada;
  QByteArray dados; // the raw deflate stream
  quint64 tamanho = 0;
  quint32 crc = 0;
  time_t modificacao = 0;
  quint32 modo = 0;
  QString erro;
  // A part of an entry whose file is still being written: one of its blocks,
  // compressed on a thread of its own with the 32 KiB before it as the
  // dictionary, so that the parts of one file compress at once and, joined
  // in order, are one deflate stream.
  struct TParte {
    QByteArray entrada;    // the block (freed once compressed)
    QByteArray dicionario; // what the file held just before it
    bool ultima = false;   // ends the stream
    QByteArray saida;
    quint32 crc = 0;
    qint64 tamanho = 0;
    QString erro;
  };
  // The parts of such a file, in order, and the block held back until the
  // next one comes (or the file is complete), so that the last part ends
  // the stream.
  struct TFluxo {
    std::mutex trava;
    std::condition_variable mudou;
    std::vector<std::shared_ptr<TParte>> partes;
    QByteArray retido;
    bool temRetido = false;
    QByteArray cauda; // the last 32 KiB of the blocks given out
    int emCurso = 0;  // parts given out and not compressed yet
    bool completo = false;
  };
  std::unique_ptr<TFluxo> fluxo;
  // The archive's reading of the stream.
  qint64 lido = 0;
  zip_error_t erroZip;
  TComprimida() { zip_error_init(&erroZip); }
  ~TComprimida() { zip_error_fini(&erroZip); }
};

namespace {

// The deflate stream of an entry: level 9, a window of 32 KiB and the
// largest memory level, the very stream the archive library makes of its
// file. The input comes a block at a time (an empty block ends it); how it
// is cut does not change the stream. A stream may also be made in parts:
// each part starts from the data before it as its dictionary and, but for
// the last, ends on a byte boundary (a sync flush), so that the parts
// joined in order inflate as one stream.
class TDeflacao {
public:
  TDeflacao(QByteArray &saida, quint64 &tamanho, QString &erro, const QString &nome,
            const QByteArray &dicionario = QByteArray())
      : m_saida(saida), m_tamanho(tamanho), m_erro(erro), m_nome(nome) {
    std::memset(&m_z, 0, sizeof m_z);
    m_iniciado = deflateInit2(&m_z, 9, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK &&
                 (dicionario.isEmpty() ||
                  deflateSetDictionary(&m_z, reinterpret_cast<const Bytef *>(dicionario.constData()),
                                       static_cast<uInt>(dicionario.size())) == Z_OK);
    if (!m_iniciado)
      m_erro = QStringLiteral("%1: sem memória para compactar").arg(m_nome);
    m_crc = crc32(0, nullptr, 0);
  }
  ~TDeflacao() {
    if (m_iniciado)
      deflateEnd(&m_z);
  }
  bool Iniciado() const { return m_iniciado; }
  quint32 Crc() const { return static_cast<quint32>(m_crc); }
  // False once the compression failed (the reason in erro). fim ends the
  // stream (Z_FINISH) or, for a part that is not the last, flushes it to a
  // byte boundary (Z_SYNC_FLUSH).
  bool Acrescentar(const char *dados, qint64 n, int fim = Z_NO_FLUSH) {
    if (n > 0) // (a null buffer would answer the checksum's start)
      m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(dados), static_cast<uInt>(n));
    m_tamanho += static_cast<quint64>(n);
    m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    m_z.avail_in = static_cast<uInt>(n);
    constexpr int kSaida = 1 << 16;
    int r = Z_OK;
    do {
      const qsizetype antes = m_saida.size();
      m_saida.resize(antes + kSaida);
      m_z.next_out = reinterpret_cast<Bytef *>(m_saida.data() + antes);
      m_z.avail_out = kSaida;
      r = deflate(&m_z, fim);
      m_saida.resize(antes + kSaida - m_z.avail_out);
    } while (r == Z_OK && (m_z.avail_out == 0 || (fim == Z_FINISH && r != Z_STREAM_END)));
    if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
      m_erro = QStringLiteral("%1: falha ao compactar").arg(m_nome);
      return false;
    }
    if (fim == Z_FINISH)
      m_saida.squeeze();
    return true;
  }

private:
  QByteArray &m_saida;
  quint64 &m_tamanho;
  QString &m_erro;
  QString m_nome;
  z_stream m_z;
  uLong m_crc = 0;
  bool m_iniciado = false;
};

// The file's time and attributes, as the archive takes them; its size must
// be what was compressed.
bool LerAtributos(TCompressaoAntecipada::TComprimida &c, qint64 tamanho = -1) {
  struct stat info;
  if (::stat(QFile::encodeName(c.entrada.caminho).constData(), &info) != 0) {
    c.erro = QStringLiteral("%1: arquivo não encontrado").arg(c.entrada.nome);
    return false;
  }
  if (tamanho >= 0 && info.st_size != tamanho) {
    c.erro = QStringLiteral("%1: o arquivo não é o que foi compactado").arg(c.entrada.nome);
    return false;
  }
  c.modificacao = info.st_mtime;
  c.modo = static_cast<quint32>(info.st_mode);
  return true;
}

void Comprimir(TCompressaoAntecipada::TComprimida &c, const std::atomic_bool &abandonar) {
  QFile f(c.entrada.caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    c.erro = QStringLiteral("%1: %2").arg(c.entrada.nome, f.errorString());
    return;
  }
  if (!LerAtributos(c))
    return;
  TDeflacao deflacao(c.dados, c.tamanho, c.erro, c.entrada.nome);
  if (!deflacao.Iniciado())
    return;
  c.dados.reserve(static_cast<qsizetype>(f.size() / 8 + 1024));
  QByteArray bloco(1 << 20, Qt::Uninitialized);
  for (bool fim = false; !fim;) {
    if (abandonar) {
      c.erro = QStringLiteral("compactação interrompida");
      return;
    }
    const qint64 n = f.read(bloco.data(), bloco.size());
    if (n < 0) {
      c.erro = QStringLiteral("%1: %2").arg(c.entrada.nome, f.errorString());
      return;
    }
    // The data, and once it is all read an empty call that ends the stream.
    fim = n == 0;
    if (!deflacao.Acrescentar(bloco.constData(), n, fim ? Z_FINISH : Z_NO_FLUSH))
      return;
  }
  c.crc = deflacao.Crc();
}

// One part of a file given a block at a time (see TComprimida::TParte).
void ComprimirParte(TCompressaoAntecipada::TComprimida::TParte &p, const QString &nome,
                    const std::atomic_bool &abandonar) {
  if (abandonar) {
    p.erro = QStringLiteral("compactação interrompida");
    return;
  }
  quint64 tamanho = 0;
  TDeflacao deflacao(p.saida, tamanho, p.erro, nome, p.dicionario);
  p.saida.reserve(p.entrada.size() / 8 + 1024);
  if (deflacao.Iniciado())
    deflacao.Acrescentar(p.entrada.constData(), p.entrada.size(), p.ultima ? Z_FINISH : Z_SYNC_FLUSH);
  p.crc = deflacao.Crc();
  p.tamanho = static_cast<qint64>(tamanho);
  p.entrada = QByteArray();
  p.dicionario = QByteArray();
}

// The stream of a file given a block at a time, once every part is
// compressed: the parts joined in order, with the size and checksum of the
// whole, which must be what the file holds.
void JuntarPartes(TCompressaoAntecipada::TComprimida &c) {
  uLong crc = crc32(0, nullptr, 0);
  quint64 tamanho = 0;
  qsizetype bytes = 0;
  for (const auto &p : c.fluxo->partes)
    bytes += p->saida.size();
  c.dados.reserve(bytes);
  for (const auto &p : c.fluxo->partes) {
    if (!p->erro.isEmpty()) {
      c.erro = p->erro;
      return;
    }
    c.dados += p->saida;
    p->saida = QByteArray();
    crc = crc32_combine(crc, p->crc, static_cast<z_off_t>(p->tamanho));
    tamanho += static_cast<quint64>(p->tamanho);
  }
  c.crc = static_cast<quint32>(crc);
  c.tamanho = tamanho;
  LerAtributos(c, static_cast<qint64>(tamanho));
}

// The archive's source of an entry compressed ahead: the deflate stream
// with the file's size, checksum, time and attributes, as the archive would
// have found them compressing the file itself.
zip_int64_t FonteComprimida(void *ud, void *dados, zip_uint64_t tamanho, zip_source_cmd_t comando) {
  auto &c = *static_cast<TCompressaoAntecipada::TComprimida *>(ud);
  switch (comando) {
  case ZIP_SOURCE_OPEN:
    c.lido = 0;
    return 0;
  case ZIP_SOURCE_READ: {
    const qint64 n = qMin<qint64>(static_cast<qint64>(tamanho), c.dados.size() - c.lido);
    std::memcpy(dados, c.dados.constData() + c.lido, static_cast<size_t>(n));
    c.lido += n;
    return n;
  }
  case ZIP_SOURCE_CLOSE:
  case ZIP_SOURCE_FREE:
    return 0;
  case ZIP_SOURCE_STAT: {
    auto *st = static_cast<zip_stat_t *>(dados);
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
    st->size = c.tamanho;
    st->comp_size = static_cast<zip_uint64_t>(c.dados.size());
    st->crc = c.crc;
    st->comp_method = ZIP_CM_DEFLATE;
    st->encryption_method = ZIP_EM_NONE;
    st->mtime = c.modificacao;
    return sizeof(zip_stat_t);
  }
  case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
    if (tamanho < sizeof(zip_file_attributes_t))
      return -1;
    auto *a = static_cast<zip_file_attributes_t *>(dados);
    zip_file_attributes_init(a);
    // A Unix file's mode; deflate (version 2.0) at its maximum level.
    a->valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
               ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
    a->host_system = ZIP_OPSYS_UNIX;
    a->external_file_attributes = (c.modo << 16) | ((c.modo & S_IWUSR) ? 0u : 1u);
    a->version_needed = 20;
    a->general_purpose_bit_flags = 1 << 1;
    a->general_purpose_bit_mask = 0x0006;
    return sizeof(zip_file_attributes_t);
  }
  case ZIP_SOURCE_ERROR:
    return zip_error_to_data(&c.erroZip, dados, tamanho);
  case ZIP_SOURCE_SUPPORTS:
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
  default:
    zip_error_set(&c.erroZip, ZIP_ER_OPNOTSUPP, 0);
    return -1;
  }
}

} // namespace

TCompressaoAntecipada::TCompressaoAntecipada()
    : m_pool(std::make_unique<QThreadPool>()), m_abandonar(std::make_shared<std::atomic_bool>(false)) {
  m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
}

TCompressaoAntecipada::~TCompressaoAntecipada() {
  *m_abandonar = true;
  m_pool->waitForDone();
}

namespace {
// Parts of a file given out and not compressed yet past which the writer
// waits: a few blocks in memory, never a whole table.
constexpr int kPartesEmCurso = 4;
// The dictionary of a part: the window of deflate.
constexpr qsizetype kJanela = 32 * 1024;
} // namespace

void TCompressaoAntecipada::Lancar(const std::shared_ptr<TComprimida> &c, QByteArray bloco, bool ultima) {
  TComprimida::TFluxo &f = *c->fluxo;
  auto parte = std::make_shared<TComprimida::TParte>();
  {
    std::unique_lock<std::mutex> trava(f.trava);
    f.mudou.wait(trava, [&] { return f.emCurso < kPartesEmCurso || *m_abandonar; });
    parte->dicionario = f.cauda;
    f.cauda = bloco.size() >= kJanela ? bloco.right(kJanela) : (f.cauda + bloco).right(kJanela);
    parte->entrada = std::move(bloco);
    parte->ultima = ultima;
    ++f.emCurso;
    f.partes.push_back(parte);
  }
  m_pool->start([c, parte, abandonar = m_abandonar, falhou = AoFalhar] {
    ComprimirParte(*parte, c->entrada.nome, *abandonar);
    if (!parte->erro.isEmpty() && !*abandonar && falhou)
      falhou(parte->erro);
    {
      std::lock_guard<std::mutex> trava(c->fluxo->trava);
      --c->fluxo->emCurso;
    }
    c->fluxo->mudou.notify_all();
  });
}

void TCompressaoAntecipada::Acrescentar(const QString &nome, const QByteArray &bloco) {
  const auto e = std::find_if(m_entradas.begin(), m_entradas.end(),
                              [&](const auto &c) { return c->entrada.nome == nome; });
  std::shared_ptr<TComprimida> c;
  if (e != m_entradas.end() && (*e)->fluxo && !(*e)->fluxo->completo)
    c = *e;
  if (!c) {
    c = std::make_shared<TComprimida>();
    c->entrada.nome = nome;
    c->fluxo = std::make_unique<TComprimida::TFluxo>();
    if (e != m_entradas.end())
      *e = c;
    else
      m_entradas.push_back(c);
  }
  TComprimida::TFluxo &f = *c->fluxo;
  // Each block is held until the next one comes: the last one, given out
  // when the file is complete, ends the stream. An empty block adds nothing.
  if (bloco.isEmpty() && f.temRetido)
    return;
  if (f.temRetido && !f.retido.isEmpty())
    Lancar(c, std::move(f.retido), false);
  f.retido = bloco;
  f.temRetido = true;
}

void TCompressaoAntecipada::Adicionar(const TEntradaZipNova &entrada) {
  const auto e = std::find_if(m_entradas.begin(), m_entradas.end(),
                              [&](const auto &c) { return c->entrada.nome == entrada.nome; });
  if (e != m_entradas.end() && (*e)->fluxo) {
    // Its blocks came through Acrescentar: the stream ends here.
    TComprimida::TFluxo &f = *(*e)->fluxo;
    if (f.completo)
      return;
    (*e)->entrada.caminho = entrada.caminho;
    f.completo = true;
    f.temRetido = false;
    Lancar(*e, std::move(f.retido), true);
    return;
  }
  auto c = std::make_shared<TComprimida>();
  c->entrada = entrada;
  // One before of the same name may still be running: it ends on its own.
  const auto antes = std::find_if(m_entradas.begin(), m_entradas.end(),
                                  [&](const auto &e) { return e->entrada.nome == entrada.nome; });
  if (antes != m_entradas.end())
    *antes = c;
  else
    m_entradas.push_back(c);
  m_pool->start([c, abandonar = m_abandonar, falhou = AoFalhar] {
    Comprimir(*c, *abandonar);
    if (!c->erro.isEmpty() && !*abandonar && falhou)
      falhou(c->erro);
  });
}

bool TCompressaoAntecipada::Gravar(const QString &arquivo, const QString &senha, QString &erro) {
  // A file whose blocks came but which was never said complete is not in
  // the archive.
  m_pool->waitForDone();
  for (const auto &c : m_entradas)
    if (c->fluxo) {
      if (!c->fluxo->completo)
        c->erro = QStringLiteral("%1: arquivo incompleto").arg(c->entrada.nome);
      else if (c->erro.isEmpty() && c->dados.isEmpty())
        JuntarPartes(*c);
    }
  for (const auto &c : m_entradas)
    if (!c->erro.isEmpty()) {
      erro = c->erro;
      return false;
    }
  if (m_entradas.empty()) {
    erro = QStringLiteral("nenhum arquivo para compactar");
    return false;
  }
  return GravarEntradas(
      arquivo, m_entradas, senha, erro, [](const auto &c) { return c->entrada.nome; },
      [](zip_t *z, const auto &c) { return zip_source_function(z, FonteComprimida, c.get()); });
}
