#include "keepawake/sleep_assertion_chain.h"

SleepAssertionChain::SleepAssertionChain(std::vector<Way> ways) : ways_(std::move(ways)) {
  for (std::size_t i = 0; i < ways_.size(); ++i) {
    SleepAssertion& way = *ways_[i].assertion;
    way.onAcquired = [this, i] { granted(i); };
    way.onRefused = [this, i](const QString& error) { refused(i, error); };
    way.onServiceAppeared = [this] {
      if (refusedByAll_ && onServiceAppeared) onServiceAppeared();
    };
  }
}

SleepAssertionChain::~SleepAssertionChain() {
  for (Way& way : ways_) {
    way.assertion->onAcquired = nullptr;
    way.assertion->onRefused = nullptr;
    way.assertion->onServiceAppeared = nullptr;
  }
}

void SleepAssertionChain::acquire() {
  if (trying_ >= 0 || held_ >= 0) return;
  refusedByAll_ = false;
  refusals_.clear();
  tryWay(0);
}

void SleepAssertionChain::tryWay(std::size_t index) {
  if (index >= ways_.size()) {
    trying_ = -1;
    refusedByAll_ = true;
    if (onRefused) onRefused(refusals_.join(QStringLiteral("; ")));
    return;
  }
  trying_ = static_cast<int>(index);
  // A way may answer before it returns.
  ways_[index].assertion->acquire();
}

void SleepAssertionChain::granted(std::size_t index) {
  if (trying_ != static_cast<int>(index)) {
    ways_[index].assertion->release();  // a late grant of a way no longer asked
    return;
  }
  trying_ = -1;
  held_ = static_cast<int>(index);
  if (onAcquired) onAcquired();
}

void SleepAssertionChain::refused(std::size_t index, const QString& error) {
  if (trying_ != static_cast<int>(index)) return;
  refusals_ << ways_[index].name + QStringLiteral(": ") + error;
  tryWay(index + 1);
}

void SleepAssertionChain::release() {
  // The way asked last may still answer: released, its grant is given back on arrival.
  if (trying_ >= 0) ways_[static_cast<std::size_t>(trying_)].assertion->release();
  if (held_ >= 0) ways_[static_cast<std::size_t>(held_)].assertion->release();
  trying_ = -1;
  held_ = -1;
  refusedByAll_ = false;
}

void SleepAssertionChain::awaitReleases(QDeadlineTimer deadline) {
  for (Way& way : ways_) way.assertion->awaitReleases(deadline);
}

QString SleepAssertionChain::holder() const { return held_ >= 0 ? ways_[static_cast<std::size_t>(held_)].name : QString(); }
