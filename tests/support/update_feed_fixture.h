// A signing key pair and a feed document for update tests: what the release side does when it
// publishes a version.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <openssl/evp.h>

namespace updatetest {

struct KeyPair {
  QByteArray publicKey;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};

  KeyPair() {
    EVP_PKEY* raw = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &raw);
    key.reset(raw);
    size_t len = 32;
    publicKey.resize(32);
    EVP_PKEY_get_raw_public_key(raw, reinterpret_cast<unsigned char*>(publicKey.data()), &len);
  }

  QByteArray sign(const QByteArray& data) const {
    QByteArray signature(64, '\0');
    size_t len = 64;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &len,
                   reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
    return signature;
  }
};

inline QByteArray feedXml(const QString& base, const QString& version, const QByteArray& signature) {
  return QString("<feed><item><version>%1</version><url>%2/pkg-%1.tar.gz</url>"
                 "<signature>%3</signature><notes>fixes</notes></item>"
                 "<item><version>0.0.9</version><url>%2/old.tar.gz</url><signature>%3</signature></item></feed>")
      .arg(version, base, QString::fromLatin1(signature.toBase64()))
      .toUtf8();
}

}  // namespace updatetest
