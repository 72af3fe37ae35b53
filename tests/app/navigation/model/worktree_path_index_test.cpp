// The index of worktree paths: entries found through a symbolic link, the main worktree offering
// no removal, and each path resolved once between two rebuilds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "navigation/model/worktree_path_index.h"

namespace {

RepoGroup::Row indexedRow(const QString& path, bool isMain) {
  RepoGroup::Row row;
  row.tree.path = path;
  row.tree.isMain = isMain;
  return row;
}

}  // namespace

TEST(WorktreePathIndexTest, FindsEntriesThroughLinksAndResolvesEachPathOnce) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString root = QDir(temp.path()).canonicalPath();
  const QString main = root + QStringLiteral("/demo");
  const QString tree = root + QStringLiteral("/wt-a");
  const QString link = root + QStringLiteral("/wt-a-link");
  ASSERT_TRUE(QDir().mkpath(main) && QDir().mkpath(tree));
  ASSERT_TRUE(QFile::link(tree, link));
  RepoGroup group;
  group.identity = main + QStringLiteral("/.git");
  group.mainRoot = main;
  group.worktrees = {indexedRow(main, true), indexedRow(tree, false)};

  AppWorkspace workspace;
  workspace.projects = {{QStringLiteral("P"), main, {}, QStringLiteral("demo"), false, {}}};
  NavigatorRow row;
  row.kind = NavigatorRowKind::worktree;
  row.projectId = QStringLiteral("P");
  row.worktreePath = link;

  WorktreePathIndex index;
  index.rebuild({group});
  EXPECT_EQ(index.rebuilds(), 1);
  const int afterRebuild = index.resolves();
  const std::optional<WorktreePathIndex::Bundle> bundle = index.bundle(row, workspace);
  ASSERT_TRUE(bundle.has_value()) << "a row reached through a link finds its entry";
  EXPECT_EQ(bundle->row.tree.path, tree);
  EXPECT_EQ(bundle->mainRoot, main);
  EXPECT_TRUE(index.hasRemoveOptions(row, workspace));
  EXPECT_EQ(index.worktreeKey(row), QStringLiteral("P|") + tree);
  const int afterFirstPass = index.resolves();
  for (int pass = 0; pass < 5; ++pass) {
    index.bundle(row, workspace);
    index.worktreeKey(row);
  }
  EXPECT_EQ(index.resolves(), afterFirstPass) << "later passes resolve nothing";
  EXPECT_EQ(afterFirstPass - afterRebuild, 1) << "only the link was new";

  row.worktreePath = main;
  EXPECT_FALSE(index.hasRemoveOptions(row, workspace)) << "the main worktree";
  row.worktreePath = root + QStringLiteral("/elsewhere");
  EXPECT_FALSE(index.bundle(row, workspace).has_value());
  row.worktreePath = link;
  row.projectId = QStringLiteral("other");
  EXPECT_FALSE(index.bundle(row, workspace).has_value()) << "a project no longer in the workspace";
  EXPECT_FALSE(index.bundle(row, std::nullopt).has_value());
  row.projectId.reset();
  EXPECT_EQ(index.worktreeKey(row), std::nullopt);

  index.rebuild({});
  row.projectId = QStringLiteral("P");
  EXPECT_FALSE(index.bundle(row, workspace).has_value()) << "a rebuild drops what the store no longer lists";
  EXPECT_GT(index.resolves(), afterFirstPass) << "and resolves again after it";
}
