// What the swipe and wave detectors share: their sample, their diagnostic number format and the
// poses of a sample window written as one text.
#pragma once

#include <QString>
#include <QStringList>

#include "gestures/gesture_kind.h"

// One frame as the swipe and wave detectors keep it: the hand's horizontal coordinate, its raw
// pose and the frame's time.
struct MotionSample {
  double x = 0;
  GestureKind pose = GestureKind::none;
  double t = 0;
};

namespace MotionSamples {

inline QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }

template <typename Samples>
QString poses(const Samples& samples) {
  QString text;
  for (const auto& sample : samples) text += GestureKinds::rawValue(sample.pose);
  return text;
}

// Drops the samples older than `window` (one exactly that old stays).
template <typename Samples>
void dropOlderThan(Samples& samples, double window, double now) {
  samples.removeIf([&](const auto& sample) { return now - sample.t > window; });
}

}  // namespace MotionSamples
