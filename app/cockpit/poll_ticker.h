// The cockpit's poll loop: one tick, then a sleep of the poll's current interval, until it
// is cancelled. The first tick runs at once; a cancellation ends a sleep at once but lets a tick in
// progress finish, after which the loop ends. A child of the poll, which it holds weakly. Main
// thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class CockpitPoll;

class PollTicker : public QObject {
  Q_OBJECT
 public:
  explicit PollTicker(CockpitPoll* poll);

  void cancel();
  bool cancelled() const { return cancelled_; }
  // Ticks run so far (finished).
  int ticks() const { return ticks_; }

 private:
  void pass();
  void sleep();

  QPointer<CockpitPoll> poll_;
  QTimer sleep_;
  bool cancelled_ = false;
  int ticks_ = 0;
};
