// Detached Ed25519 signatures of update packages (OpenSSL).
#pragma once

#include <QByteArray>

namespace UpdateSignature {

// `publicKey` is the raw 32-byte key, `signature` the raw 64-byte signature.
bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

}  // namespace UpdateSignature
