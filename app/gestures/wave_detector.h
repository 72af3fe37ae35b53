// Recognises an open hand waving from side to side: enough direction reversals of large enough
// swings within the window, mostly with the fingers open. Quiet for a cooldown after each wave.
#pragma once

#include <QPointF>
#include <QVector>
#include <optional>

#include "gestures/gesture_kind.h"
#include "gestures/motion_samples.h"

class WaveDetector {
 public:
  using Sample = MotionSample;

  // One frame; true exactly when a wave completes at it. No position forgets the partial wave.
  bool update(std::optional<QPointF> inROIPosition, GestureKind pose, double now);
  void reset();

  QVector<Sample> samples;
  std::optional<double> cooldownUntil;
  double window = 1.3;
  double minSwing = 0.045;
  int minReversals = 3;
  double minOpenRatio = 0.4;
  double cooldownDuration = 1.5;
};
