#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <limits>

#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_view.h"

namespace {

class UsageOverlayViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    usage = std::make_unique<UsageStore>(UsageStore::Seams::inert());
    view = std::make_unique<UsageOverlayView>(*usage, 864);
    view->onContentResized = [this] { ++resized; };
    view->show();
  }
  std::unique_ptr<UsageStore> usage;
  std::unique_ptr<UsageOverlayView> view;
  int resized = 0;
};

TEST_F(UsageOverlayViewTest, LoadingThenAFailedHistoryShowsItsTextAsPlainText) {
  EXPECT_EQ(view->width(), 864);
  // Idle: the loading row, at least 120 high, and no subtitle.
  EXPECT_TRUE(view->loadingRow()->isVisible());
  EXPECT_GE(view->loadingRow()->height(), 120);
  EXPECT_FALSE(view->subtitleLabel()->isVisible());
  EXPECT_FALSE(view->content()->isVisible());
  // No transcripts under the test's home: the history fails with its empty text.
  usage->history()->loadIfNeeded();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return usage->history()->state().kind == UsageHistoryStore::State::Kind::failed; }, 30000));
  EXPECT_FALSE(view->loadingRow()->isVisible());
  ASSERT_TRUE(view->messageLabel()->isVisible());
  EXPECT_EQ(view->messageLabel()->text(), usage->history()->state().text);
  EXPECT_EQ(view->messageLabel()->textFormat(), Qt::PlainText);
  EXPECT_FALSE(view->subtitleLabel()->isVisible());
  EXPECT_GE(resized, 1);  // each state change reports
}

TEST_F(UsageOverlayViewTest, RangeSwitchReportsOnceAndTheSameRangeNothing) {
  ASSERT_EQ(usage->history()->range(), UsageRange::all);
  view->rangeButton(UsageRange::all)->click();
  EXPECT_EQ(resized, 0);
  view->rangeButton(UsageRange::week)->click();
  EXPECT_EQ(usage->history()->range(), UsageRange::week);
  EXPECT_EQ(resized, 1);
  EXPECT_TRUE(view->rangeButton(UsageRange::week)->property("chosen").toBool());
  EXPECT_FALSE(view->rangeButton(UsageRange::all)->property("chosen").toBool());
  view->rangeButton(UsageRange::week)->click();
  EXPECT_EQ(resized, 1);
}

TEST_F(UsageOverlayViewTest, ContentStacksItsNamedPlacesInOrder) {
  QWidget* content = view->content();
  QStringList names;
  for (const char* name : {"costWaterfall", "windowStripBlock", "volumeColumn", "projectionBlock", "divider",
                           "projectsBlock", "modelsBlock", "advisorBlock"})
    EXPECT_NE(content->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(content->findChild<QWidget*>("volumeColumn")->maximumWidth(), 300);
  EXPECT_EQ(content->findChild<QWidget*>("modelsBlock")->maximumWidth(), 290);
  EXPECT_GE(content->findChild<QWidget*>("projectsModelsRow")->minimumHeight(), 320);
}

TEST(UsageOverlaySubtitle, DayCountInTheLocalesDigits) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(UsageOverlayView::subtitle(1, english), localizedFormat("Days Count One", {"1"}));
  EXPECT_EQ(UsageOverlayView::subtitle(1234, english), localizedFormat("Days Count Many", {"1,234"}));
  EXPECT_EQ(UsageOverlayView::subtitle(0, english), localizedFormat("Days Count Many", {"0"}));
}

TEST(UsageProjectionGaps, RulesInOrder) {
  const QDateTime now = QDateTime::fromString("2026-03-04T12:00:00Z", Qt::ISODate);
  struct Case {
    std::optional<double> percent;
    std::optional<QDateTime> resetsAt;
    std::optional<UsageProjectionGap> gap;
  };
  const Case cases[] = {
      {std::nullopt, now.addDays(2), UsageProjectionGap::waitingQuota},
      {30, std::nullopt, UsageProjectionGap::waitingQuota},
      {0, now.addDays(-1), UsageProjectionGap::freshCycle},  // before the past-reset rule
      {-2, now.addDays(2), UsageProjectionGap::freshCycle},
      {30, now.addDays(-1), UsageProjectionGap::waitingQuota},
      {30, now, UsageProjectionGap::waitingQuota},
      {std::numeric_limits<double>::quiet_NaN(), now.addDays(2), UsageProjectionGap::waitingQuota},
      // The cycle began two days ago: one closed day.
      {30, now.addDays(5), UsageProjectionGap::thinCycle},
      // Four closed days, but no usage in them.
      {30, now.addDays(2), UsageProjectionGap::noCycleData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent ? *c.percent : -1);
    ProviderUsage claude;
    claude.weeklyPercent = c.percent;
    claude.weeklyResetsAt = c.resetsAt;
    EXPECT_EQ(UsageProjectionGaps::of(claude, {}, now), c.gap);
  }
  ProviderUsage claude;
  claude.weeklyPercent = 30;
  claude.weeklyResetsAt = now.addDays(2);
  const QList<UsageDayPoint> daily{{now.addDays(-2).toLocalTime().date().startOfDay(), 1000, 1.5}};
  EXPECT_EQ(UsageProjectionGaps::of(claude, daily, now), std::nullopt);
  EXPECT_EQ(UsageProjectionGaps::message(UsageProjectionGap::thinCycle), localizedFormat("Projection Thin Cycle", {"2"}));
}

}  // namespace

namespace {

// The brightest pixel of a widget drawn over the Dark panel's ground: the ink of its text.
QColor brightestInk(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Theme::Colors::background());
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  QColor best(Qt::black);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const QColor c = image.pixelColor(x, y); c.lightness() > best.lightness()) best = c;
  return best;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 14 && std::abs(a.green() - b.green()) <= 14 && std::abs(a.blue() - b.blue()) <= 14;
}

// In Dark the chosen range reads in the primary text colour and the other in the secondary one,
// whichever was chosen first.
TEST(UsageOverlayRangeInDark, TheChosenRangeIsWrittenInThePrimaryText) {
  QSettings().clear();
  Appearance::shared().setMode(AppearanceMode::dark);
  UsageStore usage(UsageStore::Seams::inert());
  UsageOverlayView view(usage, 864);
  view.show();
  ASSERT_EQ(usage.history()->range(), UsageRange::all);
  for (const UsageRange range : {UsageRange::week, UsageRange::all, UsageRange::week}) {
    view.rangeButton(range)->click();
    QPushButton* chosen = view.rangeButton(range);
    QPushButton* other = view.rangeButton(range == UsageRange::week ? UsageRange::all : UsageRange::week);
    const QColor chosenInk = brightestInk(chosen), otherInk = brightestInk(other);
    EXPECT_TRUE(near(chosenInk, Theme::Colors::textPrimary())) << chosenInk.name().toStdString();
    EXPECT_TRUE(near(otherInk, Theme::Colors::textSecondary())) << otherInk.name().toStdString();
  }
  Appearance::shared().setMode(AppearanceMode::light);
}

}  // namespace
