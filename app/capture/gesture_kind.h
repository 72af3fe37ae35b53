// The hand poses the camera side recognises. The finger counts one to five stand for 1 to 5.
#pragma once

#include <array>
#include <optional>

enum class GestureKind {
  none,
  thumbsUp,
  thumbsDown,
  palm,
  one,
  two,
  three,
  four,
  five,
  fist,
  ok,
  pinch,
  shaka,
  horns,
  lShape,
  circleO,
};

namespace GestureKinds {

inline constexpr std::array<GestureKind, 16> allCases{
    GestureKind::none,  GestureKind::thumbsUp, GestureKind::thumbsDown, GestureKind::palm,
    GestureKind::one,   GestureKind::two,      GestureKind::three,      GestureKind::four,
    GestureKind::five,  GestureKind::fist,     GestureKind::ok,         GestureKind::pinch,
    GestureKind::shaka, GestureKind::horns,    GestureKind::lShape,     GestureKind::circleO};

// 1 to 5 for the finger counts, nothing for every other pose.
inline std::optional<int> fingerCount(GestureKind kind) {
  switch (kind) {
    case GestureKind::one: return 1;
    case GestureKind::two: return 2;
    case GestureKind::three: return 3;
    case GestureKind::four: return 4;
    case GestureKind::five: return 5;
    default: return std::nullopt;
  }
}

}  // namespace GestureKinds
