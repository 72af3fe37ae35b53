#include "vault/sync/vault_sync_failure_keys.h"

namespace VaultSyncFailureKeys {
namespace {

const QString genericKey = QStringLiteral("Vault Sync Error Generic");

QString engineFailureKey(VaultSyncEngine::Failure::Kind kind) {
  using Kind = VaultSyncEngine::Failure::Kind;
  switch (kind) {
    case Kind::denied: return QStringLiteral("Vault Sync Error Denied");
    case Kind::failed: return genericKey;
    case Kind::noICloud: return QStringLiteral("Vault Sync Error NoICloud");
    case Kind::storeLocked: return QStringLiteral("Vault Sync Error Locked");
    case Kind::accountMismatch: return QStringLiteral("Vault Sync Error Account");
    case Kind::wrongCode: return QStringLiteral("Vault Sync Error WrongCode");
    case Kind::weakCode: return QStringLiteral("Vault Sync Error WeakCode");
    case Kind::alreadyExists: return QStringLiteral("Vault Sync Error Already Exists");
  }
  return genericKey;
}

QString folderFailureKey(VaultSyncFolder::Failure::Kind kind, Action action) {
  using Kind = VaultSyncFolder::Failure::Kind;
  if (kind == Kind::noICloud) return QStringLiteral("Vault Sync Error NoICloud");
  if (action == Action::deleteCloudCopy) return QStringLiteral("Vault Sync Error Denied");
  return genericKey;
}

}  // namespace

QString forAction(const VaultSyncEngine::Error& error, Action action) {
  if (const auto* failure = std::get_if<VaultSyncEngine::Failure>(&error))
    return action == Action::deleteCloudCopy ? genericKey : engineFailureKey(failure->kind);
  if (const auto* failure = std::get_if<VaultSyncFolder::Failure>(&error)) return folderFailureKey(failure->kind, action);
  return genericKey;
}

}  // namespace VaultSyncFailureKeys
