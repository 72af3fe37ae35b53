#include <QCoreApplication>

#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/cache/cache_probes.h"
#include "cockpit/cache/card_bottles.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;

// A card supervised, unstarted unless asked, paired with an idle (or working) live session.
class StoreKeepWarmTest : public StoreFixture {
 protected:
  CockpitSession* paired(CockpitStore& store, const QString& sessionId, bool supervised = true, bool working = false,
                         bool start = false) {
    CockpitSession::Creation creation;
    creation.cwd = folder(QStringLiteral("w"));
    creation.name = sessionId;
    if (supervised) creation.ambrel = AmbrelConfig::standard();
    CockpitSession* card = addCard(store, creation, start);
    QHash<QUuid, LiveSession> resolved = store.live().resolved();
    LiveSession live;
    live.sessionId = sessionId;
    if (working) live.status = LiveSession::Status::busy;
    resolved.insert(card->id(), live);
    CockpitStoreProbe::setResolved(store, resolved);
    CockpitStoreProbe::indexCards(store);
    return card;
  }

  // A bar armed `age` seconds before `now`, with a priced model and a warm prefix.
  static void warmBar(CockpitSession& card, const QDateTime& now, double age, qint64 prefix = 42000, double ttl = 300) {
    CacheBar bar;
    bar.armedAt = now.addMSecs(qint64(-age * 1000));
    bar.ttl = ttl;
    bar.ttlKnown = true;
    bar.prefixTokens = prefix;
    bar.model = QStringLiteral("claude-opus-5");
    card.setCacheBar(bar);
  }

  static TendrelContext::Profiles profilesWithFloor(qint64 floor) {
    TendrelContext::Profiles profiles;
    for (const auto& [path, prefix] : {std::pair{"/p1", floor}, std::pair{"/p2", floor + 500}, std::pair{"/p3", floor + 900}})
      profiles.insert(path, ProjectContextProfile{.projectPath = path, .firstPrefix = prefix, .medianTurns = 4, .sessions = 1});
    return profiles;
  }
};

// The keep-warm decision for one idle supervised card; a decision to feed an unstarted card ends
// in the refusal state.
TEST_F(StoreKeepWarmTest, DecisionTable) {
  struct Case {
    const char* what;
    double age;  // seconds since the bar was armed
    qint64 prefix;
    int bottlesUsed;
    int strikes;
    std::optional<double> pingAgo;
    bool workingCompanion;
    std::optional<qint64> floor;
    const char* state;
  };
  const Case cases[] = {
      {"remaining 30.0 s feeds", 270, 42000, 0, 0, std::nullopt, false, std::nullopt, "falhouAoEnviar"},
      {"remaining 30.5 s holds", 269.5, 42000, 0, 0, std::nullopt, false, std::nullopt, "hold"},
      {"remaining 0 has expired", 300, 42000, 0, 0, std::nullopt, false, std::nullopt, "expired"},
      {"the third ping may still go", 280, 42000, 2, 0, std::nullopt, false, std::nullopt, "falhouAoEnviar"},
      {"three pings exhaust the absence", 280, 42000, 3, 0, std::nullopt, false, std::nullopt, "exhausted"},
      {"one strike still allows a ping", 280, 42000, 0, 1, std::nullopt, false, std::nullopt, "falhouAoEnviar"},
      {"two strikes switch pings off", 280, 42000, 0, 2, std::nullopt, false, std::nullopt, "detectorDesligou"},
      {"a ping 29 s in flight waits", 280, 42000, 0, 0, 29, false, std::nullopt, "emVoo"},
      {"a ping 31 s in flight is decided again", 280, 42000, 0, 0, 31, false, std::nullopt, "falhouAoEnviar"},
      {"floor 900 leaves 100 at risk: worth it", 280, 1000, 0, 0, std::nullopt, true, 900, "falhouAoEnviar"},
      {"floor 915 leaves 85 at risk: not worth it", 280, 1000, 0, 0, std::nullopt, true, 915, "notWorth"},
      {"no companion: the floor is ignored", 280, 1000, 0, 0, std::nullopt, false, 915, "falhouAoEnviar"},
      {"no prefix is unknown", 280, 0, 0, 0, std::nullopt, false, std::nullopt, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = makeStore();
    const QDateTime now = QDateTime::currentDateTime();
    store->clock = [now] { return now; };
    if (c.floor) CockpitStoreProbe::setContextProfiles(*store, profilesWithFloor(*c.floor));
    if (c.workingCompanion) paired(*store, QStringLiteral("busy"), false, true);
    CockpitSession* card = paired(*store, QStringLiteral("S"));
    warmBar(*card, now, c.age, c.prefix);
    card->setBottlesUsed(c.bottlesUsed);
    card->setBottleStrikes(c.strikes);
    if (c.pingAgo) card->setBottleInFlightSince(now.addMSecs(qint64(-*c.pingAgo * 1000)));
    CockpitStoreProbe::feedBottles(*store);
    EXPECT_EQ(store->bottles().bottleState().value(card->id()), QString::fromUtf8(c.state));
    EXPECT_EQ(card->bottlesUsed(), c.bottlesUsed);  // a refused ping counts nothing
  }
}

TEST_F(StoreKeepWarmTest, UnsupervisedAndWorkingCardsAreNeverPinged) {
  auto store = makeStore();
  const QDateTime now = QDateTime::currentDateTime();
  CockpitSession* off = paired(*store, QStringLiteral("off"), false);
  CockpitSession* busy = paired(*store, QStringLiteral("busy"), true, true);
  warmBar(*off, now, 280);
  warmBar(*busy, now, 280);
  CockpitStoreProbe::feedBottles(*store);
  EXPECT_FALSE(store->bottles().bottleState().contains(off->id()));
  EXPECT_EQ(store->bottles().bottleState().value(busy->id()), QStringLiteral("trabalhando"));
}

// A running supervised agent gets the ping typed and submitted, and the danger toast names it.
TEST_F(StoreKeepWarmTest, DueRunningCardIsPingedWithAToast) {
  ToastLog toasts;
  auto store = makeStore();
  CockpitSession* card = paired(*store, QStringLiteral("S"), true, false, true);
  ASSERT_TRUE(waitForAgent(*card));
  // Due only between 270 and 300 s after the arming: the store's clock stands still meanwhile.
  const QDateTime now = QDateTime::currentDateTime();
  store->clock = [now] { return now; };
  warmBar(*card, now, 280);
  CockpitStoreProbe::feedBottles(*store);
  EXPECT_EQ(store->bottles().bottleState().value(card->id()), QStringLiteral("feed"));
  EXPECT_EQ(card->bottlesUsed(), 1);
  EXPECT_TRUE(card->bottleInFlightSince().has_value());
  EXPECT_TRUE(eventually([&] { return agentInput(*card).contains("Responda apenas: pong\r"); }));
  EXPECT_TRUE(eventually([&] { return toasts.contains(QStringLiteral("S")) && toasts.contains(QStringLiteral("1 of 3")); }));
  // The next tick waits for the answer.
  CockpitStoreProbe::feedBottles(*store);
  EXPECT_EQ(store->bottles().bottleState().value(card->id()), QStringLiteral("emVoo"));
}

TEST_F(StoreKeepWarmTest, TendrelHoldFollowsWarmSupervisedCards) {
  struct Case {
    const char* what;
    bool supervised;
    bool paired;
    int strikes;
    bool invalidated;
    double age;  // seconds since armed; a 300 s window is cold from 300
    bool holds;
  };
  const Case cases[] = {
      {"supervised, warm", true, true, 0, false, 10, true},
      {"supervised, never armed", true, true, 0, false, -1, true},
      {"two strikes", true, true, 2, false, 10, false},
      {"invalidated", true, true, 0, true, 10, false},
      {"cold", true, true, 0, false, 301, false},
      {"unsupervised", false, true, 0, false, 10, false},
      {"no live session", true, false, 0, false, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = makeStore();
    CockpitSession::Creation lone;
    lone.cwd = folder("w");
    lone.name = "S";
    lone.ambrel = AmbrelConfig::standard();
    CockpitSession* card = c.paired ? paired(*store, QStringLiteral("S"), c.supervised) : addCard(*store, lone, false);
    if (c.age >= 0) warmBar(*card, QDateTime::currentDateTime(), c.age);
    card->setBottleStrikes(c.strikes);
    if (c.invalidated) {
      CacheBar bar = card->cacheBar();
      bar.invalidatedBy = QStringLiteral("/clear");
      card->setCacheBar(bar);
    }
    CockpitStoreProbe::syncTendrelPoll(*store);
    EXPECT_EQ(store->poll().pollHolders().contains(Holder::tendrel), c.holds);
    if (!c.holds) continue;
    // The only counting card going cold gives the holder back.
    warmBar(*card, QDateTime::currentDateTime(), 400);
    CockpitStoreProbe::syncTendrelPoll(*store);
    EXPECT_FALSE(store->poll().pollHolders().contains(Holder::tendrel));
  }
}

TEST_F(StoreKeepWarmTest, ContextAuditNeedsAFirstPrefixAModelAndAProfileWithTurns) {
  auto store = makeStore();
  CockpitSession* card = paired(*store, QStringLiteral("S"));
  warmBar(*card, QDateTime::currentDateTime(), 10);
  TendrelContext::Profiles profiles = profilesWithFloor(900);
  EXPECT_FALSE(store->context().contextAudit(*card));  // no first prefix yet
  CacheBar bar = card->cacheBar();
  bar.freshPrefixTokens = 1500;
  card->setCacheBar(bar);
  EXPECT_FALSE(store->context().contextAudit(*card));  // no profile for the folder
  profiles.insert(card->cwd(), ProjectContextProfile{.projectPath = card->cwd(), .firstPrefix = 1500, .medianTurns = 0, .sessions = 2});
  CockpitStoreProbe::setContextProfiles(*store, profiles);
  EXPECT_FALSE(store->context().contextAudit(*card));  // a median of 0 turns
  profiles[card->cwd()].medianTurns = 6;
  CockpitStoreProbe::setContextProfiles(*store, profiles);
  EXPECT_TRUE(store->context().contextAudit(*card));
}

// The probe's throttle, its stored path and the skip it records.
TEST_F(StoreKeepWarmTest, ProbesThrottleEachCardAndStorePaths) {
  const QString cwd = folder(QStringLiteral("w"));
  const QString path = writeTranscript(cwd, QStringLiteral("S"));
  auto store = makeStore();
  QDateTime now = QDateTime::currentDateTime();
  store->clock = [&] { return now; };
  CockpitSession* busy = paired(*store, QStringLiteral("S"), true, true);
  CockpitSession* lost = paired(*store, QStringLiteral("nowhere"));
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(busy->id()), now);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(lost->id()), now);  // skipped, still throttled
  EXPECT_EQ(store->probes().probeSkip().value(lost->id()), QStringLiteral("semCaminho"));
  ASSERT_TRUE(eventually([&] { return store->probes().transcriptPaths().value(busy->id()) == path; }));

  const QDateTime probed = now;
  now = probed.addSecs(9);
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(busy->id()), probed);  // a working card waits 10 s
  now = probed.addSecs(10);
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(busy->id()), now);
  now = probed.addSecs(29);
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(lost->id()), probed);  // an idle card waits 30 s
}

// While one batch reads, the next tick's due cards wait for their next interval instead of
// starting a second batch.
TEST_F(StoreKeepWarmTest, SecondProbeBatchIsNotStartedWhileOneReads) {
  const QString cwd = folder(QStringLiteral("w"));
  writeTranscript(cwd, QStringLiteral("first"));
  writeTranscript(cwd, QStringLiteral("second"));
  auto store = makeStore();
  QDateTime now = QDateTime::currentDateTime();
  store->clock = [&] { return now; };
  CockpitSession* first = paired(*store, QStringLiteral("first"));
  CockpitStoreProbe::probeInFlightRequests(*store);
  ASSERT_TRUE(CockpitStoreProbe::probeBatchInFlight(*store));  // its answer is queued, not yet here
  CockpitSession* second = paired(*store, QStringLiteral("second"));
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_EQ(store->probes().lastInFlightProbe().value(second->id()), now);
  ASSERT_TRUE(eventually([&] { return store->probes().transcriptPaths().contains(first->id()); }));
  EXPECT_FALSE(CockpitStoreProbe::probeBatchInFlight(*store));
  QCoreApplication::processEvents();
  EXPECT_FALSE(store->probes().transcriptPaths().contains(second->id()));
  now = now.addSecs(30);
  CockpitStoreProbe::probeInFlightRequests(*store);
  EXPECT_TRUE(eventually([&] { return store->probes().transcriptPaths().contains(second->id()); }));
}

}  // namespace
