// Session summaries from the scanner's turns: the period cut-off, whole-transcript titles and
// costs that go absent with one unpriced turn.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>

#include "catalog/session_card.h"
#include "support/test_env.h"
#include "usage/usage_log_scanner.h"
#include "usage_lines.h"

namespace {

usagelines::Turn turnAt(const QDateTime& at, const QString& id, const QString& model) {
  usagelines::Turn t;
  t.timestamp = usagelines::iso(at);
  t.requestId = "r" + id;
  t.messageId = "m" + id;
  t.model = model;
  return t;
}

}  // namespace

TEST(UsageSummaries, CoverThePeriodButTitleTheWholeTranscript) {
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-7200);
  usagelines::Turn early = turnAt(t0, "1", "claude-opus-4-8");
  usagelines::Turn late = turnAt(t0.addSecs(3600), "2", "claude-opus-4-8");
  late.cwd = testenv::home() + "/w/app";
  usagelines::Turn unpriced = turnAt(t0.addSecs(3700), "3", "claude-mystery");
  testenv::writeFile(usagelines::transcript("-a", "sa.jsonl"),
                     usagelines::titleLine("Early title") + usagelines::assistant(early) +
                         usagelines::titleLine("Latest title") + usagelines::assistant(late) +
                         usagelines::assistant(unpriced));
  testenv::writeFile(usagelines::transcript("-a", "sb.jsonl"), usagelines::assistant(turnAt(t0, "4", "claude-opus-4-8")));
  UsageLogScanner scanner;
  scanner.scan(std::nullopt);

  const QList<SessionSummary> all = scanner.summaries(std::nullopt);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].sessionId, "sa");  // latest first
  EXPECT_EQ(all[0].turns, 3);
  EXPECT_EQ(all[0].title, "Latest title");
  EXPECT_EQ(all[0].cwd, late.cwd.value());
  EXPECT_EQ(all[0].projectLabel, "app");
  EXPECT_FALSE(all[0].cost.has_value());
  EXPECT_FALSE(all[0].costWithoutCache.has_value());
  ASSERT_EQ(all[0].byModel.size(), 2);
  for (const SessionSlice& slice : all[0].byModel)
    EXPECT_EQ(slice.cost.has_value(), slice.label == "claude-opus-4-8") << slice.label.toStdString();
  EXPECT_TRUE(all[1].cost.has_value());

  const QList<SessionSummary> recent = scanner.summaries(t0.addSecs(3600));
  ASSERT_EQ(recent.size(), 1);
  EXPECT_EQ(recent[0].turns, 2);
  EXPECT_EQ(recent[0].firstAt, QDateTime::fromString(late.timestamp, Qt::ISODateWithMs));
  EXPECT_EQ(recent[0].title, "Latest title");
  EXPECT_TRUE(scanner.summaries(QDateTime::currentDateTimeUtc().addSecs(60)).isEmpty());
}

namespace {

// One conversation line as the agent CLI writes it: its own uuid chained to the one before, the
// session of the file, and on an assistant line the response's ids and usage. A fork's copy of
// its parent's line keeps the uuid, the ids and the moment, takes the fork's session id and names
// the parent in "requestSessionId".
QByteArray cliLine(const QString& type, const QString& uuid, const QString& parent, const QString& session,
                   const QDateTime& at, int turn, const std::optional<QString>& copiedFrom = std::nullopt) {
  QJsonObject record{{"type", type},           {"uuid", uuid},
                     {"parentUuid", parent},   {"sessionId", session},
                     {"timestamp", usagelines::iso(at)}, {"isSidechain", false},
                     {"cwd", testenv::home() + "/w/app"}, {"version", "2.1.358"},
                     {"userType", "external"},  {"entrypoint", "cli"}};
  if (type == "user") {
    record["message"] = QJsonObject{{"role", "user"}, {"content", QStringLiteral("step %1").arg(turn)}};
  } else {
    record["requestId"] = QStringLiteral("req_%1").arg(turn);
    record["message"] = QJsonObject{
        {"id", QStringLiteral("msg_%1").arg(turn)}, {"type", "message"}, {"role", "assistant"},
        {"model", "claude-opus-4-8"},
        {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "done"}}}},
        {"usage", QJsonObject{{"input_tokens", 1000}, {"output_tokens", 200}, {"cache_read_input_tokens", 5000},
                              {"cache_creation_input_tokens", 0}}}};
  }
  if (copiedFrom) record["requestSessionId"] = *copiedFrom;
  return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

struct Fork {
  QString parentFile, forkFile;
};

// A parent of 19 turns and its fork (`--resume parent --fork-session`), whose file holds a copy of
// the parent's 19 turns before its own one.
Fork writeFork(const QString& parent, const QString& fork) {
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-7200);
  QByteArray parentLines, forkLines;
  QString previous;
  for (int turn = 1; turn <= 19; ++turn) {
    const QDateTime at = t0.addSecs(turn * 60);
    const QString ask = QStringLiteral("u%1").arg(turn), answer = QStringLiteral("a%1").arg(turn);
    parentLines += cliLine("user", ask, previous, parent, at, turn) + cliLine("assistant", answer, ask, parent, at.addSecs(5), turn);
    forkLines += cliLine("user", ask, previous, fork, at, turn, parent) +
                 cliLine("assistant", answer, ask, fork, at.addSecs(5), turn, parent);
    previous = answer;
  }
  const QDateTime own = t0.addSecs(30 * 60);
  forkLines += cliLine("user", "u20", previous, fork, own, 20) + cliLine("assistant", "a20", "u20", fork, own.addSecs(5), 20);
  const Fork files{usagelines::transcript("-w-app", parent + ".jsonl"), usagelines::transcript("-w-app", fork + ".jsonl")};
  testenv::writeFile(files.parentFile, parentLines);
  testenv::writeFile(files.forkFile, forkLines);
  return files;
}

}  // namespace

// A copied turn belongs to the session that made it, whichever of the two files is read first:
// the parent keeps its 19 turns and their cost, the fork has its own one.
TEST(UsageSummaries, AForksCopyOfItsParentsTurnsStaysWithTheParentInEitherFileOrder) {
  struct Case {
    QString parent, fork;
  } cases[] = {{"b-parent", "a-fork"}, {"a-parent", "b-fork"}};
  for (const Case& c : cases) {
    QDir(usagelines::projects()).removeRecursively();
    writeFork(c.parent, c.fork);
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(c.parent.toStdString() + " with " + std::to_string(threads) + " threads");
      UsageLogScanner::Options options;
      options.readThreads = threads;
      options.parallelMinBytes = 1;
      UsageLogScanner scanner(options);
      const UsageAggregates all = scanner.scan(std::nullopt);
      EXPECT_EQ(all.turns, 20);
      QHash<QString, SessionSummary> byId;
      for (const SessionSummary& s : scanner.summaries(std::nullopt)) byId.insert(s.sessionId, s);
      ASSERT_TRUE(byId.contains(c.parent) && byId.contains(c.fork));
      EXPECT_EQ(byId[c.parent].turns, 19);
      EXPECT_EQ(byId[c.fork].turns, 1);
      ASSERT_TRUE(byId[c.parent].cost && byId[c.fork].cost);
      EXPECT_NEAR(*byId[c.parent].cost, 19 * *byId[c.fork].cost, 1e-9);
    }
  }
}

// The agent writes the name it runs under (`--name`, its card's, or a rename) as "agent-name"
// records: the summary keeps the last one, and a session whose card is gone is listed under it,
// else under its title, else under its folder's name; its id only when there is none of these.
TEST(UsageSummaries, ASessionGoesByTheNameItsAgentLastRanUnderElseItsFolder) {
  const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-3600);
  const auto nameLine = [](const QString& session, const QString& name) {
    return QJsonDocument(QJsonObject{{"type", "agent-name"}, {"agentName", name}, {"sessionId", session}})
               .toJson(QJsonDocument::Compact) + '\n';
  };
  usagelines::Turn named = turnAt(t0, "1", "claude-opus-4-8");
  named.cwd = testenv::home() + "/w/shop";
  usagelines::Turn bare = turnAt(t0, "2", "claude-opus-4-8");
  bare.cwd = testenv::home() + "/w/garden";
  testenv::writeFile(usagelines::transcript("-w-shop", "named.jsonl"),
                     nameLine("named", "first-name") + usagelines::titleLine("AI title") + usagelines::assistant(named) +
                         nameLine("named", "colour-agent"));
  testenv::writeFile(usagelines::transcript("-w-garden", "bare.jsonl"), usagelines::assistant(bare));
  UsageLogScanner scanner;
  scanner.scan(std::nullopt);
  QHash<QString, SessionSummary> byId;
  for (const SessionSummary& s : scanner.summaries(std::nullopt)) byId.insert(s.sessionId, s);
  ASSERT_TRUE(byId.contains("named") && byId.contains("bare"));
  EXPECT_EQ(byId["named"].name, "colour-agent") << "the last name it ran under";
  EXPECT_EQ((SessionCard{"named", std::nullopt, byId["named"]}.displayName()), "colour-agent");
  EXPECT_EQ((SessionCard{"bare", std::nullopt, byId["bare"]}.displayName()), "garden");
  EXPECT_EQ(SessionCard{"1c30dc37-aaaa"}.displayName(), "#1c30dc37") << "the id only where there is nothing else";
}
