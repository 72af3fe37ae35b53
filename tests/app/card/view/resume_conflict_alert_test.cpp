#include "card/view/resume_conflict_alert.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"

TEST(ResumeConflictAlert, NamesTheFolderAndPidAndMapsKeys) {
  LiveSession session;
  session.pid = 4242;
  session.cwd = QStringLiteral("/home/ana/src/billing");
  auto alert = ResumeConflictAlert::makeAlert(session);
  EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(alert->text(), localized(QStringLiteral("Resume Live Title")));
  EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("billing")));
  EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("4242")));
  session.name = QStringLiteral("Invoices");
  EXPECT_TRUE(ResumeConflictAlert::makeAlert(session)->informativeText().contains(QStringLiteral("Invoices")));

  const auto answer = [&](Qt::Key key) {
    auto box = ResumeConflictAlert::makeAlert(session);
    box->show();
    QTest::keyClick(box.get(), key);
    return ResumeConflictAlert::decisionOf(*box);
  };
  EXPECT_EQ(answer(Qt::Key_Escape), ResumeConflict::Decision::cancel);
  EXPECT_EQ(answer(Qt::Key_Return), ResumeConflict::Decision::fork);

  auto box = ResumeConflictAlert::makeAlert(session);
  box->show();
  for (QPushButton* button : box->buttons())
    if (button->text() == localized(QStringLiteral("Resume Takeover Button"))) {
      EXPECT_EQ(box->buttonRole(button), ConfirmationSheet::Role::destructive);
      button->click();
    }
  EXPECT_EQ(ResumeConflictAlert::decisionOf(*box), ResumeConflict::Decision::takeOver);
}
