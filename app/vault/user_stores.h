// The user's three stores of record: workspaces with their projects, work groups, and env vaults.
// The composition root makes them once (`OwnedUserStores`) and hands these references to whoever
// reads or changes them, so that nothing reaches them as a process-wide instance and a test builds
// its own over a temporary folder. Main thread only, like the stores themselves.
#pragma once

class EnvVaultStore;
class WorkGroupStore;
class WorkspaceStore;

struct UserStores {
  WorkspaceStore& workspaces;
  WorkGroupStore& groups;
  EnvVaultStore& vaults;
};
