// The new-worktree, clone and handoff flows over real repositories, through a git shim that logs
// and may wait or fail: their error toasts (and no git call where none is needed), the preferred
// base, the exact-root match through links, a card closed while its probe runs, only the newest
// of two quick prompts opening its sheet, and the handoff name passed trimmed of spaces and tabs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

#include "card/cockpit_session.h"
#include "cockpit/card_lifecycle.h"
#include "kit/localization_manager.h"
#include "menus_fixture.h"
#include "navigation/view/menus/navigator_flows.h"
#include "navigation/view/menus/session_handoff_sheet.h"
#include "vault/user_stores.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/view/worktree_sheet.h"
#include "worktrees/workspace_store.h"

namespace {

class NavigatorFlowsTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    demo = git.makeRepo(QStringLiteral("demo"));
    git.git(demo, {"worktree", "add", "-q", "-b", "feature/x", git.path("wt-x")});
    git.git(demo, {"worktree", "add", "-q", "--detach", git.path("wt-d")});
    flows = std::make_unique<NavigatorFlows>(context());
  }
  void TearDown() override {
    flows.reset();
    MenusFixture::TearDown();
  }
  WorkspaceProject project(const QString& root, bool folderOnly = false) {
    WorkspaceProject made;
    made.id = QStringLiteral("P-") + QFileInfo(root).fileName();
    made.repoRoot = root;
    made.name = QFileInfo(root).fileName();
    made.isFolderOnly = folderOnly;
    return made;
  }
  // Every git task of the pool has ended and its answer has reached the main thread.
  static void answersDelivered() {
    ASSERT_TRUE(GitWorktrees::pool().waitForDone(int(kGitWorkWait.count())));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  bool sheetWithBase(const std::optional<QString>& base) {
    if (!eventually([&] { return flows->worktreeSheet() != nullptr; })) return false;
    return flows->worktreePreferredBase() == base;
  }

  QString demo;
  std::unique_ptr<NavigatorFlows> flows;
};

TEST_F(NavigatorFlowsTest, NewWorktreeErrorsOpenNoSheet) {
  installShim(0, true);
  flows->promptNewWorktree(project(demo), std::nullopt);
  EXPECT_TRUE(toasted(localized(QStringLiteral("Picker No Git"))));

  installShim();
  flows->promptNewWorktree(project(git.path("plain"), true), std::nullopt);
  EXPECT_TRUE(toasted(localized(QStringLiteral("Navigator Folder Only Worktree"))));
  // Only the check that git can run, which comes first.
  EXPECT_EQ(gitCalls(), QStringList{QStringLiteral("[--version]")});

  const QString plain = git.path("plain");
  QDir().mkpath(plain);
  flows->promptNewWorktree(project(plain), std::nullopt);
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Worktrees Not Repo"), {plain})));
  EXPECT_EQ(flows->worktreeSheet(), nullptr);
  EXPECT_EQ(flows->sheetsOpened(), 0);
}

TEST_F(NavigatorFlowsTest, PreferredBaseComesFromThePathAskedFromThenTheSelection) {
  installShim();
  flows->promptNewWorktree(project(demo), git.path("wt-x"));
  ASSERT_TRUE(sheetWithBase(QStringLiteral("feature/x")));
  EXPECT_EQ(static_cast<WorktreeSheet*>(flows->worktreeSheet())->base(), QStringLiteral("feature/x"));
  static_cast<WorktreeSheet*>(flows->worktreeSheet())->reject();
  ASSERT_EQ(flows->worktreeSheet(), nullptr);
  EXPECT_FALSE(flows->worktreeSheetRepo());
  EXPECT_FALSE(flows->worktreePreferredBase());

  flows->promptNewWorktree(project(demo), git.path("wt-d"));
  ASSERT_TRUE(sheetWithBase(std::nullopt));
  static_cast<WorktreeSheet*>(flows->worktreeSheet())->reject();

  const WorkspaceProject selected = project(demo);
  cockpit->userStores().workspaces.selectWorktree(git.path("wt-x"), selected.id);
  flows->promptNewWorktree(selected, std::nullopt);
  ASSERT_TRUE(sheetWithBase(QStringLiteral("feature/x")));
  static_cast<WorktreeSheet*>(flows->worktreeSheet())->reject();

  cockpit->userStores().workspaces.selectWorktree(std::nullopt, selected.id);
  flows->promptNewWorktree(selected, std::nullopt);
  ASSERT_TRUE(sheetWithBase(QStringLiteral("main")));
}

TEST_F(NavigatorFlowsTest, OnlyTheNewestOfTwoQuickPromptsOpensItsSheet) {
  const QString other = git.makeRepo(QStringLiteral("other"));
  // The older request's git is the slower, so its answer comes last.
  installShim(0.5, false, "/demo");
  flows->promptNewWorktree(project(demo), std::nullopt);
  flows->promptNewWorktree(project(other), std::nullopt);
  ASSERT_TRUE(eventually([&] { return flows->worktreeSheet() != nullptr; }));
  EXPECT_EQ(flows->worktreeSheetRepo()->mainRoot, other);
  answersDelivered();
  EXPECT_EQ(flows->sheetsOpened(), 1);
  EXPECT_EQ(flows->worktreeSheetRepo()->mainRoot, other);
}

TEST_F(NavigatorFlowsTest, CloneMatchesOnlyTheExactRootThroughLinks) {
  installShim();
  QDir().mkpath(git.path("wt-x/sub"));
  ASSERT_TRUE(QFile::link(git.root(), git.path("link")));
  CockpitSession* below = listedCard(git.path("wt-x/sub"));
  flows->prepareWorktreeBranch(*below);
  EXPECT_TRUE(toasted(localized(QStringLiteral("Fork Worktree No Base"))));
  EXPECT_EQ(flows->forkSheet(), nullptr);

  CockpitSession* linked = listedCard(git.path("link/wt-x"));
  flows->prepareWorktreeBranch(*linked);
  ASSERT_TRUE(eventually([&] { return flows->forkSheet() != nullptr; }));
  EXPECT_EQ(flows->worktreeBranchTarget()->base, QStringLiteral("feature/x"));
  EXPECT_EQ(flows->worktreeBranchTarget()->cardId, linked->id());
}

TEST_F(NavigatorFlowsTest, ACardClosedWhileItsProbeRunsOpensNoSheet) {
  installShim(0.5);
  CockpitSession* card = listedCard(git.path("wt-x"));
  flows->prepareWorktreeBranch(*card);
  flows->beginHandoffWorktree(*card);
  cockpit->lifecycle().close(*card);
  answersDelivered();
  EXPECT_EQ(flows->sheetsOpened(), 0);
  EXPECT_EQ(flows->forkSheet(), nullptr);
  EXPECT_EQ(flows->handoffSheet(), nullptr);
}

TEST_F(NavigatorFlowsTest, HandoffIntoAWorktreeTakesTheNameTrimmedOfSpacesAndTabs) {
  installShim();
  CockpitSession* card = listedCard(git.path("wt-x"));
  const QString sessionId = QStringLiteral("0b9f1c1e-2f43-4c6e-9d55-6b1b1c0a7e01");
  LiveSession live;
  live.sessionId = sessionId;
  live.cwd = git.path("wt-x");
  CockpitStoreProbe::setResolved(*cockpit, {{card->id(), live}});
  writeTranscript(git.path("wt-x"), sessionId);
  flows->beginHandoffWorktree(*card);
  ASSERT_TRUE(eventually([&] { return flows->handoffSheet() != nullptr; }));
  SessionHandoffSheet* sheet = flows->handoffSheet();
  EXPECT_EQ(flows->handoffMode(), AgentSessionContinuationMode::focused);
  sheet->show();
  ASSERT_TRUE(eventually([&] { return sheet->nameField()->text() == QStringLiteral("feature-x-fork"); }));
  sheet->nameField()->setText(QStringLiteral("  fix-login\t"));
  ASSERT_TRUE(sheet->confirmButton()->isEnabled());
  sheet->confirmButton()->click();
  EXPECT_FALSE(flows->handoffSheetTarget());
  EXPECT_TRUE(flows->handoffWorktreeName().isEmpty());
  ASSERT_TRUE(eventually([&] {
    for (const QString& call : gitCalls())
      if (call.contains(QStringLiteral("[worktree][add]")) && call.contains(QStringLiteral("[fix-login]"))) return true;
    return false;
  })) << gitCalls().join('\n').toStdString();
}

}  // namespace
