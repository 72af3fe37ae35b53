// The mascot animations shipped with the app; each names its sheet among the resources.
#pragma once

#include <QString>
#include <array>

enum class SpriteAnimationID { idle };

namespace SpriteAnimationIDs {

inline constexpr std::array<SpriteAnimationID, 1> allCases{SpriteAnimationID::idle};

// The resource base name: <name>.json (metadata) and <name>.png (sheet).
inline QString baseName(SpriteAnimationID id) {
  switch (id) {
    case SpriteAnimationID::idle: return QStringLiteral("idle_spritesheet");
  }
  return {};
}

}  // namespace SpriteAnimationIDs
