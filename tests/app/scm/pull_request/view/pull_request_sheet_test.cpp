#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "../pr_fixture.h"
#include "kit/localization_manager.h"
#include "kit/url_opener.h"
#include "scm/pull_request/pull_request_helper.h"
#include "scm/pull_request/view/pull_request_sheet.h"

namespace {

using Toast = std::pair<QString, Toaster::Style>;

class PullRequestSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::setOpener([this](const QUrl& url) { opened.append(url.toString()); });
  }
  void TearDown() override { UrlOpener::setOpener({}); }
  // A sheet over `worktree`, shown, its lookups in.
  PullRequestSheet* lookedUp(const QString& suggested, const QString& worktree = {}) {
    auto* sheet = new PullRequestSheet(worktree.isEmpty() ? repo.clone() : worktree, suggested, &outcomes,
                                       [this](const QString& text, Toaster::Style style) { toasts.append({text, style}); });
    bool done = false;
    QObject::connect(sheet, &PullRequestSheet::lookedUp, sheet, [&done] { done = true; });
    sheet->show();
    EXPECT_TRUE(scmtest::eventually([&] { return done; }));
    return sheet;
  }

  prtest::PullRequestRepo repo;
  QObject outcomes;
  QList<Toast> toasts;
  QStringList opened;
};

TEST_F(PullRequestSheets, TheLookupsFillTheBranchesAndTheTitleFallsBackToTheBranch) {
  PullRequestSheet* sheet = lookedUp(" \n ");
  EXPECT_EQ(sheet->headLabel()->text(), "feature/x");
  EXPECT_EQ(sheet->baseField()->text(), "release/2.0");
  EXPECT_EQ(sheet->titleField()->text(), "feature/x");
  EXPECT_TRUE(sheet->banner()->isHidden());
  EXPECT_TRUE(sheet->createButton()->isEnabled());
  sheet->titleField()->setText("   ");
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  sheet->close();

  repo.setListAnswers(true);
  sheet = lookedUp("Fix it");
  EXPECT_EQ(sheet->titleField()->text(), "Fix it");
  EXPECT_FALSE(sheet->banner()->isHidden());
  sheet->openButton()->click();
  EXPECT_EQ(opened, QStringList{prtest::kAddress});
  EXPECT_TRUE(sheet->createButton()->isEnabled());
  sheet->close();
}

// A branch named to pose as another is drawn as it is stored; the head goes to gh as it is.
TEST_F(PullRequestSheets, ABranchNameIsDrawnAsItIsStored) {
  scmtest::git(repo.clone(), {"checkout", "-q", "-b", "fix\xe2\x80\xaetxt.exe"});
  PullRequestSheet* sheet = lookedUp("");
  EXPECT_EQ(sheet->headLabel()->text(), QStringLiteral("fixtxt.exe"));
  EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("fixtxt.exe"));
  EXPECT_EQ(sheet->headBranch(), QStringLiteral("fix\u202Etxt.exe"));
  sheet->close();
}

TEST_F(PullRequestSheets, ADetachedHeadLeavesNothingToCreate) {
  scmtest::git(repo.clone(), {"checkout", "-q", "--detach"});
  PullRequestSheet* sheet = lookedUp("title");
  EXPECT_EQ(sheet->headLabel()->text(), QStringLiteral("—"));
  EXPECT_EQ(sheet->baseField()->text(), "main");
  EXPECT_TRUE(sheet->banner()->isHidden());
  EXPECT_FALSE(sheet->createButton()->isEnabled());
  sheet->close();
}

TEST_F(PullRequestSheets, ACreationToastsOpensTheAddressAndCloses) {
  QPointer<PullRequestSheet> sheet = lookedUp("");
  sheet->titleField()->setText("My title");
  sheet->createButton()->click();
  EXPECT_TRUE(sheet->busy());
  ASSERT_TRUE(scmtest::eventually([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first(), Toast(localized("Source Control PR Created"), Toaster::Style::success));
  EXPECT_EQ(opened, QStringList{prtest::kAddress});
  EXPECT_TRUE(scmtest::eventually([&] { return !sheet || !sheet->isVisible(); }));
  EXPECT_EQ(repo.ghRuns().last(),
            (QStringList{"pr", "create", "--base", "release/2.0", "--head", "feature/x", "--title", "My title", "--body", ""}));
}

TEST_F(PullRequestSheets, ACancelledCreationStillReportsItsOutcome) {
  QPointer<PullRequestSheet> sheet = lookedUp("Held");
  repo.setHold(true);
  sheet->createButton()->click();
  ASSERT_TRUE(scmtest::eventually([&] {
    for (const QStringList& run : repo.ghRuns())
      if (run.value(1) == "create") return true;
    return false;
  }));
  EXPECT_TRUE(sheet->cancelButton()->isEnabled());
  sheet->cancelButton()->click();
  ASSERT_TRUE(scmtest::eventually([&] { return !sheet; }));
  repo.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first().second, Toaster::Style::success);
  EXPECT_EQ(opened, QStringList{prtest::kAddress});
}

TEST_F(PullRequestSheets, AFailureKeepsTheSheetOpenWithWhatWasTyped) {
  PullRequestSheet* sheet = lookedUp("T");
  sheet->bodyField()->setPlainText("body");
  sheet->pushFirstToggle()->setChecked(false);
  repo.setFail(true);
  sheet->createButton()->click();
  ASSERT_TRUE(scmtest::eventually([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first(), Toast("GraphQL: no such base", Toaster::Style::error));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(sheet->busy());
  EXPECT_EQ(sheet->bodyField()->toPlainText(), "body");
  sheet->close();
}

}  // namespace

// What a creation would lack is told when the sheet opens, not by a failed Create: a repository
// without the remote "origin", and no `gh` in any searched place (the fixture's removed, and none
// elsewhere on this machine).
TEST_F(PullRequestSheets, WhatIsMissingIsToldWhenTheSheetOpens) {
  PullRequestSheet* sheet = lookedUp("title");
  EXPECT_TRUE(sheet->missingLine()->isHidden()) << sheet->missingLine()->text().toStdString();
  EXPECT_TRUE(sheet->createButton()->isEnabled());
  sheet->close();

  scmtest::ScmRepo local;
  const QString lone = local.makeRepo("lone", {{"a.txt", "a\n"}});
  sheet = lookedUp("title", lone);
  EXPECT_FALSE(sheet->missingLine()->isHidden());
  EXPECT_EQ(sheet->missingLine()->text(), localized("Source Control PR Needs Remote"));
  EXPECT_FALSE(sheet->createButton()->isEnabled()) << "nothing to push to";
  sheet->close();

  repo.removeGh();
  ASSERT_FALSE(PullRequestHelper::ghPath()) << "a gh outside the test's home: its absence cannot be shown here";
  auto* unopened = new PullRequestSheet(repo.clone(), "title", &outcomes, {});
  unopened->show();
  EXPECT_FALSE(unopened->missingLine()->isHidden()) << "said at once, before the lookups";
  EXPECT_TRUE(unopened->missingLine()->text().contains("~/.local/bin/gh")) << unopened->missingLine()->text().toStdString();
  bool done = false;
  QObject::connect(unopened, &PullRequestSheet::lookedUp, unopened, [&done] { done = true; });
  ASSERT_TRUE(scmtest::eventually([&] { return done; }));
  EXPECT_FALSE(unopened->createButton()->isEnabled());
  EXPECT_EQ(unopened->missingLine()->text().count('\n'), 0) << "origin is there: only gh is missing";
  unopened->close();
}
