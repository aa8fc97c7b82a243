#pragma once
// A throw-away signer for the protocol tests: a key and a self-signed
// certificate made by the test itself, and CMS messages signed with them
// (DER, base64 or PEM), as the bank signs the protocol files.

#include <QByteArray>
#include <QString>

// pem.h first: cms.h declares the CMS PEM writer only after it.
#include <openssl/pem.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

// A throw-away key and self-signed certificate, and messages signed with them.
class Assinante {
public:
  Assinante() {
    chave = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, chave);
    X509_NAME *nome = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Canal de teste"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, nome);
    X509_sign(cert, chave, EVP_sha256());
  }
  ~Assinante() {
    X509_free(cert);
    EVP_PKEY_free(chave);
  }
  // DER of a signed message over the content (attached unless destacada).
  QByteArray Der(const QByteArray &conteudo, bool destacada = false) const {
    BIO *entrada = BIO_new_mem_buf(conteudo.constData(), static_cast<int>(conteudo.size()));
    CMS_ContentInfo *cms =
        CMS_sign(cert, chave, nullptr, entrada, CMS_BINARY | (destacada ? CMS_DETACHED : 0));
    const QByteArray r = Escrito([cms](BIO *saida) { i2d_CMS_bio(saida, cms); });
    CMS_ContentInfo_free(cms);
    BIO_free(entrada);
    return r;
  }
  QString Base64(const QByteArray &conteudo, bool destacada = false) const {
    return QString::fromLatin1(Der(conteudo, destacada).toBase64());
  }
  QString Pem(const QByteArray &conteudo) const {
    const QByteArray der = Der(conteudo);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    CMS_ContentInfo *cms = d2i_CMS_ContentInfo(nullptr, &p, der.size());
    const QString r = QString::fromLatin1(Escrito([cms](BIO *saida) { PEM_write_bio_CMS(saida, cms); }));
    CMS_ContentInfo_free(cms);
    return r;
  }

  // The certificate, PEM (the trusted certificate file of a test).
  QByteArray CertificadoPem() const {
    return Escrito([this](BIO *saida) { PEM_write_bio_X509(saida, cert); });
  }

private:
  // What a writer puts into a memory BIO.
  template <typename F> static QByteArray Escrito(F escrever) {
    BIO *saida = BIO_new(BIO_s_mem());
    escrever(saida);
    char *dados = nullptr;
    const long n = BIO_get_mem_data(saida, &dados);
    QByteArray r(dados, static_cast<qsizetype>(n));
    BIO_free(saida);
    return r;
  }

  EVP_PKEY *chave = nullptr;
  X509 *cert = nullptr;
};
