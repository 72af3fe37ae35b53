// Times a held pose: a pose held for the hold time completes once, then nothing fires during the
// cooldown. While nothing is held, and during the cooldown, the pose is `none` and the progress 0.
#pragma once

#include <QObject>
#include <optional>

#include "capture/gesture_kind.h"

class GestureHoldTracker : public QObject {
  Q_OBJECT
 public:
  GestureHoldTracker(double holdSeconds, double cooldownSeconds, QObject* parent = nullptr);

  GestureKind holdingGesture() const { return holding_; }
  double holdProgress() const { return progress_; }

  // Feeds the pose seen at `nowSeconds` (a monotonic clock); returns the pose whose hold completed.
  std::optional<GestureKind> update(GestureKind gesture, double nowSeconds);
  void reset();

 Q_SIGNALS:
  void changed();

 private:
  void set(GestureKind holding, double progress);

  double hold_;
  double cooldown_;
  GestureKind holding_ = GestureKind::none;
  double progress_ = 0;
  double startedAt_ = 0;
  double cooldownUntil_ = -1;
};
