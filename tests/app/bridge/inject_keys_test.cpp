#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "bridge/channel_client.h"
#include "inject_listener.h"
#include "kit/background_call.h"
#include "kit/paths.h"
#include "support/test_env.h"

namespace {

using Clock = std::chrono::steady_clock;

QString socketPath(const char* name) {
  QDir().mkpath(Paths::stateDirectory());
  return Paths::stateFile(QStringLiteral("inject-%1.sock").arg(QLatin1String(name)));
}

AgentTarget channelTarget(std::optional<QString> inject) {
  ChannelSession s;
  s.instance = QStringLiteral("inst");
  s.inject = std::move(inject);
  return AgentTarget{s.instance, {}, {}, AgentTarget::Route::channel(s), {}};
}

class InjectKeysTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ChannelClient::setCockpitSeams({}, {});
    testenv::waitUntil([] { return BackgroundCall::running.load() == 0; });
  }
};

TEST_F(InjectKeysTest, TheTextAndItsReturnArriveOnOneConnection) {
  InjectListener launcher(socketPath("one"));
  ASSERT_TRUE(launcher.listening());
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("hi"), socketPath("one"), false, true));
  ASSERT_TRUE(testenv::waitUntil([&] { return launcher.connections().size() == 1; }));
  EXPECT_EQ(launcher.connections()[0].bytes, QByteArray("hi\r"));
  // Escape sequences pass unchanged, and through a channel target the same way.
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("\u001b[Zé"), channelTarget(socketPath("one")), false, false));
  ASSERT_TRUE(testenv::waitUntil([&] { return launcher.connections().size() == 2; }));
  EXPECT_EQ(launcher.connections()[1].bytes, QByteArray("\x1b[Z\xc3\xa9"));
}

TEST_F(InjectKeysTest, ConfirmSendsALoneReturnOnASecondConnectionLater) {
  InjectListener launcher(socketPath("two"));
  ASSERT_TRUE(launcher.listening());
  // The listener may take the text's connection late; the Return's cannot come before the delay
  // has run from the call that sent the text.
  const auto called = Clock::now();
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("hi"), socketPath("two"), true, false));
  ASSERT_TRUE(testenv::waitUntil([&] { return launcher.connections().size() == 2; }, testenv::kSlowWait));
  const auto connections = launcher.connections();
  EXPECT_EQ(connections[0].bytes, QByteArray("hi"));
  EXPECT_EQ(connections[1].bytes, QByteArray("\r"));
  EXPECT_GE(std::chrono::duration<double>(connections[1].acceptedAt - called).count(), 0.55);
  const double gap = std::chrono::duration<double>(connections[1].acceptedAt - connections[0].acceptedAt).count();
  EXPECT_LT(gap, 10.0);  // the timer's lateness on a loaded machine is not the point here
}

TEST_F(InjectKeysTest, FailuresSendNothing) {
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("hi"), socketPath("nobody"), true, true));
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("hi"), QStringLiteral("/tmp/") + QString(120, u'x'), false, true));
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("hi"), channelTarget(std::nullopt), false, true));
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("hi"), QString(), false, true));
}

TEST_F(InjectKeysTest, ALauncherThatNeverReadsCostsAtMostTheDeadline) {
  InjectListener launcher(socketPath("stuck"), true);
  ASSERT_TRUE(launcher.listening());
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(10);
  QElapsedTimer clock;
  clock.start();
  // Far more than a socket buffer holds.
  const bool delivered = ChannelClient::injectKeys(QString(8 * 1024 * 1024, u'a'), socketPath("stuck"), false, false);
  const qint64 took = clock.elapsed();
  EXPECT_FALSE(delivered);
  EXPECT_GE(took, 900);
  EXPECT_LT(took, 3000);
  EXPECT_GE(ticks, 10) << "the main thread's timers stopped while it waited";
  std::printf("never-reading launcher: returned after %lld ms, %d ticks of a 10 ms timer\n", took, ticks);
}

TEST_F(InjectKeysTest, CockpitCardsAreTypedWithTheirReturns) {
  const QUuid card = QUuid::createUuid();
  QList<QPair<Clock::time_point, QString>> typed;
  bool running = true;
  ChannelClient::setCockpitSeams({}, [&](const QUuid& id, const QString& text) {
    if (id != card || !running) return false;
    typed.append({Clock::now(), text});
    return true;
  });
  const AgentTarget target{card.toString(QUuid::WithoutBraces).toUpper(), {}, {}, AgentTarget::Route::cockpit(card), {}};
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("/model"), target, true, true));
  ASSERT_EQ(typed.size(), 1);
  EXPECT_EQ(typed[0].second, QStringLiteral("/model\r"));
  ASSERT_TRUE(testenv::waitUntil([&] { return typed.size() == 2; }));
  EXPECT_EQ(typed[1].second, QStringLiteral("\r"));
  EXPECT_GE(std::chrono::duration<double>(typed[1].first - typed[0].first).count(), 0.55);

  running = false;
  EXPECT_FALSE(ChannelClient::injectKeys(QStringLiteral("x"), target, true, false));
  EXPECT_EQ(typed.size(), 2);
}

}  // namespace
