// The transcript reader: batches read off the owner's thread, answers handed back to it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "catalog/cc_transcript_reader.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

using namespace transcripts;
using namespace std::chrono_literals;
using Reader = CCTranscriptReader;

namespace {

// Places a fixture where the agent keeps the session's transcript.
QString installSession(const QString& sessionId, const QString& fixture) {
  const QString dir = QDir(testenv::home()).filePath(QStringLiteral(".claude/projects/-home-ana-src-shop"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(sessionId + ".jsonl");
  EXPECT_TRUE(QFile::copy(testenv::source("tests/app/catalog/fixtures/" + fixture), path));
  return path;
}

// Runs one call of the reader and waits on the event loop for its answer.
template <typename T, typename Call>
T await(Call call, std::chrono::milliseconds timeout = 10s) {
  std::optional<T> answer;
  QThread* answeredOn = nullptr;
  call([&](T value) {
    answer = std::move(value);
    answeredOn = QThread::currentThread();
  });
  EXPECT_TRUE(testenv::waitUntil([&] { return answer.has_value(); }, timeout));
  EXPECT_EQ(answeredOn, QThread::currentThread());
  return answer.value_or(T{});
}

}  // namespace

TEST(TranscriptReader, ProbesWorkingAndIdleCards) {
  const QString path = installSession("s-cache", "cache.jsonl");
  Reader reader;
  const QUuid idle = QUuid::createUuid(), working = QUuid::createUuid(), gone = QUuid::createUuid(),
              deleted = QUuid::createUuid();
  const QList<Reader::ProbeRequest> requests{
      {idle, "s-cache", std::nullopt, false, true},
      {gone, "no-such-session", std::nullopt, false, false},
      {working, "s-cache", std::nullopt, true, false},
      {deleted, "whatever", QStringLiteral("/nonexistent/t.jsonl"), false, true},
  };
  const auto results = await<QList<Reader::ProbeResult>>(
      [&](auto done) { reader.probeBatch(requests, done); });
  ASSERT_EQ(results.size(), 3);  // the session without a transcript is left out
  EXPECT_EQ(results[0].cardId, idle);
  EXPECT_EQ(results[0].path, path);
  EXPECT_EQ(results[0].birthPrefix, 20'000);
  ASSERT_TRUE(results[0].cacheWindow);
  EXPECT_EQ(results[0].cacheWindow->prefixTokens, 20'000);  // stale windows are allowed here
  EXPECT_EQ(results[0].inFlightStart, std::nullopt);
  EXPECT_EQ(results[1].cardId, working);
  EXPECT_EQ(results[1].cacheWindow, std::nullopt);
  EXPECT_EQ(results[1].inFlightStart, std::nullopt);  // the last request was answered
  EXPECT_EQ(results[1].birthPrefix, 0);
  // A known path is used as is: a deleted transcript gives the empty window.
  EXPECT_EQ(results[2].cardId, deleted);
  ASSERT_TRUE(results[2].cacheWindow);
  EXPECT_EQ(results[2].cacheWindow->prefixTokens, 0);
  EXPECT_EQ(results[2].cacheWindow->ttl, 300);
  EXPECT_EQ(results[2].birthPrefix, 0);

  append(path, user("2025-06-01T10:09:00Z", "next question"));
  const auto busy = await<QList<Reader::ProbeResult>>([&](auto done) {
    reader.probeBatch({{working, "s-cache", path, true, false}}, done);
  });
  ASSERT_EQ(busy.size(), 1);
  EXPECT_EQ(busy[0].inFlightStart, at("2025-06-01T10:09:00Z"));
}

TEST(TranscriptReader, RestoredCacheBarsAndTitles) {
  installSession("s-cache", "cache.jsonl");
  installSession("s-turns", "turns.jsonl");
  const QString bare = installSession("s-bare", "long-line.jsonl");
  write(bare, user("2025-06-01T10:00:00Z", "p") +
                  assistant("2025-06-01T10:00:01Z", "a", usage(1, 1, 0, 0, 0, 0)));
  Reader reader;
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(),
              d = QUuid::createUuid();
  const QList<Reader::Alvo> alvos{{a, "s-cache"}, {b, "s-bare"}, {c, "missing"}, {d, "s-turns"}};
  const auto bars = await<QList<Reader::RestoredBar>>(
      [&](auto done) { reader.restoredCacheBars(alvos, done); });
  ASSERT_EQ(bars.size(), 2);  // no bar without cache tokens or without a transcript
  EXPECT_EQ(bars[0].cardId, a);
  EXPECT_EQ(bars[0].window.ttl, 3600);
  EXPECT_EQ(bars[0].birthPrefix, 20'000);
  EXPECT_EQ(bars[1].cardId, d);

  const auto titles = await<QList<Reader::CardTitle>>(
      [&](auto done) { reader.sessionTitles(alvos, done); });
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles[0].cardId, d);
  EXPECT_EQ(titles[0].title, "Checkout client retries");
}

TEST(TranscriptReader, PeeksOnlyChangedTranscripts) {
  installSession("s-turns", "turns.jsonl");
  const QString bare = installSession("s-none", "turns.jsonl");
  write(bare, R"({"type":"summary","summary":"only a summary"})" "\n");
  Reader reader;
  const auto first = await<QList<Reader::PeekResult>>([&](auto done) {
    reader.peekBatch({{"s-turns", std::nullopt}, {"missing", std::nullopt}, {"s-none", std::nullopt}},
                     3, done);
  });
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[0].sessionId, "s-turns");
  ASSERT_EQ(first[0].messages.size(), 3);
  EXPECT_EQ(first[0].messages[0].text, "Tests pass. Adding the retry now.");
  EXPECT_EQ(first[0].messages[2].text, "Added `retries: 3` with a test.");
  EXPECT_EQ(first[1].sessionId, "s-none");
  EXPECT_TRUE(first[1].messages.isEmpty());

  const auto again = await<QList<Reader::PeekResult>>([&](auto done) {
    reader.peekBatch({{"s-turns", first[0].mtime},
                      {"s-none", first[1].mtime.addSecs(-1)}}, 3, done);
  });
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(again[0].sessionId, "s-none");
}

TEST(TranscriptReader, FinishedTextAfterGraceWhenTheAnswerIsWritten) {
  const QString path = copyFixture("turns.jsonl");
  Reader reader;
  QElapsedTimer clock;
  clock.start();
  const auto text = await<std::optional<QString>>([&](auto done) {
    reader.finishedText(path, 262'144, 5s, 300ms, 50ms, done);
  });
  EXPECT_EQ(text, "Added `retries: 3` with a test.");
  EXPECT_GE(clock.elapsed(), 300);  // waited out the grace for a newer answer
}

TEST(TranscriptReader, FinishedTextWaitsForTheAnswerOfARunningTurn) {
  const QString path = freshPath();
  write(path, user("2025-06-01T10:00:00Z", "p") + assistant("2025-06-01T10:00:01Z", "old answer") +
                  user("2025-06-01T10:00:02Z", "running prompt"));
  Reader reader;
  // While the reader waits, the agent writes its answer.
  QTimer::singleShot(200ms, [&] { append(path, assistant("2025-06-01T10:00:05Z", "new answer")); });
  const auto text = await<std::optional<QString>>([&](auto done) {
    reader.finishedText(path, 262'144, 8s, 300ms, 50ms, done);
  });
  EXPECT_EQ(text, "new answer");
}

TEST(TranscriptReader, FinishedTextGivesNothingWhenNoAnswerComes) {
  const QString path = freshPath();
  write(path, assistant("2025-06-01T10:00:01Z", "old answer") +
                  user("2025-06-01T10:00:02Z", "running prompt"));
  Reader reader;
  // Other batches run while the wait polls.
  bool titled = false;
  reader.finishedText(path, 262'144, 600ms, 100ms, 50ms, [&](std::optional<QString> text) {
    EXPECT_EQ(text, std::nullopt);
    EXPECT_TRUE(titled);
    titled = false;
  });
  reader.sessionTitles({}, [&](QList<Reader::CardTitle>) { titled = true; });
  EXPECT_TRUE(testenv::waitUntil([&] { return titled; }, 5s));
  EXPECT_TRUE(testenv::waitUntil([&] { return !titled; }, 10s));
}
