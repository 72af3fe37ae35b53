#include "sessions/vault/env_vault_crypto.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/keychain/secret_service_keychain.h"
#include "sessions/notes/strict_json.h"
#include "support/kit/debug_log.h"

namespace EnvVaultCrypto {
namespace {

const QString kMasterKeyService = QStringLiteral("com.quenlow.ambrel.vault");
const QString kMasterKeyAccount = QStringLiteral("masterKey.v1");

std::optional<QByteArray>& overrideSlot() {
  static std::optional<QByteArray> key;
  return key;
}

void keychainEvent(const QString& name, const Keychain::Item& item) {
  DebugLog::event(name, {{QStringLiteral("status"), QString::number(item.code)},
                         {QStringLiteral("meaning"), item.meaning.isEmpty() ? QStringLiteral("?") : item.meaning}});
}

KeyRead keyFrom(const Keychain::Item& item) {
  if (item.data.size() != keyLength) return {Failure::malformedKey(), std::nullopt};
  return {std::nullopt, item.data};
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

bool isBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

QString Failure::textForm() const {
  QString name;
  switch (kind) {
    case Case::keychainDenied:
      name = QStringLiteral("keychainDenied");
      break;
    case Case::keychainFailed:
      name = QStringLiteral("keychainFailed");
      break;
    case Case::malformedKey:
      name = QStringLiteral("malformedKey");
      break;
    case Case::sealBroken:
      name = QStringLiteral("sealBroken");
      break;
    case Case::unreadableEnvelope:
      name = QStringLiteral("unreadableEnvelope");
      break;
  }
  return carriesStatus() ? name + u'(' + QString::number(status) + u')' : name;
}

void setKeyOverride(const std::optional<QByteArray>& key) { overrideSlot() = key; }
const std::optional<QByteArray>& keyOverride() { return overrideSlot(); }

Keychain& keychain() {
  static SecretServiceKeychain secrets;
  return secrets;
}

KeyRead loadKey() {
  if (overrideSlot()) return {std::nullopt, overrideSlot()};
  const Keychain::Item item = keychain().readAccount(kMasterKeyService, kMasterKeyAccount);
  switch (item.status) {
    case Keychain::Item::Status::notFound:
      return {};
    case Keychain::Item::Status::failed:
      keychainEvent(QStringLiteral("vault_key_read_failed"), item);
      return {Failure::keychainDenied(item.code), std::nullopt};
    case Keychain::Item::Status::found:
      break;
  }
  return keyFrom(item);
}

KeyRead loadOrCreateKey() {
  KeyRead read = loadKey();
  if (read.failure || read.key) return read;
  QByteArray fresh(keyLength, Qt::Uninitialized);
  if (RAND_bytes(bytes(fresh), keyLength) != 1) return {Failure::keychainFailed(Keychain::Failure::refused), std::nullopt};
  const Keychain::Item item = keychain().addAccount(kMasterKeyService, kMasterKeyAccount, fresh);
  fresh.fill('\0');
  if (item.status != Keychain::Item::Status::found) {
    // Added and gone again before the read-back: no key is in force, so none is used.
    const Keychain::Item failed = item.status == Keychain::Item::Status::failed
                                      ? item
                                      : Keychain::Item::failed(Keychain::Failure::malformedReply,
                                                               QStringLiteral("the added item is missing"));
    keychainEvent(QStringLiteral("vault_key_add_failed"), failed);
    return {Failure::keychainFailed(failed.code), std::nullopt};
  }
  DebugLog::event(QStringLiteral("vault_key_created"));
  return keyFrom(item);
}

std::optional<QByteArray> seal(const QByteArray& data, const QByteArray& key) {
  if (key.size() != keyLength) return std::nullopt;
  QByteArray box(nonceLength + data.size() + tagLength, Qt::Uninitialized);
  unsigned char* nonce = bytes(box);
  unsigned char* cipher = nonce + nonceLength;
  if (RAND_bytes(nonce, nonceLength) != 1) return std::nullopt;
  const CipherContext context = newContext();
  int written = 0;
  if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
      (!data.isEmpty() && EVP_EncryptUpdate(context.get(), cipher, &written, bytes(data), int(data.size())) != 1) ||
      EVP_EncryptFinal_ex(context.get(), cipher + written, &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, cipher + data.size()) != 1)
    return std::nullopt;
  return box;
}

std::optional<QByteArray> open(const QByteArray& box, const QByteArray& key) {
  if (key.size() != keyLength || box.size() < nonceLength + tagLength) return std::nullopt;
  const qsizetype length = box.size() - nonceLength - tagLength;
  const unsigned char* nonce = bytes(box);
  const unsigned char* cipher = nonce + nonceLength;
  QByteArray tag = box.right(tagLength);
  QByteArray plain(length, Qt::Uninitialized);
  const CipherContext context = newContext();
  int written = 0;
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
      (length > 0 && EVP_DecryptUpdate(context.get(), bytes(plain), &written, cipher, int(length)) != 1) ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &written) != 1)
    return std::nullopt;
  return plain;
}

QByteArray encodeEnvelope(const QByteArray& box) {
  QByteArray text = box.toBase64();
  text.replace("/", "\\/");
  return QByteArrayLiteral("{\"v\":1,\"box\":\"") + text + QByteArrayLiteral("\"}");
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
  const auto version = StrictJson::wholeNumber(envelope.value(QStringLiteral("v")));
  const QJsonValue box = envelope.value(QStringLiteral("box"));
  if (!version || *version > 1 || !box.isString()) return std::nullopt;
  return strictBase64(box.toString().toLatin1());
}

Opened openFile(const QByteArray& file) {
  const KeyRead read = loadKey();
  if (read.failure) return {read.failure, {}, false};
  if (!read.key) return {Failure::malformedKey(), {}, true};
  const auto box = decodeEnvelope(file);
  if (!box) return {Failure::unreadableEnvelope(), {}, false};
  const auto plain = open(*box, *read.key);
  if (!plain) return {Failure::sealBroken(), {}, false};
  return {std::nullopt, *plain, false};
}

Sealed sealFile(const QByteArray& plaintext) {
  const KeyRead read = loadOrCreateKey();
  if (read.failure) return {read.failure, {}};
  const auto box = seal(plaintext, *read.key);
  if (!box) return {Failure::sealBroken(), {}};
  return {std::nullopt, encodeEnvelope(*box)};
}

}  // namespace EnvVaultCrypto
