// The message key the sync sheet shows for a failure of create, join or delete. The same failure
// reads differently per action: a missing sync folder (`noICloud`) names the fix for create, join
// and delete alike, while folder access failures say "denied" only where the delete met them.
// The text a failure carries is never shown. Pure; any thread.
#pragma once

#include <QString>

#include "vault/sync/vault_sync_engine.h"

namespace VaultSyncFailureKeys {

enum class Action { create, join, deleteCloudCopy };

QString forAction(const VaultSyncEngine::Error& error, Action action);

}  // namespace VaultSyncFailureKeys
