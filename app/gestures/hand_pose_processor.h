// The per-frame work of the hand engine, on its worker thread: throttles frames to one per 0.05 s,
// runs the detector on each kept frame, classifies every hand, gates the first hand through the
// target rectangle, smooths its pose by a majority of 3 in the last 5 in-target frames, and says
// what the frame shows. Lives as long as the engine: a stop does not clear the votes.
#pragma once

#include <QList>
#include <QRectF>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "gestures/camera_frame.h"
#include "gestures/frame_hand.h"
#include "gestures/hand_frame_result.h"
#include "gestures/hand_pose_detector.h"
#include "gestures/clock_seconds.h"

class HandPoseProcessor {
 public:
  static constexpr double throttleSeconds = 0.05;
  static constexpr std::size_t smoothingWindow = 5;
  static constexpr std::size_t majority = 3;

  using TargetRegion = std::function<QRectF()>;

  // A processed frame: every hand with a palm centre, in detection order, and the first hand's
  // result. The hands are published before the result.
  struct Output {
    QList<FrameHand> hands;
    HandFrameResult result;
  };

  // `target` reads the target rectangle (GestureROI's by default).
  HandPoseProcessor(std::shared_ptr<HandPoseDetector> detector, std::shared_ptr<const MonotonicClock> clock,
                    TargetRegion target = {});

  // Nothing for a frame dropped by the throttle, a frame without a picture, or a detector failure.
  std::optional<Output> process(const CameraFrame& frame);
  // Adds the pose to the window and returns the pose that holds a majority of a full window, else
  // `none` (three `none` votes block every pose).
  GestureKind smoothed(GestureKind raw);

  // The orientation the detector is told: 5 (left-mirrored) for a front camera, 1 (up) otherwise.
  static int orientation(bool frontCamera) { return frontCamera ? 5 : 1; }

  const std::deque<GestureKind>& recent() const { return recent_; }

 private:
  bool passesThrottle();
  HandFrameResult firstHandResult(const HandObservation& first);

  std::shared_ptr<HandPoseDetector> detector_;
  std::shared_ptr<const MonotonicClock> clock_;
  TargetRegion target_;
  double lastFrameTime_;
  std::deque<GestureKind> recent_;
};
