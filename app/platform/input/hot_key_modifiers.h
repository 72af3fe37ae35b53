// The modifier masks of a hot-key combination (Command, Shift, Option, Control), as the capture
// shortcut and the floating session window name them.
#pragma once

namespace HotKeyModifiers {

inline constexpr int command = 256;
inline constexpr int shift = 512;
inline constexpr int option = 2048;
inline constexpr int control = 4096;

}  // namespace HotKeyModifiers
