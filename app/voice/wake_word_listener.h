// Always-on wake-word listening. No recogniser is built in yet: the listener keeps the activity it
// was asked for and never hears anything.
#pragma once

#include <QObject>

class WakeWordListener : public QObject {
  Q_OBJECT
 public:
  explicit WakeWordListener(QObject* parent = nullptr) : QObject(parent) {}

  // A call with the value it already has does nothing.
  void setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Q_EMIT activeChanged(active);
  }
  bool isActive() const { return active_; }

 Q_SIGNALS:
  void activeChanged(bool active);

 private:
  bool active_ = false;
};
