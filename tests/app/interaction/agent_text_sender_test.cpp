// The runtime's sender over a real card running the fake agent: a multi-line message is typed
// bracketed and submitted 0.6 s later, and a card that is not there counts nothing.
#include <QElapsedTimer>

#include "card/cockpit_session.h"
#include "interaction/agent_text_sender.h"
#include "store_fixture.h"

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
  EXPECT_EQ(AgentTextSender::send(*store, text, SendDestination::session(card->id())), 1);
  const QByteArray pasted = "\x1b[200~" + text.toUtf8() + "\x1b[201~";
  ASSERT_TRUE(eventually([&] { return agentInput(*card).contains(pasted); }));
  EXPECT_FALSE(agentInput(*card).contains(pasted + "\r")) << "submitted at once";
  ASSERT_TRUE(eventually([&] { return agentInput(*card).contains(pasted + "\r"); }));
  EXPECT_GE(sinceTyped.elapsed(), 550);

  EXPECT_EQ(AgentTextSender::send(*store, text, SendDestination::session(QUuid::createUuid())), 0);
  EXPECT_EQ(AgentTextSender::send(*store, text, SendDestination::group("no-such-group")), 0);
}

}  // namespace
