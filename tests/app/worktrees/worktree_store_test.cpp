// The worktree store over real repositories.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "git_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"
#include "support/test_env.h"

namespace {

bool settled(const WorktreeStore& store) {
  return !store.loading() && store.checkedAt() && store.measuring().isEmpty() && store.sizing().isEmpty();
}

const RepoGroup::Row* rowAt(const WorktreeStore& store, const QString& path) {
  for (const RepoGroup& group : store.repos())
    for (const RepoGroup::Row& row : group.worktrees)
      if (row.tree.path == path) return &row;
  return nullptr;
}

QStringList rowNames(const RepoGroup& group) {
  QStringList names;
  for (const RepoGroup::Row& row : group.worktrees) names.append(row.tree.branch.value_or(QStringLiteral("(") + QFileInfo(row.tree.path).fileName() + ")"));
  return names;
}

class StoreTest : public testing::Test {
 protected:
  void TearDown() override {
    GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
    WorktreeLedger::setFileOverride(std::nullopt);
  }
  void refreshAndSettle(const QStringList& seeds) {
    store.refresh(seeds, true);
    ASSERT_TRUE(testenv::waitUntil([&] { return settled(store); }, kGitWorkWait));
  }
  QString addWorktree(const QString& repo, const QString& branch, const QString& relative) {
    const QString path = fixture.path(relative);
    fixture.git(repo, {"worktree", "add", "-q", "-b", branch, path});
    return path;
  }
  GitFixture fixture;
  bool ledgerFileSet = (WorktreeLedger::setFileOverride(fixture.path(QStringLiteral("ledger.json"))), true);
  WorktreeLedger ledger;
  WorktreeStore store{&ledger};
};

}  // namespace

TEST_F(StoreTest, RowsAndGroupsComeInDisplayOrder) {
  const QString app2 = fixture.makeRepo(QStringLiteral("app2"));
  const QString app10 = fixture.makeRepo(QStringLiteral("App10"));
  const QString lib = fixture.makeRepo(QStringLiteral("lib"));
  addWorktree(lib, QStringLiteral("feature-10"), QStringLiteral("w/f10"));
  addWorktree(lib, QStringLiteral("feature-2"), QStringLiteral("w/f2"));
  const QString gone = addWorktree(lib, QStringLiteral("aaa-gone"), QStringLiteral("w/gone"));
  fixture.git(lib, {"worktree", "add", "-q", "--detach", fixture.path(QStringLiteral("w/zdetached"))});
  const QString tool = addWorktree(lib, QStringLiteral("by-tool"), QStringLiteral("lib/.claude/worktrees/t"));
  QDir(gone).removeRecursively();
  QDir().mkpath(fixture.path(QStringLiteral("plain")));

  refreshAndSettle({lib, app10, fixture.path(QStringLiteral("plain")), app2, fixture.path(QStringLiteral("w/f2"))});
  ASSERT_EQ(store.repos().size(), 3);
  EXPECT_EQ(QFileInfo(store.repos()[0].mainRoot).fileName(), QStringLiteral("app2"));
  EXPECT_EQ(QFileInfo(store.repos()[1].mainRoot).fileName(), QStringLiteral("App10"));
  const RepoGroup& group = store.repos()[2];
  EXPECT_EQ(group.mainRoot, lib);
  // A detached row sorts by its path, which comes before the names of letters.
  EXPECT_EQ(rowNames(group), (QStringList{"main", "(zdetached)", "by-tool", "feature-2", "feature-10", "aaa-gone"}));
  ASSERT_EQ(group.deFerramentas().size(), 1);
  EXPECT_EQ(group.deFerramentas()[0].tree.path, tool);
  EXPECT_EQ(group.minhas().size(), 5);
  EXPECT_EQ(group.worktrees[0].lastCommit.value_or(QString()).section(QLatin1Char(' '), 1), QStringLiteral("first"));
}

TEST_F(StoreTest, PassesFillStatusMergeStateAndSize_ExceptWhereTheyDoNotApply) {
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  const QString merged = addWorktree(repo, QStringLiteral("merged"), QStringLiteral("w/merged"));
  const QString ahead = addWorktree(repo, QStringLiteral("ahead"), QStringLiteral("w/ahead"));
  fixture.commit(ahead, QStringLiteral("f"), QStringLiteral("ahead"));
  // "tracked" is merged into its upstream "base2" but not into main.
  fixture.git(repo, {"branch", "base2"});
  const QString tracked = addWorktree(repo, QStringLiteral("tracked"), QStringLiteral("w/tracked"));
  fixture.commit(tracked, QStringLiteral("t"), QStringLiteral("tracked"));
  fixture.git(repo, {"branch", "-f", "base2", "tracked"});
  fixture.git(tracked, {"branch", "--set-upstream-to=base2"});
  // "recorded" has an origin whose base it is merged into.
  const QString recorded = addWorktree(repo, QStringLiteral("recorded"), QStringLiteral("w/recorded"));
  fixture.commit(recorded, QStringLiteral("r"), QStringLiteral("recorded"));
  fixture.git(repo, {"branch", "base3", "recorded"});
  ledger.record(recorded, QStringLiteral("base3"), QStringLiteral("recorded"));
  const QString detached = fixture.path(QStringLiteral("w/detached"));
  fixture.git(repo, {"worktree", "add", "-q", "--detach", detached});
  const QString gone = addWorktree(repo, QStringLiteral("gone"), QStringLiteral("w/gone"));
  QDir(gone).removeRecursively();

  refreshAndSettle({repo});
  struct Expected {
    QString path;
    std::optional<bool> merged;
    bool measured;
  };
  for (const Expected& e : {Expected{repo, std::nullopt, true}, Expected{merged, true, true}, Expected{ahead, false, true},
                            Expected{tracked, true, true}, Expected{recorded, true, true},
                            Expected{detached, std::nullopt, true}, Expected{gone, std::nullopt, false}}) {
    SCOPED_TRACE(e.path.toStdString());
    const RepoGroup::Row* row = rowAt(store, e.path);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mergedIntoBase, e.merged);
    EXPECT_EQ(row->status.has_value(), e.measured);
    EXPECT_EQ(row->diskBytes.has_value(), e.measured);
    EXPECT_FALSE(row->statusFailed);
  }
  EXPECT_EQ(rowAt(store, ahead)->status->ahead, 1);          // against main
  EXPECT_EQ(rowAt(store, tracked)->status->upstream, QStringLiteral("base2"));
  EXPECT_EQ(rowAt(store, recorded)->origin->base, QStringLiteral("base3"));
  EXPECT_EQ(rowAt(store, recorded)->status->ahead, 0);       // against its origin's base
}

TEST_F(StoreTest, WithNoMergeReferenceABranchIsNotMerged) {
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  const QString other = addWorktree(repo, QStringLiteral("other"), QStringLiteral("w/other"));
  fixture.git(repo, {"checkout", "-q", "--detach"});  // the main worktree has no branch
  refreshAndSettle({repo});
  EXPECT_EQ(rowAt(store, other)->mergedIntoBase, false);
}

TEST_F(StoreTest, UnforcedRefreshesWaitTwentySecondsAfterAListing) {
  QDateTime now = QDateTime::fromSecsSinceEpoch(1'000'000, QTimeZone::utc());
  store.setClock([&now] { return now; });
  GitWorktrees::setGitPath(fixture.path(QStringLiteral("no-git")));  // any check would show
  store.refresh({}, true);
  EXPECT_TRUE(store.gitMissing());
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  store.refresh({}, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return settled(store); }, kGitWorkWait));
  EXPECT_FALSE(store.gitMissing());
  EXPECT_EQ(store.checkedAt(), now);
  EXPECT_TRUE(store.repos().isEmpty());

  GitWorktrees::setGitPath(fixture.path(QStringLiteral("no-git")));
  now = now.addSecs(10);
  store.refresh({}, false);
  EXPECT_FALSE(store.gitMissing());  // not even the git check ran
  now = now.addSecs(10);
  store.refresh({}, false);
  EXPECT_TRUE(store.gitMissing());
  EXPECT_TRUE(store.repos().isEmpty());
}

TEST_F(StoreTest, ANewerRefreshDropsEveryResultOfAnOlderOne) {
  const QString first = fixture.makeRepo(QStringLiteral("first"));
  const QString second = fixture.makeRepo(QStringLiteral("second"));
  bool sawFirst = false;
  QObject::connect(&store, &WorktreeStore::reposChanged, [&] {
    for (const RepoGroup& group : store.repos()) sawFirst = sawFirst || group.mainRoot == first;
  });
  store.refresh({first}, true);
  store.refresh({second}, false);  // a listing runs: nothing happens
  store.refresh({second}, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return settled(store); }, kGitWorkWait));
  QTest::qWait(300);  // let any older result arrive
  ASSERT_EQ(store.repos().size(), 1);
  EXPECT_EQ(store.repos()[0].mainRoot, second);
  EXPECT_FALSE(sawFirst);
}

TEST_F(StoreTest, OneGroupPerRepository_PinAndUnpin) {
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  const QString linked = addWorktree(repo, QStringLiteral("topic"), QStringLiteral("w/topic"));
  const QString pinnedRepo = fixture.makeRepo(QStringLiteral("pinned"));
  store.pin(pinnedRepo);
  store.pin(pinnedRepo);
  EXPECT_EQ(store.pinned(), QStringList{pinnedRepo});
  EXPECT_TRUE(store.repos().isEmpty());  // pinning does not refresh
  refreshAndSettle({repo, linked, repo});
  ASSERT_EQ(store.repos().size(), 2);
  store.unpin(pinnedRepo);
  ASSERT_EQ(store.repos().size(), 1);
  EXPECT_EQ(store.repos()[0].mainRoot, repo);
  EXPECT_TRUE(store.pinned().isEmpty());
}

TEST_F(StoreTest, AListingAttachesOriginsAndPrunesOnlyItsRepositories) {
  const QString app = fixture.makeRepo(QStringLiteral("app"));
  const QString lib = fixture.makeRepo(QStringLiteral("lib"));
  const QString appTree = addWorktree(app, QStringLiteral("a"), QStringLiteral("app-worktrees/a"));
  const QString libTree = addWorktree(lib, QStringLiteral("b"), QStringLiteral("lib-worktrees/b"));
  ledger.record(appTree, QStringLiteral("main"), QStringLiteral("a"));
  ledger.record(libTree, QStringLiteral("main"), QStringLiteral("b"));
  const QString removedOutside = addWorktree(app, QStringLiteral("c"), QStringLiteral("app-worktrees/c"));
  ledger.record(removedOutside, QStringLiteral("main"), QStringLiteral("c"));
  fixture.git(app, {"worktree", "remove", removedOutside});

  refreshAndSettle({app});
  EXPECT_EQ(rowAt(store, appTree)->origin->branch, QStringLiteral("a"));
  EXPECT_EQ(ledger.origins().keys(), (QStringList{appTree, libTree}));
  refreshAndSettle({});
  EXPECT_EQ(ledger.origins().size(), 2);
}

// Listing a repository again (as the disk watch and the app's own actions do) shows each worktree
// as it was last measured until its new status answers, so no row turns to "measuring" and back;
// a worktree that is new, on another branch or gone has nothing kept, and a kept status is still
// replaced by the new measure.
TEST_F(StoreTest, AListingAgainKeepsWhatWasMeasuredOfEachWorktreeUntilItIsMeasuredAgain) {
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  const QString same = addWorktree(repo, QStringLiteral("same"), QStringLiteral("w/same"));
  const QString committed = addWorktree(repo, QStringLiteral("committed"), QStringLiteral("w/committed"));
  const QString switched = addWorktree(repo, QStringLiteral("switched"), QStringLiteral("w/switched"));
  const QString removed = addWorktree(repo, QStringLiteral("removed"), QStringLiteral("w/removed"));
  refreshAndSettle({repo});
  const QList<RepoGroup> measured = store.repos();
  ASSERT_EQ(measured.size(), 1);

  fixture.commit(committed, QStringLiteral("c"), QStringLiteral("one ahead"));
  fixture.git(switched, {"checkout", "-q", "-b", "switched-2"});
  QDir(removed).removeRecursively();
  const QString added = addWorktree(repo, QStringLiteral("added"), QStringLiteral("w/added"));
  // The listing as it is applied: its group is still being measured.
  std::optional<QList<RepoGroup>> listed;
  QObject::connect(&store, &WorktreeStore::reposChanged, [&] {
    if (!listed && !store.loading() && store.measuring().contains(measured[0].identity)) listed = store.repos();
  });
  refreshAndSettle({repo});
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1);

  const auto rowIn = [](const RepoGroup& group, const QString& path) -> const RepoGroup::Row* {
    for (const RepoGroup::Row& row : group.worktrees)
      if (row.tree.path == path) return &row;
    return nullptr;
  };
  struct Case {
    QString path;
    bool kept;
  };
  for (const Case& c : {Case{repo, true}, Case{same, true}, Case{committed, true}, Case{switched, false},
                        Case{removed, false}, Case{added, false}}) {
    SCOPED_TRACE(c.path.toStdString());
    const RepoGroup::Row* now = rowIn(listed->first(), c.path);
    ASSERT_NE(now, nullptr);
    const RepoGroup::Row* before = rowIn(measured[0], c.path);
    if (c.kept) {
      ASSERT_NE(before, nullptr);
      ASSERT_TRUE(before->status.has_value());
      EXPECT_EQ(now->status, before->status);
      EXPECT_EQ(now->mergedIntoBase, before->mergedIntoBase);
    } else {
      EXPECT_EQ(now->status, std::nullopt);
      EXPECT_EQ(now->mergedIntoBase, std::nullopt);
    }
    EXPECT_EQ(now->diskBytes, std::nullopt) << "sizes are measured again";
  }
  EXPECT_EQ(rowIn(listed->first(), committed)->status->ahead, 0) << "as last measured";
  EXPECT_EQ(rowAt(store, committed)->status->ahead, 1) << "then as measured again";
  EXPECT_EQ(rowAt(store, switched)->tree.branch, QStringLiteral("switched-2"));
  EXPECT_TRUE(rowAt(store, switched)->status.has_value());
  EXPECT_EQ(rowAt(store, removed)->status, std::nullopt) << "prunable now: never measured";
}

// Back in a workspace left for another: its repository, not in the listing between, comes back
// as it was last measured.
TEST_F(StoreTest, ARepositoryListedAgainAfterAListingWithoutItKeepsItsMeasures) {
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  const QString topic = addWorktree(repo, QStringLiteral("topic"), QStringLiteral("w/topic"));
  const QString other = fixture.makeRepo(QStringLiteral("other"));
  refreshAndSettle({repo});
  const std::optional<GitStatus> measured = rowAt(store, topic)->status;
  ASSERT_TRUE(measured.has_value());
  refreshAndSettle({other});
  refreshAndSettle({});
  ASSERT_EQ(rowAt(store, topic), nullptr);

  std::optional<RepoGroup::Row> listed;
  QObject::connect(&store, &WorktreeStore::reposChanged, [&] {
    if (!listed && !store.loading() && rowAt(store, topic)) listed = *rowAt(store, topic);
  });
  refreshAndSettle({repo});
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->status, measured);
  EXPECT_EQ(listed->mergedIntoBase, true);
}
