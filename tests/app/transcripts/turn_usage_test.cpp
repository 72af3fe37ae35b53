// The fixed-position timestamp reader, message identities and the five counts of a usage object.
#include <gtest/gtest.h>

#include <limits>

#include "transcripts/turn_usage.h"

namespace {

qint64 utcMs(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

}  // namespace

TEST(TurnUsage, ReadsTimestampsAtFixedPositions) {
  struct Case {
    const char* text;
    std::optional<qint64> ms;
  } cases[] = {
      {"2025-03-04T05:06:07Z", utcMs(2025, 3, 4, 5, 6, 7)},
      {"2025-03-04T05:06:07.25Z", utcMs(2025, 3, 4, 5, 6, 7, 250)},
      {"2025-03-04T05:06:07.123456Z", utcMs(2025, 3, 4, 5, 6, 7, 123)},
      {"2025-03-04T05:06:07", std::nullopt},  // 19 bytes
      {"2025-13-01T00:00:00Z", std::nullopt},
      {"2025-00-01T00:00:00Z", std::nullopt},
      {"2025-02-30T00:00:00Z", utcMs(2025, 3, 2, 0, 0, 0)},  // the day rolls over
      {"2025-01-01T00:00:00+02:00", utcMs(2025, 1, 1, 0, 0, 0)},  // offset ignored, no fraction
      {"2025-01-01T00:00:00.5", utcMs(2025, 1, 1, 0, 0, 0, 500)},
      {"2025x01x01x00x00x00Z", utcMs(2025, 1, 1, 0, 0, 0)},  // separators are not checked
      {"2025-01-01T0a:00:00Z", std::nullopt},
      {"", std::nullopt},
      {"2024-12-31T23:59:60Z", utcMs(2025, 1, 1, 0, 0, 0)},  // seconds are not range-checked
  };
  for (const Case& c : cases) EXPECT_EQ(TurnUsage::timestampMs(c.text), c.ms) << c.text;
}

TEST(TurnUsage, IdentityJoinsRequestAndMessageIds) {
  EXPECT_EQ(TurnUsage::identity(std::string_view("req_1"), std::string_view("msg_1")), QStringLiteral("req_1|msg_1"));
  EXPECT_EQ(TurnUsage::identity(std::nullopt, std::string_view("msg_1")), QStringLiteral("-|msg_1"));
  EXPECT_EQ(TurnUsage::identity(std::string_view("req_1"), std::nullopt), std::nullopt);
}

TEST(TurnUsage, CountsPreferTheSplitCacheWrites) {
  TurnUsage::UsageFields split;
  split.hasCacheCreation = true;
  split.ephemeral5mInputTokens = 100;
  split.cacheCreationInputTokens = 500;
  EXPECT_EQ(TurnUsage::counts(split).cacheWrite5m, 100);

  TurnUsage::UsageFields zeroSplit = split;
  zeroSplit.ephemeral5mInputTokens = 0;
  const TurnUsage::Counts old = TurnUsage::counts(zeroSplit);
  EXPECT_EQ(old.cacheWrite5m, 500);
  EXPECT_EQ(old.cacheWrite1h, 0);

  TurnUsage::UsageFields plain;
  plain.inputTokens = 1;
  plain.outputTokens = 2;
  plain.cacheReadInputTokens = 3;
  plain.cacheCreationInputTokens = 4;
  EXPECT_EQ(TurnUsage::counts(plain), (TurnUsage::Counts{1, 2, 3, 4, 0}));
  EXPECT_EQ(TurnUsage::counts(plain).total(), 10);
}

TEST(TurnUsage, HugeCountsAreClampedNotCast) {
  constexpr qint64 top = std::numeric_limits<qint64>::max();
  EXPECT_EQ(TurnUsage::clampedInteger(1e300), top);
  EXPECT_EQ(TurnUsage::clampedInteger(-1e300), std::numeric_limits<qint64>::min());
  EXPECT_EQ(TurnUsage::clampedInteger(9223372036854775808.0), top);
  EXPECT_EQ(TurnUsage::clampedInteger(12.9), 12);
  EXPECT_EQ(TurnUsage::clampedInteger(-12.9), -12);
  EXPECT_EQ((TurnUsage::Counts{top, top, 1, 0, 0}).total(), top);
  EXPECT_EQ(TurnUsage::addClamped(std::numeric_limits<qint64>::min(), -1), std::numeric_limits<qint64>::min());
}

TEST(TurnUsage, SpeedIsStandardUnlessTheUsageNamesOne) {
  TurnUsage::UsageFields usage;
  EXPECT_EQ(TurnUsage::speed(usage), "standard");
  usage.speed = "fast";
  EXPECT_EQ(TurnUsage::speed(usage), "fast");
}
