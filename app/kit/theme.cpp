#include "kit/theme.h"

#include "kit/appearance.h"

namespace Theme {

QColor DynamicColor::operator()() const { return resolve(Appearance::shared().scheme()); }

QColor withOpacity(const QColor& color, double opacity) {
  QColor c = color;
  c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
  return c;
}

namespace Colors {

const std::array<DynamicColor, 5>& optionTints() {
  static const std::array<DynamicColor, 5> tints{allow, always, accent, cancel, plum};
  return tints;
}

}  // namespace Colors
}  // namespace Theme
