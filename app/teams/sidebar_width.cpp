#include "teams/sidebar_width.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

#include "kit/settings_values.h"

namespace SidebarWidth {

double stored(const QSettings& settings) {
  const double width = SettingsValues::readDouble(settings, kKey, kDefault);
  return std::isfinite(width) && width > 0 ? width : kDefault;
}

int shown(double width) {
  if (!std::isfinite(width)) width = kDefault;
  const double clamped = std::clamp(std::round(width), double(kNarrowest), double(kWidest));
  return int(clamped);
}

}  // namespace SidebarWidth
