#include "alerts/webhook_config_store.h"

#include <QFile>
#include <QFileInfo>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "vault/env_vault_crypto.h"

namespace {

std::optional<QString>& webhookFileOverride() {
  static std::optional<QString> path;
  return path;
}

// Faults that may be gone at the next try: the keyring could not answer.
bool isPassing(const EnvVaultCrypto::Failure& failure) {
  using Case = EnvVaultCrypto::Failure::Case;
  return failure.kind == Case::keychainDenied || failure.kind == Case::keychainFailed;
}

void logSaveFailure() { DebugLog::event(QStringLiteral("webhook_settings_save_failed")); }

}  // namespace

WebhookConfigStore& WebhookConfigStore::shared() {
  static WebhookConfigStore store;
  return store;
}

QString WebhookConfigStore::file() {
  if (webhookFileOverride()) return *webhookFileOverride();
  return Paths::stateFile(QStringLiteral("alert-webhook.enc.json"));
}

void WebhookConfigStore::setFileOverride(const std::optional<QString>& path) { webhookFileOverride() = path; }

void WebhookConfigStore::reset() {
  bundle_ = {};
  loaded_ = false;
}

void WebhookConfigStore::load() {
  if (loaded_) return;
  const QString path = file();
  const BoundedFile::StoreRead stored = BoundedFile::readStore(path, BoundedFile::kStoreFileLimit);
  if (stored.state == BoundedFile::StoreRead::State::absent) {
    loaded_ = true;
    return;
  }
  if (stored.state == BoundedFile::StoreRead::State::unreadable) {
    // A FIFO, link or oversized file is never read: set aside, the user told, and saved anew.
    const QString aside = CorruptStore::moveAside(path);
    if (!aside.isEmpty()) CorruptStore::notifyOnce(path, aside);
    loaded_ = !aside.isEmpty();
    return;
  }
  const QByteArray& bytes = stored.bytes;
  const EnvVaultCrypto::Opened opened = EnvVaultCrypto::openFile(bytes);
  if (opened.failure && isPassing(*opened.failure)) return;
  loaded_ = true;
  if (opened.failure) return;
  if (const auto read = WebhookBundle::fromPlaintext(opened.plaintext)) bundle_ = *read;
}

void WebhookConfigStore::save(const WebhookBundle& bundle) {
  load();
  bundle_ = bundle;
  if (!loaded_) {
    // The file holds settings not read yet: sealing over them would lose them.
    logSaveFailure();
    return;
  }
  const EnvVaultCrypto::Sealed sealed = EnvVaultCrypto::sealFile(bundle.plaintext());
  if (sealed.failure) {
    logSaveFailure();
    return;
  }
  if (!webhookFileOverride()) Paths::ensureStateDirectory();
  if (!AtomicFileWriter::write(file(), sealed.file)) logSaveFailure();
}
