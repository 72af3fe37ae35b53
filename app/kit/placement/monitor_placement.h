// The placement rules of an edge-docked panel, on plain rectangles (bottom-left coordinates, y upward;
// see MonitorAnchor): a box docked against a reference frame, the open direction and cross anchor
// a spine gets from where it sits in its area, and a frame that lost its screen brought back.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>
#include <utility>

#include "kit/placement/cross_anchor.h"
#include "kit/placement/monitor_orientation.h"
#include "kit/placement/open_direction.h"

namespace MonitorPlacement {

// A box of `size` against `reference`: the direction sets its edge on the opening axis, then the
// anchor overrides its own axis.
QRectF dock(const QSizeF& size, const QRectF& reference, OpenDirection direction, CrossAnchor anchor);
// The body opens toward the area's centre and grows along the spine toward it; a spine exactly on
// the centre line gets left and top (upright) or down and right (flat).
std::pair<OpenDirection, CrossAnchor> evaluate(const QRectF& spine, const QRectF& area, MonitorOrientation orientation);
// `frame` placed on `target` where it sat on `recordedScreen` (its lower left corner when that
// screen is unknown or has no size), then clamped into `target`.
QRectF remap(const QRectF& frame, const std::optional<QRectF>& recordedScreen, const QRectF& target);

}  // namespace MonitorPlacement
