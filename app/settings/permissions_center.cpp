#include "settings/permissions_center.h"

#include <QPointer>
#include <QSettings>

#include "kit/settings_values.h"
#include "kit/toaster.h"
#include "settings/permission_rules.h"

PermissionsCenter::PermissionsCenter(std::shared_ptr<PermissionSources> sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {
  states_.fill(PermState::notRequested);
  refresh();
}

QList<PermState> PermissionsCenter::counted() const {
  return {camera(), microphone(), speech(), accessibility(), notifications()};
}

bool PermissionsCenter::allGranted() const {
  return PermissionRules::allGranted(camera(), microphone(), speech(), screenRecording());
}

void PermissionsCenter::refresh() {
  for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech}) {
    write(permission, PermissionRules::captureState(sources_->status(permission)));
    writeMissing(permission, sources_->missing(permission));
  }
  // One settings object for both flags: opening it is most of a refresh's own cost.
  const QSettings settings;
  write(Permission::accessibility,
        PermissionRules::flaggedState(
            sources_->accessibilityTrusted(),
            SettingsValues::readBool(settings, PermissionRules::kAccessibilityPromptShown, false)));
  write(Permission::screenRecording,
        PermissionRules::flaggedState(
            sources_->screenCaptureAllowed(),
            SettingsValues::readBool(settings, PermissionRules::kScreenRecordingPromptShown, false)));
  QPointer<PermissionsCenter> self(this);
  sources_->notificationStatus(this, [self](PermissionSources::Status status) {
    if (self) self->write(Permission::notifications, PermissionRules::notificationState(status));
  });
}

void PermissionsCenter::request(Permission permission, std::function<void()> done) {
  if (permission != Permission::accessibility && activate) activate();
  if (permission == Permission::screenRecording) {
    QSettings settings;
    settings.setValue(PermissionRules::kScreenRecordingPromptShown, true);
  }
  QPointer<PermissionsCenter> self(this);
  sources_->request(permission, this, [self, done = std::move(done)] {
    if (!self) return;
    self->refresh();
    if (done) done();
  });
}

void PermissionsCenter::openSettings(Permission permission) {
  if (const auto hint = sources_->openSettings(permission)) Toaster::shared().show(*hint, Toaster::Style::info);
}

void PermissionsCenter::writeMissing(Permission permission, const std::optional<QString>& missing) {
  std::optional<QString>& held = missing_[static_cast<std::size_t>(permission)];
  if (held == missing) return;
  held = missing;
  Q_EMIT missingChanged(permission);
  Q_EMIT changed();
}

void PermissionsCenter::write(Permission permission, PermState state) {
  PermState& held = states_[static_cast<std::size_t>(permission)];
  if (held == state) return;
  held = state;
  Q_EMIT stateChanged(permission, state);
  Q_EMIT changed();
}
