#include <QSignalSpy>
#include <QTemporaryDir>

#include "report/session_activity_recorder.h"
#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;

class StoreTickerTest : public StoreFixture {};

TEST_F(StoreTickerTest, TheFirstHolderRestoresAndStartsTheTickerAndLaterOnesOnlyJoin) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "api"}}}}});
  auto store = makeStore();
  QSignalSpy ticker(&store.get()->poll(), &CockpitPoll::tickerChanged);
  QSignalSpy clock(&store.get()->poll(), &CockpitPoll::navigatorClockTickChanged);
  store->poll().acquirePoll(Holder::cockpitWindow);
  EXPECT_TRUE(store->persistence().restored());
  EXPECT_EQ(store->registry().sessions().size(), 1);
  EXPECT_TRUE(store->poll().tickerRunning());
  EXPECT_TRUE(eventually([&] { return clock.count() >= 1; })) << "the first tick runs at once";
  store->poll().acquirePoll(Holder::cockpitWindow);
  store->poll().acquirePoll(Holder::fleetMonitor);
  EXPECT_EQ(ticker.count(), 1);
  EXPECT_EQ(store->registry().sessions().size(), 1);

  // One release removes a holder however often it was acquired; the last one stops the ticker.
  store->poll().releasePoll(Holder::cockpitWindow);
  EXPECT_TRUE(store->poll().tickerRunning());
  store->poll().releasePoll(Holder::fleetMonitor);
  EXPECT_FALSE(store->poll().tickerRunning());
  EXPECT_TRUE(store->poll().pollHolders().isEmpty());
  // A new first holder starts a new ticker, without a second restore.
  store->poll().acquirePoll(Holder::mobileClients);
  EXPECT_TRUE(store->poll().tickerRunning());
  EXPECT_EQ(store->registry().sessions().size(), 1);
}

TEST_F(StoreTickerTest, TheIntervalIsShortWhileSomethingVisibleHoldsThePoll) {
  struct Case {
    QList<Holder> holders;
    double seconds;
  };
  const Case cases[] = {
      {{}, 5.0},
      {{Holder::mobileClients}, 5.0},
      {{Holder::tendrel}, 5.0},
      {{Holder::mobileClients, Holder::fleetMonitor}, 2.0},
      {{Holder::cockpitWindow}, 2.0},
      {{Holder::tendrel, Holder::mobileClients, Holder::cockpitWindow}, 2.0},
  };
  for (const Case& c : cases) {
    CockpitStore store;
    for (const Holder holder : c.holders) store.poll().acquirePoll(holder);
    EXPECT_EQ(store.poll().pollSleepInterval(), c.seconds) << c.holders.size();
    store.terminateAll();
  }
}

TEST_F(StoreTickerTest, SamplesChangeVisiblyBeyondFivePointsOrFiveMebibytes) {
  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  constexpr quint64 mib = 1048576;
  const QHash<QUuid, ProcessSample> base{{a, {100 * mib, 0.12}}};
  struct Case {
    const char* what;
    QHash<QUuid, ProcessSample> to;
    bool visible;
  };
  const Case cases[] = {
      {"same", base, false},
      {"cpu 12 to 16 %", {{a, {100 * mib, 0.16}}}, false},
      {"cpu 12 to 17 %", {{a, {100 * mib, 0.17}}}, true},
      {"cpu 12 to 6 %", {{a, {100 * mib, 0.06}}}, true},
      {"memory + 4.9 MiB", {{a, {100 * mib + quint64(4.9 * mib), 0.12}}}, false},
      {"memory + 5.0 MiB", {{a, {105 * mib, 0.12}}}, true},
      {"memory - 5.0 MiB", {{a, {95 * mib, 0.12}}}, true},
      {"another card", {{b, {100 * mib, 0.12}}}, true},
      {"one card more", {{a, {100 * mib, 0.12}}, {b, {1, 0}}}, true},
      {"no card", {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(LiveMatching::samplesDisplayChanged(base, c.to), c.visible) << c.what;
}

// Pairing goes by process id only: a sleeping card and a shell are not paired, the shell is still
// sampled, and of two session files naming one process the one started earlier wins.
TEST_F(StoreTickerTest, CardsPairByProcessIdAndEveryRunningProcessIsSampled) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "asleep"}}}}});
  auto store = makeStore();
  restore(*store);
  CockpitSession* asleep = store->registry().sessions().at(0);
  CockpitSession* shell = openShell(*store, api);
  CockpitSession* agent = openAgent(*store, api);
  ASSERT_TRUE(shell && agent && waitForAgent(*agent));
  ASSERT_EQ(shell->state().kind, CockpitSession::State::Kind::running);
  const qint32 pid = agent->terminal()->processId();
  QJsonObject older = sessionRecord(pid);
  older.insert("sessionId", "older-start");
  older.insert("startedAt", older.value("startedAt").toDouble() - 5000);
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/.claude/sessions/older.json", QJsonDocument(older).toJson()));

  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->live().resolved().keys(), QList<QUuid>{agent->id()});
  EXPECT_EQ(store->live().resolved().value(agent->id()).sessionId, QStringLiteral("older-start"));
  EXPECT_EQ(store->live().liveSessions().size(), 2);
  EXPECT_TRUE(store->live().samples().contains(shell->id()));
  EXPECT_TRUE(store->live().samples().contains(agent->id()));
  EXPECT_FALSE(store->live().samples().contains(asleep->id()));
  EXPECT_EQ(store->registry().sessionIndex().size(), 3);
}

TEST_F(StoreTickerTest, AMalformedSessionFileLeavesTheCardUnpairedButSampled) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  const qint32 pid = agent->terminal()->processId();
  ASSERT_TRUE(testenv::writeFile(sessionFile(pid), "{\"pid\": " + QByteArray::number(pid) + ", \"sessionId\":"));
  ASSERT_TRUE(tick(*store));
  EXPECT_TRUE(store->live().resolved().isEmpty());
  EXPECT_TRUE(store->live().samples().contains(agent->id()));
}

TEST_F(StoreTickerTest, AnAgentThatExitsRewritesTheFileOnce) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(store->live().resolved().contains(agent->id()));
  const QString session = writtenSlots().at(0).toObject().value("resume").toString();
  EXPECT_FALSE(session.isEmpty());
  const quint64 paired = cockpitInode();

  agent->terminal()->send(QByteArrayView("/exit 0\r"));
  ASSERT_TRUE(eventually([&] { return agent->state().kind == CockpitSession::State::Kind::exited; }));
  ASSERT_TRUE(tick(*store));
  EXPECT_TRUE(store->live().resolved().isEmpty());
  const quint64 unpaired = cockpitInode();
  EXPECT_NE(unpaired, paired);
  EXPECT_EQ(writtenSlots().at(0).toObject().value("resume").toString(), session)
      << "the ended card keeps its conversation";
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(cockpitInode(), unpaired);
}

// The heartbeat and onResolved belong to visible holders, and onResolved fires only on a change.
TEST_F(StoreTickerTest, OnResolvedTellsOfChangesWhileTheCockpitOrMonitorHoldsThePoll) {
  auto store = makeStore();
  int told = 0;
  store->poll().onResolved = [&told] { ++told; };
  store->poll().acquirePoll(Holder::mobileClients);
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(store->live().resolved().contains(agent->id()));
  EXPECT_EQ(told, 0);
  EXPECT_EQ(store->poll().navigatorClockTick(), 0u);

  store->poll().acquirePoll(Holder::fleetMonitor);
  ASSERT_TRUE(tick(*store));
  const quint64 heartbeat = store->poll().navigatorClockTick();
  EXPECT_GE(heartbeat, 1u);
  const int afterIdleTick = told;
  ASSERT_TRUE(tick(*store));
  EXPECT_GT(store->poll().navigatorClockTick(), heartbeat);
  EXPECT_EQ(told, afterIdleTick) << "nothing changed";
  agent->terminal()->send(QByteArrayView("/exit 0\r"));
  ASSERT_TRUE(eventually([&] { return agent->state().kind == CockpitSession::State::Kind::exited; }));
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(told, afterIdleTick + 1);
  EXPECT_TRUE(store->live().times().isEmpty()) << "no activity recorder";
}

// With the recorder assigned, each paired card gets the live totals of its session as the
// recorder answers them at the tick's moment, and a change of them is news for onResolved.
TEST_F(StoreTickerTest, TimesFollowTheRecordersTotalsOfEachPairedCard) {
  QTemporaryDir activityFolder;
  SessionActivityRecorder recorder(activityFolder.path());  // outlives the store
  const QDateTime moment = QDateTime::fromSecsSinceEpoch(1741790410);
  auto store = makeStore();
  store->clock = [moment] { return moment; };
  int told = 0;
  store->poll().onResolved = [&told] { ++told; };
  store->poll().acquirePoll(Holder::cockpitWindow);
  CockpitSession* shell = openShell(*store, folder("api"));
  CockpitSession* agent = openAgent(*store, folder("api"));
  ASSERT_TRUE(shell && agent && waitForAgent(*agent));
  store->live().setActivity(&recorder);
  ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(store->live().resolved().contains(agent->id()));
  EXPECT_TRUE(store->live().times().isEmpty()) << "the recorder has seen no session yet";

  LiveSession live = store->live().resolved().value(agent->id());
  live.status = LiveSession::Status::busy;
  using Mono = ActivitySampler::MonoInstant;
  recorder.observe({live}, {live.pid}, {}, 1741790400, Mono(std::chrono::seconds(0)));
  recorder.observe({live}, {live.pid}, {}, 1741790402, Mono(std::chrono::seconds(2)));
  std::optional<SessionActivityRecorder::TotalsMap> answer;
  QObject receiver;
  recorder.totals(1741790410, &receiver, [&answer](const SessionActivityRecorder::TotalsMap& totals) { answer = totals; });
  ASSERT_TRUE(eventually([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->contains(live.sessionId));

  const int before = told;
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->live().times(), (QHash<QUuid, LiveTotals>{{agent->id(), answer->value(live.sessionId)}}));
  EXPECT_GT(told, before) << "new totals are a change";
  const int settled = told;
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(told, settled) << "the same totals at the same moment are none";
}

}  // namespace
