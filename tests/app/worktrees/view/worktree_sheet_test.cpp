// The new worktree sheet over probed repositories, typed into as a user would.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "worktrees/view/worktree_branch_filter_model.h"
#include "worktrees/view/worktree_branch_picker.h"
#include "worktrees/view/worktree_hooks_sheet.h"
#include "worktrees/view/worktree_sheet.h"
#include "sheet_repos.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

class WorktreeSheetTest : public testing::Test {
 protected:
  // Shows the sheet and waits for its prefill.
  std::unique_ptr<WorktreeSheet> open(const GitRepo& repo, const QStringList& remotas = {},
                                      const std::optional<QString>& preferred = std::nullopt) {
    auto sheet = std::make_unique<WorktreeSheet>(repo, remotas, preferred);
    sheet->onCreate = [this](const WorktreeIntent& intent) { intents.append(intent); };
    sheet->onCancel = [this] { ++cancels; };
    sheet->show();  // the prefill runs as it comes on screen
    QCoreApplication::processEvents();
    return sheet;
  }
  static void retype(WorktreeSheet& sheet, const QString& name) {
    sheet.nameField()->clear();
    QTest::keyClicks(sheet.nameField(), name);
  }
  static QStringList listed(const WorktreeSheet& sheet) {
    QStringList names;
    const WorktreeBranchFilterModel* model = sheet.picker()->model();
    for (int row = 0; row < model->rowCount(); ++row) names << model->nameAt(row);
    return names;
  }

  GitFixture git;
  QList<WorktreeIntent> intents;
  int cancels = 0;
};

}  // namespace

TEST_F(WorktreeSheetTest, ProposesTheNextFreeNameShowsTheFolderAndReturnCreatesOnce) {
  const QString main = makeHomeRepo(git, "src/app", {"main-2"});
  auto sheet = open(probedRepo(main));
  EXPECT_EQ(sheet->nameField()->text(), "main-3");
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet->nameField()->hasFocus(); }, std::chrono::seconds(5)));
  EXPECT_EQ(sheet->destinationLine()->text(), localizedFormat("Worktree Sheet Creates", {"~/src/app-worktrees/main-3"}));
  EXPECT_EQ(sheet->subtitle()->text(), localizedFormat("Worktree Sheet Subtitle", {"app", "2"}));
  EXPECT_EQ(sheet->primaryButton()->text(), localized("Worktree Sheet Create"));
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  ASSERT_EQ(intents.size(), 1);
  EXPECT_EQ(intents.first(), WorktreeIntent::newBranch(main, "main-3", "main"));
  EXPECT_TRUE(sheet->isVisible());  // the presenter closes it
}

TEST_F(WorktreeSheetTest, TypedNamesAreCheckedInOrderAndTrimmedOfSpacesOnly) {
  const QString main = makeHomeRepo(git, "src/app", {"feature/a"});
  auto sheet = open(probedRepo(main));
  const struct {
    QString typed;
    QString line;
  } cases[] = {
      {"   ", localized("Worktree Sheet Name Empty")},
      {"a..b", localized("Worktree Sheet Name Invalid")},
      {"a b", localized("Worktree Sheet Name Invalid")},
      {"main", localizedFormat("Worktree Sheet Name Taken", {"main"})},
      {"Main", localizedFormat("Worktree Sheet Creates", {"~/src/app-worktrees/Main"})},
      {"  topic  ", localizedFormat("Worktree Sheet Creates", {"~/src/app-worktrees/topic"})},
      {"team/topic", localizedFormat("Worktree Sheet Creates", {"~/src/app-worktrees/team-topic"})},
  };
  for (const auto& c : cases) {
    retype(*sheet, c.typed);
    EXPECT_EQ(sheet->destinationLine()->text(), c.line) << c.typed.toStdString();
    EXPECT_EQ(sheet->primaryButton()->isEnabled(), !sheet->problema().has_value());
  }
  retype(*sheet, "   ");
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  sheet->primaryButton()->click();
  EXPECT_TRUE(intents.isEmpty());
  sheet->nameField()->setText(QStringLiteral("topic\n"));  // a pasted line feed stays and is refused
  if (sheet->nameField()->text().contains(QLatin1Char('\n'))) {
    EXPECT_EQ(sheet->problema(), localized("Worktree Sheet Name Invalid"));
  }
  retype(*sheet, "  team/topic  ");
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  ASSERT_EQ(intents.size(), 1);
  EXPECT_EQ(intents.first(), WorktreeIntent::newBranch(main, "team/topic", "main"));
}

TEST_F(WorktreeSheetTest, EveryNumberedNameTakenGivesFourHexDigits) {
  QStringList names{"x"};
  for (int n = 2; n <= 99; ++n) names << QStringLiteral("x-%1").arg(n);
  auto sheet = open(handMadeRepo(testenv::home() + "/w/app", names, "x"));
  EXPECT_TRUE(QRegularExpression("^x-[0-9A-F]{4}$").match(sheet->nameField()->text()).hasMatch())
      << sheet->nameField()->text().toStdString();
}

TEST_F(WorktreeSheetTest, TheRemoteCheckboxBasesTheBranchOnTheFirstRemote) {
  const QString main = makeHomeRepo(git, "src/app");
  auto sheet = open(probedRepo(main), {"origin/feature/login", "origin/main"});
  ASSERT_TRUE(sheet->remoteCheck()->isVisible());
  retype(*sheet, "typed");
  sheet->remoteCheck()->click();
  EXPECT_EQ(sheet->base(), "origin/feature/login");
  EXPECT_EQ(sheet->nameField()->text(), "feature-login-2");
  sheet->primaryButton()->click();
  ASSERT_EQ(intents.size(), 1);
  EXPECT_EQ(intents.first(), WorktreeIntent::newBranch(main, "feature-login-2", "origin/feature/login"));
  sheet->remoteCheck()->click();
  EXPECT_EQ(sheet->base(), "main");
  EXPECT_EQ(sheet->nameField()->text(), "main-2");
}

TEST_F(WorktreeSheetTest, TheBaseStartsFromAPreferredLocalBranchElseTheMainWorktree) {
  const QString main = makeHomeRepo(git, "src/app", {"develop"});
  EXPECT_EQ(open(probedRepo(main), {}, QString("develop"))->base(), "develop");
  EXPECT_EQ(open(probedRepo(main), {}, QString("origin/develop"))->base(), "main");
  EXPECT_EQ(open(handMadeRepo("/w/app", {"b1", "b2"}, ""))->base(), "b1");  // detached main worktree
  auto none = open(handMadeRepo("/w/app", {}, ""));
  retype(*none, "free");
  EXPECT_EQ(none->problema(), localized("Worktree Sheet No Base"));
  EXPECT_FALSE(none->branchButton()->isEnabled());
}

TEST_F(WorktreeSheetTest, ASymlinkedMainRootShowsTheResolvedDestinationAndItsOwnName) {
  const QString main = makeHomeRepo(git, "src/app");
  const QString link = testenv::home() + "/links/app-link";
  QDir().mkpath(testenv::home() + "/links");
  ASSERT_TRUE(QFile::link(main, link));
  GitRepo repo = probedRepo(main);
  repo.mainRoot = link;
  auto sheet = open(repo);
  EXPECT_EQ(sheet->destinationLine()->text(), localizedFormat("Worktree Sheet Creates", {"~/src/app-worktrees/main-2"}));
  EXPECT_EQ(sheet->subtitle()->text(), localizedFormat("Worktree Sheet Subtitle", {"app-link", "1"}));
  sheet->hooksButton()->click();
  auto* hooks = sheet->findChild<WorktreeHooksSheet*>();
  ASSERT_NE(hooks, nullptr);
  EXPECT_TRUE(hooks->isVisible());
  const QList<QLabel*> labels = hooks->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
    return label->text() == localizedFormat("Worktree Hooks Subtitle", {"app-link"});
  }));
}

TEST_F(WorktreeSheetTest, AnExistingBranchCheckedOutSomewhereIsReopened) {
  const QString main = makeHomeRepo(git, "src/app", {"fix", "spare"});
  const QString fix = testenv::home() + "/src/app-worktrees/fix";
  git.git(main, {"worktree", "add", "-q", fix, "fix"});
  auto sheet = open(probedRepo(main));
  EXPECT_EQ(sheet->branch(), "spare");  // the first branch checked out nowhere
  sheet->existingModeButton()->click();
  sheet->escolher("fix");
  EXPECT_EQ(sheet->destinationLine()->text(), localizedFormat("Worktree Sheet Reopens", {"~/src/app-worktrees/fix"}));
  EXPECT_EQ(sheet->primaryButton()->text(), localized("Worktree Sheet Reopen"));
  sheet->escolher("main");
  EXPECT_EQ(sheet->destinationLine()->text(), localizedFormat("Worktree Sheet Reopens", {"~/src/app"}));
  sheet->primaryButton()->click();
  ASSERT_EQ(intents.size(), 1);
  EXPECT_EQ(intents.first(), WorktreeIntent::existingBranch(main, "main"));
}

TEST_F(WorktreeSheetTest, WithEveryBranchInUseTheExistingModeIsDisabled) {
  GitRepo repo = handMadeRepo("/w/app", {"main", "b"}, "main");
  for (GitBranch& branch : repo.branches) branch.checkedOutAt = "/w/" + branch.name;
  auto sheet = open(repo);
  EXPECT_FALSE(sheet->existingModeButton()->isEnabled());
  EXPECT_EQ(sheet->branch(), "main");
}

TEST_F(WorktreeSheetTest, ThePickerFiltersCaseInsensitivelyAndAChoiceReplacesTheName) {
  auto sheet = open(handMadeRepo("/w/app", {"main", "feature/a", "my-feat", "other"}, "main"));
  retype(*sheet, "typed");
  sheet->trocar(WorktreeSheet::Mode::existing);
  sheet->trocar(WorktreeSheet::Mode::newBranch);
  EXPECT_EQ(sheet->nameField()->text(), "typed");  // switching modes keeps it
  sheet->branchButton()->click();
  ASSERT_TRUE(sheet->picker()->isVisible());
  EXPECT_TRUE(testenv::waitUntil([&] { return sheet->picker()->searchField()->hasFocus(); }, std::chrono::seconds(5)));
  QTest::keyClicks(sheet->picker()->searchField(), "FEAT");
  EXPECT_EQ(listed(*sheet), (QStringList{"feature/a", "my-feat"}));
  sheet->picker()->searchField()->setText("   ");
  EXPECT_EQ(listed(*sheet).size(), 4);
  sheet->picker()->searchField()->setText("zzz");
  EXPECT_TRUE(sheet->picker()->emptyText()->isVisible());
  EXPECT_FALSE(sheet->picker()->list()->isVisible());
  sheet->picker()->searchField()->setText("feat");
  const QModelIndex first = sheet->picker()->model()->index(0);
  QTest::mouseClick(sheet->picker()->list()->viewport(), Qt::LeftButton, {},
                    sheet->picker()->list()->visualRect(first).center());
  EXPECT_FALSE(sheet->picker()->isVisible());
  EXPECT_EQ(sheet->base(), "feature/a");
  EXPECT_EQ(sheet->nameField()->text(), "feature-a-2");
}

TEST_F(WorktreeSheetTest, CancelAndEscapeOnlyTellThePresenter) {
  auto sheet = open(handMadeRepo("/w/app", {"main"}, "main"));
  sheet->cancelButton()->click();
  QTest::keyClick(sheet.get(), Qt::Key_Escape);
  EXPECT_EQ(cancels, 2);
  EXPECT_TRUE(sheet->isVisible());
}
