#include "gestures/gesture_hold_tracker.h"

#include <algorithm>

namespace {

bool answersPermission(GestureKind kind) {
  switch (kind) {
    case GestureKind::thumbsUp:
    case GestureKind::thumbsDown:
    case GestureKind::one:
    case GestureKind::two:
    case GestureKind::three:
    case GestureKind::four: return true;
    default: return false;
  }
}

}  // namespace

GestureHoldTracker::GestureHoldTracker(double holdDuration, double cooldownDuration, QObject* parent)
    : QObject(parent), holdDuration_(holdDuration), cooldownDuration_(cooldownDuration) {}

GestureKind GestureHoldTracker::stabilized(GestureKind gesture, double now, const ValidityRule& isValid) {
  if (isValid(gesture)) {
    lastStableGesture_ = gesture;
    lastStableAt_ = now;
    return gesture;
  }
  // A time before the last valid frame counts as within the grace.
  if (isValid(lastStableGesture_) && now - lastStableAt_ < dropoutGrace) return lastStableGesture_;
  if (gesture == GestureKind::none) lastStableGesture_ = GestureKind::none;
  return GestureKind::none;
}

std::optional<GestureKind> GestureHoldTracker::updateHolding(GestureKind gesture, double now,
                                                             const ValidityRule& isValid) {
  const GestureKind stable = stabilized(gesture, now, isValid);
  if (cooldownUntil_ && now < *cooldownUntil_) {
    holdStartedAt_.reset();
    show(GestureKind::none, 0);
    return std::nullopt;
  }
  cooldownUntil_.reset();
  if (!isValid(stable)) {
    holdStartedAt_.reset();
    show(GestureKind::none, 0);
    return std::nullopt;
  }
  if (stable != holdingGesture_) {
    holdStartedAt_ = now;
    show(stable, 0);
    return std::nullopt;
  }
  if (!holdStartedAt_) return std::nullopt;
  const double elapsed = now - *holdStartedAt_;
  if (elapsed < holdDuration_) {
    show(holdingGesture_, std::min(elapsed / holdDuration_, 1.0));
    return std::nullopt;
  }
  holdStartedAt_.reset();
  show(GestureKind::none, 0);
  cooldownUntil_ = now + cooldownDuration_;
  return stable;
}

std::optional<GestureKind> GestureHoldTracker::updateForPermission(GestureKind gesture, double now) {
  return updateHolding(gesture, now, answersPermission);
}

std::optional<GestureKind> GestureHoldTracker::updateForQuestion(GestureKind gesture, int optionCount, double now) {
  return updateHolding(gesture, now, [optionCount](GestureKind kind) {
    const std::optional<int> digit = GestureKinds::fingerCount(kind);
    return digit && *digit <= optionCount;
  });
}

void GestureHoldTracker::reset() {
  holdStartedAt_.reset();
  show(GestureKind::none, 0);
  cooldownUntil_.reset();
  lastStableGesture_ = GestureKind::none;
  lastStableAt_ = distantPast;
}

void GestureHoldTracker::resetWithCooldown(std::optional<double> seconds, double now) {
  holdStartedAt_.reset();
  show(GestureKind::none, 0);
  lastStableGesture_ = GestureKind::none;
  lastStableAt_ = distantPast;
  cooldownUntil_ = now + seconds.value_or(cooldownDuration_);
}

void GestureHoldTracker::show(GestureKind holding, double progress) {
  if (holding == holdingGesture_ && progress == holdProgress_) return;
  holdingGesture_ = holding;
  holdProgress_ = progress;
  Q_EMIT changed();
}
