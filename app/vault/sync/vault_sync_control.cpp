#include "vault/sync/vault_sync_control.h"

EngineSyncControl::EngineSyncControl(VaultSyncEngine& engine, QObject* parent)
    : VaultSyncControl(parent), engine_(engine) {
  connect(&engine_, &VaultSyncEngine::statusChanged, this, &VaultSyncControl::changed);
  connect(&engine_, &VaultSyncEngine::passEnded, this, &VaultSyncControl::changed);
}

void EngineSyncControl::create(const QString& code, VaultSyncEngine::CreateDone done) {
  engine_.enableCreatingNewFolder(code, std::move(done));
}

void EngineSyncControl::join(const QString& code, VaultSyncEngine::JoinDone done) {
  engine_.enableJoiningExistingFolder(code, std::move(done));
}
