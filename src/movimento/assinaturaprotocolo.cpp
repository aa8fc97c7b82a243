/*
 * Checks a protocol signature with OpenSSL: the text is read as a PEM or base64 DER CMS message,
 * required to be signed data with its content inside, then verified, against certificates loaded
 * from a trusted file when one is named. Every failure goes through one exit that fills the
 * caller's error text and empties OpenSSL's error queue, so no error of this check is left for the
 * next OpenSSL user. ErroOpenSsl turns the queue into that text.
 */
#include "movimento/assinaturaprotocolo.h"

// pem.h before cms.h: the CMS PEM readers are declared through its macros.
#include <openssl/pem.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <QFile>

#include <memory>

namespace {

QString ErroOpenSsl() {
  QString texto;
  // Drains the whole queue, joining the entries with "; "; an empty queue still gives a reason.
  while (const unsigned long e = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(e, buffer, sizeof buffer);
    if (!texto.isEmpty())
      texto += QStringLiteral("; ");
    texto += QString::fromLatin1(buffer);
  }
  return texto.isEmpty() ? QStringLiteral("assinatura inválida") : texto;
}

// Loads the certificates of a file (PEM, one or more; or one DER) into the
// store. False when the file cannot be read or holds no certificate.
bool CarregarCertificados(X509_STORE *store, const QString &arquivo, QString &erro) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = QStringLiteral("certificado confiável ilegível (%1): %2").arg(arquivo, f.errorString());
    return false;
  }
  // A certificate file is a few kilobytes; a larger one is not one.
  const QByteArray dados = f.read(1024 * 1024);
  int carregados = 0;
  if (dados.contains("-----BEGIN")) {
    std::unique_ptr<BIO, void (*)(BIO *)> bio(BIO_new_mem_buf(dados.constData(), static_cast<int>(dados.size())),
                                              BIO_free_all);
    // Each certificate read is added and then freed; the store keeps its own reference, so freeing
    // here does not drop it from the store.
    while (X509 *cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
      if (X509_STORE_add_cert(store, cert) == 1)
        ++carregados;
      X509_free(cert);
    }
  } else {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dados.constData());
    if (X509 *cert = d2i_X509(nullptr, &p, dados.size())) {
      if (X509_STORE_add_cert(store, cert) == 1)
        ++carregados;
      X509_free(cert);
    }
  }
  // Reading PEM until nothing is left ends with an error on the queue; it is dropped so it does
  // not show up as the cause of a later failure.
  ERR_clear_error();
  if (carregados == 0) {
    erro = QStringLiteral("o arquivo %1 não contém um certificado").arg(arquivo);
    return false;
  }
  return true;
}

} // namespace

bool ConferirAssinaturaProtocolo(const QString &assinatura, QString *erro, QByteArray *conteudo,
                                 const QString &certificadoConfiavel) {
  // Errors left by earlier OpenSSL calls would otherwise be reported as this signature's reason.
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
  // CMS_BINARY verifies the content bytes as they are, without translating line ends.
  unsigned int opcoes = CMS_BINARY;
  if (certificadoConfiavel.isEmpty()) {
    // Without a trusted file the signer's certificate is not chained, but the signature itself is
    // still checked.
    opcoes |= CMS_NO_SIGNER_CERT_VERIFY;
  } else {
    QString motivo;
    if (!CarregarCertificados(store.get(), certificadoConfiavel, motivo))
      return falha(motivo);
  }
  // No certificate list is passed, so the signer's certificate comes from the message; the
  // verified content is written into saida.
  if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, saida.get(), opcoes) != 1)
    return falha(ErroOpenSsl());
  if (conteudo) {
    char *dados = nullptr;
    // The bytes are copied out here, before saida is freed on return.
    const long n = BIO_get_mem_data(saida.get(), &dados);
    *conteudo = QByteArray(dados, static_cast<qsizetype>(n));
  }
  ERR_clear_error();
  return true;
}
