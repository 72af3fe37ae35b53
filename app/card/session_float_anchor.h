// Where the fleet monitor's spine is, as the session float needs it, and where the float sits
// against it. Rectangles are in bottom-left global coordinates (origin at the primary screen's
// lower left, y upward); the float's window converts them (DesktopCoordinates).
#pragma once

#include <QRectF>
#include <QSizeF>

#include "kit/placement/cross_anchor.h"
#include "kit/placement/open_direction.h"

struct SessionFloatAnchor {
  QRectF spineFrame;
  OpenDirection direction = OpenDirection::right;
  CrossAnchor anchor = CrossAnchor::bottom;
  // The usable area of the spine's screen: its visible frame less 12 points on every side.
  QRectF visibleArea;

  // The float's frame for a card of `cardSize`: cut to the visible area, started at the spine's
  // corner, opened the spine's way (the edge it hugs wins where both set a coordinate), then kept
  // inside the visible area.
  QRectF placement(const QSizeF& cardSize) const;

  bool operator==(const SessionFloatAnchor&) const = default;
};
