// The navigator's pure builders: a project's worktrees as nodes in the default or the user's
// order, and the favourites, repositories and teams panes as flat rows. Every redraw calls them
// again with the current models; selection, collapsing and filtering come from the workspace and
// the filters at each call, and nothing is kept between calls. Main thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "groups/work_group.h"
#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"
#include "navigation/model/navigator_team_member.h"
#include "navigation/model/navigator_worktree_node.h"
#include "worktrees/app_workspace.h"
#include "worktrees/repo_group.h"
#include "worktrees/workspace_project.h"

class CockpitSession;
class NavigatorCardIndex;
class ResolvedPaths;
class SessionPrefs;

namespace NavigatorRowBuilder {

// A card's working folder; the default is the card's own `cwd`.
using SessionPath = std::function<QString(const CockpitSession&)>;
using TeamMembers = std::function<QList<NavigatorTeamMember>(const WorkGroup&)>;

QString cardFolder(const CockpitSession& card);

// The project's worktrees in the worktree store's order, each with its verdict (a top-level card
// working in a worktree counts as a session there).
QList<NavigatorWorktreeNode> worktrees(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                       const QList<CockpitSession*>& sessions = {},
                                       const SessionPath& sessionPath = cardFolder);
// Default order (primary, verdict weight, orphans last, name in the interface's name order), then
// the nodes the manual order names, in its order, ahead of the rest.
QList<NavigatorWorktreeNode> sortedWorktrees(QList<NavigatorWorktreeNode> nodes,
                                             const std::optional<QStringList>& manualOrder);
// The first path is present and both resolve to the same text.
bool pathsEqual(const std::optional<QString>& a, const QString& b);

// The favourites pane: one row per stored favourite, newest first.
QList<NavigatorRow> favorites(const SessionPrefs& prefs);
QList<NavigatorRow> favorites();
// The repositories pane over cards already narrowed by the filters. `paths`: folders resolved by
// the caller's build (or kept by its owner); none resolves afresh.
QList<NavigatorRow> repos(const std::optional<AppWorkspace>& workspace, const QList<RepoGroup>& repos,
                          const QList<CockpitSession*>& sessions, const SessionPath& sessionPath,
                          const NavigatorFilters& filters, ResolvedPaths* paths = nullptr);
// The teams pane; `members` is asked for every group, expanded or not.
QList<NavigatorRow> teams(const QList<WorkGroup>& groups, const TeamMembers& members, const QSet<QString>& expanded,
                          const std::optional<QString>& selectedTeamId);

// The same, sharing the indexed cards and resolved folders of one build.
QList<NavigatorWorktreeNode> worktrees(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                       const NavigatorCardIndex& cards, ResolvedPaths& paths);
QList<NavigatorWorktreeNode> sortedWorktrees(QList<NavigatorWorktreeNode> nodes,
                                             const std::optional<QStringList>& manualOrder, ResolvedPaths& paths);

}  // namespace NavigatorRowBuilder
