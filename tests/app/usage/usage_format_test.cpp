// Decimal, token and dollar texts in English and Brazilian Portuguese, and the checked rounding.
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "kit/localization_manager.h"
#include "usage/usage_format.h"

namespace {
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
}  // namespace

TEST(UsageFormat, DecimalsRoundHalfToEvenOnTheShortestDigits) {
  struct Row {
    double value;
    int digits;
    int minimum;
    const char* en;
  };
  const Row rows[] = {
      {0.125, 2, 2, "0.12"},   {0.375, 2, 2, "0.38"},  {2.5, 0, 0, "2"},      {3.5, 0, 0, "4"},
      {1.005, 2, 2, "1.00"},   {0.1 + 0.2, 2, 0, "0.3"}, {1234.5, 0, 0, "1,234"}, {1234567.891, 2, 2, "1,234,567.89"},
      {-0.004, 2, 2, "0.00"},  {-1.5, 1, 0, "-1.5"},  {12.30, 2, 0, "12.3"},   {99.999, 2, 2, "100.00"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(UsageFormat::decimal(row.value, row.digits, row.minimum, english), QString::fromLatin1(row.en)) << row.value;
  EXPECT_EQ(UsageFormat::decimal(1234.5, 2, 2, brazilian), QStringLiteral("1.234,50"));
}

TEST(UsageFormat, TokensAndCosts) {
  struct Row {
    qint64 count;
    const char* text;
  };
  const Row rows[] = {{999, "999"},      {1000, "1k"},         {1234, "1.2k"},      {12345, "12.3k"},
                      {123456, "123k"},  {99999, "100k"},      {100000, "100k"},    {1500000, "1.5M"},
                      {150000000, "150M"}, {2345678901, "2.35B"}, {-1500, "-1.5k"}};
  for (const Row& row : rows) EXPECT_EQ(UsageFormat::tokens(row.count, english), QString::fromLatin1(row.text)) << row.count;
  EXPECT_EQ(UsageFormat::tokens(1234, brazilian), QStringLiteral("1,2k"));

  struct Cost {
    double dollars;
    const char* text;
  };
  const Cost costs[] = {{0.004, "$0.0040"}, {0.009, "$0.0090"}, {0.008, "$0.0080"}, {0.5, "$0.50"}, {12.3, "$12.30"},
                        {12.5, "$12.50"},   {250, "$250"},       {0, "$0.00"},       {99.999, "$100.00"}, {100, "$100"},
                        {1234, "$1,234"}};
  for (const Cost& cost : costs) EXPECT_EQ(UsageFormat::cost(cost.dollars, english), QString::fromLatin1(cost.text)) << cost.dollars;
  EXPECT_EQ(UsageFormat::cost(1234, brazilian), QStringLiteral("$1.234"));
  EXPECT_EQ(UsageFormat::cost(0.1, brazilian), QStringLiteral("$0,10"));
}

TEST(UsageFormat, RoundedIntegersAreCheckedAndHalvesGoAwayFromZero) {
  EXPECT_EQ(UsageFormat::roundedInteger(12.5), 13);
  EXPECT_EQ(UsageFormat::roundedInteger(12.49), 12);
  EXPECT_EQ(UsageFormat::roundedInteger(-12.5), -13);
  EXPECT_EQ(UsageFormat::roundedInteger(125.0), 125);
  EXPECT_FALSE(UsageFormat::roundedInteger(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(UsageFormat::roundedInteger(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(UsageFormat::roundedInteger(1e30));
}

TEST(UsageFormat, DatesCountdownsAndRetryAfter) {
  EXPECT_EQ(UsageFormat::date("2026-03-01T10:00:00.123Z")->toMSecsSinceEpoch() % 1000, 123);
  EXPECT_TRUE(UsageFormat::date("2026-03-01T10:00:00Z"));
  EXPECT_TRUE(UsageFormat::date("2026-03-01T12:00:00+02:00"));
  for (const char* bad : {"2026-03-01", "", "2026-03-01 10:00:00Z", "yesterday"}) EXPECT_FALSE(UsageFormat::date(bad)) << bad;

  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
  struct Row {
    qint64 seconds;
    const char* text;
  };
  const Row rows[] = {{59, "1m"}, {90 * 60, "1h"}, {25 * 3600, "1d"}, {45 * 60 + 30, "45m"}, {0, ""}, {-5, ""}};
  for (const Row& row : rows) EXPECT_EQ(UsageFormat::resetsIn(now.addSecs(row.seconds), now), row.text) << row.seconds;
  EXPECT_EQ(UsageFormat::resetsLabel(std::nullopt, now), "");

  struct Retry {
    const char* header;
    std::optional<double> seconds;
  };
  const Retry retries[] = {{" 120 ", 120}, {"\t0\t", 0}, {"-3", -3}, {"1.5e2", 150}, {"1e300", 1e300},
                           {"inf", {}},    {"nan", {}}, {"12 s", {}}, {"", {}},       {"soon", {}},
                           {"Wed, 21 Oct 2015 07:28:00 GMT", 0}};
  for (const Retry& retry : retries) EXPECT_EQ(UsageFormat::retryAfter(retry.header, now), retry.seconds) << retry.header;
  EXPECT_EQ(UsageFormat::retryAfter("Sun, 01 Mar 2026 10:02:00 GMT", now), 120);
}

TEST(UsageFormat, MinuteLabels) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(UsageFormat::minutesLabel(60), "1h 0m");
  EXPECT_EQ(UsageFormat::minutesLabel(59), "59 min");
  EXPECT_EQ(UsageFormat::minutesLabel(0), "1 min");
  EXPECT_EQ(UsageFormat::integer(1234567, english), "1,234,567");
}
