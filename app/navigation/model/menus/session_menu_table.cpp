#include "navigation/model/menus/session_menu_table.h"

#include "kit/localization_manager.h"

namespace {

NavigatorMenuEntry sessionEntry(const QString& key, std::function<void()> run, bool enabled = true) {
  NavigatorMenuEntry entry = NavigatorMenuEntry::action(key, localized(key), std::move(run));
  entry.enabled = enabled;
  return entry;
}

QList<NavigatorMenuEntry> handoffSection(const SessionMenuFacts& facts, const SessionMenuActions& actions) {
  const QString worktreeKey = facts.inRepository ? QStringLiteral("Session Handoff New Workspace Title")
                                                 : QStringLiteral("Session Handoff New Workspace Blocked");
  return {sessionEntry(QStringLiteral("Session Handoff Here Title"), actions.handoffHere),
          sessionEntry(worktreeKey, actions.handoffIntoWorktree, facts.inRepository)};
}

QList<NavigatorMenuEntry> teamSection(const SessionMenuFacts& facts, const SessionMenuActions& actions) {
  QList<NavigatorMenuEntry> teams;
  for (const SessionMenuFacts::Team& team : facts.teams) {
    const bool current = facts.currentTeamId == team.id;
    const QString id = team.id;
    const auto move = actions.moveToTeam;
    teams.append(NavigatorMenuEntry::action(id, current ? QStringLiteral("✓ ") + team.name : team.name,
                                            [move, id] { if (move) move(id); }));
  }
  if (facts.currentTeamId) {
    NavigatorMenuEntry remove = sessionEntry(QStringLiteral("Teams Remove From Team"), actions.removeFromTeam);
    remove.destructive = true;
    teams.append(remove);
  }
  return teams;
}

}  // namespace

QString SessionMenuTable::closeTitleKey(bool isChildTerminal, bool isShell) {
  if (isChildTerminal) return QStringLiteral("Terminal Drawer Close");
  return isShell ? QStringLiteral("Cockpit Close Confirm Action Shell") : QStringLiteral("Cockpit Close Session");
}

QList<NavigatorMenuEntry> SessionMenuTable::entries(const SessionMenuFacts& facts, const SessionMenuActions& actions) {
  QList<NavigatorMenuEntry> menu;
  if (facts.forkable) {
    menu.append(sessionEntry(QStringLiteral("Session Clone Here Title"), actions.forkHere));
    menu.append(sessionEntry(facts.inRepository ? QStringLiteral("Session Clone Worktree Title")
                                                : QStringLiteral("Session Clone Worktree Blocked"),
                             actions.cloneIntoWorktree, facts.inRepository));
  }
  if (facts.canHandoff) {
    const QString key = QStringLiteral("Session Handoff Menu Title");
    menu.append(NavigatorMenuEntry::group(NavigatorMenuEntry::Kind::section, key, localized(key),
                                          handoffSection(facts, actions)));
  }
  if (facts.hasRenameTarget) menu.append(sessionEntry(QStringLiteral("Session Rename"), actions.rename));
  if (facts.favorite)
    menu.append(sessionEntry(*facts.favorite ? QStringLiteral("Session Unfavorite") : QStringLiteral("Session Favorite"),
                             actions.toggleFavorite));
  // Without a team to move to (and none to leave) the section would be a title over nothing.
  if (const QList<NavigatorMenuEntry> teams = teamSection(facts, actions); facts.hasLiveSession && !teams.isEmpty()) {
    const QString key = QStringLiteral("Teams Assign Menu");
    menu.append(NavigatorMenuEntry::group(NavigatorMenuEntry::Kind::section, key, localized(key), teams));
  }
  if (facts.startingOrRunning && !facts.asleep)
    menu.append(sessionEntry(facts.isShell ? QStringLiteral("Session Sleep Menu Shell") : QStringLiteral("Session Sleep Menu"),
                             actions.sleep));
  menu.append(NavigatorMenuEntry::divider());
  NavigatorMenuEntry close = sessionEntry(closeTitleKey(facts.isChildTerminal, facts.isShell), actions.close);
  close.destructive = true;
  menu.append(close);
  return menu;
}
