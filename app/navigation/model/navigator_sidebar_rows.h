// The rows of the navigator's three panes, recomputed from the stores at each call: favourites
// (a favourite whose card is not open is always listed; one whose card the filters hide is not),
// the repositories of the active workspace over the cards the filters let through, and the teams
// with their members.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"

class CardRegistry;
class LiveMatching;
class FavoriteCards;
class ResolvedPaths;
class WorktreeStore;
class WorkGroupStore;
class WorkspaceStore;

struct NavigatorSidebarRows {
  QList<NavigatorRow> favorites;
  QList<NavigatorRow> repos;
  QList<NavigatorRow> teams;

  bool operator==(const NavigatorSidebarRows&) const = default;

  // `keptCards`: the cards indexed for the favourites as an owner keeps them between builds (until
  // the cards, their pairing or the favourites change); none indexes them afresh.
  static QList<NavigatorRow> keptFavorites(const QList<NavigatorRow>& favorites, const CardRegistry& cards,
                                           const LiveMatching& live, const NavigatorFilters& filters,
                                           FavoriteCards* keptCards = nullptr);
  // `keptFolders`: the cards' and worktrees' resolved folders as an owner keeps them between builds
  // (until the cards or the worktree listing change); none resolves each folder once per build.
  static NavigatorSidebarRows build(const CardRegistry& cards, const LiveMatching& live, const WorkspaceStore& workspace,
                                    const WorktreeStore& worktrees, const WorkGroupStore& groups,
                                    const NavigatorFilters& filters, const QSet<QString>& expandedTeams,
                                    FavoriteCards* keptCards = nullptr, ResolvedPaths* keptFolders = nullptr);
};
