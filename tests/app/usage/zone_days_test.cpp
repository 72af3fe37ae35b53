// The dates and day starts of a stretch agree with the zone's own conversions, whether the stretch
// keeps one offset (integer arithmetic) or holds an offset change (the zone is asked).
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "usage/zone_days.h"

namespace {

constexpr qint64 kOneDayMs = 86'400'000;

qint64 msAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch(); }

}  // namespace

TEST(ZoneDays, DatesAndDayStartsMatchTheZoneAcrossOffsetChanges) {
  struct Row {
    const char* zone;
    const char* around;  // an offset change, or a quiet week
    bool changes;
  };
  const Row rows[] = {
      {"UTC", "2025-03-10T00:00:00Z", false},
      {"America/Sao_Paulo", "2018-11-04T03:00:00Z", true},  // midnight skipped
      {"America/Havana", "2024-11-03T05:00:00Z", true},     // 00:00-01:00 shown twice
      {"Europe/Berlin", "2025-03-30T01:00:00Z", true},
      {"Australia/Lord_Howe", "2025-04-05T15:00:00Z", true},  // half-hour change
      {"Asia/Kathmandu", "2025-06-01T00:00:00Z", false},
      {"Pacific/Apia", "2011-12-30T10:00:00Z", true},  // 30 December 2011 skipped whole
      {"America/St_Johns", "2025-11-02T04:30:00Z", true},
  };
  for (const Row& row : rows) {
    const QTimeZone zone(row.zone);
    ASSERT_TRUE(zone.isValid()) << row.zone;
    const qint64 around = msAt(row.around);
    // Stretches of eleven days sliding across the change a day at a time.
    for (qint64 shift = -12; shift <= 2; ++shift) {
      const qint64 from = around + shift * kOneDayMs;
      const ZoneDays days(zone, from, from + 11 * kOneDayMs);
      if (shift == -12 || shift == -5) {
        EXPECT_EQ(days.hasOneOffset(), shift == -12 || !row.changes) << row.zone << " " << shift;
      }
      for (qint64 ms = from - kOneDayMs; ms <= from + 12 * kOneDayMs; ms += 3 * 3'600'000 + 60'000) {
        const QDate expected = QDateTime::fromMSecsSinceEpoch(ms, zone).date();
        ASSERT_EQ(days.dateOf(ms), expected) << row.zone << " at " << ms;
        const QDateTime start = expected.startOfDay(zone);
        const std::optional<qint64> got = days.startOf(expected);
        ASSERT_EQ(got.has_value(), start.isValid()) << row.zone << " " << expected.toString(Qt::ISODate).toStdString();
        if (got) {
          ASSERT_EQ(*got, start.toMSecsSinceEpoch()) << row.zone << " " << expected.toString(Qt::ISODate).toStdString();
        }
      }
    }
  }
  // The date Samoa skipped answers as the zone does.
  const QTimeZone apia("Pacific/Apia");
  const ZoneDays skipped(apia, msAt("2011-12-25T00:00:00Z"), msAt("2012-01-05T00:00:00Z"));
  const QDateTime qtStart = QDate(2011, 12, 30).startOfDay(apia);
  EXPECT_EQ(skipped.startOf(QDate(2011, 12, 30)),
            qtStart.isValid() ? std::optional<qint64>(qtStart.toMSecsSinceEpoch()) : std::nullopt);
}

TEST(ZoneDays, AFixedOffsetIsOneOffsetAndItsDayStartsAreItsMidnights) {
  const QTimeZone tokyo = QTimeZone(9 * 3600);
  const ZoneDays days(tokyo, msAt("2025-03-01T00:00:00Z"), msAt("2025-03-12T00:00:00Z"));
  EXPECT_TRUE(days.hasOneOffset());
  EXPECT_EQ(days.dateOf(msAt("2025-03-09T14:59:59Z")), QDate(2025, 3, 9));
  EXPECT_EQ(days.dateOf(msAt("2025-03-09T15:00:00Z")), QDate(2025, 3, 10));
  EXPECT_EQ(days.startOf(QDate(2025, 3, 10)), msAt("2025-03-09T15:00:00Z"));
  // Outside the stretch and before 1970 it still answers.
  EXPECT_EQ(days.startOf(QDate(1969, 12, 31)), msAt("1969-12-30T15:00:00Z"));
  EXPECT_EQ(days.dateOf(msAt("1969-12-31T14:00:00Z")), QDate(1969, 12, 31));
  EXPECT_FALSE(days.startOf(QDate()));
}
