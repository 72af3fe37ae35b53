// The branch of the worktree rooted at a folder, on a real repository: the main checkout and a
// linked worktree match, also through a symbolic link; a subfolder and a detached worktree give
// none; a pinned root matches through a link too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "git_fixture.h"
#include "navigation/model/menus/worktree_branch_match.h"
#include "worktrees/repo_queries.h"

namespace {

TEST(WorktreeBranchMatch, MatchesExactRootsThroughLinks) {
  GitFixture git;
  const QString repo = git.makeRepo(QStringLiteral("demo"));
  git.git(repo, {"worktree", "add", "-q", "-b", "feature/x", git.path("wt-x")});
  git.git(repo, {"worktree", "add", "-q", "--detach", git.path("wt-d")});
  QDir().mkpath(git.path("wt-x/sub"));
  ASSERT_TRUE(QFile::link(git.root(), git.path("link")));
  const RepoProbe probe = GitWorktrees::probe(repo);
  ASSERT_TRUE(probe.repo());
  const GitRepo& found = *probe.repo();
  struct Case {
    QString folder;
    std::optional<QString> branch;
  };
  const std::vector<Case> cases = {
      {repo, QStringLiteral("main")},
      {git.path("wt-x"), QStringLiteral("feature/x")},
      {git.path("link/wt-x"), QStringLiteral("feature/x")},
      {git.path("link/demo/"), QStringLiteral("main")},
      {git.path("wt-x/sub"), std::nullopt},
      {git.path("wt-d"), std::nullopt},
      {git.path("elsewhere"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WorktreeBranchMatch::branchRootedAt(found, c.folder), c.branch) << c.folder.toStdString();
  EXPECT_TRUE(WorktreeBranchMatch::isPinned({git.path("link/demo")}, repo));
  EXPECT_FALSE(WorktreeBranchMatch::isPinned({git.path("wt-x")}, repo));
}

}  // namespace
