// Hand observations made to measure, for tests and recorded streams: an upright hand whose palm
// centre sits at a chosen point, with each finger and the thumb in a chosen shape, laid out so
// that the classifier's rules read the pose the shape stands for.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <array>
#include <optional>
#include <vector>

#include "gestures/gesture_kind.h"
#include "gestures/hand_observation.h"

namespace SyntheticHands {

enum class Finger {
  extended,
  curled,           // tip folded back below the knuckle
  touchingThumb,    // bent so that its tip meets the thumb's tip (OK and pinch)
  gathered,         // bent forward to one point with the others (the circle)
  openNotExtended,  // stands away from the palm but its tip is nearer the wrist than its PIP
};
enum class Thumb { tucked, onPalm, side, up, down, touchingIndex, gathered, besideIndex };

struct HandShape {
  std::array<Finger, 4> fingers{Finger::curled, Finger::curled, Finger::curled, Finger::curled};  // index..little
  Thumb thumb = Thumb::tucked;
  // All four knuckles at the palm centre (a hand seen edge-on).
  bool knucklesTogether = false;
};

// The shape that shows `kind`; nothing for `palm`, which no rule produces.
std::optional<HandShape> shapeFor(GestureKind kind);
// The hand of that shape, palm centre at `palm` (detector coordinates), every joint at
// `confidence`.
HandObservation hand(const HandShape& shape, QPointF palm = {0.5, 0.5}, double confidence = 0.9);
// The hand showing `kind` (`none`: a hand with a finger open but not extended).
HandObservation pose(GestureKind kind, QPointF palm = {0.5, 0.5}, double confidence = 0.9);

// One line of a replay recording: {"hands":[…]} with the joints in landmark order.
QByteArray replayLine(const std::vector<HandObservation>& hands);
inline QByteArray failLine() { return QByteArrayLiteral("{\"fail\":true}"); }

}  // namespace SyntheticHands
