#include "capture/gesture_hold_tracker.h"

#include <algorithm>

GestureHoldTracker::GestureHoldTracker(double holdSeconds, double cooldownSeconds, QObject* parent)
    : QObject(parent), hold_(holdSeconds), cooldown_(cooldownSeconds) {}

std::optional<GestureKind> GestureHoldTracker::update(GestureKind gesture, double now) {
  if (now < cooldownUntil_ || gesture == GestureKind::none) {
    set(GestureKind::none, 0);
    return std::nullopt;
  }
  if (gesture != holding_) {
    startedAt_ = now;
    set(gesture, 0);
    return std::nullopt;
  }
  const double progress = std::min(1.0, (now - startedAt_) / hold_);
  if (progress < 1) {
    set(gesture, progress);
    return std::nullopt;
  }
  cooldownUntil_ = now + cooldown_;
  set(GestureKind::none, 0);
  return gesture;
}

void GestureHoldTracker::reset() {
  cooldownUntil_ = -1;
  set(GestureKind::none, 0);
}

void GestureHoldTracker::set(GestureKind holding, double progress) {
  if (holding == holding_ && progress == progress_) return;
  holding_ = holding;
  progress_ = progress;
  Q_EMIT changed();
}
