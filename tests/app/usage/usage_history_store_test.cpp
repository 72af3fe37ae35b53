// The usage history store: loading once, the empty state, the token rate, range changes without
// reading and the Tendrel marker.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "tendrel/tendrel_recorder.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "support/transcript_files.h"
#include "usage/usage_history_store.h"
#include "usage_lines.h"

namespace {

QByteArray recentLine(int secondsAgo, const QString& id, qint64 input) {
  usagelines::Turn t;
  t.timestamp = usagelines::iso(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
  t.requestId = "r" + id;
  t.messageId = "m" + id;
  t.input = input;
  t.output = 0;
  t.cacheRead = 0;
  t.cacheWrite5m = 0;
  return usagelines::assistant(t);
}

void refreshAndWait(UsageHistoryStore& store) {
  bool done = false;
  store.refresh([&] { done = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return done; }));
}

}  // namespace

TEST(UsageHistoryStore, LoadsOnceAndRatesTheLastTenMinutes) {
  testenv::writeFile(usagelines::transcript("-p", "s.jsonl"),
                     recentLine(9000, "old", 5000) + recentLine(500, "a", 4000) + recentLine(120, "b", 8000));
  UsageHistoryStore store;
  QSignalSpy refreshed(&store, &UsageHistoryStore::refreshed);
  store.loadIfNeeded();
  EXPECT_EQ(store.state().kind, UsageHistoryStore::State::Kind::loading);
  store.loadIfNeeded();
  ASSERT_TRUE(testenv::waitUntil([&] { return refreshed.count() == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(store.state().kind, UsageHistoryStore::State::Kind::ready);
  EXPECT_EQ(store.aggregates().turns, 3);
  EXPECT_EQ(store.tokensPerMinute(), 1200.0);
  store.loadIfNeeded();  // ready: nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshed.count(), 1);
}

TEST(UsageHistoryStore, RateIsAbsentWithoutARecentTurn) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  UsageTurn t;
  t.tokens = 12000;
  t.setAt(now.addSecs(-660));
  EXPECT_EQ(UsageHistoryStore::rate({t}, now), std::nullopt);
  t.setAt(now.addSecs(-120));
  EXPECT_EQ(UsageHistoryStore::rate({t}, now), 1200.0);
  EXPECT_EQ(UsageHistoryStore::rate({}, now), std::nullopt);
}

TEST(UsageHistoryStore, NoTranscriptsIsTheEmptyState) {
  UsageHistoryStore store;
  refreshAndWait(store);
  EXPECT_EQ(store.state().kind, UsageHistoryStore::State::Kind::failed);
  const QString text = LocalizationManager::shared().localizedString("Usage History Empty", "Usage History Empty");
  EXPECT_EQ(store.state().text, text);
  EXPECT_NE(text, "Usage History Empty");  // the table has a wording
  EXPECT_EQ(store.aggregates(), UsageAggregates{});
  EXPECT_FALSE(store.tokensPerMinute().has_value());
}

TEST(UsageHistoryStore, ARangeChangeReadsNoFile) {
  const QString path = usagelines::transcript("-p", "s.jsonl");
  testenv::writeFile(path, recentLine(30 * 86400, "month", 100) + recentLine(3600, "hour", 100));
  UsageHistoryStore store;
  refreshAndWait(store);
  ASSERT_EQ(store.aggregates().turns, 2);
  transcripts::append(path, recentLine(60, "new", 100));
  QSignalSpy changed(&store, &UsageHistoryStore::aggregatesChanged);
  store.setRange(UsageRange::week);
  ASSERT_TRUE(testenv::waitUntil([&] { return changed.count() == 1; }));
  EXPECT_EQ(store.aggregates().turns, 1);  // the week, without the appended line
  store.setRange(UsageRange::week);
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 1);
  refreshAndWait(store);
  EXPECT_EQ(store.aggregates().turns, 2);
}

TEST(UsageHistoryStore, ARangeChosenWhileTheFirstScanRunsIsTheRangeShown) {
  testenv::writeFile(usagelines::transcript("-p", "s.jsonl"),
                     recentLine(30 * 86400, "month", 100) + recentLine(3600, "hour", 100));
  UsageHistoryStore store;
  QList<std::pair<UsageHistoryStore::State::Kind, qint64>> shown;
  QObject::connect(&store, &UsageHistoryStore::aggregatesChanged,
                   [&] { shown.append({store.state().kind, store.aggregates().turns}); });
  store.loadIfNeeded();
  // Chosen before the scan's answer can reach this thread: the store is still loading.
  store.setRange(UsageRange::week);
  ASSERT_EQ(store.state().kind, UsageHistoryStore::State::Kind::loading);
  ASSERT_TRUE(testenv::waitUntil([&] { return !shown.isEmpty() && shown.last().second == 1; }))
      << "the week holds one of the two turns; shown: " << (shown.isEmpty() ? -1 : shown.last().second);
  EXPECT_EQ(shown.last().first, UsageHistoryStore::State::Kind::ready);
  EXPECT_EQ(store.range(), UsageRange::week);
}

TEST(UsageHistoryStore, FeedsTheRecorderFromItsMarker) {
  const QString folder = testenv::home() + "/.ambrel/tendrel";
  const QString marker = folder + "/last-recorded";
  const QString path = usagelines::transcript("-p", "s.jsonl");
  testenv::writeFile(path, recentLine(600, "a", 10));
  UsageHistoryStore store;
  refreshAndWait(store);
  ASSERT_TRUE(QFile::exists(marker));
  EXPECT_EQ(store.tendrelRecorder()->lastOffered(), 0);

  // Old record files go on the first refresh that finds a marker, and not again in this run.
  auto oldFile = [&](const QString& name) {
    const QString file = folder + "/" + name;
    testenv::writeFile(file, "{}\n");
    transcripts::setMtimeNs(file, QDateTime::currentDateTimeUtc().addDays(-121).toMSecsSinceEpoch() * 1'000'000);
    return file;
  };
  const QString first = oldFile("2026-01.jsonl");
  transcripts::append(path, recentLine(0, "b", 10));
  refreshAndWait(store);
  EXPECT_EQ(store.tendrelRecorder()->lastOffered(), 1);  // the turn after the marker
  EXPECT_FALSE(QFile::exists(first));
  const QString second = oldFile("2026-02.jsonl");
  refreshAndWait(store);
  EXPECT_TRUE(QFile::exists(second));
}
