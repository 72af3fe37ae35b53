// The camera side of hand gestures: whether capture runs and the latest stable pose. The detector
// that feeds it comes with the camera work; until then nothing runs and no hand is seen.
#pragma once

#include <QObject>

#include "capture/gesture_kind.h"

class HandEngine : public QObject {
  Q_OBJECT
 public:
  explicit HandEngine(QObject* parent = nullptr);

  bool isRunning() const { return running_; }
  GestureKind lastGesture() const { return lastGesture_; }
  // Whether the running session was started automatically for a pending decision.
  bool isAutomaticSession() const { return automatic_; }

  // Starts or stops capture. Without a detector on this build capture does not start.
  void start(bool automatic);
  void stop();
  // The detector's smoothed result for the current frame.
  void publishGesture(GestureKind gesture);

 Q_SIGNALS:
  void runningChanged(bool running);
  void lastGestureChanged(GestureKind gesture);

 private:
  bool running_ = false;
  bool automatic_ = false;
  GestureKind lastGesture_ = GestureKind::none;
};
