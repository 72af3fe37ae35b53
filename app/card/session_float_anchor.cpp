#include "card/session_float_anchor.h"

#include <algorithm>

#include "kit/placement/monitor_anchor.h"
#include "kit/placement/monitor_placement.h"

QRectF SessionFloatAnchor::placement(const QSizeF& cardSize) const {
  const QSizeF size(std::min(visibleArea.width(), cardSize.width()), std::min(visibleArea.height(), cardSize.height()));
  // The fleet monitor docks its own body the same way against the spine.
  return MonitorAnchor::clamp(MonitorPlacement::dock(size, spineFrame, direction, anchor), visibleArea);
}
