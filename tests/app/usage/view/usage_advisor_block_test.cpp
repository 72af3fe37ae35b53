// The dashboard's advisor row and advice sheet against a scripted request: the button's faces by
// state, the failure subline as plain text, the sheet opening on ready and closing with the
// backdrop or the close box, and "Advisor Show" reopening it without a request.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "kit/localization_manager.h"
#include "kit/widgets/icon_button.h"
#include "markdown/view/markdown_text.h"
#include "usage/usage_format.h"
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
  // The card slides in from below and comes to rest at the bottom edge.
  EXPECT_GT(sheet->card()->geometry().top(), view->rect().bottom() - sheet->card()->height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->progress() >= 0.999 && sheet->card()->geometry().bottom() == view->rect().bottom(); }, 10000));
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
  EXPECT_FALSE(view->showAdvice());
  // It slides out, letting the pointer through to the dashboard meanwhile, and is then hidden.
  EXPECT_TRUE(sheet->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 10000));

  block()->button()->click();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(datasets.size(), 1);
  QTest::mouseClick(sheet->closeBox(), Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 10000));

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

TEST_F(UsageAdvisorBlockTest, ThePickerWritesAtOnceAndIsLockedWhileTheAdvisorRuns) {
  QComboBox* picker = block()->modelPicker();
  EXPECT_EQ(picker->currentText(), "Haiku 4.5");
  EXPECT_EQ(picker->count(), 4);
  EXPECT_TRUE(picker->isEnabled());
  picker->setCurrentIndex(1);
  Q_EMIT picker->activated(1);
  EXPECT_EQ(QSettings().value("usageAdvisorApiModel").toString(), "claude-sonnet-5");
  view->runAdvisor();
  EXPECT_FALSE(picker->isEnabled());
  answer(true, QStringLiteral("Fine."));
  EXPECT_TRUE(picker->isEnabled());

  // A stored id that names none of the four shows what goes out, and stays stored.
  QSettings().setValue("usageAdvisorApiModel", "claude-unknown-9");
  UsageAdvisorBlock other(view->advisor());
  EXPECT_EQ(other.modelPicker()->currentText(), "Haiku 4.5");
  EXPECT_EQ(QSettings().value("usageAdvisorApiModel").toString(), "claude-unknown-9");
}

TEST_F(UsageAdvisorBlockTest, RegenerateClosesTheSheetAsksOnceMoreAndReopensIt) {
  view->runAdvisor();
  answer(true, QStringLiteral("First."));
  UsageAdviceSheet* sheet = view->adviceSheet();
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_FALSE(sheet->age()->isHidden());
  EXPECT_EQ(sheet->age()->text(), UsageAdviceSheet::ageText(*view->advisor().generatedAt(), QDateTime::currentDateTimeUtc()));
  sheet->regenerate()->click();
  EXPECT_FALSE(view->showAdvice());
  ASSERT_EQ(datasets.size(), 2) << "forced past the answer cache";
  answer(true, QStringLiteral("Second."));
  EXPECT_TRUE(view->showAdvice());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->advice()->text(), "Second.");
}

TEST(UsageAdviceSheetTexts, AgeInWholeMinutesAndTheScrollCap) {
  const QDateTime now = QDateTime::fromString("2026-03-04T12:00:00Z", Qt::ISODate);
  EXPECT_EQ(UsageAdviceSheet::ageText(now.addSecs(-20), now), localizedFormat("Advisor Age", {UsageFormat::minutesLabel(1)}));
  EXPECT_EQ(UsageAdviceSheet::ageText(now.addSecs(-95 * 60 - 30), now),
            localizedFormat("Advisor Age", {UsageFormat::minutesLabel(95)}));
  EXPECT_EQ(UsageAdviceSheet::ageText(now.addSecs(30), now), localizedFormat("Advisor Age", {UsageFormat::minutesLabel(1)}));
  EXPECT_DOUBLE_EQ(UsageAdviceSheet::scrollHeightCap(864), 535.68);
  EXPECT_DOUBLE_EQ(UsageAdviceSheet::scrollHeightCap(400), 280);
  UsageAdviceSheet sheet(864);
  EXPECT_EQ(sheet.findChild<QScrollArea*>()->maximumHeight(), 535);
}
