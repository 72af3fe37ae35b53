#include "vault/env_vault_crypto.h"

#include <openssl/rand.h>

#include "platform/keychain/secret_service_keychain.h"
#include "kit/debug_log.h"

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
  if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), keyLength) != 1) return {Failure::keychainFailed(Keychain::Failure::refused), std::nullopt};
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
