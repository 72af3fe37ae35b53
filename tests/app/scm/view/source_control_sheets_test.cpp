#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "../scm_repo_fixture.h"
#include "../scm_workspace.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/widgets/confirmation_sheet.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "scm/diff/view/diff_viewer_view.h"
#include "scm/diff/view/three_way_diff_viewer_view.h"
#include "scm/file_tree_store.h"
#include "scm/pull_request/pull_request_helper.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_commit_bar.h"
#include "scm/view/source_control_header.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_panel.h"
#include "scm/view/source_control_selection_toolbar.h"
#include "scm/view/source_control_sheets.h"

namespace {

using scmtest::eventually;

class PanelSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    repoA = repos.makeRepo("A", {{"b.txt", "b\n"}, {"a.txt", "a\n"}, {"x.txt", "x\n"}});
    repoB = repos.makeRepo("B", {{"b.txt", "b in B\n"}});
    scmtest::writeBytes(NativeName::encode(repoA) + "/b.txt", "b changed\n");
    scmtest::writeBytes(NativeName::encode(repoA) + "/a.txt", "a staged\n");
    scmtest::git(repoA, {"add", "a.txt"});
    scmtest::writeBytes(NativeName::encode(repoB) + "/b.txt", "b changed in B\n");
    scmtest::showWorktree(workspaces(), repoA);
    window = std::make_unique<QWidget>();
    window->resize(360, 600);
    panel = new SourceControlPanel(&workspaces(), &store, &cockpit.registry(), &cockpit.live(), window.get());
    panel->resize(360, 600);
    panel->model()->onToast = [this](const QString& text, Toaster::Style) { toasts.append(text); };
    window->show();
    ASSERT_TRUE(eventually([&] { return panel->model()->rows(SourceControlArea::changes).size() == 1; }));
  }
  void TearDown() override {
    window.reset();
    GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  }
  SourceControlPanelModel* model() const { return panel->model(); }
  WorkspaceStore& workspaces() { return cockpit.userStores().workspaces; }
  SourceControlSheets* sheets() const { return panel->sheets(); }
  void select(const QString& worktree) {
    AppWorkspace workspace = *workspaces().active();
    workspace.selectedWorktreePath = worktree;
    workspaces().setWorkspaces({workspace});
  }
  bool settled() {
    return eventually([&] { return !model()->busy() && !store.isLoading(*model()->shownWorktree()); });
  }

  scmtest::ScmRepo repos;
  QString repoA, repoB;
  FileTreeStore store;
  CockpitStore cockpit;
  std::unique_ptr<QWidget> window;
  SourceControlPanel* panel = nullptr;
  QStringList toasts;
};

TEST_F(PanelSheets, APathClickOpensItsDiffSheetAndClosingItClearsTheTarget) {
  model()->viewDiff("b.txt", SourceControlArea::changes);
  auto* sheet = qobject_cast<DiffViewerView*>(sheets()->targetSheet());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->header()->title(), "b.txt");
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->parentWidget(), window.get());
  ASSERT_TRUE(eventually([&] { return !sheet->loading(); }));
  EXPECT_FALSE(sheet->lines().isEmpty());
  sheet->reject();
  EXPECT_FALSE(model()->diffTarget());
  model()->viewDiff("c.txt", SourceControlArea::conflicts);
  EXPECT_TRUE(qobject_cast<ThreeWayDiffViewerView*>(sheets()->targetSheet()));
  sheets()->targetSheet()->reject();
  EXPECT_FALSE(model()->threeWayTarget());
}

TEST_F(PanelSheets, AConfirmationActsOnlyInTheWorktreeItWasAskedIn) {
  scmtest::GitWrapper wrapper(repos.path("wrapper"));
  model()->requestDiscard({"b.txt"});
  QPointer<ConfirmationSheet> box = sheets()->discardConfirmation();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->informativeText(), localized("Source Control Discard Confirm Message").arg("b.txt", "A"));
  select(repoB);
  EXPECT_FALSE(model()->pendingDiscardPaths());
  EXPECT_TRUE(eventually([&] { return !box || !box->isVisible(); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(wrapper.runsWith("restore"), 0);
  EXPECT_EQ(scmtest::readBytes(NativeName::encode(repoB) + "/b.txt"), "b changed in B\n");

  select(repoA);
  ASSERT_TRUE(eventually([&] { return model()->rows(SourceControlArea::changes).size() == 1; }));
  model()->requestDiscard({"b.txt"});
  box = sheets()->discardConfirmation();
  ASSERT_TRUE(box);
  QPushButton* confirm = box->findChild<QPushButton*>("confirm");
  ASSERT_TRUE(confirm);
  confirm->click();
  ASSERT_TRUE(eventually([&] { return wrapper.runsWith("restore") == 1; }));
  ASSERT_TRUE(settled());
  QStringList restore;
  for (const QStringList& run : wrapper.runs())
    if (run.contains("restore")) restore = run;
  EXPECT_EQ(restore.mid(0, 2), (QStringList{"-C", repoA}));
  EXPECT_EQ(scmtest::readBytes(NativeName::encode(repoA) + "/b.txt"), "b\n");
  EXPECT_FALSE(model()->pendingDiscardPaths());
}

TEST_F(PanelSheets, CancellingDropsTheListAndTheMessagesCountMany) {
  model()->requestUnstage({"a.txt"});
  QPointer<ConfirmationSheet> box = sheets()->unstageConfirmation();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->informativeText(), localized("Source Control Unstage Confirm Message").arg("a.txt", "A"));
  box->findChild<QPushButton*>("cancel")->click();
  EXPECT_FALSE(model()->pendingUnstagePaths());
  EXPECT_EQ(SourceControlSheets::discardConfirmMessage({"1", "2", "3", "4"}, repoA),
            localized("Source Control Discard Confirm Batch").arg("4", "A"));
  EXPECT_EQ(SourceControlSheets::unstageConfirmMessage({"1", "2"}, repoA),
            localized("Source Control Unstage Confirm Batch").arg("2", "A"));
  ASSERT_TRUE(settled());
  EXPECT_EQ(model()->rows(SourceControlArea::staged).size(), 1);  // nothing was unstaged
}

// A question that loses work says where: the one file or the count, and the name of the worktree,
// one line of plain text, filled in one pass (a "%2" in a file's name is no place for the name).
TEST(SourceControlQuestions, NameTheWorktreeTheyActIn) {
  struct Case {
    bool discard;
    QStringList paths;
    QString worktree;
    QString message;
  };
  const Case cases[] = {
      {true, {"src/main.rs"}, "/home/u/src/beta", "The changes of src/main.rs in beta will be lost."},
      {true, {"a", "b", "c", "d"}, "/home/u/src/beta/", "The changes of 4 files in beta will be lost."},
      {false, {"100%2.txt"}, "/srv/alpha-worktrees/feat-x", "100%2.txt will be taken out of the index of feat-x; its changes stay in the working tree."},
      {false, {"1", "2"}, "/srv/alpha", "2 files will be taken out of the index of alpha; their changes stay in the working tree."},
      {true, {"x"}, QString::fromUtf8("/srv/evil\xE2\x80\xAEtxt.exe\nrm"), "The changes of x in eviltxt.exe rm will be lost."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_EQ(c.discard ? SourceControlSheets::discardConfirmMessage(c.paths, c.worktree)
                        : SourceControlSheets::unstageConfirmMessage(c.paths, c.worktree),
              c.message);
  }
}

// Both confirmations are the app's sheets whose default is Cancel: Return and Escape drop the
// list and run nothing.
TEST_F(PanelSheets, TheConfirmationsAreSheetsAndReturnOrEscapeCancels) {
  struct Case {
    bool discard;
    Qt::Key key;
  };
  for (const Case c : {Case{true, Qt::Key_Return}, Case{true, Qt::Key_Escape}, Case{false, Qt::Key_Return},
                       Case{false, Qt::Key_Escape}}) {
    SCOPED_TRACE(std::string(c.discard ? "discard " : "unstage ") + (c.key == Qt::Key_Return ? "Return" : "Escape"));
    c.discard ? model()->requestDiscard({"b.txt"}) : model()->requestUnstage({"a.txt"});
    QPointer<ConfirmationSheet> box = c.discard ? sheets()->discardConfirmation() : sheets()->unstageConfirmation();
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), localized(c.discard ? "Source Control Discard Confirm Title" : "Source Control Unstage Confirm Title"));
    EXPECT_EQ(box->buttonRole(box->findChild<QPushButton*>("confirm")),
              c.discard ? ConfirmationSheet::Role::destructive : ConfirmationSheet::Role::accept);
    EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton*>("cancel"));
    QTest::keyClick(box, c.key);
    EXPECT_TRUE(eventually([&] { return !box; }));
    EXPECT_FALSE(model()->pendingDiscardPaths());
    EXPECT_FALSE(model()->pendingUnstagePaths());
  }
  ASSERT_TRUE(settled());
  EXPECT_EQ(model()->rows(SourceControlArea::staged).size(), 1);
  EXPECT_EQ(model()->rows(SourceControlArea::changes).size(), 1);
  EXPECT_EQ(scmtest::readBytes(NativeName::encode(repoA) + "/b.txt"), "b changed\n");
}

TEST_F(PanelSheets, TheSelectionToolbarOffersWhatTheSelectionAllows) {
  SourceControlSelectionToolbar* toolbar = panel->commitBar()->selectionToolbar();
  EXPECT_TRUE(toolbar->isHidden());
  model()->toggleSelection("a.txt", false);
  EXPECT_FALSE(toolbar->isHidden());
  EXPECT_EQ(toolbar->countLabel()->text(), localized("Source Control Selected Count").arg(1));
  EXPECT_TRUE(toolbar->stageButton()->isHidden());
  EXPECT_FALSE(toolbar->unstageButton()->isHidden());
  EXPECT_TRUE(toolbar->discardButton()->isHidden());
  EXPECT_FALSE(toolbar->clearButton()->isHidden());
  model()->toggleSelection("b.txt", true);
  EXPECT_FALSE(toolbar->stageButton()->isHidden());
  EXPECT_FALSE(toolbar->discardButton()->isHidden());
  toolbar->clearButton()->onClick();
  EXPECT_TRUE(model()->selectedPaths().isEmpty());
  EXPECT_TRUE(toolbar->isHidden());
}

TEST_F(PanelSheets, TheCommitBarsButtonsFollowTheWorktreeAndGh) {
  SourceControlCommitBar* bar = panel->commitBar();
  EXPECT_TRUE(bar->stageAllButton()->isEnabled());
  EXPECT_TRUE(panel->header()->combinedDiffButton()->isEnabled());
  EXPECT_TRUE(panel->header()->refreshButton()->isEnabled());
  EXPECT_FALSE(panel->header()->sessionEditsButton()->isVisible());
  if (!PullRequestHelper::ghPath()) {  // none in the temporary home, nor in the system's folders
    EXPECT_FALSE(bar->pullRequestButton()->isEnabled());
    EXPECT_EQ(bar->pullRequestButton()->toolTip(), localized("Source Control PR Gh Missing"));
  }

  scmtest::GitWrapper wrapper(repos.path("wrapper"));
  wrapper.setHold(true);
  bar->stageAllButton()->click();
  ASSERT_TRUE(model()->busy());
  EXPECT_FALSE(bar->stageAllButton()->isEnabled());
  EXPECT_FALSE(panel->header()->combinedDiffButton()->isEnabled());
  EXPECT_FALSE(panel->header()->refreshButton()->isEnabled());
  wrapper.setHold(false);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(model()->rows(SourceControlArea::changes).isEmpty());
  EXPECT_FALSE(bar->stageAllButton()->isEnabled());  // nothing left to stage
}

}  // namespace
