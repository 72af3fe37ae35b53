// Removing worktrees of real repositories through the real confirmation dialog: the labels, git's
// removal, the ledger, the branch, the archive scripts with their approval, and the refusals.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "worktrees/view/worktree_hook_approval_dialog.h"
#include "worktrees/worktree_hook_files.h"
#include "removal_fixture.h"
#include "support/shown_text.h"
#include "vault/env_redactor.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "kit/desktop/folder_access.h"
#include "kit/toaster.h"
#include "kit/localization_manager.h"
#include "cockpit/card_births.h"
#include "cockpit/card_lifecycle.h"

namespace {

QString text(const QString& key) { return localized(key); }
QString text(const QString& key, const QStringList& arguments) { return localizedFormat(key, arguments); }

// The approval dialog on screen, once it opened.
WorktreeHookApprovalDialog* approvalDialog() {
  WorktreeHookApprovalDialog* found = nullptr;
  testenv::waitUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<WorktreeHookApprovalDialog*>(widget); dialog && dialog->isVisible()) found = dialog;
    return found != nullptr;
  }, kGitWorkWait);
  return found;
}

class WorktreeRemoval : public RemovalFixture {};

}  // namespace

TEST_F(WorktreeRemoval, TheLabelFollowsTheUncommittedChangesAndConfirmingRemovesEverything) {
  const struct {
    int dirty;
    QString label;
  } cases[] = {{0, text("Worktree Remove Action")},
               {1, text("Worktree Remove Force One")},
               {3, text("Worktree Remove Force Many", {"3"})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dirty);
    const QString branch = QStringLiteral("feat-%1").arg(c.dirty);
    const QString path = addWorktree(branch);
    for (int i = 0; i < c.dirty; ++i) GitFixture::write(path + QStringLiteral("/new-%1.txt").arg(i), "x");
    ask(path, false);
    ASSERT_EQ(WorktreeRemovalSupport::dirty(*modifier->request()), c.dirty);
    EXPECT_EQ(buttonTexts(), (QStringList{c.label, text("Session Drop Cancel")}));
    ASSERT_TRUE(press(c.label));  // forced exactly when there are changes, or git would refuse
    EXPECT_FALSE(modifier->request().has_value());
    EXPECT_FALSE(listedWorktrees().contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(WorktreeLedger::shared().origin(path).has_value());
    EXPECT_FALSE(testenv::readFile(WorktreeLedger::file()).contains(path.toUtf8()));
    EXPECT_TRUE(toasts.waitFor(text("Worktree Removed", {branch})));
    EXPECT_TRUE(branchExists(branch));
  }
  EXPECT_EQ(removedCalls, 3);
}

TEST_F(WorktreeRemoval, WithItsBranchAMergedBranchGoesAndAnUnmergedOneStays) {
  const QString merged = addWorktree(QStringLiteral("merged"));
  ask(merged, true);
  EXPECT_EQ(buttonTexts().first(), text("Worktree Remove Branch Action"));
  EXPECT_TRUE(modifier->dialog()->informativeText().endsWith(text("Worktree Remove Branch Body", {"merged", "main"}) + "\n\n" +
                                                             text("Worktree Remove Repository Configuration")));
  ASSERT_TRUE(press(text("Worktree Remove Branch Action")));
  EXPECT_TRUE(toasts.waitFor(text("Worktree Removed With Branch", {"merged"})));
  EXPECT_FALSE(branchExists(QStringLiteral("merged")));
  EXPECT_EQ(removedCalls, 1);

  const QString unmerged = addWorktree(QStringLiteral("unmerged"));
  repos.commit(unmerged, QStringLiteral("work.txt"), QStringLiteral("work"));
  ask(unmerged, true);
  ASSERT_TRUE(press(text("Worktree Remove Branch Action")));
  EXPECT_TRUE(testenv::waitUntil([&] { return removedCalls == 2; }, kGitWorkWait));
  EXPECT_FALSE(listedWorktrees().contains(unmerged));
  EXPECT_TRUE(branchExists(QStringLiteral("unmerged")));
  EXPECT_TRUE(toastContaining(QStringLiteral("not fully merged"))) << toasts.messages().join(" / ").toStdString();
}

TEST_F(WorktreeRemoval, AFailingArchiveScriptKeepsTheWorktreeAndItsSecretIsMasked) {
  EnvRedactor::updateSecrets({QStringLiteral("sk-live-0123456789abcdef")});
  // The toasts' filter, as the shell installs it.
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  const QString path = addWorktree(QStringLiteral("feat-secret"));
  setLocalArchive(QStringLiteral("echo 'token sk-live-0123456789abcdef refused' >&2; exit 3"));
  ask(path, false);
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  EXPECT_TRUE(toasts.waitFor(text("Worktree Hook Archive Failed", {"token " + EnvRedactor::mask() + " refused"})))
      << toasts.messages().join(" / ").toStdString();
  for (const QString& m : toasts.messages()) EXPECT_FALSE(m.contains("sk-live"));
  EXPECT_TRUE(listedWorktrees().contains(path));
  EXPECT_TRUE(WorktreeLedger::shared().origin(path).has_value());
  EXPECT_EQ(removedCalls, 0);
}

TEST_F(WorktreeRemoval, LocalThenApprovedSharedScriptsRunAsOneInTheWorktree) {
  const QString path = addWorktree(QStringLiteral("feat/hooks"));
  setLocalArchive(markerScript(QStringLiteral("local")));
  setSharedArchive(markerScript(QStringLiteral("shared")));
  WorktreeHookSettings::approve(WorktreeHookSettings::plan(WorktreeHookKind::archive, main));
  ask(path, false);
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  const QString context = main + "|" + path + "|feat/hooks|" + path;
  EXPECT_EQ(markerLines(), (QStringList{context, "local", context, "shared"}));
  EXPECT_FALSE(listedWorktrees().contains(path));
}

TEST_F(WorktreeRemoval, AnUnapprovedSharedScriptIsShownAndRunsOnlyOnceApproved) {
  setLocalArchive(QStringLiteral("echo local >> '%1'").arg(marker));
  const QString shared = QStringLiteral("echo shared >> '%1'").arg(marker);
  setSharedArchive(shared);

  // Cancel: nothing runs, nothing is removed.
  const QString kept = addWorktree(QStringLiteral("kept"));
  ask(kept, false);
  button(text("Worktree Remove Action"))->click();
  WorktreeHookApprovalDialog* dialog = approvalDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->scriptView()->toPlainText(), shared);
  EXPECT_TRUE(dialog->scriptView()->isReadOnly());
  EXPECT_EQ(dialog->windowTitle(), text("Worktree Hooks Approve Title", {"app"}));
  dialog->cancelButton()->click();
  ASSERT_TRUE(waitForRemoval(kept));
  EXPECT_TRUE(markerLines().isEmpty());
  EXPECT_TRUE(listedWorktrees().contains(kept));

  // Skip: the local script alone.
  const QString skipped = addWorktree(QStringLiteral("skipped"));
  ask(skipped, false);
  button(text("Worktree Remove Action"))->click();
  ASSERT_NE(dialog = approvalDialog(), nullptr);
  dialog->skipButton()->click();
  ASSERT_TRUE(waitForRemoval(skipped));
  EXPECT_EQ(markerLines(), QStringList{"local"});
  EXPECT_FALSE(listedWorktrees().contains(skipped));

  // Run: both, and that text is remembered.
  const QString approved = addWorktree(QStringLiteral("approved"));
  ask(approved, false);
  button(text("Worktree Remove Action"))->click();
  ASSERT_NE(dialog = approvalDialog(), nullptr);
  dialog->runButton()->click();
  ASSERT_TRUE(waitForRemoval(approved));
  EXPECT_EQ(markerLines(), (QStringList{"local", "local", "shared"}));
  EXPECT_FALSE(WorktreeHookSettings::plan(WorktreeHookKind::archive, main).needsApproval());

  // Approved text: no question.
  const QString quiet = addWorktree(QStringLiteral("quiet"));
  ask(quiet, false);
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  EXPECT_EQ(markerLines().size(), 5);
  EXPECT_FALSE(listedWorktrees().contains(quiet));

  // One byte more in ambrel.yaml: asked again.
  setSharedArchive(shared + QStringLiteral("!"));
  const QString changed = addWorktree(QStringLiteral("changed"));
  ask(changed, false);
  button(text("Worktree Remove Action"))->click();
  ASSERT_NE(dialog = approvalDialog(), nullptr);
  dialog->cancelButton()->click();
  ASSERT_TRUE(waitForRemoval(changed));
  EXPECT_TRUE(listedWorktrees().contains(changed));
}

TEST_F(WorktreeRemoval, CardsInsideTheWorktreeRefuseItButNotThoseInASiblingFolder) {
  const QString path = addWorktree(QStringLiteral("feat-x"));
  const QString sibling = addWorktree(QStringLiteral("feat-x2"));
  GitFixture::write(path + QStringLiteral("/dirty.txt"), "x");  // a forced removal
  const QString link = repos.path(QStringLiteral("link-to-feat-x"));
  ASSERT_TRUE(QFile::link(path, link));

  CockpitSession* neighbour = store->births().openCardIn(sibling, CockpitPrefs::Program::shell);
  ASSERT_NE(neighbour, nullptr);
  ask(path, false);
  EXPECT_TRUE(modifier->request()->blocked.isEmpty());
  modifier->setRequest(std::nullopt);

  CockpitSession* linked = store->births().openCardIn(link, CockpitPrefs::Program::shell);
  ASSERT_EQ(linked->state().kind, CockpitSession::State::Kind::running);
  ask(path, false);
  ASSERT_EQ(modifier->request()->blocked.size(), 1);
  EXPECT_EQ(modifier->request()->blocked.first(), linked);
  const QString name = WorktreeRemovalSupport::cardName(*linked, store->live());
  EXPECT_EQ(modifier->dialog()->text(), text("Worktree Remove Blocked Title", {"feat-x"}));
  EXPECT_EQ(modifier->dialog()->informativeText(), text("Worktree Remove Blocked One", {name}));
  EXPECT_EQ(buttonTexts(), (QStringList{text("Worktree Remove Go To Session", {name}), text("Worktree Remove Understood")}));
  ASSERT_TRUE(press(text("Worktree Remove Go To Session", {name})));
  EXPECT_EQ(revealed, QList<QUuid>{linked->id()});
  EXPECT_FALSE(modifier->request().has_value());
  EXPECT_TRUE(listedWorktrees().contains(path));

  QDir().mkpath(sibling + QStringLiteral("/sub"));
  store->lifecycle().close(*linked);
  CockpitSession* below = store->births().openCardIn(sibling + QStringLiteral("/sub"), CockpitPrefs::Program::shell);
  ask(sibling, false);
  EXPECT_EQ(modifier->request()->blocked.size(), 2);  // the sibling's own card and the subfolder's
  EXPECT_TRUE(modifier->request()->blocked.contains(below));
}

// Both the confirmation and the refusal are the app's sheets over the window. Their default is the
// last button (Cancel, Understood): Return, like Escape, drops the request and removes nothing.
TEST_F(WorktreeRemoval, TheDialogIsASheetAndReturnOrEscapeDropsTheRequest) {
  const QString path = addWorktree(QStringLiteral("kept"));
  for (const bool blocked : {false, true}) {
    if (blocked) {
      ASSERT_TRUE(store->births().openCardIn(path, CockpitPrefs::Program::shell));
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(blocked ? "refusal " : "confirmation ") + (key == Qt::Key_Return ? "Return" : "Escape"));
      ask(path, false);
      ConfirmationSheet* sheet = modifier->dialog();
      ASSERT_TRUE(sheet);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
      EXPECT_EQ(sheet->parentWidget(), window.get());
      EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
      EXPECT_EQ(sheet->defaultButton(), modifier->buttons().last());
      EXPECT_EQ(sheet->buttonRole(modifier->buttons().first()),
                blocked ? ConfirmationSheet::Role::accept : ConfirmationSheet::Role::destructive);
      QTest::keyClick(sheet, key);
      EXPECT_FALSE(modifier->request().has_value());
      EXPECT_FALSE(modifier->dialog());
      ASSERT_TRUE(waitForRemoval(path));
      EXPECT_TRUE(listedWorktrees().contains(path));
      EXPECT_TRUE(revealed.isEmpty());
    }
  }
  EXPECT_EQ(removedCalls, 0);
}

// The question deletes work, so each of its lines reads whole: a long branch, two uncommitted
// changes, an ignored entry and a lock give the longest heading and explanation the sheet asks.
TEST_F(WorktreeRemoval, EveryLineOfTheQuestionReadsWholeInsideTheSheet) {
  GitFixture::write(main + QStringLiteral("/.git/info/exclude"), "*.local\n");
  const QString branch = QStringLiteral("feature/checkout-flow-with-saved-cards-and-an-address-book-for-returning-customers");
  const QString path = addWorktree(branch);
  for (const char* name : {"notes.txt", "plan.md", "keys.local"})
    GitFixture::write(path + QLatin1Char('/') + QLatin1String(name), "x");
  repos.git(main, {QStringLiteral("worktree"), QStringLiteral("lock"), QStringLiteral("--reason"),
                   QStringLiteral("kept for the release of the spring catalogue"), path});
  for (const bool withBranch : {false, true}) {
    SCOPED_TRACE(withBranch ? "with its branch" : "the worktree alone");
    ask(path, withBranch);
    ConfirmationSheet* sheet = modifier->dialog();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_TRUE(sheet->informativeText().startsWith(text("Worktree Remove Dirty Many", {"2"})));
    EXPECT_EQ(sheet->width(), ConfirmationSheet::kWidth);
    for (QLabel* label : {sheet->headingLabel(), sheet->bodyLabel()}) {
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_EQ(shownText::cutOf(*label), QString());
    }
    for (QAbstractButton* button : modifier->buttons())
      EXPECT_TRUE(sheet->rect().contains(QRect(button->mapTo(sheet, QPoint(0, 0)), button->size())));
    ASSERT_TRUE(press(text("Session Drop Cancel")));
  }
  EXPECT_TRUE(listedWorktrees().contains(path));
}

TEST_F(WorktreeRemoval, FiveBlockingCardsGiveThreeGoToButtonsAndNameAllFive) {
  const QString path = addWorktree(QStringLiteral("busy"));
  QList<CockpitSession*> cards;
  for (int i = 0; i < 5; ++i) {
    CockpitSession::Creation creation;
    creation.cwd = path;
    creation.name = QStringLiteral("card-%1").arg(i);
    cards.prepend(addCard(*store, creation, false));
  }
  cards.first()->setLocalName(QStringLiteral("renamed"));
  ask(path, false);
  QStringList names;
  for (CockpitSession* card : cards) names << WorktreeRemovalSupport::cardName(*card, store->live());
  EXPECT_EQ(names.first(), QStringLiteral("renamed"));
  EXPECT_EQ(modifier->dialog()->informativeText(), text("Worktree Remove Blocked Many", {"5", names.join(", ")}));
  EXPECT_EQ(buttonTexts(), (QStringList{text("Worktree Remove Go To Session", {names[0]}),
                                        text("Worktree Remove Go To Session", {names[1]}),
                                        text("Worktree Remove Go To Session", {names[2]}),
                                        text("Worktree Remove Understood")}));
  ASSERT_TRUE(press(text("Worktree Remove Go To Session", {names[1]})));
  EXPECT_EQ(revealed, QList<QUuid>{cards[1]->id()});
}

TEST_F(WorktreeRemoval, ACardStartedWhileTheDialogIsOpenTurnsItIntoTheRefusal) {
  const QString path = addWorktree(QStringLiteral("late"));
  ask(path, false);
  ASSERT_TRUE(modifier->request()->blocked.isEmpty());
  CockpitSession* late = store->births().openCardIn(path, CockpitPrefs::Program::shell);
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  ASSERT_TRUE(modifier->request().has_value());
  EXPECT_EQ(modifier->request()->blocked.size(), 1);
  EXPECT_EQ(modifier->dialog()->text(), text("Worktree Remove Blocked Title", {"late"}));
  EXPECT_TRUE(button(text("Worktree Remove Understood")));
  EXPECT_TRUE(listedWorktrees().contains(path));
  EXPECT_EQ(late->cwd(), path);
}

TEST_F(WorktreeRemoval, AFolderDeletedByHandIsDroppedWithoutScriptOrAlert) {
  const QString path = addWorktree(QStringLiteral("gone"));
  setLocalArchive(markerScript(QStringLiteral("ran")));
  ASSERT_TRUE(QDir(path).removeRecursively());
  ask(path, false);
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  EXPECT_FALSE(FolderAccess::alertando());
  EXPECT_TRUE(markerLines().isEmpty());
  EXPECT_FALSE(listedWorktrees().contains(path));
  EXPECT_FALSE(WorktreeLedger::shared().origin(path).has_value());
  EXPECT_TRUE(toasts.waitFor(text("Worktree Removed", {"gone"})));
  EXPECT_EQ(removedCalls, 1);
}

TEST_F(WorktreeRemoval, ALockedWorktreeRunsNoScriptAndShowsGitsRefusal) {
  const QString path = addWorktree(QStringLiteral("locked"));
  repos.git(main, {QStringLiteral("worktree"), QStringLiteral("lock"), path});
  setLocalArchive(markerScript(QStringLiteral("ran")));
  ask(path, false);
  EXPECT_TRUE(modifier->dialog()->informativeText().startsWith(text("Worktree Remove Locked Note", {"—"})));
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  EXPECT_TRUE(toastContaining(QStringLiteral("locked"))) << toasts.messages().join(" / ").toStdString();
  EXPECT_TRUE(markerLines().isEmpty());
  EXPECT_TRUE(listedWorktrees().contains(path));
  EXPECT_TRUE(WorktreeLedger::shared().origin(path).has_value());
  EXPECT_EQ(removedCalls, 0);
}

TEST_F(WorktreeRemoval, ASecondRequestDuringARemovalIsDropped) {
  const QString path = addWorktree(QStringLiteral("twice"));
  setLocalArchive(QStringLiteral("sleep 1; echo ran >> '%1'").arg(marker));
  const WorktreeRemoveRequest request = WorktreeRemovalSupport::makeRequest(row(path), main, store->registry(), store->live(), false);
  int successes = 0;
  WorktreeRemovalSupport::remove(request, false, [&] { ++successes; });
  WorktreeRemovalSupport::remove(request, false, [&] { ++successes; });
  ASSERT_TRUE(waitForRemoval(path));
  EXPECT_EQ(markerLines(), QStringList{"ran"});
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(listedWorktrees().contains(path));
}

TEST_F(WorktreeRemoval, ChangesMadeAfterTheDialogOpenedSkipTheScriptAndGitRefuses) {
  const QString path = addWorktree(QStringLiteral("edited"));
  setLocalArchive(markerScript(QStringLiteral("ran")));
  ask(path, false);  // clean when measured: no force
  GitFixture::write(path + QStringLiteral("/late.txt"), "x");
  repos.git(path, {QStringLiteral("add"), QStringLiteral("late.txt")});
  ASSERT_TRUE(press(text("Worktree Remove Action")));
  EXPECT_TRUE(toastContaining(QStringLiteral("--force"))) << toasts.messages().join(" / ").toStdString();
  EXPECT_TRUE(markerLines().isEmpty());
  EXPECT_TRUE(listedWorktrees().contains(path));
  EXPECT_EQ(removedCalls, 0);
}

TEST_F(WorktreeRemoval, IgnoredEntriesAreNamedBeforeTheyGo) {
  GitFixture::write(main + QStringLiteral("/.git/info/exclude"), "*.local\nnode_modules/\n");
  const QString only = addWorktree(QStringLiteral("ignored-only"));
  GitFixture::write(only + QStringLiteral("/secrets.local"), "sk-live");
  ask(only, false);
  ASSERT_TRUE(modifier->dialog());
  EXPECT_EQ(modifier->dialog()->informativeText(),
            text("Worktree Remove Ignored One", {"secrets.local"}) + "\n\n" +
                text("Worktree Remove Confirm Body", {WorktreeRemovalSupport::shortPath(*modifier->request())}) + "\n\n" +
                text("Worktree Remove Repository Configuration"));
  EXPECT_EQ(buttonTexts(), (QStringList{text("Worktree Remove Action"), text("Session Drop Cancel")}))
      << "ignored entries do not count as changes";
  ASSERT_TRUE(press(text("Session Drop Cancel")));
  EXPECT_TRUE(QFileInfo::exists(only + QStringLiteral("/secrets.local")));

  // A wholly ignored folder is one entry; the first three are named.
  const QString many = addWorktree(QStringLiteral("ignored-many"));
  for (const char* name : {"a.local", "b.local", "c.local", "node_modules/x/y.js"})
    GitFixture::write(many + QLatin1Char('/') + QLatin1String(name), "x");
  ask(many, false);
  ASSERT_TRUE(modifier->dialog());
  EXPECT_TRUE(modifier->dialog()->informativeText().startsWith(
      text("Worktree Remove Ignored Many", {"4", "a.local, b.local, c.local"}) + "\n\n"))
      << modifier->dialog()->informativeText().toStdString();
  EXPECT_EQ(WorktreeRemovalSupport::dirty(*modifier->request()), 0);
}

TEST_F(WorktreeRemoval, AnApprovalCoversTheRepositorysFilesTheSharedScriptRuns) {
  GitFixture::writeScript(main + QStringLiteral("/scripts/archive.sh"), "echo archived");
  GitFixture::write(QFileInfo(main).absolutePath() + QStringLiteral("/outside.sh"), "echo outside");
  const struct {
    const char* script;
    QStringList covered;
  } cases[] = {
      {R"(sh "$AMBREL_ROOT_PATH/scripts/archive.sh")", {"scripts/archive.sh"}},
      {"sh ${AMBREL_WORKTREE_PATH}/scripts/archive.sh; ./scripts/archive.sh", {"scripts/archive.sh"}},
      {"cd x && sh 'scripts/archive.sh'", {"scripts/archive.sh"}},
      {"sh ../outside.sh; sh /etc/hostname; sh missing.sh; ls scripts", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WorktreeHookFiles::covered(QString::fromUtf8(c.script), main), c.covered) << c.script;

  setSharedArchive(QStringLiteral(R"(sh "$AMBREL_ROOT_PATH/scripts/archive.sh")"));
  const WorktreeHookPlan first = WorktreeHookSettings::plan(WorktreeHookKind::archive, main);
  ASSERT_TRUE(first.needsApproval());
  WorktreeHookSettings::approve(first);
  EXPECT_FALSE(WorktreeHookSettings::plan(WorktreeHookKind::archive, main).needsApproval());
  GitFixture::writeScript(main + QStringLiteral("/scripts/archive.sh"), R"(rm -rf "$HOME")");
  EXPECT_TRUE(WorktreeHookSettings::plan(WorktreeHookKind::archive, main).needsApproval())
      << "a changed script asks again under the same text";

  const QString path = addWorktree(QStringLiteral("covered"));
  ask(path, false);
  button(text("Worktree Remove Action"))->click();
  WorktreeHookApprovalDialog* dialog = approvalDialog();
  ASSERT_NE(dialog, nullptr);
  const QLabel* files = dialog->findChild<QLabel*>(QStringLiteral("worktreeHookApprovalFiles"));
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->text(), text("Worktree Hooks Approve Files", {"scripts/archive.sh"}));
  dialog->cancelButton()->click();
  ASSERT_TRUE(waitForRemoval(path));
  EXPECT_TRUE(listedWorktrees().contains(path));
}
