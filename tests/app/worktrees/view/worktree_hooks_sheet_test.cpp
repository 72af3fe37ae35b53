// The hook scripts sheet against the real settings file, read back through a fresh reader.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextCursor>
#include <algorithm>

#include "worktrees/view/worktree_hook_variable_flow.h"
#include "worktrees/view/worktree_hooks_sheet.h"
#include "worktrees/worktree_hook_settings.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

const QString kGlobalSetup = QStringLiteral("worktreeHook.setup");
const QString kGlobalArchive = QStringLiteral("worktreeHook.archive");
const QString kGlobalWait = QStringLiteral("worktreeHook.waitForSetup");

class HooksSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    root = testenv::home() + QStringLiteral("/src/app");
    QDir().mkpath(root);
  }
  std::unique_ptr<WorktreeHooksSheet> open(const QString& mainRoot) {
    auto sheet = std::make_unique<WorktreeHooksSheet>(mainRoot, Paths::lastPathComponent(mainRoot));
    sheet->show();
    QCoreApplication::processEvents();
    return sheet;
  }
  static QString stored(const QString& key) { return QSettings().value(key).toString(); }
  QString repoKey(const QString& suffix) const { return WorktreeHookSettings::repositoryKey(root, suffix); }
  static QString iniText() { return QString::fromUtf8(testenv::readFile(QSettings().fileName())); }
  static void setGlobal(const QString& setup, const QString& archive, bool wait) {
    WorktreeHookSettings::save({setup, archive, wait}, WorktreeHookSaveScope::global, std::nullopt);
  }

  QString root;
};

}  // namespace

TEST_F(HooksSheetTest, DoneWithTheRepositoryScopeCopiesTheGlobalValuesIntoItsOwnEntries) {
  setGlobal("pnpm install", "echo bye", true);
  auto sheet = open(root);
  EXPECT_EQ(sheet->setupEditor()->toPlainText(), "pnpm install");
  EXPECT_EQ(sheet->archiveEditor()->toPlainText(), "echo bye");
  EXPECT_TRUE(sheet->waitSwitch()->isChecked());
  EXPECT_EQ(sheet->saveScope(), WorktreeHookSaveScope::repository);
  EXPECT_EQ(sheet->intro()->text(), localized("Worktree Hooks Intro"));
  sheet->doneButton()->click();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(stored(repoKey("setup")), "pnpm install");
  EXPECT_EQ(stored(repoKey("archive")), "echo bye");
  EXPECT_EQ(stored(repoKey("wait")), "true");
  // The path is one encoded key, not a chain of groups.
  const QString ini = iniText();
  EXPECT_FALSE(ini.contains("[src]")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("worktreeHook.repo.")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("pnpm install")) << ini.toStdString();
}

TEST_F(HooksSheetTest, AnEmptiedScriptIsStoredEmptyAndHidesTheGlobalOne) {
  setGlobal("make", "", false);
  auto sheet = open(root);
  sheet->setupEditor()->clear();
  sheet->doneButton()->click();
  EXPECT_TRUE(QSettings().contains(repoKey("setup")));
  EXPECT_EQ(stored(repoKey("setup")), "");
  EXPECT_EQ(stored(kGlobalSetup), "make");
  EXPECT_EQ(open(root)->setupEditor()->toPlainText(), "");
  testenv::writeFile(root + "/ambrel.yaml", "setup: echo shared\n");
  EXPECT_EQ(WorktreeHookSettings::plan(WorktreeHookKind::setup, root).local, "");
  EXPECT_EQ(WorktreeHookSettings::plan(WorktreeHookKind::setup, root).shared, "echo shared");
}

TEST_F(HooksSheetTest, CancelAndCloseDiscardAndGlobalSavesLeaveRepositoryEntries) {
  setGlobal("g-setup", "g-archive", false);
  WorktreeHookSettings::save({"own-setup", "own-archive", false}, WorktreeHookSaveScope::repository, root);
  auto sheet = open(root);
  sheet->waitSwitch()->click();
  sheet->setupEditor()->setPlainText("changed");
  sheet->cancelButton()->click();
  EXPECT_FALSE(sheet->isVisible());
  sheet = open(root);
  sheet->waitSwitch()->click();
  sheet->closeButton()->click();
  EXPECT_EQ(stored(repoKey("wait")), "false");
  EXPECT_EQ(stored(repoKey("setup")), "own-setup");

  sheet = open(root);
  sheet->scopeButton(WorktreeHookSaveScope::global)->click();
  EXPECT_EQ(sheet->saveScope(), WorktreeHookSaveScope::global);
  sheet->archiveEditor()->setPlainText("new global");
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  sheet->saveButton()->click();
  EXPECT_TRUE(sheet->isVisible());  // Save keeps it open
  EXPECT_TRUE(toasts.waitFor(localized("Worktree Hooks Saved")));
  EXPECT_EQ(stored(kGlobalArchive), "new global");
  EXPECT_EQ(stored(kGlobalSetup), "own-setup");  // the sheet showed (and saved) the repository's value
  EXPECT_EQ(stored(repoKey("archive")), "own-archive");
  auto again = open(root);
  EXPECT_EQ(again->archiveEditor()->toPlainText(), "own-archive");
  EXPECT_EQ(again->saveScope(), WorktreeHookSaveScope::repository);  // never remembered
}

TEST_F(HooksSheetTest, ARepositoryWithOnlyItsOwnArchiveShowsTheGlobalSetupAndWait) {
  setGlobal("g-setup", "g-archive", true);
  QSettings().setValue(repoKey("archive"), "own-archive");
  auto sheet = open(root);
  EXPECT_EQ(sheet->setupEditor()->toPlainText(), "g-setup");
  EXPECT_EQ(sheet->archiveEditor()->toPlainText(), "own-archive");
  EXPECT_TRUE(sheet->waitSwitch()->isChecked());
}

TEST_F(HooksSheetTest, ChipsAppendTheirTextAtTheEnd) {
  auto sheet = open(root);
  sheet->setupEditor()->setPlainText("make");
  QTextCursor start = sheet->setupEditor()->textCursor();
  start.setPosition(0);
  sheet->setupEditor()->setTextCursor(start);  // the cursor's place does not matter
  sheet->chips(0).first()->click();
  sheet->chips(0).first()->click();
  EXPECT_EQ(sheet->setupEditor()->toPlainText(), "make$AMBREL_ROOT_PATH$AMBREL_ROOT_PATH");
  sheet->chips(1)[2]->click();
  EXPECT_EQ(sheet->archiveEditor()->toPlainText(), "$AMBREL_WORKSPACE_NAME");
  QStringList texts;
  for (QPushButton* chip : sheet->chips(1)) texts << chip->text();
  EXPECT_EQ(texts, (QStringList{"$AMBREL_ROOT_PATH", "$AMBREL_WORKTREE_PATH", "$AMBREL_WORKSPACE_NAME"}));
  EXPECT_EQ(sheet->chips(0)[1]->toolTip(), localized("Worktree Hooks Var Worktree"));
}

TEST_F(HooksSheetTest, ALinkAndTheRealRootShareEntriesWhileTheSharedFileIsLookedForAsPassed) {
  const QString link = testenv::home() + "/app-link";
  ASSERT_TRUE(QFile::link(root, link));
  auto viaLink = open(link);
  viaLink->setupEditor()->setPlainText("through the link");
  viaLink->doneButton()->click();
  EXPECT_EQ(open(root)->setupEditor()->toPlainText(), "through the link");
  EXPECT_EQ(open(root)->intro()->text(), localized("Worktree Hooks Intro"));
  testenv::writeFile(root + "/ambrel.yaml", "archive: echo shared\n");
  auto shared = open(link);
  EXPECT_TRUE(shared->hasSharedScripts());
  EXPECT_EQ(shared->intro()->text(), localized("Worktree Hooks Intro Shared"));
  EXPECT_EQ(shared->archiveEditor()->toPlainText(), "");  // the shared script is never shown
  EXPECT_FALSE(open(testenv::home() + "/elsewhere")->hasSharedScripts());
}

TEST_F(HooksSheetTest, TheChipsWrapOnlyWhenNarrowerThanAllThreeWithTheirGaps) {
  auto sheet = open(root);
  WorktreeHookVariableFlow* flow = sheet->chipFlow(0);
  int total = 0;
  int height = 0;
  for (QPushButton* chip : sheet->chips(0)) {
    total += chip->sizeHint().width();
    height = std::max(height, chip->sizeHint().height());
  }
  total += 2 * flow->gap();  // "plus 8"
  EXPECT_EQ(flow->heightForWidth(total), height);
  EXPECT_GT(flow->heightForWidth(total - 1), height);
  const QList<QRect> narrow = flow->arrange(1);  // first chip of a line never moves down
  EXPECT_EQ(narrow.first().topLeft(), QPoint(0, 0));
  EXPECT_EQ(narrow[1].left(), 0);
  EXPECT_GT(narrow[1].top(), 0);
  EXPECT_EQ(WorktreeHookVariableFlow(nullptr, 4).heightForWidth(100), 0);
}

TEST_F(HooksSheetTest, AWriteThatCannotReachTheFileIsReportedAndDoneKeepsTheSheet) {
  const QString folder = QFileInfo(QSettings().fileName()).path();
  QDir(folder).removeRecursively();
  ASSERT_TRUE(testenv::writeFile(folder, "not a folder"));
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  auto sheet = open(root);
  sheet->setupEditor()->setPlainText("lost");
  sheet->doneButton()->click();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(toasts.waitFor(localized("Worktree Hooks Save Failed")));
  sheet->saveButton()->click();
  EXPECT_FALSE(toasts.messages().contains(localized("Worktree Hooks Saved")));
}
