#include "navigation/navigator_text_widths.h"

qreal NavigatorTextWidths::of(const QString& text) {
  if (const auto it = widths_.constFind(text); it != widths_.constEnd()) return *it;
  if (widths_.size() >= kRemembered) widths_.clear();
  const qreal width = metrics_.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}
