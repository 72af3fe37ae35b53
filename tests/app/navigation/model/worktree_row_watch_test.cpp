// The one watch of the disk: which worktrees a changed path concerns (a table over a repository
// with a linked and a nested worktree and a second repository), which changes list the worktrees
// again and which followed folders and directories they touch, and the watch over real
// repositories: an edit, a file in a folder made after the walk, a commit made outside and a
// deletion each reach the row's count and the store's word to the file views; a worktree added
// or removed outside is listed without a refresh; a tree over the budget beside a small
// repository leaves the small one fully watched and is itself followed at an interval; off screen
// nothing is watched, and coming back on screen counts what changed meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
           // git's lock files tell nothing until renamed in place; a worktree's own ".lock" file
           // is a file like any other.
           Case{{"/w/proj/.git/index.lock", "/w/proj/.git/refs/heads/main.lock"}, {}},
           Case{{"/w/proj/.git/worktrees/proj-feat/index.lock"}, {}},
           Case{{"/w/proj/.git/index.lock", "/w/proj/.git/index"}, wholeProj},
           Case{{"/w/proj-feat/Cargo.lock"}, {"/w/proj-feat"}},
           // A name that only starts like a worktree, a prunable row's folder, nothing listed.
           Case{{"/w/proj-featx/a", "/w/gone/a", "/elsewhere/b"}, {}},
           // Several changes: each worktree once, in row order.
           Case{{"/w/lib/a", "/w/proj-feat/b", "/w/lib/c", "/w/proj/d"}, {"/w/proj", "/w/proj-feat", "/w/lib"}},
       }) {
    SCOPED_TRACE(c.paths.join(' ').toStdString());
    EXPECT_EQ(WorktreeRowWatch::worktreesTouchedBy(scene(), c.paths), c.touched);
  }
}

TEST(WorktreeRowWatchPaths, WhichChangesListTheWorktreesAgainAndWhichFoldersAndDirectoriesTheyTouch) {
  struct Case {
    QString path;
    bool relists;
  };
  for (const Case& c : {
           // A linked worktree's folder in the git folder made or removed, the folder of them all.
           Case{"/w/proj/.git/worktrees/wt2", true},
           Case{"/w/proj/.git/worktrees", true},
           Case{"/w/lib/.git/worktrees/side", true},
           // The files the list reads: where the worktree is and whether it is locked.
           Case{"/w/proj/.git/worktrees/wt2/gitdir", true},
           Case{"/w/proj/.git/worktrees/wt2/locked", true},
           // A linked worktree's own index and refs change at every stage and commit.
           Case{"/w/proj/.git/worktrees/wt2/index", false},
           Case{"/w/proj/.git/worktrees/wt2/logs/HEAD", false},
           Case{"/w/proj/.git/index", false},
           Case{"/w/proj/src/worktrees/x", false},
           Case{"/w/proj-feat/.git", false},
           Case{"/w/unlisted/.git/worktrees/x", false},
       }) {
    EXPECT_EQ(WorktreeRowWatch::listTouchedBy(scene(), {c.path}), c.relists) << c.path.toStdString();
  }
  EXPECT_EQ(WorktreeRowWatch::foldersTouchedBy({"/f/notes", "/f/other", "/f/empty"},
                                               {"/f/other/x", "/f/notesx/b", "/f/notes/a.txt", "/f/other/y"}),
            (QStringList{"/f/notes", "/f/other"}));
  EXPECT_EQ(WorktreeRowWatch::directoriesOf({"/w/proj/src/a.c", "/w/proj/src/b.c", "/w/proj/README", "/top"}),
            (QSet<QString>{"/w/proj/src", "/w/proj", "/"}));
  EXPECT_EQ(WorktreeRowWatch::rootsOf(scene(), {"/f/notes", "/w/lib"}),
            (QStringList{"/f/notes", "/w/lib", "/w/proj", "/w/proj-feat", "/w/proj/.trees/nested"}));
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
  const RepoGroup::Row* row(const QString& path) const {
    for (const RepoGroup& group : store.repos())
      for (const RepoGroup::Row& each : group.worktrees)
        if (each.tree.path == path) return &each;
    return nullptr;
  }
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
  // Every folder watched: nothing is asked again at an interval, and no row says otherwise.
  EXPECT_TRUE(watch.partialRoots().isEmpty());
  EXPECT_FALSE(row(proj)->followedLoosely);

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

// What the store tells the file views of each kind of change: the worktree and the folder that
// holds what changed, a stage made outside as a change of the git folder (every worktree of the
// repository), and the changes of a dependency folder or an object store not at all.
TEST_F(WorktreeRowWatchTest, TheStoreTellsTheFileViewsTheFolderHoldingEachKindOfChange) {
  const QString proj = git.makeRepo("proj");
  GitFixture::write(proj + "/src/a.txt", "a\n");
  GitFixture::write(proj + "/src/gone.txt", "g\n");
  QDir().mkpath(proj + "/src/deep");
  GitFixture::write(proj + "/node_modules/x/i.js", "i\n");
  git.git(proj, {"add", "src"});
  git.git(proj, {"commit", "-q", "-m", "src"});
  store.refresh({proj}, true);
  ASSERT_TRUE(waitForDirty(proj, 1));
  QList<QPair<QStringList, QSet<QString>>> told;
  QObject::connect(&store, &WorktreeStore::diskChanged, &store,
                   [&told](const QStringList& worktrees, const QSet<QString>& directories) { told.append({worktrees, directories}); });
  WorktreeRowWatch watch(&store);
  ASSERT_TRUE(onScreenAndReady(watch));
  struct Case {
    const char* name;
    std::function<void()> change;
    QString directory;  // the folder told, below the repository
  };
  const Case cases[] = {
      {"saving a file", [&] { GitFixture::write(proj + "/src/a.txt", "b\n"); }, "src"},
      {"deleting a file", [&] { QFile::remove(proj + "/src/gone.txt"); }, "src"},
      {"making a folder", [&] { QDir().mkpath(proj + "/src/deep/new"); }, "src/deep"},
      {"staging outside", [&] { git.git(proj, {"add", "src/a.txt"}); }, ".git"},
  };
  for (const Case& c : cases) {
    told.clear();
    c.change();
    EXPECT_TRUE(waitFor([&] {
      for (const auto& [worktrees, directories] : told)
        if (worktrees == QStringList{proj} && directories.contains(proj + "/" + c.directory)) return true;
      return false;
    })) << c.name;
  }
  told.clear();
  GitFixture::write(proj + "/node_modules/x/i.js", "j\n");
  GitFixture::write(proj + "/.git/objects/ab", "o\n");
  GitFixture::write(proj + "/marker.txt", "m\n");
  ASSERT_TRUE(waitFor([&] {
    for (const auto& each : told)
      if (each.second.contains(proj)) return true;
    return false;
  }));
  for (const auto& [worktrees, directories] : told) {
    EXPECT_FALSE(directories.contains(proj + "/node_modules/x")) << "a dependency folder is not watched";
    EXPECT_FALSE(directories.contains(proj + "/.git/objects")) << "nor the object store";
  }
}

// `git worktree add` and `git worktree remove` run in a terminal: the store lists the worktrees
// again by itself, so the row comes and goes without the toolbar's refresh.
TEST_F(WorktreeRowWatchTest, AWorktreeAddedOrRemovedOutsideIsListedWithoutARefresh) {
  const QString proj = git.makeRepo("proj");
  store.refresh({proj}, true);
  ASSERT_TRUE(waitForDirty(proj, 0));
  WorktreeRowWatch watch(&store);
  ASSERT_TRUE(onScreenAndReady(watch));
  const QString wt2 = git.path("proj-wt2");
  QElapsedTimer clock;
  clock.start();
  git.git(proj, {"worktree", "add", "-q", "-b", "wt2", wt2});
  ASSERT_TRUE(waitFor([&] { return row(wt2) != nullptr; }));
  std::printf("worktree add listed after %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_TRUE(waitFor([&] { return dirty(wt2) == 0; })) << "and measured: " << dirty(wt2);
  EXPECT_TRUE(waitFor([&] { return watch.roots().contains(wt2); })) << "and watched";
  clock.restart();
  git.git(proj, {"worktree", "remove", "--force", wt2});
  EXPECT_TRUE(waitFor([&] { return row(wt2) == nullptr; }));
  std::printf("worktree remove listed after %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_GE(watch.relists(), 2);
}

// A budget of 60 folders and a repository of 200 folders listed before a small one: the small
// repository keeps a watch on each of its folders and its edits reach its row at once; the big
// one is watched in part, its row says it is followed less closely, and an edit in one of its
// unwatched folders still reaches its row, through git asked again at the interval.
TEST_F(WorktreeRowWatchTest, ATreeOverTheBudgetLeavesASmallRepositoryItsWatchesAndIsItselfAskedAtAnInterval) {
  const QString big = git.makeRepo("a-big");
  for (int i = 1; i <= 100; ++i) QDir().mkpath(big + QStringLiteral("/d%1/e").arg(i));
  const QString small = git.makeRepo("b-small");
  QDir().mkpath(small + "/src/deep");
  store.refresh({big, small}, true);
  ASSERT_TRUE(waitFor([&] { return dirty(big) == 0 && dirty(small) == 0; }));
  WorktreeRowWatch watch(&store);
  watch.setLimits(60, 300);
  ASSERT_TRUE(onScreenAndReady(watch));
  EXPECT_EQ(watch.partialRoots(), QStringList{big});
  EXPECT_LE(watch.watchCount(), 60);
  ASSERT_TRUE(waitFor([&] { return row(big) && row(big)->followedLoosely; }));
  EXPECT_FALSE(row(small)->followedLoosely);

  QElapsedTimer clock;
  clock.start();
  GitFixture::write(small + "/src/deep/new.txt", "n\n");
  EXPECT_TRUE(waitForDirty(small, 1));
  std::printf("small repository's edit counted after %lld ms\n", static_cast<long long>(clock.elapsed()));
  clock.restart();
  GitFixture::write(big + "/d100/e/far.txt", "f\n");
  EXPECT_TRUE(waitForDirty(big, 1));
  std::printf("big tree's edit in an unwatched folder counted after %lld ms\n", static_cast<long long>(clock.elapsed()));

  // Off screen nothing is asked at an interval, and no row says it is followed less closely.
  watch.setOnScreen(false);
  EXPECT_TRUE(watch.partialRoots().isEmpty());
  EXPECT_FALSE(row(big)->followedLoosely);
  const int asked = watch.measuresAsked();
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < 900) QCoreApplication::processEvents();
  EXPECT_EQ(watch.measuresAsked(), asked);
}

}  // namespace
