#include "keepawake/sleep_guard.h"

#include <QPointer>
#include <algorithm>

SleepGuard::SleepGuard(SleepAssertionHolding& assertion, std::unique_ptr<PowerSourceReading> power,
                       std::unique_ptr<MonotonicClock> clock, std::unique_ptr<ExpiryTimer> timer, QObject* parent)
    : QObject(parent),
      assertion_(assertion),
      power_(std::move(power)),
      clock_(std::move(clock)),
      expiry_(timer ? std::move(timer) : std::make_unique<MonotonicExpiryTimer>()) {
  power_->start();
  QPointer<SleepGuard> self(this);
  power_->onChange = [self] {
    if (self) self->powerSourceChanged();
  };
}

SleepGuard::~SleepGuard() {
  expiry_->cancel();
  power_->onChange = [] {};
  power_->stop();
}

int SleepGuard::elapsedInHold() const {
  if (!holdStartedAt_) return 0;
  const auto elapsed = clock_->now() - *holdStartedAt_;
  return static_cast<int>(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
}

int SleepGuard::remainingSeconds() const { return std::max(0, credit_ - elapsedInHold()); }

void SleepGuard::setCreditValue(int credit) {
  if (credit == credit_) return;
  credit_ = credit;
  Q_EMIT changed();
}

void SleepGuard::settle() {
  if (!holdStartedAt_) return;
  const int rest = credit_ - elapsedInHold();
  setCreditValue(rest < 1 ? 0 : rest);
  // The fraction of a second since the last whole one is not charged.
  holdStartedAt_ = clock_->now();
}

void SleepGuard::reconcile() {
  const bool wanted = !isPausedByLock_ && credit_ - elapsedInHold() > 0;
  if (wanted && !holdStartedAt_) {
    holdStartedAt_ = clock_->now();
    assertion_.hold();
    scheduleExpiry();
    Q_EMIT changed();
  } else if (!wanted && holdStartedAt_) {
    settle();
    holdStartedAt_.reset();
    assertion_.release();
    expiry_->cancel();
    Q_EMIT changed();
  }
}

void SleepGuard::scheduleExpiry() {
  expiry_->cancel();
  if (!holdStartedAt_ || credit_ - elapsedInHold() <= 0) return;
  // Due when the credit banked at the hold's start has run on the suspending clock.
  const auto due = *holdStartedAt_ + std::chrono::seconds(credit_);
  QPointer<SleepGuard> self(this);
  expiry_->start(due - clock_->now(), [self] {
    if (self) self->expireIfNeeded();
  });
}

void SleepGuard::expireIfNeeded() {
  if (!holdStartedAt_) return;
  if (credit_ - elapsedInHold() < 1)
    reconcile();
  else
    scheduleExpiry();
}

void SleepGuard::setCredit(int seconds) {
  settle();
  setCreditValue(std::min(cap(), std::max(0, seconds)));
  reconcile();
  if (holdStartedAt_) scheduleExpiry();
}

void SleepGuard::powerSourceChanged() {
  settle();
  // Back on mains power the battery cap's cut is not restored.
  if (cap() < credit_) setCreditValue(cap());
  reconcile();
  if (holdStartedAt_) scheduleExpiry();
  Q_EMIT changed();
}

void SleepGuard::setPausedByLock(bool paused) {
  if (paused == isPausedByLock_) return;
  if (paused) settle();
  isPausedByLock_ = paused;
  reconcile();
  Q_EMIT changed();
}

void SleepGuard::shutdown() {
  isPausedByLock_ = false;
  reconcile();
  expiry_->cancel();
  power_->onChange = [] {};
  power_->stop();
}
