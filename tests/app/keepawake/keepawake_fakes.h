// Stand-ins for the system's side of keep-awake: an assertion backend that logs what it is asked
// and answers as told, a power source the test switches, and a rig of the real coordinator and
// sleep guard over them and a fake clock.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

#include "support/fake_clock.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/power_source_reading.h"
#include "platform/dbus/sleep_assertion.h"
#include "keepawake/sleep_guard.h"

namespace keepawaketest {

class FakeAssertionBackend : public SleepAssertion {
 public:
  enum class Answer { grant, refuse, wait };

  FakeAssertionBackend(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}

  void acquire() override {
    log_ << name_ + QStringLiteral(" hold");
    ++acquires;
    if (answer == Answer::grant) onAcquired();
    if (answer == Answer::refuse) onRefused(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
  }
  void release() override { log_ << name_ + QStringLiteral(" release"); }
  // Answers a request left waiting.
  void grantNow() { onAcquired(); }
  void appear() { onServiceAppeared(); }

  Answer answer = Answer::grant;
  int acquires = 0;

 private:
  QString name_;
  QStringList& log_;
};

class FakePowerSource : public PowerSourceReading {
 public:
  bool isOnAC() const override { return onAC; }
  void start() override { watching = true; }
  void stop() override { watching = false; }
  void switchTo(bool ac) {
    onAC = ac;
    if (watching) onChange();
  }

  bool onAC = true;
  bool watching = false;
};

// Settings cleared, the coordinator bound to the guard.
struct KeepAwakeRig {
  KeepAwakeRig() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().clear();
    auto systemWay = std::make_unique<FakeAssertionBackend>("system", log);
    auto displayWay = std::make_unique<FakeAssertionBackend>("display", log);
    system = systemWay.get();
    display = displayWay.get();
    coordinator = std::make_unique<PowerHoldCoordinator>(std::move(systemWay), std::move(displayWay));
    auto source = std::make_unique<FakePowerSource>();
    power = source.get();
    auto deadline = clock.makeTimer();
    timer = deadline.get();
    guard = std::make_unique<SleepGuard>(coordinator->creditGuardChannel(), std::move(source),
                                         std::make_unique<testclock::ClockView>(clock), std::move(deadline));
    coordinator->bind(guard.get());
  }

  QStringList log;
  testclock::FakeClock clock;
  std::unique_ptr<PowerHoldCoordinator> coordinator;
  FakeAssertionBackend* system = nullptr;
  FakeAssertionBackend* display = nullptr;
  FakePowerSource* power = nullptr;
  testclock::FakeTimer* timer = nullptr;
  std::unique_ptr<SleepGuard> guard;
};

}  // namespace keepawaketest
