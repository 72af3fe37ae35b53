// One operating-system assertion against idle sleep, as the system grants it: the logind inhibitor
// or the ScreenSaver inhibit. Requests are asynchronous: `acquire` asks, and the answer comes later
// through `onAcquired` or `onRefused` (at once when the bus or the service is missing). `release`
// gives back what is held and abandons a request in flight, whose late grant is undone on arrival.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>

class SleepAssertion {
 public:
  virtual ~SleepAssertion() = default;

  virtual void acquire() = 0;
  virtual void release() = 0;
  // Waits, at most until the deadline, for releases still on their way to the system (quit).
  virtual void awaitReleases(QDeadlineTimer deadline) { (void)deadline; }
  // What holds the assertion now, for the user to read; empty when nothing does or it goes unnamed.
  virtual QString holder() const { return {}; }

  // The request was granted; the assertion is held from now on.
  std::function<void()> onAcquired;
  // The request was refused; `error` names why (a D-Bus error name).
  std::function<void(const QString& error)> onRefused;
  // The service behind the assertion appeared on the bus (a refused request may now succeed).
  std::function<void()> onServiceAppeared;
};
