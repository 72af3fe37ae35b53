// The 21 joints of a hand observation, in landmark order: the wrist; the thumb's CMC, MCP, IP and
// tip; then the index, middle, ring and little fingers, each MCP, PIP, DIP and tip.
#pragma once

#include <cstddef>

enum class HandJoint {
  wrist,
  thumbCMC,
  thumbMCP,
  thumbIP,
  thumbTip,
  indexMCP,
  indexPIP,
  indexDIP,
  indexTip,
  middleMCP,
  middlePIP,
  middleDIP,
  middleTip,
  ringMCP,
  ringPIP,
  ringDIP,
  ringTip,
  littleMCP,
  littlePIP,
  littleDIP,
  littleTip,
};

namespace HandJoints {

inline constexpr std::size_t count = 21;

inline constexpr std::size_t index(HandJoint joint) { return static_cast<std::size_t>(joint); }

}  // namespace HandJoints
