// What the repository rows do to the real stores: selecting, opening a sleeping card or a child
// terminal, starting cards in a worktree or in the selection (named after the folder, suffixed when
// taken), the supervised launch's request (which leaves the selection as it is), and a folder that is gone.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_store.h"
#include "kit/toaster.h"
#include "navigation/model/navigator_card_commands.h"
#include "navigation/model/navigator_row_builder.h"
#include "support/card_fixture.h"
#include "support/test_env.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

class NavigatorCardCommandsTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    QSettings().clear();
    QDir(testenv::home() + QStringLiteral("/.ambrel")).removeRecursively();
    WorkspaceStore& workspaces = store.userStores().workspaces;
    workspaces.switchToWorkspace(workspaces.createWorkspace(QStringLiteral("commands")).id);
    // Restored (from no file), so that its changes are written; no ticker is left running.
    store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  }
  void TearDown() override {
    store.terminateAll();
    CardFixture::TearDown();
  }
  NavigatorCardCommands commands() {
    return NavigatorCardCommands({&store.registry(), &store.births(), &store.drawers(), &store.restore(),
                                  &store.layout(), &store.userStores().workspaces});
  }
  static QString worktreeFolder(const QString& name) {
    const QString path = testenv::home() + QStringLiteral("/trees/") + name;
    QDir().mkpath(path);
    return QDir(path).canonicalPath();
  }
  static NavigatorRow worktreeRow(const QString& path) {
    NavigatorRow row;
    row.kind = NavigatorRowKind::worktree;
    row.projectId = QStringLiteral("P");
    row.worktreePath = path;
    return row;
  }
  AppWorkspace active() const { return *store.userStores().workspaces.active(); }

  CockpitStore store;
};

TEST_F(NavigatorCardCommandsTest, StartingInAWorktreeSelectsItAndShowsTheCardInFull) {
  const QString tree = worktreeFolder(QStringLiteral("wt-b"));
  commands().openAgent(tree, worktreeRow(tree), CockpitPrefs::Program::shell);
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* first = store.registry().sessions().first();
  EXPECT_EQ(first->requestedName(), QStringLiteral("wt-b"));
  EXPECT_EQ(first->cwd(), tree);
  EXPECT_EQ(first->ambrel(), AmbrelConfig::off());
  EXPECT_EQ(active().selectedWorktreePath, tree);
  EXPECT_EQ(active().focusedSessionId, first->id());
  EXPECT_EQ(store.layout().focused(), first->id()) << "the card is in full view";
  commands().openAgent(tree, worktreeRow(tree), CockpitPrefs::Program::shell);
  ASSERT_EQ(store.registry().sessions().size(), 2);
  EXPECT_EQ(store.registry().sessions().first()->requestedName(), QStringLiteral("wt-b-2"))
      << "a taken name gets a suffix, and the new card comes first";
}

TEST_F(NavigatorCardCommandsTest, AFolderThatIsGoneStartsNoCard) {
  const QString tree = worktreeFolder(QStringLiteral("gone"));
  ASSERT_TRUE(QDir(tree).removeRecursively());
  commands().openAgent(tree, worktreeRow(tree), CockpitPrefs::Program::agent);
  EXPECT_TRUE(store.registry().sessions().isEmpty());
  EXPECT_FALSE(active().selectedWorktreePath.has_value());
}

TEST_F(NavigatorCardCommandsTest, NewSessionOnTheSelectionNeedsASelectedWorktree) {
  QString told;
  QObject::connect(&Toaster::shared(), &Toaster::presented, &store, [&told](const QString& text) { told = text; });
  commands().newSessionOnSelection();
  EXPECT_TRUE(store.registry().sessions().isEmpty());
  EXPECT_TRUE(eventually([&] { return told == QStringLiteral("Select a worktree first"); })) << told.toStdString();
  const QString tree = worktreeFolder(QStringLiteral("wt-a"));
  store.userStores().workspaces.selectWorktree(tree, QStringLiteral("P"));
  commands().newSessionOnSelection();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  const CockpitSession* card = store.registry().sessions().first();
  EXPECT_EQ(card->requestedName(), QStringLiteral("wt-a"));
  EXPECT_TRUE(card->program().isAgent());
  EXPECT_EQ(store.layout().focused(), card->id());
  EXPECT_EQ(active().focusedSessionId, card->id());
}

// The preflight sheet only asks: while it is open, and after it is cancelled, the worktree and the
// card the user was on stay selected (Source Control keeps showing them).
TEST_F(NavigatorCardCommandsTest, SupervisedLaunchWaitsForItsPreflightAndKeepsTheSelection) {
  const QString alpha = worktreeFolder(QStringLiteral("alpha"));
  const QString beta = worktreeFolder(QStringLiteral("wt-t"));
  commands().openAgent(alpha, worktreeRow(alpha), CockpitPrefs::Program::shell);
  ASSERT_EQ(store.registry().sessions().size(), 1);
  const QUuid onScreen = store.registry().sessions().first()->id();
  const AppWorkspace before = active();
  ASSERT_EQ(before.selectedWorktreePath, alpha);

  commands().addTendrel(beta);
  ASSERT_TRUE(store.births().pendingPreflight().has_value());
  EXPECT_EQ(*store.births().pendingPreflight(), (TendrelPreflightRequest{beta, AmbrelConfig::standard()}));
  EXPECT_EQ(store.registry().sessions().size(), 1) << "nothing starts before the preflight";
  for (const char* moment : {"asking", "cancelled"}) {
    EXPECT_EQ(active().selectedProjectId, before.selectedProjectId) << moment;
    EXPECT_EQ(active().selectedWorktreePath, alpha) << moment;
    EXPECT_EQ(active().focusedSessionId, onScreen) << moment;
    EXPECT_EQ(store.layout().focused(), onScreen) << moment;
    store.births().setPendingPreflight(std::nullopt);  // the sheet's Cancel
  }
  EXPECT_EQ(store.registry().sessions().size(), 1);
}

TEST_F(NavigatorCardCommandsTest, SelectingClearsTheFocusedCard) {
  const QString tree = worktreeFolder(QStringLiteral("wt-s"));
  commands().openAgent(tree, worktreeRow(tree), CockpitPrefs::Program::shell);
  ASSERT_TRUE(store.layout().focused().has_value());
  NavigatorRow header;
  header.kind = NavigatorRowKind::projectHeader;
  header.projectId = QStringLiteral("P");
  commands().selectProject(header);
  EXPECT_FALSE(active().selectedWorktreePath.has_value()) << "a project click clears the worktree";
  EXPECT_FALSE(active().focusedSessionId.has_value());
  EXPECT_FALSE(store.layout().focused().has_value());
  EXPECT_EQ(active().selectedProjectId, QStringLiteral("P"));
  commands().openSession([&] {
    NavigatorRow row;
    row.kind = NavigatorRowKind::sessionChild;
    row.sessionId = store.registry().sessions().first()->id();
    return row;
  }());
  commands().selectWorktree(worktreeRow(tree));
  EXPECT_EQ(active().selectedWorktreePath, tree);
  EXPECT_FALSE(active().focusedSessionId.has_value());
  EXPECT_FALSE(store.layout().focused().has_value());
}

TEST_F(NavigatorCardCommandsTest, OpeningASleepingCardWakesItAndAChildTerminalOpensItsParent) {
  CockpitSession::Creation creation;
  creation.cwd = worktreeFolder(QStringLiteral("sleepy"));
  creation.name = QStringLiteral("sleepy");
  creation.program = CockpitProgram::shell();
  creation.deferred = true;
  auto* sleeping = new CockpitSession(creation, &store.registry());
  store.registry().setSessions({sleeping});
  ASSERT_TRUE(sleeping->isDeferred());
  NavigatorRow row;
  row.kind = NavigatorRowKind::sessionChild;
  row.sessionId = sleeping->id();
  commands().openSession(row);
  EXPECT_FALSE(sleeping->isDeferred()) << "a click wakes the card";
  EXPECT_EQ(store.layout().focused(), sleeping->id());
  EXPECT_EQ(active().focusedSessionId, sleeping->id());

  CockpitSession* child = store.drawers().openChildTerminal(*sleeping);
  ASSERT_NE(child, nullptr);
  CockpitSession* other = store.drawers().openChildTerminal(*sleeping);
  ASSERT_NE(other, nullptr);
  store.layout().setFocused(std::nullopt);
  NavigatorRow terminal;
  terminal.kind = NavigatorRowKind::terminalChild;
  terminal.sessionId = child->id();
  commands().openSession(terminal);
  EXPECT_EQ(store.layout().focused(), sleeping->id()) << "the parent comes to the full view";
  EXPECT_EQ(active().focusedSessionId, sleeping->id());
  EXPECT_EQ(store.drawers().activeChildTerminal().value(sleeping->id()), child->id())
      << "with this terminal selected in its drawer";
  NavigatorRow none;
  none.kind = NavigatorRowKind::sessionChild;
  commands().openSession(none);
  EXPECT_EQ(store.layout().focused(), sleeping->id()) << "a row without a card does nothing";
}

// A card opened from its row is the card the user works in: its project and worktree become the
// selected ones, whichever were selected before (so "here" and source control follow it).
TEST_F(NavigatorCardCommandsTest, OpeningACardFromItsRowSelectsItsWorktree) {
  WorkspaceStore& workspaces = store.userStores().workspaces;
  const QString a = worktreeFolder(QStringLiteral("project-a"));
  const QString b = worktreeFolder(QStringLiteral("project-b"));
  const std::optional<WorkspaceProject> projectA = workspaces.addProject(a);
  const std::optional<WorkspaceProject> projectB = workspaces.addProject(b);
  ASSERT_TRUE(projectA && projectB);
  workspaces.selectWorktree(a, projectA->id);
  CockpitSession::Creation creation;
  creation.cwd = b;
  creation.name = QStringLiteral("in-b");
  creation.program = CockpitProgram::shell();
  creation.deferred = true;
  auto* card = new CockpitSession(creation, &store.registry());
  store.registry().setSessions({card});
  const QList<NavigatorRow> rows =
      NavigatorRowBuilder::repos(active(), {}, store.registry().sessions(), {}, NavigatorFilters{});
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const NavigatorRow& r) { return r.sessionId == card->id(); });
  ASSERT_NE(row, rows.end());
  commands().openSession(*row);
  EXPECT_EQ(active().selectedProjectId, projectB->id);
  EXPECT_EQ(active().selectedWorktreePath, b);
  EXPECT_EQ(active().focusedSessionId, card->id());
  EXPECT_EQ(store.layout().focused(), card->id());
}

}  // namespace
