// The voice settings over a fresh profile: defaults, the round trip through QSettings, a signal
// only on a real change, an unreadable flag read as its default, and the speech locale.
#include "voice/voice_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(VoiceSettings, DefaultsRoundTripAndSignalOnlyOnAChange) {
  {
    VoiceSettings fresh;
    EXPECT_TRUE(fresh.speechEnabled());
    EXPECT_FALSE(fresh.wakeWordEnabled());
    EXPECT_EQ(fresh.sttLanguageCode(), QString());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    QSignalSpy speech(&fresh, &VoiceSettings::speechEnabledChanged);
    QSignalSpy wake(&fresh, &VoiceSettings::wakeWordEnabledChanged);
    QSignalSpy language(&fresh, &VoiceSettings::sttLanguageCodeChanged);
    for (int i = 0; i < 2; ++i) {
      fresh.setSpeechEnabled(false);
      fresh.setWakeWordEnabled(true);
      fresh.setSttLanguageCode(QStringLiteral("en-GB"));
    }
    EXPECT_EQ(speech.count(), 1);
    EXPECT_EQ(wake.count(), 1);
    ASSERT_EQ(language.count(), 1);
    EXPECT_EQ(language.at(0).at(0).toString(), QStringLiteral("en-GB"));
    EXPECT_EQ(fresh.sttLocale().name(), QStringLiteral("en_GB"));
    EXPECT_EQ(fresh.spokenLanguageCode(), QStringLiteral("en"));
  }
  const VoiceSettings again;
  EXPECT_FALSE(again.speechEnabled());
  EXPECT_TRUE(again.wakeWordEnabled());
  EXPECT_EQ(again.sttLanguageCode(), QStringLiteral("en-GB"));
}

TEST(VoiceSettings, UnreadableFlagsReadAsTheirDefaults) {
  QSettings().setValue(VoiceSettings::kSpeechEnabled, QStringLiteral("loud"));
  QSettings().setValue(VoiceSettings::kWakeWordEnabled, QStringLiteral("quiet"));
  const VoiceSettings settings;
  EXPECT_TRUE(settings.speechEnabled());
  EXPECT_FALSE(settings.wakeWordEnabled());
}

}  // namespace
