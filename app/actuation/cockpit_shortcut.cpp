#include "actuation/cockpit_shortcut.h"

#include "kit/localization_manager.h"

QString CockpitShortcuts::localizedLabel(CockpitShortcut shortcut) {
  switch (shortcut) {
    case CockpitShortcut::commandTwice: return localized(QStringLiteral("Shortcut Command Twice"));
    case CockpitShortcut::functionF4: return localized(QStringLiteral("Shortcut Function F4"));
    case CockpitShortcut::off: return localized(QStringLiteral("Off"));
    case CockpitShortcut::doubleCommand: break;
  }
  return localized(QStringLiteral("Shortcut Double Command"));
}
