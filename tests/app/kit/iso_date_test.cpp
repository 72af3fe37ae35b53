#include "kit/text/iso_date.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(IsoDateTest, WritesWholeSecondsInUtc) {
  const QDateTime withMs = QDateTime::fromMSecsSinceEpoch(1700000000999, QTimeZone::utc());
  EXPECT_EQ(IsoDate::format(withMs), QStringLiteral("2023-11-14T22:13:20Z"));
  EXPECT_EQ(IsoDate::format(withMs.toTimeZone(QTimeZone(3600 * 5))), QStringLiteral("2023-11-14T22:13:20Z"));
  EXPECT_EQ(IsoDate::wholeSeconds(withMs).toMSecsSinceEpoch(), 1700000000000);
}

TEST(IsoDateTest, ReadsOnlyTheOneForm) {
  const auto date = IsoDate::parse(QStringLiteral("2023-11-14T22:13:20Z"));
  ASSERT_TRUE(date);
  EXPECT_EQ(date->toMSecsSinceEpoch(), 1700000000000);
  EXPECT_EQ(IsoDate::format(*date), QStringLiteral("2023-11-14T22:13:20Z"));
  // A time that some local clocks skip (a daylight-saving gap) is still a UTC time.
  EXPECT_TRUE(IsoDate::parse(QStringLiteral("2024-03-31T02:30:00Z")));
  for (const char* bad : {"2023-11-14T22:13:20.5Z", "2023-11-14T22:13:20.000Z", "2023-11-14T22:13:20+00:00",
                          "2023-11-14T22:13:20", "2023-11-14 22:13:20Z", "2023-1-14T22:13:20Z", "2023-13-14T22:13:20Z",
                          "2023-11-14T24:13:20Z", "2023-11-14T22:13:20z", " 2023-11-14T22:13:20Z", "", "2023"}) {
    EXPECT_FALSE(IsoDate::parse(QString::fromLatin1(bad))) << bad;
  }
}

}  // namespace
