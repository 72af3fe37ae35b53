// Latest prompt and answer, the finish snapshot, the last messages and the title, on transcripts
// in the agent's format.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "catalog/cc_transcript.h"
#include "catalog/read_cache.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

using namespace transcripts;

namespace {
constexpr qint64 kChunk = 1 << 20;
const QString kModel = QStringLiteral("claude-sonnet-4-5-20250929");
}

TEST(TurnQueries, ReadTheEndOfARealSession) {
  // Summary and title records, streamed content blocks that repeat one message id and usage, a
  // repeated line, tool results with terminal escapes, slash commands and their output, a side
  // chain and a last line cut off mid-write.
  const QString path = copyFixture("turns.jsonl");
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "Now add a test for the retry");
  // Side chains take part in the latest answer only.
  EXPECT_EQ(CCTranscript::latestAssistantText(path, std::nullopt, kChunk),
            "Found them in client.test.ts.");
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), "Checkout client retries");

  const FinishSnapshot snapshot = CCTranscript::finishSnapshot(path, kChunk);
  EXPECT_EQ(snapshot.text, "Added `retries: 3` with a test.");
  EXPECT_EQ(snapshot.at, at("2025-06-01T12:02:07.000Z"));
  EXPECT_EQ(snapshot.turnStart, at("2025-06-01T12:02:00.000Z"));
  EXPECT_TRUE(snapshot.isFromThisTurn());

  const auto messages = CCTranscript::tailMessages(path, 20, 131'072, 2'097'152);
  QStringList texts;
  for (const auto& m : messages) texts << TranscriptMessage::roleName(m.role) + ": " + m.text;
  EXPECT_EQ(texts, (QStringList{"user: Add retries to the checkout client",
                                "assistant: I'll read the client first.",
                                "assistant: Tests pass. Adding the retry now.",
                                "user: Now add a test for the retry",
                                "assistant: Added `retries: 3` with a test."}));
  EXPECT_EQ(CCTranscript::tailMessages(path, 2, 131'072, 2'097'152), messages.mid(3));
  EXPECT_EQ(CCTranscript::tailMessages(path, 0, 131'072, 2'097'152), QList<TranscriptMessage>{});
}

TEST(TurnQueries, SlashCommandsAndEmptyUserRecordsAreNotPrompts) {
  const QString path = freshPath();
  write(path, user("2025-06-01T12:00:00Z", "real prompt") +
                  user("2025-06-01T12:00:05Z", "<command-name>/model</command-name>") +
                  user("2025-06-01T12:00:06Z", "<local-command-stdout>ok</local-command-stdout>") +
                  toolResult("2025-06-01T12:00:07Z", "tool output only") +
                  user("2025-06-01T12:00:08Z", "   \n"));
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "real prompt");
  EXPECT_EQ(CCTranscript::finishSnapshot(path, kChunk).turnStart, at("2025-06-01T12:00:00Z"));
  EXPECT_EQ(CCTranscript::tailMessages(path, 8, 4096, 4096).size(), 1);
  // White space before the marker makes it a prompt: the test looks at the untrimmed text.
  append(path, user("2025-06-01T12:00:09Z", " <command-name>/x</command-name>"));
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "<command-name>/x</command-name>");
}

TEST(TurnQueries, NewestByTimestampWithLaterLinesWinningTies) {
  const QString path = freshPath();
  write(path, assistant("2025-06-01T12:00:10Z", "newest") +
                  assistant("2025-06-01T12:00:05Z", "older but later in the file") +
                  assistant("2025-06-01T12:00:10Z", "tie, later line") +
                  user("2025-06-01T12:00:10Z", "prompt at the same moment"));
  EXPECT_EQ(CCTranscript::latestAssistantText(path, std::nullopt, kChunk), "tie, later line");
  const FinishSnapshot snapshot = CCTranscript::finishSnapshot(path, kChunk);
  EXPECT_EQ(snapshot.text, "tie, later line");
  // An answer stamped at the prompt's own moment is not from this turn.
  EXPECT_FALSE(snapshot.isFromThisTurn());
  const auto messages = CCTranscript::tailMessages(path, 8, 4096, 4096);
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[0].text, "older but later in the file");
  EXPECT_EQ(messages[1].text, "newest");  // equal moments keep their file order
  EXPECT_EQ(messages[3].text, "prompt at the same moment");
}

TEST(TurnQueries, AnswerWithoutPromptAndAssistantStringContent) {
  const QString path = freshPath();
  QJsonObject plain{{"type", "assistant"},
                    {"timestamp", "2025-06-01T12:00:09Z"},
                    {"message", QJsonObject{{"content", "a plain string is no assistant text"}}}};
  write(path, assistant("2025-06-01T12:00:01Z", "answer") + line(plain));
  EXPECT_EQ(CCTranscript::latestAssistantText(path, std::nullopt, kChunk), "answer");
  const FinishSnapshot snapshot = CCTranscript::finishSnapshot(path, kChunk);
  EXPECT_EQ(snapshot.text, "answer");
  EXPECT_EQ(snapshot.turnStart, std::nullopt);
  EXPECT_FALSE(snapshot.isFromThisTurn());
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), std::nullopt);
}

// The newest answer is found without building every record's text: a record whose text blocks
// hold only white space (as trimming reads it, past ASCII too) is no answer, and the one kept is
// read whole.
TEST(TurnQueries, TheNewestAnswerIsTheNewestWithTextShownWhole) {
  const auto blocks = [](const QString& timestamp, const QJsonArray& content) {
    return line(QJsonObject{{"type", "assistant"},
                            {"timestamp", timestamp},
                            {"message", QJsonObject{{"role", "assistant"}, {"content", content}}}});
  };
  const auto text = [](const QString& t) { return QJsonObject{{"type", "text"}, {"text", t}}; };
  struct Case {
    const char* name;
    QByteArray newer;
    std::optional<QString> expected;  // nothing: the older answer stays the newest
  };
  const Case cases[] = {
      {"ASCII white space only", blocks("2025-06-01T12:00:09Z", {text(" \n\t\r ")}), std::nullopt},
      {"no-break and ideographic spaces", blocks("2025-06-01T12:00:09Z", {text(QString::fromUtf8("\u00a0\u3000 "))}),
       std::nullopt},
      {"a tool call alone", toolCall("2025-06-01T12:00:09Z", "toolu_1", "Read", {{"file_path", "/a"}}), std::nullopt},
      {"a thinking block alone",
       blocks("2025-06-01T12:00:09Z", {QJsonObject{{"type", "thinking"}, {"thinking", "hmm"}}}), std::nullopt},
      {"text after a space that is not ASCII", blocks("2025-06-01T12:00:09Z", {text(QString::fromUtf8("\u00a0été "))}),
       QString::fromUtf8("été")},
      {"blocks joined, escapes read, trimmed",
       blocks("2025-06-01T12:00:09Z", {text("  first \"quoted\""), text(" "), text("second\tline\n")}),
       QString("first \"quoted\"\n \nsecond\tline")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = freshPath();
    write(path, assistant("2025-06-01T12:00:01Z", "older answer") + c.newer);
    const QString expected = c.expected.value_or("older answer");
    EXPECT_EQ(CCTranscript::latestAssistantText(path, std::nullopt, kChunk), expected);
    EXPECT_EQ(CCTranscript::latestMainChainAssistantText(path, std::nullopt, kChunk), expected);
    const std::optional<QString> afterOlder =
        CCTranscript::latestMainChainAssistantText(path, at("2025-06-01T12:00:05Z"), kChunk);
    EXPECT_EQ(afterOlder, c.expected);
  }
}

TEST(TurnQueries, AssistantTextAfterAMoment) {
  const QString path = copyFixture("turns.jsonl");
  EXPECT_EQ(CCTranscript::latestAssistantText(path, at("2025-06-01T12:02:08Z"), kChunk),
            "Found them in client.test.ts.");
  EXPECT_EQ(CCTranscript::latestAssistantText(path, at("2025-06-01T12:02:09Z"), kChunk),
            std::nullopt);
  EXPECT_EQ(CCTranscript::latestAssistantText(path, at("2030-01-01T00:00:00Z"), kChunk),
            std::nullopt);
}

TEST(TurnQueries, TailMessagesWidenUntilTheCountAskedFor) {
  const QString path = freshPath();
  QByteArray older;
  for (int i = 0; i < 10; ++i)
    older += user(QStringLiteral("2025-06-01T11:00:%1Z").arg(i, 2, 10, QLatin1Char('0')), "older");
  // Enough filler between them that the first window holds only the last message, as in a first
  // turn, which is mostly records that are no messages.
  QJsonObject filler{{"type", "file-history-snapshot"}, {"snapshot", QString(200'000, 'f')}};
  write(path, older + line(filler) + user("2025-06-01T12:00:00Z", "only this one"));
  const auto messages = CCTranscript::tailMessages(path, 20, 131'072, 2'097'152);
  ASSERT_EQ(messages.size(), 11);
  EXPECT_EQ(messages.first().text, "older");
  EXPECT_EQ(messages.last().text, "only this one");
  EXPECT_EQ(CCTranscript::tailMessages(path, 3, 131'072, 2'097'152).size(), 3);
  // A first window that holds enough is not widened; a cap too small gives what the widest held.
  const auto one = CCTranscript::tailMessages(path, 1, 131'072, 2'097'152);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].text, "only this one");
  EXPECT_EQ(CCTranscript::tailMessages(path, 20, 131'072, 131'072).size(), 1);

  const QString empty = freshPath();
  write(empty, "");
  EXPECT_TRUE(CCTranscript::tailMessages(empty, 8, 131'072, 2'097'152).isEmpty());
  write(empty, line(filler));
  EXPECT_TRUE(CCTranscript::tailMessages(empty, 8, 1024, 2'097'152).isEmpty());
}

TEST(TurnQueries, RowsTheAgentWritesItselfAreNoPrompts) {
  // After an Esc: the tool call, its refused result, and the agent's own interruption row.
  const QString path = freshPath();
  write(path, metaUser("2025-06-01T10:00:00Z", "Caveat: the messages below were generated by the user") +
                  user("2025-06-01T10:00:01Z", "make a file") +
                  toolCall("2025-06-01T10:00:02Z", "toolu_1", "Bash", {{"command", "touch x"}}) +
                  toolResult("2025-06-01T10:00:05Z", "The user doesn't want to proceed with this tool use.") +
                  interruption("2025-06-01T10:00:05.002Z"));
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "make a file");
  const FinishSnapshot snapshot = CCTranscript::finishSnapshot(path, kChunk);
  EXPECT_EQ(snapshot.turnStart, at("2025-06-01T10:00:01Z"));
  const auto messages = CCTranscript::tailMessages(path, 8, 131'072, 2'097'152);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].text, "make a file");
}

TEST(TurnQueries, SideChainAnswersComeFromTheSubagentFiles) {
  // The agent writes a subagent's records beside the session: <session>/subagents/agent-<id>.jsonl.
  const QString folder = testenv::home() + "/.claude/projects/-home-ana-shop";
  const QString main = folder + "/s1.jsonl";
  ASSERT_TRUE(QDir().mkpath(folder + "/s1/subagents"));
  write(main, user("2025-06-01T10:00:00Z", "explore") + assistant("2025-06-01T10:00:01Z", "starting"));
  EXPECT_EQ(CCTranscript::subagentTranscripts(main), QStringList{});
  EXPECT_EQ(CCTranscript::latestAssistantText(main, std::nullopt, kChunk), "starting");
  write(folder + "/s1/subagents/agent-a7.jsonl",
        user("2025-06-01T10:00:02Z", "look around", true) + assistant("2025-06-01T10:00:03Z", "found it", {}, kModel, true));
  write(folder + "/s1/subagents/agent-a7.meta.json", "{}");
  EXPECT_EQ(CCTranscript::subagentTranscripts(main), QStringList{folder + "/s1/subagents/agent-a7.jsonl"});
  EXPECT_EQ(CCTranscript::latestAssistantText(main, std::nullopt, kChunk), "found it");
  // The main chain's readers keep to the main file.
  EXPECT_EQ(CCTranscript::finishSnapshot(main, kChunk).text, "starting");
  EXPECT_EQ(CCTranscript::latestAssistantText(main, at("2025-06-01T10:00:03Z"), kChunk), std::nullopt);
}

TEST(TurnQueries, ToolCallsDecidedWithoutTheHook) {
  const QString path = freshPath();
  write(path, toolCall("2025-06-01T10:00:00Z", "toolu_1", "Bash", {{"command", "touch x"}}) +
                  decidedResult("2025-06-01T10:00:01Z", "toolu_1", "hook") +
                  toolCall("2025-06-01T10:00:02Z", "toolu_2", "Bash", {{"command", "touch y"}}) +
                  decidedResult("2025-06-01T10:00:03Z", "toolu_2", "user_temporary") +
                  toolCall("2025-06-01T10:00:04Z", "toolu_3", "Write", {{"file_path", "/p/a"}}) +
                  decidedResult("2025-06-01T10:00:05Z", "toolu_3", "user_temporary", "reject") +
                  toolResult("2025-06-01T10:00:06Z", "no decision recorded") +
                  decidedResult("2025-06-01T10:00:07Z", "toolu_unknown", "config"));
  const auto decided = CCTranscript::decisionsWithoutHook(path, kChunk);
  ASSERT_EQ(decided.size(), 2);
  EXPECT_EQ(decided[0].toolName, "Bash");
  EXPECT_EQ(QJsonDocument::fromJson(decided[0].input).object(), (QJsonObject{{"command", "touch y"}}));
  EXPECT_EQ(decided[0].source, "user_temporary");
  EXPECT_EQ(decided[0].decision, "accept");
  EXPECT_EQ(decided[0].atMs, at("2025-06-01T10:00:03Z").toMSecsSinceEpoch());
  EXPECT_EQ(decided[1].toolName, "Write");
  EXPECT_EQ(decided[1].decision, "reject");
  EXPECT_TRUE(CCTranscript::decisionsWithoutHook(freshPath(), kChunk).isEmpty());
}

TEST(TurnQueries, TitlePrefersTheGeneratedTitleOverSummaries) {
  struct Case {
    QByteArray lines;
    std::optional<QString> title;
  } cases[] = {
      {R"({"type":"ai-title","aiTitle":"Generated"})" "\n"
       R"({"type":"summary","summary":"Later summary"})" "\n", "Generated"},
      {R"({"type":"ai-title","aiTitle":""})" "\n" R"({"type":"summary","summary":"Summary"})" "\n",
       "Summary"},
      {R"({"type":"summary","summary":"First"})" "\n" R"({"type":"summary","summary":" Second "})" "\n",
       " Second "},
      {R"({"type":"ai-title","aiTitle":"A"})" "\n" R"({"type":"ai-title","aiTitle":"B"})" "\n", "B"},
      {R"({"type":"ai-title","summary":"wrong field"})" "\n" R"({"type":"user","aiTitle":"x"})" "\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    const QString path = freshPath();
    write(path, c.lines);
    EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), c.title) << c.lines.toStdString();
  }
}

// The point a fork taken now starts from: the last whole record of the main chain that has an id,
// past the agent's own bookkeeping rows, a side chain's records and a line cut off mid-write,
// however long the last lines are.
TEST(TurnQueries, TheLastMessageIdIsTheMainChainsLastRecordWithAnId) {
  EXPECT_EQ(CCTranscript::lastMessageId(copyFixture("turns.jsonl")), QStringLiteral("u-16"));
  const QByteArray longText(300'000, 'x');
  const struct {
    const char* what;
    QByteArray lines;
    std::optional<QString> id;
  } cases[] = {
      {"bookkeeping after the answer",
       R"({"type":"user","uuid":"u1"})" "\n" R"({"type":"assistant","uuid":"a1"})" "\n"
       R"({"type":"last-prompt"})" "\n" R"({"type":"cost-state"})" "\n", QStringLiteral("a1")},
      {"a side chain's record last",
       R"({"type":"assistant","uuid":"a1"})" "\n" R"({"type":"assistant","uuid":"s1","isSidechain":true})" "\n",
       QStringLiteral("a1")},
      {"a last line longer than the first window",
       R"({"type":"user","uuid":"u1"})" "\n" R"({"type":"attachment","uuid":"big","text":")" + longText + "\"}\n",
       QStringLiteral("big")},
      {"no record with an id", R"({"type":"summary","summary":"s"})" "\n" R"({"type":"user","uuid":""})" "\n",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = freshPath();
    write(path, c.lines);
    EXPECT_EQ(CCTranscript::lastMessageId(path), c.id);
  }
  EXPECT_EQ(CCTranscript::lastMessageId(QStringLiteral("/nonexistent/t.jsonl")), std::nullopt);
}

TEST(TurnQueries, EmptyAnswersForFilesThatCannotBeRead) {
  for (const QString& path : {QString(), QStringLiteral("/nonexistent/t.jsonl")}) {
    EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), std::nullopt);
    EXPECT_EQ(CCTranscript::latestAssistantText(path, std::nullopt, kChunk), std::nullopt);
    EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), std::nullopt);
    EXPECT_EQ(CCTranscript::finishSnapshot(path, kChunk), FinishSnapshot{});
    EXPECT_TRUE(CCTranscript::tailMessages(path, 8, 4096, 8192).isEmpty());
  }
}

// Rewrites the file with same-sized content and its old modification time: the stamp is unchanged.
void rewriteKeepingStamp(const QString& path, const QByteArray& bytes) {
  const qint64 mtime = mtimeNs(path);
  write(path, bytes);
  setMtimeNs(path, mtime);
}

TEST(TurnMemo, RememberedValuesLastUntilTheFileChanges) {
  const QString path = freshPath();
  write(path, R"({"type":"summary","summary":"alpha"})" "\n" +
                  user("2025-06-01T12:00:00Z", "prompt one"));
  EXPECT_FALSE(ReadCache::shared().isUnchanged(path));  // nothing stored yet
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), "alpha");
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "prompt one");
  EXPECT_TRUE(ReadCache::shared().isUnchanged(path));

  rewriteKeepingStamp(path, R"({"type":"summary","summary":"gamma"})" "\n" +
                                user("2025-06-01T12:00:00Z", "prompt two"));
  EXPECT_TRUE(ReadCache::shared().isUnchanged(path));
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), "alpha");
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "prompt one");

  append(path, user("2025-06-01T12:00:01Z", "prompt three"));
  EXPECT_FALSE(ReadCache::shared().isUnchanged(path));
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), "gamma");
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "prompt three");
}

TEST(TurnMemo, AbsentTitleIsRememberedAbsentPromptIsNot) {
  const QString path = freshPath();
  write(path, assistant("2025-06-01T12:00:00Z", "answer ....."));
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), std::nullopt);
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), std::nullopt);
  const QByteArray same = QByteArray(R"({"type":"ai-title","aiTitle":"T"})" "\n") +
                          user("2025-06-01T12:00:00Z", "p");
  QByteArray padded = same;
  const qint64 size = QFileInfo(path).size();
  ASSERT_LT(padded.size(), size);
  padded.insert(0, QByteArray(size - padded.size() - 1, ' ') + '\n');  // blank first line
  rewriteKeepingStamp(path, padded);
  EXPECT_EQ(CCTranscript::sessionTitle(path, kChunk), std::nullopt);
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, kChunk), "p");
}

TEST(TurnMemo, OneAfterIsRememberedPerFile) {
  const QString path = freshPath();
  write(path, assistant("2025-06-01T12:00:05Z", "alpha"));
  const auto a = at("2025-06-01T12:00:00Z"), b = at("2025-06-01T12:00:01Z");
  EXPECT_EQ(CCTranscript::latestAssistantText(path, a, kChunk), "alpha");
  rewriteKeepingStamp(path, assistant("2025-06-01T12:00:05Z", "gamma"));
  EXPECT_EQ(CCTranscript::latestAssistantText(path, a, kChunk), "alpha");  // remembered
  EXPECT_EQ(CCTranscript::latestAssistantText(path, b, kChunk), "gamma");  // another after
  rewriteKeepingStamp(path, assistant("2025-06-01T12:00:05Z", "delta"));
  EXPECT_EQ(CCTranscript::latestAssistantText(path, a, kChunk), "delta");  // a was replaced
  EXPECT_EQ(CCTranscript::latestAssistantText(path, a, kChunk), "delta");
}
