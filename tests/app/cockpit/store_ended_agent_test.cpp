// An agent card whose agent ended keeps its conversation: the cockpit file holds the session,
// and the next run's wake resumes it while its transcript exists, else starts a new session and
// says the old one is gone.
#include <QFile>
#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

class StoreEndedAgentTest : public StoreFixture {
 protected:
  // One run: an agent card paired, given a prompt, then ended with "/exit 0". Its session id.
  QString runAndExit(const QString& cwd) {
    auto store = makeStore();
    store->poll().acquirePoll(CockpitPoll::PollHolder::cockpitWindow);
    CockpitSession* card = openAgent(*store, cwd);
    if (!card || !waitForAgent(*card)) return {};
    const qint32 pid = card->terminal()->processId();
    const QString sessionId = sessionRecord(pid).value("sessionId").toString();
    card->terminal()->send(QByteArrayView("hello\r"));
    if (!eventually([&] { return QFile::exists(transcriptPath(cwd, sessionId)); })) return {};
    if (!tick(*store) || store->live().resolved().value(card->id()).sessionId != sessionId) return {};
    card->terminal()->send(QByteArrayView("/exit 0\r"));
    if (!eventually([&] { return card->state().kind == CockpitSession::State::Kind::exited; })) return {};
    EXPECT_TRUE(tick(*store));
    EXPECT_FALSE(store->live().resolved().contains(card->id())) << "the ended agent is no longer paired";
    EXPECT_EQ(card->resumeSessionId(), sessionId);
    EXPECT_EQ(writtenSlots().at(0).toObject().value("resume").toString(), sessionId)
        << "the cockpit file keeps the ended card's conversation";
    store->terminateAll();
    return sessionId;
  }
  // The next run: the store restored from the cockpit file, its one card asleep.
  CockpitSession* nextRunsCard(std::unique_ptr<CockpitStore>& store) {
    store = makeStore();
    store->poll().acquirePoll(CockpitPoll::PollHolder::cockpitWindow);
    if (store->registry().sessions().size() != 1 || !store->registry().sessions().first()->isDeferred()) return nullptr;
    return store->registry().sessions().first();
  }
};

TEST_F(StoreEndedAgentTest, TheNextRunsWakeResumesTheEndedConversation) {
  const QString api = folder("api");
  const QString sessionId = runAndExit(api);
  ASSERT_FALSE(sessionId.isEmpty());

  std::unique_ptr<CockpitStore> store;
  CockpitSession* card = nextRunsCard(store);
  ASSERT_TRUE(card);
  ToastLog toasts;
  store->restore().wakeIfNeeded(card->id());
  ASSERT_TRUE(waitForAgent(*card));
  const QStringList words = argv(card->terminal()->processId());
  const qsizetype at = words.indexOf(QStringLiteral("--resume"));
  ASSERT_GE(at, 0) << words.join(' ').toStdString();
  EXPECT_EQ(words.value(at + 1), sessionId);
  EXPECT_FALSE(toasts.contains(localized(QStringLiteral("Cockpit Resume Gone"))));
  store->terminateAll();
}

TEST_F(StoreEndedAgentTest, AConversationWhoseTranscriptIsGoneStartsANewSessionAndSaysSo) {
  const QString api = folder("api");
  const QString sessionId = runAndExit(api);
  ASSERT_FALSE(sessionId.isEmpty());

  std::unique_ptr<CockpitStore> store;
  CockpitSession* card = nextRunsCard(store);
  ASSERT_TRUE(card);
  ASSERT_EQ(card->resumeSessionId(), sessionId);
  // Deleted while the card slept.
  ASSERT_TRUE(QFile::remove(transcriptPath(api, sessionId)));
  ToastLog toasts;
  store->restore().wakeIfNeeded(card->id());
  ASSERT_TRUE(waitForAgent(*card));
  const QStringList words = argv(card->terminal()->processId());
  EXPECT_FALSE(words.contains(QStringLiteral("--resume"))) << words.join(' ').toStdString();
  EXPECT_EQ(card->resumeSessionId(), std::nullopt);
  EXPECT_TRUE(toasts.contains(QStringLiteral("The earlier conversation is gone; a new session started")))
      << toasts.messages.join('|').toStdString();
  store->terminateAll();
}
