// Transcript paths, the single-chunk read and the widening scan, timestamps and record texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "catalog/cc_transcript.h"
#include "catalog/read_cache.h"
#include "kit/debug_log.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

using namespace transcripts;

namespace {

QString makeProjectTranscript(const QString& folder, const QString& sessionId) {
  const QString dir = QDir(testenv::home()).filePath(QStringLiteral(".claude/projects/") + folder);
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(sessionId + QStringLiteral(".jsonl"));
  write(path, user("2025-06-01T12:00:00Z", "hi"));
  return path;
}

QString debugLog() {
  QFile file(DebugLog::logFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(TranscriptPath, FindsTheSessionFileUnderTheProjectsFolderAndRemembersIt) {
  EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, "s-1"), std::nullopt);  // not remembered
  const QString path = makeProjectTranscript("-home-ana-src-shop", "s-1");
  makeProjectTranscript("-home-ana-src-other", "s-2");
  EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, "s-1"), path);
  // A given path that does not exist falls back to the remembered one.
  EXPECT_EQ(CCTranscript::resolvePath(QStringLiteral("/nonexistent/x.jsonl"), "s-1"), path);
  QFile::remove(path);
  // A remembered path that names nothing any more is forgotten, and the search runs again.
  EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, "s-1"), std::nullopt);
  const QString moved = makeProjectTranscript("-home-ana-src-moved", "s-1");
  EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, "s-1"), moved);
}

TEST(TranscriptPath, AGivenExistingPathWinsAndReplacesTheRememberedOne) {
  const QString found = makeProjectTranscript("-p", "s-9");
  ASSERT_EQ(CCTranscript::resolvePath(std::nullopt, "s-9"), found);
  const QString given = copyFixture("turns.jsonl");
  EXPECT_EQ(CCTranscript::resolvePath(given, "s-9"), given);
  EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, "s-9"), given);
}

TEST(TranscriptPath, TheLikelyPathNamesTheProjectFolderAfterTheWorkingFolder) {
  EXPECT_EQ(CCTranscript::likelyPath(QStringLiteral("/home/ana/src/my_shop.v2"), QStringLiteral("s-1")),
            QDir(testenv::home()).filePath(QStringLiteral(".claude/projects/-home-ana-src-my-shop-v2/s-1.jsonl")));
  // Handed to resolvePath it spares the search when right, and costs nothing when wrong.
  const QString path = makeProjectTranscript("-home-ana-src-shop", "s-3");
  EXPECT_EQ(CCTranscript::resolvePath(CCTranscript::likelyPath(QStringLiteral("/home/ana/src/shop"), "s-3"), "s-3"), path);
  const QString elsewhere = makeProjectTranscript("-srv-moved", "s-4");
  EXPECT_EQ(CCTranscript::resolvePath(CCTranscript::likelyPath(QStringLiteral("/home/ana/src/shop"), "s-4"), "s-4"),
            elsewhere);
}

TEST(TranscriptPath, IdsThatAreNotPlainFileNamesFindNothing) {
  makeProjectTranscript("-p", "ok");
  const QString outside = QDir(testenv::home()).filePath(QStringLiteral(".claude/evil.jsonl"));
  write(outside, user("2025-06-01T12:00:00Z", "x"));
  for (const char* id : {"", "../evil", "../../.claude/evil", "..", "a/b"})
    EXPECT_EQ(CCTranscript::resolvePath(std::nullopt, QString::fromLatin1(id)), std::nullopt) << id;
}

TEST(TailScan, WindowsGrowFourfoldUntilParseAnswersOrTheCapIsReached) {
  const QString path = freshPath();
  write(path, QByteArray(3'000'000, 'a'));
  std::vector<std::size_t> sizes;
  std::vector<bool> starts;
  const auto result = CCTranscript::scanTail<int>(
      path, 131'072, 2'097'152, [&](const TranscriptChunk& w, bool reachedStart) -> std::optional<int> {
        sizes.push_back(w.size());
        starts.push_back(reachedStart);
        return std::nullopt;
      });
  EXPECT_EQ(result, std::nullopt);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{131'072, 524'288, 2'097'152}));
  EXPECT_EQ(starts, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(debugLog().contains(R"(lidos="2097152")")) << debugLog().toStdString();
  EXPECT_TRUE(debugLog().contains(R"(achou="nao")"));
}

TEST(TailScan, ShortFilesAreReadWholeAndAZeroFirstWindowIsOneByte) {
  const QString path = freshPath();
  write(path, "0123456789");
  std::vector<std::pair<std::string, bool>> seen;
  const auto result = CCTranscript::scanTail<int>(
      path, 0, 100, [&](const TranscriptChunk& w, bool reachedStart) -> std::optional<int> {
        seen.emplace_back(std::string(w.text()), reachedStart);
        return reachedStart ? std::optional<int>(7) : std::nullopt;
      });
  EXPECT_EQ(result, 7);
  ASSERT_EQ(seen.size(), 3u);  // 1, 4, then 16 bytes (the whole file)
  EXPECT_EQ(seen[0], (std::pair<std::string, bool>{"9", false}));
  EXPECT_EQ(seen[1], (std::pair<std::string, bool>{"6789", false}));
  EXPECT_EQ(seen[2], (std::pair<std::string, bool>{"0123456789", true}));
}

TEST(TailScan, AValueInTheFirstWindowLogsNothingAndMissingFilesGiveNothing) {
  const QString path = copyFixture("turns.jsonl");
  int calls = 0;
  auto found = CCTranscript::scanTail<int>(path, 1 << 20, 1 << 21,
                                           [&](const TranscriptChunk&, bool) -> std::optional<int> {
                                             ++calls;
                                             return 1;
                                           });
  EXPECT_EQ(found, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(debugLog().contains("transcript_tail_scan"));
  for (const QString& missing : {QString(), QStringLiteral("/nonexistent.jsonl")}) {
    found = CCTranscript::scanTail<int>(missing, 10, 100,
                                        [&](const TranscriptChunk&, bool) -> std::optional<int> {
                                          ++calls;
                                          return 1;
                                        });
    EXPECT_EQ(found, std::nullopt);
  }
  EXPECT_EQ(calls, 1);
}

TEST(TailScan, ALineLongerThanTheFirstWindowWidensTheScan) {
  // The last line is a 20 kB tool result: a 4 kB window holds only part of it.
  const QString path = copyFixture("long-line.jsonl");
  const auto messages = CCTranscript::tailMessages(path, 8, 4096, 2'097'152);
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].text, "Dump the log");
  EXPECT_EQ(messages[1].text, "Here it comes.");
  EXPECT_TRUE(debugLog().contains(R"(achou="sim")"));
  EXPECT_TRUE(debugLog().contains(R"(arquivo="long-line.jsonl")"));
  // A single chunk smaller than that line sees no whole record.
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, 4096), std::nullopt);
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, 1 << 20), "Dump the log");
}

TEST(TailScan, ChunkStartingInsideAMultiByteCharacter) {
  const QString path = freshPath();
  const QByteArray first = user("2025-06-01T12:00:00Z", QStringLiteral("é") + QString(40, 'x'));
  const QByteArray second = user("2025-06-01T12:00:01Z", "café au lait");
  write(path, first + second);
  const qint64 eAcute = first.indexOf("\xc3\xa9");
  const qint64 tail = first.size() + second.size() - eAcute - 1;  // from the second byte of "é"
  // The single-chunk read refuses invalid UTF-8 ...
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, tail), std::nullopt);
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, tail + 1), "café au lait");
  // ... the widening scan replaces it and loses only the partial first line (one message asked
  // for: the first window answers).
  const auto messages = CCTranscript::tailMessages(path, 1, tail, 4 * tail);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "café au lait");
}

TEST(TailScan, TailOfZeroBytesReadsNothing) {
  const QString path = copyFixture("turns.jsonl");
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, 0), std::nullopt);
  EXPECT_EQ(CCTranscript::sessionTitle(path, 0), std::nullopt);
  EXPECT_EQ(CCTranscript::finishSnapshot(path, 0), FinishSnapshot{});
}

TEST(TranscriptTimestamps, ParsesInternetDateTimesWithTheirZone) {
  struct Case {
    const char* text;
    std::optional<qint64> ms;
  } cases[] = {
      {"2025-06-01T12:34:56.789Z", 1748781296789},
      {"2025-06-01T12:34:56Z", 1748781296000},
      {"2025-06-01T12:34:56.7Z", 1748781296700},
      {"2025-06-01T14:34:56+02:00", 1748781296000},
      {"2025-06-01T10:04:56.5-02:30", 1748781296500},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2025-02-29T00:00:00Z", std::nullopt},
      {"2025-13-01T00:00:00Z", std::nullopt},
      {"2025-06-01T12:34:56", std::nullopt},
      {"2025-06-01 12:34:56Z", std::nullopt},
      {"2025-06-01T12:34:56.Z", std::nullopt},
      {"2025-06-01T12:34:56+0200", std::nullopt},
      {"2025-06-01T12:34:56Zjunk", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = CCTranscript::parseTS(QString::fromLatin1(c.text));
    if (c.ms) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(parsed->toMSecsSinceEpoch(), *c.ms) << c.text;
    } else {
      EXPECT_EQ(parsed, std::nullopt) << c.text;
    }
  }
  EXPECT_EQ(CCTranscript::parseTS(std::nullopt), std::nullopt);
}

TEST(TranscriptRecords, DecodesLinesLenientlyAndSkipsWhatIsNotAWholeObject) {
  const QString path = freshPath();
  const QByteArray good = assistant("2025-06-01T12:00:00Z", "kept");
  write(path, "not json\n[1,2]\n\n" + good.left(good.size() - 1) + " trailing\n" +
                  "{\"type\":\"user\",\"message\":{\"content\":\"cut" "\n" + good +
                  "{\"type\":\"assistant\",\"unknown\":{\"deep\":[1,{\"x\":null}]},"
                  "\"message\":{\"content\":[{\"type\":\"text\",\"text\":\" two \"},"
                  "{\"type\":\"tool_use\",\"text\":\"not shown\"},{\"type\":\"text\",\"text\":\"parts\"}]}}\n");
  const auto chunk = TranscriptChunk::readTail(path, 1 << 20);
  ASSERT_TRUE(chunk);
  std::vector<TranscriptRecord> records;
  chunk->forEachRecord(TranscriptRecord::Texts, TranscriptChunk::Order::Forward,
                       [&](const TranscriptRecord& r) {
                         records.push_back(r);
                         return true;
                       });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].assistantText, "kept");
  EXPECT_EQ(records[1].assistantText, "two \nparts");
  EXPECT_EQ(CCTranscript::userText(records[1]), " two not shownparts");
  EXPECT_EQ(records[1].atMs, std::nullopt);
}
