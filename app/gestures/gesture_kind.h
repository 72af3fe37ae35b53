// The hand poses the system recognises. The raw value of each kind is what the HUD, the menu and
// the result texts show: an emoji, a digit for the finger counts, "none" for no pose.
#pragma once

#include <QString>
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

// The exact text of the kind (no variation selectors).
QString rawValue(GestureKind kind);
// The kind whose raw value is exactly `text`; nothing for any other text.
std::optional<GestureKind> fromRawValue(const QString& text);
// The caption of a decision gesture: the localised decision name for the six kinds that answer a
// permission request, the raw value (not localised) for every other kind.
QString permissionLabel(GestureKind kind);

}  // namespace GestureKinds
