#include "gestures/hand_pose_processor.h"

#include <algorithm>
#include <array>
#include <limits>

#include "gestures/gesture_classifier.h"
#include "gestures/gesture_roi.h"

namespace {

HandFrameResult keyedResult(const char* key, bool detected, std::optional<QPointF> palm, GestureKind raw,
                            std::optional<QPointF> tip) {
  return HandFrameResult{GestureKind::none, QString::fromLatin1(key), true, detected, palm, raw, tip};
}

}  // namespace

HandPoseProcessor::HandPoseProcessor(std::shared_ptr<HandPoseDetector> detector,
                                     std::shared_ptr<const MonotonicClock> clock, TargetRegion target)
    : detector_(std::move(detector)),
      clock_(std::move(clock)),
      target_(target ? std::move(target) : TargetRegion(&GestureROI::targetRect)),
      lastFrameTime_(-std::numeric_limits<double>::infinity()) {}

bool HandPoseProcessor::passesThrottle() {
  const double now = clockSeconds(*clock_);
  // A nanosecond of slack: frames exactly 0.05 s apart pass despite rounding of the clock's sums.
  if (now - lastFrameTime_ < throttleSeconds - 1e-9) return false;
  lastFrameTime_ = now;
  return true;
}

std::optional<HandPoseProcessor::Output> HandPoseProcessor::process(const CameraFrame& frame) {
  if (!passesThrottle() || !frame.hasImage()) return std::nullopt;
  const QImage picture = frame.image();
  if (picture.isNull()) return std::nullopt;
  HandPoseDetector::Detection detection = detector_->detect(picture, orientation(frame.frontCamera));
  if (!detection) return std::nullopt;
  std::vector<HandObservation>& observations = *detection;
  if (observations.size() > HandPoseDetector::maximumHandCount) observations.resize(HandPoseDetector::maximumHandCount);

  Output output;
  for (const HandObservation& observation : observations)
    if (const auto palm = GestureClassifier::palmCenter(observation))
      output.hands.append(FrameHand{*palm, GestureClassifier::classify(observation)});
  if (observations.empty()) {
    recent_.clear();
    output.result = keyedResult("No Hand", false, std::nullopt, GestureKind::none, std::nullopt);
  } else {
    output.result = firstHandResult(observations.front());
  }
  return output;
}

HandFrameResult HandPoseProcessor::firstHandResult(const HandObservation& first) {
  const std::optional<QPointF> palm = GestureClassifier::palmCenter(first);
  const GestureKind raw = GestureClassifier::classify(first);
  const std::optional<QPointF> tip = GestureClassifier::indexTip(first);
  if (!palm) {
    recent_.clear();
    return keyedResult("Show Open Hand", true, std::nullopt, raw, tip);
  }
  if (!GestureROI::containsDetectorPoint(target_(), *palm)) {
    recent_.clear();
    return keyedResult("Bring Hand To Target", true, palm, raw, tip);
  }
  const GestureKind stable = smoothed(raw);
  if (stable != GestureKind::none) return HandFrameResult{stable, GestureKinds::rawValue(stable), false, true, palm, raw, tip};
  return keyedResult(raw != GestureKind::none ? "Stabilizing" : "Hand OK No Gesture", true, palm, raw, tip);
}

GestureKind HandPoseProcessor::smoothed(GestureKind raw) {
  recent_.push_back(raw);
  if (recent_.size() > smoothingWindow) recent_.pop_front();
  if (recent_.size() < smoothingWindow) return GestureKind::none;
  // With five votes and a bar of three, at most one pose can reach the bar: ties never decide.
  std::array<std::size_t, GestureKinds::allCases.size()> counts{};
  for (GestureKind vote : recent_) ++counts[static_cast<std::size_t>(vote)];
  const auto best = std::max_element(counts.begin(), counts.end());
  const auto winner = static_cast<GestureKind>(best - counts.begin());
  return *best >= majority && winner != GestureKind::none ? winner : GestureKind::none;
}
