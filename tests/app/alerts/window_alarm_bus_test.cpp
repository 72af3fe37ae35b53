// The usage-window alarm with its real parts on a private bus: python3-dbusmock's notification
// daemon and logind, the real toast queue, alert feed and notifier, the sealed ntfy settings and
// a loopback ntfy server.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSettings>

#include "alerts/alert_center.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "platform/dbus/suspend_signals.h"
#include "support/loopback_http_server.h"
#include "support/notification_daemon_mock.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");

class WindowAlarmBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon_.start()) << daemon_.address().toStdString();
    bus_ = daemon_.connect(QStringLiteral("alarm"));
    ASSERT_TRUE(startLogind());
    NativeNotifier::shared().useBus(bus_);
    AlertCenter::setFileOverride(testenv::home() + "/.ambrel/alerts.jsonl");
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x21'));
    WebhookConfigStore::shared().reset();
    WebhookConfigStore::shared().save({ntfy_.baseUrl() + "/alarm-topic", "", {}, "", {}});
    WebhookConfigStore::shared().reset();
    QSettings settings;
    settings.setValue(WindowWatch::kNativeKey, true);
    settings.setValue(WindowWatch::kScreenAlertKey, true);
    settings.setValue(WindowWatch::kNtfyKey, true);
    QObject::connect(&Toaster::shared(), &Toaster::presented, [this](const QString& text) { toasts_ << text; });
  }
  void TearDown() override {
    if (logind_.state() != QProcess::NotRunning) {
      logind_.kill();
      logind_.waitForFinished(3000);
    }
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  bool startLogind() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), daemon_.address());
    logind_.setProcessEnvironment(environment);
    logind_.setStandardOutputFile(QProcess::nullDevice());
    logind_.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"), QStringLiteral("-t"),
                   QStringLiteral("logind")});
    if (!logind_.waitForStarted(5000)) return false;
    return testenv::waitUntil([&] { return bus_.interface()->isServiceRegistered(kLogind).value(); }, testenv::kSlowWait);
  }
  void resume() {
    QDBusMessage emit = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    emit.setArguments({QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       QStringLiteral("b"), QVariantList{false}});
    ASSERT_EQ(bus_.call(emit, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
  }
  // A watch whose resumes come from logind on the private bus; `now` may be moved by the test.
  std::unique_ptr<WindowWatch> makeWatch(std::function<QDateTime()> now = {}) {
    WindowWatch::Seams seams;
    seams.now = std::move(now);
    seams.observeWake = [this](std::function<void()> onWake) -> std::unique_ptr<QObject> {
      auto signals_ = std::make_unique<SuspendSignals>(bus_, bus_);
      signals_->onSleep = [this, onWake](bool sleeping) {
        if (sleeping) return;
        ++wakesHeard_;
        onWake();
      };
      signals_->start();
      return signals_;
    };
    return std::make_unique<WindowWatch>([this] { ++reveals_; }, std::move(seams));
  }
  static QString clockOf(const QDateTime& at) { return DurationFormat::shortDate(at, QStringLiteral("HHmm")); }

  NotificationDaemonMock daemon_;
  QDBusConnection bus_{QString()};
  QProcess logind_;
  LoopbackHttpServer ntfy_{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{200, {}, "ok"}; }};
  QStringList toasts_;
  int reveals_ = 0;
  int wakesHeard_ = 0;  // resumes the watch's observer was told of
};

TEST_F(WindowAlarmBusTest, AnArmedAlarmGoesOutOnEveryChosenChannelOnce) {
  auto watch = makeWatch();
  EXPECT_EQ(watch->channels(), (MegaphoneChannels{true, true, true, false, false}));
  const QDateTime reset = QDateTime::currentDateTimeUtc().addSecs(3);
  watch->setLastKnownResetAt(reset);
  watch->armIfPending();
  ASSERT_TRUE(watch->armedResetAt());
  EXPECT_TRUE(testenv::waitUntil([&] { return !toasts_.isEmpty(); }));
  EXPECT_EQ(toasts_.value(0), localizedFormat("Megaphone Armed Toast", {clockOf(reset)}));
  EXPECT_TRUE(toasts_.value(0).contains(clockOf(reset)));

  const QString message = localizedFormat("Megaphone Fired Message", {clockOf(reset)});
  ASSERT_TRUE(testenv::waitUntil([&] { return !watch->armedResetAt(); }, testenv::kSlowWait));
  EXPECT_GE(QDateTime::currentDateTimeUtc(), reset);
  ASSERT_TRUE(testenv::waitUntil([&] { return daemon_.notifyCalls().size() == 1 && ntfy_.requests().size() == 1; }));
  EXPECT_EQ(daemon_.notifyCalls()[0].summary, localized("Megaphone Native Title"));
  EXPECT_EQ(daemon_.notifyCalls()[0].body, message);
  EXPECT_EQ(ntfy_.requests()[0].path, "/alarm-topic");
  EXPECT_EQ(ntfy_.requests()[0].body, message.toUtf8());
  const QList<AlertEvent> events = AlertCenter(nullptr).events();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].kind, AlertKind::windowOpened);
  EXPECT_EQ(events[0].message, message);

  // The screen alert: a 10 s success toast whose click opens the cockpit once.
  ASSERT_TRUE(testenv::waitUntil([&] { return Toaster::shared().current() && Toaster::shared().current()->message == message; },
                                 testenv::kSlowWait));
  const Toaster::Item& alert = *Toaster::shared().current();
  EXPECT_EQ(alert.style, Toaster::Style::success);
  EXPECT_EQ(alert.duration, 10.0);
  Toaster::shared().tapCurrent();
  Toaster::shared().tapCurrent();
  EXPECT_EQ(reveals_, 1);

  watch->armIfPending();  // the announced reset again
  EXPECT_FALSE(watch->armedResetAt());
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(daemon_.notifyCalls().size(), 1);
  EXPECT_EQ(ntfy_.requests().size(), 1);
}

TEST_F(WindowAlarmBusTest, AResumePastTheResetFiresAtOnceAndOneBeforeItOnlyWaitsAgain) {
  QDateTime now = QDateTime::currentDateTimeUtc();
  auto watch = makeWatch([&now] { return now; });
  EXPECT_FALSE(watch->observingWake());
  const QDateTime reset = now.addSecs(60);
  watch->setLastKnownResetAt(reset);
  watch->armIfPending();
  ASSERT_TRUE(watch->observingWake());
  int fired = 0;
  QObject::connect(watch.get(), &WindowWatch::fired, [&] { ++fired; });
  // The subscription is made asynchronously: resume until the watch has heard one.
  now = reset.addSecs(-10);
  ASSERT_TRUE(testenv::waitUntil([&] {
    resume();
    return wakesHeard_ > 0;
  }, testenv::kSlowWait));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(watch->armedResetAt(), reset);

  now = reset.addSecs(5);
  ASSERT_TRUE(testenv::waitUntil([&] {
    resume();
    return fired == 1;
  }, testenv::kSlowWait));
  EXPECT_FALSE(watch->armedResetAt());
  EXPECT_FALSE(watch->observingWake());
}

}  // namespace
