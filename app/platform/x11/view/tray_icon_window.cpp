#include "platform/x11/view/tray_icon_window.h"

#include <QApplication>
#include <QWidget>

namespace TrayIconWindow {

// Qt's widget class for the docked icon; Qt exposes no other way to tell it from our windows.
bool isTrayIcon(const QWidget* window) { return window && window->inherits("QSystemTrayIconSys"); }

QWidget* find() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (isTrayIcon(window)) return window;
  return nullptr;
}

}  // namespace TrayIconWindow
