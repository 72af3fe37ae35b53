// The only owner of the two assertions that keep the machine awake: against idle system sleep
// ("Cockpit sleep guard") and against idle display sleep ("Cockpit display awake"). Each is tried
// in the ways a Linux desktop offers until one grants it: the system one through logind's
// "idle:sleep" inhibitor, the session's ScreenSaver inhibit, then the X server's screen saver;
// the display one through the ScreenSaver inhibit, then the X server. The system one is wanted while the lock is on or
// the sleep guard's credit claims it; the display one only on top of that, when the user asked to
// keep the display awake. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "keepawake/credit_guard_assertion_channel.h"
#include "keepawake/idle_activity_assertion.h"

class SleepAssertion;
class SleepGuard;

class PowerHoldCoordinator : public QObject {
  Q_OBJECT
 public:
  static inline const QString kKeepDisplayAwakeKey = QStringLiteral("sleepGuardKeepDisplayAwake");

  // Null backends are the system's (see above).
  explicit PowerHoldCoordinator(std::unique_ptr<SleepAssertion> systemBackend = nullptr,
                                std::unique_ptr<SleepAssertion> displayBackend = nullptr,
                                QObject* parent = nullptr);
  ~PowerHoldCoordinator() override;

  CreditGuardAssertionChannel& creditGuardChannel() { return creditGuardChannel_; }

  bool isLocked() const { return isLocked_; }
  bool keepDisplayAwake() const { return keepDisplayAwake_; }
  // The system assertion is wanted, whether or not the system granted it.
  bool isKeepingAwake() const { return isLocked_ || creditGuardWantsSystem_; }
  // A wanted assertion is not (yet) held: refused, or still unanswered.
  bool assertionNotHeld() const;
  // The system assertion is wanted and every way to hold it refused.
  bool refusedBySystem() const;
  const IdleActivityAssertion& systemAssertion() const { return *systemAssertion_; }
  const IdleActivityAssertion& displayAssertion() const { return *displayAssertion_; }

  void setLocked(bool locked);
  void setKeepDisplayAwake(bool on);
  // Points the lock callback at the guard's pause (replacing any callback set before).
  void bind(SleepGuard* sleepGuard);
  // Releases everything at quit, and waits up to 1 s for the releases to reach the system.
  void shutdown();

  // Told the new lock state after it changed; the lock border wraps it.
  std::function<void(bool)> onLockChanged;

 Q_SIGNALS:
  // Any observable value changed (lock, display option, claim, what the system holds).
  void changed();

 private:
  friend class CreditGuardAssertionChannel;
  void setCreditGuardWantsSystem(bool wants);
  void reconcile();

  CreditGuardAssertionChannel creditGuardChannel_;
  bool isLocked_ = false;
  bool keepDisplayAwake_ = false;
  std::unique_ptr<IdleActivityAssertion> systemAssertion_;
  std::unique_ptr<IdleActivityAssertion> displayAssertion_;
  bool creditGuardWantsSystem_ = false;
};
