// The workspace store's changes: what each one tells its listeners, and the navigator's state
// written behind (once, after the changes, at destruction) without losing another writer's change.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QSignalSpy>
#include <QUuid>

#include "kit/file_stamp.h"
#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"
#include "support/test_env.h"

namespace {

class WorkspaceWriteBehindTest : public testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(folder("p"));
    QDir().mkpath(folder("q"));
    store = std::make_unique<WorkspaceStore>(path);
    store->addProject(folder("p"));
    projectId = store->active()->projects.first().id;
  }

  QString folder(const QString& name) const { return testenv::home() + QStringLiteral("/ws/") + name; }
  AppWorkspace stored() const {
    const auto payload = WorkspaceFile::decode(testenv::readFile(path));
    return payload && !payload->workspaces.isEmpty() ? payload->workspaces.first() : AppWorkspace{};
  }

  QString path = testenv::home() + QStringLiteral("/ws/workspaces.json");
  std::unique_ptr<WorkspaceStore> store;
  QString projectId;
};

}  // namespace

// Each change tells its listeners once, with the parts it altered; a change that alters nothing
// tells nothing and leaves the file as it was.
TEST_F(WorkspaceWriteBehindTest, EachChangeTellsOnceTheVeryPartsItAltered) {
  const QUuid card = QUuid::createUuid();
  struct Case {
    const char* what;
    std::function<void(WorkspaceStore&)> change;
    WorkspaceChange::Parts parts;
  };
  const std::vector<Case> cases = {
      {"select a worktree", [&](WorkspaceStore& s) { s.selectWorktree(folder("p"), projectId); }, WorkspaceChange::selection},
      {"the same again", [&](WorkspaceStore& s) { s.selectWorktree(folder("p"), projectId); }, {}},
      {"focus a card", [&](WorkspaceStore& s) { s.focusSession(card); }, WorkspaceChange::focus},
      {"a new worktree and its card",
       [&](WorkspaceStore& s) { s.activateNewWorktree(folder("q"), projectId, QUuid::createUuid()); },
       WorkspaceChange::selection | WorkspaceChange::focus},
      {"expand a worktree", [&](WorkspaceStore& s) { s.toggleWorktreeExpanded(projectId, folder("p")); },
       WorkspaceChange::navigator},
      {"the right panel", [](WorkspaceStore& s) { s.setRightPanelRoute(RightPanelRoute::sourceControl); },
       WorkspaceChange::panel},
      {"pin a root", [&](WorkspaceStore& s) { s.pinRepoRoot(folder("q")); }, WorkspaceChange::projects},
      {"pin it again", [&](WorkspaceStore& s) { s.pinRepoRoot(folder("q")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileStamp before = FileStamp::of(path);
    QSignalSpy told(store.get(), &WorkspaceStore::workspacesChanged);
    c.change(*store);
    if (!c.parts) {
      EXPECT_EQ(told.count(), 0);
      EXPECT_EQ(FileStamp::of(path), before);
      continue;
    }
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().value<WorkspaceChange::Parts>(), c.parts);
  }
  EXPECT_EQ(stored(), *store->active());  // written at once without `writeBehind`
}

TEST_F(WorkspaceWriteBehindTest, ChangesAreWrittenTogetherAfterTheLastOneAndAtDestruction) {
  store->writeBehind();
  const QUuid card = QUuid::createUuid();
  const FileStamp before = FileStamp::of(path);
  store->selectWorktree(folder("p"), projectId);
  store->focusSession(card);
  // Told at once, written later.
  EXPECT_EQ(store->active()->focusedSessionId, card);
  EXPECT_TRUE(store->hasUnwritten());
  EXPECT_EQ(FileStamp::of(path), before);
  ASSERT_TRUE(testenv::waitUntil([&] { return !store->hasUnwritten(); }));
  EXPECT_EQ(stored().selectedWorktreePath, store->active()->selectedWorktreePath);
  EXPECT_EQ(stored().focusedSessionId, card);

  // A change to the projects is written at once, with whatever waited.
  store->toggleProjectCollapsed(projectId);
  store->pinRepoRoot(folder("q"));
  EXPECT_FALSE(store->hasUnwritten());
  EXPECT_EQ(stored().collapsedProjectIds, QStringList{projectId});

  // What is still unwritten when the store goes is written then.
  store->focusSession(std::nullopt);
  ASSERT_TRUE(store->hasUnwritten());
  store.reset();
  EXPECT_EQ(stored().focusedSessionId, std::nullopt);
  EXPECT_EQ(WorkspaceStore(path).active()->focusedSessionId, std::nullopt);
}

// Another instance replaces the file while a change waits here: the write takes in its file and
// applies the waiting change again over it, so both survive, in the file and in memory.
TEST_F(WorkspaceWriteBehindTest, AnotherWritersChangeAndTheWaitingOneBothSurvive) {
  store->writeBehind();
  store->toggleWorktreeExpanded(projectId, folder("p"));
  store->selectWorktree(folder("p"), projectId);
  ASSERT_TRUE(store->hasUnwritten());
  {
    WorkspaceStore other(path);
    ASSERT_TRUE(other.addProject(folder("q")));
    other.setRightPanelRoute(RightPanelRoute::sourceControl);
  }
  store->flush();
  const AppWorkspace written = stored();
  EXPECT_EQ(written.projects.size(), 2);
  EXPECT_EQ(written.rightPanelRoute, RightPanelRoutes::rawValue(RightPanelRoute::sourceControl));
  EXPECT_EQ(written.expandedWorktreeKeys, QStringList{WorkspaceStore::worktreeKey(projectId, folder("p"))});
  EXPECT_EQ(written.selectedWorktreePath, store->active()->selectedWorktreePath);
  EXPECT_EQ(*store->active(), written);

  // The same when the other writer's file is noticed by the next change rather than by the write.
  store->focusSession(QUuid::createUuid());
  { WorkspaceStore(path).toggleProjectCollapsed(projectId); }
  store->toggleMergedSectionExpanded(projectId);
  EXPECT_EQ(store->active()->collapsedProjectIds, QStringList{projectId});
  store->flush();
  EXPECT_EQ(stored(), *store->active());
  EXPECT_TRUE(stored().focusedSessionId.has_value());
  EXPECT_EQ(stored().navigatorMergedExpandedProjectIds, QStringList{projectId});
}
