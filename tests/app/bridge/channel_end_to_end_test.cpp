// A real channel session: the launcher (`ferrule launch`) with the fake agent under a terminal of
// the test's own, read by the app's registry reader, pushed to through its endpoint and typed
// into through its inject socket.
#include <QDir>
#include <gtest/gtest.h>

#include "bridge/channel_client.h"
#include "bridge/channel_registry.h"
#include "kit/background_call.h"
#include "launcher_fixture.h"
#include "pty_session.h"
#include "support/test_env.h"

namespace {

std::optional<bool> pushAndWait(const QString& text, qint64 port, const QString& token) {
  std::optional<bool> outcome;
  ChannelClient::push(text, port, token, [&](bool ok) { outcome = ok; });
  testenv::waitUntil([&] { return outcome.has_value(); }, testenv::kSlowWait);
  return outcome;
}

TEST(ChannelEndToEnd, TheRegistryListsALaunchedSessionThatTakesPushesAndKeys) {
  LauncherFixture fixture;
  PtySession terminal({testenv::binary("ferrule").toStdString(), "launch"}, fixture.folder, fixture.environment());
  ASSERT_TRUE(terminal.waitForScreen("fake-claude ready")) << terminal.screen();
  const QString state = QString::fromStdString(fixture.home) + QStringLiteral("/.ambrel");
  const QString folder = state + QStringLiteral("/sessions");

  QList<ChannelSession> live;
  ASSERT_TRUE(testenv::waitUntil([&] {
    live = ChannelRegistry::live(folder, state);
    return live.size() == 1;
  }, testenv::kSlowWait)) << fixture.serverErrors();
  const ChannelSession session = live.first();
  EXPECT_EQ(session.cwd, QString::fromStdString(fixture.folder));
  EXPECT_EQ(session.name, QStringLiteral("proj"));
  ASSERT_TRUE(session.token && session.inject);
  EXPECT_TRUE(ChannelRegistry::isOwnInjectSocket(*session.inject, state));
  EXPECT_GT(session.port, 0);

  EXPECT_EQ(pushAndWait(QStringLiteral("hello from the app"), session.port, *session.token), true);
  EXPECT_TRUE(testenv::waitUntil([&] {
    return fixture.serverOutput().find("\"content\":\"hello from the app\"") != std::string::npos;
  })) << fixture.serverOutput();
  EXPECT_EQ(pushAndWait(QStringLiteral("wrong"), session.port, QStringLiteral("not-the-token")), false);
  EXPECT_EQ(fixture.serverOutput().find("\"content\":\"wrong\""), std::string::npos);

  // Through the target, as the app's own routes call it.
  const AgentTarget target{session.instance, session.name, session.cwd, AgentTarget::Route::channel(session),
                           session.startedAt};
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("hi"), target, false, true));
  ASSERT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput() == "hi\r"; })) << fixture.fakeInput();
  EXPECT_TRUE(ChannelClient::injectKeys(QStringLiteral("ok"), target, true, false));
  ASSERT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput() == "hi\rok\r"; }, testenv::kSlowWait))
      << fixture.fakeInput();
  testenv::waitUntil([] { return BackgroundCall::running.load() == 0; });

  terminal.type("/exit 0\r");
  EXPECT_EQ(terminal.waitForExit(), 0);
  // Its record goes with it; a later read finds nothing.
  EXPECT_TRUE(testenv::waitUntil([&] { return ChannelRegistry::live(folder, state).isEmpty(); }));
}

}  // namespace
