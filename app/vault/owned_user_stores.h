// Owns the user's three stores over their usual files (under the current HOME, or a test host's
// scratch folder): made by the composition root once, and by a cockpit store that a test makes
// without being handed any. Each store follows writes that other instances and tools make to its
// file. Main thread only.
#pragma once

#include <memory>

#include "vault/user_stores.h"

class OwnedUserStores {
 public:
  OwnedUserStores();
  ~OwnedUserStores();
  OwnedUserStores(const OwnedUserStores&) = delete;
  OwnedUserStores& operator=(const OwnedUserStores&) = delete;

  UserStores refs() const { return {*workspaces_, *groups_, *vaults_}; }

 private:
  std::unique_ptr<WorkspaceStore> workspaces_;
  std::unique_ptr<WorkGroupStore> groups_;
  std::unique_ptr<EnvVaultStore> vaults_;
};
