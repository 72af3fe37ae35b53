// The modifier masks of a hot-key combination (Ctrl+Shift, Shift, Alt, Ctrl), as the capture
// shortcut and the floating session window name them.
#pragma once

namespace HotKeyModifiers {

// Ctrl+Shift together: the main modifier of a shortcut on this desktop (Ctrl alone is the terminal's).
inline constexpr int ctrlShift = 256;
inline constexpr int shift = 512;
inline constexpr int option = 2048;
inline constexpr int control = 4096;

}  // namespace HotKeyModifiers
