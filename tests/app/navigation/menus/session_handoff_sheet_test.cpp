// The handoff sheet on its own: without a transcript the picker stays on Focused with the notice
// and confirm enabled; a handoff here has no name section; into a worktree it is prefilled from
// the base and focused, never overwrites a typed name, and Return confirms only an acceptable
// name; the transcript going away while full is chosen falls back to focused.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "kit/localization_manager.h"
#include "navigation/view/menus/session_handoff_sheet.h"
#include "support/test_env.h"

namespace {

SessionHandoffSheet::Worktree worktreeOf(const QStringList& branches) {
  GitRepo repo;
  repo.root = repo.mainRoot = QStringLiteral("/srv/demo");
  for (const QString& name : branches) repo.branches.append({name, std::nullopt});
  return {repo, QStringLiteral("main")};
}

TEST(SessionHandoffSheet, WithoutATranscriptOnlyFocusedIsOffered) {
  SessionHandoffSheet sheet(QStringLiteral("api"), false, std::nullopt, AgentSessionContinuationMode::full, QString());
  sheet.show();
  EXPECT_EQ(sheet.mode(), AgentSessionContinuationMode::focused);
  EXPECT_FALSE(sheet.fullButton()->isEnabled());
  EXPECT_TRUE(sheet.focusedButton()->isChecked());
  EXPECT_TRUE(sheet.unavailableNotice()->isVisible());
  EXPECT_TRUE(sheet.confirmButton()->isEnabled());
  EXPECT_EQ(sheet.nameField(), nullptr);
}

TEST(SessionHandoffSheet, FullFallsBackWhenTheTranscriptGoes) {
  SessionHandoffSheet sheet(QStringLiteral("api"), true, std::nullopt, AgentSessionContinuationMode::focused, QString());
  sheet.fullButton()->click();
  EXPECT_EQ(sheet.mode(), AgentSessionContinuationMode::full);
  EXPECT_TRUE(sheet.canConfirm());
  sheet.setHasFullContext(false);
  EXPECT_EQ(sheet.mode(), AgentSessionContinuationMode::focused);
  EXPECT_TRUE(sheet.focusedButton()->isChecked());
}

TEST(SessionHandoffSheet, NameIsPrefilledJudgedAndConfirmedOnlyWhenAcceptable) {
  SessionHandoffSheet sheet(QStringLiteral("api"), true, worktreeOf({"main", "main-fork", "main-fork2"}),
                            AgentSessionContinuationMode::focused, QString());
  int confirmed = 0;
  sheet.onConfirm = [&confirmed] { ++confirmed; };
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("main-fork3"));
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet.nameField()->hasFocus(); }));
  sheet.nameField()->setText(QStringLiteral("main-fork"));
  EXPECT_EQ(sheet.footer()->text(), localizedFormat(QStringLiteral("Worktree Sheet Name Taken"), {QStringLiteral("main-fork")}));
  EXPECT_FALSE(sheet.confirmButton()->isEnabled());
  QTest::keyClick(sheet.nameField(), Qt::Key_Return);
  EXPECT_EQ(confirmed, 0);
  sheet.nameField()->setText(QStringLiteral("a/b"));
  EXPECT_EQ(sheet.footer()->text(),
            localizedFormat(QStringLiteral("Fork Worktree Destination"), {QStringLiteral("/srv/demo-worktrees/a-b")}));
  QTest::keyClick(sheet.nameField(), Qt::Key_Return);
  EXPECT_EQ(confirmed, 1);
}

TEST(SessionHandoffSheet, ATypedNameIsNeverOverwritten) {
  SessionHandoffSheet sheet(QStringLiteral("api"), true, worktreeOf({"main"}), AgentSessionContinuationMode::focused,
                            QStringLiteral("mine"));
  sheet.show();
  EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("mine"));
}

}  // namespace
