// The window an XEmbed system tray shows the tray icon in. Qt draws a QSystemTrayIcon docked in
// such a tray in a top-level widget of its own, which the tray host reparents into its panel; it
// is one of the app's top-level widgets, yet it is not a window of the app's own on the screen.
// While the icon is a status-notifier item on the session bus there is no such window.
#pragma once

class QWidget;

namespace TrayIconWindow {

// Whether `window` is the docked tray icon's window.
bool isTrayIcon(const QWidget* window);
// The docked tray icon's window (the app shows one icon), or null when no icon is docked in an
// XEmbed tray.
QWidget* find();

}  // namespace TrayIconWindow
