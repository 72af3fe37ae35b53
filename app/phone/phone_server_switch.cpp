#include "phone/phone_server_switch.h"

#include <QSettings>

PhoneServerSwitch::PhoneServerSwitch(QObject* parent) : QObject(parent) {
  // No phone-server state survives from an earlier run.
  QSettings().remove(kMobileServerEnabled);
}

void PhoneServerSwitch::setOn(bool value) {
  if (value == on_) return;
  on_ = value;
  Q_EMIT switched(value);
}
