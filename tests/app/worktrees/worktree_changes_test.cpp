// Creating and removing worktrees and deleting branches in real repositories.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>

#include "git_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/git_write_queue.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "support/test_env.h"

using namespace GitWorktrees;

namespace {

MaterializeResult materialized(const WorktreeIntent& intent) {
  QObject context;
  std::optional<MaterializeResult> result;
  materialize(intent, &context, [&](MaterializeResult r) { result = r; });
  EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, kGitWorkWait));
  return result.value_or(GitFailure{});
}

ChangeResult removed(const QString& path, const QString& mainRoot, bool force) {
  QObject context;
  std::optional<ChangeResult> result;
  remove(path, mainRoot, force, &context, [&](ChangeResult r) { result = r; });
  EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, kGitWorkWait));
  return result.value_or(GitFailure{});
}

ChangeResult branchDeleted(const QString& name, const QString& mainRoot) {
  QObject context;
  std::optional<ChangeResult> result;
  deleteBranch(name, mainRoot, &context, [&](ChangeResult r) { result = r; });
  EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, kGitWorkWait));
  return result.value_or(GitFailure{});
}

GitFailure failureOf(const MaterializeResult& result) {
  const GitFailure* failure = std::get_if<GitFailure>(&result);
  return failure ? *failure : GitFailure{GitFailure::Kind::git, QStringLiteral("<succeeded>")};
}

class WorktreeChanges : public testing::Test {
 protected:
  GitFixture fixture;
  QString main = fixture.makeRepo(QStringLiteral("src/app"));
};

}  // namespace

TEST_F(WorktreeChanges, ANewBranchGetsAWorktreeBesideTheRepository) {
  const MaterializeResult result = materialized(WorktreeIntent::newBranch(main, "feature/login", "main"));
  const QString expected = fixture.path(QStringLiteral("src/app-worktrees/feature-login"));
  EXPECT_EQ(result, MaterializeResult(MaterializedWorktree{expected, true}));
  const QString listed = fixture.git(main, {"worktree", "list", "--porcelain"});
  EXPECT_TRUE(listed.contains(QStringLiteral("worktree ") + expected + QLatin1Char('\n')));
  EXPECT_TRUE(listed.contains(QStringLiteral("branch refs/heads/feature/login")));
  // Asked again: the branch now exists.
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::newBranch(main, "feature/login", "main"))),
            (GitFailure{GitFailure::Kind::branchExists, QStringLiteral("feature/login")}));
}

TEST_F(WorktreeChanges, ReferencesThatLookLikeOptionsAreRefusedBeforeAnyProcess) {
  setGitPath(fixture.path(QStringLiteral("no-git")));  // any process would fail otherwise
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::newBranch(main, "topic", "-x"))),
            (GitFailure{GitFailure::Kind::invalidBranchName, QStringLiteral("-x")}));
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::existingBranch(main, "--orphan"))),
            (GitFailure{GitFailure::Kind::invalidBranchName, QStringLiteral("--orphan")}));
  EXPECT_EQ(branchDeleted(QStringLiteral("-D"), main),
            ChangeResult(GitFailure{GitFailure::Kind::invalidBranchName, QStringLiteral("-D")}));
  setGitPath(QStringLiteral("/usr/bin/git"));
}

TEST_F(WorktreeChanges, RefusalsOfANewBranchComeInOrder) {
  struct Case {
    WorktreeIntent intent;
    GitFailure failure;
  };
  const QString plain = fixture.path(QStringLiteral("plain"));
  QDir().mkpath(plain);
  const Case cases[] = {
      {WorktreeIntent::newBranch(plain, "topic", "main"), {GitFailure::Kind::notARepository, plain}},
      {WorktreeIntent::newBranch(main, "main..x", "main"), {GitFailure::Kind::invalidBranchName, "main..x"}},
      {WorktreeIntent::newBranch(main, "main", "main"), {GitFailure::Kind::branchExists, "main"}},
      {WorktreeIntent::newBranch(main, "topic", "no-such-base"), {GitFailure::Kind::git, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intent.branch.toStdString());
    GitFailure failure = failureOf(materialized(c.intent));
    if (c.failure.kind == GitFailure::Kind::git) {
      EXPECT_FALSE(failure.payload.isEmpty());
      failure.payload.clear();
    }
    EXPECT_EQ(failure, c.failure);
  }
}

TEST_F(WorktreeChanges, AnExistingBranchReusesItsCheckout) {
  fixture.git(main, {"branch", "topic"});
  fixture.git(main, {"branch", "idle"});
  const QString linked = fixture.path(QStringLiteral("elsewhere"));
  fixture.git(main, {"worktree", "add", "-q", linked, "topic"});
  EXPECT_EQ(materialized(WorktreeIntent::existingBranch(main, "topic")), MaterializeResult(MaterializedWorktree{linked, false}));
  EXPECT_EQ(materialized(WorktreeIntent::existingBranch(main, "main")), MaterializeResult(MaterializedWorktree{main, false}));
  const QString idle = fixture.path(QStringLiteral("src/app-worktrees/idle"));
  EXPECT_EQ(materialized(WorktreeIntent::existingBranch(main, "idle")), MaterializeResult(MaterializedWorktree{idle, true}));
  // Not a local branch: git decides.
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::existingBranch(main, "nowhere"))).kind, GitFailure::Kind::git);
}

TEST_F(WorktreeChanges, TwoNamesForOneFolderRunInTurnAndTheSecondFindsItOccupied) {
  QObject context;
  std::optional<MaterializeResult> first, second;
  materialize(WorktreeIntent::newBranch(main, "feature/a", "main"), &context, [&](MaterializeResult r) { first = r; });
  materialize(WorktreeIntent::newBranch(main, "feature-a", "main"), &context, [&](MaterializeResult r) { second = r; });
  ASSERT_TRUE(testenv::waitUntil([&] { return first && second; }, kGitWorkWait));
  const QString destination = fixture.path(QStringLiteral("src/app-worktrees/feature-a"));
  EXPECT_EQ(*first, MaterializeResult(MaterializedWorktree{destination, true}));
  EXPECT_EQ(failureOf(*second), (GitFailure{GitFailure::Kind::destinationOccupied, destination}));
  // The worktree of the very branch asked for is reused.
  EXPECT_EQ(materialized(WorktreeIntent::existingBranch(main, "feature/a")),
            MaterializeResult(MaterializedWorktree{destination, false}));
}

TEST_F(WorktreeChanges, AnUnrelatedFolderAtTheDestinationIsLeftAlone) {
  const QString destination = fixture.path(QStringLiteral("src/app-worktrees/topic"));
  GitFixture::write(destination + QStringLiteral("/keep"), "mine");
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::newBranch(main, "topic", "main"))),
            (GitFailure{GitFailure::Kind::destinationOccupied, destination}));
  EXPECT_EQ(testenv::readFile(destination + QStringLiteral("/keep")), QByteArray("mine"));
}

TEST_F(WorktreeChanges, WithoutGit) {
  setGitPath(fixture.path(QStringLiteral("no-git")));
  EXPECT_EQ(failureOf(materialized(WorktreeIntent::newBranch(main, "topic", "main"))).kind, GitFailure::Kind::unavailable);
  const ChangeResult removal = removed(fixture.path(QStringLiteral("x")), main, false);
  setGitPath(QStringLiteral("/usr/bin/git"));
  ASSERT_TRUE(removal.has_value());
  EXPECT_EQ(removal->kind, GitFailure::Kind::git);
  EXPECT_FALSE(removal->payload.isEmpty());
}

TEST_F(WorktreeChanges, RemovalNeedsForceForChanges_BranchDeletionIsTheSafeOne) {
  const QString path = std::get<MaterializedWorktree>(materialized(WorktreeIntent::newBranch(main, "topic", "main"))).path;
  fixture.commit(path, QStringLiteral("work"), QStringLiteral("work"));
  GitFixture::write(path + QStringLiteral("/dirty"), "x");
  const ChangeResult refused = removed(path, main, false);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->kind, GitFailure::Kind::git);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(removed(path, main, true), ChangeResult());
  EXPECT_FALSE(QFileInfo::exists(path));

  const ChangeResult unmerged = branchDeleted(QStringLiteral("topic"), main);
  ASSERT_TRUE(unmerged.has_value());
  EXPECT_EQ(unmerged->kind, GitFailure::Kind::git);
  fixture.git(main, {"branch", "merged"});
  EXPECT_EQ(branchDeleted(QStringLiteral("merged"), main), ChangeResult());
}

TEST_F(WorktreeChanges, AGitThatCrashesIsAGitFailureNotATimeout) {
  const QString crashing = fixture.path(QStringLiteral("crashing-git"));
  GitFixture::writeScript(crashing, "kill -9 $$");
  setGitPath(crashing);
  const ChangeResult removal = removed(fixture.path(QStringLiteral("x")), main, false);
  setGitPath(QStringLiteral("/usr/bin/git"));
  EXPECT_EQ(removal, ChangeResult(GitFailure{GitFailure::Kind::git, QStringLiteral("ended by signal 9")}));
}

TEST(GitWriteQueue, OneRepositoryAtATime_DifferentRepositoriesTogether) {
  GitFixture fixture;
  QDir().mkpath(fixture.path(QStringLiteral("a")));
  QDir().mkpath(fixture.path(QStringLiteral("b")));
  QFile::link(fixture.path(QStringLiteral("a")), fixture.path(QStringLiteral("a-link")));
  std::atomic<int> inA{0}, peakA{0}, inAny{0}, peakAny{0};
  const auto track = [](std::atomic<int>& in, std::atomic<int>& peak) {
    const int now = ++in;
    int seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
  };
  std::atomic<bool> bCounted{false};
  QObject context;
  int done = 0;
  // Six tasks on "a" under two spellings, one on "b" that waits until it overlapped an "a" task.
  // An "a" task stays in until the "b" task has counted itself (or 10 s pass), so that a "b" task
  // started late on a loaded machine still meets one.
  for (int i = 0; i < 6; ++i) {
    const QString key = fixture.path(i % 2 ? QStringLiteral("a-link") : QStringLiteral("a/"));
    GitWriteQueue::shared().serialize(key, &context, [&] {
      track(inA, peakA);
      track(inAny, peakAny);
      QElapsedTimer held;
      held.start();
      while (!bCounted.load() && held.elapsed() < 10000) QThread::msleep(2);
      QThread::msleep(60);
      --inA;
      --inAny;
      return 0;
    }, [&done](int) { ++done; });
  }
  GitWriteQueue::shared().serialize(fixture.path(QStringLiteral("b")), &context, [&] {
    track(inAny, peakAny);
    bCounted = true;
    QElapsedTimer waited;
    waited.start();
    while (peakAny.load() < 2 && waited.elapsed() < 5000) QThread::msleep(2);
    --inAny;
    return 0;
  }, [&done](int) { ++done; });
  ASSERT_TRUE(testenv::waitUntil([&] { return done == 7; }, kGitWorkWait));
  EXPECT_EQ(peakA.load(), 1);
  EXPECT_EQ(peakAny.load(), 2);
}
