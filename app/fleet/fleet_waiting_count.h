// How many agents of the fleet wait on the user, as the activity recorder's last pass counted
// them: in memory only, 0 at launch. The tray icon follows its signal, sent only on a change.
// Main thread.
#pragma once

#include <QObject>

class FleetWaitingCount : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  int count() const { return count_; }
  void setCount(int value);

 Q_SIGNALS:
  void countChanged(int count);

 private:
  int count_ = 0;
};
