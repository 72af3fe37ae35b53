// Turns one hand observation into one pose by fixed geometric rules over its joints. No state and
// no memory of earlier frames: smoothing belongs to the pose processor, hold-to-fire to the hold
// tracker. Pure functions, callable on any thread.
#pragma once

#include <QPointF>
#include <optional>

#include "gestures/gesture_kind.h"
#include "gestures/hand_observation.h"

namespace GestureClassifier {

// A joint below this confidence makes the classification `none` (the value itself passes).
inline constexpr float classifyFloor = 0.12f;
// The palm centre and the fingertip need this much (higher than the classifier's floor).
inline constexpr float pointFloor = 0.2f;

// The pose of the hand; `none` whenever a joint it reads is absent or too unsure.
GestureKind classify(const HandObservation& observation);
// The mean of the four finger MCP joints, each present at confidence 0.2 or more.
std::optional<QPointF> palmCenter(const HandObservation& observation);
// The index fingertip when present at confidence 0.2 or more.
std::optional<QPointF> indexTip(const HandObservation& observation);

}  // namespace GestureClassifier
