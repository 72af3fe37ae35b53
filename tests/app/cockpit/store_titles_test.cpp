#include <QSignalSpy>

#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "store_fixture.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_titles.h"

namespace {

using Alvo = CCTranscriptReader::Alvo;
using CardTitle = CCTranscriptReader::CardTitle;
using Answer = std::function<void(QList<CardTitle>)>;

// Stands in for the transcript reader: records each pass and answers it with `titles` (card id to
// title) at once, unless told to hold the answers back.
struct TitleDesk {
  QList<QList<Alvo>> passes;
  QList<Answer> held;
  QHash<QUuid, QString> titles;
  bool hold = false;

  CardTitles::TitleReader reader() {
    return [this](const QList<Alvo>& alvos, Answer done) {
      passes.append(alvos);
      if (hold) {
        held.append(done);
        return;
      }
      done(answersFor(alvos));
    };
  }
  QList<CardTitle> answersFor(const QList<Alvo>& alvos) const {
    QList<CardTitle> answers;
    for (const Alvo& alvo : alvos)
      if (titles.contains(alvo.cardId)) answers.append({alvo.cardId, titles.value(alvo.cardId)});
    return answers;
  }
};

class StoreTitlesTest : public StoreFixture {
 protected:
  static LiveSession live(const QString& sessionId) {
    LiveSession session;
    session.sessionId = sessionId;
    session.pid = 4242;
    session.cwd = QStringLiteral("/w/api");
    return session;
  }
  // One pass of the duty as the ticker runs it, with `resolved` as the tick's pairing.
  static void titleTick(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) {
    CockpitStoreProbe::setResolved(store, resolved);
    CockpitStoreProbe::refreshTitles(store);
  }
};

TEST_F(StoreTitlesTest, TitlesAreReadOnTheFirstTickAndThenEveryFifth) {
  auto store = makeStore();
  TitleDesk desk;
  store->cardTitles().readTitles = desk.reader();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* other = openShell(*store, folder("web"));
  desk.titles = {{card->id(), QStringLiteral("Fix login")}, {other->id(), QStringLiteral("Docs")}};
  const QHash<QUuid, LiveSession> both{{card->id(), live("s1")}, {other->id(), live("s2")}};

  titleTick(*store, both);
  EXPECT_EQ(desk.passes.size(), 1);
  EXPECT_EQ(store->cardTitles().titles(), desk.titles);
  // The other card loses its live session: it keeps its title until the next pass.
  for (int i = 2; i <= 5; ++i) titleTick(*store, {{card->id(), live("s1")}});
  EXPECT_EQ(desk.passes.size(), 1);
  EXPECT_EQ(store->cardTitles().titles().value(other->id()), QStringLiteral("Docs"));
  titleTick(*store, {{card->id(), live("s1")}});
  EXPECT_EQ(desk.passes.size(), 2);
  EXPECT_EQ(store->cardTitles().titleTick(), 6);
  EXPECT_EQ(store->cardTitles().titles(), (QHash<QUuid, QString>{{card->id(), QStringLiteral("Fix login")}}));
  ASSERT_EQ(desk.passes.last().size(), 1);
  EXPECT_EQ(desk.passes.last().first().sessionId, QStringLiteral("s1"));

  // A transcript without a title keeps the card's earlier one; no card matched clears them all.
  desk.titles.clear();
  for (int i = 7; i <= 11; ++i) titleTick(*store, {{card->id(), live("s1")}});
  EXPECT_EQ(store->cardTitles().titles().value(card->id()), QStringLiteral("Fix login"));
  for (int i = 12; i <= 16; ++i) titleTick(*store, {});
  EXPECT_TRUE(store->cardTitles().titles().isEmpty());
}

TEST_F(StoreTitlesTest, AnAnswerOfAnOlderPassOrAfterQuitIsDropped) {
  auto store = makeStore();
  TitleDesk desk;
  desk.hold = true;
  store->cardTitles().readTitles = desk.reader();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  const QHash<QUuid, LiveSession> paired{{card->id(), live("s1")}};
  titleTick(*store, paired);
  for (int i = 2; i <= 6; ++i) titleTick(*store, paired);
  ASSERT_EQ(desk.held.size(), 2);
  desk.held.at(1)({{card->id(), QStringLiteral("newer")}});
  EXPECT_EQ(store->cardTitles().titles().value(card->id()), QStringLiteral("newer"));
  QSignalSpy changes(&store.get()->cardTitles(), &CardTitles::titlesChanged);
  desk.held.at(0)({{card->id(), QStringLiteral("older")}});
  EXPECT_EQ(store->cardTitles().titles().value(card->id()), QStringLiteral("newer"));
  EXPECT_EQ(changes.size(), 0);

  for (int i = 7; i <= 11; ++i) titleTick(*store, paired);
  ASSERT_EQ(desk.held.size(), 3);
  store->terminateAll();
  desk.held.at(2)({{card->id(), QStringLiteral("after quit")}});
  EXPECT_EQ(changes.size(), 0);
  // And once the store is gone, an answer finds nothing to touch.
  for (int i = 12; i <= 16; ++i) titleTick(*store, paired);
  const Answer orphan = desk.held.value(3);
  store.reset();
  if (orphan) orphan({{QUuid::createUuid(), QStringLiteral("gone")}});
}

TEST_F(StoreTitlesTest, TheRealReaderFindsTheSummaryOfAPairedCard) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openAgent(*store, folder("api"));
  ASSERT_TRUE(card && waitForAgent(*card));
  const QString sessionId = sessionRecord(card->terminal()->processId()).value(QStringLiteral("sessionId")).toString();
  const QString transcript = writeTranscript(card->cwd(), sessionId);
  ASSERT_TRUE(testenv::writeFile(transcript, "{\"type\":\"user\",\"sessionId\":\"" + sessionId.toUtf8() +
                                                 "\"}\n{\"type\":\"summary\",\"summary\":\"Release notes\"}\n"));
  QSignalSpy changes(&store.get()->cardTitles(), &CardTitles::titlesChanged);
  ASSERT_TRUE(tick(*store));
  ASSERT_TRUE(eventually([&] { return changes.size() >= 1; }));
  EXPECT_EQ(store->cardTitles().titles().value(card->id()), QStringLiteral("Release notes"));
}

TEST_F(StoreTitlesTest, ACardOpenedForAGroupClaimsItOnceEvenWhereAnotherGroupCoversItsFolder) {
  const QString api = folder("api");
  WorkGroupStore& groups = stores().groups;
  WorkGroup earlier;
  earlier.id = QStringLiteral("earlier");
  earlier.name = QStringLiteral("Earlier");
  earlier.workspaces = {api};
  earlier.createdAt = QDateTime::currentDateTimeUtc();
  WorkGroup target = earlier;
  target.id = QStringLiteral("target");
  target.name = QStringLiteral("Target");
  target.workspaces = {};
  groups.setGroups({earlier, target});

  auto store = makeStore();
  restore(*store);
  CockpitSession::Creation creation;
  creation.cwd = api;
  creation.name = QStringLiteral("api");
  creation.groupId = QStringLiteral("target");
  creation.program = CockpitSession::Program::agent();
  CockpitSession* card = addCard(*store, creation);
  CockpitSession::Creation never = creation;
  never.cwd = folder("never");
  CockpitSession* unmatched = addCard(*store, never, false);  // never runs, never claims
  ASSERT_TRUE(waitForAgent(*card));
  const pid_t pid = card->terminal()->processId();
  const QString sessionId = sessionRecord(pid).value(QStringLiteral("sessionId")).toString();
  // The groups' own reconciliation sees the fresh session before the store has paired it.
  groups.adopt(SessionRegistry().snapshot());
  EXPECT_FALSE(groups.groupWithId(QStringLiteral("earlier"))->sessionIds.contains(sessionId));

  ASSERT_TRUE(tick(*store));
  EXPECT_TRUE(groups.groupWithId(QStringLiteral("target"))->sessionIds.contains(sessionId));
  EXPECT_TRUE(CockpitStoreProbe::groupClaimed(*store).contains(card->id()));
  EXPECT_FALSE(CockpitStoreProbe::groupClaimed(*store).contains(unmatched->id()));
  // Claimed once: taken out of the group by hand, the next tick does not put it back.
  groups.move(sessionId, api, std::nullopt, std::nullopt);
  ASSERT_FALSE(groups.groupWithId(QStringLiteral("target"))->sessionIds.contains(sessionId));
  ASSERT_TRUE(tick(*store));
  EXPECT_FALSE(groups.groupWithId(QStringLiteral("target"))->sessionIds.contains(sessionId));
}

TEST_F(StoreTitlesTest, AClaimNamesTheMemberByItsFolderWhenTheSessionHasNoName) {
  WorkGroupStore& groups = stores().groups;
  WorkGroup group;
  group.id = QStringLiteral("team");
  group.name = QStringLiteral("Team");
  group.createdAt = QDateTime::currentDateTimeUtc();
  groups.setGroups({group});
  auto store = makeStore();
  restore(*store);
  CockpitSession::Creation creation;
  creation.cwd = folder("api");
  creation.groupId = QStringLiteral("team");
  CockpitSession* card = addCard(*store, creation, false);
  LiveSession session = live("nameless");
  session.cwd = QStringLiteral("/w/billing");
  CockpitStoreProbe::setLiveSessions(*store, {session});
  CockpitStoreProbe::setResolved(*store, {{card->id(), session}});
  CockpitStoreProbe::claimGroups(*store);
  const WorkGroup claimed = *groups.groupWithId(QStringLiteral("team"));
  ASSERT_TRUE(claimed.sessionIds.contains(QStringLiteral("nameless")));
  ASSERT_TRUE(claimed.roster.has_value());
  EXPECT_EQ(claimed.roster->at(QStringLiteral("nameless")).name, QStringLiteral("billing"));

  // A new card for the same group (a new id) claims once more.
  groups.move(QStringLiteral("nameless"), session.cwd, std::nullopt, std::nullopt);
  store->lifecycle().close(*card);
  CockpitSession* again = addCard(*store, creation, false);
  CockpitStoreProbe::setResolved(*store, {{again->id(), session}});
  CockpitStoreProbe::claimGroups(*store);
  EXPECT_TRUE(groups.groupWithId(QStringLiteral("team"))->sessionIds.contains(QStringLiteral("nameless")));
}

}  // namespace
