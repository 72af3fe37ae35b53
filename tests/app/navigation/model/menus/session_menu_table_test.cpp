// The session menu as a table of cases: which entries a card's menu holds, in order, which are
// disabled (and then show their blocked texts), the team entries with the current one marked, and
// that each entry runs its own action.
#include <gtest/gtest.h>

#include <QStringList>

#include "navigation/model/menus/session_menu_table.h"

namespace {

// "key" for an enabled entry, "key!" for a disabled one, "[section]" before a section's entries,
// "---" for a divider; a team entry is shown by its title.
QStringList shape(const QList<NavigatorMenuEntry>& entries) {
  QStringList out;
  for (const NavigatorMenuEntry& entry : entries) {
    if (entry.kind == NavigatorMenuEntry::Kind::divider) {
      out << QStringLiteral("---");
      continue;
    }
    if (entry.kind == NavigatorMenuEntry::Kind::section) {
      out << QStringLiteral("[") + entry.key + QStringLiteral("]");
      out << shape(entry.children);
      continue;
    }
    const bool team = entry.key.startsWith(QStringLiteral("team-"));
    out << (team ? entry.title : entry.key) + (entry.enabled ? QString() : QStringLiteral("!"));
  }
  return out;
}

SessionMenuFacts runningAgent() {
  SessionMenuFacts facts;
  facts.forkable = true;
  facts.inRepository = true;
  facts.canHandoff = true;
  facts.hasRenameTarget = true;
  facts.favorite = false;
  facts.startingOrRunning = true;
  facts.hasLiveSession = true;
  return facts;
}

struct Case {
  const char* name;
  SessionMenuFacts facts;
  QStringList expected;
};

TEST(SessionMenuTable, EntriesFollowTheCard) {
  SessionMenuFacts shell;
  shell.isShell = true;
  shell.hasRenameTarget = true;
  shell.favorite = true;
  shell.startingOrRunning = true;

  SessionMenuFacts outsideRepo = runningAgent();
  outsideRepo.inRepository = false;

  SessionMenuFacts notForkable = runningAgent();
  notForkable.forkable = false;

  SessionMenuFacts nameless = runningAgent();
  nameless.forkable = false;
  nameless.canHandoff = false;
  nameless.hasRenameTarget = false;
  nameless.hasLiveSession = false;

  SessionMenuFacts child = shell;
  child.isChildTerminal = true;

  SessionMenuFacts asleep = runningAgent();
  asleep.asleep = true;

  SessionMenuFacts inTeams = runningAgent();
  inTeams.teams = {{QStringLiteral("team-a"), QStringLiteral("Alpha")}};

  SessionMenuFacts exited = runningAgent();
  exited.startingOrRunning = false;
  exited.favorite.reset();

  const QString close = QStringLiteral("Cockpit Close Session");
  const std::vector<Case> cases = {
      {"running agent in a repository",
       runningAgent(),
       {"Session Clone Here Title", "Session Clone Worktree Title", "[Session Handoff Menu Title]",
        "Session Handoff Here Title", "Session Handoff New Workspace Title", "Session Rename", "Session Favorite",
        "Session Sleep Menu", "---", close}},
      {"outside a repository: clone and handoff blocked",
       outsideRepo,
       {"Session Clone Here Title", "Session Clone Worktree Blocked!", "[Session Handoff Menu Title]",
        "Session Handoff Here Title", "Session Handoff New Workspace Blocked!", "Session Rename", "Session Favorite",
        "Session Sleep Menu", "---", close}},
      {"running but not forkable keeps the handoff",
       notForkable,
       {"[Session Handoff Menu Title]", "Session Handoff Here Title", "Session Handoff New Workspace Title",
        "Session Rename", "Session Favorite", "Session Sleep Menu", "---", close}},
      {"agent without live or resumable session: no rename",
       nameless,
       {"Session Favorite", "Session Sleep Menu", "---", close}},
      {"shell card",
       shell,
       {"Session Rename", "Session Unfavorite", "Session Sleep Menu Shell", "---", "Cockpit Close Confirm Action Shell"}},
      {"child terminal",
       child,
       {"Session Rename", "Session Unfavorite", "Session Sleep Menu Shell", "---", "Terminal Drawer Close"}},
      {"asleep: no sleep entry",
       asleep,
       {"Session Clone Here Title", "Session Clone Worktree Title", "[Session Handoff Menu Title]",
        "Session Handoff Here Title", "Session Handoff New Workspace Title", "Session Rename", "Session Favorite",
        "---", close}},
      {"with a team to move to: the team section",
       inTeams,
       {"Session Clone Here Title", "Session Clone Worktree Title", "[Session Handoff Menu Title]",
        "Session Handoff Here Title", "Session Handoff New Workspace Title", "Session Rename", "Session Favorite",
        "[Teams Assign Menu]", "Alpha", "Session Sleep Menu", "---", close}},
      {"exited without favourite key",
       exited,
       {"Session Clone Here Title", "Session Clone Worktree Title", "[Session Handoff Menu Title]",
        "Session Handoff Here Title", "Session Handoff New Workspace Title", "Session Rename", "---", close}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape(SessionMenuTable::entries(c.facts, {})), c.expected) << c.name;
  }
}

TEST(SessionMenuTable, TeamsMarkTheCurrentOneAndOfferRemovalOnlyThen) {
  SessionMenuFacts facts = runningAgent();
  facts.teams = {{QStringLiteral("team-a"), QStringLiteral("Alpha")}, {QStringLiteral("team-b"), QStringLiteral("Beta")}};
  const auto teamsOf = [](const SessionMenuFacts& f) {
    for (const NavigatorMenuEntry& entry : SessionMenuTable::entries(f, {}))
      if (entry.key == QStringLiteral("Teams Assign Menu")) return shape(entry.children);
    return QStringList{QStringLiteral("no section")};
  };
  EXPECT_EQ(teamsOf(facts), (QStringList{"Alpha", "Beta"}));
  facts.currentTeamId = QStringLiteral("team-b");
  EXPECT_EQ(teamsOf(facts), (QStringList{"Alpha", QStringLiteral("✓ Beta"), "Teams Remove From Team"}));
}

TEST(SessionMenuTable, EachEntryRunsItsOwnAction) {
  QStringList ran;
  SessionMenuActions actions;
  const auto note = [&ran](const char* what) { return [&ran, what] { ran << QString::fromLatin1(what); }; };
  actions.forkHere = note("fork");
  actions.cloneIntoWorktree = note("clone");
  actions.handoffHere = note("here");
  actions.handoffIntoWorktree = note("handoff-wt");
  actions.rename = note("rename");
  actions.toggleFavorite = note("favourite");
  actions.moveToTeam = [&ran](const QString& id) { ran << QStringLiteral("move ") + id; };
  actions.removeFromTeam = note("leave");
  actions.sleep = note("sleep");
  actions.close = note("close");
  SessionMenuFacts facts = runningAgent();
  facts.teams = {{QStringLiteral("team-a"), QStringLiteral("Alpha")}};
  facts.currentTeamId = QStringLiteral("team-a");
  std::function<void(const QList<NavigatorMenuEntry>&)> runAll = [&](const QList<NavigatorMenuEntry>& entries) {
    for (const NavigatorMenuEntry& entry : entries) {
      if (entry.run) entry.run(true);
      runAll(entry.children);
    }
  };
  runAll(SessionMenuTable::entries(facts, actions));
  EXPECT_EQ(ran, (QStringList{"fork", "clone", "here", "handoff-wt", "rename", "favourite", "move team-a", "leave",
                              "sleep", "close"}));
}

}  // namespace
