// The worktree-sheets tool on a private X desktop: the new worktree sheet takes the keyboard in its
// name field, and a typed name with Return comes back as one intent line.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "git_fixture.h"
#include "sheet_repos.h"
#include "support/desktop_session.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

using overlaytest::DesktopSession;

namespace {

QProcessEnvironment toolEnvironment() {
  QProcessEnvironment env;
  env.insert("HOME", testenv::home());
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

QStringList outputLines(QProcess* tool) {
  return QString::fromUtf8(tool->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(WorktreeSheetsDesktop, ATypedNameAndReturnPrintOneIntentAndExit) {
  DesktopSession desktop;
  const QString why = desktop.start();
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  GitFixture git;
  const QString main = makeHomeRepo(git, QStringLiteral("src/app"));

  QProcess* tool = desktop.launch(testenv::binary("worktree-sheets"), {"new", main}, toolEnvironment());
  const QString window = desktop.findWindow(localized("Worktree Sheet Title"), 60000);
  ASSERT_FALSE(window.isEmpty()) << tool->readAllStandardError().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == window; }, std::chrono::seconds(20)));
  desktop.run("xdotool", {"type", "--delay", "30", "topic-one"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(tool->waitForFinished(30000)) << tool->readAllStandardError().toStdString();
  EXPECT_EQ(tool->exitCode(), 0);
  const QStringList lines = outputLines(tool);
  ASSERT_EQ(lines.size(), 1) << lines.join(" / ").toStdString();
  const QJsonObject intent = QJsonDocument::fromJson(lines.first().toUtf8()).object();
  EXPECT_EQ(intent.value("intent").toString(), "newBranch");
  EXPECT_EQ(intent.value("name").toString(), "topic-one");  // the field had the focus, its proposal selected
  EXPECT_EQ(intent.value("base").toString(), "main");
  EXPECT_EQ(intent.value("mainRoot").toString(), main);
}

TEST(WorktreeSheetsDesktop, TheForkSheetHandsBackTheTypedBranchAndTheRemovalEchoesItsToast) {
  DesktopSession desktop;
  const QString why = desktop.start();
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  GitFixture git;
  const QString main = makeHomeRepo(git, QStringLiteral("src/app"));

  QProcess* fork = desktop.launch(testenv::binary("worktree-sheets"), {"fork", main, "--session", "api"}, toolEnvironment());
  const QString sheet = desktop.findWindow(localized("Fork Worktree Title"), 60000);
  ASSERT_FALSE(sheet.isEmpty()) << fork->readAllStandardError().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == sheet; }, std::chrono::seconds(20)));
  desktop.run("xdotool", {"type", "--delay", "30", "team/topic"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(fork->waitForFinished(30000));
  EXPECT_EQ(fork->exitCode(), 0);
  EXPECT_EQ(outputLines(fork), QStringList{R"({"fork":"team/topic"})"});

  const QString tree = testenv::home() + QStringLiteral("/src/app-worktrees/feat");
  git.git(main, {"worktree", "add", "-q", tree, "-b", "feat"});
  QProcess* removal = desktop.launch(testenv::binary("worktree-sheets"), {"remove", tree}, toolEnvironment());
  const QString dialog = desktop.findWindow(localizedFormat("Worktree Remove Confirm Title", {"feat"}), 60000);
  ASSERT_FALSE(dialog.isEmpty()) << removal->readAllStandardError().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == dialog; }, std::chrono::seconds(20)));
  desktop.run("xdotool", {"key", "shift+Tab", "space"});  // from Cancel, the default, to the removal
  ASSERT_TRUE(removal->waitForFinished(60000));
  EXPECT_EQ(removal->exitCode(), 0);
  EXPECT_EQ(outputLines(removal), QStringList{"toast: " + localizedFormat("Worktree Removed", {"feat"})});
  EXPECT_FALSE(git.git(main, {"worktree", "list"}).contains(tree));
}
