// The navigator rows' own watch: which worktrees a changed path concerns (a table over a
// repository with a linked and a nested worktree and a second repository), and the watch over
// real repositories: an edit, a file in a folder made after the walk, a commit made outside and a
// deletion each reach the row's count; off screen nothing is watched, and coming back on screen
// counts what changed meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "git_fixture.h"
#include "navigation/model/worktree_row_watch.h"
#include "support/test_env.h"
#include "worktrees/worktree_store.h"

namespace {

RepoGroup::Row listedRow(const QString& path, bool isMain = false, bool prunable = false) {
  RepoGroup::Row made;
  made.tree.path = path;
  made.tree.isMain = isMain;
  if (prunable) made.tree.prunable = QString();
  return made;
}

QList<RepoGroup> scene() {
  RepoGroup proj;
  proj.identity = proj.mainRoot = "/w/proj";
  proj.worktrees = {listedRow("/w/proj", true), listedRow("/w/proj-feat"), listedRow("/w/proj/.trees/nested"),
                    listedRow("/w/gone", false, true)};
  RepoGroup lib;
  lib.identity = lib.mainRoot = "/w/lib";
  lib.worktrees = {listedRow("/w/lib", true)};
  return {proj, lib};
}

TEST(WorktreeRowWatchPaths, ARowsRootsAndTheWorktreesAChangeConcerns) {
  EXPECT_EQ(WorktreeRowWatch::rootsOf(scene()),
            (QStringList{"/w/lib", "/w/proj", "/w/proj-feat", "/w/proj/.trees/nested"}));
  struct Case {
    QStringList paths;
    QStringList touched;
  };
  const QStringList wholeProj{"/w/proj", "/w/proj-feat", "/w/proj/.trees/nested"};
  for (const Case& c : {
           Case{{"/w/proj/README.md"}, {"/w/proj"}},
           Case{{"/w/proj-feat/src/a.c"}, {"/w/proj-feat"}},
           // The innermost worktree owns a path below a nested one.
           Case{{"/w/proj/.trees/nested/x"}, {"/w/proj/.trees/nested"}},
           // The shared git folder: its index, its refs and a linked worktree's own folder.
           Case{{"/w/proj/.git/index"}, wholeProj},
           Case{{"/w/proj/.git/refs/heads/main"}, wholeProj},
           Case{{"/w/proj/.git/worktrees/proj-feat/index"}, wholeProj},
           // A linked worktree's ".git" is a file of that worktree.
           Case{{"/w/proj-feat/.git"}, {"/w/proj-feat"}},
           // A name that only starts like a worktree, a prunable row's folder, nothing listed.
           Case{{"/w/proj-featx/a", "/w/gone/a", "/elsewhere/b"}, {}},
           // Several changes: each worktree once, in row order.
           Case{{"/w/lib/a", "/w/proj-feat/b", "/w/lib/c", "/w/proj/d"}, {"/w/proj", "/w/proj-feat", "/w/lib"}},
       }) {
    SCOPED_TRACE(c.paths.join(' ').toStdString());
    EXPECT_EQ(WorktreeRowWatch::worktreesTouchedBy(scene(), c.paths), c.touched);
  }
}

class WorktreeRowWatchTest : public ::testing::Test {
 protected:
  int dirty(const QString& path) const {
    for (const RepoGroup& group : store.repos())
      for (const RepoGroup::Row& each : group.worktrees)
        if (each.tree.path == path && each.status) return each.status->dirty;
    return -1;
  }
  bool waitFor(const std::function<bool()>& done) {
    return testenv::waitUntil(
        [&] {
          QCoreApplication::processEvents();
          return done();
        },
        kGitWorkWait);
  }
  bool waitForDirty(const QString& path, int count) { return waitFor([&] { return dirty(path) == count; }); }
  bool onScreenAndReady(WorktreeRowWatch& watch) {
    bool ready = false;
    QObject::connect(&watch, &WorktreeRowWatch::watchReady, &watch, [&ready] { ready = true; });
    watch.setOnScreen(true);
    return waitFor([&] { return ready; });
  }

  GitFixture git;
  WorktreeStore store;
};

TEST_F(WorktreeRowWatchTest, EditsCommitsAndDeletionsReachTheRowsOfEveryWorktree) {
  const QString proj = git.makeRepo("proj");
  const QString lib = git.makeRepo("lib");
  const QString feat = git.path("proj-feat");
  git.git(proj, {"worktree", "add", "-q", "-b", "feat", feat});
  GitFixture::write(feat + "/node_modules/dep/index.js", "untracked\n");
  store.refresh({proj, lib}, true);
  ASSERT_TRUE(waitFor([&] { return dirty(proj) == 0 && dirty(feat) == 1 && dirty(lib) == 0; }));
  WorktreeRowWatch watch(&store);
  ASSERT_TRUE(onScreenAndReady(watch));
  EXPECT_EQ(watch.roots(), (QStringList{lib, proj, feat}));
  EXPECT_GT(watch.watchCount(), 3);

  GitFixture::write(lib + "/new.txt", "new\n");
  EXPECT_TRUE(waitForDirty(lib, 1));
  GitFixture::write(feat + "/src/deep/a.txt", "made below a folder made after the walk\n");
  EXPECT_TRUE(waitForDirty(feat, 2));
  // A commit made outside touches only the git folder.
  git.git(feat, {"add", "src"});
  git.git(feat, {"commit", "-q", "-m", "a"});
  EXPECT_TRUE(waitForDirty(feat, 1));
  ASSERT_TRUE(QFile::remove(lib + "/new.txt"));
  EXPECT_TRUE(waitForDirty(lib, 0));
}

TEST_F(WorktreeRowWatchTest, OffScreenNothingIsWatchedAndComingBackCountsWhatChangedMeanwhile) {
  const QString proj = git.makeRepo("proj");
  store.refresh({proj}, true);
  ASSERT_TRUE(waitForDirty(proj, 0));
  WorktreeRowWatch watch(&store);
  EXPECT_EQ(watch.descriptor(), -1);
  ASSERT_TRUE(onScreenAndReady(watch));
  EXPECT_GE(watch.descriptor(), 0);
  watch.setOnScreen(false);
  EXPECT_EQ(watch.descriptor(), -1);
  EXPECT_EQ(watch.watchCount(), 0);
  GitFixture::write(proj + "/while-away.txt", "x\n");
  watch.setOnScreen(true);
  EXPECT_TRUE(waitForDirty(proj, 1));
}

}  // namespace
