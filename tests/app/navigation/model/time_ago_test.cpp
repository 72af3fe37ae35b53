// Relative times at the edges of each unit, and a moment in the future.
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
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

TEST(TimeAgoTest, TheTextsFollowALanguageSwitch) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
  LocalizationManager& languages = LocalizationManager::shared();
  const UILanguage before = languages.currentLanguage();
  languages.setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(TimeAgo::shortText(now.addSecs(-300), now), QStringLiteral("5m"));
  languages.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(TimeAgo::shortText(now.addSecs(-300), now), QStringLiteral("5 min"));
  EXPECT_EQ(TimeAgo::shortText(now.addSecs(-7200), now), QStringLiteral("2 h"));
  languages.setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(TimeAgo::shortText(now.addSecs(-300), now), QStringLiteral("5m"));
  languages.setCurrentLanguage(before);
}
