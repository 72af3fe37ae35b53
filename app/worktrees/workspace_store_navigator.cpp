// The navigator, explorer and right-panel state of the active workspace, and the realignment of
// the selection with the cards the cockpit restored at launch.
#include <algorithm>

#include "worktrees/workspace_store.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"

namespace {

// Removes every copy of the item, or appends it when there is none.
QStringList toggledItem(QStringList list, const QString& item) {
  if (list.contains(item))
    list.removeAll(item);
  else
    list.append(item);
  return list;
}

bool listHolds(const std::optional<QStringList>& list, const QString& item) { return list && list->contains(item); }

}  // namespace

bool WorkspaceStore::isWorktreeExpanded(const QString& projectId, const QString& path) const {
  const std::optional<AppWorkspace> w = active();
  return w && listHolds(w->expandedWorktreeKeys, worktreeKey(projectId, path));
}

QStringList WorkspaceStore::expandedWorktreePaths(const QString& projectId) const {
  const std::optional<AppWorkspace> w = active();
  if (!w || !w->expandedWorktreeKeys) return {};
  QStringList paths;
  for (const QString& key : *w->expandedWorktreeKeys) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar <= 0 || bar == key.size() - 1) continue;
    if (key.left(bar) == projectId) paths.append(key.mid(bar + 1));
  }
  return paths;
}

bool WorkspaceStore::isDirectoryExpanded(const QString& path) const {
  const std::optional<AppWorkspace> w = active();
  if (!w || !w->expandedDirectoryPaths) return false;
  const QString folder = Paths::canonical(path);
  for (const QString& stored : *w->expandedDirectoryPaths)
    if (Paths::canonical(stored) == folder) return true;
  return false;
}

bool WorkspaceStore::areNavigatorSessionsCollapsed(const QString& projectId, const QString& worktreePath) const {
  const std::optional<AppWorkspace> w = active();
  return w && listHolds(w->navigatorSessionsCollapsedKeys, worktreeKey(projectId, worktreePath));
}

std::optional<QString> WorkspaceStore::worktreeAlias(const QString& projectId, const QString& path) const {
  const std::optional<AppWorkspace> w = active();
  if (!w || !w->worktreeAliases) return std::nullopt;
  const QString alias = w->worktreeAliases->value(worktreeKey(projectId, path));
  if (alias.isEmpty()) return std::nullopt;
  return alias;
}

std::optional<QStringList> WorkspaceStore::navigatorWorktreeOrder(const QString& projectId) const {
  const std::optional<AppWorkspace> w = active();
  if (!w || !w->navigatorWorktreeOrder) return std::nullopt;
  const QStringList order = w->navigatorWorktreeOrder->value(projectId);
  if (order.isEmpty()) return std::nullopt;
  return order;
}

RightPanelRoute WorkspaceStore::rightPanelRoute() const {
  const std::optional<AppWorkspace> w = active();
  if (!w || !w->rightPanelRoute) return RightPanelRoute::explorer;
  return RightPanelRoutes::fromRawValue(*w->rightPanelRoute).value_or(RightPanelRoute::explorer);
}

std::optional<QString> WorkspaceStore::explorerProjectId(const std::optional<QString>& fallback) const {
  const std::optional<AppWorkspace> w = active();
  if (!w) return fallback;
  if (w->explorerProjectId)
    for (const WorkspaceProject& project : w->projects)
      if (project.id == *w->explorerProjectId) return project.id;
  if (fallback) return fallback;
  if (w->selectedProjectId) return w->selectedProjectId;
  if (!w->projects.isEmpty()) return w->projects.first().id;
  return std::nullopt;
}

void WorkspaceStore::selectProject(const std::optional<QString>& id) {
  ++selectionsAsked_;
  updateActive([id](AppWorkspace& w) {
    w.selectedProjectId = id;
    if (!id) w.selectedWorktreePath.reset();
  });
}

void WorkspaceStore::keepSelection() { ++selectionsAsked_; }

void WorkspaceStore::selectWorktree(const std::optional<QString>& path, const std::optional<QString>& projectId) {
  const std::optional<QString> normalised = path ? std::optional<QString>(Paths::canonical(*path)) : std::nullopt;
  ++selectionsAsked_;
  updateActive([normalised, projectId](AppWorkspace& w) {
    if (projectId) w.selectedProjectId = projectId;
    w.selectedWorktreePath = normalised;
  });
}

void WorkspaceStore::toggleProjectCollapsed(const QString& projectId) {
  updateActive([projectId](AppWorkspace& w) { w.collapsedProjectIds = toggledItem(w.collapsedProjectIds, projectId); });
}

void WorkspaceStore::toggleWorktreeExpanded(const QString& projectId, const QString& path) {
  const QString key = worktreeKey(projectId, path);
  updateActive([key](AppWorkspace& w) { w.expandedWorktreeKeys = toggledItem(w.expandedWorktreeKeys.value_or(QStringList()), key); });
}

void WorkspaceStore::toggleNavigatorSessionsCollapsed(const QString& projectId, const QString& worktreePath) {
  const QString key = worktreeKey(projectId, worktreePath);
  updateActive([key](AppWorkspace& w) {
    w.navigatorSessionsCollapsedKeys = toggledItem(w.navigatorSessionsCollapsedKeys.value_or(QStringList()), key);
  });
}

void WorkspaceStore::toggleMergedSectionExpanded(const QString& projectId) {
  updateActive([projectId](AppWorkspace& w) {
    w.navigatorMergedExpandedProjectIds = toggledItem(w.navigatorMergedExpandedProjectIds.value_or(QStringList()), projectId);
  });
}

// Unlike the other toggles, entries are compared by where they lead, and only the first match goes.
void WorkspaceStore::toggleDirectoryExpanded(const QString& path) {
  const QString folder = Paths::canonical(path);
  updateActive([folder](AppWorkspace& w) {
    QStringList list = w.expandedDirectoryPaths.value_or(QStringList());
    const auto found = std::find_if(list.begin(), list.end(), [&folder](const QString& s) { return Paths::canonical(s) == folder; });
    if (found != list.end())
      list.erase(found);
    else
      list.append(folder);
    w.expandedDirectoryPaths = list;
  });
}

void WorkspaceStore::setWorktreeAlias(const std::optional<QString>& alias, const QString& projectId, const QString& path) {
  const QString key = worktreeKey(projectId, path);
  const QString trimmed = alias ? TextLines::oneLineName(*alias) : QString();
  updateActive([key, trimmed](AppWorkspace& w) {
    QMap<QString, QString> aliases = w.worktreeAliases.value_or(QMap<QString, QString>());
    if (trimmed.isEmpty())
      aliases.remove(key);
    else
      aliases.insert(key, trimmed);
    w.worktreeAliases = aliases;
  });
}

void WorkspaceStore::setNavigatorWorktreeOrder(const QStringList& paths, const QString& projectId) {
  QStringList normalised;
  for (const QString& path : paths) normalised.append(Paths::canonical(path));
  updateActive([normalised, projectId](AppWorkspace& w) {
    QMap<QString, QStringList> orders = w.navigatorWorktreeOrder.value_or(QMap<QString, QStringList>());
    orders.insert(projectId, normalised);
    w.navigatorWorktreeOrder = orders;
  });
}

void WorkspaceStore::clearNavigatorWorktreeOrder(const QString& projectId) {
  updateActive([projectId](AppWorkspace& w) {
    QMap<QString, QStringList> orders = w.navigatorWorktreeOrder.value_or(QMap<QString, QStringList>());
    orders.remove(projectId);
    w.navigatorWorktreeOrder = orders.isEmpty() ? std::nullopt : std::optional<QMap<QString, QStringList>>(orders);
  });
}

void WorkspaceStore::setRightPanelRoute(RightPanelRoute route) {
  updateActive([route](AppWorkspace& w) { w.rightPanelRoute = RightPanelRoutes::rawValue(route); });
}

void WorkspaceStore::setExplorerProject(const std::optional<QString>& id) {
  updateActive([id](AppWorkspace& w) { w.explorerProjectId = id; });
}

void WorkspaceStore::setShowDotfiles(bool show) {
  updateActive([show](AppWorkspace& w) { w.showDotfiles = show; });
}

void WorkspaceStore::alignNavigatorAfterRestore(const QList<QPair<QUuid, QString>>& sessions) {
  if (sessions.isEmpty()) return;
  const std::optional<AppWorkspace> w = active();
  if (w && w->focusedSessionId) {
    const auto focused = std::find_if(sessions.cbegin(), sessions.cend(),
                                      [&w](const QPair<QUuid, QString>& s) { return s.first == *w->focusedSessionId; });
    if (focused != sessions.cend() && projectContaining(focused->second)) {
      alignSelection(focused->second, focused->first);
      return;
    }
  }
  if (w && w->selectedProjectId && w->selectedWorktreePath) {
    const QString selectedPath = Paths::canonical(*w->selectedWorktreePath);
    for (const auto& [id, folder] : sessions) {
      const std::optional<WorkspaceProject> project = projectContaining(folder);
      if (project && project->id == *w->selectedProjectId && Paths::canonical(folder) == selectedPath) return;
    }
  }
  alignSelection(sessions.first().second, sessions.first().first);
}
