// The navigator's usage footer: the fleet and plan texts as tables, and the strip over a real
// cockpit store and a usage store whose vendor provider answers what the test holds: it follows
// both stores, and each opening of its popover asks for one fresh reading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <limits>

#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "live/process_sample.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "navigation/view/footer/navigator_usage_footer_texts.h"
#include "navigation/view/footer/navigator_usage_popover.h"
#include "navigation_test_support.h"
#include "usage/usage_store.h"
#include "usage/view/usage_menu_list.h"

struct CockpitStoreProbe {
  static void setSamples(CockpitStore& store, const QHash<QUuid, ProcessSample>& samples) {
    store.live().samples_ = samples;
    Q_EMIT store.live().samplesChanged();
  }
};

namespace {

// Answers each fetch with the reading the test holds and counts the fetches.
class FooterHeldUsage : public UsageProvider {
 public:
  FooterHeldUsage(ProviderUsage* reading, int* fetches) : reading_(reading), fetches_(fetches) {}
  void fetch(QObject* context, Done done) override {
    ++*fetches_;
    answerLater(context, done, *reading_);
  }

 private:
  ProviderUsage* reading_;
  int* fetches_;
};

TEST(NavigatorUsageFooterTexts, TwoCardsGiveTheSumsInGibibytesAndPercent) {
  const QHash<QUuid, ProcessSample> samples{{QUuid::createUuid(), {1536ull * 1048576, 0.125}},
                                            {QUuid::createUuid(), {512ull * 1048576, 0.30}}};
  const auto usage = CardFleet::usageOf(samples);
  ASSERT_TRUE(usage);
  const auto arguments = NavigatorUsageFooterTexts::fleetArguments(*usage);
  EXPECT_DOUBLE_EQ(arguments.gibibytes, 2.0);
  EXPECT_DOUBLE_EQ(arguments.cpuPercent, 42.5);
  EXPECT_EQ(NavigatorUsageFooterTexts::fleetText(std::nullopt), localized(QStringLiteral("Navigator Usage Fleet Empty")));
}

TEST(NavigatorUsageFooterTexts, ThePercentageRoundsHalfAwayFromZero) {
  struct Case {
    std::optional<double> percent;
    const char* shown;
  };
  const Case cases[] = {{42.5, "43%"},  {42.49, "42%"}, {0, "0%"},
                        {std::numeric_limits<double>::quiet_NaN(), "—"}, {std::numeric_limits<double>::infinity(), "—"},
                        {std::nullopt, "—"}, {99.5, "100%"}};
  for (const Case& c : cases)
    EXPECT_EQ(NavigatorUsageFooterTexts::sessionPercentText(c.percent), QString::fromUtf8(c.shown))
        << (c.percent ? *c.percent : -1);
}

class NavigatorUsageFooterTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    QSettings().setValue(UsageStore::kClaudeEnabledKey, true);
    QSettings().setValue(UsageStore::kCursorEnabledKey, false);
    reading = ProviderUsage::placeholder(ProviderUsage::kClaudeName, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
    reading.sessionPercent = 13;
    UsageStore::Seams seams = UsageStore::Seams::inert();
    seams.claude = std::make_unique<FooterHeldUsage>(&reading, &fetches);
    seams.consent = [] { return true; };
    usage = std::make_unique<UsageStore>(std::move(seams));
  }
  void TearDown() override {
    footer.reset();
    NavigatorTest::TearDown();
  }
  NavigatorUsageFooter* makeFooter(bool withUsage = true) {
    QWidget* parent = host(400, 300);
    NavigatorCockpitParts parts;
    parts.registry = &cockpit.registry();
    parts.live = &cockpit.live();
    parts.poll = &cockpit.poll();
    footer = std::make_unique<NavigatorUsageFooter>(parts, withUsage ? usage.get() : nullptr, parent);
    footer->setGeometry(0, 200, 300, footer->height());
    footer->show();
    return footer.get();
  }

  ProviderUsage reading;
  int fetches = 0;
  CockpitStore cockpit;
  std::unique_ptr<UsageStore> usage;
  std::unique_ptr<NavigatorUsageFooter> footer;
};

TEST_F(NavigatorUsageFooterTest, TheStripFollowsTheSamplesAndTheUsageSwitch) {
  NavigatorUsageFooter* strip = makeFooter();
  EXPECT_EQ(strip->fleetText(), localized(QStringLiteral("Navigator Usage Fleet Empty")));
  EXPECT_TRUE(strip->showsMark());
  EXPECT_EQ(strip->percentText(), QStringLiteral("—")) << "no reading yet";

  CockpitStoreProbe::setSamples(cockpit, {{QUuid::createUuid(), {1536ull * 1048576, 0.125}},
                                          {QUuid::createUuid(), {512ull * 1048576, 0.30}}});
  EXPECT_EQ(strip->fleetText(), NavigatorUsageFooterTexts::fleetText(CardFleet::FleetUsage{2048, 42.5}));
  EXPECT_TRUE(strip->fleetText().contains(QStringLiteral("2.0"))) << strip->fleetText().toStdString();
  CockpitStoreProbe::setSamples(cockpit, {});
  EXPECT_EQ(strip->fleetText(), localized(QStringLiteral("Navigator Usage Fleet Empty")));

  usage->refreshNow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->percentText() == QStringLiteral("13%"); }, 30000));
  usage->setClaudeEnabledFlag(false);
  EXPECT_FALSE(strip->showsMark()) << "switched off: the mark goes at once";
}

TEST_F(NavigatorUsageFooterTest, EachOpeningAsksForOneReadingAndAClickOnTheStripClosesIt) {
  NavigatorUsageFooter* strip = makeFooter();
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(strip->popoverOpen());
  NavigatorUsagePopover* popover = strip->popover();
  EXPECT_GE(popover->width(), NavigatorUsagePopover::kMinWidth);
  EXPECT_TRUE(popover->testAttribute(Qt::WA_NoMouseReplay));
  EXPECT_EQ(popover->list()->refreshButton() != nullptr, true) << "the navigator style";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fetches == 1 && !usage->inFlight(); }, 30000));
  // Kept open, nothing more is asked.
  QTest::qWait(200);
  EXPECT_EQ(fetches, 1);

  popover->hide();
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(strip->popoverOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fetches == 2; }, 30000));
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(strip->popoverOpen()) << "a click on the strip closes it";
}

// The cockpit window is built before the app hands it the usage store: a strip made without one
// shows no mark and opens nothing until the store comes, then follows it as if made with it.
TEST_F(NavigatorUsageFooterTest, AStripMadeBeforeTheUsageStoreTakesItLater) {
  NavigatorUsageFooter* strip = makeFooter(false);
  EXPECT_FALSE(strip->showsMark());
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_FALSE(strip->popoverOpen()) << "no store, no list";

  strip->setUsage(usage.get());
  EXPECT_TRUE(strip->showsMark());
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(strip->popoverOpen());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fetches == 1; }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->percentText() == QStringLiteral("13%"); }, 30000));
  usage->setClaudeEnabledFlag(false);
  EXPECT_FALSE(strip->showsMark()) << "the late store's switch is followed";
}

}  // namespace
