// The fork sheet: its proposal, its checks and what it hands back.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "worktrees/view/fork_worktree_sheet.h"
#include "sheet_repos.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

class ForkSheetTest : public testing::Test {
 protected:
  std::unique_ptr<ForkWorktreeSheet> open(const GitRepo& repo, const QString& base) {
    auto sheet = std::make_unique<ForkWorktreeSheet>(QStringLiteral("api-session"), repo, base);
    sheet->onFork = [this](const QString& name) { forks << name; };
    sheet->onCancel = [this] { ++cancels; };
    sheet->show();
    QCoreApplication::processEvents();
    return sheet;
  }
  static void retype(ForkWorktreeSheet& sheet, const QString& name) {
    sheet.nameField()->clear();
    QTest::keyClicks(sheet.nameField(), name);
  }

  GitFixture git;
  QStringList forks;
  int cancels = 0;
};

}  // namespace

TEST_F(ForkSheetTest, ProposesAFreeForkNameFromTheBaseBranchOnly) {
  const QString root = testenv::home() + "/src/app";
  EXPECT_EQ(open(handMadeRepo(root, {"main"}, "main"), "main")->nameField()->text(), "main-fork");
  EXPECT_EQ(open(handMadeRepo(root, {"feature/a", "feature-a-fork", "feature-a-fork2"}, "main"), "feature/a")
                ->nameField()->text(),
            "feature-a-fork3");
  QStringList taken{"x-fork"};
  for (int n = 2; n <= 99; ++n) taken << QStringLiteral("x-fork%1").arg(n);
  const QString full = open(handMadeRepo(root, taken, "x"), "x")->nameField()->text();
  EXPECT_TRUE(QRegularExpression("^x-fork-[0-9A-F]{4}$").match(full).hasMatch()) << full.toStdString();
  // A folder of that name on disk changes nothing.
  QDir().mkpath(testenv::home() + "/src/app-worktrees/main-fork");
  EXPECT_EQ(open(handMadeRepo(root, {"main"}, "main"), "main")->nameField()->text(), "main-fork");
}

TEST_F(ForkSheetTest, ChecksTheNameAndHandsBackTheTrimmedOne) {
  const QString main = makeHomeRepo(git, "src/app", {"feature/a"});
  auto sheet = open(probedRepo(main), "main");
  EXPECT_EQ(sheet->subtitle()->text(), localizedFormat("Fork Worktree Subtitle", {"api-session", "main"}));
  EXPECT_EQ(sheet->messageLine()->text(), localizedFormat("Fork Worktree Destination", {"~/src/app-worktrees/main-fork"}));
  const struct {
    QString typed;
    QString line;
  } cases[] = {
      {"  ", localized("Worktree Sheet Name Empty")},
      {"a..b", localized("Worktree Sheet Name Invalid")},
      {"-x", localized("Worktree Sheet Name Invalid")},
      {"x.lock", localized("Worktree Sheet Name Invalid")},
      {"x/", localized("Worktree Sheet Name Invalid")},
      {"a b", localized("Worktree Sheet Name Invalid")},
      {"main", localizedFormat("Worktree Sheet Name Taken", {"main"})},
      {"Main", localizedFormat("Fork Worktree Destination", {"~/src/app-worktrees/Main"})},
      {"team/topic", localizedFormat("Fork Worktree Destination", {"~/src/app-worktrees/team-topic"})},
  };
  for (const auto& c : cases) {
    retype(*sheet, c.typed);
    EXPECT_EQ(sheet->messageLine()->text(), c.line) << c.typed.toStdString();
    EXPECT_EQ(sheet->forkButton()->isEnabled(), !sheet->problema().has_value());
  }
  retype(*sheet, "  ");
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  EXPECT_TRUE(forks.isEmpty());
  retype(*sheet, "  topic  ");
  EXPECT_EQ(sheet->messageLine()->text(), localizedFormat("Fork Worktree Destination", {"~/src/app-worktrees/topic"}));
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  retype(*sheet, "team/topic");
  sheet->forkButton()->click();
  EXPECT_EQ(forks, (QStringList{"topic", "team/topic"}));
  sheet->cancelButton()->click();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(sheet->isVisible());  // the presenter closes it
}

TEST_F(ForkSheetTest, ASymlinkedRootShowsTheResolvedLocationAndReopeningStartsAfresh) {
  const QString main = makeHomeRepo(git, "src/app");
  QDir().mkpath(testenv::home() + "/links");
  const QString link = testenv::home() + "/links/app-link";
  ASSERT_TRUE(QFile::link(main, link));
  GitRepo repo = probedRepo(main);
  repo.mainRoot = link;
  auto first = open(repo, "main");
  EXPECT_EQ(first->messageLine()->text(), localizedFormat("Fork Worktree Destination", {"~/src/app-worktrees/main-fork"}));
  retype(*first, "typed-before");
  first->cancelButton()->click();
  first.reset();
  EXPECT_EQ(open(repo, "main")->nameField()->text(), "main-fork");
}
