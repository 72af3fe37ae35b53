// The navigator's confirmations and name sheets over the real stores: the close-or-sleep sheet's
// shell texts, its sleep and its keys (in the app's sheet, never a plain message box), an exited card closed without a question, a project removal followed
// by a forced listing even right after one, going to a blocking card from a worktree removal, and
// the session rename sheet (its titles, a blank draft keeping it open, Escape clearing it, the
// trimmed name); the workspace and team sheets stay closed while their operations are unbound.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "menus_fixture.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_name_sheet.h"
#include "vault/user_stores.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

class NavigatorDialogsTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    dialogs = std::make_unique<NavigatorDialogs>(context());
  }
  void TearDown() override {
    dialogs.reset();
    MenusFixture::TearDown();
  }
  ConfirmationSheet* closeBox() const { return qobject_cast<ConfirmationSheet*>(dialogs->shown(0)); }
  NavigatorNameSheet* nameSheet() const { return qobject_cast<NavigatorNameSheet*>(dialogs->shown(4)); }
  static QPushButton* named(QDialog* box, const char* name) {
    return box->findChild<QPushButton*>(QString::fromLatin1(name));
  }

  std::unique_ptr<NavigatorDialogs> dialogs;
};

TEST_F(NavigatorDialogsTest, CloseDialogOfAShellOffersTheShellTextsAndSleeps) {
  CockpitSession* shell = openShell(*cockpit, folder("sh"));
  ASSERT_NE(shell, nullptr);
  dialogs->closeFromMenu(*shell);
  ConfirmationSheet* box = closeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), localizedFormat(QStringLiteral("Cockpit Close Confirm Title"), {dialogs->closeSessionDisplayName(*shell)}));
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(box->informativeText(), localized(QStringLiteral("Session Sleep Confirm Message Shell")));
  EXPECT_EQ(named(box, "sleep")->text(), localized(QStringLiteral("Session Sleep Confirm Action Shell")));
  EXPECT_EQ(named(box, "close")->text(), localized(QStringLiteral("Cockpit Close Confirm Action Shell")));
  EXPECT_EQ(named(box, "cancel")->text(), localized(QStringLiteral("Session Drop Cancel")));
  EXPECT_EQ(box->buttonRole(named(box, "close")), ConfirmationSheet::Role::destructive);
  EXPECT_EQ(box->defaultButton(), named(box, "cancel"));
  EXPECT_EQ(dialogs->closeSessionTarget(), shell->id());
  named(box, "sleep")->click();
  EXPECT_TRUE(eventually([&] { return dialogs->shown(0) == nullptr; }));
  EXPECT_FALSE(dialogs->closeSessionTarget());
  ASSERT_NE(cockpit->registry().card(shell->id()), nullptr);
  EXPECT_TRUE(shell->isDeferred());
}

TEST_F(NavigatorDialogsTest, CancelKeepsTheCardAndAnExitedCardClosesWithoutAsking) {
  CockpitSession* agent = openAgent(*cockpit, folder("ag"));
  ASSERT_NE(agent, nullptr);
  dialogs->closeFromMenu(*agent);
  ASSERT_NE(closeBox(), nullptr);
  EXPECT_EQ(closeBox()->informativeText(), localized(QStringLiteral("Session Sleep Confirm Message")));
  QTest::keyClick(closeBox(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return dialogs->shown(0) == nullptr; }));
  EXPECT_FALSE(dialogs->closeSessionTarget());
  EXPECT_NE(cockpit->registry().card(agent->id()), nullptr);
  // Return presses the default button, which keeps the card too.
  dialogs->closeFromMenu(*agent);
  ASSERT_NE(closeBox(), nullptr);
  QTest::keyClick(closeBox(), Qt::Key_Return);
  EXPECT_TRUE(eventually([&] { return dialogs->shown(0) == nullptr; }));
  EXPECT_NE(cockpit->registry().card(agent->id()), nullptr);
  EXPECT_FALSE(agent->isDeferred());

  agent->setState(CockpitSession::State::exited(0));
  const QUuid id = agent->id();
  dialogs->closeFromMenu(*agent);
  EXPECT_EQ(dialogs->shown(0), nullptr);
  EXPECT_EQ(cockpit->registry().card(id), nullptr);
}

TEST_F(NavigatorDialogsTest, ProjectRemovalIsFollowedByAForcedListing) {
  installShim();
  const QString demo = git.makeRepo(QStringLiteral("demo"));
  const WorkspaceProject project = addProject(demo);
  addProject(git.makeRepo(QStringLiteral("kept")));
  WorktreeStore worktrees;
  WorkspaceStore& workspaces = cockpit->userStores().workspaces;
  NavigatorMenuContext with = context();
  with.refreshWorktrees = [&] { worktrees.refresh(workspaces.discoverySeeds(), true); };
  dialogs = std::make_unique<NavigatorDialogs>(with);
  const auto listings = [&] {
    int count = 0;
    for (const QString& call : gitCalls()) count += call.contains(QStringLiteral("[worktree][list]")) ? 1 : 0;
    return count;
  };
  worktrees.refresh(workspaces.discoverySeeds(), true);
  ASSERT_TRUE(eventually([&] { return listings() > 0 && !worktrees.loading(); }));
  const int before = listings();
  dialogs->askRemoveProject(project);
  auto* box = qobject_cast<ConfirmationSheet*>(dialogs->shown(1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), localizedFormat(QStringLiteral("Navigator Remove Project Confirm Title"), {project.name}));
  named(box, "remove")->click();
  ASSERT_EQ(workspaces.active()->projects.size(), 1);
  EXPECT_NE(workspaces.active()->projects.constFirst().id, project.id);
  EXPECT_TRUE(eventually([&] { return listings() > before; })) << gitCalls().join('\n').toStdString();
  EXPECT_TRUE(eventually([&] { return dialogs->shown(1) == nullptr; }));
}

TEST_F(NavigatorDialogsTest, GoingToABlockingCardFocusesItInFullView) {
  const QString demo = git.makeRepo(QStringLiteral("demo"));
  git.git(demo, {"worktree", "add", "-q", "-b", "wt", git.path("wt")});
  CockpitSession* card = listedCard(git.path("wt"));
  RepoGroup::Row row;
  row.tree.path = git.path("wt");
  row.tree.branch = QStringLiteral("wt");
  dialogs->presentRemoval(WorktreeRemovalSupport::makeRequest(row, demo, cockpit->registry(), cockpit->live(), false));
  WorktreeRemoveConfirmationModifier* removal = dialogs->removal();
  ASSERT_NE(removal->dialog(), nullptr);
  ASSERT_FALSE(removal->buttons().isEmpty());
  removal->buttons().first()->click();
  EXPECT_EQ(cockpit->userStores().workspaces.active()->focusedSessionId, card->id());
  EXPECT_EQ(cockpit->layout().focused(), card->id());
}

TEST_F(NavigatorDialogsTest, RenameSheetTitlesBlankDraftsEscapeAndTrimming) {
  CockpitSession* shell = listedCard(folder("sh"), true);
  dialogs->renameSession(SessionRenameTarget::shell(shell->id()), QStringLiteral("old"));
  ASSERT_NE(nameSheet(), nullptr);
  EXPECT_EQ(nameSheet()->windowTitle(), localized(QStringLiteral("Terminal Rename Title")));
  EXPECT_EQ(nameSheet()->field()->text(), QStringLiteral("old"));

  nameSheet()->field()->setText(QStringLiteral("   "));
  EXPECT_FALSE(nameSheet()->confirmButton()->isEnabled());
  QTest::keyClick(nameSheet()->field(), Qt::Key_Return);
  ASSERT_NE(nameSheet(), nullptr);
  EXPECT_TRUE(dialogs->renameSessionTarget());

  QTest::keyClick(nameSheet(), Qt::Key_Escape);
  EXPECT_TRUE(eventually([&] { return nameSheet() == nullptr; }));
  EXPECT_FALSE(dialogs->renameSessionTarget());
  QCoreApplication::processEvents();
  EXPECT_EQ(nameSheet(), nullptr);

  dialogs->renameSession(SessionRenameTarget::shell(shell->id()), QStringLiteral("old"));
  nameSheet()->field()->setText(QStringLiteral("  build\n"));
  QTest::keyClick(nameSheet()->field(), Qt::Key_Return);
  EXPECT_TRUE(eventually([&] { return nameSheet() == nullptr; }));
  EXPECT_EQ(shell->localName(), QStringLiteral("build"));
  EXPECT_TRUE(toasted(localized(QStringLiteral("Terminal Renamed"))));

  dialogs->renameSession(SessionRenameTarget::conversation(QStringLiteral("s-1")), QStringLiteral("x"));
  ASSERT_NE(nameSheet(), nullptr);
  EXPECT_EQ(nameSheet()->windowTitle(), localized(QStringLiteral("Session Rename Title")));
}

TEST_F(NavigatorDialogsTest, WorkspaceAndTeamSheetsOpenOnlyWithTheirOperations) {
  dialogs->openNewWorkspaceSheet();
  dialogs->openRenameWorkspaceSheet(QStringLiteral("w"), QStringLiteral("W"));
  dialogs->openNewTeamSheet();
  EXPECT_EQ(nameSheet(), nullptr);
  EXPECT_EQ(dialogs->shown(4), nullptr);

  QStringList created;
  dialogs->onCreateWorkspace = [&created](const QString& name) { created << name; };
  dialogs->openNewWorkspaceSheet();
  ASSERT_NE(nameSheet(), nullptr);
  nameSheet()->field()->setText(QStringLiteral("Work"));
  nameSheet()->confirmButton()->click();
  EXPECT_EQ(created, QStringList{QStringLiteral("Work")});
  EXPECT_TRUE(eventually([&] { return nameSheet() == nullptr; }));
}

// A name sheet opens with its proposed name selected, so that typing replaces it.
TEST_F(NavigatorDialogsTest, TheProposedNameIsSelectedSoTypingReplacesIt) {
  NavigatorNameSheet sheet(QStringLiteral("Navigator New Workspace Title"), QStringLiteral("Navigator Create Project"),
                           localized(QStringLiteral("Workspace Untitled")));
  sheet.show();
  ASSERT_TRUE(eventually([&] { return sheet.field()->hasSelectedText(); }));
  EXPECT_EQ(sheet.field()->selectedText(), QStringLiteral("Untitled Workspace"));
  QTest::keyClicks(sheet.field(), QStringLiteral("Docs"));
  EXPECT_EQ(sheet.field()->text(), QStringLiteral("Docs"));
}

}  // namespace
