#include "kit/interface_settings.h"

#include <QSettings>

#include "kit/settings_values.h"
#include "kit/ui_language_setting.h"

InterfaceSettings::InterfaceSettings(QObject* parent)
    : QObject(parent),
      uiLanguage_(UILanguageSetting::readStored(QSettings())),
      appearanceMode_(AppearanceModes::fromRaw(SettingsValues::readString(QSettings(), AppearanceModes::kKey))
                          .value_or(AppearanceMode::system)) {}

void InterfaceSettings::setUiLanguage(UILanguage value) {
  if (value == uiLanguage_) return;
  uiLanguage_ = value;
  QSettings().setValue(UILanguageSetting::kKey, UILanguages::code(value));
  Q_EMIT uiLanguageChanged(value);
}

void InterfaceSettings::setAppearanceMode(AppearanceMode value) {
  if (value == appearanceMode_) return;
  appearanceMode_ = value;
  QSettings().setValue(AppearanceModes::kKey, AppearanceModes::rawValue(value));
  Q_EMIT appearanceModeChanged(value);
}
