// Sealing and opening boxes, and the envelope's byte form: no keychain here, so the fuzzer and
// the alert channels' store can take these alone.
#include "vault/env_vault_crypto.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "kit/json_fields.h"

namespace EnvVaultCrypto {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

unsigned char* boxBytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
const unsigned char* boxBytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

bool isBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::optional<QByteArray> seal(const QByteArray& data, const QByteArray& key) {
  if (key.size() != keyLength) return std::nullopt;
  QByteArray box(nonceLength + data.size() + tagLength, Qt::Uninitialized);
  unsigned char* nonce = boxBytes(box);
  unsigned char* cipher = nonce + nonceLength;
  if (RAND_bytes(nonce, nonceLength) != 1) return std::nullopt;
  const CipherContext context = newContext();
  int written = 0;
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, boxBytes(key), nonce) != 1 ||
      (!data.isEmpty() && EVP_EncryptUpdate(context.get(), cipher, &written, boxBytes(data), int(data.size())) != 1) ||
      EVP_EncryptFinal_ex(context.get(), cipher + written, &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, cipher + data.size()) != 1)
    return std::nullopt;
  return box;
}

std::optional<QByteArray> open(const QByteArray& box, const QByteArray& key) {
  if (key.size() != keyLength || box.size() < nonceLength + tagLength) return std::nullopt;
  const qsizetype length = box.size() - nonceLength - tagLength;
  const unsigned char* nonce = boxBytes(box);
  const unsigned char* cipher = nonce + nonceLength;
  QByteArray tag = box.right(tagLength);
  QByteArray plain(length, Qt::Uninitialized);
  const CipherContext context = newContext();
  int written = 0;
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, boxBytes(key), nonce) != 1 ||
      (length > 0 && EVP_DecryptUpdate(context.get(), boxBytes(plain), &written, cipher, int(length)) != 1) ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), boxBytes(plain) + written, &written) != 1)
    return std::nullopt;
  return plain;
}

QByteArray encodeEnvelope(const QByteArray& box) {
  const QByteArray text = box.toBase64();
  static constexpr std::string_view head = R"({"v":1,"box":")";
  static constexpr std::string_view tail = R"("})";
  // One pass into a buffer of the final size: "/" is written "\/".
  QByteArray file(qsizetype(head.size() + tail.size()) + text.size() + text.count('/'), Qt::Uninitialized);
  char* out = std::copy(head.begin(), head.end(), file.data());
  for (const char c : text) {
    if (c == '/') *out++ = '\\';
    *out++ = c;
  }
  std::copy(tail.begin(), tail.end(), out);
  return file;
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  qsizetype padding = 0;
  while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == '=') ++padding;
  for (qsizetype i = 0; i < text.size() - padding; ++i)
    if (!isBase64Letter(text.at(i))) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded;
}

std::optional<QByteArray> decodeEnvelope(const QByteArray& file) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject envelope = document.object();
  const auto version = JsonFields::wholeNumber(envelope, QStringLiteral("v"));
  const QJsonValue box = envelope.value(QStringLiteral("box"));
  if (!version || *version > 1 || !box.isString()) return std::nullopt;
  return strictBase64(box.toString().toLatin1());
}

}  // namespace EnvVaultCrypto
