// A one-shot deadline at a moment of the wall clock. The real one (RealtimeAlarmTimer) counts the
// time spent suspended and also calls back when the clock is set, so that its owner can look at
// the time again; tests give a fake.
#pragma once

#include <QDateTime>
#include <functional>

class WallClockTimer {
 public:
  virtual ~WallClockTimer() = default;
  // Replaces any pending deadline; a moment already past calls back on the next turn.
  virtual void start(const QDateTime& at, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
  virtual bool isPending() const = 0;
};
