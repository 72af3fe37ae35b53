// The native notifier against python3-dbusmock's notification daemon on a private bus: what is
// posted, clicks and closings, the kept actions, refusals, and buses without the server.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include "support/notification_daemon_mock.h"
#include "platform/dbus/desktop_notifications.h"
#include "alerts/native_notifier.h"
#include "vault/env_redactor.h"
#include "support/test_env.h"

namespace {

const QString kSecret = QStringLiteral("tok_8c1f42ab77d9");

class NativeNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvRedactor::updateSecrets({kSecret});
    connectionName_ = QStringLiteral("notifier-") + QUuid::createUuid().toString(QUuid::Id128);
  }
  void TearDown() override {
    notifier_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
    EnvRedactor::updateSecrets({});
  }
  // A notifier on the mock's bus, counting how often it brings the app forward.
  NativeNotifier& notifierOn(const NotificationDaemonMock& mock) {
    notifier_ = std::make_unique<NativeNotifier>();
    notifier_->useBus(mock.connect(connectionName_));
    notifier_->activate = [this] { ++activations_; };
    return *notifier_;
  }
  static bool waitForNotifies(const NotificationDaemonMock& mock, qsizetype count) {
    return testenv::waitUntil([&] { return mock.notifyCalls().size() >= count; });
  }
  // The server has answered the last Notify (they are answered in order).
  static bool waitForAnswers(const NativeNotifier& notifier) {
    return testenv::waitUntil([&] { return notifier.serverId(notifier.lastPostedId()).has_value(); });
  }
  // Lets signals already on their way arrive.
  static void settle() { testenv::waitUntil([] { return false; }, std::chrono::milliseconds(300)); }

  std::unique_ptr<NativeNotifier> notifier_;
  QString connectionName_;
  int activations_ = 0;
};

TEST_F(NativeNotifierTest, PostsMaskedTextsEscapedForAMarkupServer) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start()) << mock.address().toStdString();
  NativeNotifier& notifier = notifierOn(mock);
  notifier.send("Build", "key " + kSecret + " <b>done</b> & more");
  notifier.send("deploy " + kSecret + " done", "plain");
  ASSERT_TRUE(waitForNotifies(mock, 2));
  const QList<NotificationDaemonMock::NotifyCall> calls = mock.notifyCalls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].appName, "Ambrel");
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[0].icon, "");
  EXPECT_EQ(calls[0].summary, "Build");
  EXPECT_EQ(calls[0].body, "key •••• &lt;b&gt;done&lt;/b&gt; &amp; more");
  EXPECT_EQ(calls[0].actions, (QStringList{"default", ""}));
  EXPECT_EQ(calls[0].hints, (QVariantMap{{"sound-name", "message-new-instant"}}));
  EXPECT_EQ(calls[0].timeout, -1);
  EXPECT_EQ(calls[1].summary, "deploy •••• done");
}

TEST_F(NativeNotifierTest, APlainTextServerGetsTheBodyUnescaped) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start(R"({"capabilities": "body"})"));
  notifierOn(mock).send("Build", "key " + kSecret + " <b>done</b> & more");
  ASSERT_TRUE(waitForNotifies(mock, 1));
  EXPECT_EQ(mock.notifyCalls().constFirst().body, "key •••• <b>done</b> & more");
}

TEST_F(NativeNotifierTest, AClickRunsTheActionOnceAndEveryClickActivates) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start());
  NativeNotifier& notifier = notifierOn(mock);
  int runs = 0;
  notifier.send("Done", "api", [&] { ++runs; });
  ASSERT_TRUE(waitForNotifies(mock, 1));
  ASSERT_TRUE(waitForAnswers(notifier));
  mock.click(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 1; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(notifier.pendingTapIds().isEmpty());
  mock.click(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 2; }));
  EXPECT_EQ(runs, 1);
}

TEST_F(NativeNotifierTest, ADismissalDropsTheActionAndOtherClosingsKeepIt) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start());
  NativeNotifier& notifier = notifierOn(mock);
  int runs = 0;
  notifier.send("One", "expires", [&] { ++runs; });
  notifier.send("Two", "dismissed", [&] { runs += 10; });
  ASSERT_TRUE(waitForNotifies(mock, 2));
  ASSERT_TRUE(waitForAnswers(notifier));
  ASSERT_EQ(notifier.pendingTapIds().size(), 2);
  const QString second = notifier.pendingTapIds()[1];
  mock.close(1, 1);
  mock.close(2, 2);
  ASSERT_TRUE(testenv::waitUntil([&] { return notifier.pendingTapIds().size() == 1; }));
  EXPECT_FALSE(notifier.pendingTapIds().contains(second));
  mock.click(2);
  mock.click(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 2; }));
  EXPECT_EQ(runs, 1) << "the expired one still runs; the dismissed one only activates";
}

TEST_F(NativeNotifierTest, SignalsFromAnotherConnectionOrForUnknownIdsDoNothing) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start());
  NativeNotifier& notifier = notifierOn(mock);
  int runs = 0;
  notifier.send("Done", "api", [&] { ++runs; });
  notifier.send("Other", "web");
  ASSERT_TRUE(waitForNotifies(mock, 2));
  ASSERT_TRUE(waitForAnswers(notifier));
  const QString impostorName = QStringLiteral("impostor-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    QDBusConnection impostor = mock.connect(impostorName);
    ASSERT_TRUE(impostor.isConnected());
    for (const char* name : {"ActionInvoked", "NotificationClosed"}) {
      QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
      if (QByteArray(name) == "ActionInvoked")
        signal << 1u << QStringLiteral("default");
      else
        signal << 1u << 2u;
      ASSERT_TRUE(impostor.send(signal));
    }
  }
  QDBusConnection::disconnectFromBus(impostorName);
  mock.click(77);  // not ours
  settle();
  EXPECT_EQ(activations_, 0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(notifier.pendingTapIds().size(), 1);
  // The one without an action only brings the app forward.
  mock.click(2);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 1; }));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(notifier.pendingTapIds().size(), 1);
}

TEST_F(NativeNotifierTest, ThirtyThreeActionsKeepTheLatestThirtyTwo) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start());
  NativeNotifier& notifier = notifierOn(mock);
  QList<int> ran;
  for (int i = 1; i <= 33; ++i) notifier.send("n", QString::number(i), [&ran, i] { ran << i; });
  EXPECT_EQ(notifier.pendingTapIds().size(), 32);
  ASSERT_TRUE(waitForNotifies(mock, 33));
  ASSERT_TRUE(waitForAnswers(notifier));
  mock.click(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 1; }));
  EXPECT_TRUE(ran.isEmpty()) << "the oldest action was evicted";
  mock.click(2);
  ASSERT_TRUE(testenv::waitUntil([&] { return activations_ == 2; }));
  EXPECT_EQ(ran, QList<int>{2});
}

TEST_F(NativeNotifierTest, ARefusedNotifyDropsItsAction) {
  NotificationDaemonMock mock;
  ASSERT_TRUE(mock.start());
  ASSERT_TRUE(mock.replaceMethod("Notify", "susssasa{sv}i", "u",
                                 "raise dbus.exceptions.DBusException('refused', name='org.freedesktop.DBus.Error.Failed')"));
  NativeNotifier& notifier = notifierOn(mock);
  notifier.send("Done", "api", [] {});
  EXPECT_EQ(notifier.pendingTapIds().size(), 1);
  EXPECT_TRUE(testenv::waitUntil([&] { return notifier.pendingTapIds().isEmpty(); }));
}

TEST_F(NativeNotifierTest, AuthorizationFollowsTheServerAndABusWithoutItAnswersAtOnce) {
  auto authorization = [](NativeNotifier& notifier) {
    std::optional<PermState> answer;
    QElapsedTimer timer;
    timer.start();
    notifier.authorization([&](PermState state) { answer = state; });
    testenv::waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(20));
    EXPECT_LT(timer.elapsed(), 10000) << "waited for the bus's 25 s timeout";
    return answer;
  };
  {
    NotificationDaemonMock mock;
    ASSERT_TRUE(mock.start());
    EXPECT_EQ(authorization(notifierOn(mock)), PermState::granted);
  }
  QDBusConnection::disconnectFromBus(connectionName_);
  {
    NotificationDaemonMock empty;  // a bus without the server
    ASSERT_FALSE(empty.address().isEmpty());
    NativeNotifier& notifier = notifierOn(empty);
    EXPECT_EQ(authorization(notifier), PermState::denied);
    QElapsedTimer timer;
    timer.start();
    notifier.send("Done", "api", [] {});
    EXPECT_LT(timer.elapsed(), 5000) << "send does not wait for the bus";
    EXPECT_TRUE(testenv::waitUntil([&] { return notifier.pendingTapIds().isEmpty(); }, std::chrono::seconds(5)));
  }
  QDBusConnection::disconnectFromBus(connectionName_);
  {
    // A server the bus can start counts as there.
    const QString services = testenv::home() + "/bus-services";
    ASSERT_TRUE(testenv::writeFile(services + "/org.freedesktop.Notifications.service",
                                   "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/false\n"));
    NotificationDaemonMock activatable(services);
    EXPECT_EQ(authorization(notifierOn(activatable)), PermState::granted);
  }
  QDBusConnection::disconnectFromBus(connectionName_);
  {
    NativeNotifier noBus;
    std::optional<PermState> answer;
    noBus.authorization([&](PermState state) { answer = state; });
    EXPECT_FALSE(answer) << "answered through the event loop";
    ASSERT_TRUE(testenv::waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(1)));
    EXPECT_EQ(*answer, PermState::denied);
    noBus.useBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), connectionName_ + "-dead"));
    answer.reset();
    noBus.authorization([&](PermState state) { answer = state; });
    ASSERT_TRUE(testenv::waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(1)));
    EXPECT_EQ(*answer, PermState::denied);
    int runs = 0;
    noBus.send("Done", "api", [&] { ++runs; });
    EXPECT_TRUE(noBus.pendingTapIds().isEmpty());
    QDBusConnection::disconnectFromBus(connectionName_ + "-dead");
  }
}

}  // namespace
