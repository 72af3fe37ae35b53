// The modifier-flag masks the detectors and the interceptor read. The platform layer converts its
// own modifier state into these before handing events over.
#pragma once

#include <cstdint>

namespace ModifierFlags {

inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
// Either Ctrl key: the modifier of the Ctrl-key gestures (a double tap, a lone tap) and of the
// Ctrl-only shortcuts. `control` is a second Control modifier no key of this desktop produces.
inline constexpr std::uint64_t ctrl = 0x100000;
inline constexpr std::uint64_t function = 0x800000;
inline constexpr std::uint64_t leftCtrl = 0x08;
inline constexpr std::uint64_t rightCtrl = 0x10;

// Any of these held lets a decision key through untouched.
inline constexpr std::uint64_t blocking = shift | control | option | ctrl;
// Any of these spoils a Ctrl-only shortcut.
inline constexpr std::uint64_t spoiling = shift | control | option | function;

}  // namespace ModifierFlags
