// A worktree's move in its project's manual order, over real folders so that links resolve; and
// the drop's store call over a real repository, its worktree store and the workspace file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/reorder/navigator_drop_performer.h"
#include "navigation/model/reorder/worktree_order_move.h"
#include "repo_scene.h"
#include "support/test_env.h"

namespace {

using E = NavigatorDropEdge;

TEST(WorktreeOrderMoveTest, TheSourceLandsAboveOrBelowTheTargetOrNothingChanges) {
  const QString root = testenv::home() + QStringLiteral("/order");
  for (const char* folder : {"main", "a", "b"}) ASSERT_TRUE(QDir().mkpath(root + "/" + folder));
  ASSERT_TRUE(QFile::link(root + "/a", root + "/a-link"));
  const QString main = Paths::canonical(root + "/main");
  const QString a = Paths::canonical(root + "/a");
  const QString b = Paths::canonical(root + "/b");
  const QStringList current = {main, a, b};
  struct Case {
    const char* name;
    QStringList current;
    QString source;
    QString target;
    E edge;
    std::optional<QStringList> expected;
  };
  const Case cases[] = {
      {"below the last one: at the end", current, a, b, E::below, QStringList{main, b, a}},
      {"above the first one", current, b, main, E::above, QStringList{b, main, a}},
      {"named through a link", current, root + "/a-link", main, E::above, QStringList{a, main, b}},
      {"on itself", current, a, root + "/a-link", E::below, std::nullopt},
      {"where it already is", current, a, main, E::below, std::nullopt},
      {"a source the order does not name", current, root + "/elsewhere", main, E::above, std::nullopt},
      {"a target the order does not name", current, a, root + "/elsewhere", E::above, std::nullopt},
      {"an empty order", {}, a, b, E::below, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WorktreeOrderMove::moved(c.current, c.source, c.target, c.edge), c.expected);
  }
}

class NavigatorDropPerformerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.build());
    project = scene.workspaces->addProject(scene.demo());
    ASSERT_TRUE(project);
  }
  NavigatorDropPerformer performer(std::function<bool(const QUuid&, const QUuid&, bool)> reorder = {}) {
    return NavigatorDropPerformer(
        {scene.workspaces.get(), [this] { return scene.worktrees->repos(); }, std::move(reorder), {}, {}});
  }
  QStringList shownOrder() const {
    return WorktreeOrderMove::canonicalOrder(NavigatorRowBuilder::sortedWorktrees(
        NavigatorRowBuilder::worktrees(*project, scene.worktrees->repos()),
        scene.workspaces->navigatorWorktreeOrder(project->id)));
  }

  RepoScene scene;
  std::optional<WorkspaceProject> project;
};

TEST_F(NavigatorDropPerformerTest, AWorktreeMovedBelowTheLastIsStoredLastWithEveryNodeNamed) {
  const QStringList before = shownOrder();
  ASSERT_GE(before.size(), 3);
  const QString moved = scene.wt9Link();  // through a link: stored as the resolved path
  ASSERT_NE(before.last(), Paths::canonical(moved));
  performer().perform(NavigatorMoveWorktreeCall{moved, project->id, before.last(), E::below});
  const std::optional<QStringList> stored = scene.workspaces->navigatorWorktreeOrder(project->id);
  ASSERT_TRUE(stored);
  QStringList expected = before;
  expected.removeOne(Paths::canonical(moved));
  expected.append(Paths::canonical(moved));
  EXPECT_EQ(*stored, expected);
  EXPECT_EQ(shownOrder(), expected) << "the display sort follows the stored order exactly";

  // The file holds it; an unchanged move writes nothing.
  WorkspaceStore reread(testenv::home() + QStringLiteral("/scene/workspaces.json"));
  EXPECT_EQ(reread.navigatorWorktreeOrder(project->id), stored);
  QSignalSpy writes(scene.workspaces.get(), &WorkspaceStore::workspacesChanged);
  performer().perform(NavigatorMoveWorktreeCall{moved, project->id, moved, E::above});
  performer().perform(NavigatorMoveWorktreeCall{moved, QStringLiteral("no-such-project"), before.first(), E::above});
  EXPECT_EQ(writes.count(), 0);
}

TEST_F(NavigatorDropPerformerTest, CardsAndProjectsGoToTheirStores) {
  std::vector<std::tuple<QUuid, QUuid, bool>> reordered;
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  performer([&](const QUuid& id, const QUuid& target, bool after) {
    reordered.emplace_back(id, target, after);
    return true;
  }).perform(NavigatorReorderSessionCall{a, b, true});
  ASSERT_EQ(reordered.size(), 1u);
  EXPECT_EQ(reordered[0], std::make_tuple(a, b, true));

  const QString other = scene.git.makeRepo(QStringLiteral("other"));
  const std::optional<WorkspaceProject> second = scene.workspaces->addProject(other);
  ASSERT_TRUE(second);
  performer().perform(NavigatorMoveProjectCall{second->id, project->id, false});
  const QList<WorkspaceProject> projects = scene.workspaces->active()->projects;
  ASSERT_EQ(projects.size(), 2);
  EXPECT_EQ(projects[0].id, second->id);
  EXPECT_EQ(projects[1].id, project->id);
}

}  // namespace
