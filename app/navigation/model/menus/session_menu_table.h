// The entries of a session row's menu, in order, from what is known of its card when the menu
// opens: fork here and clone into a worktree (forkable cards), the handoff section (cards that
// can hand off), rename, favourite, the teams section (cards with a live session), sleep (a
// starting or running card that is awake), a divider and the close entry. Clone and handoff into
// a worktree are disabled outside a repository and then show their blocked texts. Pure; any thread.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/menus/navigator_menu_entry.h"

struct SessionMenuFacts {
  struct Team {
    QString id;
    QString name;
  };
  bool forkable = false;
  bool inRepository = false;
  bool canHandoff = false;
  bool hasRenameTarget = false;
  std::optional<bool> favorite;  // none: the card has no favourite key
  bool isShell = false;
  bool isChildTerminal = false;
  bool startingOrRunning = false;
  bool asleep = false;
  bool hasLiveSession = false;
  QList<Team> teams;
  std::optional<QString> currentTeamId;
};

struct SessionMenuActions {
  std::function<void()> forkHere;
  std::function<void()> cloneIntoWorktree;
  std::function<void()> handoffHere;
  std::function<void()> handoffIntoWorktree;
  std::function<void()> rename;
  std::function<void()> toggleFavorite;
  std::function<void(const QString& teamId)> moveToTeam;
  std::function<void()> removeFromTeam;
  std::function<void()> sleep;
  std::function<void()> close;
};

namespace SessionMenuTable {
// The close entry's key: "Terminal Drawer Close" for a child terminal, "Cockpit Close Confirm
// Action Shell" for a shell card, "Cockpit Close Session" for an agent card.
QString closeTitleKey(bool isChildTerminal, bool isShell);
QList<NavigatorMenuEntry> entries(const SessionMenuFacts& facts, const SessionMenuActions& actions);
}  // namespace SessionMenuTable
