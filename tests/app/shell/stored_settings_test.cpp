// A profile an earlier run left behind (fixtures/ambrel.conf, the INI file as the app writes it)
// is read unchanged by the features' settings objects, and writing every value anew gives the
// same file back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "actuation/shortcut_settings.h"
#include "decisions/prompt_settings.h"
#include "gestures/hud_settings.h"
#include "interaction/radial_settings.h"
#include "kit/analytics/analytics.h"
#include "kit/interface_settings.h"
#include "screen/loupe_settings.h"
#include "support/test_env.h"
#include "voice/voice_settings.h"

namespace {

QString storedProfile() { return QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"); }

QMap<QString, QString> storedValues() {
  QSettings stored(storedProfile(), QSettings::IniFormat);
  QMap<QString, QString> values;
  for (const QString& key : stored.allKeys()) values.insert(key, stored.value(key).toString());
  return values;
}

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QDir().mkpath(QFileInfo(storedProfile()).path());
    QFile::remove(storedProfile());
    ASSERT_TRUE(QFile::copy(testenv::source(QStringLiteral("tests/app/shell/fixtures/ambrel.conf")), storedProfile()));
    QSettings().sync();  // the app's settings object re-reads the copied file
    fixture_ = storedValues();
    ASSERT_EQ(fixture_.size(), 14);
  }
  QMap<QString, QString> fixture_;
};

TEST_F(StoredSettingsTest, AnEarlierRunsProfileIsReadUnchanged) {
  const InterfaceSettings interface;
  EXPECT_EQ(interface.uiLanguage(), UILanguage::portuguese);
  EXPECT_EQ(interface.appearanceMode(), AppearanceMode::dark);
  const ShortcutSettings shortcuts;
  EXPECT_TRUE(shortcuts.shortcutsEnabled());
  EXPECT_EQ(shortcuts.cockpitShortcut(), CockpitShortcut::functionF4);
  EXPECT_EQ(shortcuts.captureShortcut(), CaptureShortcut::cmdOption);
  const PromptSettings prompt;
  EXPECT_FALSE(prompt.showPromptOverlay());
  EXPECT_EQ(prompt.overlayDisplayID(), 3u);
  const HUDSettings hud;
  EXPECT_TRUE(hud.showHUD());  // not stored: on at every launch
  EXPECT_FALSE(hud.hideHUDOnScreenShare());
  const VoiceSettings voice;
  EXPECT_FALSE(voice.speechEnabled());
  EXPECT_TRUE(voice.wakeWordEnabled());
  EXPECT_EQ(voice.sttLanguageCode(), QStringLiteral("pt-BR"));
  EXPECT_TRUE(RadialSettings().radialStyleSolid());
  EXPECT_EQ(LoupeSettings().loupeStyle(), LoupeStyle::bulge);
  EXPECT_TRUE(Analytics(AnalyticsBuildInfo{}).isEnabled());
  // Reading wrote nothing.
  EXPECT_EQ(storedValues(), fixture_);
}

TEST_F(StoredSettingsTest, WritingEveryValueAnewGivesTheSameFile) {
  {
    InterfaceSettings interface;
    ShortcutSettings shortcuts;
    PromptSettings prompt;
    HUDSettings hud;
    VoiceSettings voice;
    RadialSettings radial;
    LoupeSettings loupe;
    Analytics analytics{AnalyticsBuildInfo{}};
    // Away and back: each setter writes its own text form.
    interface.setUiLanguage(UILanguage::english);
    interface.setUiLanguage(UILanguage::portuguese);
    interface.setAppearanceMode(AppearanceMode::light);
    interface.setAppearanceMode(AppearanceMode::dark);
    shortcuts.setShortcutsEnabled(false);
    shortcuts.setShortcutsEnabled(true);
    shortcuts.setCockpitShortcut(CockpitShortcut::off);
    shortcuts.setCockpitShortcut(CockpitShortcut::functionF4);
    shortcuts.setCaptureShortcut(CaptureShortcut::off);
    shortcuts.setCaptureShortcut(CaptureShortcut::cmdOption);
    prompt.setShowPromptOverlay(true);
    prompt.setShowPromptOverlay(false);
    prompt.setOverlayDisplayID(0);
    prompt.setOverlayDisplayID(3);
    hud.setHideHUDOnScreenShare(true);
    hud.setHideHUDOnScreenShare(false);
    voice.setSpeechEnabled(true);
    voice.setSpeechEnabled(false);
    voice.setWakeWordEnabled(false);
    voice.setWakeWordEnabled(true);
    voice.setSttLanguageCode(QString());
    voice.setSttLanguageCode(QStringLiteral("pt-BR"));
    radial.setRadialStyleSolid(false);
    radial.setRadialStyleSolid(true);
    loupe.setLoupeStyle(LoupeStyle::off);
    loupe.setLoupeStyle(LoupeStyle::bulge);
    analytics.setEnabled(false);
    analytics.setEnabled(true);
  }
  QSettings().sync();
  EXPECT_EQ(storedValues(), fixture_);
}

}  // namespace
