// Relative times at the edges of each unit, and a moment in the future.
#include <gtest/gtest.h>

#include "navigation/model/time_ago.h"

TEST(TimeAgoTest, EachUnitStartsAndEndsWhereItShould) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
  struct Case {
    qint64 elapsedMs;
    const char* expected;
  };
  const Case cases[] = {
      {0, "now"},          {59'900, "now"},      {-10'000, "now"},      {60'000, "1m"},
      {3'599'000, "59m"},  {3'600'000, "1h"},    {7'199'000, "1h"},     {86'399'000, "23h"},
      {86'400'000, "1d"},  {172'800'000, "2d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeAgo::shortText(now.addMSecs(-c.elapsedMs), now), QString::fromUtf8(c.expected))
        << c.elapsedMs << " ms";
}
