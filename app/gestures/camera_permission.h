// What the app does about camera access. This desktop keeps no per-application camera consent, so
// the app keeps its own: access is "not determined" until the user chose "Continue" on the app's
// pre-prompt (QSettings "cameraConsent.v1" = "granted"; "Cancel" stores nothing). It is "denied"
// when every video device node refuses this user (EACCES or EPERM), which only group membership
// fixes, and "authorised" otherwise; with no device node at all the start then fails as "Camera
// Unavailable". "Restricted" never occurs here. The pre-prompt is a widget the shell installs
// (gestures/view/camera_pre_prompt.h). Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "gestures/camera_authorization.h"

namespace CameraPermission {

inline const QString kConsentKey = QStringLiteral("cameraConsent.v1");
inline const QString kConsentGranted = QStringLiteral("granted");
// The pre-prompt ("Continue" / "Cancel"), opened without a nested event loop: `answered` runs once,
// when it closes, with whether the user chose "Continue".
using PrePrompt = std::function<void(std::function<void(bool chose)> answered)>;
// Installed once at start-up. Without one (a command-line tool) there is no one to ask: a request
// while access is not determined is answered no.
void setPrePrompt(PrePrompt prePrompt);

// The folder of the video device nodes: AMBREL_VIDEO_DEVICE_DIR when set (tests), else /dev.
QString deviceFolder();

// Read fresh on every call.
CameraAuthorization authorizationStatus();
// Whether the device folder holds any video node (a camera, or another capture device).
bool hasDevice();
// The localised label of an authorisation ("Unknown" for a value outside the four).
QString statusLabel(CameraAuthorization status);

// Calls `done` with whether the camera may be used, unless `context` is gone by then. Authorised
// and denied answer at once. Not determined shows the pre-prompt without a nested event loop (the
// runtime's tick keeps running) and answers when the user chose; a request while the prompt is
// open waits for the same answer instead of opening a second prompt.
void requestAccess(QObject* context, std::function<void(bool granted)> done);

// Tells the user how to get access: an info toast naming the video node and the group that owns
// it, since membership of that group is the fix here.
void openPrivacySettings();

}  // namespace CameraPermission
