// The owner of the assertions that keep the machine awake. This form holds none yet: the lock,
// the system and display assertions come with keep-awake itself. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class SleepAssertionHolding;
class SleepGuard;

class PowerHoldCoordinator : public QObject {
  Q_OBJECT
 public:
  explicit PowerHoldCoordinator(QObject* parent = nullptr);
  ~PowerHoldCoordinator() override;

  // The assertion channel of the keep-awake credit, handed to a new sleep guard.
  SleepAssertionHolding& creditGuardChannel() { return *creditGuardChannel_; }
  // Points the lock callback at the guard's pause, holding the guard weakly.
  void bind(SleepGuard* sleepGuard);
  // Releases everything at quit.
  void shutdown();

  std::function<void(bool)> onLockChanged;

 private:
  std::unique_ptr<SleepAssertionHolding> creditGuardChannel_;
};
