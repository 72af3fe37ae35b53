// The runtime's sender over a real card running the fake agent: a multi-line message is typed
// bracketed and submitted 0.6 s later, and a card that is not there counts nothing; a group's
// members outside the cockpit get a loopback push through their channel sessions, each counted as
// reached when its push starts (its answer comes after the count is returned).
#include <QElapsedTimer>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "interaction/agent_text_sender.h"
#include "kit/localization_manager.h"
#include "store_fixture.h"
#include "support/loopback_http_server.h"
#include "cockpit/live_matching.h"

namespace {

class AgentTextSenderTest : public StoreFixture {};

TEST_F(AgentTextSenderTest, MultiLineTextIsPastedIntoTheCardThenSubmitted) {
  auto store = makeStore();
  restore(*store);
  setEnv("FAKE_CLAUDE_BRACKETED", QByteArray("1"));
  CockpitSession* card = openAgent(*store, folder("one"));
  ASSERT_TRUE(card && waitForAgent(*card));
  ASSERT_TRUE(eventually([&] { return card->terminal()->surface().bracketedPasteMode(); }));

  const QString shot = QStringLiteral("/home/u/.ambrel/shots/shot-2026-12-19T120000.png");
  const QString text = QStringLiteral("what is this\n\nScreenshot of my screen: ") + shot;
  QElapsedTimer sinceTyped;
  sinceTyped.start();
  EXPECT_EQ(AgentTextSender::send(store->typing(), text, SendDestination::session(card->id())), 1);
  const QByteArray pasted = "\x1b[200~" + text.toUtf8() + "\x1b[201~";
  ASSERT_TRUE(eventually([&] { return agentInput(*card).contains(pasted); }));
  EXPECT_FALSE(agentInput(*card).contains(pasted + "\r")) << "submitted at once";
  ASSERT_TRUE(eventually([&] { return agentInput(*card).contains(pasted + "\r"); }));
  EXPECT_GE(sinceTyped.elapsed(), 550);

  EXPECT_EQ(AgentTextSender::send(store->typing(), text, SendDestination::session(QUuid::createUuid())), 0);
  EXPECT_EQ(AgentTextSender::send(store->typing(), text, SendDestination::group("no-such-group")), 0);
}

// The rule the count keeps: a channel session counts as reached once its push has started, not
// only the cards that took the text, since the runtime reads 0 as "not sent" and says so before
// any push has answered: a destination of channel sessions alone would always be told it failed.
// A push that then fails says so itself, once per delivery.
TEST_F(AgentTextSenderTest, AChannelSessionCountsAsReachedWhenItsPushStartsNotWhenItAnswers) {
  int status = 200;
  LoopbackHttpServer push([&](const LoopbackHttpServer::Request&) {
    LoopbackHttpServer::Response response;
    response.status = status;
    return response;
  });
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openAgent(*store, folder("api"));
  ASSERT_TRUE(card && waitForAgent(*card));
  startOutsideWithChannel("first-outside", folder("cli"), push.port(), "token-1");
  startOutsideWithChannel("second-outside", folder("cli2"), push.port(), "token-2");
  QList<LiveSession> members;
  ASSERT_TRUE(tickUntil(*store, [&] {
    members = {store->live().resolved().value(card->id())};
    for (const LiveSession& live : store->live().liveSessions())
      if (live.sessionId.endsWith("-outside")) members.append(live);
    return members.size() == 3 && !members[0].sessionId.isEmpty();
  }));
  const WorkGroup pair = store->userStores().groups.create("pair", {members[0], members[1]});
  ToastLog toasts;
  const QString cannotSend = localized("Cannot Send To Claude Code");
  // A later push on the same stand-in: its answer comes after those of the pushes before it.
  const auto settled = [&] {
    std::optional<bool> done;
    ChannelClient::push("sentinel", push.port(), QStringLiteral("token-1"), [&](bool ok) { done = ok; });
    return eventually([&] { return done.has_value(); });
  };

  // One card and one channel session: both counted at once, the push carrying the session's token.
  EXPECT_EQ(AgentTextSender::send(store->typing(), "to the pair", SendDestination::group(pair.id)), 2);
  ASSERT_TRUE(eventually([&] { return agentInput(*card).contains("to the pair"); }));
  ASSERT_TRUE(eventually([&] { return push.requests().size() == 1; }));
  const LoopbackHttpServer::Request pushed = push.requests().first();
  EXPECT_EQ(pushed.method, "POST");
  EXPECT_EQ(pushed.path, "/push");
  EXPECT_EQ(pushed.body, "to the pair");
  const QString token = QString::fromUtf8(pushed.headers.value("x-zb-token"));
  EXPECT_TRUE(token == "token-1" || token == "token-2") << token.toStdString();
  ASSERT_TRUE(settled());
  EXPECT_FALSE(toasts.contains(cannotSend));

  // Channel sessions alone: reached as their pushes start, before any has answered.
  const WorkGroup outside = store->userStores().groups.create("outside", {members[2]});
  EXPECT_EQ(AgentTextSender::send(store->typing(), "to the outside", SendDestination::group(outside.id)), 1);
  ASSERT_TRUE(eventually([&] { return push.requests().size() == 3; }));  // the sentinel was the second
  EXPECT_EQ(push.requests().last().body, "to the outside");
  ASSERT_TRUE(settled());
  EXPECT_FALSE(toasts.contains(cannotSend));

  // Two channel sessions answering 500: still counted, and told once for the delivery.
  status = 500;
  const WorkGroup trio = store->userStores().groups.create("trio", members);  // a session is in one group
  EXPECT_EQ(AgentTextSender::send(store->typing(), "to the trio", SendDestination::group(trio.id)), 3);
  ASSERT_TRUE(eventually([&] { return push.requests().size() == 6 && toasts.contains(cannotSend); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(toasts.messages.count(cannotSend), 1) << toasts.messages.join(" | ").toStdString();
}

}  // namespace
