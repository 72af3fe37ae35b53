#include "sessions/worktrees/repo_identity.h"

#include "support/kit/paths.h"

RepoIdentity& RepoIdentity::shared() {
  static RepoIdentity* instance = new RepoIdentity;  // lives as long as the process
  return *instance;
}

QString RepoIdentity::key(const QString& path) const { return Paths::canonical(Paths::expandTilde(path)); }
