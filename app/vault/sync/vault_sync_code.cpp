#include "vault/sync/vault_sync_code.h"

#include "platform/keychain/keychain.h"

namespace VaultSyncCode {

std::optional<QString> load(Keychain& keychain) {
  const Keychain::Item item = keychain.readAccount(service, account);
  if (item.status != Keychain::Item::Status::found) return std::nullopt;
  return QString::fromUtf8(item.data);
}

void save(Keychain& keychain, const QString& code) {
  keychain.removeAccount(service, account);
  keychain.addAccount(service, account, code.toUtf8());
}

void remove(Keychain& keychain) { keychain.removeAccount(service, account); }

}  // namespace VaultSyncCode
