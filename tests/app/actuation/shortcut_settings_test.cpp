// The shortcut settings over a fresh profile: defaults, the round trip through QSettings, a
// signal only on a real change, and unreadable stored values read as the defaults.
#include "actuation/shortcut_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(ShortcutSettings, DefaultsRoundTripAndSignalOnlyOnAChange) {
  {
    ShortcutSettings fresh;
    EXPECT_FALSE(fresh.shortcutsEnabled());
    EXPECT_EQ(fresh.cockpitShortcut(), CockpitShortcut::doubleCommand);
    EXPECT_EQ(fresh.captureShortcut(), CaptureShortcut::option);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    QSignalSpy enabled(&fresh, &ShortcutSettings::shortcutsEnabledChanged);
    QSignalSpy cockpit(&fresh, &ShortcutSettings::cockpitShortcutChanged);
    QSignalSpy capture(&fresh, &ShortcutSettings::captureShortcutChanged);
    for (int i = 0; i < 2; ++i) {
      fresh.setShortcutsEnabled(true);
      fresh.setCockpitShortcut(CockpitShortcut::functionF4);
      fresh.setCaptureShortcut(CaptureShortcut::off);
    }
    EXPECT_EQ(enabled.count(), 1);
    ASSERT_EQ(cockpit.count(), 1);
    EXPECT_EQ(cockpit.at(0).at(0).value<CockpitShortcut>(), CockpitShortcut::functionF4);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.at(0).at(0).value<CaptureShortcut>(), CaptureShortcut::off);
  }
  const ShortcutSettings again;
  EXPECT_TRUE(again.shortcutsEnabled());
  EXPECT_EQ(again.cockpitShortcut(), CockpitShortcut::functionF4);
  EXPECT_EQ(again.captureShortcut(), CaptureShortcut::off);
  EXPECT_EQ(QSettings().value(ShortcutSettings::kCockpitShortcut).toString(), QStringLiteral("functionF4"));
  EXPECT_EQ(QSettings().value(ShortcutSettings::kCaptureShortcut).toString(), QStringLiteral("off"));
}

TEST(ShortcutSettings, UnreadableStoredValuesReadAsTheDefaults) {
  QSettings().setValue(ShortcutSettings::kShortcutsEnabled, QStringLiteral("sometimes"));
  QSettings().setValue(ShortcutSettings::kCockpitShortcut, QStringLiteral("FunctionF4"));
  QSettings().setValue(ShortcutSettings::kCaptureShortcut, QStringLiteral("CmdOption"));
  const ShortcutSettings settings;
  EXPECT_FALSE(settings.shortcutsEnabled());
  EXPECT_EQ(settings.cockpitShortcut(), CockpitShortcut::doubleCommand);
  EXPECT_EQ(settings.captureShortcut(), CaptureShortcut::option);
}

}  // namespace
