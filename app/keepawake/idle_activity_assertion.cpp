#include "keepawake/idle_activity_assertion.h"

#include "kit/debug_log.h"

IdleActivityAssertion::IdleActivityAssertion(QString assertionType, QString reason,
                                             std::unique_ptr<SleepAssertion> backend)
    : assertionType_(std::move(assertionType)), reason_(std::move(reason)), backend_(std::move(backend)) {
  backend_->onAcquired = [this] { granted(); };
  backend_->onRefused = [this](const QString& error) { refused(error); };
  backend_->onServiceAppeared = [this] {
    if (state_ == State::refused) hold();
  };
}

IdleActivityAssertion::~IdleActivityAssertion() {
  onStateChanged = nullptr;
  release();
}

void IdleActivityAssertion::hold() {
  if (state_ == State::requested || state_ == State::held) return;
  setState(State::requested);
  // The backend may answer before it returns (no bus): the state is set first.
  backend_->acquire();
}

void IdleActivityAssertion::release() {
  if (state_ == State::released) return;
  const bool wasHeld = state_ == State::held;
  backend_->release();
  setState(State::released);
  if (wasHeld) DebugLog::event(QStringLiteral("power_assertion_released"), {{QStringLiteral("tipo"), assertionType_}});
}

void IdleActivityAssertion::granted() {
  if (state_ != State::requested) return;
  setState(State::held);
  DebugLog::event(QStringLiteral("power_assertion_held"),
                  {{QStringLiteral("tipo"), assertionType_}, {QStringLiteral("motivo"), reason_}});
}

void IdleActivityAssertion::refused(const QString& error) {
  if (state_ != State::requested) return;
  setState(State::refused);
  DebugLog::event(QStringLiteral("power_assertion_refused"),
                  {{QStringLiteral("tipo"), assertionType_}, {QStringLiteral("kr"), error}});
}

void IdleActivityAssertion::setState(State state) {
  if (state_ == state) return;
  state_ = state;
  if (onStateChanged) onStateChanged();
}
