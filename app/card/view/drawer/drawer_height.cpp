#include "card/view/drawer/drawer_height.h"

#include <QSettings>
#include <cmath>

#include "kit/settings_values.h"

DrawerHeight& DrawerHeight::shared() {
  static DrawerHeight height;
  return height;
}

double DrawerHeight::stored() const {
  const double value = SettingsValues::readDouble(QSettings(), kKey, kDefault);
  return std::isfinite(value) && value > 0 ? value : kDefault;
}

void DrawerHeight::commit(double height) {
  QSettings().setValue(kKey, height);
  Q_EMIT committed(height);
}
