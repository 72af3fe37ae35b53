// The dashboard's advisor row and advice sheet against a scripted request: the button's faces by
// state, the failure subline as plain text, the sheet opening on ready and closing with the
// backdrop or the close box, and "Advisor Show" reopening it without a request.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "kit/localization_manager.h"
#include "kit/widgets/icon_button.h"
#include "markdown/view/markdown_text.h"
#include "usage/usage_store.h"
#include "usage/view/usage_advice_sheet.h"
#include "usage/view/usage_advisor_block.h"
#include "usage/view/usage_overlay_view.h"

namespace {

class UsageAdvisorBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    usage = std::make_unique<UsageStore>(UsageStore::Seams::inert());
    view = std::make_unique<UsageOverlayView>(
        *usage, 864, [this](const QString& dataset, QObject*, UsageAdvisor::Done done) {
          datasets.append(dataset);
          pending = std::move(done);
        });
    view->resize(864, 700);
    view->show();
  }
  UsageAdvisorBlock* block() const { return view->advisorBlock(); }
  QString face() const { return block()->button() ? block()->button()->text() : QString(); }
  void answer(bool succeeded, const QString& text) { std::exchange(pending, {})(succeeded, text); }

  std::unique_ptr<UsageStore> usage;
  std::unique_ptr<UsageOverlayView> view;
  QList<QString> datasets;
  UsageAdvisor::Done pending;
};

}  // namespace

TEST_F(UsageAdvisorBlockTest, TheButtonFollowsTheAdvisorsState) {
  EXPECT_EQ(face(), localized(QStringLiteral("Advisor Action")));
  EXPECT_EQ(block()->subline()->text(), localized(QStringLiteral("Advisor Cost Warning")));
  EXPECT_FALSE(view->adviceSheet()->isVisible());

  block()->button()->click();
  ASSERT_EQ(datasets.size(), 1);
  EXPECT_EQ(block()->button(), nullptr);
  EXPECT_FALSE(block()->runningRow()->isHidden());

  answer(false, QStringLiteral("<b>x</b>"));
  EXPECT_EQ(face(), localized(QStringLiteral("Advisor Retry")));
  EXPECT_EQ(block()->subline()->text(), QStringLiteral("<b>x</b>"));
  EXPECT_EQ(block()->subline()->textFormat(), Qt::PlainText);
  EXPECT_FALSE(view->adviceSheet()->isVisible());

  block()->button()->click();
  ASSERT_EQ(datasets.size(), 2);
  answer(true, QStringLiteral("Overall fine.\n\n### Shorter sessions\n\nLong sessions cost 3× per turn."));
  EXPECT_EQ(face(), localized(QStringLiteral("Advisor Show")));
  EXPECT_EQ(block()->subline()->text(), localized(QStringLiteral("Advisor Cost Warning")));
}

TEST_F(UsageAdvisorBlockTest, TheSheetOpensOnReadyAndClosesWithTheBackdropOrTheCloseBox) {
  view->runAdvisor();
  answer(true, QStringLiteral("Overall fine.\n\n### Shorter sessions\n\nLong sessions cost 3× per turn."));
  UsageAdviceSheet* sheet = view->adviceSheet();
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->geometry(), view->rect());
  EXPECT_EQ(sheet->card()->geometry().bottom(), view->rect().bottom());
  // The heading is rendered, not shown as its markers.
  const QString plain = sheet->advice()->document()->toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("Shorter sessions")));
  EXPECT_FALSE(plain.contains(QStringLiteral("###")));
  const QTextBlock heading = sheet->advice()->document()->findBlock(plain.indexOf(QStringLiteral("Shorter")));
  EXPECT_GT(heading.charFormat().fontWeight() + heading.begin().fragment().charFormat().fontWeight(),
            2 * QFont::Normal);

  // A click on the card keeps it; one on the backdrop closes it.
  QTest::mouseClick(sheet->card(), Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_TRUE(sheet->isVisible());
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(view->showAdvice());

  block()->button()->click();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(datasets.size(), 1);
  QTest::mouseClick(sheet->closeBox(), Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_FALSE(sheet->isVisible());

  // Asked again within five minutes, the advice stands without a request.
  view->runAdvisor();
  EXPECT_EQ(datasets.size(), 1);
}

TEST_F(UsageAdvisorBlockTest, TheQuotaSnapshotAlwaysCarriesTheHistory) {
  const UsageQuotaSnapshot snapshot = view->quotaSnapshot();
  EXPECT_TRUE(snapshot.history);
  EXPECT_FALSE(snapshot.weeklyPercent);
  EXPECT_FALSE(snapshot.projectedWeeklyPercent);
  EXPECT_FALSE(view->projection());
}
