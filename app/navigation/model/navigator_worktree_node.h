// One worktree of a project before it becomes rows: the worktree store's row with its verdict,
// base and counts (0 until the status is measured). A plain folder, or a repository the store
// does not list, is one primary node named after the project; a plain folder's says so (`isFolder`):
// it has no branch and git has nothing to say of it.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "navigation/model/navigator_session_child.h"
#include "navigation/model/worktree_integration_state.h"

struct NavigatorWorktreeNode {
  QString path;                   // as the worktree store lists it (the project root for one node)
  std::optional<QString> branch;  // a detached worktree carries its path
  QString displayName;            // the branch, else the folder name
  std::int64_t depth = 1;
  bool isPrimary = false;
  bool isFolder = false;  // the project is a plain folder, not a repository
  bool isOrphan = false;
  WorktreeIntegrationState integration;
  std::optional<QString> integrationBase;
  std::int64_t dirtyCount = 0;
  std::int64_t syncAhead = 0;
  std::int64_t syncBehind = 0;
  std::optional<std::int64_t> unpushed;
  std::optional<std::int64_t> unpulled;
  bool hasUpstream = false;
  bool followedLoosely = false;  // the store's row: git asked again at an interval, not at each change
  QList<NavigatorSessionChild> sessions;  // left empty by the builder, for consumers to attach

  bool operator==(const NavigatorWorktreeNode&) const = default;
};
