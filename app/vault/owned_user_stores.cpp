#include "vault/owned_user_stores.h"

#include "groups/work_group_store.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"

OwnedUserStores::OwnedUserStores()
    : workspaces_(std::make_unique<WorkspaceStore>()),
      groups_(std::make_unique<WorkGroupStore>(WorkGroupStore::defaultRoot())),
      vaults_(std::make_unique<EnvVaultStore>()) {
  workspaces_->followOtherWriters();
  groups_->followOtherWriters();
}

OwnedUserStores::~OwnedUserStores() = default;
