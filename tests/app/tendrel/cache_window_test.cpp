// The prompt-cache window, the request in flight and the birth prefix.
#include <gtest/gtest.h>

#include "catalog/cc_transcript.h"
#include "support/transcript_files.h"

using namespace transcripts;

namespace {

constexpr qint64 kTail = 131'072;
const char* kOpusModelId = "claude-opus-4-5-20251101";

CacheWindow windowOf(const QString& path, const char* now, bool allowStale = true) {
  return CCTranscript::latestCacheWindow(path, at(now), kTail, allowStale);
}

QByteArray command(const char* ts, const char* name) {
  return user(ts, QStringLiteral("<command-name>%1</command-name>\n<command-message>%2</command-message>")
                      .arg(QLatin1String(name), QLatin1String(name + 1)));
}

QByteArray commandOutput(const char* ts, const QString& text) {
  return user(ts, QStringLiteral("<local-command-stdout>") + text + "</local-command-stdout>");
}

}  // namespace

TEST(CacheWindow, OneHourWriteThenCacheReadsOfARealSession) {
  // The 1 h write of the first answer decides the time to live; the token fields come from the
  // newest answer, counted once although its message repeats over two lines with the same usage.
  const QString path = copyFixture("cache.jsonl");
  CacheWindow expected;
  expected.armedAt = at("2025-06-01T10:00:07.000Z");  // the tool result that asked for the answer
  expected.ttl = 3600;
  expected.prefixTokens = 20'000;
  expected.readTokens = 20'000;
  expected.model = kOpusModelId;
  expected.lastInput = 5;
  expected.lastOutput = 120;
  EXPECT_EQ(windowOf(path, "2025-06-01T10:00:30Z", false), expected);
  EXPECT_EQ(CCTranscript::initialPrefixTokens(path, 262'144), 20'000);  // not the side chain's 999
  EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65'536), std::nullopt);
}

TEST(CacheWindow, StaleAnswersGiveAnEmptyWindowUnlessAllowed) {
  const QString path = copyFixture("cache.jsonl");
  // The last answer is at 10:00:10; the window is fresh for 120 s exactly.
  EXPECT_EQ(windowOf(path, "2025-06-01T10:02:10Z", false).prefixTokens, 20'000);
  const QString other = copyFixture("cache.jsonl");
  EXPECT_EQ(windowOf(other, "2025-06-01T10:02:11Z", false),
            CacheWindow::empty(at("2025-06-01T10:02:11Z"), 3600));
  EXPECT_EQ(windowOf(other, "2025-06-01T11:00:00Z", true).prefixTokens, 20'000);
}

TEST(CacheWindow, TimeToLiveAndTokensFromTheRightAnswers) {
  struct Case {
    const char* name;
    QByteArray lines;
    double ttl;
    qint64 prefix;
    qint64 lastInput;
  } cases[] = {
      {"both splits positive: one hour wins",
       user("2025-06-01T10:00:00Z", "p") +
           assistant("2025-06-01T10:00:01Z", "a", usage(7, 1, 300, 100, 200, 100)),
       3600, 400, 7},
      {"no split anywhere: default five minutes",
       user("2025-06-01T10:00:00Z", "p") +
           assistant("2025-06-01T10:00:01Z", "a", usage(7, 1, 0, 900, 0, 0)),
       300, 900, 7},
      {"newest answer without cache tokens: fields from the older one",
       user("2025-06-01T10:00:00Z", "p") +
           assistant("2025-06-01T10:00:01Z", "old", usage(9, 2, 50, 450, 50, 0), kOpusModelId) +
           user("2025-06-01T10:00:02Z", "q") +
           assistant("2025-06-01T10:00:03Z", "new", usage(4, 3, 0, 0, 0, 0)),
       300, 500, 9},
      {"five-minute write newer than a one-hour one",
       user("2025-06-01T10:00:00Z", "p") +
           assistant("2025-06-01T10:00:01Z", "a", usage(1, 1, 10, 0, 0, 10)) +
           user("2025-06-01T10:00:02Z", "q") +
           assistant("2025-06-01T10:00:03Z", "b", usage(2, 1, 20, 10, 20, 0)),
       300, 30, 2},
  };
  for (const Case& c : cases) {
    const QString path = freshPath();
    write(path, c.lines);
    const CacheWindow w = windowOf(path, "2025-06-01T10:00:30Z");
    EXPECT_EQ(w.ttl, c.ttl) << c.name;
    EXPECT_EQ(w.prefixTokens, c.prefix) << c.name;
    EXPECT_EQ(w.lastInput, c.lastInput) << c.name;
  }
}

TEST(CacheWindow, CommandsAfterTheLastAnswerInvalidateIt) {
  struct Case {
    const char* name;
    QByteArray after;
    std::optional<QString> invalidatedBy;
    std::optional<QString> modelAfterSwitch;
  } cases[] = {
      {"clear", command("2025-06-01T10:01:00Z", "/clear"), "/clear", std::nullopt},
      {"model with a known short name",
       command("2025-06-01T10:01:00Z", "/model") +
           commandOutput("2025-06-01T10:01:00.200Z",
                         "Set model to \x1b[1m`Haiku 4.5`\x1b[22m (claude-haiku-4-5-20251001)"),
       "/model", "claude-haiku-4-5"},
      {"model with an unknown short name",
       command("2025-06-01T10:01:00Z", "/model") +
           commandOutput("2025-06-01T10:01:00.200Z", "Set model to `haiku 4.5`"),
       "/model", std::nullopt},
      {"clear, then model: the newest command counts",
       command("2025-06-01T10:01:00Z", "/clear") + command("2025-06-01T10:02:00Z", "/model"),
       "/model", std::nullopt},
      {"other commands do not", command("2025-06-01T10:01:00Z", "/cost"), std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const QString path = copyFixture("cache.jsonl");
    append(path, c.after);
    const CacheWindow w = windowOf(path, "2025-06-01T10:03:00Z");
    EXPECT_EQ(w.invalidatedBy, c.invalidatedBy) << c.name;
    EXPECT_EQ(w.modelAfterSwitch, c.modelAfterSwitch) << c.name;
    EXPECT_EQ(w.prefixTokens, 20'000) << c.name;
  }
  // A command written before the last answer does not invalidate it.
  const QString path = freshPath();
  write(path, command("2025-06-01T10:00:00Z", "/model") + user("2025-06-01T10:00:01Z", "p") +
                  assistant("2025-06-01T10:00:02Z", "a", usage(1, 1, 10, 0, 10, 0)));
  EXPECT_EQ(windowOf(path, "2025-06-01T10:00:30Z").invalidatedBy, std::nullopt);
}

TEST(CacheWindow, ScanWidensUntilItFindsTheRequestOfTheAnswer) {
  // The answer's request lies before 200 kB of other records: the first 128 kB window holds the
  // answer but not its request.
  const QString path = freshPath();
  QJsonObject snapshot{{"type", "file-history-snapshot"}, {"snapshot", QString(200'000, 's')}};
  write(path, user("2025-06-01T10:00:00Z", "p") + line(snapshot) +
                  assistant("2025-06-01T10:00:05Z", "a", usage(3, 4, 100, 900, 100, 0)));
  const CacheWindow w = windowOf(path, "2025-06-01T10:00:30Z");
  EXPECT_EQ(w.armedAt, at("2025-06-01T10:00:00Z"));
  EXPECT_EQ(w.prefixTokens, 1000);
}

TEST(CacheWindow, AnswersWithoutCacheTokensGiveTheFallbackWindow) {
  const QString path = freshPath();
  write(path, user("2025-06-01T10:00:00Z", "p") +
                  assistant("2025-06-01T10:00:05Z", "a", usage(3, 4, 0, 0, 0, 0), kOpusModelId));
  const CacheWindow w = windowOf(path, "2025-06-01T10:00:30Z");
  EXPECT_EQ(w.armedAt, at("2025-06-01T10:00:00Z"));
  EXPECT_EQ(w.prefixTokens, 0);
  EXPECT_EQ(w.model, kOpusModelId);
  EXPECT_EQ(w.lastOutput, 4);
}

TEST(CacheWindow, MissingOrEmptyFilesGiveAnEmptyWindow) {
  const QString empty = freshPath();
  write(empty, "");
  for (const QString& path : {empty, QStringLiteral("/nonexistent/t.jsonl")}) {
    EXPECT_EQ(windowOf(path, "2025-06-01T10:00:30Z"),
              CacheWindow::empty(at("2025-06-01T10:00:30Z"), 300));
    EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65'536), std::nullopt);
    EXPECT_EQ(CCTranscript::initialPrefixTokens(path, 262'144), 0);
  }
}

TEST(CacheWindow, RememberedPerFileStateAndFreshness) {
  const QString path = copyFixture("cache.jsonl");
  const CacheWindow stale = windowOf(path, "2025-06-01T12:00:00Z", false);
  EXPECT_EQ(stale.prefixTokens, 0);
  // `now` is not part of the key: the same answer until the file changes.
  EXPECT_EQ(windowOf(path, "2025-06-01T13:00:00Z", false), stale);
  // The two freshness slots are independent.
  EXPECT_EQ(windowOf(path, "2025-06-01T13:00:00Z", true).prefixTokens, 20'000);
  append(path, user("2025-06-01T12:59:00Z", "back again") +
                   assistant("2025-06-01T12:59:30Z", "hi", usage(1, 2, 0, 20'000, 0, 0)));
  const CacheWindow fresh = windowOf(path, "2025-06-01T13:00:00Z", false);
  EXPECT_EQ(fresh.armedAt, at("2025-06-01T12:59:00Z"));
  EXPECT_EQ(fresh.ttl, 3600);
}

TEST(InFlight, AnUnansweredRequestIsInFlight) {
  struct Case {
    const char* name;
    QByteArray after;
    std::optional<const char*> start;
  } cases[] = {
      {"tool result after the last answer", toolResult("2025-06-01T10:00:20Z", "ok"),
       "2025-06-01T10:00:20Z"},
      {"new prompt", user("2025-06-01T10:00:30Z", "next"), "2025-06-01T10:00:30Z"},
      {"local command echo", command("2025-06-01T10:00:20Z", "/cost"), std::nullopt},
      {"side-chain prompt", user("2025-06-01T10:00:20Z", "agent task", true), std::nullopt},
      {"answered", user("2025-06-01T10:00:20Z", "q") + assistant("2025-06-01T10:00:21Z", "a"),
       std::nullopt},
      // An Esc or a pass: the refused tool result is never sent, the agent's own row ends the turn.
      {"interrupted", toolResult("2025-06-01T10:00:20Z", "rejected") + interruption("2025-06-01T10:00:20.002Z"),
       std::nullopt},
      {"interrupted, then a new prompt", interruption("2025-06-01T10:00:20Z") + user("2025-06-01T10:00:30Z", "again"),
       "2025-06-01T10:00:30Z"},
      {"a meta row", metaUser("2025-06-01T10:00:20Z", "Caveat"), std::nullopt},
  };
  for (const Case& c : cases) {
    const QString path = copyFixture("cache.jsonl");
    append(path, c.after);
    const auto start = CCTranscript::inFlightRequestStart(path, 65'536);
    if (c.start) {
      EXPECT_EQ(start, at(*c.start)) << c.name;
    } else {
      EXPECT_EQ(start, std::nullopt) << c.name;
    }
  }
}

TEST(CacheWindow, TheAgentsOwnRowsAreNoRequestOfAnAnswer) {
  // The request that armed the window is the prompt, not the meta row written just before the answer.
  const QString path = freshPath();
  write(path, user("2025-06-01T10:00:00Z", "prompt") + metaUser("2025-06-01T10:00:01Z", "Caveat") +
                  assistant("2025-06-01T10:00:05Z", "answer", usage(10, 20, 0, 5000, 0, 0)) +
                  interruption("2025-06-01T10:00:06Z"));
  const CacheWindow window = windowOf(path, "2025-06-01T10:01:00Z");
  EXPECT_EQ(window.armedAt, at("2025-06-01T10:00:00Z"));
  EXPECT_EQ(window.prefixTokens, 5000);
}

TEST(InFlight, FortySideChainRecordsHideEverythingOlder) {
  const QString path = freshPath();
  QByteArray lines = user("2025-06-01T10:00:00Z", "main prompt, unanswered");
  for (int i = 0; i < 40; ++i)
    lines += user(QStringLiteral("2025-06-01T10:01:%1Z").arg(i, 2, 10, QLatin1Char('0')), "side", true);
  write(path, lines);
  EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65'536), std::nullopt);
  const QString fewer = freshPath();
  write(fewer, lines.left(lines.lastIndexOf("{\"")));  // 39 side-chain records
  EXPECT_EQ(CCTranscript::inFlightRequestStart(fewer, 65'536), at("2025-06-01T10:00:00Z"));
}

TEST(InFlight, RememberedUntilTheFileChanges) {
  const QString path = copyFixture("cache.jsonl");
  EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65'536), std::nullopt);
  append(path, user("2025-06-01T10:05:00Z", "more"));
  EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65'536), at("2025-06-01T10:05:00Z"));
}

TEST(BirthPrefix, FirstMainChainAnswerWithCacheTokensInTheHead) {
  const QString path = freshPath();
  write(path, user("2025-06-01T10:00:00Z", "p") +
                  assistant("2025-06-01T10:00:01Z", "no usage") +
                  assistant("2025-06-01T10:00:02Z", "zero", usage(1, 1, 0, 0, 0, 0)) +
                  assistant("2025-06-01T10:00:03Z", "first", usage(1, 1, 70, 30, 70, 0)) +
                  assistant("2025-06-01T10:00:04Z", "later", usage(1, 1, 0, 500, 0, 0)));
  EXPECT_EQ(CCTranscript::initialPrefixTokens(path, 262'144), 100);
  // A head that ends inside a multi-byte character is not UTF-8: nothing is read from it.
  const QString cut = freshPath();
  const QByteArray answer = assistant("2025-06-01T10:00:03Z", "first", usage(1, 1, 70, 30, 70, 0));
  write(cut, answer + user("2025-06-01T10:00:04Z", "é"));
  const QByteArray all = answer + user("2025-06-01T10:00:04Z", "é");
  const qint64 intoE = all.indexOf("\xc3\xa9") + 1;
  EXPECT_EQ(CCTranscript::initialPrefixTokens(cut, intoE), 0);
  const QString whole = copyFixture("cache.jsonl");
  EXPECT_EQ(CCTranscript::initialPrefixTokens(whole, 262'144), 20'000);
  const QString longer = freshPath();  // the memo keeps the first head size per stamp
  write(longer, all);
  EXPECT_EQ(CCTranscript::initialPrefixTokens(longer, intoE + 1), 100);
}

TEST(SwitchedModel, TheShortNameBetweenTheFirstTwoBackticks) {
  struct Case {
    QString text;
    std::optional<QString> model;
  } cases[] = {
      {"<local-command-stdout>Set model to `Sonnet 4.5`</local-command-stdout>", "claude-sonnet-4-5"},
      {"<local-command-stdout>`Opus 4.5` and `Haiku 4.5`</local-command-stdout>", "claude-opus-4-5"},
      {"<local-command-stdout>Set model to ` Sonnet 4.5`</local-command-stdout>", std::nullopt},
      {"<local-command-stdout>Set model to `Sonnet 4.5</local-command-stdout>", std::nullopt},
      {"Set model to `Sonnet 4.5`", std::nullopt},
  };
  for (const Case& c : cases) {
    TranscriptRecord record;
    record.type = "user";
    record.userText = c.text;
    EXPECT_EQ(CCTranscript::switchedModel(record), c.model) << c.text.toStdString();
  }
}
