#include <QFile>
#include <QJsonDocument>

#include "app/keepawake/keepawake_fakes.h"
#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;

class StorePersistenceTest : public StoreFixture {};

TEST_F(StorePersistenceTest, QuitEndsEveryRunningCardOnceAndWritesTheCardsOnceWhenRestored) {
  const QString gateway = folder("gateway");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", gateway}, {"name", "gw"}, {"vaultIds", QJsonArray{}},
                                                 {"modelChoiceBaseURL", "https://gateway.example"}}}}});
  auto store = makeStore();
  store->poll().acquirePoll(Holder::cockpitWindow);
  CockpitSession* agent = openAgent(*store, folder_);
  ASSERT_TRUE(agent && waitForAgent(*agent));
  const pid_t pid = agent->terminal()->processId();
  EXPECT_EQ(store->live().ourPids(), QSet<qint32>{pid}) << "the restored card sleeps: no process";
  ASSERT_TRUE(ledgerPids().contains(QString::number(pid)));
  const quint64 before = cockpitInode();

  store->terminateAll();
  EXPECT_TRUE(store->registry().terminated());
  EXPECT_FALSE(store->poll().tickerRunning());
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_TRUE(store->live().resolved().isEmpty());
  EXPECT_FALSE(ledgerPids().contains(QString::number(pid))) << "the pid leaves the ledger first";
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  const quint64 written = cockpitInode();
  EXPECT_NE(written, before);

  const QJsonArray slots = writtenSlots();
  ASSERT_EQ(slots.size(), 2);
  const QJsonObject first = slots.at(0).toObject(), second = slots.at(1).toObject();
  EXPECT_EQ(first.value("cwd").toString(), folder_);
  EXPECT_EQ(first.value("localId").toString(), uuidText(agent->id()));
  EXPECT_FALSE(first.contains("program"));
  // An empty vault list and the automatic model with a base URL write none of those keys.
  for (const char* key : {"vaultIds", "modelChoice", "modelChoiceBaseURL", "ambrel", "parentLocalId", "forkFromResume"})
    EXPECT_FALSE(second.contains(QLatin1String(key))) << key;

  // A second quit (the application's own will-terminate) ends nothing and writes nothing again, and
  // neither does a tick that still runs.
  const QByteArray bytes = cockpitBytes();
  store->terminateAll();
  EXPECT_TRUE(tick(*store));
  store->layout().setLayout(CockpitLayout::one);
  EXPECT_EQ(cockpitInode(), written);
  EXPECT_EQ(cockpitBytes(), bytes);
}

TEST_F(StorePersistenceTest, QuitReleasesTheLockTheCreditAndTheirAssertions) {
  keepawaketest::KeepAwakeRig rig;  // outlives the store, which holds its coordinator and guard
  CockpitStore store(std::move(rig.guard), std::move(rig.coordinator));
  store.powerHold().setLocked(true);
  EXPECT_TRUE(store.sleepGuard().isPausedByLock()) << "the store binds the lock to the guard";
  store.sleepGuard().setCredit(600);
  store.terminateAll();
  EXPECT_FALSE(store.powerHold().isLocked());
  EXPECT_FALSE(store.powerHold().isKeepingAwake());
  EXPECT_FALSE(store.sleepGuard().isPausedByLock());
  EXPECT_TRUE(rig.log.contains(QStringLiteral("system release"))) << rig.log.join(", ").toStdString();
}

TEST_F(StorePersistenceTest, AStoreThatNeverRestoredEndsTheProcessesButWritesNothing) {
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, folder_);
  ASSERT_TRUE(agent && waitForAgent(*agent));
  const pid_t pid = agent->terminal()->processId();
  store->terminateAll();
  EXPECT_TRUE(eventually([&] { return reaped(pid); }));
  EXPECT_FALSE(QFile::exists(cockpitPath())) << "cards that were never restored would replace the stored ones";
}

TEST_F(StorePersistenceTest, AChildTerminalNamesItsParentAndANamedCardItsOwnName) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{
                              QJsonObject{{"cwd", api}, {"name", "api"}, {"localId", "P1"}, {"vaultIds", QJsonArray{"vault-1"}}},
                              QJsonObject{{"cwd", api}, {"name", "requested"}, {"program", "shell"}, {"parentLocalId", "P1"}},
                          }}});
  auto store = makeStore();
  store->poll().acquirePoll(Holder::cockpitWindow);
  ASSERT_EQ(store->registry().sessions().size(), 2);
  CockpitSession* parent = store->registry().sessions().at(0);
  parent->setLocalName(QStringLiteral("billing api"));
  store->layout().setLayout(CockpitLayout::four);  // any change that persists
  const QJsonArray slots = writtenSlots();
  ASSERT_EQ(slots.size(), 2);
  EXPECT_EQ(slots.at(0).toObject().value("name").toString(), QStringLiteral("billing api"));
  EXPECT_EQ(slots.at(0).toObject().value("vaultIds").toArray(), QJsonArray{QStringLiteral("vault-1")});
  EXPECT_EQ(slots.at(1).toObject().value("name").toString(), QStringLiteral("requested"));
  EXPECT_EQ(slots.at(1).toObject().value("parentLocalId").toString(), uuidText(parent->id()));
  EXPECT_EQ(slots.at(1).toObject().value("program").toString(), QStringLiteral("shell"));
}

TEST_F(StorePersistenceTest, APairedCardIsWrittenWithItsLiveSessionAndFolder) {
  const QString api = folder("api");
  const QString moved = folder("api/sub");
  writeTranscript(api, QStringLiteral("stored-id"));
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "api"}, {"resume", "stored-id"}}}}});
  auto store = makeStore();
  restore(*store);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* card = store->registry().sessions().first();
  store->restore().wakeIfNeeded(card->id());
  ASSERT_TRUE(waitForAgent(*card));
  // The agent moved to another folder and now runs a session of another id.
  const qint32 pid = card->terminal()->processId();
  QJsonObject record = sessionRecord(pid);
  record.insert("sessionId", "live-id");
  record.insert("cwd", moved);
  writeSessionRecord(pid, record);
  ASSERT_TRUE(tick(*store));
  const QJsonObject slot = writtenSlots().at(0).toObject();
  EXPECT_EQ(slot.value("resume").toString(), QStringLiteral("live-id"));
  EXPECT_EQ(slot.value("cwd").toString(), moved);
}

// A file with layout "four", density 2 and one slot is not written until something changes after
// the restore: not by the store's creation, a card opened before any holder, the restore itself or
// an assignment of the current layout.
TEST_F(StorePersistenceTest, NothingIsWrittenBeforeTheRestoreDuringItOrForAnUnchangedLayout) {
  const QString old = folder("old");
  const QString fresh = folder("fresh");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", old}, {"name", "old"}}}}, {"layout", "four"}, {"density", 2}});
  const QByteArray original = cockpitBytes();
  auto store = makeStore();
  EXPECT_EQ(cockpitBytes(), original);
  CockpitSession* early = openAgent(*store, fresh);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(cockpitBytes(), original);
  store->poll().acquirePoll(Holder::cockpitWindow);  // restores; the first tick comes later
  EXPECT_TRUE(store->persistence().restored());
  EXPECT_EQ(store->layout().layout(), CockpitLayout::four);
  EXPECT_EQ(store->layout().density(), CockpitDensity::five);
  EXPECT_EQ(cockpitBytes(), original);
  store->layout().setLayout(CockpitLayout::four);
  EXPECT_EQ(cockpitBytes(), original);

  store->layout().setLayout(CockpitLayout::one);
  const QJsonObject written = QJsonDocument::fromJson(cockpitBytes()).object();
  EXPECT_EQ(written.value("layout").toString(), QStringLiteral("one"));
  EXPECT_EQ(written.value("density").toInt(), 2);
  const QJsonArray slots = written.value("slots").toArray();
  ASSERT_EQ(slots.size(), 2);
  EXPECT_EQ(slots.at(0).toObject().value("cwd").toString(), fresh) << "the card opened first keeps its place";
  EXPECT_EQ(slots.at(1).toObject().value("cwd").toString(), old);
}

// A fork that has not started yet is written with its flag, so that it comes back as a fork and
// not as a second agent on its source's conversation; once started it runs on a session of its
// own, made from the source, and is written with that.
TEST_F(StorePersistenceTest, AForkKeepsItsFlagUntilItStartsThenItsOwnSession) {
  const QString api = folder("api");
  writeTranscript(api, QStringLiteral("source-id"));
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "api-fork"}, {"resume", "source-id"},
                                                 {"forkFromResume", true}}}}});
  auto store = makeStore();
  restore(*store);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* fork = store->registry().sessions().first();
  EXPECT_TRUE(fork->forkFromResume());
  store->layout().setLayout(CockpitLayout::one);
  QJsonObject slot = writtenSlots().at(0).toObject();
  EXPECT_EQ(slot.value("resume").toString(), QStringLiteral("source-id"));
  EXPECT_EQ(slot.value("forkFromResume"), QJsonValue(true));

  store->restore().wakeIfNeeded(fork->id());
  ASSERT_TRUE(waitForAgent(*fork));
  const Resumed resumed = resumedBy(*fork);
  EXPECT_FALSE(resumed.fork);
  EXPECT_EQ(madeFrom(resumed.session).source, QStringLiteral("source-id"));

  ASSERT_TRUE(tick(*store));
  const QString own = store->live().resolved().value(fork->id()).sessionId;
  EXPECT_EQ(own, resumed.session);
  slot = writtenSlots().at(0).toObject();
  EXPECT_EQ(slot.value("resume").toString(), own);
  EXPECT_FALSE(slot.contains("forkFromResume"));
  EXPECT_FALSE(slot.contains("forkParent"));
}

}  // namespace

// Quit after a fork paired with its own session but before its first turn: that session was made
// with a transcript when the fork started, so the slot names it alone, and the next run's fork
// resumes it rather than forking its parent again. Its origin writes no parent either.
TEST_F(StorePersistenceTest, AForkQuitBeforeItsFirstTurnComesBackOnItsOwnSession) {
  auto store = makeStore();
  restore(*store);
  auto [parent, fork] = forkOfPairedOrigin(*store);
  ASSERT_NE(fork, nullptr);
  ASSERT_TRUE(waitForAgent(*fork));
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().resolved().contains(fork->id()); }));
  const QString own = store->live().resolved().value(fork->id()).sessionId;
  ASSERT_EQ(madeFrom(own).source, parent);
  const QString forkName = fork->requestedName();
  store->terminateAll();
  store.reset();

  QJsonObject forkSlot;
  QJsonObject originSlot;
  for (const QJsonValue& slot : writtenSlots())
    (slot.toObject().value("name").toString() == forkName ? forkSlot : originSlot) = slot.toObject();
  EXPECT_EQ(forkSlot.value("resume").toString(), own);
  for (const char* key : {"forkParent", "forkPoint", "forkFromResume"}) {
    EXPECT_FALSE(forkSlot.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(originSlot.contains(QLatin1String(key))) << key;
  }
  EXPECT_EQ(originSlot.value("resume").toString(), parent);

  auto again = makeStore();
  restore(*again);
  CockpitSession* back = nullptr;
  for (CockpitSession* card : again->registry().sessions())
    if (card->requestedName() == forkName) back = card;
  ASSERT_NE(back, nullptr);
  again->restore().wakeIfNeeded(back->id());
  ASSERT_TRUE(waitForAgent(*back));
  const Resumed resumed = resumedBy(*back);
  EXPECT_EQ(resumed.session, own);
  EXPECT_FALSE(resumed.fork);
}
