#include "interaction/radial_settings.h"

#include <QSettings>

#include "kit/settings_values.h"

RadialSettings::RadialSettings(QObject* parent)
    : QObject(parent), radialStyleSolid_(SettingsValues::readBool(QSettings(), kRadialStyleSolid, kDefault)) {}

void RadialSettings::setRadialStyleSolid(bool value) {
  if (value == radialStyleSolid_) return;
  radialStyleSolid_ = value;
  QSettings().setValue(kRadialStyleSolid, value);
  Q_EMIT radialStyleSolidChanged(value);
}
