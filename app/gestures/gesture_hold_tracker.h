// Hold-to-fire for gestures. Fed the current pose once per frame with a validity rule for the
// context, it bridges dropouts shorter than 0.45 s with the last valid pose, measures how long one
// valid pose has been held, fires it once when the hold is complete and then stays quiet for the
// cooldown. Times are monotonic seconds passed in by the caller; the tracker never reads a clock.
// Main thread only; `changed` tells a change of the held pose or the progress.
#pragma once

#include <QObject>
#include <functional>
#include <limits>
#include <optional>

#include "gestures/gesture_kind.h"

class GestureHoldTracker : public QObject {
  Q_OBJECT
 public:
  using ValidityRule = std::function<bool(GestureKind)>;

  static constexpr double dropoutGrace = 0.45;
  static constexpr double distantPast = -std::numeric_limits<double>::infinity();

  GestureHoldTracker(double holdDuration, double cooldownDuration, QObject* parent = nullptr);

  double holdDuration() const { return holdDuration_; }
  double cooldownDuration() const { return cooldownDuration_; }
  // The pose being held (`none` when no hold runs) and the elapsed share of the hold, at most 1.
  GestureKind holdingGesture() const { return holdingGesture_; }
  double holdProgress() const { return holdProgress_; }

  // One frame: returns the pose whose hold completed at this call.
  std::optional<GestureKind> updateHolding(GestureKind gesture, double now, const ValidityRule& isValid);
  // The six kinds that answer a permission request count.
  std::optional<GestureKind> updateForPermission(GestureKind gesture, double now);
  // The digits one to five up to `optionCount` count.
  std::optional<GestureKind> updateForQuestion(GestureKind gesture, int optionCount, double now);

  // Forgets everything, a running cooldown too.
  void reset();
  // Forgets everything and starts a cooldown of `seconds` (the tracker's own when none is given).
  void resetWithCooldown(std::optional<double> seconds, double now);

 Q_SIGNALS:
  void changed();

 private:
  GestureKind stabilized(GestureKind gesture, double now, const ValidityRule& isValid);
  void show(GestureKind holding, double progress);

  double holdDuration_;
  double cooldownDuration_;
  GestureKind holdingGesture_ = GestureKind::none;
  double holdProgress_ = 0;
  std::optional<double> holdStartedAt_;
  std::optional<double> cooldownUntil_;
  GestureKind lastStableGesture_ = GestureKind::none;
  double lastStableAt_ = distantPast;
};
