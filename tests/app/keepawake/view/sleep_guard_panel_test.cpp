// The sleep-guard panel offscreen: drags on the track with QTest, the texts it shows, and the
// pixels of the knob and the battery cap.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/keepawake/keepawake_fakes.h"
#include "kit/widgets/icon_button.h"
#include "keepawake/view/sleep_guard_display_toggle.h"
#include "keepawake/view/sleep_guard_panel.h"
#include "keepawake/view/sleep_guard_status_row.h"
#include "keepawake/view/sleep_guard_track.h"
#include "keepawake/view/sleep_guard_track_scale.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "support/contrast_ratio.h"

using keepawaketest::KeepAwakeRig;
using namespace std::chrono_literals;

namespace {

class SleepGuardPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }
  void drag(double fromX, double toX) {
    SleepGuardTrack* track = panel.track();
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(static_cast<int>(fromX), 6));
    QMouseEvent move(QEvent::MouseMove, QPointF(toX, 6), track->mapToGlobal(QPointF(toX, 6)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(track, &move);
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(static_cast<int>(toX), 6));
  }
  QString status() const { return panel.statusRow()->statusText(); }
  static QString credit(const QString& time) { return localizedFormat("Sleep Guard Status Credit", {time}); }
  QImage trackPixels() const {
    QImage image(panel.track()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    panel.track()->render(&image);
    return image;
  }

  KeepAwakeRig rig;
  SleepGuardPanel panel{*rig.guard, *rig.coordinator};
};

TEST_F(SleepGuardPanelTest, ADragSetsWholeMinutesUpToTheCapOfThePowerSource) {
  struct Case {
    bool onAC;
    double x;
    int credit;
    const char* time;  // null: the off status
  };
  for (const Case& c : {Case{true, 84, 1800, "30 min"}, Case{false, 84, 1800, "30 min"}, Case{true, 200, 3600, "1:00"},
                        Case{false, 200, 1800, "30 min"}, Case{true, -20, 0, nullptr}, Case{true, 86.5, 1860, "31 min"},
                        Case{true, 85.2, 1800, "30 min"}}) {
    rig.power->onAC = c.onAC;
    drag(40, c.x);
    EXPECT_EQ(rig.guard->remainingSeconds(), c.credit) << c.x;
    EXPECT_EQ(status(), c.time ? credit(QString::fromLatin1(c.time)) : QStringLiteral("Sleep allowed")) << c.x;
    EXPECT_EQ(rig.coordinator->systemAssertion().isWanted(), c.credit > 0) << c.x;
  }
}

TEST_F(SleepGuardPanelTest, TheKnobAndStatusFollowTheFingerBeforeTheDragEnds) {
  SleepGuardTrack* track = panel.track();
  QTest::mousePress(track, Qt::LeftButton, {}, QPoint(84, 6));
  EXPECT_EQ(track->dragSeconds(), 1800);
  EXPECT_EQ(rig.guard->remainingSeconds(), 0);
  EXPECT_EQ(status(), QStringLiteral("Sleep allowed"));
  EXPECT_EQ(panel.statusRow()->countdownText(), QString());
  const QImage pixels = trackPixels();
  EXPECT_EQ(pixels.pixelColor(84, 6).rgb(), Theme::Colors::accent().rgb());
  QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(84, 6));
  EXPECT_FALSE(track->dragSeconds());
  EXPECT_EQ(panel.statusRow()->countdownText(), QStringLiteral("30:00"));
}

TEST_F(SleepGuardPanelTest, FortyFiveSecondsLeftReadAsOneMinuteAndCountDown) {
  rig.guard->setCredit(60);
  rig.clock.advance(15s);
  panel.refresh();
  EXPECT_EQ(status(), credit("1 min"));
  EXPECT_EQ(panel.statusRow()->countdownText(), QStringLiteral("00:45"));
  rig.clock.advance(45s);
  panel.refresh();
  EXPECT_EQ(status(), QStringLiteral("Sleep allowed"));
  EXPECT_EQ(panel.statusRow()->countdownText(), QString());
}

TEST_F(SleepGuardPanelTest, WhileLockedDragsChangeNothingAndNoCountdownShows) {
  rig.guard->setCredit(600);
  rig.coordinator->setKeepDisplayAwake(true);
  QTest::mouseClick(panel.lockButton(), Qt::LeftButton);
  ASSERT_TRUE(rig.coordinator->isLocked());
  EXPECT_EQ(panel.lockButton()->shownSymbol(), QStringLiteral("lock.fill"));
  drag(40, 150);
  EXPECT_EQ(rig.guard->remainingSeconds(), 600);
  EXPECT_FALSE(panel.track()->dragSeconds());
  EXPECT_EQ(status(), QStringLiteral("Awake until unlocked · display on"));
  EXPECT_EQ(panel.statusRow()->countdownText(), QString());
  EXPECT_EQ(panel.track()->helpAt(QPoint(20, 6)), QStringLiteral("Unlock to set a time"));
  // The knob is drawn in the tertiary text colour while locked.
  const int knob = static_cast<int>(SleepGuardTrackScale::knobCentre(600));
  EXPECT_EQ(trackPixels().pixelColor(knob, 6).rgb(), Theme::Colors::textTertiary().rgb());
  QTest::mouseClick(panel.lockButton(), Qt::LeftButton);
  EXPECT_FALSE(rig.coordinator->isLocked());
  EXPECT_EQ(panel.lockButton()->shownSymbol(), QStringLiteral("lock.open"));
}

TEST_F(SleepGuardPanelTest, WithNothingActiveTheDisplayToggleIsDisabledButShowsTheOption) {
  rig.coordinator->setKeepDisplayAwake(true);
  SleepGuardDisplayToggle* toggle = panel.displayToggle();
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_DOUBLE_EQ(toggle->drawnOpacity(), 0.38);
  EXPECT_EQ(toggle->toolTip(), QStringLiteral("Set a time or the lock first"));
  EXPECT_EQ(toggle->shownSymbol(), QStringLiteral("sun.max.fill"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(rig.coordinator->keepDisplayAwake());
  rig.guard->setCredit(300);
  EXPECT_TRUE(toggle->isEnabled());
  EXPECT_EQ(toggle->toolTip(), QStringLiteral("Keep the display awake too"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(rig.coordinator->keepDisplayAwake());
  EXPECT_EQ(toggle->shownSymbol(), QStringLiteral("sun.min"));
}

TEST_F(SleepGuardPanelTest, OnBatteryTheSegmentBeyondThirtyMinutesIsTheCap) {
  rig.power->onAC = false;
  panel.refresh();
  EXPECT_EQ(panel.track()->helpAt(QPoint(120, 6)), QStringLiteral("On battery the limit is 30 minutes"));
  EXPECT_EQ(panel.track()->helpAt(QPoint(40, 6)), QStringLiteral("Drag to keep the computer awake for up to 60 minutes"));
  const QColor capped = trackPixels().pixelColor(140, 6);
  rig.power->onAC = true;
  panel.refresh();
  const QColor open = trackPixels().pixelColor(140, 6);
  // The cap segment darkens the base where it lies; nothing else changes there.
  EXPECT_LT(capped.lightness(), open.lightness());
  EXPECT_EQ(panel.track()->helpAt(QPoint(120, 6)), QStringLiteral("Drag to keep the computer awake for up to 60 minutes"));
}

TEST_F(SleepGuardPanelTest, TextsFollowTheInterfaceLanguage) {
  rig.guard->setCredit(3600);
  EXPECT_EQ(status(), QStringLiteral("Awake for 1:00"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(status(), QStringLiteral("Acordado por 1:00"));
  EXPECT_EQ(panel.displayToggle()->toolTip(), QStringLiteral("Manter a tela acordada também"));
  rig.guard->setCredit(0);
  EXPECT_EQ(status(), QStringLiteral("Repouso permitido"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(status(), QStringLiteral("Sleep allowed"));
}

TEST_F(SleepGuardPanelTest, WhenTheSystemRefusesEveryWayThePanelSaysSoAndClaimsNothing) {
  rig.system->answer = keepawaketest::FakeAssertionBackend::Answer::refuse;
  rig.guard->setCredit(600);
  panel.refresh();
  const QString refused = localized(QStringLiteral("Sleep Guard Status Refused"));
  EXPECT_EQ(refused, QStringLiteral("Not kept awake: the system refused"));
  EXPECT_EQ(status(), refused);
  EXPECT_TRUE(panel.statusRow()->showsRefusal());
  EXPECT_TRUE(panel.statusRow()->countdownText().isEmpty()) << "no countdown of a time nobody holds";
  EXPECT_EQ(rig.guard->remainingSeconds(), 600) << "the slider keeps its value";
  // Drawn in the deny colour.
  QImage row(panel.statusRow()->size() * 4, QImage::Format_ARGB32_Premultiplied);
  row.setDevicePixelRatio(4);
  row.fill(Qt::white);
  panel.statusRow()->render(&row);
  const QColor deny = Theme::Colors::deny();
  int denyPixels = 0;
  for (int y = 0; y < row.height(); ++y)
    for (int x = 0; x < row.width(); ++x) {
      const QColor c = row.pixelColor(x, y);
      if (std::abs(c.red() - deny.red()) + std::abs(c.green() - deny.green()) + std::abs(c.blue() - deny.blue()) < 30)
        ++denyPixels;
    }
  EXPECT_GT(denyPixels, 20);
  // Locked, the same: the lock does not make it awake either.
  rig.coordinator->setLocked(true);
  EXPECT_EQ(status(), refused);
  // Granted once the service is there: the panel says what holds it.
  rig.system->answer = keepawaketest::FakeAssertionBackend::Answer::grant;
  rig.system->appear();
  EXPECT_EQ(status(), localized(QStringLiteral("Sleep Guard Status Locked")));
  EXPECT_FALSE(panel.statusRow()->showsRefusal());
}

TEST(SleepGuardTrackScale, SnapsAndFormats) {
  using namespace SleepGuardTrackScale;
  EXPECT_EQ(snap(std::nan(""), 3600), 0);
  EXPECT_EQ(snap(6.5, 3600), 0);
  EXPECT_EQ(snap(6.5 + 155.0 / 120, 3600), 60);  // half a minute rounds away from zero
  EXPECT_EQ(snap(1000, 3600), 3600);
  EXPECT_EQ(snap(1000, 1800), 1800);
  for (const auto& [seconds, text] : {std::pair{0, "1 min"}, {60, "1 min"}, {61, "2 min"}, {3599, "60 min"},
                                      {3600, "1:00"}, {5400, "1:30"}})
    EXPECT_EQ(statusTime(seconds), QString::fromLatin1(text)) << seconds;
  EXPECT_EQ(countdown(3600), QStringLiteral("60:00"));
  EXPECT_EQ(countdown(45), QStringLiteral("00:45"));
  EXPECT_DOUBLE_EQ(knobCentre(-5), 6.5);
  EXPECT_DOUBLE_EQ(knobCentre(1800), 84);
  EXPECT_DOUBLE_EQ(knobCentre(9000), 161.5);
}

}  // namespace

TEST_F(SleepGuardPanelTest, TheEmptyTrackStandsOutFromThePanelInBothAppearances) {
  for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
    Appearance::shared().setMode(mode);
    for (const QColor& ground : {Theme::Colors::background(), Theme::Colors::elevated()}) {
      // The panel's own fill over what it floats on.
      QImage below(1, 1, QImage::Format_ARGB32_Premultiplied);
      below.fill(ground);
      {
        QPainter fill(&below);
        fill.fillRect(below.rect(), Theme::Colors::rowFill());
      }
      const QColor panelColour = below.pixelColor(0, 0);
      QImage image(panel.track()->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(panelColour);
      panel.track()->render(&image);
      const QColor track = image.pixelColor(int(SleepGuardTrackScale::kTrackWidth) - 20, int(SleepGuardTrackScale::kTrackHeight / 2));
      EXPECT_GE(testenv::contrastRatio(track, panelColour), 4.5)
          << (mode == AppearanceMode::dark ? "dark" : "light") << " on " << ground.name().toStdString();
    }
  }
  Appearance::shared().setMode(AppearanceMode::system);
}
