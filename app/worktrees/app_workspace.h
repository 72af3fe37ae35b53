// One workspace of the navigator: its projects in display order, the roots pinned to it, and how
// the user left the navigator, the explorer and the right panel around it. Optional lists and
// maps stay absent until the first change that touches them; absent reads as empty.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "worktrees/workspace_project.h"

struct AppWorkspace {
  QString id{};
  QString name{};
  QList<WorkspaceProject> projects{};
  QStringList pinnedRepoRoots{};
  std::optional<QString> selectedProjectId{};
  std::optional<QString> selectedWorktreePath{};  // normalised when set by the store
  std::optional<QUuid> focusedSessionId{};        // the cockpit card focused in the workbench
  QStringList collapsedProjectIds{};
  std::optional<QString> rightPanelRoute{};       // raw text; anything unknown reads as explorer
  std::optional<QString> explorerProjectId{};
  std::optional<QStringList> expandedWorktreeKeys{};      // "<project id>|<normalised path>"
  std::optional<QStringList> expandedDirectoryPaths{};
  std::optional<bool> showDotfiles{};
  std::optional<QStringList> navigatorSessionsCollapsedKeys{};
  std::optional<QStringList> navigatorMergedExpandedProjectIds{};
  std::optional<QMap<QString, QString>> worktreeAliases{};          // worktree key -> alias
  std::optional<QMap<QString, QStringList>> navigatorWorktreeOrder{};  // project id -> paths
  bool operator==(const AppWorkspace&) const = default;
};
