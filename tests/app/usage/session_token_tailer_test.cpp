// The session token tailer: each message once per identity within the window, running counts
// merged, sub-agent files shared, shrinking files recounted and paths resolved at most every 10 s.
#include <gtest/gtest.h>

#include <QFile>

#include "support/test_env.h"
#include "support/transcript_files.h"
#include "usage/session_token_tailer.h"
#include "usage/transcript_token_scan.h"
#include "usage_lines.h"

namespace {

QByteArray line(const QString& id, qint64 output, const std::optional<QString>& timestamp = QStringLiteral("2026-01-10T10:00:00.000Z"),
                const QString& type = "assistant") {
  usagelines::Turn t;
  t.requestId = "r" + id;
  t.messageId = "m" + id;
  t.input = 100;
  t.output = output;
  t.cacheRead = 0;
  t.cacheWrite5m = 0;
  t.type = type;
  t.timestamp = timestamp.value_or(QString());
  QByteArray bytes = usagelines::assistant(t);
  if (!timestamp) bytes.replace("\"timestamp\":\"\",", "");
  return bytes;
}

struct Session {
  QString id = "sess";
  QString main = usagelines::transcript("-t", "sess.jsonl");
  QString sub = usagelines::transcript("-t", "sess/subagents/agent-a.jsonl");
  QList<SessionTokenTailer::Ref> refs() const { return {{id, main}}; }
};

const QDateTime kNow = QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);

}  // namespace

TEST(SessionTokenTailer, CountsEachMessageOnceAndMergesRunningCounts) {
  Session s;
  testenv::writeFile(s.main, line("1", 10) + line("1", 10) + line("2", 5));
  SessionTokenTailer tailer;
  EXPECT_EQ(tailer.totals(s.refs(), kNow).value(s.id).tokens, 110 + 105);
  // The second block line of message 2 carries the final count: only the growth is added.
  transcripts::append(s.main, line("2", 50, "2026-01-10T10:05:00.000Z"));
  const SessionTokens t = tailer.totals(s.refs(), kNow).value(s.id);
  EXPECT_EQ(t.tokens, 110 + 150);
  EXPECT_EQ(t.lastAt, QDateTime(QDate(2026, 1, 10), QTime(10, 5), Qt::UTC));
}

TEST(SessionTokenTailer, TheWindowForgetsAfter512Identities) {
  SiblingWindow seen;
  TranscriptTokenScan scan;
  QByteArray bytes = line("first", 0);
  for (int i = 0; i < 512; ++i) bytes += line(QString::number(i), 0);
  bytes += line("first", 0) + "{\"partial";
  const TranscriptTokenScan::Chunk chunk = scan.read(std::string_view(bytes.constData(), std::size_t(bytes.size())), seen);
  EXPECT_EQ(chunk.tokens, 514 * 100);  // "first" was forgotten, so it counts again
  EXPECT_EQ(chunk.consumed, bytes.size() - 9);
  EXPECT_EQ(seen.size(), SiblingWindow::kCapacity);
}

TEST(SessionTokenTailer, OnlyAssistantLinesCountAndTimesAreOptional) {
  Session s;
  testenv::writeFile(s.main, line("u", 10, QStringLiteral("2026-01-10T11:00:00.000Z"), "user") +
                                 line("a", 10, std::nullopt));
  SessionTokenTailer tailer;
  const SessionTokens t = tailer.totals(s.refs(), kNow).value(s.id);
  EXPECT_EQ(t.tokens, 110);
  EXPECT_FALSE(t.lastAt.has_value());
}

TEST(SessionTokenTailer, SubagentFilesShareTheWindowAndShrinkingRecountsAll) {
  Session s;
  testenv::writeFile(s.main, line("1", 10) + line("2", 10));
  testenv::writeFile(s.sub, line("2", 10) + line("3", 10) + "{\"type\":\"assist");
  SessionTokenTailer tailer;
  EXPECT_EQ(tailer.totals(s.refs(), kNow).value(s.id).tokens, 330);
  transcripts::append(s.sub, "ant\"}\n");  // the partial line completes: not an assistant message
  EXPECT_EQ(tailer.totals(s.refs(), kNow).value(s.id).tokens, 330);
  testenv::writeFile(s.sub, line("4", 0));
  EXPECT_EQ(tailer.totals(s.refs(), kNow).value(s.id).tokens, 220 + 100);
  ASSERT_TRUE(QFile::remove(s.sub));
  ASSERT_TRUE(QFile::remove(s.main));
  EXPECT_EQ(tailer.totals(s.refs(), kNow).value(s.id).tokens, 0);
}

TEST(SessionTokenTailer, UnknownSessionsAreRetriedEveryTenSeconds) {
  Session s;
  SessionTokenTailer tailer;
  const QList<SessionTokenTailer::Ref> byId{{s.id, std::nullopt}};
  EXPECT_TRUE(tailer.totals(byId, kNow).isEmpty());
  testenv::writeFile(s.main, line("1", 0));
  EXPECT_TRUE(tailer.totals(byId, kNow.addSecs(9)).isEmpty());
  EXPECT_EQ(tailer.totals(byId, kNow.addSecs(10)).value(s.id).tokens, 100);
  EXPECT_TRUE(tailer.totals({}, kNow).isEmpty());
  // Forgotten: counted again from the start.
  EXPECT_EQ(tailer.totals(byId, kNow.addSecs(11)).value(s.id).tokens, 100);
}

TEST(SessionTokenTailer, TokensEncodeWithTheirTwoKeys) {
  const SessionTokens t{42, QDateTime(QDate(2026, 1, 10), QTime(10, 0), Qt::UTC)};
  EXPECT_EQ(t.toJson(), (QJsonObject{{"tokens", 42}, {"lastAt", "2026-01-10T10:00:00.000Z"}}));
  EXPECT_EQ(SessionTokens::fromJson(t.toJson()), t);
  EXPECT_EQ((SessionTokens{7, std::nullopt}).toJson(), (QJsonObject{{"tokens", 7}}));
}
