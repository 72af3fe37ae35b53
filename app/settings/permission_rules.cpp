#include "settings/permission_rules.h"

namespace PermissionRules {

PermState captureState(PermissionSources::Status status) {
  switch (status) {
    case PermissionSources::Status::authorized: return PermState::granted;
    case PermissionSources::Status::denied:
    case PermissionSources::Status::restricted: return PermState::denied;
    default: return PermState::notRequested;
  }
}

PermState notificationState(PermissionSources::Status status) {
  switch (status) {
    case PermissionSources::Status::authorized:
    case PermissionSources::Status::provisional:
    case PermissionSources::Status::ephemeral: return PermState::granted;
    case PermissionSources::Status::denied: return PermState::denied;
    default: return PermState::notRequested;
  }
}

PermState flaggedState(bool allowed, bool askedBefore) {
  if (allowed) return PermState::granted;
  return askedBefore ? PermState::denied : PermState::notRequested;
}

bool allGranted(PermState camera, PermState microphone, PermState speech, PermState screenRecording) {
  for (const PermState state : {camera, microphone, speech, screenRecording})
    if (state != PermState::granted) return false;
  return true;
}

}  // namespace PermissionRules
