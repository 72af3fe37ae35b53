// One hand of a processed camera frame: its palm centre in the detector's normalised coordinates
// (origin at the lower left, y up) and its pose.
#pragma once

#include <QPointF>

#include "gestures/gesture_kind.h"

struct FrameHand {
  QPointF point;
  GestureKind pose = GestureKind::none;
  bool operator==(const FrameHand&) const = default;
};
