#include "gestures/swipe_detector.h"

#include <cmath>

#include "gestures/motion_samples.h"
#include "kit/debug_log.h"

std::optional<SwipeDetector::Swipe> SwipeDetector::update(std::optional<QPointF> position, GestureKind pose,
                                                          const QList<GestureKind>& requiring, double now) {
  if (cooldownUntil && now < *cooldownUntil) return std::nullopt;
  cooldownUntil.reset();
  if (!position) {
    if (!samples.isEmpty())
      DebugLog::event(QStringLiteral("swipe_samples_dropped"),
                      {{QStringLiteral("samplesDropped"), QString::number(samples.size())}});
    samples.clear();
    return std::nullopt;
  }
  samples.append({position->x(), pose, now});
  MotionSamples::dropOlderThan(samples, window, now);
  const qsizetype n = samples.size();
  if (n < 4) return std::nullopt;
  const double dx = samples.last().x - samples.first().x;
  if (std::abs(dx) < minDisplacement) return std::nullopt;

  int consistent = 0;
  for (qsizetype i = 1; i < n; ++i) {
    const double step = samples[i].x - samples[i - 1].x;
    if (step == 0 || (step > 0) == (dx > 0)) ++consistent;
  }
  const double consistency = double(consistent) / double(n - 1);
  double poseMatch = 1.0;
  if (!requiring.isEmpty()) {
    int matching = 0;
    for (const Sample& sample : samples)
      if (requiring.contains(sample.pose)) ++matching;
    poseMatch = double(matching) / double(n);
  }
  const bool fired = poseMatch >= minPoseMatch && consistency >= minConsistency;
  DebugLog::event(QStringLiteral("swipe_evaluated"),
                  {{QStringLiteral("dir"), dx > 0 ? QStringLiteral("right") : QStringLiteral("left")},
                   {QStringLiteral("dx"), MotionSamples::twoDecimals(dx)},
                   {QStringLiteral("consistency"), MotionSamples::twoDecimals(consistency)},
                   {QStringLiteral("poseMatch"), MotionSamples::twoDecimals(poseMatch)},
                   {QStringLiteral("samples"), QString::number(n)},
                   {QStringLiteral("poses"), MotionSamples::poses(samples)},
                   {QStringLiteral("fired"), fired ? QStringLiteral("true") : QStringLiteral("false")}});
  if (!fired) return std::nullopt;
  cooldownUntil = now + cooldownDuration;
  samples.clear();
  return dx > 0 ? Swipe::right : Swipe::left;
}

void SwipeDetector::reset() {
  samples.clear();
  cooldownUntil.reset();
}
