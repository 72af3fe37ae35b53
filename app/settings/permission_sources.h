// Where the permissions centre reads, asks for and opens the settings of each permission: the
// desktop's own sources in the app, a fake with settable answers in tests. Main thread; the
// asynchronous answers arrive on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "settings/permission.h"

class PermissionSources {
 public:
  // What the desktop answers for a permission, before the centre maps it to a PermState.
  enum class Status { authorized, denied, restricted, notDetermined, provisional, ephemeral, unknown };

  virtual ~PermissionSources() = default;

  // Camera, microphone and speech recognition, read at once.
  virtual Status status(Permission permission) = 0;
  // Whether synthetic input works now (the Accessibility row).
  virtual bool accessibilityTrusted() = 0;
  // Whether the app may read the screen without asking.
  virtual bool screenCaptureAllowed() = 0;
  // The notification server's answer, later; not at all once `context` is gone.
  virtual void notificationStatus(QObject* context, std::function<void(Status)> done) = 0;

  // Asks for a permission where the desktop can ask; `done` runs once the answer is in (at once
  // where nothing is asked), not at all once `context` is gone.
  virtual void request(Permission permission, QObject* context, std::function<void()> done) = 0;
  // Opens the desktop's settings for the permission. A hint for the user when nothing opened.
  virtual std::optional<QString> openSettings(Permission permission) = 0;
  // What this computer lacks for the permission to be of use (no camera, no microphone, no
  // speech model for the dictation language), as its row says it; none when nothing is missing.
  // Read at once, like `status`.
  virtual std::optional<QString> missing(Permission permission) = 0;
};
