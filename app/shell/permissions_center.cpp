#include "shell/permissions_center.h"

#include <QPointer>

#include "actuation/actuation.h"
#include "alerts/native_notifier.h"

PermissionsCenter::PermissionsCenter(QObject* parent) : QObject(parent) { refresh(); }

PermState PermissionsCenter::accessibility() const {
  return Actuation::isTrusted() ? PermState::granted : PermState::denied;
}

QList<PermState> PermissionsCenter::counted() const {
  return {camera(), microphone(), speech(), accessibility(), notifications()};
}

void PermissionsCenter::refresh() {
  QPointer<PermissionsCenter> self(this);
  NativeNotifier::shared().authorization([self](PermState state) {
    if (!self || self->notifications_ == state) return;
    self->notifications_ = state;
    Q_EMIT self->changed();
  });
}
