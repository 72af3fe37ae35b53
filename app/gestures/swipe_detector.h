// Recognises a quick horizontal stroke of the hand from per-frame palm positions and reports its
// direction; quiet for a cooldown after each one. Times are seconds on the caller's clock.
#pragma once

#include <QPointF>
#include <QList>
#include <QVector>
#include <optional>

#include "gestures/gesture_kind.h"
#include "gestures/motion_samples.h"

class SwipeDetector {
 public:
  enum class Swipe { left, right };
  using Sample = MotionSample;

  // One frame. `requiring` names the poses that make a stroke count (empty: any pose).
  std::optional<Swipe> update(std::optional<QPointF> position, GestureKind pose, const QList<GestureKind>& requiring,
                              double now);
  void reset();

  QVector<Sample> samples;
  std::optional<double> cooldownUntil;
  double window = 0.55;
  double minDisplacement = 0.2;
  double minConsistency = 0.65;
  double minPoseMatch = 0.5;
  double cooldownDuration = 1.2;
};
