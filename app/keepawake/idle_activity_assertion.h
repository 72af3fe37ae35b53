// One assertion against idle sleep, under the name the system lists it by. `hold` and `release`
// are idempotent; what the system answers arrives later. A refused hold stays wanted: the next
// `hold` (the coordinator's next reconcile) asks again, and so does the service's appearance on the
// bus. Destroying a held assertion releases it.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/dbus/sleep_assertion.h"

class IdleActivityAssertion {
 public:
  enum class State { released, requested, held, refused };

  IdleActivityAssertion(QString assertionType, QString reason, std::unique_ptr<SleepAssertion> backend);
  ~IdleActivityAssertion();
  IdleActivityAssertion(const IdleActivityAssertion&) = delete;
  IdleActivityAssertion& operator=(const IdleActivityAssertion&) = delete;

  const QString& assertionType() const { return assertionType_; }
  const QString& reason() const { return reason_; }
  State state() const { return state_; }
  bool isHeld() const { return state_ == State::held; }
  // Asked for and not released, whether or not the system granted it.
  bool isWanted() const { return state_ != State::released; }

  void hold();
  void release();
  void awaitReleases(QDeadlineTimer deadline) { backend_->awaitReleases(deadline); }
  // What the system holds it with while held, for the user to read (empty when unnamed).
  QString holder() const { return isHeld() ? backend_->holder() : QString(); }

  // After every change of `state`.
  std::function<void()> onStateChanged;

 private:
  void setState(State state);
  void granted();
  void refused(const QString& error);

  QString assertionType_;
  QString reason_;
  std::unique_ptr<SleepAssertion> backend_;
  State state_ = State::released;
};
