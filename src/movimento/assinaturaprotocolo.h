#pragma once
// Verification of the signature that the bank's channel puts in a protocol
// file: the text is a CMS signed message (PEM, or base64 of its DER form)
// that carries its content and the signer's certificate. The signature over
// the content and the signed attributes is verified; the signer's
// certificate is not checked against a chain of trust.

#include <QByteArray>
#include <QString>

// True when the text verifies as an attached signed message. On failure
// `erro` (when given) receives the technical reason; callers show "0491".
bool ConferirAssinaturaProtocolo(const QString &assinatura, QString *erro = nullptr,
                                 QByteArray *conteudo = nullptr);
