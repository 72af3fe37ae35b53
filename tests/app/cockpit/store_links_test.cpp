#include "card/cockpit_session.h"
#include "live/session_pipeline.h"
#include "store_fixture.h"
#include "support/transcript_files.h"
#include "cockpit/card_links.h"
#include "cockpit/live_matching.h"

namespace {

class StoreLinksTest : public StoreFixture {};

TEST_F(StoreLinksTest, LinksNeverLoopAndListInCardOrder) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* c = openShell(*store, folder("c"));
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* a = openShell(*store, folder("a"));
  CockpitSession* d = openShell(*store, folder("d"));  // sessions: d, a, b, c
  const QUuid A = a->id(), B = b->id(), C = c->id(), D = d->id();
  using Links = QHash<QUuid, QSet<QUuid>>;

  enum class Op { link, unlink };
  struct Step {
    Op op;
    QUuid from, to;
    bool answer;  // link only
    Links after;
  };
  const Step steps[] = {
      {Op::link, A, A, false, {}},
      {Op::link, A, B, true, {{A, {B}}}},
      {Op::link, B, A, false, {{A, {B}}}},
      {Op::link, A, B, true, {{A, {B}}}},
      {Op::link, B, C, true, {{A, {B}}, {B, {C}}}},
      {Op::link, C, A, false, {{A, {B}}, {B, {C}}}},
      {Op::link, A, C, true, {{A, {B, C}}, {B, {C}}}},
      {Op::link, D, C, true, {{A, {B, C}}, {B, {C}}, {D, {C}}}},
      {Op::unlink, C, A, false, {{A, {B, C}}, {B, {C}}, {D, {C}}}},
      {Op::unlink, D, C, false, {{A, {B, C}}, {B, {C}}}},
  };
  int n = 0;
  for (const Step& step : steps) {
    ++n;
    if (step.op == Op::link)
      EXPECT_EQ(store->links().link(step.from, step.to), step.answer) << "step " << n;
    else
      store->links().unlink(step.from, step.to);
    EXPECT_EQ(store->links().links(), step.after) << "step " << n;
  }
  EXPECT_FALSE(store->links().links().contains(D));
  EXPECT_TRUE(store->links().downstream(D).isEmpty());
  EXPECT_EQ(store->links().downstream(A), (QList<CockpitSession*>{b, c}));
  EXPECT_EQ(store->links().upstream(C), (QList<CockpitSession*>{a, b}));
  EXPECT_TRUE(store->links().upstream(A).isEmpty());

  // A restart starts without links.
  store->terminateAll();
  auto next = makeStore();
  restore(*next);
  EXPECT_TRUE(next->links().links().isEmpty());
}

TEST_F(StoreLinksTest, AnUpstreamAnswerIsRelayedToTheLinkedAgent) {
  setEnv("FAKE_CLAUDE_SOCKET", QByteArray("1"));
  auto store = makeStore();
  restore(*store);
  CockpitSession* a = openAgent(*store, folder("up"));
  CockpitSession* b = openAgent(*store, folder("down"));
  ASSERT_TRUE(a && waitForAgent(*a) && b && waitForAgent(*b));
  ASSERT_TRUE(tick(*store));
  const QString upstream = store->live().resolved().value(a->id()).sessionId;
  ASSERT_FALSE(upstream.isEmpty());
  ASSERT_TRUE(store->links().link(a->id(), b->id()));
  a->terminal()->send(QByteArrayView("question\r"));
  const QString transcript = transcriptPath(a->cwd(), upstream);
  ASSERT_TRUE(eventually([&] { return QFile::exists(transcript); }));
  transcripts::append(transcript, transcripts::assistant(QStringLiteral("2026-12-17T10:00:01.000Z"),
                                                         QStringLiteral("The answer is 42.")));

  SessionPipeline pipeline;
  store->links().connectPipeline(pipeline);
  pipeline.handleStop(upstream, transcript);
  const QString socketLog = testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(b->terminal()->processId());
  ASSERT_TRUE(eventually([&] { return testenv::readFile(socketLog).endsWith('\n'); }));
  const QByteArray logged = testenv::readFile(socketLog);
  EXPECT_EQ(logged.count('\n'), 1);
  const QJsonObject line = QJsonDocument::fromJson(logged).object();
  EXPECT_EQ(line.value(QStringLiteral("priority")).toString(), QStringLiteral("next"));
  const QString content = line.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
  EXPECT_TRUE(content.startsWith(SessionPipeline::header({a->id(), store->cardTitles().cardDisplayName(*a), a->cwd()}))) << content.toStdString();
  EXPECT_TRUE(content.contains(QStringLiteral("\"") + store->cardTitles().cardDisplayName(*a) + QStringLiteral("\"")));
  EXPECT_TRUE(content.endsWith(QStringLiteral("The answer is 42.")));
  const QString upSocket = testenv::home() + QStringLiteral("/.fake-claude/%1.socket").arg(a->terminal()->processId());
  EXPECT_FALSE(QFile::exists(upSocket)) << "nothing goes back upstream";

  // The store gone, the relay finds no cards.
  store.reset();
  EXPECT_TRUE(pipeline.cards().isEmpty());
  EXPECT_TRUE(pipeline.downstream(QUuid::createUuid()).isEmpty());
}

}  // namespace
