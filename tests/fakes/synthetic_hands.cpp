#include "synthetic_hands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using SyntheticHands::Finger;
using SyntheticHands::Thumb;

// Offsets from the palm centre, in normalised units; the hand spans about 0.09 across.
constexpr QPointF kWrist{0, -0.09};
constexpr std::array<QPointF, 4> kKnuckles{QPointF{-0.045, 0}, QPointF{-0.015, 0}, QPointF{0.015, 0}, QPointF{0.045, 0}};
constexpr QPointF kTouchPoint{-0.07, 0.03};

struct FingerJoints {
  QPointF pip, dip, tip;
};

FingerJoints fingerJoints(Finger shape, QPointF mcp, std::size_t finger) {
  switch (shape) {
    case Finger::extended: return {mcp + QPointF(0, 0.035), mcp + QPointF(0, 0.06), mcp + QPointF(0, 0.08)};
    case Finger::curled: return {mcp + QPointF(0, 0.025), mcp + QPointF(0, 0.005), mcp + QPointF(0, -0.025)};
    case Finger::touchingThumb: return {mcp + QPointF(-0.02, 0.04), mcp + QPointF(-0.025, 0.04), kTouchPoint};
    case Finger::gathered: {
      constexpr std::array<QPointF, 4> tips{QPointF{-0.025, 0.05}, QPointF{-0.015, 0.055}, QPointF{0, 0.05},
                                            QPointF{0.01, 0.045}};
      return {mcp + QPointF(0, 0.035), mcp + QPointF(0, 0.05), tips[finger]};
    }
    case Finger::openNotExtended: return {mcp + QPointF(0, 0.09), mcp + QPointF(0, 0.085), mcp + QPointF(0, 0.07)};
  }
  return {mcp, mcp, mcp};
}

// Thumb IP and tip.
std::pair<QPointF, QPointF> thumbJoints(Thumb shape) {
  switch (shape) {
    case Thumb::tucked: return {{-0.03, -0.01}, {0, 0.02}};
    case Thumb::onPalm: return {{-0.02, -0.01}, {0, 0.01}};
    case Thumb::side: return {{-0.07, 0}, {-0.09, 0.02}};
    case Thumb::up: return {{-0.055, 0.03}, {-0.06, 0.07}};
    case Thumb::down: return {{-0.055, -0.08}, {-0.06, -0.13}};
    case Thumb::touchingIndex: return {{-0.06, 0}, kTouchPoint + QPointF(0.003, 0.003)};
    case Thumb::gathered: return {{-0.04, 0.02}, {-0.02, 0.05}};
    case Thumb::besideIndex: return {{-0.07, 0}, {-0.085, -0.02}};
  }
  return {{}, {}};
}

// Four decimals keep recordings short; the rules' margins are far wider.
double rounded(double value) { return std::round(value * 1e4) / 1e4; }

HandJoint fingerJoint(std::size_t finger, int part) {
  // MCP, PIP, DIP, tip of each finger follow one another from the index's MCP on.
  return static_cast<HandJoint>(HandJoints::index(HandJoint::indexMCP) + finger * 4 + static_cast<std::size_t>(part));
}

}  // namespace

namespace SyntheticHands {

std::optional<HandShape> shapeFor(GestureKind kind) {
  constexpr Finger E = Finger::extended, C = Finger::curled;
  switch (kind) {
    case GestureKind::none: return HandShape{{Finger::openNotExtended, C, C, C}, Thumb::tucked};
    case GestureKind::thumbsUp: return HandShape{{C, C, C, C}, Thumb::up};
    case GestureKind::thumbsDown: return HandShape{{C, C, C, C}, Thumb::down};
    case GestureKind::palm: return std::nullopt;
    case GestureKind::one: return HandShape{{E, C, C, C}, Thumb::tucked};
    case GestureKind::two: return HandShape{{E, E, C, C}, Thumb::tucked};
    case GestureKind::three: return HandShape{{E, E, E, C}, Thumb::tucked};
    case GestureKind::four: return HandShape{{E, E, E, E}, Thumb::tucked};
    case GestureKind::five: return HandShape{{E, E, E, E}, Thumb::side};
    case GestureKind::fist: return HandShape{{C, C, C, C}, Thumb::tucked};
    case GestureKind::ok: return HandShape{{Finger::touchingThumb, E, E, E}, Thumb::touchingIndex};
    case GestureKind::pinch: return HandShape{{Finger::touchingThumb, C, C, C}, Thumb::touchingIndex};
    case GestureKind::shaka: return HandShape{{C, C, C, E}, Thumb::side};
    case GestureKind::horns: return HandShape{{E, C, C, E}, Thumb::tucked};
    case GestureKind::lShape: return HandShape{{E, C, C, C}, Thumb::side};
    case GestureKind::circleO:
      return HandShape{{Finger::gathered, Finger::gathered, Finger::gathered, C}, Thumb::gathered};
  }
  return std::nullopt;
}

HandObservation hand(const HandShape& shape, QPointF palm, double confidence) {
  HandObservation o;
  const auto set = [&](HandJoint joint, QPointF offset) {
    o.setJoint(joint, palm.x() + offset.x(), palm.y() + offset.y(), confidence);
  };
  set(HandJoint::wrist, kWrist);
  const auto [thumbIP, thumbTip] = thumbJoints(shape.thumb);
  set(HandJoint::thumbCMC, {-0.03, -0.07});
  set(HandJoint::thumbMCP, {-0.045, -0.045});
  set(HandJoint::thumbIP, thumbIP);
  set(HandJoint::thumbTip, thumbTip);
  for (std::size_t f = 0; f < 4; ++f) {
    const QPointF mcp = shape.knucklesTogether ? QPointF() : kKnuckles[f];
    const FingerJoints joints = fingerJoints(shape.fingers[f], mcp, f);
    set(fingerJoint(f, 0), mcp);
    set(fingerJoint(f, 1), joints.pip);
    set(fingerJoint(f, 2), joints.dip);
    set(fingerJoint(f, 3), joints.tip);
  }
  return o;
}

HandObservation pose(GestureKind kind, QPointF palm, double confidence) {
  return hand(shapeFor(kind).value_or(HandShape{}), palm, confidence);
}

QByteArray replayLine(const std::vector<HandObservation>& hands) {
  QJsonArray handsJson;
  for (const HandObservation& h : hands) {
    QJsonArray joints;
    for (std::size_t i = 0; i < HandJoints::count; ++i) {
      const auto& joint = h.joint(static_cast<HandJoint>(i));
      // An absent joint is written as one the detector was not sure of at all.
      joints.append(joint ? QJsonArray{rounded(joint->point.x()), rounded(joint->point.y()), rounded(joint->confidence)}
                          : QJsonArray{0.0, 0.0, 0.0});
    }
    handsJson.append(joints);
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("hands"), handsJson}}).toJson(QJsonDocument::Compact);
}

}  // namespace SyntheticHands
