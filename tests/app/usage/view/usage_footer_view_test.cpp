#include <gtest/gtest.h>

#include <QLabel>
#include <QSettings>
#include <algorithm>

#include "support/test_env.h"

#include "usage/usage_store.h"
#include "usage_card_shown.h"
#include "usage_reading_steps.h"
#include "usage_view_fixture.h"
#include "usage/view/usage_burn_strip.h"
#include "usage/view/usage_footer_view.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_window_pips.h"

namespace {

ProviderUsage goodReading(const QString& name, double percent) {
  ProviderUsage usage = ProviderUsage::placeholder(name, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
  usage.metrics = {{QStringLiteral("Session"), percent, QStringLiteral("%1%").arg(percent), {}}};
  usage.sessionPercent = percent;
  usage.sessionResetsAt = QDateTime::currentDateTimeUtc().addSecs(3600);
  return usage;
}

UsageReadings footerReadings(bool claude, bool cursor, std::optional<int> burnMinutes) {
  UsageReadings r;
  r.claudeEnabled = claude;
  r.cursorEnabled = cursor;
  r.claude = goodReading(ProviderUsage::kClaudeName, 42);
  r.cursor = goodReading(ProviderUsage::kCursorName, 10);
  if (burnMinutes) r.sessionBurn = UsageBurn{*burnMinutes, 2, 900.0};
  const QDateTime reset = QDateTime::fromString("2026-03-01T00:00:00Z", Qt::ISODate);
  for (int i = 0; i < 5; ++i) r.quotaSessionWindows.append({reset.addSecs(i * 18000), 20.0 * i, true});
  return r;
}

using UsageFooterViewTest = UsageViewTest;

// Every combination keeps the outer size and the three rows in place.
TEST_F(UsageFooterViewTest, EveryCombinationIs464By154WithFixedRows) {
  for (RadialStyle style : {RadialStyle::glass, RadialStyle::solid}) {
    UsageFooterView footer(*usage, style);
    for (bool claude : {false, true})
      for (bool cursor : {false, true})
        for (std::optional<int> burn : {std::optional<int>(), std::optional<int>(12), std::optional<int>(30)}) {
          SCOPED_TRACE(testing::Message() << claude << cursor << (burn ? *burn : -1));
          footer.apply(footerReadings(claude, cursor, burn));
          footer.settleAnimations();
          EXPECT_EQ(footer.size(), QSize(464, 154));
          EXPECT_EQ(footer.cardsRow()->geometry(), QRect(12, 0, 440, 100));
          EXPECT_EQ(footer.burnSlot()->geometry(), QRect(12, 106, 440, 34));
          EXPECT_EQ(footer.pipsSlot()->geometry(), QRect(12, 146, 440, 8));
          EXPECT_EQ(footer.cards().size(), int(claude) + int(cursor));
          EXPECT_EQ(footer.burnStrip() != nullptr, claude && burn == 12);
          EXPECT_EQ(footer.pips() != nullptr, claude);
        }
  }
}

TEST_F(UsageFooterViewTest, VendorFirstAndBurnBoundary) {
  UsageFooterView footer(*usage, RadialStyle::solid);
  footer.apply(footerReadings(true, true, 29));
  ASSERT_EQ(footer.cards().size(), 2);
  EXPECT_EQ(footer.cards()[0]->nameLabel()->text(), ProviderUsage::kClaudeName);
  EXPECT_EQ(footer.cards()[1]->nameLabel()->text(), ProviderUsage::kCursorName);
  EXPECT_NE(footer.burnStrip(), nullptr);
  ASSERT_NE(footer.pips(), nullptr);
  // The last three windows and the running one.
  EXPECT_EQ(footer.pips()->pips().size(), 4);
  footer.apply(footerReadings(true, true, 30));
  footer.settleAnimations();
  EXPECT_EQ(footer.burnStrip(), nullptr);
  // Only Cursor: its card alone, and neither strip nor pips though a burn exists.
  footer.apply(footerReadings(false, true, 12));
  ASSERT_EQ(footer.cards().size(), 1);
  EXPECT_EQ(footer.cards()[0]->nameLabel()->text(), ProviderUsage::kCursorName);
  EXPECT_EQ(footer.burnStrip(), nullptr);
  EXPECT_EQ(footer.pips(), nullptr);
}

TEST_F(UsageFooterViewTest, StripArrivesFromTheTopOnASpring) {
  UsageFooterView footer(*usage, RadialStyle::glass);
  footer.apply(footerReadings(true, false, std::nullopt));
  footer.apply(footerReadings(true, false, 12));
  ASSERT_NE(footer.burnStrip(), nullptr);
  EXPECT_LT(footer.burnStrip()->y(), 0);
  footer.settleAnimations();
  EXPECT_EQ(footer.burnStrip()->y(), 0);
  EXPECT_EQ(footer.burnStrip()->size(), QSize(440, 34));
}

// The footer follows the store's own switches.
TEST_F(UsageFooterViewTest, FollowsTheStoresSwitches) {
  UsageFooterView footer(*usage, RadialStyle::solid);
  EXPECT_TRUE(footer.cards().isEmpty());
  usage->setClaudeEnabledFlag(true);
  ASSERT_EQ(footer.cards().size(), 1);
  EXPECT_NE(footer.pips(), nullptr);
  usage->setCursorEnabled(true);
  EXPECT_EQ(footer.cards().size(), 2);
  usage->setClaudeEnabledFlag(false);
  EXPECT_EQ(footer.cards().size(), 1);
  EXPECT_EQ(footer.pips(), nullptr);
  EXPECT_EQ(footer.size(), QSize(464, 154));
}

// Each step is shown as a footer built from scratch shows it; the cards and the pips stay the same
// widgets while the step keeps their parts, and the pips show whenever they have a square.
TEST_F(UsageFooterViewTest, ANewReadingOfTheSameShapeIsSetInPlace) {
  for (RadialStyle style : {RadialStyle::glass, RadialStyle::solid}) {
    UsageFooterView footer(*usage, style);
    UsageReadings readings = readingStepsStart();
    footer.apply(readings);
    footer.show();
    for (const ReadingStep& step : readingSteps()) {
      SCOPED_TRACE(testing::Message() << int(style) << " " << step.what);
      const QList<UsageQuotaCard*> before = footer.cards();
      const UsageWindowPips* pipsBefore = footer.pips();
      const bool cursorWas = readings.cursorEnabled;
      step.change(readings);
      footer.apply(readings);
      UsageFooterView fresh(*usage, style);
      fresh.apply(readings);
      ASSERT_EQ(footer.cards().size(), fresh.cards().size());
      if (step.keptInFooter) {
        EXPECT_EQ(footer.cards(), before);
      } else {
        EXPECT_NE(footer.cards().first(), before.first());
      }
      for (qsizetype i = 0; i < fresh.cards().size(); ++i)
        EXPECT_EQ(cardShown(*footer.cards()[i]), cardShown(*fresh.cards()[i])) << i;
      ASSERT_NE(footer.pips(), nullptr);
      // Only a provider switched on or off makes new pips.
      EXPECT_EQ(footer.pips() == pipsBefore, readings.cursorEnabled == cursorWas);
      QList<std::optional<QColor>> shownFills, freshFills;
      for (const auto& pip : footer.pips()->pips()) shownFills.append(pip.fill);
      for (const auto& pip : fresh.pips()->pips()) freshFills.append(pip.fill);
      EXPECT_EQ(shownFills, freshFills);
      EXPECT_EQ(footer.pips()->geometry(), fresh.pips()->geometry());
      EXPECT_EQ(footer.burnStrip() != nullptr, fresh.burnStrip() != nullptr);
      ASSERT_TRUE(testenv::waitUntil([&] {
        return std::all_of(footer.cards().begin(), footer.cards().end(), [](QWidget* card) { return card->isVisible(); });
      }));
      EXPECT_EQ(footer.pips()->isVisible(), !footer.pips()->pips().isEmpty());
    }
  }
}

// Pips made while the footer shows are shown too.
TEST_F(UsageFooterViewTest, PipsMadeWhileShownAreVisible) {
  UsageFooterView footer(*usage, RadialStyle::solid);
  footer.show();
  footer.apply(readingStepsStart());
  ASSERT_NE(footer.pips(), nullptr);
  EXPECT_TRUE(footer.pips()->isVisible());
}

}  // namespace
