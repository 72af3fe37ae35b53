#include "gestures/hud_settings.h"

#include <QSettings>

#include "kit/settings_values.h"

HUDSettings::HUDSettings(QObject* parent)
    : QObject(parent), hideHUDOnScreenShare_(SettingsValues::readBool(QSettings(), kHideHUDOnScreenShare, true)) {}

void HUDSettings::setShowHUD(bool value) {
  if (value == showHUD_) return;
  showHUD_ = value;
  Q_EMIT showHUDChanged(value);
}

void HUDSettings::setHideHUDOnScreenShare(bool value) {
  if (value == hideHUDOnScreenShare_) return;
  hideHUDOnScreenShare_ = value;
  QSettings().setValue(kHideHUDOnScreenShare, value);
  Q_EMIT hideHUDOnScreenShareChanged(value);
}
