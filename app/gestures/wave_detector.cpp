#include "gestures/wave_detector.h"

#include <cmath>

#include "gestures/motion_samples.h"
#include "kit/debug_log.h"

bool WaveDetector::update(std::optional<QPointF> inROIPosition, GestureKind pose, double now) {
  if (cooldownUntil && now < *cooldownUntil) return false;
  cooldownUntil.reset();
  if (!inROIPosition) {
    samples.clear();
    return false;
  }
  samples.append({inROIPosition->x(), pose, now});
  MotionSamples::dropOlderThan(samples, window, now);
  const qsizetype n = samples.size();
  if (n < 6) return false;

  // A swing counts once it moved at least minSwing from where the last one ended.
  double anchor = samples.first().x;
  int direction = 0;
  int reversals = 0;
  for (qsizetype i = 1; i < n; ++i) {
    const double d = samples[i].x - anchor;
    if (std::abs(d) < minSwing) continue;
    const int swing = d > 0 ? 1 : -1;
    if (direction != 0 && swing != direction) ++reversals;
    direction = swing;
    anchor = samples[i].x;
  }
  int open = 0;
  for (const Sample& sample : samples)
    if (sample.pose == GestureKind::five || sample.pose == GestureKind::four) ++open;
  const double openRatio = double(open) / double(n);
  if (reversals < 2) return false;
  const bool fired = reversals >= minReversals && openRatio >= minOpenRatio;
  DebugLog::event(QStringLiteral("wave_evaluated"),
                  {{QStringLiteral("reversals"), QString::number(reversals)},
                   {QStringLiteral("openRatio"), MotionSamples::twoDecimals(openRatio)},
                   {QStringLiteral("samples"), QString::number(n)},
                   {QStringLiteral("poses"), MotionSamples::poses(samples)},
                   {QStringLiteral("fired"), fired ? QStringLiteral("true") : QStringLiteral("false")}});
  if (!fired) return false;
  cooldownUntil = now + cooldownDuration;
  samples.clear();
  return true;
}

void WaveDetector::reset() {
  samples.clear();
  cooldownUntil.reset();
}
