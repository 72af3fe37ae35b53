// NavigatorRowBuilder: the favourites, repositories and teams panes as flat rows.
#include <QUuid>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "kit/paths.h"
#include "navigation/model/navigator_card_index.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/resolved_paths.h"
#include "navigation/model/worktree_integration_resolver.h"

namespace NavigatorRowBuilder {

namespace {

// Upper-case and hyphenated, 36 characters (the hexadecimal digits are ASCII, so the byte form's
// fast upper-casing serves).
QString cardText(const QUuid& id) { return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces).toUpper()); }

QString cardName(const CockpitSession& card) { return card.localName().value_or(card.requestedName()); }

// A row with the four fields every kind fills.
NavigatorRow rowOf(QString id, NavigatorRowKind kind, std::int64_t depth, QString title) {
  NavigatorRow row;
  row.id = std::move(id);
  row.kind = kind;
  row.depth = depth;
  row.title = std::move(title);
  return row;
}

// What one build of the repositories pane reads of the workspace.
struct PaneInput {
  const AppWorkspace& workspace;
  const NavigatorCardIndex& cards;
  ResolvedPaths& paths;
};

NavigatorRow projectHeader(const WorkspaceProject& project, const QList<NavigatorWorktreeNode>& nodes,
                           const AppWorkspace& workspace) {
  NavigatorRow row = rowOf(QStringLiteral("proj:") + project.id, NavigatorRowKind::projectHeader, 0, project.name);
  row.subtitle = Paths::lastPathComponent(project.repoRoot);
  row.projectId = project.id;
  const auto [pending, integrated] = WorktreeIntegrationResolver::projectSummary(nodes);
  row.integrationSummary = WorktreeIntegrationResolver::summaryLabel(pending, integrated);
  for (const NavigatorWorktreeNode& node : nodes)
    if (!node.isPrimary) ++row.childCount;
  row.isSelected = workspace.selectedProjectId == project.id && !workspace.selectedWorktreePath &&
                   !workspace.focusedSessionId;
  return row;
}

std::optional<std::int64_t> positive(std::int64_t value) {
  if (value > 0) return value;
  return std::nullopt;
}

NavigatorRow worktreeRow(const WorkspaceProject& project, const NavigatorWorktreeNode& node, bool selected,
                         std::int64_t sessionCount, const AppWorkspace& workspace) {
  NavigatorRow row =
      rowOf(QStringLiteral("wt:") + project.id + u':' + node.path, NavigatorRowKind::worktree, 1, node.displayName);
  row.subtitle = node.branch;
  row.projectId = project.id;
  row.worktreePath = node.path;
  row.isPrimary = node.isPrimary;
  row.isFolder = node.isFolder;
  row.isOrphan = node.isOrphan;
  row.isMerged = node.integration.kind == WorktreeIntegrationState::Kind::integratedClean;
  row.integration = node.integration;
  row.integrationBase = node.integrationBase;
  row.dirtyCount = positive(node.dirtyCount);
  row.syncAhead = positive(node.syncAhead);
  row.syncBehind = positive(node.syncBehind);
  row.unpushed = node.unpushed;
  row.unpulled = node.unpulled;
  row.hasUpstream = node.hasUpstream;
  row.followedLoosely = node.followedLoosely;
  row.childCount = sessionCount;
  row.isSelected = selected && !workspace.focusedSessionId;
  return row;
}

NavigatorRow cardRow(const CockpitSession& card, NavigatorRowKind kind, std::int64_t depth,
                     const WorkspaceProject& project, const NavigatorWorktreeNode& node, std::int64_t childCount,
                     const AppWorkspace& workspace) {
  const QString prefix = kind == NavigatorRowKind::terminalChild ? QStringLiteral("term:") : QStringLiteral("sess:");
  NavigatorRow row = rowOf(prefix + project.id + u':' + cardText(card.id()), kind, depth, cardName(card));
  row.projectId = project.id;
  row.worktreePath = node.path;
  row.sessionId = card.id();
  row.childCount = childCount;
  row.isSelected = workspace.focusedSessionId == card.id();
  return row;
}

void appendWorktree(QList<NavigatorRow>& rows, const WorkspaceProject& project, const NavigatorWorktreeNode& node,
                    PaneInput& in) {
  const QString resolved = in.paths.of(node.path);
  const bool selected = in.workspace.selectedProjectId == project.id && in.workspace.selectedWorktreePath &&
                        in.paths.of(*in.workspace.selectedWorktreePath) == resolved;
  const QList<CockpitSession*> sessions = in.cards.topLevelIn(resolved);
  rows.append(worktreeRow(project, node, selected, sessions.size(), in.workspace));
  const QString collapseKey = project.id + u'|' + resolved;
  if (in.workspace.navigatorSessionsCollapsedKeys && in.workspace.navigatorSessionsCollapsedKeys->contains(collapseKey))
    return;
  for (const CockpitSession* session : sessions) {
    // One level of terminals: a terminal's own children are listed nowhere.
    const QList<CockpitSession*> terminals = in.cards.childrenOf(session->id());
    const NavigatorRowKind kind =
        session->program().isShell() ? NavigatorRowKind::workdirChild : NavigatorRowKind::sessionChild;
    rows.append(cardRow(*session, kind, 2, project, node, terminals.size(), in.workspace));
    for (const CockpitSession* terminal : terminals)
      rows.append(cardRow(*terminal, NavigatorRowKind::terminalChild, 3, project, node, 0, in.workspace));
  }
}

}  // namespace

QList<NavigatorRow> favorites(const SessionPrefs& prefs) {
  QList<NavigatorRow> rows;
  for (const FavoriteInfo& info : prefs.favoriteList()) {
    NavigatorRow row = rowOf(QStringLiteral("fav:") + info.sessionId, NavigatorRowKind::favoriteItem, 0, info.name);
    row.subtitle = info.cwd;
    row.favoriteKey = info.sessionId;
    row.favoriteCwd = info.cwd;
    row.favoriteIsShell = info.program == QStringLiteral("shell");
    rows.append(row);
  }
  return rows;
}

QList<NavigatorRow> favorites() { return favorites(SessionPrefs::shared()); }

QList<NavigatorRow> repos(const std::optional<AppWorkspace>& workspace, const QList<RepoGroup>& repos,
                          const QList<CockpitSession*>& sessions, const SessionPath& sessionPath,
                          const NavigatorFilters& filters, ResolvedPaths* keptPaths) {
  // No project, no row: the cards' folders are not resolved for nothing.
  if (!workspace || workspace->projects.isEmpty()) return {};
  ResolvedPaths own;
  ResolvedPaths& paths = keptPaths ? *keptPaths : own;
  const NavigatorCardIndex cards(sessions, sessionPath ? sessionPath : SessionPath(cardFolder), paths);
  PaneInput in{*workspace, cards, paths};
  QList<NavigatorRow> rows;
  for (const WorkspaceProject& project : workspace->projects) {
    std::optional<QStringList> manualOrder;
    if (workspace->navigatorWorktreeOrder && workspace->navigatorWorktreeOrder->contains(project.id))
      manualOrder = workspace->navigatorWorktreeOrder->value(project.id);
    const QList<NavigatorWorktreeNode> nodes =
        sortedWorktrees(worktrees(project, repos, cards, paths), manualOrder, paths);
    rows.append(projectHeader(project, nodes, *workspace));
    if (workspace->collapsedProjectIds.contains(project.id)) continue;
    for (const NavigatorWorktreeNode& node : nodes) {
      if (node.integration.kind == WorktreeIntegrationState::Kind::integratedClean && !filters.showArchivedWorktrees)
        continue;
      appendWorktree(rows, project, node, in);
    }
  }
  return rows;
}

QList<NavigatorRow> teams(const QList<WorkGroup>& groups, const TeamMembers& members, const QSet<QString>& expanded,
                          const std::optional<QString>& selectedTeamId) {
  QList<NavigatorRow> rows;
  for (const WorkGroup& group : groups) {
    const QList<NavigatorTeamMember> listed = members ? members(group) : QList<NavigatorTeamMember>{};
    NavigatorRow row = rowOf(QStringLiteral("team:") + group.id, NavigatorRowKind::team, 0, group.name);
    row.childCount = listed.size();
    row.isSelected = selectedTeamId == group.id;
    row.teamId = group.id;
    rows.append(row);
    if (!expanded.contains(group.id)) continue;
    for (const NavigatorTeamMember& member : listed) {
      NavigatorRow line = rowOf(QStringLiteral("member:") + group.id + u':' + member.sessionId,
                                NavigatorRowKind::teamMember, 1, member.name);
      line.subtitle = Paths::lastPathComponent(member.cwd);
      line.isMuted = !member.isLive;
      line.teamId = group.id;
      line.memberSessionId = member.sessionId;
      line.memberCwd = member.cwd;
      line.memberIsLive = member.isLive;
      rows.append(line);
    }
  }
  return rows;
}

}  // namespace NavigatorRowBuilder
