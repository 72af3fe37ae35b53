// The cockpit window offscreen with a real repository: "New Worktree", the worktree sheet the
// window presents, and the approval dialog of a repository's own setup script.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_header.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_view.h"
#include "cockpit_fixture.h"
#include "git_fixture.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "worktrees/view/worktree_hook_approval_dialog.h"
#include "worktrees/view/worktree_sheet.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"

namespace {

class CockpitWindowWorktreeTest : public CockpitFixture {
 protected:
  void SetUp() override {
    CockpitFixture::SetUp();
    setEnv("SHELL", QByteArray("/bin/bash"));
    mainRoot_ = git_.makeRepo(QStringLiteral("app"));
    controller_ = std::make_unique<CockpitOverlayController>();
    controller_->store().births().pickFolder = [this](const QString&) -> std::optional<QString> { return picked_; };
    controller_->show(nullptr, nullptr, &watch_, true);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    controller_->store().terminateAll();
    controller_.reset();
    QSettings settings;
    for (const QString& key : settings.allKeys())
      if (key.startsWith(QStringLiteral("worktreeHook"))) settings.remove(key);
    CockpitFixture::TearDown();
  }
  CockpitStore& store() { return controller_->store(); }
  WorktreeSheet* sheet() const { return controller_->windowView()->worktreeSheet(); }
  void clickNewWorktree() {
    QAbstractButton* button = controller_->windowView()->cockpitView()->header()->button(QStringLiteral("newWorktree"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  bool sheetShown() {
    return testenv::waitUntil([&] { return sheet() && sheet()->isVisible(); }, std::chrono::seconds(60));
  }
  void typeBranch(const QString& name) {
    sheet()->nameField()->selectAll();
    QTest::keyClicks(sheet()->nameField(), name);
    QTest::keyClick(sheet()->nameField(), Qt::Key_Return);
  }
  static WorktreeHookApprovalDialog* approvalDialog() {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* dialog = qobject_cast<WorktreeHookApprovalDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  }
  static QAbstractButton* buttonWithText(QWidget* in, const QString& text) {
    for (QAbstractButton* button : in->findChildren<QAbstractButton*>())
      if (button->text() == text) return button;
    return nullptr;
  }

  GitFixture git_;
  QString mainRoot_;
  std::optional<QString> picked_;
  WindowWatch watch_;
  std::unique_ptr<CockpitOverlayController> controller_;
};

TEST_F(CockpitWindowWorktreeTest, ABranchTypedInTheSheetOpensItsCardAloneAndCancelClearsTheSheet) {
  picked_ = mainRoot_;
  clickNewWorktree();
  ASSERT_TRUE(sheetShown());
  EXPECT_EQ(store().worktrees().worktreePrompt()->mainRoot, mainRoot_);
  typeBranch(QStringLiteral("feature/login"));
  ASSERT_TRUE(testenv::waitUntil([&] { return !store().registry().sessions().isEmpty(); }, std::chrono::seconds(60)));
  CockpitSession* card = store().registry().sessions().first();
  EXPECT_EQ(card->cwd(), git_.path("app-worktrees/feature-login"));
  EXPECT_EQ(store().layout().focused(), card->id());
  EXPECT_FALSE(store().worktrees().worktreePrompt().has_value());
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet() == nullptr || !sheet()->isVisible(); }, std::chrono::seconds(10)));

  clickNewWorktree();
  ASSERT_TRUE(sheetShown());
  QTest::mouseClick(sheet()->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(store().worktrees().worktreePrompt().has_value());
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet() == nullptr || !sheet()->isVisible(); }, std::chrono::seconds(10)));
  EXPECT_EQ(store().registry().sessions().size(), 1);
}

TEST_F(CockpitWindowWorktreeTest, ARepositorysOwnScriptAsksInTheRealDialogBeforeTheCardOpens) {
  const QString marker = git_.path("marker");
  GitFixture::write(mainRoot_ + QStringLiteral("/ambrel.yaml"),
                    "setup: echo $AMBREL_WORKSPACE_NAME >> " + marker.toUtf8() + "\n");
  picked_ = mainRoot_;
  clickNewWorktree();
  ASSERT_TRUE(sheetShown());
  typeBranch(QStringLiteral("feature/login"));
  ASSERT_TRUE(testenv::waitUntil([&] { return approvalDialog() != nullptr; }, std::chrono::seconds(60)));
  EXPECT_TRUE(store().registry().sessions().isEmpty()) << "the question comes before the card";
  QAbstractButton* run = buttonWithText(approvalDialog(), localized(QStringLiteral("Worktree Hooks Approve Run")));
  ASSERT_NE(run, nullptr);
  EXPECT_NE(buttonWithText(approvalDialog(), localized(QStringLiteral("Worktree Hooks Approve Skip"))), nullptr);
  QTest::mouseClick(run, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return !store().registry().sessions().isEmpty(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(testenv::waitUntil([&] { return testenv::readFile(marker) == "feature-login\n"; }, std::chrono::seconds(60)));
}

TEST_F(CockpitWindowWorktreeTest, AFolderOutsideAnyRepositoryShowsNoSheet) {
  QStringList toasts;
  QObject context;
  QObject::connect(&Toaster::shared(), &Toaster::presented, &context, [&toasts](const QString& message) {
    toasts.append(message);
    QMetaObject::invokeMethod(&Toaster::shared(), [] { Toaster::shared().dismissCurrent(); }, Qt::QueuedConnection);
  });
  picked_ = folder(QStringLiteral("plain"));
  clickNewWorktree();
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }, std::chrono::seconds(60)));
  EXPECT_EQ(toasts.first(), localizedFormat(QStringLiteral("Worktrees Not Repo"), {*picked_}));
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_FALSE(store().worktrees().worktreePrompt().has_value());
}

}  // namespace
