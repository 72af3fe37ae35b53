#include "cockpit/poll_ticker.h"

#include "cockpit/cockpit_poll.h"

PollTicker::PollTicker(CockpitPoll* poll) : QObject(poll), poll_(poll) {
  sleep_.setSingleShot(true);
  connect(&sleep_, &QTimer::timeout, this, &PollTicker::pass);
  QTimer::singleShot(0, this, &PollTicker::pass);
}

void PollTicker::cancel() {
  cancelled_ = true;
  sleep_.stop();
}

void PollTicker::pass() {
  if (cancelled_) return;
  if (!poll_) {
    sleep();
    return;
  }
  QPointer<PollTicker> self(this);
  poll_->tick([self] {
    if (!self) return;
    ++self->ticks_;
    self->sleep();
  });
}

void PollTicker::sleep() {
  if (cancelled_) return;
  const double seconds = poll_ ? poll_->pollSleepInterval() : CockpitPoll::kVisiblePollInterval;
  sleep_.start(int(seconds * 1000));
}
