// The session burn rate over a run of readings: the anchor at least three minutes old, the
// fifteen-minute horizon, and the cases that publish no burn.
#include <gtest/gtest.h>

#include "kit/text/iso_date.h"
#include "usage/session_burn_rate.h"

namespace {

const QDateTime kStart = *IsoDate::parse(QStringLiteral("2026-03-01T10:00:00Z"));

QDateTime after(double seconds) { return kStart.addMSecs(qint64(seconds * 1000)); }

TEST(SessionBurnRate, PaceFromTheOldestSampleAtLeastThreeMinutesOld) {
  SessionBurnRate burn;
  EXPECT_FALSE(burn.update(10, after(0), 500));
  EXPECT_FALSE(burn.update(11, after(60), 500));
  EXPECT_FALSE(burn.update(12, after(120), 500));
  const auto published = burn.update(13, after(180), 500);  // the first sample is now 180 s old
  ASSERT_TRUE(published);
  EXPECT_DOUBLE_EQ(published->percentPerMinute, 1.0);
  EXPECT_EQ(published->minutes, 87);
  EXPECT_EQ(published->tokensPerMinute, 500);
  EXPECT_FALSE(burn.update(std::nullopt, after(200), 500));  // no percent: no burn
  EXPECT_FALSE(burn.update(13, after(240), std::nullopt));   // no token rate: no burn
}

TEST(SessionBurnRate, NoBurnWithoutARiseOrBeyondADay) {
  struct Row {
    double first;
    double last;
    std::optional<int> minutes;
  };
  // One sample, then another 600 s later: the pace is (last - first) / 10 per minute.
  // left = 10 (100 - p) / p for a rise from 0 to p: 1000 / 1449.4 leaves 1,439.4 minutes.
  const Row rows[] = {
      {10, 10, {}},                 // flat
      {50, 20, {}},                 // fell (a window reset)
      {90, 120, 0},                 // past 100 %: nothing left
      {0, 1000.0 / 1449.4, 1439},   // just under a day, rounded
      {0, 1000.0 / 1451.0, {}},     // a day or more
  };
  for (const Row& row : rows) {
    SessionBurnRate burn;
    burn.update(row.first, after(0), 1);
    const auto published = burn.update(row.last, after(600), 1);
    ASSERT_EQ(published.has_value(), row.minutes.has_value()) << row.first << " " << row.last;
    if (published) {
      EXPECT_EQ(published->minutes, *row.minutes) << row.last;
    }
  }
}

TEST(SessionBurnRate, SamplesOlderThanFifteenMinutesGo) {
  SessionBurnRate burn;
  burn.update(50, after(0), 1);  // before a window reset
  burn.update(1, after(300), 1);
  EXPECT_FALSE(burn.update(2, after(900), 1));    // the 50 is exactly 900 s old: kept, and the pace falls
  const auto published = burn.update(3, after(900.5), 1);  // now it is gone: anchored on the 1
  ASSERT_TRUE(published);
  EXPECT_NEAR(published->percentPerMinute, 2.0 / 10.0083, 1e-3);
}

}  // namespace
