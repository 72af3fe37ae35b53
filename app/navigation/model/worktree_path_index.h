// The worktree store's entries by canonical worktree path, and a cache of resolved row paths, so
// that the navigator resolves symbolic links once per change of the store instead of for every
// row on every pass. `rebuild` runs when the store's repositories change and empties the cache;
// between two rebuilds a path is resolved at most once. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "navigation/model/navigator_row.h"
#include "worktrees/app_workspace.h"
#include "worktrees/repo_group.h"

class WorktreePathIndex {
 public:
  // A worktree row's entry in the store, with the main checkout of its repository.
  struct Bundle {
    RepoGroup::Row row;
    QString mainRoot;
  };

  void rebuild(const QList<RepoGroup>& repos);
  // `path` with symbolic links resolved (Paths::canonical), from the cache when it is there.
  const QString& canonical(const QString& path);
  // "<project id>|<canonical path>": the key the workspace files aliases and flags under.
  QString worktreeKey(const QString& projectId, const QString& path);
  std::optional<QString> worktreeKey(const NavigatorRow& row);
  // The store's entry for a worktree row of a project of the active workspace; none without a
  // project id, a path, an active workspace, the project in it, or an entry at that path.
  std::optional<Bundle> bundle(const NavigatorRow& row, const std::optional<AppWorkspace>& active);
  // Known to the store and not the main worktree.
  bool hasRemoveOptions(const NavigatorRow& row, const std::optional<AppWorkspace>& active);

  // For tests and the benchmark: paths resolved and rebuilds made since creation.
  int resolves() const { return resolves_; }
  int rebuilds() const { return rebuilds_; }

 private:
  QHash<QString, Bundle> entries_;
  QHash<QString, QString> resolved_;
  int resolves_ = 0;
  int rebuilds_ = 0;
};
