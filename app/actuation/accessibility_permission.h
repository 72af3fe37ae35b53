// The permission synthetic input needs. On X11 there is nothing to grant: the answer is whether
// the display server takes synthetic input and grabs (XTest and XInput 2), and asking records
// that the app asked ("accessibilityPromptShown"), which the permissions centre reads.
#pragma once

#include <QString>

namespace AccessibilityPermission {

inline const QString kPromptShownKey = QStringLiteral("accessibilityPromptShown");

// Records the request and answers whether synthetic input works now.
bool prompt();
// There is no settings page to open here.
void openSettings();

}  // namespace AccessibilityPermission
