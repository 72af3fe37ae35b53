// The user's hook settings, the approval of shared scripts, and reading ambrel.yaml safely.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

#include "git_fixture.h"
#include "worktrees/worktree_hook_files.h"
#include "worktrees/worktree_hook_settings.h"
#include "support/test_env.h"

using namespace WorktreeHookSettings;

namespace {

class HookSettings : public testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().clear();
    QDir().mkpath(root);
  }
  void writeYaml(const QByteArray& text, const QString& folder = {}) const {
    GitFixture::write((folder.isEmpty() ? root : folder) + QStringLiteral("/ambrel.yaml"), text);
  }
  GitFixture fixture;
  QString root = fixture.path(QStringLiteral("app"));
};

}  // namespace

TEST_F(HookSettings, ARepositoryValueHidesTheGlobalOne_EvenWhenEmpty) {
  save({QStringLiteral("global setup"), QStringLiteral("global archive"), true}, WorktreeHookSaveScope::global, std::nullopt);
  EXPECT_EQ(localBundle(root), (WorktreeHookBundle{"global setup", "global archive", true}));
  save({QString(), QStringLiteral("mine"), false}, WorktreeHookSaveScope::repository, root);
  save({QStringLiteral("ignored"), QString(), true}, WorktreeHookSaveScope::repository, std::nullopt);
  QSettings().sync();

  // Read back by a fresh settings object from the file, whose keys hold no raw slash.
  const WorktreeHookBundle expected{QString(), QStringLiteral("mine"), false};
  EXPECT_EQ(localBundle(root), expected);
  EXPECT_EQ(editableBundle(root), expected);
  EXPECT_EQ(localBundle(std::nullopt), (WorktreeHookBundle{"global setup", "global archive", true}));
  const QByteArray ini = testenv::readFile(QSettings().fileName());
  EXPECT_FALSE(ini.contains(root.toUtf8())) << ini.toStdString();
  EXPECT_TRUE(ini.contains("global setup"));
  EXPECT_EQ(repositoryKey(root, QStringLiteral("setup")).count(QLatin1Char('/')), 0);
}

TEST_F(HookSettings, AFlagCountsOnlyAsTrueOrFalse) {
  QSettings settings;
  settings.setValue(QStringLiteral("worktreeHook.waitForSetup"), QStringLiteral("true"));
  settings.setValue(repositoryKey(root, QStringLiteral("wait")), QStringLiteral("yes"));
  settings.sync();
  EXPECT_TRUE(localBundle(root).waitForSetup);  // "yes" is no flag: the global one holds
  settings.setValue(repositoryKey(root, QStringLiteral("wait")), QStringLiteral("false"));
  settings.sync();
  EXPECT_FALSE(localBundle(root).waitForSetup);
}

TEST_F(HookSettings, TheSharedScriptRunsOnlyOnceItsExactTextIsApproved) {
  save({QStringLiteral("echo local"), QString(), false}, WorktreeHookSaveScope::repository, root);
  writeYaml("setup: echo shared\n");
  const WorktreeHookPlan asked = plan(WorktreeHookKind::setup, root);
  EXPECT_EQ(asked.local, QStringLiteral("echo local"));
  EXPECT_EQ(asked.shared, QStringLiteral("echo shared"));
  EXPECT_EQ(asked.sharedDigest, WorktreeHookFiles::digest(QStringLiteral("echo shared"), asked.mainRoot, {"ambrel.yaml"}));
  EXPECT_NE(asked.sharedDigest, digest(QStringLiteral("echo shared")));
  EXPECT_EQ(asked.sharedDigest.size(), 64);
  EXPECT_EQ(asked.sharedDigest, asked.sharedDigest.toLower());
  EXPECT_FALSE(asked.sharedApproved);
  EXPECT_TRUE(asked.needsApproval());
  EXPECT_EQ(asked.runnable, QStringLiteral("echo local"));

  const WorktreeHookPlan approved = approve(asked);
  EXPECT_EQ(approved.runnable, QStringLiteral("echo local\n\necho shared"));
  EXPECT_EQ(plan(WorktreeHookKind::setup, root), approved);
  EXPECT_FALSE(plan(WorktreeHookKind::archive, root).sharedApproved);  // nothing shared to approve

  // A symbolic link to the root shares the approval.
  const QString link = fixture.path(QStringLiteral("link"));
  QFile::link(root, link);
  EXPECT_TRUE(plan(WorktreeHookKind::setup, link).sharedApproved);

  // One changed byte, or another clone with the same text, asks again.
  writeYaml("setup: echo shared!\n");
  EXPECT_FALSE(plan(WorktreeHookKind::setup, root).sharedApproved);
  const QString clone = fixture.path(QStringLiteral("clone"));
  writeYaml("setup: echo shared\n", clone);
  EXPECT_FALSE(plan(WorktreeHookKind::setup, clone).sharedApproved);
  EXPECT_EQ(plan(WorktreeHookKind::setup, clone).runnable, QString());
}

// White space around the script is dropped when it is parsed, but can change what a shell does
// (the end of a heredoc is a line of its own word alone): each change of the file's bytes asks
// again, the script's text being the same.
TEST_F(HookSettings, AChangeOfWhiteSpaceAroundTheScriptAsksAgain) {
  const QByteArray approvedText = "setup: |\n  cat <<EOF\n  hi\n  EOF\n";
  const QByteArray changed[] = {
      "setup: |\n  cat <<EOF\n  hi\n  EOF \n",     // a space after the heredoc's end
      "setup: |\n  cat <<EOF\n  hi\n  EOF\n\n",   // a line feed more at the end
      "setup: |\n\n  cat <<EOF\n  hi\n  EOF\n",   // an empty line first
  };
  for (const QByteArray& text : changed) {
    SCOPED_TRACE(text.toStdString());
    writeYaml(approvedText);
    const WorktreeHookPlan approved = approve(plan(WorktreeHookKind::setup, root));
    ASSERT_TRUE(plan(WorktreeHookKind::setup, root).sharedApproved);
    writeYaml(text);
    const WorktreeHookPlan again = plan(WorktreeHookKind::setup, root);
    EXPECT_EQ(again.shared, approved.shared) << "the parsed script reads the same";
    EXPECT_FALSE(again.sharedApproved);
  }
}

TEST_F(HookSettings, AnAmbrelYamlThatIsNoSmallTextFileGivesNothingAtOnce) {
  const auto place = [&](const std::function<void(const QString&)>& make) {
    QFile::remove(root + QStringLiteral("/ambrel.yaml"));
    QDir(root + QStringLiteral("/ambrel.yaml")).removeRecursively();
    make(root + QStringLiteral("/ambrel.yaml"));
  };
  const std::function<void(const QString&)> makers[] = {
      [](const QString& p) { GitFixture::write(p, "setup: a\xff\n"); },
      [](const QString& p) { GitFixture::write(p, "setup: big\n" + QByteArray(2 * 1024 * 1024, '#')); },
      [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); },
      [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
      [](const QString& p) { QDir().mkpath(p); },
  };
  for (const auto& make : makers) {
    place(make);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(sharedBundle(root), WorktreeHookBundle{});
    EXPECT_LT(timer.elapsed(), 5000) << "read whole or waited on";
  }
  place([](const QString& p) { GitFixture::write(p, "setup: ok\n"); });
  EXPECT_EQ(sharedBundle(root).setupScript, QStringLiteral("ok"));
  EXPECT_EQ(sharedBundle(std::nullopt), WorktreeHookBundle{});
}

TEST(WorktreeHookVariables, RawValuesAndPlaceholders) {
  EXPECT_EQ(worktreeHookVariable(QStringLiteral("worktreePath")), WorktreeHookVariable::worktreePath);
  EXPECT_EQ(worktreeHookVariable(QStringLiteral("other")), std::nullopt);
  EXPECT_EQ(placeholder(WorktreeHookVariable::rootPath), QStringLiteral("$AMBREL_ROOT_PATH"));
  EXPECT_EQ(environmentName(WorktreeHookVariable::workspaceName), QStringLiteral("AMBREL_WORKSPACE_NAME"));
  for (const WorktreeHookVariableNames& names : kWorktreeHookVariables)
    EXPECT_EQ(worktreeHookVariable(rawValue(names.variable)), names.variable);
  EXPECT_EQ(rawValue(WorktreeHookSaveScope::repository), QStringLiteral("repository"));
}
