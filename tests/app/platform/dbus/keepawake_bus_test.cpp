// Keep-awake end to end on a private bus: the cockpit store's coordinator and guard with the real
// logind and ScreenSaver inhibitors, against python3-dbusmock's logind and a plain ScreenSaver.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

#include "bus_mocks.h"
#include "keepawake/view/sleep_guard_panel.h"
#include "keepawake/view/sleep_guard_status_row.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "platform/dbus/logind_inhibitor.h"
#include "platform/dbus/screen_saver_inhibitor.h"
#include "cockpit/cockpit_store.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "shell/app_container.h"
#include "support/test_env.h"

using busmocks::BusMocks;

namespace {

const QStringList kSleepGuardInhibitor = {"idle:sleep", "Ambrel", "Cockpit sleep guard", "block"};

class KeepAwakeBusTest : public busmocks::BusTest {
 protected:
  static bool waitForInhibitors(int count) {
    return testenv::waitUntil([&] { return BusMocks::inhibitors().size() == count; }, testenv::kSlowWait);
  }
  static QString debugLog() { return QString::fromUtf8(testenv::readFile(DebugLog::logFile())); }

};

TEST_F(KeepAwakeBusTest, ACreditListsTheIdleInhibitorAndZeroDropsIt) {
  ASSERT_TRUE(mocks.startLogind());
  CockpitStore store;
  store.sleepGuard().setCredit(600);
  ASSERT_TRUE(waitForInhibitors(1));
  EXPECT_EQ(BusMocks::inhibitors().constFirst(), kSleepGuardInhibitor);
  EXPECT_TRUE(testenv::waitUntil([&] { return !store.powerHold().assertionNotHeld(); }));
  store.sleepGuard().setCredit(0);
  EXPECT_TRUE(waitForInhibitors(0));
}

TEST_F(KeepAwakeBusTest, LockingDuringACreditInhibitsOnceWithoutAGap) {
  ASSERT_TRUE(mocks.startLogind());
  const qsizetype heldBefore = debugLog().count(QStringLiteral("power_assertion_held"));
  CockpitStore store;
  store.sleepGuard().setCredit(600);
  ASSERT_TRUE(waitForInhibitors(1));
  store.powerHold().setLocked(true);
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(BusMocks::inhibitors().size(), 1) << "lock on, poll " << i;
  }
  store.powerHold().setLocked(false);
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(BusMocks::inhibitors().size(), 1) << "lock off, poll " << i;
  }
  EXPECT_EQ(debugLog().count(QStringLiteral("power_assertion_held")) - heldBefore, 1);
}

TEST_F(KeepAwakeBusTest, TheDisplayOptionInhibitsTheScreenSaverUntilLockAndCreditEnd) {
  ASSERT_TRUE(mocks.startLogind());
  ASSERT_TRUE(mocks.startScreenSaver(QStringLiteral("ret = dbus.UInt32(4242)")));
  CockpitStore store;
  store.powerHold().setKeepDisplayAwake(true);
  store.sleepGuard().setCredit(600);
  store.powerHold().setLocked(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return store.powerHold().displayAssertion().isHeld(); }));
  store.powerHold().setLocked(false);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(mocks.screenSaverCalls().join('\n').contains("UnInhibit"));
  store.sleepGuard().setCredit(0);
  ASSERT_TRUE(testenv::waitUntil([&] { return mocks.screenSaverCalls().size() == 2; }));
  EXPECT_EQ(mocks.screenSaverCalls(), QStringList({"Inhibit \"Ambrel\" \"Cockpit display awake\"", "UnInhibit 4242"}));
}

TEST_F(KeepAwakeBusTest, QuitLeavesNothingHeld) {
  ASSERT_TRUE(mocks.startLogind());
  ASSERT_TRUE(mocks.startScreenSaver());
  QTemporaryDir noHelper;
  AppContainer container(noHelper.path());
  PowerHoldCoordinator& hold = container.cockpitOverlay()->store().powerHold();
  hold.setKeepDisplayAwake(true);
  hold.setLocked(true);
  ASSERT_TRUE(waitForInhibitors(1));
  ASSERT_TRUE(testenv::waitUntil([&] { return hold.displayAssertion().isHeld(); }));
  container.quit();
  // The display's release reached the service before quit returned.
  EXPECT_TRUE(mocks.screenSaverCalls().join('\n').contains("UnInhibit 7"));
  EXPECT_TRUE(waitForInhibitors(0));
  EXPECT_FALSE(hold.isLocked());
}

// Run by the next test in a child process, which it kills while the inhibitor is held.
TEST_F(KeepAwakeBusTest, DISABLED_HoldUntilKilled) {
  PowerHoldCoordinator hold;
  hold.setLocked(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return hold.systemAssertion().isHeld(); }));
  std::fputs("HELD\n", stdout);
  std::fflush(stdout);
  testenv::waitUntil([] { return false; }, std::chrono::seconds(60));
}

TEST_F(KeepAwakeBusTest, AKilledHolderDropsItsInhibitor) {
  ASSERT_TRUE(mocks.startLogind());
  QProcess holder;
  holder.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=KeepAwakeBusTest.DISABLED_HoldUntilKilled"});
  ASSERT_TRUE(testenv::waitUntil([&] { return holder.readAllStandardOutput().contains("HELD"); }, testenv::kSlowWait));
  ASSERT_EQ(BusMocks::inhibitors().size(), 1);
  ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
  holder.waitForFinished(5000);
  EXPECT_TRUE(waitForInhibitors(0));
}

TEST_F(KeepAwakeBusTest, AChildStartedWhileHoldingDoesNotKeepTheInhibitor) {
  ASSERT_TRUE(mocks.startLogind());
  PowerHoldCoordinator hold;
  hold.setLocked(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return hold.systemAssertion().isHeld(); }));
  // A plain QProcess closes no inherited descriptor: only close-on-exec keeps the lock out.
  QProcess child;
  child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(child.waitForStarted(5000));
  hold.setLocked(false);
  EXPECT_TRUE(waitForInhibitors(0));
  EXPECT_EQ(child.state(), QProcess::Running);
  child.kill();
  child.waitForFinished(3000);
}

TEST_F(KeepAwakeBusTest, WithoutLogindTheHoldIsRefusedAtOnceAndTakenOnceLogindStarts) {
  CockpitStore store;
  SleepGuardPanel panel(store.sleepGuard(), store.powerHold());
  QElapsedTimer elapsed;
  elapsed.start();
  store.powerHold().setLocked(true);
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return store.powerHold().systemAssertion().state() == IdleActivityAssertion::State::refused; }));
  // At once: the bus answers that no one owns the name, long before a call's 25 s timeout would.
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(store.powerHold().isKeepingAwake());
  EXPECT_EQ(panel.statusRow()->toolTip(), localized(QStringLiteral("Sleep Guard Not Held")));
  EXPECT_NE(panel.statusRow()->toolTip(), QStringLiteral("Sleep Guard Not Held"));
  // Every way was tried: logind's refusal is among the reasons logged.
  EXPECT_TRUE(debugLog().contains(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")));

  ASSERT_TRUE(mocks.startLogind());
  ASSERT_TRUE(waitForInhibitors(1));
  ASSERT_TRUE(testenv::waitUntil([&] { return store.powerHold().systemAssertion().isHeld(); }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(BusMocks::inhibitors().size(), 1);
  EXPECT_EQ(panel.statusRow()->toolTip(),
            localizedFormat(QStringLiteral("Sleep Guard Held By"), {localized(QStringLiteral("Keep Awake Way Logind"))}));
}

TEST_F(KeepAwakeBusTest, AnInhibitReplyWithoutADescriptorIsARefusal) {
  ASSERT_TRUE(mocks.startPlainLogind(QStringLiteral("u"), QStringLiteral("ret = dbus.UInt32(3)")));
  LogindInhibitor inhibitor(QStringLiteral("Cockpit sleep guard"));
  QString refusal;
  bool granted = false;
  inhibitor.onRefused = [&](const QString& error) { refusal = error; };
  inhibitor.onAcquired = [&] { granted = true; };
  inhibitor.acquire();
  ASSERT_TRUE(testenv::waitUntil([&] { return !refusal.isEmpty() || granted; }));
  EXPECT_FALSE(granted);
  EXPECT_EQ(refusal, QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
  EXPECT_EQ(inhibitor.descriptor(), -1);
}

TEST_F(KeepAwakeBusTest, AGrantThatArrivesAfterItsReleaseIsGivenBackAtOnce) {
  ASSERT_TRUE(mocks.startLogind());
  ASSERT_TRUE(mocks.startScreenSaver(QStringLiteral("ret = dbus.UInt32(99)")));
  LogindInhibitor logind(QStringLiteral("Cockpit sleep guard"));
  logind.acquire();
  logind.release();
  ScreenSaverInhibitor screenSaver(QStringLiteral("Cockpit display awake"));
  screenSaver.acquire();
  screenSaver.release();
  ASSERT_TRUE(testenv::waitUntil([&] { return mocks.screenSaverCalls().size() == 2; }));
  EXPECT_EQ(mocks.screenSaverCalls().last(), QStringLiteral("UnInhibit 99"));
  ASSERT_TRUE(testenv::waitUntil([&] { return logind.requestsInFlight() == 0; }));
  EXPECT_FALSE(logind.isHeld());
  EXPECT_TRUE(waitForInhibitors(0));
}

TEST_F(KeepAwakeBusTest, AScreenSaverThatNeverAnswersLeavesTheAppResponsive) {
  ASSERT_TRUE(mocks.startLogind());
  ASSERT_TRUE(mocks.startScreenSaver(QStringLiteral("import time; time.sleep(20); ret = dbus.UInt32(1)")));
  CockpitStore store;
  SleepGuardPanel panel(store.sleepGuard(), store.powerHold());
  store.powerHold().setKeepDisplayAwake(true);
  QElapsedTimer elapsed;
  elapsed.start();
  store.powerHold().setLocked(true);
  // Bounds far below the call's 20 s hang: they tell waiting for it from not waiting on any machine.
  EXPECT_LT(elapsed.elapsed(), 5000);
  // The event loop keeps turning: a 50 ms timer fires while the call hangs.
  bool fired = false;
  QTimer::singleShot(50, [&] { fired = true; });
  elapsed.restart();
  ASSERT_TRUE(testenv::waitUntil([&] { return fired; }, std::chrono::seconds(10)));
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(store.powerHold().assertionNotHeld());
  EXPECT_EQ(panel.statusRow()->toolTip(), localized(QStringLiteral("Sleep Guard Not Held")));
  // Quit waits for the stuck request at most about a second.
  elapsed.restart();
  store.terminateAll();
  EXPECT_LT(elapsed.elapsed(), 6000);
}

}  // namespace
