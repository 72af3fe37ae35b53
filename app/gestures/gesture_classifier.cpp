#include "gestures/gesture_classifier.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QPointF meanOfMCPs(QPointF index, QPointF middle, QPointF ring, QPointF little) {
  return (index + middle + ring + little) * 0.25;
}

// The joints the rules read, each present at the classifier's floor.
struct ReadHand {
  QPointF wrist, thumbTip;
  double thumbIPHeight = 0;
  std::array<QPointF, 4> tip, pip, mcp;  // index, middle, ring, little
};

std::optional<QPointF> readJoint(const HandObservation& o, HandJoint joint, float floor) {
  const std::optional<HandJointPoint>& j = o.joint(joint);
  if (!j || j->confidence < floor) return std::nullopt;
  return j->point;
}

std::optional<ReadHand> readHand(const HandObservation& o) {
  constexpr std::array<std::array<HandJoint, 3>, 4> fingers{{
      {HandJoint::indexTip, HandJoint::indexPIP, HandJoint::indexMCP},
      {HandJoint::middleTip, HandJoint::middlePIP, HandJoint::middleMCP},
      {HandJoint::ringTip, HandJoint::ringPIP, HandJoint::ringMCP},
      {HandJoint::littleTip, HandJoint::littlePIP, HandJoint::littleMCP},
  }};
  const float floor = GestureClassifier::classifyFloor;
  const auto wrist = readJoint(o, HandJoint::wrist, floor);
  const auto thumbTip = readJoint(o, HandJoint::thumbTip, floor);
  const auto thumbIP = readJoint(o, HandJoint::thumbIP, floor);
  if (!wrist || !thumbTip || !thumbIP) return std::nullopt;
  ReadHand hand{*wrist, *thumbTip, thumbIP->y(), {}, {}, {}};
  for (std::size_t f = 0; f < fingers.size(); ++f) {
    const auto tip = readJoint(o, fingers[f][0], floor);
    const auto pip = readJoint(o, fingers[f][1], floor);
    const auto mcp = readJoint(o, fingers[f][2], floor);
    if (!tip || !pip || !mcp) return std::nullopt;
    hand.tip[f] = *tip;
    hand.pip[f] = *pip;
    hand.mcp[f] = *mcp;
  }
  return hand;
}

// Whether the finger stands away from the palm; only the "all curled" flag uses it.
bool isOpen(QPointF tip, QPointF mcp, QPointF wrist, QPointF centre) {
  const double mcpToWrist = distance(mcp, wrist);
  return mcpToWrist > 0.02 && distance(tip, wrist) / mcpToWrist >= 1.12 && distance(tip, mcp) >= 0.055 &&
         distance(tip, centre) >= 0.85 * distance(mcp, centre);
}

// Whether the finger is stretched out; the counts and the named poses use this one.
bool isExtended(QPointF tip, QPointF pip, QPointF mcp, QPointF wrist) {
  const double mcpToWrist = distance(mcp, wrist);
  return distance(tip, wrist) > 1.02 * distance(pip, wrist) && mcpToWrist > 0.02 &&
         distance(tip, wrist) / mcpToWrist > 1.05;
}

std::optional<GestureKind> thumbsPose(const ReadHand& h, QPointF indexMCP) {
  const double t = distance(h.thumbTip, indexMCP);
  const double ipLine = h.thumbIPHeight - 0.01;
  const QPointF& tip = h.thumbTip;
  if (t > 0.045 && (tip.y() > ipLine || tip.y() > h.wrist.y())) return GestureKind::thumbsUp;
  if (t > 0.04 && tip.y() < ipLine && tip.y() < h.wrist.y() + 0.02) return GestureKind::thumbsDown;
  return std::nullopt;
}

GestureKind countPose(int extendedCount, bool thumbOut, bool allCurled) {
  switch (extendedCount + (thumbOut ? 1 : 0)) {
    case 0: return allCurled ? GestureKind::fist : GestureKind::none;
    case 1: return GestureKind::one;
    case 2: return GestureKind::two;
    case 3: return GestureKind::three;
    case 4: return GestureKind::four;
    default: return GestureKind::five;
  }
}

}  // namespace

namespace GestureClassifier {

GestureKind classify(const HandObservation& observation) {
  const std::optional<ReadHand> read = readHand(observation);
  if (!read) return GestureKind::none;
  const ReadHand& h = *read;
  enum { index, middle, ring, little };
  const QPointF centre = meanOfMCPs(h.mcp[index], h.mcp[middle], h.mcp[ring], h.mcp[little]);

  bool anyOpen = false;
  std::array<bool, 4> extended{};
  for (std::size_t f = 0; f < 4; ++f) {
    anyOpen = anyOpen || isOpen(h.tip[f], h.mcp[f], h.wrist, centre);
    extended[f] = isExtended(h.tip[f], h.pip[f], h.mcp[f], h.wrist);
  }
  const bool allCurled = !anyOpen;
  const bool eI = extended[index], eM = extended[middle], eR = extended[ring], eL = extended[little];

  const double span = std::max(0.02, distance(h.mcp[index], h.mcp[little]));
  const bool thumbOut = distance(h.thumbTip, centre) > 0.95 * span;
  const bool littleFolded = distance(h.tip[little], h.mcp[little]) <= 1.4 * distance(h.pip[little], h.mcp[little]);

  if (allCurled && littleFolded && thumbOut)
    if (const auto thumbs = thumbsPose(h, h.mcp[index])) return *thumbs;

  const double toIndexTip = distance(h.thumbTip, h.tip[index]);
  if (toIndexTip < 0.5 * span && distance(h.thumbTip, h.tip[middle]) < 0.7 * span &&
      distance(h.thumbTip, h.tip[ring]) < 0.95 * span)
    return GestureKind::circleO;

  if (toIndexTip < 0.42 * span) {
    if (eM && eR && eL) return GestureKind::ok;
    if (!eM && !eR && !eL) return GestureKind::pinch;
  }

  if (thumbOut) {
    if (eI && !eR && !eL) return GestureKind::lShape;
    if (!eI && !eM && !eR && !littleFolded) return GestureKind::shaka;
  } else if (eI && eL && !eM && !eR) {
    return GestureKind::horns;
  }

  const int extendedCount = static_cast<int>(std::count(extended.begin(), extended.end(), true));
  return countPose(extendedCount, thumbOut, allCurled);
}

std::optional<QPointF> palmCenter(const HandObservation& observation) {
  const auto index = readJoint(observation, HandJoint::indexMCP, pointFloor);
  const auto middle = readJoint(observation, HandJoint::middleMCP, pointFloor);
  const auto ring = readJoint(observation, HandJoint::ringMCP, pointFloor);
  const auto little = readJoint(observation, HandJoint::littleMCP, pointFloor);
  if (!index || !middle || !ring || !little) return std::nullopt;
  return meanOfMCPs(*index, *middle, *ring, *little);
}

std::optional<QPointF> indexTip(const HandObservation& observation) {
  return readJoint(observation, HandJoint::indexTip, pointFloor);
}

}  // namespace GestureClassifier
