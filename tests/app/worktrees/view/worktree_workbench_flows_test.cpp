// The workbench centre's flows over real repositories: the worktree tiles' rows and status lines
// as the store measures them, the removal asked from a tile, the new-worktree preparation racing a
// change of project, and the refusals (a plain folder, a repository that is gone, an unreadable
// folder).
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "worktrees/view/navigator_project_picker_view.h"
#include "worktrees/view/navigator_worktree_picker_view.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"
#include "vault/env_redactor.h"
#include "workbench_centre_fixture.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/view/worktree_sheet.h"
#include "worktrees/workspace_store.h"

namespace {

using Page = WorktreeWorkbenchView::Page;

QList<WorktreeSheet*> openSheets() {
  QList<WorktreeSheet*> sheets;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* sheet = qobject_cast<WorktreeSheet*>(widget); sheet && sheet->isVisible()) sheets << sheet;
  return sheets;
}

QString workspacesFile() {
  QFile file(WorkspaceStore::file());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList texts(const std::optional<QList<WorkbenchTiles::StatusItem>>& line) {
  QStringList out;
  if (line)
    for (const WorkbenchTiles::StatusItem& item : *line) out << item.text;
  return out;
}

class WorkbenchFlowsTest : public WorkbenchCentreFixture {
 protected:
  QString tree(const QString& name) const { return git.path(QStringLiteral("demo-worktrees/") + name); }
  // Worktrees a and b one commit ahead each, c with an uncommitted file, merged merged and clean.
  void addWorktrees() {
    for (const char* name : {"a", "b", "c", "merged"})
      git.git(demo, {"worktree", "add", "-q", "-b", name, tree(QString::fromLatin1(name))});
    git.commit(tree(QStringLiteral("a")), QStringLiteral("a.txt"), QStringLiteral("a"));
    git.commit(tree(QStringLiteral("b")), QStringLiteral("b.txt"), QStringLiteral("b"));
    GitFixture::write(tree(QStringLiteral("c")) + QStringLiteral("/dirty.txt"), "x");
  }
  bool waitForPreparations() const {
    return QTest::qWaitFor([&] { return view->preparing() == 0; }, int(kGitWorkWait.count()));
  }
};

}  // namespace

TEST_F(WorkbenchFlowsTest, TilesComeInRowsOfTwoAndTheirStatusLinesFollowTheMeasurement) {
  addWorktrees();
  workspaces().selectProject(demoProject.id);
  makeView();
  installGitShim(QStringLiteral("status"), 2);
  worktrees->refresh(workspaces().discoverySeeds(), true);
  const QString measuring = localized(QStringLiteral("Navigator Worktree Measuring"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->worktreePicker()->tile(tree(QStringLiteral("a"))) != nullptr; },
                              int(kGitWorkWait.count())));
  EXPECT_EQ(texts(view->worktreePicker()->statusLine(tree(QStringLiteral("a")))).value(0), measuring)
      << "listed but not measured yet";
  EXPECT_TRUE(view->worktreePicker()->tile(tree(QStringLiteral("merged")))) << "not known to be merged yet";
  QWidget* tileA = view->worktreePicker()->tile(tree(QStringLiteral("a")));
  ASSERT_TRUE(listWorktrees());
  view->reloadNow();
  const QList<QStringList> rows = view->worktreePicker()->tileRows();
  ASSERT_EQ(rows.size(), 2) << "main, a, b and c; merged is merged and clean";
  EXPECT_EQ(rows[0].size(), 2);
  EXPECT_EQ(rows[1].size(), 2);
  EXPECT_EQ(view->worktreePicker()->tile(tree(QStringLiteral("merged"))), nullptr);
  const QStringList a = texts(view->worktreePicker()->statusLine(tree(QStringLiteral("a"))));
  EXPECT_EQ(a.value(0), localizedFormat(QStringLiteral("Navigator Integration Unmerged Ahead"), {"1"})) << a.join('|').toStdString();
  EXPECT_TRUE(a.value(1).endsWith(QStringLiteral(" a"))) << "the last commit: " << a.join('|').toStdString();
  EXPECT_EQ(texts(view->worktreePicker()->statusLine(tree(QStringLiteral("c")))).value(0),
            localizedFormat(QStringLiteral("Navigator Worktree Dirty"), {"1"}));
  EXPECT_EQ(view->worktreePicker()->tile(tree(QStringLiteral("a"))), tileA) << "the tile is kept";
  EXPECT_FALSE(view->worktreePicker()->removalMenu(demo)) << "the main worktree has no removal menu";
  EXPECT_TRUE(view->worktreePicker()->removalMenu(tree(QStringLiteral("a"))));

  // An unchanged listing redraws no status line.
  const int drawn = view->worktreePicker()->statusLinesDrawn();
  view->reloadNow();
  EXPECT_EQ(view->worktreePicker()->statusLinesDrawn(), drawn);

  GitFixture::write(failStatus(), "");
  worktrees->refresh(workspaces().discoverySeeds(), true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return texts(view->worktreePicker()->statusLine(tree(QStringLiteral("b")))).value(0) ==
               localized(QStringLiteral("Navigator Worktree Status Failed"));
      },
      int(kGitWorkWait.count())));
}

TEST_F(WorkbenchFlowsTest, RemovingAWorktreeWithACardInItListsThatCard) {
  addWorktrees();
  workspaces().selectProject(demoProject.id);
  ASSERT_TRUE(listWorktrees());
  makeView();
  CockpitSession* card = listCard(tree(QStringLiteral("a")));
  card->setLocalName(QStringLiteral("busy-card"));
  view->reloadNow();
  QToolButton* menu = view->worktreePicker()->removalMenu(tree(QStringLiteral("a")));
  ASSERT_TRUE(menu);
  QAction* remove = menu->menu()->findChild<QAction*>(QStringLiteral("remove"));
  ASSERT_TRUE(remove);
  remove->trigger();
  WorktreeRemoveConfirmationModifier* removal = view->removal();
  ASSERT_TRUE(removal->request());
  ASSERT_EQ(removal->request()->blocked.size(), 1);
  EXPECT_EQ(removal->request()->blocked.first().data(), card);
  QStringList buttons;
  for (QAbstractButton* button : removal->buttons()) buttons << button->text();
  EXPECT_TRUE(buttons.join('|').contains(QStringLiteral("busy-card"))) << buttons.join('|').toStdString();
  removal->setRequest(std::nullopt);
}

TEST_F(WorkbenchFlowsTest, APreparationDropsItsResultWhenAnotherProjectIsSelectedOrALaterOneWasAsked) {
  const QString other = git.makeRepo(QStringLiteral("other"));
  const WorkspaceProject otherProject = addProject(other);
  git.git(demo, {"branch", "feature"});
  git.git(demo, {"worktree", "add", "-q", tree(QStringLiteral("feature")), "feature"});
  workspaces().selectProject(demoProject.id);
  makeView();
  installGitShim(QStringLiteral("rev-parse"), 2);

  view->promptNewWorktree(demoProject);
  workspaces().selectProject(otherProject.id);
  const QString written = workspacesFile();
  ASSERT_TRUE(waitForPreparations());
  QTest::qWait(0);
  EXPECT_TRUE(openSheets().isEmpty());
  EXPECT_FALSE(view->worktreeSheetRepo());
  EXPECT_EQ(workspacesFile(), written) << "nothing selected under the other project";

  // Two quick prompts in one project: one sheet, the later prompt's.
  workspaces().selectProject(demoProject.id);
  view->setWorktreePath(tree(QStringLiteral("feature")));
  view->promptNewWorktree(demoProject);
  view->setWorktreePath(std::nullopt);
  view->promptNewWorktree(demoProject);
  ASSERT_TRUE(waitForPreparations());
  QTest::qWait(0);
  ASSERT_EQ(openSheets().size(), 1);
  EXPECT_EQ(openSheets().first(), view->worktreeSheet());
  EXPECT_EQ(view->worktreePreferredBase(), QStringLiteral("main")) << "the later prompt had no worktree: the root's branch";
  EXPECT_TRUE(view->worktreeSheet()->isModal() || view->worktreeSheet()->windowModality() == Qt::WindowModal);
  view->worktreeSheet()->reject();
  EXPECT_FALSE(view->worktreeSheetRepo());
  EXPECT_FALSE(view->worktreePreferredBase());
}

TEST_F(WorkbenchFlowsTest, ANewWorktreeFromTheSheetIsSelectedAndItsCardFocused) {
  workspaces().selectProject(demoProject.id);
  makeView();
  view->promptNewWorktree(demoProject);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->worktreeSheet() != nullptr; }, int(kGitWorkWait.count())));
  view->worktreeSheet()->nameField()->setText(QStringLiteral("feat-x"));
  view->worktreeSheet()->criar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return active().focusedSessionId.has_value(); }, int(kGitWorkWait.count())));
  const QString made = QDir(git.path(QStringLiteral("demo-worktrees/feat-x"))).canonicalPath();
  EXPECT_EQ(active().selectedWorktreePath, made);
  EXPECT_EQ(active().selectedProjectId, demoProject.id);
  EXPECT_EQ(store->layout().focused(), active().focusedSessionId);
  EXPECT_TRUE(git.git(demo, {"worktree", "list"}).contains(made));
  EXPECT_FALSE(view->worktreeSheet());
}

TEST_F(WorkbenchFlowsTest, RefusedWorktreeRequestsSayWhyAndAPlainFolderRunsNoGit) {
  EnvRedactor::updateSecrets({QStringLiteral("s3cr3t-folder")});
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  ASSERT_TRUE(toasts.drain());
  const QString plain = folder(QStringLiteral("plain"));
  WorkspaceProject plainProject = addProject(plain);
  ASSERT_TRUE(plainProject.isFolderOnly);
  const QString goneRepo = git.makeRepo(QStringLiteral("s3cr3t-folder"));
  const WorkspaceProject goneProject = addProject(goneRepo);
  ASSERT_TRUE(QDir(goneRepo + QStringLiteral("/.git")).removeRecursively());
  makeView();
  installGitShim();

  view->promptNewWorktree(plainProject);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Navigator Folder Only Worktree"))));
  // Every git call names its folder (-C); the fixture's own repository may be read meanwhile.
  EXPECT_TRUE(shimCalls().filter(plain).isEmpty()) << shimCalls().join('\n').toStdString();

  workspaces().selectProject(goneProject.id);
  view->promptNewWorktree(goneProject);
  const QString masked = localizedFormat(QStringLiteral("Worktrees Not Repo"), {EnvRedactor::redact(goneRepo)});
  EXPECT_NE(masked, localizedFormat(QStringLiteral("Worktrees Not Repo"), {goneRepo}));
  EXPECT_TRUE(toasts.waitFor(masked)) << toasts.messages().join('\n').toStdString();
  Toaster::shared().setMessageFilter({});
  EnvRedactor::updateSecrets({});
}

TEST_F(WorkbenchFlowsTest, AnUnreadableFolderRaisesTheFolderAlertOnce) {
  if (::getuid() == 0) {
    const auto run = testenv::runAsNobody(
        QStringLiteral("WorkbenchFlowsTest.AnUnreadableFolderRaisesTheFolderAlertOnce"), {});
    if (!run) GTEST_SKIP() << "setpriv is missing or the run as nobody did not finish";
    EXPECT_TRUE(run->passed()) << run->out.toStdString() << run->err.toStdString();
    return;
  }
  const QString locked = folder(QStringLiteral("locked"));
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
  FolderAccessDialogs::install();
  int alerts = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<ConfirmationSheet*>(widget); box && box->isVisible()) {
        ++alerts;
        box->reject();
      }
  });
  watch.start(20);
  makeView();
  const qsizetype projects = active().projects.size();
  view->setFolderChooser(std::make_unique<AnsweringFolderChooser>(locked));
  view->projectPicker()->addButton()->click();
  EXPECT_TRUE(testenv::waitUntil([&] { return alerts > 0 && !FolderAccess::alertando(); }, kGitWorkWait));
  QTest::qWait(200);
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(active().projects.size(), projects);
  EXPECT_FALSE(toasts.messages().contains(localized(QStringLiteral("Navigator Add Project Failed"))));
}
