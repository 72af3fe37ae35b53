// Repository identity over real git repositories, with a counted probe and a settable clock.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "git_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_identity.h"
#include "worktrees/repo_queries.h"
#include "support/test_env.h"
#include "workspace_fixture.h"

using namespace std::chrono_literals;

namespace {

class RepoIdentityTest : public testing::Test {
 protected:
  void TearDown() override { GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git")); }

  // Asks until `changes` cache writes have landed.
  bool waitForChanges(int changes) {
    return testenv::waitUntil([&] { return spy.count() >= changes; }, kGitWorkWait);
  }

  GitFixture git;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::chrono::milliseconds now{100000};
  int clockReads = 0;  // a failure that lands notes its time
  RepoIdentity identity{[this](const QString& path) {
                          ++started;
                          RepoProbe probe = GitWorktrees::probe(path);
                          ++finished;
                          return probe;
                        },
                        [this] {
                          ++clockReads;
                          return now;
                        }};
  QSignalSpy spy{&identity, &RepoIdentity::changed};
};

}  // namespace

TEST_F(RepoIdentityTest, AMissAnswersAtOnceAndOneProbeFillsTheCache) {
  const workspacetest::RepoWithWorktrees repo(git);
  const QString link = testenv::home() + QStringLiteral("/link");
  QFile::link(repo.main, link);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(identity.key(i % 2 ? link + "/" : repo.main), repo.main);
  EXPECT_FALSE(identity.isRepo(repo.main));
  ASSERT_TRUE(waitForChanges(1));
  QTest::qWait(200);  // time for a second probe to show, were one started
  EXPECT_EQ(started.load(), 1);

  const QString common = repo.main + QStringLiteral("/.git");
  EXPECT_EQ(identity.key(link), common);
  EXPECT_EQ(identity.key(repo.main), common);
  EXPECT_TRUE(identity.isRepo(link));
  // The linked worktree is another path, so another probe, and the same key.
  EXPECT_EQ(identity.key(repo.one), repo.one);
  ASSERT_TRUE(waitForChanges(2));
  EXPECT_EQ(identity.key(repo.one), common);
  EXPECT_EQ(started.load(), 2);
}

TEST_F(RepoIdentityTest, IsWorktreeMeansInsideALinkedWorktree) {
  const workspacetest::RepoWithWorktrees repo(git);
  QDir().mkpath(repo.main + "/src");
  QDir().mkpath(repo.one + "/src");
  const QString bare = git.path(QStringLiteral("bare.git"));
  git.git(git.root(), {"clone", "-q", "--bare", repo.main, bare});
  const QString bareTree = git.path(QStringLiteral("bare-tree"));
  git.git(bare, {"worktree", "add", "-q", "-b", "side", bareTree, "main"});
  const QString outside = git.path(QStringLiteral("plain"));
  QDir().mkpath(outside);

  const struct {
    const char* name;
    QString path;
    bool repo;
    bool worktree;
  } cases[] = {
      {"main checkout", repo.main, true, false},
      {"linked worktree", repo.one, true, true},
      {"subfolder of the main checkout", repo.main + "/src", true, false},
      {"subfolder of a linked worktree", repo.one + "/src", true, true},
      {"worktree of a bare repository", bareTree, true, false},
      {"outside any repository", outside, false, false},
  };
  for (const auto& c : cases) EXPECT_FALSE(identity.isWorktree(c.path)) << c.name;  // all misses
  ASSERT_TRUE(waitForChanges(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(identity.isRepo(c.path), c.repo);
    EXPECT_EQ(identity.isWorktree(c.path), c.worktree);
  }
  EXPECT_EQ(identity.key(bareTree), bare);
  EXPECT_EQ(identity.key(outside), outside);
  EXPECT_EQ(started.load(), static_cast<int>(std::size(cases)));
}

TEST_F(RepoIdentityTest, AFolderOutsideRepositoriesIsNeverProbedAgain) {
  const QString outside = git.path(QStringLiteral("plain"));
  QDir().mkpath(outside);
  identity.key(outside);
  ASSERT_TRUE(waitForChanges(1));
  now += 3600s;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(identity.key(outside), outside);
    EXPECT_FALSE(identity.isRepo(outside));
  }
  // Even once it becomes a repository, the answer stays for the run.
  git.git(outside, {"init", "-q"});
  EXPECT_FALSE(identity.isRepo(outside));
  QTest::qWait(300);
  EXPECT_EQ(started.load(), 1);
}

TEST_F(RepoIdentityTest, AFailedProbeIsRetriedOnlyFiveSecondsLater) {
  const QString repo = git.makeRepo(QStringLiteral("repo"));
  const QString failing = git.path(QStringLiteral("failing-git"));
  GitFixture::writeScript(failing, "echo 'fatal: disk on fire' >&2\nexit 1");
  GitWorktrees::setGitPath(failing);

  EXPECT_EQ(identity.key(repo), repo);
  ASSERT_TRUE(testenv::waitUntil([&] { return finished.load() == 1; }, kGitWorkWait));
  // The failure lands on the main thread and notes the time it failed (the clock's first read):
  // the clock moves on only after it.
  ASSERT_TRUE(testenv::waitUntil([&] { return clockReads > 0; }, kGitWorkWait));
  EXPECT_EQ(spy.count(), 0);  // a failure writes no cache entry

  now += 4999ms;
  EXPECT_EQ(identity.key(repo), repo);
  EXPECT_FALSE(identity.isRepo(repo));
  EXPECT_FALSE(identity.isWorktree(repo));
  QTest::qWait(300);
  EXPECT_EQ(started.load(), 1);
  now += 1ms;
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  identity.key(repo);
  ASSERT_TRUE(testenv::waitUntil([&] { return started.load() == 2; }, kGitWorkWait));
  ASSERT_TRUE(waitForChanges(1));
  EXPECT_EQ(identity.key(repo), repo + QStringLiteral("/.git"));
}
