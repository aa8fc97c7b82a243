#include "movimento/assinaturaprotocolo.h"

// pem.h before cms.h: the CMS PEM readers are declared through its macros.
#include <openssl/pem.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace {

QString ErroOpenSsl() {
  QString texto;
  while (const unsigned long e = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(e, buffer, sizeof buffer);
    if (!texto.isEmpty())
      texto += QStringLiteral("; ");
    texto += QString::fromLatin1(buffer);
  }
  return texto.isEmpty() ? QStringLiteral("assinatura inválida") : texto;
}

} // namespace

bool ConferirAssinaturaProtocolo(const QString &assinatura, QString *erro, QByteArray *conteudo) {
  ERR_clear_error();
  auto falha = [&](const QString &motivo) {
    if (erro)
      *erro = motivo;
    ERR_clear_error();
    return false;
  };
  const QByteArray texto = assinatura.trimmed().toLatin1();
  if (texto.isEmpty())
    return falha(QStringLiteral("assinatura vazia"));

  std::unique_ptr<CMS_ContentInfo, void (*)(CMS_ContentInfo *)> cms(nullptr, CMS_ContentInfo_free);
  if (texto.startsWith("-----BEGIN")) {
    std::unique_ptr<BIO, void (*)(BIO *)> bio(BIO_new_mem_buf(texto.constData(), static_cast<int>(texto.size())),
                                              BIO_free_all);
    cms.reset(PEM_read_bio_CMS(bio.get(), nullptr, nullptr, nullptr));
  } else {
    const auto decodificado =
        QByteArray::fromBase64Encoding(texto, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado)
      return falha(QStringLiteral("assinatura não está em base64"));
    const QByteArray der = *decodificado;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    cms.reset(d2i_CMS_ContentInfo(nullptr, &p, der.size()));
  }
  if (!cms)
    return falha(QStringLiteral("assinatura ilegível: ") + ErroOpenSsl());
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
    return falha(QStringLiteral("a assinatura não é uma mensagem assinada"));
  if (CMS_is_detached(cms.get()))
    return falha(QStringLiteral("a mensagem assinada não contém o conteúdo"));

  std::unique_ptr<X509_STORE, void (*)(X509_STORE *)> store(X509_STORE_new(), X509_STORE_free);
  std::unique_ptr<BIO, void (*)(BIO *)> saida(BIO_new(BIO_s_mem()), BIO_free_all);
  if (!store || !saida)
    return falha(QStringLiteral("memória insuficiente"));
  if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, saida.get(), CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1)
    return falha(ErroOpenSsl());
  if (conteudo) {
    char *dados = nullptr;
    const long n = BIO_get_mem_data(saida.get(), &dados);
    *conteudo = QByteArray(dados, static_cast<qsizetype>(n));
  }
  ERR_clear_error();
  return true;
}
