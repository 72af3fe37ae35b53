// Which crops the landmark model looks at, frame after frame. A hand found once is followed from
// its last landmarks; the palm model runs only when no hand is tracked, when a tracked hand's
// presence fell below 0.5, or (while fewer than two hands are tracked) every `rescanFrames`
// frames, so that a second hand coming in is found. The two stages are given by the caller.
#pragma once

#include <QSize>
#include <functional>
#include <optional>
#include <vector>

#include "gestures/landmarks/hand_rect.h"
#include "gestures/landmarks/hand_roi.h"

struct TrackedHand {
  HandRoi::FrameLandmarks landmarks;  // normalised to the frame, y down
  float presence = 0;
  HandRect crop;  // where the landmarks were found
};

class HandTracker {
 public:
  static constexpr float presenceThreshold = 0.5f;
  static constexpr int rescanFrames = 15;
  static constexpr std::size_t maximumHands = 2;

  // The palm crops of the frame, or nothing when the stage failed.
  using PalmStage = std::function<std::optional<std::vector<HandRect>>()>;
  // The hand in one crop (its presence may be low), or nothing when the stage failed.
  using LandmarkStage = std::function<std::optional<TrackedHand>(const HandRect&)>;

  // The hands of one frame, tracked ones first; nothing when a stage failed (tracking restarts).
  std::optional<std::vector<TrackedHand>> track(QSize frame, const PalmStage& palms, const LandmarkStage& landmarks);
  void reset();
  std::size_t trackedCount() const { return tracked_.size(); }

 private:
  static bool covers(const std::vector<TrackedHand>& hands, const HandRect& crop);

  std::vector<HandRect> tracked_;
  int framesSincePalm_ = 0;
};
