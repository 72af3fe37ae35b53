// The phone server's switch: in memory only and off at every launch; a value an earlier version
// stored under "mobileServerEnabled" is removed when the switch is made. Signals only on a real
// change; starting and stopping the server is wired by the owner to the signal. Main thread.
#pragma once

#include <QObject>

class PhoneServerSwitch : public QObject {
  Q_OBJECT
 public:
  static inline const QString kMobileServerEnabled = QStringLiteral("mobileServerEnabled");

  explicit PhoneServerSwitch(QObject* parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool value);

 Q_SIGNALS:
  void switched(bool on);

 private:
  bool on_ = false;
};
