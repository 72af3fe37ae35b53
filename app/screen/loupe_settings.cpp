#include "screen/loupe_settings.h"

#include <QSettings>

#include "kit/settings_values.h"

LoupeSettings::LoupeSettings(QObject* parent)
    : QObject(parent),
      loupeStyle_(LoupeStyles::fromRaw(SettingsValues::readString(QSettings(), kLoupeStyle)).value_or(LoupeStyle::off)) {}

void LoupeSettings::setLoupeStyle(LoupeStyle value) {
  if (value == loupeStyle_) return;
  loupeStyle_ = value;
  QSettings().setValue(kLoupeStyle, LoupeStyles::rawValue(value));
  Q_EMIT loupeStyleChanged(value);
}
