// The repository queries against real repositories in a temporary folder.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>

#include "git_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"

using namespace GitWorktrees;

namespace {

GitRepo probedRepo(const QString& path) {
  const RepoProbe probed = probe(path);
  EXPECT_NE(probed.repo(), nullptr) << path.toStdString();
  return probed.repo() ? *probed.repo() : GitRepo{};
}

std::optional<QString> checkedOutAt(const GitRepo& repo, const QString& branch) {
  for (const GitBranch& b : repo.branches)
    if (b.name == branch) return b.checkedOutAt;
  return QStringLiteral("<no such branch>");
}

}  // namespace

TEST(RepoQueries, FoldersThatAreNoWorkTreeProbeAsNotARepo) {
  GitFixture fixture;
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  QDir().mkpath(fixture.path(QStringLiteral("plain")));
  EXPECT_TRUE(probe(fixture.path(QStringLiteral("plain"))).isNotARepo());
  EXPECT_TRUE(probe(repo + QStringLiteral("/.git")).isNotARepo());
}

TEST(RepoQueries, WithoutGitAProbeIsUnavailableWithTheStartError) {
  GitFixture fixture;
  setGitPath(fixture.path(QStringLiteral("no-git")));
  const RepoProbe probed = probe(fixture.root());
  setGitPath(QStringLiteral("/usr/bin/git"));
  ASSERT_NE(probed.unavailable(), nullptr);
  EXPECT_FALSE(probed.unavailable()->reason.isEmpty());
}

TEST(RepoQueries, ALinkedWorktreeKnowsItsMainCheckout) {
  GitFixture fixture;
  const QString main = fixture.makeRepo(QStringLiteral("app"));
  const QString linked = fixture.path(QStringLiteral("wt"));
  fixture.git(main, {"worktree", "add", "-q", "-b", "topic", linked});
  // A symbolic link to the worktree probes like the worktree itself.
  QFile::link(linked, fixture.path(QStringLiteral("link")));

  const GitRepo fromLinked = probedRepo(fixture.path(QStringLiteral("link")));
  EXPECT_EQ(fromLinked.root, linked);
  EXPECT_EQ(fromLinked.mainRoot, main);
  EXPECT_EQ(fromLinked.identity, main + QStringLiteral("/.git"));
  EXPECT_TRUE(fromLinked.worktreesListed);
  const GitRepo fromMain = probedRepo(main + QStringLiteral("/"));
  EXPECT_EQ(fromMain.root, main);
  EXPECT_EQ(fromMain.identity, fromLinked.identity);
  ASSERT_EQ(fromMain.worktrees.size(), 2);
  EXPECT_TRUE(fromMain.worktrees[0].isMain);
  EXPECT_EQ(fromMain.worktrees[1].path, linked);
  EXPECT_EQ(checkedOutAt(fromMain, QStringLiteral("main")), main);
  EXPECT_EQ(checkedOutAt(fromMain, QStringLiteral("topic")), linked);
}

TEST(RepoQueries, ABareRepositoryListsOnlyItsLinkedWorktrees) {
  GitFixture fixture;
  const QString source = fixture.makeRepo(QStringLiteral("source"));
  const QString bare = fixture.path(QStringLiteral("bare.git"));
  fixture.git(fixture.root(), {"clone", "-q", "--bare", source, bare});
  fixture.git(bare, {"worktree", "add", "-q", fixture.path(QStringLiteral("one")), "main"});
  fixture.git(bare, {"worktree", "add", "-q", "-b", "two", fixture.path(QStringLiteral("two"))});

  const GitRepo repo = probedRepo(fixture.path(QStringLiteral("two")));
  EXPECT_EQ(repo.identity, bare);
  EXPECT_EQ(repo.mainRoot, repo.root);  // no ".git" common folder: no main checkout
  ASSERT_EQ(repo.worktrees.size(), 2);
  EXPECT_EQ(repo.worktrees[0].path, fixture.path(QStringLiteral("one")));
  EXPECT_TRUE(repo.worktrees[0].isMain);
  EXPECT_FALSE(repo.worktrees[1].isMain);
}

TEST(RepoQueries, LocksPrunablesAndABranchCheckedOutTwice) {
  GitFixture fixture;
  const QString main = fixture.makeRepo(QStringLiteral("app"));
  fixture.git(main, {"worktree", "add", "-q", "-b", "a", fixture.path(QStringLiteral("a"))});
  fixture.git(main, {"worktree", "add", "-q", "-b", "b", fixture.path(QStringLiteral("b"))});
  fixture.git(main, {"worktree", "add", "-q", "-b", "gone", fixture.path(QStringLiteral("gone"))});
  fixture.git(main, {"worktree", "add", "-q", "-f", fixture.path(QStringLiteral("again")), "a"});
  fixture.git(main, {"worktree", "lock", fixture.path(QStringLiteral("a"))});
  fixture.git(main, {"worktree", "lock", "--reason", "on a stick", fixture.path(QStringLiteral("b"))});
  QDir(fixture.path(QStringLiteral("gone"))).removeRecursively();

  const GitRepo repo = probedRepo(main);
  ASSERT_EQ(repo.worktrees.size(), 5);
  const auto tree = [&](const char* name) {
    for (const GitWorktree& t : repo.worktrees)
      if (t.path == fixture.path(QString::fromLatin1(name))) return t;
    ADD_FAILURE() << name;
    return GitWorktree{};
  };
  EXPECT_EQ(tree("a").locked, QString());
  EXPECT_EQ(tree("b").locked, QStringLiteral("on a stick"));
  EXPECT_FALSE(tree("gone").locked.has_value());
  EXPECT_TRUE(tree("gone").prunable.has_value());
  EXPECT_FALSE(tree("again").prunable.has_value());
  EXPECT_FALSE(tree("again").locked.has_value());
  // The later of the two listed checkouts of "a".
  const QString later = repo.worktrees.indexOf(tree("a")) > repo.worktrees.indexOf(tree("again")) ? tree("a").path
                                                                                                  : tree("again").path;
  EXPECT_EQ(checkedOutAt(repo, QStringLiteral("a")), later);
}

TEST(RepoQueries, AHandWrittenRelativeGitFileStillLeadsToTheMainRoot) {
  GitFixture fixture;
  const QString main = fixture.makeRepo(QStringLiteral("app"));
  const QString linked = fixture.path(QStringLiteral("app-worktrees/wt"));
  fixture.git(main, {"worktree", "add", "-q", "-b", "wt", linked});
  GitFixture::write(linked + QStringLiteral("/.git"), "gitdir: ../../app/.git/worktrees/wt\n");

  EXPECT_EQ(mainRootFromGitFile(linked), main);
  EXPECT_EQ(mainRootFromGitFile(main), std::nullopt);  // a main checkout has a folder
  EXPECT_EQ(mainRootFromGitFile(fixture.path(QStringLiteral("nowhere"))), std::nullopt);
  EXPECT_EQ(probedRepo(linked).mainRoot, main);
}

TEST(RepoQueries, MainRootFromCommonDir) {
  GitFixture fixture;
  const QString main = fixture.makeRepo(QStringLiteral("app"));
  EXPECT_EQ(mainRootFromCommonDir(QStringLiteral("  ") + main + QStringLiteral("/.git\n")), main);
  EXPECT_EQ(mainRootFromCommonDir(fixture.path(QStringLiteral("bare.git"))), std::nullopt);
  EXPECT_EQ(mainRootFromCommonDir(QStringLiteral(" ")), std::nullopt);
}

TEST(RepoQueries, StatusCountsAgainstTheBaseAndTheUpstream) {
  GitFixture fixture;
  const QString origin = fixture.makeRepo(QStringLiteral("origin-src"));
  const QString bare = fixture.path(QStringLiteral("origin.git"));
  fixture.git(fixture.root(), {"clone", "-q", "--bare", origin, bare});
  const QString clone = fixture.path(QStringLiteral("clone"));
  fixture.git(fixture.root(), {"clone", "-q", bare, clone});
  // Two commits here, one more on the remote: ahead 2, behind 1.
  fixture.commit(clone, QStringLiteral("a"), QStringLiteral("local a"));
  fixture.commit(clone, QStringLiteral("b"), QStringLiteral("local b"));
  const QString other = fixture.path(QStringLiteral("other"));
  fixture.git(fixture.root(), {"clone", "-q", bare, other});
  fixture.commit(other, QStringLiteral("c"), QStringLiteral("remote c"));
  fixture.git(other, {"push", "-q", "origin", "main"});
  fixture.git(clone, {"fetch", "-q"});
  GitFixture::write(clone + QStringLiteral("/untracked"), "x");

  const QStringList expected = fixture.git(clone, {"rev-list", "--left-right", "--count", "origin/main...HEAD"})
                                   .split(QLatin1Char('\t'));
  const GitStatus noBase = status(clone, std::nullopt).value_or(GitStatus{});
  EXPECT_EQ(noBase.dirty, 1);
  EXPECT_EQ(noBase.upstream, QStringLiteral("origin/main"));
  EXPECT_EQ(noBase.behind, expected[0].trimmed().toInt());
  EXPECT_EQ(noBase.ahead, expected[1].trimmed().toInt());
  EXPECT_EQ(noBase.ahead, 2);
  EXPECT_EQ(noBase.unpushedToUpstream, noBase.ahead);
  EXPECT_EQ(noBase.unpulledFromUpstream, noBase.behind);

  // A base: counted against it, upstream counts unchanged; a base like an option counts as none.
  const QString firstCommit = fixture.git(clone, {"rev-list", "--max-parents=0", "HEAD"}).trimmed();
  const GitStatus withBase = status(clone, firstCommit).value_or(GitStatus{});
  EXPECT_EQ(withBase.ahead, 2);
  EXPECT_EQ(withBase.behind, 0);
  EXPECT_EQ(withBase.unpulledFromUpstream, 1);
  EXPECT_EQ(status(clone, QStringLiteral("--all")), noBase);
}

TEST(RepoQueries, StatusWithoutBaseOrUpstreamCountsNothing) {
  GitFixture fixture;
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  EXPECT_EQ(status(repo, std::nullopt), GitStatus{});
  // A status git cannot read is no status, not a clean one.
  const QString plain = fixture.path(QStringLiteral("plain"));
  QDir().mkpath(plain);
  EXPECT_EQ(status(plain, std::nullopt), std::nullopt);
  EXPECT_EQ(status(fixture.path(QStringLiteral("missing")), QStringLiteral("main")), std::nullopt);
}

TEST(RepoQueries, MergedBranchesRemoteBranchesAndDiskUsage) {
  GitFixture fixture;
  const QString repo = fixture.makeRepo(QStringLiteral("app"));
  fixture.git(repo, {"branch", "merged"});
  fixture.git(repo, {"checkout", "-q", "-b", "ahead"});
  fixture.commit(repo, QStringLiteral("f"), QStringLiteral("ahead"));
  fixture.git(repo, {"checkout", "-q", "main"});
  EXPECT_TRUE(isMerged(QStringLiteral("merged"), QStringLiteral("main"), repo));
  EXPECT_FALSE(isMerged(QStringLiteral("ahead"), QStringLiteral("main"), repo));
  EXPECT_FALSE(isMerged(QStringLiteral("merged"), QStringLiteral("no-such-ref"), repo));
  EXPECT_FALSE(isMerged(QStringLiteral("merged"), QStringLiteral("--all"), repo));

  const QString clone = fixture.path(QStringLiteral("clone"));
  fixture.git(fixture.root(), {"clone", "-q", repo, clone});
  EXPECT_EQ(remoteBranches(clone), (QStringList{QStringLiteral("origin/ahead"), QStringLiteral("origin/main"),
                                                 QStringLiteral("origin/merged")}));

  GitFixture::write(repo + QStringLiteral("/blob"), QByteArray(64 * 1024, 'x'));
  const std::optional<std::int64_t> bytes = diskUsage(repo);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_GE(*bytes, 64 * 1024);
  EXPECT_EQ(*bytes % 1024, 0);
  EXPECT_EQ(diskUsage(fixture.path(QStringLiteral("missing"))), std::nullopt);
}
