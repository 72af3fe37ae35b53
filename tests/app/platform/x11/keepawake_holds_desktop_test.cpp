// The holds that keep a Linux desktop awake on a private X server with no D-Bus at all: the X
// server's own screen-saver suspension, taken by the keep-awake coordinator when logind and the
// ScreenSaver service are out of reach, and no bus daemon started for the app.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/keepawake/keepawake_fakes.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "keepawake/view/sleep_guard_status_row.h"
#include "kit/localization_manager.h"
#include "platform/x11/x11_screen_saver_hold.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

// A client of the desktop that watches its screen saver, set to come on after one idle second.
class SaverWatch {
 public:
  explicit SaverWatch(const QString& display) : display_(XOpenDisplay(display.toLatin1().constData())) {
    if (!display_) return;
    XSetScreenSaver(display_, 1, 1, DontPreferBlanking, AllowExposures);
    XSync(display_, False);
    info_ = XScreenSaverAllocInfo();
  }
  ~SaverWatch() {
    if (info_) XFree(info_);
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ && info_; }
  bool on() {
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_);
    return info_->state == ScreenSaverOn;
  }
  void reset() {
    XForceScreenSaver(display_, ScreenSaverReset);
    XSync(display_, False);
  }
  // Whether a bus daemon started by autolaunch owns its selection on this display.
  bool autolaunchedBus() {
    QByteArray machine = testenv::readFile(QStringLiteral("/etc/machine-id")).trimmed();
    if (machine.isEmpty()) machine = testenv::readFile(QStringLiteral("/var/lib/dbus/machine-id")).trimmed();
    const QByteArray user = qgetenv("USER").isEmpty() ? QByteArray(getlogin() ? getlogin() : "root") : qgetenv("USER");
    const QByteArray name = "_DBUS_SESSION_BUS_SELECTION_" + user + '_' + machine;
    const Atom selection = XInternAtom(display_, name.constData(), False);
    return XGetSelectionOwner(display_, selection) != 0;
  }

 private:
  Display* display_ = nullptr;
  XScreenSaverInfo* info_ = nullptr;
};

class KeepAwakeHoldsDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    watch = std::make_unique<SaverWatch>(desktop.display());
    ASSERT_TRUE(watch->ok());
    // The reference: with nothing held the saver comes on after its idle second.
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(testenv::waitUntil([&] { return watch->on(); }, testenv::kSlowWait));
    saverDelayMs = std::max<qint64>(elapsed.elapsed(), 1000);
    watch->reset();
    ASSERT_TRUE(testenv::waitUntil([&] { return !watch->on(); }));
  }
  // Three times as long as the saver took to come on by itself, it stays off.
  bool staysOff() { return !testenv::waitUntil([&] { return watch->on(); }, std::chrono::milliseconds(3 * saverDelayMs)); }

  overlaytest::DesktopSession desktop;
  std::unique_ptr<SaverWatch> watch;
  qint64 saverDelayMs = 0;
};

TEST_F(KeepAwakeHoldsDesktopTest, TheXServerHoldSuspendsTheScreenSaverUntilReleased) {
  X11ScreenSaverHold hold(desktop.display());
  bool granted = false;
  hold.onAcquired = [&] { granted = true; };
  hold.onRefused = [](const QString& error) { ADD_FAILURE() << error.toStdString(); };
  hold.acquire();
  EXPECT_TRUE(granted);
  EXPECT_TRUE(staysOff());
  hold.release();
  EXPECT_TRUE(testenv::waitUntil([&] { return watch->on(); }, testenv::kSlowWait));
  // No display to ask: refused at once.
  X11ScreenSaverHold nowhere(QStringLiteral(":59999"));
  QString refusal;
  nowhere.onRefused = [&](const QString& error) { refusal = error; };
  nowhere.acquire();
  EXPECT_EQ(refusal, QStringLiteral("NoXDisplay"));
}

TEST_F(KeepAwakeHoldsDesktopTest, WithNoBusTheCoordinatorHoldsThroughTheXServerAndSaysSo) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  // Neither bus answers; the X server is the desktop's.
  const QString dead = QStringLiteral("unix:path=") + QDir::homePath() + QStringLiteral("/.run/no-bus");
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", dead.toUtf8());
  const QByteArray displayBefore = qgetenv("DISPLAY");
  qputenv("DISPLAY", desktop.display().toLatin1());
  {
    QSettings().clear();
    PowerHoldCoordinator coordinator;
    coordinator.setKeepDisplayAwake(true);
    testclock::FakeClock clock;
    SleepGuard guard(coordinator.creditGuardChannel(), std::make_unique<keepawaketest::FakePowerSource>(),
                     std::make_unique<testclock::ClockView>(clock), clock.makeTimer());
    coordinator.bind(&guard);
    SleepGuardStatusRow row(guard, coordinator);
    coordinator.setLocked(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return coordinator.systemAssertion().isHeld(); }, testenv::kSlowWait));
    ASSERT_TRUE(testenv::waitUntil([&] { return coordinator.displayAssertion().isHeld(); }, testenv::kSlowWait));
    const QString xServer = localized(QStringLiteral("Keep Awake Way X Server"));
    EXPECT_EQ(coordinator.systemAssertion().holder(), xServer);
    EXPECT_EQ(coordinator.displayAssertion().holder(), xServer);
    row.refresh(0, false);
    EXPECT_EQ(row.statusText(), localized(QStringLiteral("Sleep Guard Status Locked")) +
                                    localized(QStringLiteral("Sleep Guard Status Display Suffix")));
    EXPECT_TRUE(row.toolTip().contains(xServer)) << row.toolTip().toStdString();
    EXPECT_TRUE(staysOff());
    coordinator.shutdown();
    EXPECT_TRUE(testenv::waitUntil([&] { return watch->on(); }, testenv::kSlowWait));
  }
  qputenv("DISPLAY", displayBefore);
  qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST_F(KeepAwakeHoldsDesktopTest, WithNoSessionBusTheAppStartsNone) {
  // No bus address and an empty runtime folder: libdbus would autolaunch a daemon on the display.
  QTemporaryDir runtime;
  QProcessEnvironment environment = desktop.environment();
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess probe;
  probe.setProcessEnvironment(environment);
  probe.start(testenv::binary(QStringLiteral("session_bus_probe")), {QStringLiteral("--guard")});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("none"));
  EXPECT_FALSE(watch->autolaunchedBus());
}

}  // namespace
