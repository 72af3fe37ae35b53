#include <gtest/gtest.h>

#include "actuation/capture_shortcut.h"
#include "actuation/cockpit_shortcut.h"
#include "kit/localization_manager.h"

TEST(ShortcutChoices, StoredTextOtherThanARawValueReadsAsTheDefaults) {
  for (const char* text : {"", "DoubleCommand", "f4", "doubleCommand ", "none"})
    EXPECT_EQ(CockpitShortcuts::fromRaw(QString::fromLatin1(text)).value_or(CockpitShortcut::doubleCommand),
              CockpitShortcut::doubleCommand)
        << text;
  EXPECT_EQ(CockpitShortcuts::fromRaw("functionF4"), CockpitShortcut::functionF4);
  EXPECT_EQ(CockpitShortcuts::fromRaw("commandTwice"), CockpitShortcut::commandTwice);
  for (const char* text : {"", "Option", "cmd", "offf"})
    EXPECT_EQ(CaptureShortcuts::fromRaw(QString::fromLatin1(text)).value_or(CaptureShortcut::option),
              CaptureShortcut::option)
        << text;
  EXPECT_EQ(CaptureShortcuts::fromRaw("cmdOption"), CaptureShortcut::cmdOption);
}

TEST(ShortcutChoices, LabelsNameThisPlatformsKeysInBothLanguages) {
  LocalizationManager& texts = LocalizationManager::shared();
  texts.setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(CockpitShortcuts::localizedLabel(CockpitShortcut::doubleCommand), "Both Ctrl keys");
  EXPECT_EQ(CockpitShortcuts::localizedLabel(CockpitShortcut::commandTwice), "Ctrl twice");
  EXPECT_EQ(CaptureShortcuts::localizedLabel(CaptureShortcut::option), "Alt+L / Alt+K");
  EXPECT_EQ(CaptureShortcuts::localizedLabel(CaptureShortcut::cmdOption), "Ctrl+Shift+Alt+L / K");
  texts.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(CockpitShortcuts::localizedLabel(CockpitShortcut::doubleCommand), "As duas teclas Ctrl");
  EXPECT_EQ(CockpitShortcuts::localizedLabel(CockpitShortcut::off), "Desligado");
  texts.setCurrentLanguage(UILanguage::english);
}
