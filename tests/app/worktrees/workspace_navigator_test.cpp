// The navigator and panel state of the active workspace, each change checked in the file.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"
#include "support/test_env.h"
#include "workspace_fixture.h"


namespace {

class WorkspaceNavigatorTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile::link(git.root(), link);
    QDir().mkpath(git.path("p/wt"));
    QDir().mkpath(git.path("q"));
    store = std::make_unique<WorkspaceStore>(path);
    AppWorkspace w = *store->active();
    w.projects = {WorkspaceProject{.id = "P", .repoRoot = git.path("p"), .name = "p"},
                  WorkspaceProject{.id = "Q", .repoRoot = git.path("q"), .name = "q"}};
    store->setWorkspaces({w});
  }

  AppWorkspace stored() const {
    const auto payload = WorkspaceFile::decode(testenv::readFile(path));
    return payload && !payload->workspaces.isEmpty() ? payload->workspaces.first() : AppWorkspace{};
  }
  // Replaces the active workspace in memory, as another writer's file would have it.
  void edit(const std::function<void(AppWorkspace&)>& change) {
    AppWorkspace w = *store->active();
    change(w);
    store->setWorkspaces({w});
  }
  QString viaLink(const QString& real) const { return link + real.mid(git.root().size()); }
  QString wt() const { return git.path("p/wt"); }

  GitFixture git;
  QString link = testenv::home() + QStringLiteral("/link");
  QString path = testenv::home() + QStringLiteral("/store/workspaces.json");
  std::unique_ptr<WorkspaceStore> store;
};

}  // namespace

TEST_F(WorkspaceNavigatorTest, WorktreeTogglesUseOneKeyPerProjectAndDropEveryCopy) {
  store->toggleWorktreeExpanded("P", viaLink(wt()));
  store->toggleWorktreeExpanded("Q", wt());
  EXPECT_EQ(stored().expandedWorktreeKeys, (QStringList{"P|" + wt(), "Q|" + wt()}));
  EXPECT_TRUE(store->isWorktreeExpanded("P", viaLink(wt()) + "/"));
  store->toggleWorktreeExpanded("P", wt());
  store->toggleWorktreeExpanded("Q", wt());
  EXPECT_EQ(stored().expandedWorktreeKeys, QStringList{});  // present and empty

  // A key stored twice by another writer goes whole on one toggle, in every list of keys or ids.
  edit([&](AppWorkspace& w) {
    w.navigatorSessionsCollapsedKeys = QStringList{"P|" + wt(), "Q|x", "P|" + wt()};
    w.collapsedProjectIds = {"P", "Q", "P"};
    w.navigatorMergedExpandedProjectIds = QStringList{"Q", "Q"};
  });
  EXPECT_TRUE(store->areNavigatorSessionsCollapsed("P", wt()));
  store->toggleNavigatorSessionsCollapsed("P", wt());
  store->toggleProjectCollapsed("P");
  store->toggleMergedSectionExpanded("Q");
  EXPECT_EQ(stored().navigatorSessionsCollapsedKeys, QStringList{"Q|x"});
  EXPECT_EQ(stored().collapsedProjectIds, QStringList{"Q"});
  EXPECT_EQ(stored().navigatorMergedExpandedProjectIds, QStringList{});
  store->toggleMergedSectionExpanded("P");
  EXPECT_EQ(stored().navigatorMergedExpandedProjectIds, QStringList{"P"});
}

TEST_F(WorkspaceNavigatorTest, ExpandedWorktreePathsKeepStoredOrderAndSkipMalformedKeys) {
  edit([](AppWorkspace& w) { w.expandedWorktreeKeys = QStringList{"P|/b", "nobar", "Q|/c", "P|/a|x", "|/d", "P|"}; });
  EXPECT_EQ(store->expandedWorktreePaths("P"), (QStringList{"/b", "/a|x"}));
  EXPECT_EQ(store->expandedWorktreePaths("Z"), QStringList{});
}

TEST_F(WorkspaceNavigatorTest, DirectoriesCompareByWhereTheyLeadAndOnlyTheFirstMatchGoes) {
  const QString dir = wt();
  store->toggleDirectoryExpanded(viaLink(dir));
  EXPECT_EQ(stored().expandedDirectoryPaths, QStringList{dir});
  edit([&](AppWorkspace& w) { w.expandedDirectoryPaths = QStringList{viaLink(dir), dir}; });
  EXPECT_TRUE(store->isDirectoryExpanded(dir + "/"));
  store->toggleDirectoryExpanded(dir);
  EXPECT_EQ(stored().expandedDirectoryPaths, QStringList{dir});
  EXPECT_FALSE(store->isDirectoryExpanded(git.path("q")));
}

TEST_F(WorkspaceNavigatorTest, AliasesAreTrimmedAndBlankOnesRemoved) {
  store->setWorktreeAlias(QStringLiteral("  login work \n"), "P", viaLink(wt()));
  EXPECT_EQ(stored().worktreeAliases, (QMap<QString, QString>{{"P|" + wt(), "login work"}}));
  EXPECT_EQ(store->worktreeAlias("P", wt()), "login work");
  EXPECT_EQ(store->worktreeAlias("Q", wt()), std::nullopt);
  store->setWorktreeAlias(QStringLiteral("   "), "P", wt());
  EXPECT_EQ(stored().worktreeAliases, (QMap<QString, QString>{}));  // present and empty
  EXPECT_EQ(store->worktreeAlias("P", wt()), std::nullopt);
  edit([&](AppWorkspace& w) { w.worktreeAliases = QMap<QString, QString>{{"P|" + wt(), ""}}; });
  EXPECT_EQ(store->worktreeAlias("P", wt()), std::nullopt);
}

TEST_F(WorkspaceNavigatorTest, ManualOrdersAreNormalisedAndTheLastClearLeavesNoField) {
  store->setNavigatorWorktreeOrder({viaLink(wt()), git.path("p")}, "P");
  EXPECT_EQ(store->navigatorWorktreeOrder("P"), (QStringList{wt(), git.path("p")}));
  store->setNavigatorWorktreeOrder({}, "Q");
  EXPECT_EQ(stored().navigatorWorktreeOrder->value("Q"), QStringList{});
  EXPECT_EQ(store->navigatorWorktreeOrder("Q"), std::nullopt);
  store->clearNavigatorWorktreeOrder("Q");
  store->clearNavigatorWorktreeOrder("P");
  EXPECT_EQ(stored().navigatorWorktreeOrder, std::nullopt);
  EXPECT_FALSE(testenv::readFile(path).contains("navigatorWorktreeOrder"));
}

TEST_F(WorkspaceNavigatorTest, PanelRouteDotfilesAndSelection) {
  EXPECT_EQ(store->rightPanelRoute(), RightPanelRoute::explorer);
  store->setRightPanelRoute(RightPanelRoute::sourceControl);
  EXPECT_EQ(stored().rightPanelRoute, "sourceControl");
  EXPECT_EQ(store->rightPanelRoute(), RightPanelRoute::sourceControl);
  edit([](AppWorkspace& w) { w.rightPanelRoute = "terminal"; });
  EXPECT_EQ(store->rightPanelRoute(), RightPanelRoute::explorer);
  store->setShowDotfiles(false);
  EXPECT_EQ(stored().showDotfiles, false);
  // A change that changes nothing neither notifies nor writes; the next real change writes all.
  QSignalSpy spy(store.get(), &WorkspaceStore::workspacesChanged);
  QFile::remove(path);
  store->setShowDotfiles(false);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(QFile::exists(path));
  store->setShowDotfiles(true);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(stored().showDotfiles, true);
  EXPECT_EQ(stored().rightPanelRoute, "terminal");

  store->selectWorktree(viaLink(wt()), std::nullopt);
  EXPECT_EQ(stored().selectedWorktreePath, wt());
  store->selectWorktree(wt(), QStringLiteral("Q"));
  store->selectProject(QStringLiteral("P"));
  EXPECT_EQ(stored().selectedProjectId, "P");
  EXPECT_EQ(stored().selectedWorktreePath, wt());  // a present id keeps the worktree
  store->selectWorktree(std::nullopt, std::nullopt);
  EXPECT_EQ(stored().selectedProjectId, "P");
  EXPECT_EQ(stored().selectedWorktreePath, std::nullopt);
  store->selectWorktree(wt(), std::nullopt);
  store->selectProject(std::nullopt);
  EXPECT_EQ(stored().selectedProjectId, std::nullopt);
  EXPECT_EQ(stored().selectedWorktreePath, std::nullopt);

  const QUuid card = QUuid::createUuid();
  store->activateNewWorktree(viaLink(wt()), "P", card);
  EXPECT_EQ(stored().selectedWorktreePath, wt());
  EXPECT_EQ(stored().focusedSessionId, card);
  EXPECT_TRUE(testenv::readFile(path).contains(WorkspaceFile::uuidText(card).toUtf8()));
  store->focusSession(std::nullopt);
  EXPECT_EQ(stored().focusedSessionId, std::nullopt);
}

TEST_F(WorkspaceNavigatorTest, ExplorerProjectFallsBackThroughTheChain) {
  const struct {
    const char* name;
    std::optional<QString> explorer;
    std::optional<QString> selected;
    std::optional<QString> fallback;
    std::optional<QString> expected;
  } cases[] = {
      {"stored and present", "Q", "P", "F", "Q"},
      {"stored but removed, with a fallback", "GONE", "P", "F", "F"},
      {"fallback naming no project", std::nullopt, "P", "NONE", "NONE"},
      {"selection naming no project", "GONE", "NONE", std::nullopt, "NONE"},
      {"the first project", "GONE", std::nullopt, std::nullopt, "P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit([&c](AppWorkspace& w) {
      w.explorerProjectId = c.explorer;
      w.selectedProjectId = c.selected;
    });
    EXPECT_EQ(store->explorerProjectId(c.fallback), c.expected);
  }
  edit([](AppWorkspace& w) { w.projects.clear(); w.selectedProjectId.reset(); });
  EXPECT_EQ(store->explorerProjectId(std::nullopt), std::nullopt);
  store->setWorkspaces({});
  EXPECT_EQ(store->explorerProjectId(QString("F")), "F");
  EXPECT_EQ(store->rightPanelRoute(), RightPanelRoute::explorer);
  QFile::remove(path);
  QSignalSpy spy(store.get(), &WorkspaceStore::workspacesChanged);
  store->setExplorerProject(QString("P"));  // no active workspace: nothing changes or is written
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WorkspaceNavigatorTest, RestoreRealignsTheSelection) {
  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  const QUuid c = QUuid::createUuid();
  const QString outside = git.path("outside");
  QDir().mkpath(outside);
  const QList<QPair<QUuid, QString>> cards{{a, git.path("q")}, {b, viaLink(wt())}, {c, outside}};

  // Nothing restored: nothing changes, nothing is written.
  edit([](AppWorkspace& w) { w.focusedSessionId = QUuid(); });
  QFile::remove(path);
  store->alignNavigatorAfterRestore({});
  EXPECT_FALSE(QFile::exists(path));

  // The focused card wins over another selected worktree.
  edit([&](AppWorkspace& w) {
    w.focusedSessionId = b;
    w.selectedProjectId = "Q";
    w.selectedWorktreePath = git.path("q");
  });
  store->alignNavigatorAfterRestore(cards);
  EXPECT_EQ(stored().selectedProjectId, "P");
  EXPECT_EQ(stored().selectedWorktreePath, wt());
  EXPECT_EQ(stored().focusedSessionId, b);

  // A selection that still holds a restored card stays, even with the focus on a card gone.
  edit([&](AppWorkspace& w) {
    w.focusedSessionId = QUuid::createUuid();
    w.selectedProjectId = "P";
    w.selectedWorktreePath = viaLink(wt());
  });
  QFile::remove(path);
  store->alignNavigatorAfterRestore(cards);
  EXPECT_FALSE(QFile::exists(path));

  // Otherwise the first card's project and folder, and the focus on it.
  edit([&](AppWorkspace& w) {
    w.focusedSessionId = c;  // its folder lies in no project
    w.selectedWorktreePath = git.path("q");
  });
  store->alignNavigatorAfterRestore(cards);
  EXPECT_EQ(stored().selectedProjectId, "Q");
  EXPECT_EQ(stored().selectedWorktreePath, git.path("q"));
  EXPECT_EQ(stored().focusedSessionId, a);

  // A first card outside every project changes nothing.
  QFile::remove(path);
  edit([](AppWorkspace& w) {
    w.focusedSessionId.reset();
    w.selectedWorktreePath.reset();
  });
  store->alignNavigatorAfterRestore({{c, outside}, {a, git.path("q")}});
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(store->active()->focusedSessionId, std::nullopt);
}
