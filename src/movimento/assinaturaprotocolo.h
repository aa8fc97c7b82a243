#pragma once
// Verification of the signature that the bank's channel puts in a protocol
// file: the text is a CMS signed message (PEM, or base64 of its DER form)
// that carries its content and the signer's certificate. The signature over
// the content and the signed attributes is always verified. With a trusted
// certificate file (the bank's authority, or the signer's own certificate;
// PEM or DER, several PEM certificates in one file allowed) the signer's
// certificate must also chain up to one of them; without one the signer is
// not checked against any authority, and callers say so.

#include <QByteArray>
#include <QString>

// True when the text verifies as an attached signed message (and, when
// `certificadoConfiavel` names a file, its signer chains to a certificate
// of that file). On failure `erro` (when given) receives the technical
// reason; callers show "0491". `conteudo` receives the signed content.
bool ConferirAssinaturaProtocolo(const QString &assinatura, QString *erro = nullptr, QByteArray *conteudo = nullptr,
                                 const QString &certificadoConfiavel = QString());
