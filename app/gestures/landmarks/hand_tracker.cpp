#include "gestures/landmarks/hand_tracker.h"

#include <cmath>

namespace {

bool finiteRect(const HandRect& rect) {
  return std::isfinite(rect.centre.x()) && std::isfinite(rect.centre.y()) && std::isfinite(rect.rotation) && rect.width > 0 &&
         rect.height > 0 && std::isfinite(rect.width) && std::isfinite(rect.height);
}

}  // namespace

void HandTracker::reset() {
  tracked_.clear();
  framesSincePalm_ = 0;
}

bool HandTracker::covers(const std::vector<TrackedHand>& hands, const HandRect& crop) {
  for (const TrackedHand& hand : hands) {
    const QPointF inside = hand.crop.fromFrame(crop.centre);
    if (inside.x() >= 0 && inside.x() <= 1 && inside.y() >= 0 && inside.y() <= 1) return true;
  }
  return false;
}

std::optional<std::vector<TrackedHand>> HandTracker::track(QSize frame, const PalmStage& palms, const LandmarkStage& landmarks) {
  std::vector<TrackedHand> hands;
  bool lost = false;
  for (const HandRect& crop : tracked_) {
    auto hand = landmarks(crop);
    if (!hand) return reset(), std::nullopt;
    if (hand->presence >= presenceThreshold) hands.push_back(*hand);
    else lost = true;
  }
  ++framesSincePalm_;
  const bool rescan = hands.size() < maximumHands && framesSincePalm_ >= rescanFrames;
  if (hands.empty() || lost || rescan) {
    framesSincePalm_ = 0;
    auto crops = palms();
    if (!crops) return reset(), std::nullopt;
    for (const HandRect& crop : *crops) {
      if (hands.size() >= maximumHands) break;
      if (!finiteRect(crop) || covers(hands, crop)) continue;
      auto hand = landmarks(crop);
      if (!hand) return reset(), std::nullopt;
      if (hand->presence >= presenceThreshold) hands.push_back(*hand);
    }
  }
  tracked_.clear();
  for (const TrackedHand& hand : hands) {
    const HandRect next = HandRoi::fromLandmarks(hand.landmarks, frame);
    if (finiteRect(next)) tracked_.push_back(next);
  }
  return hands;
}
