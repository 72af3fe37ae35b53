// A repository whose configuration names a program for every hook git offers: each read the app
// makes by itself runs none of them, while an action the user asks for keeps the configuration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "scm/commit_message/commit_message_ai.h"
#include "scm/diff/diff_loads.h"
#include "scm/file_tree_store.h"
#include "scm/git_actions.h"
#include "scm/git_status_queries.h"
#include "scm/pull_request/pull_request_helper.h"
#include "scm_repo_fixture.h"
#include "support/test_env.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_store.h"

namespace {

class HostileRepository : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(markers.isValid());
    repo = repos.makeRepo(QStringLiteral("repo"), {{"a.txt", "one\n"}, {"b.dat", "two\n"}, {"c.txt", "base\n"}});
    makeConflictOnASignedHead();
    scmtest::writeBytes(repo.toUtf8() + "/b.dat", "two, staged\n");
    scmtest::git(repo, {"add", "b.dat"});
    nameEveryProgram();
    scmtest::writeBytes(repo.toUtf8() + "/a.txt", "one, changed\n");
    scmtest::writeBytes(repo.toUtf8() + "/b.dat", "two, changed\n");
  }

  // c.txt changed on "other" and on "main", whose last commit carries a signature, then merged:
  // the three-way sheet has a conflict, the log a signature git would check.
  void makeConflictOnASignedHead() {
    scmtest::git(repo, {"checkout", "-q", "-b", "other"});
    scmtest::writeBytes(repo.toUtf8() + "/c.txt", "theirs\n");
    scmtest::git(repo, {"commit", "-qam", "theirs"});
    scmtest::git(repo, {"checkout", "-q", "main"});
    scmtest::writeBytes(repo.toUtf8() + "/c.txt", "ours\n");
    scmtest::git(repo, {"add", "c.txt"});
    const QByteArray tree = scmtest::git(repo, {"write-tree"}).trimmed();
    const QByteArray parent = scmtest::git(repo, {"rev-parse", "HEAD"}).trimmed();
    const QByteArray commit = markers.filePath("commit").toUtf8();
    scmtest::writeBytes(commit, "tree " + tree + "\nparent " + parent +
                                    "\nauthor A <a@example.com> 1700000000 +0000\ncommitter A <a@example.com> 1700000000 +0000\n"
                                    "gpgsig -----BEGIN PGP SIGNATURE-----\n \n c2lnbmVk\n -----END PGP SIGNATURE-----\n\nsigned\n");
    const QByteArray signedCommit = scmtest::git(repo, {"hash-object", "-t", "commit", "-w", commit}).trimmed();
    QFile::remove(QString::fromUtf8(commit));
    scmtest::git(repo, {"update-ref", "refs/heads/main", signedCommit});
    scmtest::git(repo, {"merge", "-q", "other"}, true);
  }

  // Each program leaves a marker named after what ran it, then passes its input through.
  void nameEveryProgram() {
    const QByteArray script = markers.filePath("touch.sh").toUtf8();
    scmtest::writeBytes(script, "#!/bin/sh\ntouch \"" + markers.path().toUtf8() + "/$1\"\nexec cat\n");
    makeExecutable(script);
    const QByteArray gpg = markers.filePath("gpg.sh").toUtf8();
    scmtest::writeBytes(gpg, "#!/bin/sh\n" + script + " gpg </dev/null\n");
    makeExecutable(gpg);
    const QByteArray hooks = repo.toUtf8() + "/.git/evil-hooks";
    for (const QByteArray hook : {"pre-commit", "post-checkout", "post-index-change", "reference-transaction", "fsmonitor-watchman"}) {
      scmtest::writeBytes(hooks + '/' + hook, "#!/bin/sh\n" + script + " hook-" + hook + " </dev/null\n");
      makeExecutable(hooks + '/' + hook);
    }
    const QList<std::pair<QByteArray, QByteArray>> config{
        {"core.fsmonitor", script + " fsmonitor"},
        {"core.hooksPath", hooks},
        {"core.pager", script + " pager"},
        {"pager.diff", script + " pager-diff"},
        {"core.editor", script + " editor"},
        {"diff.external", script + " external"},
        {"diff.evil.textconv", script + " textconv"},
        {"diff.evil.command", script + " diff-command"},
        {"filter.evil.clean", script + " clean"},
        {"filter.evil.smudge", script + " smudge"},
        {"filter.evil.process", script + " process"},
        {"filter.evil.required", "true"},
        {"filter.plain.clean", script + " plain-clean"},
        {"filter.plain.smudge", script + " plain-smudge"},
        {"gpg.program", gpg},
        {"log.showSignature", "true"},
    };
    for (const auto& [key, value] : config) scmtest::git(repo, {"config", key, value});
    scmtest::writeBytes(repo.toUtf8() + "/.git/info/attributes", "*.txt filter=evil diff=evil\n*.dat filter=plain diff=evil\n");
  }

  static void makeExecutable(const QByteArray& path) {
    QFile::setPermissions(QString::fromUtf8(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  QStringList markersLeft() const {
    QStringList left = QDir(markers.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("touch.sh"));
    left.removeAll(QStringLiteral("gpg.sh"));
    return left;
  }

  void clearMarkers() const {
    for (const QString& name : markersLeft()) QFile::remove(markers.filePath(name));
  }

  scmtest::ScmRepo repos;
  QTemporaryDir markers;
  QString repo;
};

bool explorerReadsTheStatus(const QString& repo) {
  FileTreeStore store;
  store.refreshGitStatus(repo);
  if (!scmtest::eventually([&] { return !store.isLoading(repo); })) return false;
  return store.statusMap(repo) && store.statusMap(repo)->size() >= 3;
}

bool navigatorRowsShowTheLastCommit(const QString& repo) {
  const QList<RepoGroup> groups = WorktreeStore::primeiroPasse({repo});
  if (groups.size() != 1 || groups[0].worktrees.isEmpty()) return false;
  return groups[0].worktrees[0].lastCommit.value_or(QString()).endsWith(QStringLiteral(" signed"));
}

bool containsText(const QList<DiffLine>& lines, const QString& text) {
  for (const DiffLine& line : lines)
    if (line.text.contains(text)) return true;
  return false;
}

TEST_F(HostileRepository, EachReadTheAppMakesRunsNoneOfItsPrograms) {
  using GitWorktrees::Output;
  const struct {
    const char* read;
    std::function<bool()> answers;  // the read gave what the repository holds
  } reads[] = {
      {"probe", [&] { return GitWorktrees::probe(repo).repo() && GitWorktrees::probe(repo).repo()->worktrees.size() == 1; }},
      {"status and counts against a base",
       [&] {
         const auto status = GitWorktrees::status(repo, QStringLiteral("other"));
         return status && status->dirty == 3 && status->ahead == 1 && status->behind == 1;
       }},
      {"current branch", [&] { return GitWorktrees::currentBranch(repo) == QStringLiteral("main"); }},
      {"unmerged paths", [&] { return GitWorktrees::unmergedPaths(repo) == QSet<QString>{QStringLiteral("c.txt")}; }},
      {"file diff", [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("a.txt"), false, repo).content, ", changed"); }},
      {"filtered file's diff",
       [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("b.dat"), false, repo).content, ", changed"); }},
      {"staged file diff", [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("b.dat"), true, repo).content, ", staged"); }},
      {"combined diff", [&] { return DiffLoads::loadCombinedDiff(repo).content.size() >= 2; }},
      {"three-way diff",
       [&] {
         const DiffLoads::ThreeWayLoad load = DiffLoads::loadThreeWay(QStringLiteral("c.txt"), repo);
         return !load.unavailable && !load.tooLarge;
       }},
      {"the source-control queries' file diff",
       [&] {
         const Output diff = GitWorktrees::fileDiff(QStringLiteral("a.txt"), false, repo);
         return diff.status == 0 && diff.out.contains(QStringLiteral(", changed"));
       }},
      {"explorer status", [&] { return explorerReadsTheStatus(repo); }},
      {"navigator rows", [&] { return navigatorRowsShowTheLastCommit(repo); }},
      {"branches merged and remote", [&] { return !GitWorktrees::isMerged(QStringLiteral("other"), QStringLiteral("main"), repo) &&
                                                   GitWorktrees::remoteBranches(repo).isEmpty(); }},
      {"commit message context",
       [&] { return CommitMessageAI::gatherContext(repo, {}).stagedPatch.contains(QStringLiteral("two, staged")); }},
      {"pull-request base", [&] { return GitWorktrees::defaultRemoteBaseBranch(repo) == QStringLiteral("main"); }},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.read);
    EXPECT_TRUE(read.answers());
    EXPECT_EQ(markersLeft().join(QLatin1Char(' ')).toStdString(), "");
    clearMarkers();
  }
}

// The source-control tool opens each sheet as the app does and prints what it loaded; the sheets
// stay open, so each run ends once its line is out.
TEST_F(HostileRepository, TheSourceControlToolsSheetsRunNoneOfItsPrograms) {
  const struct {
    QStringList arguments;
    const char* loaded;  // the line that says the sheet read the repository
  } runs[] = {
      {{"diff", "a.txt"}, "state: content"},
      {{"diff", "b.dat", "--staged"}, "state: content"},
      {{"combined"}, "state: content"},
      {{"three-way", "c.txt"}, "state: content"},
      {{"agent", "no-such-session", "a.txt"}, "state: "},
      {{"pr"}, "head: main"},
      {{"--print"}, "conflicts (1)"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(testenv::binary(QStringLiteral("source-control")), QStringList{repo} + run.arguments);
    QByteArray printed;
    const bool loaded = testenv::waitUntil(
        [&] {
          printed += tool.readAll();
          return printed.contains(run.loaded) || tool.state() == QProcess::NotRunning;
        },
        testenv::kSlowWait);
    EXPECT_TRUE(loaded && printed.contains(run.loaded)) << printed.constData();
    tool.kill();
    tool.waitForFinished();
    EXPECT_EQ(markersLeft().join(QLatin1Char(' ')).toStdString(), "");
    clearMarkers();
  }
}

TEST_F(HostileRepository, AStageTheUserAsksForKeepsTheRepositorysFilter) {
  EXPECT_EQ(GitWorktrees::stageAll({QStringLiteral("b.dat")}, repo).status, 0);
  EXPECT_TRUE(markersLeft().contains(QStringLiteral("plain-clean"))) << markersLeft().join(' ').toStdString();
}

}  // namespace
