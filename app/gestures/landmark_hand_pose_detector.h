// The hand detector of this build: a palm model finds hands, a 21-point landmark model places
// their joints, both run natively on XNNPACK with one thread pool of at most two threads (the
// machine is shared with other work). The models load on the first frame (the camera's start),
// not at construction; a model that does not load leaves every frame failed.
//
// Output is in the seam's space: joints normalised to the frame with the origin at the lower left
// and y up, x mirrored for a front camera (orientation 5), every joint carrying the hand's
// presence score, at most two hands in detection order.
#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

#include "gestures/hand_pose_detector.h"
#include "gestures/landmarks/hand_model_files.h"
#include "gestures/landmarks/hand_tracker.h"

struct pthreadpool;
class XnnGraph;

class LandmarkHandPoseDetector : public HandPoseDetector {
 public:
  // The pair the app runs. The lite pair: on this machine's CPU at two threads the full pair takes
  // about twice the 33 ms frame budget (p95) when the palm model runs (make bench-hand-detector).
  static constexpr bool useLiteModels = true;
  static constexpr std::size_t threadCount = 2;
  static constexpr int palmInputSide = 192;
  static constexpr int landmarkInputSide = 224;

  // What one frame cost, in milliseconds, and whether the palm model ran.
  struct Timings {
    double convert = 0;
    double palm = 0;
    double landmarks = 0;
    bool palmRan = false;
  };

  explicit LandmarkHandPoseDetector(HandModelFiles files);
  ~LandmarkHandPoseDetector() override;

  // Loads both models once (later calls answer the first result); `error` says why not.
  bool load(QString* error = nullptr);
  Detection detect(const QImage& image, int orientation) override;

  // The hands of a frame in the frame's own space (y down), before the seam's mapping.
  std::optional<std::vector<TrackedHand>> detectInFrame(const QImage& image);
  // The landmark model alone on one crop of an RGB888 frame.
  std::optional<TrackedHand> landmarksIn(const QImage& rgb, const HandRect& crop);
  // The palm model alone: the palms of an RGB888 frame, normalised to the frame.
  std::optional<std::vector<PalmDetection>> palmsIn(const QImage& rgb);

  const Timings& lastTimings() const { return timings_; }
  std::size_t palmRunCount() const { return palmRuns_; }
  void resetTracking() { tracker_.reset(); }

  // The seam's observation of a hand found in a frame.
  static HandObservation observation(const TrackedHand& hand, int orientation);

 private:
  HandModelFiles files_;
  std::once_flag loadOnce_;
  bool loaded_ = false;
  QString loadError_;
  pthreadpool* pool_ = nullptr;
  std::unique_ptr<XnnGraph> palm_;
  std::unique_ptr<XnnGraph> landmark_;
  HandTracker tracker_;
  Timings timings_;
  std::size_t palmRuns_ = 0;
};
