#include "card/view/resume_conflict_alert.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "kit/localization_manager.h"

TEST(ResumeConflictAlert, NamesTheFolderAndPidAndMapsKeys) {
  LiveSession session;
  session.pid = 4242;
  session.cwd = QStringLiteral("/home/ana/src/billing");
  auto alert = ResumeConflictAlert::makeAlert(session);
  EXPECT_EQ(alert->icon(), QMessageBox::Warning);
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
  for (QAbstractButton* button : box->buttons())
    if (button->text() == localized(QStringLiteral("Resume Takeover Button"))) button->click();
  EXPECT_EQ(ResumeConflictAlert::decisionOf(*box), ResumeConflict::Decision::takeOver);
}
