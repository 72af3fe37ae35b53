#include "kit/duration_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/localization_manager.h"

namespace {

// Switches the shared interface language for one test and restores English after it.
class DurationFormatTest : public ::testing::Test {
 protected:
  void TearDown() override { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }
  static void use(UILanguage language) { LocalizationManager::shared().setCurrentLanguage(language); }
};

TEST_F(DurationFormatTest, CompactBoundariesInBothLanguages) {
  struct Case {
    double seconds;
    const char* english;
    const char* portuguese;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, "0m", "0 min"},          {-5, "0m", "0 min"},
      {inf, "0m", "0 min"},        {-inf, "0m", "0 min"},
      {std::nan(""), "0m", "0 min"},
      {0.4, "0s", "0 s"},          {0.5, "1s", "1 s"},
      {59.4, "59s", "59 s"},       {59.5, "1m", "1 min"},
      {119, "1m", "1 min"},        {3599, "59m", "59 min"},
      {3600, "1h", "1 h"},         {3660, "1h 1m", "1 h 1 min"},
      {3661, "1h 1m", "1 h 1 min"}, {86399, "23h 59m", "23 h 59 min"},
      {86400, "1d", "1 d"},        {90000, "1d 1h", "1 d 1 h"},
      {172799, "1d 23h", "1 d 23 h"}, {172800, "2d", "2 d"},
  };
  for (UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    use(language);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.seconds);
      EXPECT_EQ(DurationFormat::compact(c.seconds),
                QString::fromUtf8(language == UILanguage::english ? c.english : c.portuguese));
    }
  }
}

TEST_F(DurationFormatTest, DatesFollowTheInterfaceLanguageAtOnce) {
  // 2026-03-02 is a Monday; noon local time keeps the date whatever the zone.
  const QDateTime date(QDate(2026, 3, 2), QTime(12, 34));
  use(UILanguage::english);
  const QString enTimeline = DurationFormat::shortDate(date, "EEEdMMM");
  const QString enEmpty = DurationFormat::shortDate(date, "dMMMy");
  const QString enStamp = DurationFormat::stamp(date);
  EXPECT_TRUE(enTimeline.contains("Mon")) << enTimeline.toStdString();
  EXPECT_TRUE(enTimeline.contains("Mar")) << enTimeline.toStdString();
  EXPECT_TRUE(enEmpty.contains("2026") && enEmpty.contains("Mar")) << enEmpty.toStdString();
  EXPECT_TRUE(enStamp.contains("34")) << enStamp.toStdString();
  EXPECT_TRUE(DurationFormat::clock(date).contains("34"));
  EXPECT_FALSE(DurationFormat::clock(date).contains("26"));  // no date part

  // No cache to clear: the next call already speaks Portuguese.
  use(UILanguage::portuguese);
  const QString ptTimeline = DurationFormat::shortDate(date, "EEEdMMM");
  EXPECT_TRUE(ptTimeline.contains("seg")) << ptTimeline.toStdString();
  EXPECT_TRUE(ptTimeline.contains("mar")) << ptTimeline.toStdString();
  EXPECT_FALSE(ptTimeline.contains("Mon"));
  EXPECT_TRUE(DurationFormat::shortDate(date, "dMMMy").contains("de"));  // "2 de mar. de 2026"
  EXPECT_TRUE(DurationFormat::interfaceLocaleId().startsWith("pt"));
  EXPECT_EQ(DurationFormat::clock(date).contains("PM"), false);  // 24-hour clock in Portuguese
  use(UILanguage::english);
  EXPECT_EQ(DurationFormat::shortDate(date, "EEEdMMM"), enTimeline);
}

}  // namespace
