// The floating panels of the app (toasts, the decision prompt, heads-up displays): frameless,
// always on top, tool windows that do not take focus when shown, sticky on every desktop (through
// the marker the shell installs: the X11 window state), moved with the window manager's own move,
// and ordered out rather than closed.
#pragma once

#include <QtGui/qwindowdefs.h>
#include <functional>

class QWidget;

namespace FloatingPanel {

// Marks a native window, not yet mapped, as shown on every desktop and kept out of task bars.
using StickyMarker = std::function<void(WId window)>;
// Installed once at start-up by shell/app_hooks.cpp; without a marker panels are shown on the current desktop only.
void setStickyMarker(StickyMarker marker);

// Window flags and attributes; call once, before the panel is first shown.
void configure(QWidget* panel);
// Shows the panel without activating it, on every desktop, above other windows.
void orderFront(QWidget* panel);
// Hides the panel; it and its contents are kept.
void orderOut(QWidget* panel);
// Clicks pass through to what lies under the panel.
void setIgnoresMouseEvents(QWidget* panel, bool ignores);
// `configure` for a panel that never takes a click, before it is first shown: its input shape is
// empty for good and it is left unmanaged, since a window manager's frame around it would take the
// clicks the shape lets through.
void configureClickThrough(QWidget* panel);
// Lets the panel take keyboard focus now (the user clicked one of its text fields).
void takeFocus(QWidget* panel);
// Back to not taking focus (the field lost focus, or the panel hides).
void releaseFocus(QWidget* panel);
// The window manager's interactive move, started from a mouse press on the panel.
bool startSystemMove(QWidget* panel);

}  // namespace FloatingPanel
