// A coordinator and sleep guard on logging fake backends, a switchable power source and a fake
// clock: what the keep-awake views read and call.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <memory>

#include "app/support/keepawake/keepawake_fakes.h"
#include "support/fake_clock.h"
#include "support/keepawake/power_hold_coordinator.h"
#include "support/keepawake/sleep_guard.h"

namespace keepawaketest {

struct KeepAwakeRig {
  KeepAwakeRig() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().clear();
    coordinator = std::make_unique<PowerHoldCoordinator>(std::make_unique<FakeAssertionBackend>("system", log),
                                                         std::make_unique<FakeAssertionBackend>("display", log));
    auto source = std::make_unique<FakePowerSource>();
    power = source.get();
    guard = std::make_unique<SleepGuard>(coordinator->creditGuardChannel(), std::move(source),
                                         std::make_unique<testclock::ClockView>(clock), clock.makeTimer());
    coordinator->bind(guard.get());
  }

  QStringList log;
  testclock::FakeClock clock;
  std::unique_ptr<PowerHoldCoordinator> coordinator;
  FakePowerSource* power = nullptr;
  std::unique_ptr<SleepGuard> guard;
};

}  // namespace keepawaketest
