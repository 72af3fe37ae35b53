#include "actuation/accessibility_permission.h"

#include <QSettings>

#include "actuation/actuation.h"

namespace AccessibilityPermission {

bool prompt() {
  QSettings settings;
  settings.setValue(kPromptShownKey, true);
  settings.sync();
  return Actuation::isTrusted();
}

void openSettings() {}

}  // namespace AccessibilityPermission
