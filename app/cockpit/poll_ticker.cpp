#include "cockpit/poll_ticker.h"

#include "cockpit/live_matching.h"

PollTicker::PollTicker(LiveMatching* live) : QObject(live), live_(live) {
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
  if (!live_) {
    sleep();
    return;
  }
  QPointer<PollTicker> self(this);
  live_->resolve([self] {
    if (!self) return;
    ++self->ticks_;
    self->sleep();
  });
}

void PollTicker::sleep() {
  if (cancelled_) return;
  const double seconds = live_ ? live_->pollSleepInterval() : LiveMatching::kVisiblePollInterval;
  sleep_.start(int(seconds * 1000));
}
