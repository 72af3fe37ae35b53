#include "usage/view/usage_tint.h"

#include <algorithm>
#include <cmath>

namespace UsageTint {

std::optional<Theme::DynamicColor> quota(double percent) {
  if (!std::isfinite(percent)) return std::nullopt;
  if (percent < 70) return Theme::Colors::allow;
  if (percent < 90) return Theme::Colors::cancel;
  return Theme::Colors::deny;
}

Theme::DynamicColor burn(int minutes) {
  if (minutes < 10) return Theme::Colors::deny;
  if (minutes < 30) return Theme::Colors::cancel;
  return Theme::Colors::always;
}

double fill(double percent) {
  if (!std::isfinite(percent)) return 0;
  return std::clamp(percent / 100, 0.0, 1.0);
}

QColor white(double opacity) { return Theme::withOpacity(Qt::white, opacity); }
QColor black(double opacity) { return Theme::withOpacity(Qt::black, opacity); }
QColor systemOrange() { return {255, 149, 0}; }
QColor systemCyan() { return {50, 173, 230}; }
QColor systemPurple() { return {175, 82, 222}; }

}  // namespace UsageTint
