// A repository whose configuration names a program for every hook git offers, as do its
// submodule and the submodule's own, and partial clones whose remotes' transports run a program:
// each read the app makes by itself runs none of them, while an action the user asks for keeps
// the configuration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
#include "worktrees/git_read.h"
#include "worktrees/repo_queries.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"

namespace {

class HostileRepository : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(markers.isValid());
    repo = repos.makeRepo(QStringLiteral("repo"), {{"a.txt", "one\n"}, {"b.dat", "two\n"}, {"c.txt", "base\n"}});
    addNestedSubmodule();
    makeConflictOnASignedHead();
    scmtest::writeBytes(repo.toUtf8() + "/b.dat", "two, staged\n");
    scmtest::git(repo, {"add", "b.dat"});
    writeMarkerScript();
    nameEveryProgram(repo, "");
    nameEveryProgram(repo + QStringLiteral("/sub"), "sub-");
    nameEveryProgram(repo + QStringLiteral("/sub/nested"), "nested-");
    // A submodule's diff in any form but the short one is git's diff run inside the submodule.
    scmtest::git(repo, {"config", "diff.submodule", "diff"});
    scmtest::writeBytes(repo.toUtf8() + "/a.txt", "one, changed\n");
    scmtest::writeBytes(repo.toUtf8() + "/b.dat", "two, changed\n");
    scmtest::writeAged(repo.toUtf8() + "/sub/s.txt", "t\n");
    scmtest::writeAged(repo.toUtf8() + "/sub/nested/n.dat", "m\n");
  }

  // "sub", a checked-out submodule, holds "nested", one of its own.
  void addNestedSubmodule() {
    const QString nested = repos.makeRepo(QStringLiteral("nested-origin"), {{"n.dat", "n\n"}});
    const QString sub = repos.makeRepo(QStringLiteral("sub-origin"), {{"s.txt", "s\n"}});
    scmtest::ScmRepo::addSubmodule(sub, QStringLiteral("nested"), nested);
    scmtest::ScmRepo::addSubmodule(repo, QStringLiteral("sub"), sub);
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
  void writeMarkerScript() {
    script = markers.filePath("touch.sh").toUtf8();
    scmtest::writeBytes(script, "#!/bin/sh\ntouch \"" + markers.path().toUtf8() + "/$1\"\nexec cat\n");
    makeExecutable(script);
  }

  // The repository at `folder` names a program for every hook git offers, in its own git folder
  // (a submodule's lies in the superproject's), each marker and driver name led by `prefix`.
  void nameEveryProgram(const QString& folder, const QByteArray& prefix) {
    const QByteArray gitDir = scmtest::git(folder, {"rev-parse", "--absolute-git-dir"}).trimmed();
    const QByteArray gpg = markers.filePath(QString::fromUtf8(prefix) + QStringLiteral("gpg.sh")).toUtf8();
    scmtest::writeBytes(gpg, "#!/bin/sh\n" + script + ' ' + prefix + "gpg </dev/null\n");
    makeExecutable(gpg);
    const QByteArray hooks = gitDir + "/evil-hooks";
    for (const QByteArray hook : {"pre-commit", "post-checkout", "post-index-change", "reference-transaction", "fsmonitor-watchman"}) {
      scmtest::writeBytes(hooks + '/' + hook, "#!/bin/sh\n" + script + ' ' + prefix + "hook-" + hook + " </dev/null\n");
      makeExecutable(hooks + '/' + hook);
    }
    const QByteArray run = script + ' ' + prefix;
    // A driver's name is bytes, not always UTF-8.
    const QByteArray evil = prefix + "evil", plain = prefix + "pl\xff" "ain";
    const QList<std::pair<QByteArray, QByteArray>> config{
        {"core.fsmonitor", run + "fsmonitor"},
        {"core.hooksPath", hooks},
        {"core.pager", run + "pager"},
        {"pager.diff", run + "pager-diff"},
        {"core.editor", run + "editor"},
        {"diff.external", run + "external"},
        {"diff." + evil + ".textconv", run + "textconv"},
        {"diff." + evil + ".command", run + "diff-command"},
        {"filter." + evil + ".clean", run + "clean"},
        {"filter." + evil + ".smudge", run + "smudge"},
        {"filter." + evil + ".process", run + "process"},
        {"filter." + evil + ".required", "true"},
        {"filter." + plain + ".clean", run + "plain-clean"},
        {"filter." + plain + ".smudge", run + "plain-smudge"},
        {"gpg.program", gpg},
        {"log.showSignature", "true"},
    };
    for (const auto& [key, value] : config) scmtest::git(folder, {"config", key, value});
    scmtest::writeBytes(gitDir + "/info/attributes",
                        "*.txt filter=" + evil + " diff=" + evil + "\n*.dat filter=" + plain + " diff=" + evil + "\n");
  }

  // How a partial clone's remote is reached, each way a program the clone's configuration names.
  enum class Transport { uploadPack, ssh, gitProxy, ext };

  // A partial clone at `name`, reached over `transport`, that lacks the blob of x.txt, which its staged
  // rename to y.txt needs (git compares the two to find the rename): git would fetch it.
  QString partialClone(const QByteArray& name, Transport transport) {
    if (origin.isEmpty()) {
      const QString seed = repos.makeRepo(QStringLiteral("seed"), {{"x.txt", forty}});
      origin = repos.path(QStringLiteral("origin.git"));
      scmtest::git(repos.root(), {"clone", "-q", "--bare", seed.toUtf8(), origin.toUtf8()});
      scmtest::git(origin, {"config", "uploadpack.allowFilter", "true"});
    }
    const QString clone = repos.path(QString::fromUtf8(name));
    // No checkout, no fetch: the index is read from the tree, whose blobs stay on the remote.
    scmtest::git(repos.root(), {"clone", "-q", "--filter=blob:none", "--no-checkout", "file://" + origin.toUtf8(), name});
    scmtest::git(clone, {"read-tree", "HEAD"});
    scmtest::git(clone, {"rm", "-q", "--cached", "x.txt"});
    scmtest::writeBytes(clone.toUtf8() + "/y.txt", forty + "more\n");
    scmtest::git(clone, {"add", "y.txt"});
    const QByteArray run = script + ' ';
    switch (transport) {
      case Transport::uploadPack:
        scmtest::git(clone, {"remote", "set-url", "origin", origin.toUtf8()});
        scmtest::git(clone, {"config", "remote.origin.uploadpack", run + "uploadpack </dev/null; git-upload-pack"});
        break;
      case Transport::ssh:
        scmtest::git(clone, {"remote", "set-url", "origin", "ssh://example.invalid/origin.git"});
        scmtest::git(clone, {"config", "core.sshCommand", run + "ssh </dev/null; false"});
        break;
      case Transport::gitProxy: {
        // Run with the host and port, without a shell.
        const QByteArray proxy = markers.filePath(QStringLiteral("proxy.sh")).toUtf8();
        scmtest::writeBytes(proxy, "#!/bin/sh\n" + script + " gitproxy </dev/null\n");
        makeExecutable(proxy);
        scmtest::git(clone, {"remote", "set-url", "origin", "git://127.0.0.1:9/origin.git"});
        scmtest::git(clone, {"config", "core.gitProxy", proxy});
        break;
      }
      case Transport::ext:
        // The repository's own configuration allows the protocol that runs any command.
        scmtest::git(clone, {"remote", "set-url", "origin", "ext::sh -c " + QByteArray(run).replace(' ', "% ") + "ext% </dev/null"});
        scmtest::git(clone, {"config", "protocol.ext.allow", "always"});
        break;
    }
    return clone;
  }

  static void makeExecutable(const QByteArray& path) {
    QFile::setPermissions(QString::fromUtf8(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  QStringList markersLeft() const {
    return QDir(markers.path()).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^(?!.*\\.sh$)")));
  }

  void clearMarkers() const {
    for (const QString& name : markersLeft()) QFile::remove(markers.filePath(name));
  }

  scmtest::ScmRepo repos;
  QTemporaryDir markers;
  QByteArray script;
  QString repo;
  QString origin;  // the partial clones' remote, made with the first of them
  const QByteArray forty = [] {
    QByteArray lines;
    for (int i = 1; i <= 40; ++i) lines += "line " + QByteArray::number(i) + '\n';
    return lines;
  }();
};

// The changed submodule is among the files the panel lists.
bool explorerReadsTheStatus(const QString& repo) {
  FileTreeStore store;
  store.refreshGitStatus(repo);
  if (!scmtest::eventually([&] { return !store.isLoading(repo); })) return false;
  const GitStatusMap* map = store.statusMap(repo);
  return map && map->size() >= 4 && map->find(QStringLiteral("sub")) && map->find(QStringLiteral("sub"))->workTree == QLatin1Char('M');
}

// The navigator's refresh, its measures of each row (status, merge state, size) included.
bool navigatorMeasuresTheRows(const QString& repo, const QString& ledgerFile) {
  WorktreeLedger::setFileOverride(ledgerFile);
  bool measured = false;
  {
    WorktreeLedger ledger;
    WorktreeStore store{&ledger};
    store.refresh({repo}, true);
    measured = scmtest::eventually([&] {
      const QList<RepoGroup>& groups = store.repos();
      return !store.loading() && store.measuring().isEmpty() && store.sizing().isEmpty() && groups.size() == 1 &&
             !groups[0].worktrees.isEmpty() && groups[0].worktrees[0].status && groups[0].worktrees[0].status->dirty == 4;
    });
  }
  WorktreeLedger::setFileOverride(std::nullopt);
  return measured;
}

bool navigatorRowsShowTheLastCommit(const QString& repo) {
  const QList<RepoGroup> groups = WorktreeStore::primeiroPasse({repo});
  if (groups.size() != 1 || groups[0].worktrees.isEmpty()) return false;
  return groups[0].worktrees[0].lastCommit.value_or(QString()).endsWith(QStringLiteral(" signed"));
}

// The source-control panel's status of `clone` failed, saying that it needed a fetch.
bool explorerSaysTheStatusNeedsAFetch(const QString& clone) {
  FileTreeStore store;
  store.refreshGitStatus(clone);
  if (!scmtest::eventually([&] { return !store.isLoading(clone); })) return false;
  return store.statusError(clone).value_or(QString()).startsWith(QString::fromUtf8(GitWorktrees::kFetchRefused));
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
         return status && status->dirty == 4 && status->ahead == 1 && status->behind == 1;
       }},
      {"current branch", [&] { return GitWorktrees::currentBranch(repo) == QStringLiteral("main"); }},
      {"unmerged paths", [&] { return GitWorktrees::unmergedPaths(repo) == QSet<QString>{QStringLiteral("c.txt")}; }},
      {"file diff", [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("a.txt"), false, repo).content, ", changed"); }},
      {"filtered file's diff",
       [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("b.dat"), false, repo).content, ", changed"); }},
      {"the submodule's diff",
       [&] { return containsText(DiffLoads::loadFileDiff(QStringLiteral("sub"), false, repo).content, QStringLiteral("-dirty")); }},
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
      {"navigator's measured rows", [&] { return navigatorMeasuresTheRows(repo, repos.path(QStringLiteral("ledger.json"))); }},
      {"worktree removal's check",
       [&] {
         const WorktreeRemovalSupport::RemovalForecast forecast = WorktreeRemovalSupport::forecastRemoval(repo, repo);
         return forecast.changed && !forecast.locked;
       }},
      {"branches merged and remote", [&] { return !GitWorktrees::isMerged(QStringLiteral("other"), QStringLiteral("main"), repo) &&
                                                   GitWorktrees::remoteBranches(repo).isEmpty(); }},
      {"commit message context",
       [&] { return CommitMessageAI::gatherContext(repo, {}).stagedPatch.contains(QStringLiteral("two, staged")); }},
      {"pull-request base", [&] { return GitWorktrees::defaultRemoteBaseBranch(repo) == QStringLiteral("main"); }},
      {"a partial clone's status over the remote's upload-pack",
       [&] { return explorerSaysTheStatusNeedsAFetch(partialClone("upload-pack", Transport::uploadPack)); }},
      {"a partial clone's status over ssh's command", [&] { return explorerSaysTheStatusNeedsAFetch(partialClone("ssh", Transport::ssh)); }},
      {"a partial clone's status over git's proxy command",
       [&] { return explorerSaysTheStatusNeedsAFetch(partialClone("git-proxy", Transport::gitProxy)); }},
      {"a partial clone's status over a command the clone allows",
       [&] { return explorerSaysTheStatusNeedsAFetch(partialClone("ext", Transport::ext)); }},
      {"a partial clone's combined diff and counts",
       [&] {
         const QString clone = partialClone("diffed", Transport::uploadPack);
         const DiffLoads::CombinedDiffLoad load = DiffLoads::loadCombinedDiff(clone);
         return load.error.value_or(QString()).startsWith(QString::fromUtf8(GitWorktrees::kFetchRefused)) &&
                !GitWorktrees::status(clone, std::nullopt);
       }},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.read);
    EXPECT_TRUE(read.answers());
    EXPECT_EQ(markersLeft().join(QLatin1Char(' ')).toStdString(), "");
    clearMarkers();
  }
}

// The source-control tool opens each sheet as the app does and prints what it loaded; the sheets
// stay open, so each run ends once its line is out. A partial clone's read that needed a fetch
// says why.
TEST_F(HostileRepository, TheSourceControlToolsSheetsRunNoneOfItsPrograms) {
  const struct {
    QStringList arguments;
    const char* loaded;  // the line that says the sheet read the repository
    QString folder{};    // the repository read; none: the one of every hook
  } runs[] = {
      {{"diff", "a.txt"}, "state: content"},
      {{"diff", "b.dat", "--staged"}, "state: content"},
      {{"diff", "sub"}, "state: content"},
      {{"combined"}, "state: content"},
      {{"three-way", "c.txt"}, "state: content"},
      {{"agent", "no-such-session", "a.txt"}, "state: "},
      {{"pr"}, "head: main"},
      {{"--print"}, "conflicts (1)"},
      {{"--print"}, "status failed: Ambrel fetches nothing", partialClone("printed", Transport::uploadPack)},
      {{"combined"}, "state: error", partialClone("combined", Transport::ssh)},
      {{"diff", "y.txt", "--staged"}, "state: content", partialClone("staged", Transport::ext)},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(testenv::binary(QStringLiteral("source-control")), QStringList{run.folder.isEmpty() ? repo : run.folder} + run.arguments);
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

// A git that knows no GIT_NO_LAZY_FETCH (before 2.39.4) still refuses every transport.
TEST_F(HostileRepository, EachOfTheReadsTwoRefusalsAloneKeepsAPartialCloneFromFetching) {
  const struct {
    const char* left;  // the one variable of the two a read's environment keeps
    const char* dropped;
  } cases[] = {{"GIT_NO_LAZY_FETCH", "GIT_ALLOW_PROTOCOL"}, {"GIT_ALLOW_PROTOCOL", "GIT_NO_LAZY_FETCH"}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.left);
    const QString clone = partialClone(QByteArray("only-") + one.left, Transport::uploadPack);
    GitWorktrees::GitRead read = GitWorktrees::readCommand(clone, {QStringLiteral("status"), QStringLiteral("--porcelain")});
    ASSERT_EQ(read.options.environment.remove(QLatin1String(one.dropped)), 1);
    const GitWorktrees::Output output = GitWorktrees::runRead(read);
    EXPECT_NE(output.status, 0);
    EXPECT_TRUE(output.err.startsWith(QString::fromUtf8(GitWorktrees::kFetchRefused))) << output.err.toStdString();
    EXPECT_EQ(markersLeft().join(QLatin1Char(' ')).toStdString(), "");
    clearMarkers();
  }
}

TEST_F(HostileRepository, AStageTheUserAsksForKeepsTheRepositorysFilter) {
  EXPECT_EQ(GitWorktrees::stageAll({QStringLiteral("b.dat")}, repo).status, 0);
  EXPECT_TRUE(markersLeft().contains(QStringLiteral("plain-clean"))) << markersLeft().join(' ').toStdString();
}

}  // namespace
