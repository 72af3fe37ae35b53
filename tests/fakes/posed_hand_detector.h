// A detector whose answer the test sets while frames flow: every detection returns the hands
// posed last (or a failure), from whichever thread asks. Counts the detections it answered.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "gestures/hand_pose_detector.h"

class PosedHandDetector : public HandPoseDetector {
 public:
  void pose(std::vector<HandObservation> hands) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(hands);
  }
  void fail() {
    std::lock_guard lock(mutex_);
    answer_.reset();
  }
  int detections() const { return detections_.load(); }

  Detection detect(const QImage& image, int orientation) override {
    Q_UNUSED(image);
    lastOrientation_.store(orientation);
    ++detections_;
    std::lock_guard lock(mutex_);
    return answer_;
  }
  int lastOrientation() const { return lastOrientation_.load(); }

 private:
  mutable std::mutex mutex_;
  Detection answer_ = std::vector<HandObservation>{};
  std::atomic<int> detections_{0};
  std::atomic<int> lastOrientation_{0};
};
