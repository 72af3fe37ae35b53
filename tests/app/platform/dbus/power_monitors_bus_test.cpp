// The power-source and suspend monitors against python3-dbusmock's UPower and logind and a plain
// ScreenSaver, on a private bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusVariant>
#include <QSettings>
#include <QTemporaryDir>

#include "bus_mocks.h"
#include "support/fake_clock.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/power_source_monitor.h"
#include "keepawake/power_suspend_monitor.h"
#include "keepawake/sleep_guard.h"
#include "kit/debug_log.h"
#include "support/test_env.h"

using busmocks::BusMocks;
using Reason = PowerSuspendMonitor::Reason;

namespace {

const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");

class PowerMonitorsBusTest : public busmocks::BusTest {
 protected:
  static void setOnBattery(const QVariant& value) {
    BusMocks::call(kUPower, kUPowerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                   {kUPower, QStringLiteral("OnBattery"), QVariant::fromValue(QDBusVariant(value))});
  }
  // A power-supply folder of a laptop on mains power.
  QString mainsFolder() {
    testenv::writeFile(supplies.filePath("AC/type"), "Mains\n");
    testenv::writeFile(supplies.filePath("AC/online"), "1\n");
    testenv::writeFile(supplies.filePath("BAT0/type"), "Battery\n");
    return supplies.path();
  }

  QTemporaryDir supplies;
};

TEST_F(PowerMonitorsBusTest, UPowerSetsTheCapAndABatterySwitchCutsTheCredit) {
  ASSERT_TRUE(mocks.startUPower(false));
  // The folder says battery: UPower's answer wins once it comes.
  QTemporaryDir empty;
  testenv::writeFile(empty.filePath("BAT0/type"), "Battery\n");
  auto power = std::make_unique<PowerSourceMonitor>(empty.path());
  PowerSourceMonitor* monitor = power.get();
  ASSERT_TRUE(testenv::waitUntil([&] { return monitor->isOnAC(); }));
  PowerHoldCoordinator hold;
  testclock::FakeClock clock;
  SleepGuard guard(hold.creditGuardChannel(), std::move(power), std::make_unique<testclock::ClockView>(clock),
                   clock.makeTimer());
  EXPECT_EQ(guard.cap(), 3600);
  guard.setCredit(3000);
  setOnBattery(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return guard.remainingSeconds() == 1800; }));
  EXPECT_EQ(guard.cap(), 1800);
  setOnBattery(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return guard.cap() == 3600; }));
  EXPECT_EQ(guard.remainingSeconds(), 1800);
  guard.shutdown();
  EXPECT_FALSE(monitor->isWatching());
}

TEST_F(PowerMonitorsBusTest, AnOnBatteryOfTheWrongTypeFallsBackToTheFolder) {
  ASSERT_TRUE(mocks.startUPower(true));
  PowerSourceMonitor monitor(mainsFolder());
  int changes = 0;
  monitor.onChange = [&] { ++changes; };
  monitor.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return !monitor.isOnAC(); }));
  EXPECT_EQ(changes, 1);
  setOnBattery(QStringLiteral("yes"));
  ASSERT_TRUE(testenv::waitUntil([&] { return monitor.isOnAC(); }));
  EXPECT_EQ(changes, 2);
  // The same reading again reaches no one.
  setOnBattery(42);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(changes, 2);
}

TEST_F(PowerMonitorsBusTest, WithoutUPowerTheFolderDecidesAndNothingChanges) {
  PowerSourceMonitor monitor(mainsFolder());
  monitor.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_TRUE(monitor.isOnAC());
}

class SuspendMonitorBusTest : public PowerMonitorsBusTest {
 protected:
  void SetUp() override {
    PowerMonitorsBusTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(mocks.startLogind());
    ASSERT_TRUE(mocks.startScreenSaver());
    monitor.onSuspend = [this](Reason reason) { events << "suspend " + PowerSuspendMonitor::rawValue(reason); };
    monitor.onResume = [this](Reason reason) { events << "resume " + PowerSuspendMonitor::rawValue(reason); };
    monitor.start();
    monitor.start();
    // The lock is followed once the session has been found.
    ASSERT_TRUE(testenv::waitUntil([&] { return !monitor.lockSession().isEmpty(); }));
    EXPECT_EQ(monitor.lockSession(), QStringLiteral("/org/freedesktop/login1/session/c1"));
  }
  static void sleep(bool start) {
    BusMocks::emitSignal(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                         QStringLiteral("b"), {start});
  }
  static void screenSaver(bool active) {
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    BusMocks::emitSignal(service, QStringLiteral("/org/freedesktop/ScreenSaver"), service,
                         QStringLiteral("ActiveChanged"), QStringLiteral("b"), {active});
  }
  static void lockedHint(bool locked) {
    BusMocks::call(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/c1"),
                   QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetLockedHint"), {locked});
  }
  static void sessionSignal(const char* name) {
    BusMocks::call(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/c1"),
                   QStringLiteral("org.freedesktop.login1.Session"), QString::fromLatin1(name));
  }
  bool waitForLabel(const QString& label) {
    return testenv::waitUntil([&] { return monitor.activeLabel() == label; }, testenv::kSlowWait);
  }
  void settle() { QCoreApplication::processEvents(QEventLoop::AllEvents, 150); }

  PowerSuspendMonitor monitor;
  QStringList events;
};

TEST_F(SuspendMonitorBusTest, DisplaySleepThenSystemSleepSuspendOnceAndResumeAtTheEnd) {
  const qsizetype noticesBefore =
      QString::fromUtf8(testenv::readFile(DebugLog::logFile())).count(QStringLiteral("power_suspend_changed"));
  screenSaver(true);
  ASSERT_TRUE(waitForLabel("display-sleep"));
  sleep(true);
  ASSERT_TRUE(waitForLabel("display-sleep+sleep"));
  sleep(false);
  ASSERT_TRUE(waitForLabel("display-sleep"));
  screenSaver(false);
  ASSERT_TRUE(waitForLabel("-"));
  EXPECT_EQ(events, QStringList({"suspend display-sleep", "resume display-sleep"}));
  // Each notice was seen once: a second start() registered nothing more.
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_EQ(log.count(QStringLiteral("power_suspend_changed")) - noticesBefore, 4);
}

TEST_F(SuspendMonitorBusTest, EachSourceSuspendsAndResumesWithItsReason) {
  struct Case {
    const char* reason;
    std::function<void(bool)> notice;
  };
  const QList<Case> cases = {{"sleep", &SuspendMonitorBusTest::sleep},
                             {"display-sleep", &SuspendMonitorBusTest::screenSaver},
                             {"lock", &SuspendMonitorBusTest::lockedHint}};
  for (const Case& c : cases) {
    events.clear();
    c.notice(true);
    ASSERT_TRUE(waitForLabel(QString::fromLatin1(c.reason))) << c.reason;
    c.notice(true);
    settle();
    c.notice(false);
    ASSERT_TRUE(waitForLabel("-")) << c.reason;
    EXPECT_EQ(events, QStringList({QStringLiteral("suspend ") + c.reason, QStringLiteral("resume ") + c.reason}));
  }
}

TEST_F(SuspendMonitorBusTest, BothLockSourcesFeedOneReasonAndAnUnmatchedUnlockIsIgnored) {
  sessionSignal("Unlock");
  lockedHint(false);
  settle();
  EXPECT_TRUE(events.isEmpty());
  lockedHint(true);
  ASSERT_TRUE(waitForLabel("lock"));
  sessionSignal("Lock");
  screenSaver(true);
  ASSERT_TRUE(waitForLabel("display-sleep+lock"));
  sessionSignal("Unlock");
  ASSERT_TRUE(waitForLabel("display-sleep"));
  lockedHint(false);
  screenSaver(false);
  ASSERT_TRUE(waitForLabel("-"));
  EXPECT_EQ(events, QStringList({"suspend lock", "resume display-sleep"}));
}

}  // namespace
