// A worktree folder the user may not read: the folder alert, and nothing run or removed. Root is
// refused nothing, so the test runs itself again as nobody.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include "git_fixture.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_hook_settings.h"
#include "kit/desktop/folder_access.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"

namespace {

// The folder alert on screen, if any.
ConfirmationSheet* folderAlert() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<ConfirmationSheet*>(widget); box && box->isVisible()) return box;
  return nullptr;
}

}  // namespace

TEST(WorktreeRemovalDenied, AnUnreadableFolderShowsTheFolderAlertAndRemovesNothing) {
  if (::getuid() == 0) {
    const auto run = testenv::runAsNobody(
        QStringLiteral("WorktreeRemovalDenied.AnUnreadableFolderShowsTheFolderAlertAndRemovesNothing"), {});
    if (!run) GTEST_SKIP() << "setpriv is missing or the run as nobody did not finish";
    EXPECT_TRUE(run->passed()) << run->out.toStdString() << run->err.toStdString();
    return;
  }
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  GitFixture git;
  const QString main = git.makeRepo(QStringLiteral("src/app"));
  const QString tree = GitWorktrees::worktreeDestination(main, QStringLiteral("denied"));
  git.git(main, {"worktree", "add", "-q", tree, "-b", "denied"});
  const QString marker = git.path(QStringLiteral("marker"));
  WorktreeHookSettings::save({QString(), QStringLiteral("echo ran >> '%1'").arg(marker), false},
                             WorktreeHookSaveScope::repository, main);
  RepoGroup::Row row;
  row.tree.path = tree;
  row.tree.branch = QStringLiteral("denied");
  ASSERT_EQ(::chmod(QFile::encodeName(tree).constData(), 0), 0);

  FolderAccessDialogs::install();  // the alert, as the shell installs it
  QString alerted;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ConfirmationSheet* box = folderAlert()) {
      alerted = box->informativeText();
      box->reject();
    }
  });
  watch.start(20);
  int successes = 0;
  WorktreeRemovalSupport::remove(WorktreeRemoveRequest{row, main, {}, false}, false, [&] { ++successes; });
  EXPECT_TRUE(testenv::waitUntil([&] { return !WorktreeRemovalSupport::removing(tree) && !FolderAccess::alertando(); },
                                 kGitWorkWait));
  ::chmod(QFile::encodeName(tree).constData(), 0755);
  EXPECT_TRUE(alerted.contains(tree)) << alerted.toStdString();
  EXPECT_TRUE(alerted.contains(QStringLiteral("Permission denied"))) << alerted.toStdString();
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_TRUE(git.git(main, {"worktree", "list"}).contains(tree));
  EXPECT_EQ(successes, 0);
}
