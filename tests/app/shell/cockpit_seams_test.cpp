// The agent bridge's cockpit hooks as the shell installs them over a real cockpit store: which of
// its cards are the bridge's targets, and which take typed keys.
#include <QSignalSpy>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"
#include "shell/app_hooks.h"
#include "store_fixture.h"

namespace {

class CockpitSeamsTest : public StoreFixture {
 protected:
  void TearDown() override {
    ChannelClient::setCockpitSeams({}, {});
    StoreFixture::TearDown();
  }
  // Ends a running fake with "/exit 0" and waits until its card has seen it exit.
  static bool exitAgent(CockpitSession& card) {
    card.terminal()->send(QByteArrayView("/exit 0\r"));
    return eventually([&] { return card.state().kind == CockpitSession::State::Kind::exited; });
  }
};

TEST_F(CockpitSeamsTest, OnlyRunningAgentCardsAreTargetsOfTheBridge) {
  auto store = makeStore();
  AppHooks::installCockpitSeams(*store);
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  CockpitSession* exited = openAgent(*store, folder("old"));
  ASSERT_TRUE(exited && waitForAgent(*exited));
  ASSERT_TRUE(exitAgent(*exited));
  CockpitSession* shell = openShell(*store, folder("sh"));
  CockpitSession* drawer = store->drawers().openChildTerminal(*agent);
  CockpitSession::Creation asleep;
  asleep.cwd = folder("later");
  asleep.deferred = true;
  CockpitSession* deferred = addCard(*store, asleep, false);
  ASSERT_EQ(shell->state().kind, CockpitSession::State::Kind::running);
  ASSERT_EQ(drawer->state().kind, CockpitSession::State::Kind::running);

  const QList<AgentTarget> targets = ChannelClient::cockpitTargets();
  ASSERT_EQ(targets.size(), 1);
  EXPECT_EQ(targets.first().id, uuidText(agent->id()));
  EXPECT_EQ(targets.first().id.size(), 36);
  EXPECT_EQ(targets.first().name, agent->requestedName());
  EXPECT_EQ(targets.first().cwd, agent->cwd());
  EXPECT_EQ(targets.first().route, AgentTarget::Route::cockpit(agent->id()));
  // The send-to picker still offers the shell by name.
  ASSERT_TRUE(store->typing().target(shell->id()).has_value());
  EXPECT_EQ(store->typing().target(shell->id())->name, shell->requestedName());
  EXPECT_FALSE(store->typing().target(deferred->id()).has_value());
  EXPECT_FALSE(store->typing().target(exited->id()).has_value());

  // The live session's name, then the transcript's title, win over the requested name.
  amendSessionRecord(agent->terminal()->processId(), {{"name", "live-name"}});
  QSignalSpy titled(&store->cardTitles(), &CardTitles::titlesChanged);
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(ChannelClient::cockpitTargets().value(0).name, QStringLiteral("live-name"));
  ASSERT_TRUE(eventually([&] { return titled.size() >= 1; }));
  const QString sessionId = store->live().resolved().value(agent->id()).sessionId;
  ASSERT_TRUE(testenv::writeFile(transcriptPath(agent->cwd(), sessionId),
                                 "{\"type\":\"user\",\"sessionId\":\"" + sessionId.toUtf8() +
                                     "\"}\n{\"type\":\"summary\",\"summary\":\"Fix the login\",\"leafUuid\":\"u1\"}\n"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(eventually([&] { return ChannelClient::cockpitTargets().value(0).name == QStringLiteral("Fix the login"); }));
  EXPECT_EQ(store->typing().target(agent->id())->name, QStringLiteral("Fix the login"));
  EXPECT_EQ(store->cardTitles().presentedName(*agent), QStringLiteral("Fix the login"));
}

TEST_F(CockpitSeamsTest, TheTypingHookTypesRawIntoRunningCardsOnly) {
  auto store = makeStore();
  AppHooks::installCockpitSeams(*store);
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  CockpitSession* exited = openAgent(*store, folder("old"));
  ASSERT_TRUE(exited && waitForAgent(*exited));
  const pid_t exitedPid = exited->terminal()->processId();
  ASSERT_TRUE(exitAgent(*exited));
  const QByteArray exitedInput = input(exitedPid);
  CockpitSession::Creation asleep;
  asleep.cwd = folder("later");
  asleep.deferred = true;
  CockpitSession* deferred = addCard(*store, asleep, false);

  EXPECT_TRUE(ChannelClient::cockpitType(agent->id(), QStringLiteral("\x1b[Z")));
  EXPECT_TRUE(ChannelClient::cockpitType(agent->id(), QStringLiteral("\r")));
  const auto typed = inputBeforeMarker(*agent);
  ASSERT_TRUE(typed.has_value());
  EXPECT_TRUE(typed->endsWith("\x1b[Z\r")) << typed->toStdString();
  EXPECT_FALSE(typed->contains("\x1b[200~"));

  EXPECT_FALSE(ChannelClient::cockpitType(exited->id(), QStringLiteral("x")));
  EXPECT_FALSE(ChannelClient::cockpitType(deferred->id(), QStringLiteral("x")));
  EXPECT_FALSE(ChannelClient::cockpitType(QUuid::createUuid(), QStringLiteral("x")));
  EXPECT_EQ(input(exitedPid), exitedInput);
  EXPECT_EQ(deferred->state().kind, CockpitSession::State::Kind::starting);

  // Once the store is gone the hooks answer as if no cockpit ran.
  store.reset();
  EXPECT_FALSE(ChannelClient::cockpitType(QUuid::createUuid(), QStringLiteral("x")));
  EXPECT_TRUE(ChannelClient::cockpitTargets().isEmpty());
}

}  // namespace
