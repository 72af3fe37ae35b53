// The states of the system permissions the app counts. This form knows two of them: accessibility
// (whether the display server takes synthetic input) and notifications (whether a notification
// server answers, asked at creation and on refresh()); camera, microphone and speech stay
// notRequested until the settings screen manages them. Main thread.
#pragma once

#include <QList>
#include <QObject>

#include "settings/perm_state.h"

class PermissionsCenter : public QObject {
  Q_OBJECT
 public:
  explicit PermissionsCenter(QObject* parent = nullptr);

  PermState camera() const { return PermState::notRequested; }
  PermState microphone() const { return PermState::notRequested; }
  PermState speech() const { return PermState::notRequested; }
  PermState accessibility() const;
  PermState notifications() const { return notifications_; }
  // camera, microphone, speech, accessibility, notifications
  QList<PermState> counted() const;

  void refresh();

 Q_SIGNALS:
  void changed();

 private:
  PermState notifications_ = PermState::notRequested;
};
