// A repository whose configuration names a program for every hook git offers: the reads the app
// makes by itself run none of them, while an action the user asks for keeps the configuration.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "scm/git_actions.h"
#include "scm/git_status_queries.h"
#include "scm_repo_fixture.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"

namespace {

class HostileRepository : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(markers.isValid());
    repo = repos.makeRepo(QStringLiteral("repo"), {{"a.txt", "one\n"}, {"b.dat", "two\n"}});
    // Each program leaves a marker named after what ran it, then passes its input through.
    const QByteArray script = markers.filePath("touch.sh").toUtf8();
    scmtest::writeBytes(script, "#!/bin/sh\ntouch \"" + markers.path().toUtf8() + "/$1\"\nexec cat\n");
    QFile::setPermissions(QString::fromUtf8(script), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray hooks = repo.toUtf8() + "/.git/evil-hooks";
    for (const QByteArray hook : {"pre-commit", "post-checkout", "post-index-change", "reference-transaction", "fsmonitor-watchman"}) {
      scmtest::writeBytes(hooks + '/' + hook, "#!/bin/sh\n" + script + " hook-" + hook + " </dev/null\n");
      QFile::setPermissions(QString::fromUtf8(hooks + '/' + hook), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QList<std::pair<QByteArray, QByteArray>> config{
        {"core.fsmonitor", script + " fsmonitor"},
        {"core.hooksPath", hooks},
        {"core.pager", script + " pager"},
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
    };
    for (const auto& [key, value] : config) scmtest::git(repo, {"config", key, value});
    scmtest::writeBytes(repo.toUtf8() + "/.git/info/attributes", "*.txt filter=evil diff=evil\n*.dat filter=plain diff=evil\n");
    scmtest::writeBytes(repo.toUtf8() + "/a.txt", "one, changed\n");
    scmtest::writeBytes(repo.toUtf8() + "/b.dat", "two, changed\n");
  }

  QStringList markersLeft() const {
    QStringList left = QDir(markers.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("touch.sh"));
    return left;
  }

  scmtest::ScmRepo repos;
  QTemporaryDir markers;
  QString repo;
};

TEST_F(HostileRepository, TheAppsOwnReadsRunNoneOfItsPrograms) {
  const RepoProbe probed = GitWorktrees::probe(repo);
  ASSERT_TRUE(probed.repo());
  EXPECT_EQ(probed.repo()->worktrees.size(), 1);
  EXPECT_EQ(GitWorktrees::status(repo, QStringLiteral("main")).value_or(GitStatus{}).dirty, 2);
  EXPECT_EQ(GitWorktrees::currentBranch(repo), QStringLiteral("main"));
  EXPECT_EQ(GitWorktrees::runTool(GitWorktrees::gitPath(), GitWorktrees::statusArguments(repo), GitWorktrees::readOptions(repo)).status, 0);
  EXPECT_TRUE(GitWorktrees::unmergedPaths(repo).isEmpty());
  for (const QString& file : {QStringLiteral("a.txt"), QStringLiteral("b.dat")}) {
    SCOPED_TRACE(file.toStdString());
    const GitWorktrees::Output diff = GitWorktrees::fileDiff(file, false, repo);
    EXPECT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_TRUE(diff.out.contains(QStringLiteral(", changed"))) << diff.out.toStdString();  // the content itself
  }
  EXPECT_EQ(markersLeft(), QStringList());
}

TEST_F(HostileRepository, AStageTheUserAsksForKeepsTheRepositorysFilter) {
  EXPECT_EQ(GitWorktrees::stageAll({QStringLiteral("b.dat")}, repo).status, 0);
  EXPECT_TRUE(markersLeft().contains(QStringLiteral("plain-clean"))) << markersLeft().join(' ').toStdString();
}

}  // namespace
