#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;

class StoreEndToEndTest : public StoreFixture {};

// One card's life across two runs, with the fake agent in a real terminal: opened, paired with the
// session its process started, recorded, ended at quit, brought back asleep and resumed.
TEST_F(StoreEndToEndTest, ACardIsPairedRecordedEndedAtQuitAndResumedInTheNextRun) {
  const QString api = folder("api");
  QString sessionId;
  QString localId;
  {
    auto store = makeStore();
    store->poll().acquirePoll(Holder::cockpitWindow);
    CockpitSession* card = openAgent(*store, api);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(store->registry().sessions().indexOf(card), 0);
    EXPECT_EQ(card->requestedName(), QStringLiteral("api"));
    EXPECT_EQ(store->focus().activeTerminal(), card->id());
    ASSERT_TRUE(waitForAgent(*card));
    const qint32 pid = card->terminal()->processId();
    sessionId = sessionRecord(pid).value("sessionId").toString();
    ASSERT_FALSE(sessionId.isEmpty());

    ASSERT_TRUE(tick(*store));
    EXPECT_EQ(store->live().resolved().value(card->id()).sessionId, sessionId);
    const QJsonObject slot = writtenSlots().at(0).toObject();
    EXPECT_EQ(slot.keys(), (QStringList{"cwd", "localId", "name", "resume", "startedAt"}));
    EXPECT_EQ(slot.value("cwd").toString(), api);
    EXPECT_EQ(slot.value("name").toString(), QStringLiteral("api"));
    EXPECT_EQ(slot.value("resume").toString(), sessionId);
    localId = slot.value("localId").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(localId).hasMatch()) << localId.toStdString();
    const quint64 paired = cockpitInode();
    ASSERT_TRUE(tick(*store));
    EXPECT_EQ(cockpitInode(), paired) << "an unchanged pairing writes nothing";

    // A fresh agent has no transcript until its first prompt.
    EXPECT_FALSE(store->live().forkable().contains(card->id()));
    card->terminal()->send(QByteArrayView("hello\r"));
    ASSERT_TRUE(eventually([&] { return screenText(*card).contains("hello<0d>"); }));
    ASSERT_TRUE(tick(*store));
    EXPECT_TRUE(store->live().forkable().contains(card->id()));

    // Quit, twice: the process ends once, leaves the ledger and is reaped; the file is written once.
    ASSERT_TRUE(ledgerPids().contains(QString::number(pid)));
    store->terminateAll();
    const quint64 quit = cockpitInode();
    EXPECT_NE(quit, paired);
    const QByteArray bytes = cockpitBytes();
    store->terminateAll();
    EXPECT_FALSE(ledgerPids().contains(QString::number(pid)));
    EXPECT_TRUE(eventually([&] { return reaped(pid); }));
    EXPECT_TRUE(tick(*store));
    EXPECT_EQ(cockpitInode(), quit);
    EXPECT_EQ(cockpitBytes(), bytes);
    EXPECT_EQ(writtenSlots().at(0).toObject().value("resume").toString(), sessionId);
  }

  // The next run: the card sleeps until it is opened, then resumes its conversation.
  auto store = makeStore();
  store->poll().acquirePoll(Holder::cockpitWindow);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* card = store->registry().sessions().first();
  EXPECT_TRUE(card->isDeferred());
  EXPECT_EQ(card->state().kind, CockpitSession::State::Kind::starting);
  EXPECT_EQ(card->terminal()->processId(), 0);
  EXPECT_EQ(card->resumeSessionId(), sessionId);
  store->restore().wakeIfNeeded(card->id());
  ASSERT_TRUE(waitForAgent(*card));
  const QStringList words = argv(card->terminal()->processId());
  EXPECT_EQ(words.mid(words.indexOf("--resume"), 2), (QStringList{"--resume", sessionId}));
  EXPECT_FALSE(words.contains("--fork-session"));
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->live().resolved().value(card->id()).sessionId, sessionId);
  EXPECT_NE(uuidText(card->id()), localId) << "ids are new in every run";
  store->terminateAll();
}

}  // namespace
