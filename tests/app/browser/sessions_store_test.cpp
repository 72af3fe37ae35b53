// The sessions store over the real live registry and preferences in the test's HOME, with a held
// usage history (its answers released by the test, in any order) and a fixed clock: remembered
// choices, the newest reload of a kind winning, quiet ticks, peeks and their bound.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTimeZone>

#include "browser/sessions_store.h"
#include "catalog/session_prefs.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

SessionSummary past(const QString& id, const QString& project, int hoursAgo = 1) {
  SessionSummary s;
  s.sessionId = id;
  s.cwd = QStringLiteral("/src/") + project;
  s.projectLabel = project;
  s.firstAt = kNow.addSecs(-3600 * hoursAgo - 600);
  s.lastAt = kNow.addSecs(-3600 * hoursAgo);
  s.turns = 3;
  s.tokens = 1000;
  s.cost = 0.5;
  return s;
}

// The usage history's answers, held until the test releases them.
struct HeldHistory {
  struct Request {
    std::optional<QDateTime> since;
    SessionsStore::SummariesDone done;
  };
  QList<Request> requests;
  int loads = 0;

  SessionsStore::Sources sources(SessionPrefs* prefs) {
    SessionsStore::Sources s;
    s.loadHistory = [this] { ++loads; };
    s.summaries = [this](const std::optional<QDateTime>& since, SessionsStore::SummariesDone done) {
      requests.append({since, std::move(done)});
    };
    s.now = [] { return kNow; };
    s.prefs = prefs;
    s.tick = std::chrono::hours(1);  // the tests tick by hand
    return s;
  }
  void release(qsizetype index, const QList<SessionSummary>& summaries) { requests[index].done(summaries); }
};

QStringList idsOf(const QList<SessionCard>& cards) {
  QStringList ids;
  for (const SessionCard& c : cards) ids << c.sessionId;
  return ids;
}

class SessionsStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SessionsStore> make() { return std::make_unique<SessionsStore>(history.sources(&prefs)); }
  void settle(SessionsStore& store) { ASSERT_TRUE(testenv::waitUntil([&] { return !store.busy(); })); }

  SessionPrefs prefs{testenv::home() + QStringLiteral("/prefs.json")};
  HeldHistory history;
};

}  // namespace

TEST_F(SessionsStoreTest, AFirstLaunchShowsTheDefaultsAndWritesNothing) {
  auto store = make();
  EXPECT_EQ(store->filter(), SessionFilter::all);
  EXPECT_EQ(store->range(), SessionsRange::all);
  EXPECT_EQ(store->project(), std::nullopt);
  EXPECT_FALSE(store->showHidden());
  EXPECT_TRUE(QSettings().allKeys().isEmpty());
  EXPECT_TRUE(history.requests.isEmpty()) << "no reload before the ticker starts";
}

TEST_F(SessionsStoreTest, StoredValuesThatNameNoCaseReadAsDefaultsAndStayUntilAChoice) {
  const std::pair<const char*, const char*> stored[] = {
      {"sessions.filter", "Favorites"}, {"sessions.range", "month"}, {"sessions.showHidden", "maybe"}};
  for (const auto& [key, value] : stored) QSettings().setValue(key, value);
  QSettings().setValue("sessions.project", "");
  auto store = make();
  EXPECT_EQ(store->filter(), SessionFilter::all);
  EXPECT_EQ(store->range(), SessionsRange::all);
  EXPECT_FALSE(store->showHidden());
  EXPECT_EQ(store->project(), std::nullopt);
  EXPECT_EQ(QSettings().value("sessions.filter").toString(), "Favorites") << "nothing written back";

  store->setFilter(SessionFilter::live);
  EXPECT_EQ(QSettings().value("sessions.filter").toString(), "live");
  EXPECT_EQ(QSettings().value("sessions.range").toString(), "all");
  EXPECT_EQ(QSettings().value("sessions.showHidden").toString(), "false");
  EXPECT_FALSE(QSettings().contains("sessions.project"));
}

TEST_F(SessionsStoreTest, WeekPersistsAndChangesTheCardsOnlyWhenItsSummariesArrive) {
  auto store = make();
  store->start();
  ASSERT_EQ(history.requests.size(), 1);
  EXPECT_EQ(history.loads, 1);
  EXPECT_TRUE(store->loadingHistory()) << "the first reload starts with no summaries";
  history.release(0, {past("a", "api"), past("b", "web", 2)});
  EXPECT_FALSE(store->loadingHistory());
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"a", "b"}));

  store->setRange(SessionsRange::week);
  EXPECT_EQ(QSettings().value("sessions.range").toString(), "week");
  ASSERT_EQ(history.requests.size(), 2);
  EXPECT_EQ(history.requests[1].since, kNow.toLocalTime().addDays(-7));
  EXPECT_FALSE(store->loadingHistory()) << "summaries are there already";
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"a", "b"}));
  history.release(1, {past("a", "api")});
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"a"}));
  store->stop();
  settle(*store);
}

TEST_F(SessionsStoreTest, OnlyTheNewestHistoryReloadApplies) {
  auto store = make();
  store->start();
  history.release(0, {past("a", "api"), past("old", "api", 3)});
  store->setRange(SessionsRange::week);
  store->setRange(SessionsRange::all);
  ASSERT_EQ(history.requests.size(), 3);
  EXPECT_EQ(history.requests[2].since, std::nullopt);
  history.release(2, {past("a", "api"), past("old", "api", 3)});
  history.release(1, {past("a", "api")});  // the week's answer comes last
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"a", "old"}));
  store->stop();
  settle(*store);
}

TEST_F(SessionsStoreTest, ARememberedProjectHoldsUntilTheHistoryNoLongerOffersIt) {
  QSettings().setValue("sessions.project", "api");
  auto store = make();
  EXPECT_EQ(store->project(), QStringLiteral("api"));
  store->start();
  ASSERT_TRUE(testenv::waitUntil([&] { return !store->reloadingLive(); }));  // no live session of that project
  EXPECT_EQ(store->project(), QStringLiteral("api"));
  history.release(0, {past("a", "api"), past("w", "web")});
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"a"}));
  EXPECT_EQ(store->project(), QStringLiteral("api"));
  EXPECT_EQ(QSettings().value("sessions.project").toString(), "api");

  for (int i = 1; i < SessionsStore::kSlowEvery; ++i) store->tickNow();
  ASSERT_EQ(history.requests.size(), 1);
  store->tickNow();
  ASSERT_EQ(history.requests.size(), 2) << "history every fifteenth tick";
  history.release(1, {past("w", "web")});
  EXPECT_EQ(store->project(), std::nullopt);
  EXPECT_FALSE(QSettings().contains("sessions.project"));
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"w"}));
  store->stop();
  settle(*store);
}

TEST_F(SessionsStoreTest, AQuietTickRebuildsNothingAndStopLeavesNothingRunning) {
  auto store = make();
  store->start();
  history.release(0, {past("a", "api")});
  settle(*store);
  const int rebuilds = store->rebuilds();
  store->tickNow();
  EXPECT_TRUE(store->busy());
  settle(*store);
  EXPECT_EQ(store->rebuilds(), rebuilds);
  EXPECT_TRUE(store->ticking());
  store->stop();
  EXPECT_FALSE(store->ticking());
  settle(*store);
  EXPECT_FALSE(store->busy());
}

TEST_F(SessionsStoreTest, SearchRebuildsAtOnceAndIsNotRemembered) {
  auto store = make();
  store->start();
  history.release(0, {past("a", "api"), past("w", "web")});
  store->setQuery(QStringLiteral("WEB"));
  EXPECT_EQ(idsOf(store->cards()), (QStringList{"w"}));
  EXPECT_TRUE(QSettings().allKeys().isEmpty());
  store->stop();
  settle(*store);
}

TEST_F(SessionsStoreTest, PeeksReadChangedTranscriptsOnlyAndBadOnesGiveNothing) {
  const QString folder = testenv::home() + "/.claude/projects/-src-api";
  QDir().mkpath(folder);
  transcripts::write(folder + "/good.jsonl", transcripts::user("2026-03-14T11:00:00Z", "hello") +
                                                 transcripts::assistant("2026-03-14T11:00:05Z", "hi there"));
  transcripts::write(folder + "/bad.jsonl", QByteArray("{\"type\":\"user\",\"message\":{\"content\":\"tru"));
  auto store = make();
  store->start();
  history.release(0, {past("good", "api"), past("bad", "api"), past("gone", "api")});
  ASSERT_TRUE(testenv::waitUntil([&] { return store->peeks().contains("good"); }));
  settle(*store);
  ASSERT_EQ(store->peeks().value("good").size(), 2);
  EXPECT_EQ(store->peeks().value("good").last().text, "hi there");
  EXPECT_TRUE(store->peeks().value("bad").isEmpty());
  EXPECT_FALSE(store->peeks().contains("gone"));
  EXPECT_EQ(store->cards()[0].lastMessage->text, "hi there");

  const int rebuilds = store->rebuilds();
  store->setShowHidden(true);  // a choice refreshes the peeks: nothing changed, nothing rebuilt twice
  settle(*store);
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(200));
  settle(*store);
  EXPECT_EQ(store->rebuilds(), rebuilds + 1);
  store->stop();
}

TEST(SessionsPeekPruneTest, DropsTheOldestPeeksOfSessionsThatAreNoCard) {
  auto peeksOf = [](int count, int firstMinute) {
    QHash<QString, QList<TranscriptMessage>> peeks;
    for (int i = 0; i < count; ++i)
      peeks.insert(QStringLiteral("s%1").arg(firstMinute + i),
                   {{TranscriptMessage::Role::User, "x", kNow.addSecs(60 * (firstMinute + i))}});
    return peeks;
  };
  QHash<QString, QList<TranscriptMessage>> peeks = peeksOf(201, 0);
  QSet<QString> current;
  for (auto it = peeks.cbegin(); it != peeks.cend(); ++it) current.insert(it.key());
  EXPECT_TRUE(SessionsStore::peeksToPrune(peeks, current, 200).isEmpty()) << "every peek is a card's";
  EXPECT_EQ(SessionsStore::peeksToPrune(peeks, {}, 200), QStringList{"s0"});

  peeks = peeksOf(250, 0);
  current.clear();
  for (int i = 150; i < 250; ++i) current.insert(QStringLiteral("s%1").arg(i));
  peeks.insert("s149", {});  // no message: the most distant past
  const QStringList pruned = SessionsStore::peeksToPrune(peeks, current, 200);
  ASSERT_EQ(pruned.size(), 50);
  EXPECT_EQ(pruned.first(), "s149");
  for (int i = 0; i < 49; ++i) EXPECT_EQ(pruned[i + 1], QStringLiteral("s%1").arg(i));
}
