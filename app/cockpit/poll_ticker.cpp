#include "cockpit/poll_ticker.h"

#include "cockpit/cockpit_store.h"

PollTicker::PollTicker(CockpitStore* store) : QObject(store), store_(store) {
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
  if (!store_) {
    sleep();
    return;
  }
  QPointer<PollTicker> self(this);
  store_->resolve([self] {
    if (!self) return;
    ++self->ticks_;
    self->sleep();
  });
}

void PollTicker::sleep() {
  if (cancelled_) return;
  const double seconds = store_ ? store_->pollSleepInterval() : CockpitStore::kVisiblePollInterval;
  sleep_.start(int(seconds * 1000));
}
