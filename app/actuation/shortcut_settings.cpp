#include "actuation/shortcut_settings.h"

#include <QSettings>

#include "kit/settings_values.h"

ShortcutSettings::ShortcutSettings(QObject* parent) : QObject(parent) {
  const QSettings settings;
  shortcutsEnabled_ = SettingsValues::readBool(settings, kShortcutsEnabled, false);
  cockpitShortcut_ = CockpitShortcuts::fromRaw(SettingsValues::readString(settings, kCockpitShortcut))
                         .value_or(CockpitShortcut::doubleCommand);
  captureShortcut_ = CaptureShortcuts::fromRaw(SettingsValues::readString(settings, kCaptureShortcut))
                         .value_or(CaptureShortcut::option);
}

void ShortcutSettings::setShortcutsEnabled(bool value) {
  if (value == shortcutsEnabled_) return;
  shortcutsEnabled_ = value;
  QSettings().setValue(kShortcutsEnabled, value);
  Q_EMIT shortcutsEnabledChanged(value);
}

void ShortcutSettings::setCockpitShortcut(CockpitShortcut value) {
  if (value == cockpitShortcut_) return;
  cockpitShortcut_ = value;
  QSettings().setValue(kCockpitShortcut, CockpitShortcuts::rawValue(value));
  Q_EMIT cockpitShortcutChanged(value);
}

void ShortcutSettings::setCaptureShortcut(CaptureShortcut value) {
  if (value == captureShortcut_) return;
  captureShortcut_ = value;
  QSettings().setValue(kCaptureShortcut, CaptureShortcuts::rawValue(value));
  Q_EMIT captureShortcutChanged(value);
}
