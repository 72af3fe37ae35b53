// The frontmost application on the X11 display: the process (_NET_WM_PID) of the window that the
// window manager names as active on the root window (_NET_ACTIVE_WINDOW). A synchronous round trip
// to the X server; callable from any thread, each call opens its own connection.
#pragma once

#include <QtGlobal>
#include <optional>

namespace X11ActiveWindow {

// None without a display, without a window manager that publishes the active window, with no
// active window, or when that window names no process.
std::optional<qint32> frontmostPid();

}  // namespace X11ActiveWindow
