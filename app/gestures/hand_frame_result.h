// What one processed frame says about its first hand: the smoothed pose, the status label, whether
// a hand was seen, the palm centre, the unsmoothed pose and the index fingertip.
#pragma once

#include <QPointF>
#include <QString>
#include <optional>

#include "gestures/gesture_kind.h"

struct HandFrameResult {
  GestureKind stable = GestureKind::none;
  // The raw value of `stable` when there is one; otherwise a localisation key, looked up on the
  // main thread when the result is published.
  QString label;
  bool labelIsKey = true;
  bool detected = false;
  std::optional<QPointF> palm;
  GestureKind raw = GestureKind::none;
  std::optional<QPointF> tip;
  bool operator==(const HandFrameResult&) const = default;
};
