// The pure rules of the permissions centre: how a desktop status becomes a PermState, how a
// permission that has no status of its own reads from its "asked once" flag, and when all the
// permissions the app's main features need are granted.
#pragma once

#include <QString>

#include "settings/perm_state.h"
#include "settings/permission.h"
#include "settings/permission_sources.h"

namespace PermissionRules {

inline const QString kAccessibilityPromptShown = QStringLiteral("accessibilityPromptShown");
inline const QString kScreenRecordingPromptShown = QStringLiteral("screenRecordingPromptShown");

// Camera, microphone and speech: authorised is granted, denied and restricted are denied, the rest
// (not determined, anything else) is not requested.
PermState captureState(PermissionSources::Status status);
// Notifications: authorised, provisional and ephemeral are granted, denied is denied, the rest is
// not requested.
PermState notificationState(PermissionSources::Status status);
// Accessibility and screen recording: granted when allowed, else denied once the app has asked.
PermState flaggedState(bool allowed, bool askedBefore);
// Camera, microphone, speech and screen recording granted; accessibility and notifications do not
// count.
bool allGranted(PermState camera, PermState microphone, PermState speech, PermState screenRecording);

}  // namespace PermissionRules
