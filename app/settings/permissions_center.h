// The one object that knows whether the app holds each of the six system permissions it depends
// on. It reads them from its sources at creation and on every refresh (no timer), asks for one
// or opens its settings on request, and ends every request with a refresh. Each state is written
// through a comparing setter: a real change signals that permission's stateChanged, then
// changed(); an unchanged refresh signals nothing. Notifications are answered later, so they are
// written last. With each refresh it also reads what the computer lacks for the camera, the
// microphone and speech (a device, a model), signalled the same way through missingChanged. It
// keeps nothing of its own beyond the two "asked once" flags in QSettings. Main thread.
#pragma once

#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "settings/perm_state.h"
#include "settings/permission.h"
#include "settings/permission_sources.h"

class PermissionsCenter : public QObject {
  Q_OBJECT
 public:
  // Every state starts notRequested; then a first refresh runs.
  explicit PermissionsCenter(std::shared_ptr<PermissionSources> sources, QObject* parent = nullptr);

  PermState state(Permission permission) const { return states_[static_cast<std::size_t>(permission)]; }
  PermState camera() const { return state(Permission::camera); }
  PermState microphone() const { return state(Permission::microphone); }
  PermState speech() const { return state(Permission::speech); }
  PermState accessibility() const { return state(Permission::accessibility); }
  PermState screenRecording() const { return state(Permission::screenRecording); }
  PermState notifications() const { return state(Permission::notifications); }
  // What the computer lacks for the permission to be of use, as the sources said at the last refresh.
  const std::optional<QString>& missing(Permission permission) const {
    return missing_[static_cast<std::size_t>(permission)];
  }
  // The five the phone counts: camera, microphone, speech, accessibility, notifications.
  QList<PermState> counted() const;
  // Camera, microphone, speech and screen recording granted.
  bool allGranted() const;

  // Re-reads all six; notifications follow when the server answers.
  void refresh();
  // Brings the asking window forward (all but Accessibility), asks, then refreshes; `done` runs
  // after that refresh. Screen recording first records that the app asked.
  void request(Permission permission, std::function<void()> done = {});
  // Opens the permission's settings; where nothing opens, the hint shows as an info toast.
  void openSettings(Permission permission);

  // Raises the window that asks, so that a desktop prompt is not hidden behind other windows.
  std::function<void()> activate;

 Q_SIGNALS:
  void stateChanged(Permission permission, PermState state);
  void missingChanged(Permission permission);
  void changed();

 private:
  void write(Permission permission, PermState state);
  void writeMissing(Permission permission, const std::optional<QString>& missing);

  std::shared_ptr<PermissionSources> sources_;
  std::array<PermState, 6> states_;
  std::array<std::optional<QString>, 6> missing_;
};
