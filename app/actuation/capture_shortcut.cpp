#include "actuation/capture_shortcut.h"

#include "kit/localization_manager.h"

QString CaptureShortcuts::localizedLabel(CaptureShortcut shortcut) {
  switch (shortcut) {
    case CaptureShortcut::cmdOption: return localized(QStringLiteral("Capture Shortcut Cmd Option"));
    case CaptureShortcut::off: return localized(QStringLiteral("Off"));
    case CaptureShortcut::option: break;
  }
  return localized(QStringLiteral("Capture Shortcut Option"));
}
