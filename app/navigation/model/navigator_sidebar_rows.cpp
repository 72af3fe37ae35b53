#include "navigation/model/navigator_sidebar_rows.h"

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/favorite_cards.h"
#include "navigation/model/resolved_paths.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

QList<NavigatorRow> NavigatorSidebarRows::keptFavorites(const QList<NavigatorRow>& favorites, const CardRegistry& cards,
                                                        const LiveMatching& live, const NavigatorFilters& filters,
                                                        FavoriteCards* keptCards) {
  const auto liveId = [&live](const CockpitSession& card) -> std::optional<QString> {
    const auto paired = live.resolved().constFind(card.id());
    if (paired == live.resolved().cend()) return std::nullopt;
    return paired->sessionId;
  };
  // The cards indexed once for all the favourites, or as the owner keeps them.
  std::optional<FavoriteCards> own;
  FavoriteCards& matcher = keptCards ? *keptCards : own.emplace(cards.sessions(), liveId);
  QList<NavigatorRow> kept;
  for (const NavigatorRow& row : favorites) {
    const CockpitSession* card = matcher.match(row);
    if (!card || NavigatorFilterLogic::passes(*card, filters)) kept.append(row);
  }
  return kept;
}

NavigatorSidebarRows NavigatorSidebarRows::build(const CardRegistry& cards, const LiveMatching& live,
                                                 const WorkspaceStore& workspace,
                                                 const WorktreeStore& worktrees, const WorkGroupStore& groups,
                                                 const NavigatorFilters& filters, const QSet<QString>& expandedTeams,
                                                 FavoriteCards* keptCards, ResolvedPaths* keptFolders) {
  NavigatorSidebarRows rows;
  rows.favorites = keptFavorites(NavigatorRowBuilder::favorites(), cards, live, filters, keptCards);
  const auto folder = [&live](const CockpitSession& card) { return live.liveCwd(card); };
  // A workspace without projects has no repository row: its cards are not filtered for nothing.
  const std::optional<AppWorkspace> active = workspace.active();
  // The filters and the pane resolve the same folders: once for both.
  ResolvedPaths own;
  ResolvedPaths& folders = keptFolders ? *keptFolders : own;
  const QList<CockpitSession*> shown = active && !active->projects.isEmpty()
                                           ? NavigatorFilterLogic::sessions(cards.sessions(), filters, folder, &folders)
                                           : QList<CockpitSession*>{};
  rows.repos = NavigatorRowBuilder::repos(active, worktrees.repos(), shown, folder, filters, &folders);
  const QList<LiveSession>& sessions = live.liveSessions();
  rows.teams = NavigatorRowBuilder::teams(
      groups.groups(),
      [&sessions](const WorkGroup& group) {
        QList<NavigatorTeamMember> members;
        for (const GroupMemberInfo& info : WorkGroupStore::members(group, sessions))
          members.append({info.sessionId, info.name, info.cwd, info.isLive});
        return members;
      },
      expandedTeams, std::nullopt);
  return rows;
}
