#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

#include "bridge/session_query_ops.h"
#include "kit/text/graphemes.h"
#include "session_query_values.h"
#include "support/transcript_files.h"

namespace {

using sq::at;
using sq::live;
using sq::summary;

QJsonObject op(const char* name, std::optional<QString> sessionName = std::nullopt) {
  QJsonObject request{{QStringLiteral("op"), QLatin1String(name)}};
  if (sessionName) request.insert(QStringLiteral("name"), *sessionName);
  return request;
}

QString transcriptOf(const QString& sessionId) {
  const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-src-proj");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + sessionId + QStringLiteral(".jsonl");
}

TEST(SessionQueryOps, ListKeepsTheFortyNewestNewestFirst) {
  sq::Rig rig;
  QList<SessionSummary> summaries;
  for (int i = 0; i < 41; ++i) summaries << summary(QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')), i);
  rig.handler->setCachedSummaries(summaries);
  const QJsonArray rows = rig.ask(op("list")).value(QStringLiteral("sessions")).toArray();
  ASSERT_EQ(rows.size(), 40);
  EXPECT_EQ(rows.first()[QStringLiteral("session_id")].toString(), QStringLiteral("s40"));
  EXPECT_EQ(rows.last()[QStringLiteral("session_id")].toString(), QStringLiteral("s01"));
}

TEST(SessionQueryOps, ListRowsCarryOnlyTheKeysTheyHave) {
  sq::Rig rig;
  const QString socket = testenv::home() + QStringLiteral("/worker.sock");
  ASSERT_TRUE(testenv::writeFile(socket, ""));
  LiveSession busy = live(QStringLiteral("busy"), 11, QStringLiteral("worker"));
  busy.status = LiveSession::Status::busy;
  busy.tempo = LiveSession::Tempo::blocked;
  busy.needs = QStringLiteral("approval");
  busy.detail = QStringLiteral("editing");
  busy.messagingSocketPath = socket;
  LiveSession onlyWaitingFor = live(QStringLiteral("quiet"), 12);
  onlyWaitingFor.waitingFor = QStringLiteral("input");
  rig.handler->setCachedLive({busy, onlyWaitingFor});
  rig.handler->setCachedSummaries({summary(QStringLiteral("past"), 1, QStringLiteral("Refactor"))});
  rig.groups.insert(QStringLiteral("busy"), QStringLiteral("Team A"));
  rig.cockpitIds = QSet<QString>{QStringLiteral("quiet")};

  QHash<QString, QJsonObject> rows;
  for (const QJsonValue& row : rig.ask(op("list"))[QStringLiteral("sessions")].toArray())
    rows.insert(row[QStringLiteral("session_id")].toString(), row.toObject());
  const QStringList always{"name", "session_id", "project", "running", "reachable_by_message", "started_in_cockpit"};
  struct Case {
    const char* id;
    QStringList extra;
  };
  const Case cases[] = {
      {"busy", {"address", "work_group", "status", "tempo", "waiting_for", "detail", "cwd"}},
      {"quiet", {"cwd"}},  // "waitingFor" alone gives no waiting_for
      {"past", {"working_on", "turns", "last_activity"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QStringList keys = rows.value(QLatin1String(c.id)).keys();
    QStringList expected = always + c.extra;
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
  }
  const QJsonObject b = rows.value(QStringLiteral("busy"));
  EXPECT_EQ(b[QStringLiteral("name")].toString(), QStringLiteral("worker"));
  EXPECT_EQ(b[QStringLiteral("address")].toString(), QStringLiteral("worker"));
  EXPECT_EQ(b[QStringLiteral("waiting_for")].toString(), QStringLiteral("approval"));
  EXPECT_EQ(b[QStringLiteral("status")].toString(), QStringLiteral("busy"));
  EXPECT_EQ(b[QStringLiteral("tempo")].toString(), QStringLiteral("blocked"));
  EXPECT_EQ(b[QStringLiteral("work_group")].toString(), QStringLiteral("Team A"));
  EXPECT_TRUE(b[QStringLiteral("reachable_by_message")].toBool());
  EXPECT_FALSE(b[QStringLiteral("started_in_cockpit")].toBool());
  EXPECT_TRUE(rows.value(QStringLiteral("quiet"))[QStringLiteral("started_in_cockpit")].toBool());
  EXPECT_FALSE(rows.value(QStringLiteral("past"))[QStringLiteral("running")].toBool());
  EXPECT_EQ(rows.value(QStringLiteral("past"))[QStringLiteral("last_activity")].toString(),
            QStringLiteral("2026-03-01T00:01:00Z"));

  // With the cockpit gone nothing counts as started in it.
  rig.cockpitIds.reset();
  for (const QJsonValue& row : rig.ask(op("list"))[QStringLiteral("sessions")].toArray())
    EXPECT_FALSE(row[QStringLiteral("started_in_cockpit")].toBool());
}

TEST(SessionQueryOps, FindsSessionsByNameTitleOrIdPrefix) {
  sq::Rig rig;
  rig.prefs.setAlias(QStringLiteral("Display"), QStringLiteral("aaa-alias"));
  rig.prefs.setAlias(QStringLiteral("Other"), QStringLiteral("bbb-titled"));
  rig.prefs.setAlias(QStringLiteral("Live One"), QStringLiteral("ddd-live"));
  const QString socket = testenv::home() + QStringLiteral("/ddd.sock");
  ASSERT_TRUE(testenv::writeFile(socket, ""));
  LiveSession reachable = live(QStringLiteral("ddd-live"), 31, QStringLiteral("Worker"));
  reachable.messagingSocketPath = socket;
  rig.handler->setCachedLive({reachable});
  rig.handler->setCachedSummaries({summary(QStringLiteral("bbb-titled"), 5, QStringLiteral("Display")),
                                   summary(QStringLiteral("aaa-alias"), 1), summary(QStringLiteral("ccc-plain"), 2, QStringLiteral("Worker")),
                                   summary(QStringLiteral("ddd-live"), 0)});
  struct Case {
    QString name;
    QString expected;  // display name of the reply, or empty for the error
  };
  const Case cases[] = {
      {QStringLiteral("Worker"), QStringLiteral("Live One")},  // an addressable live name first
      {QStringLiteral("Display"), QStringLiteral("Display")},  // a display name before another's title
      {QStringLiteral("ccc"), QStringLiteral("Worker")},       // an id prefix
      {QStringLiteral("CCC"), QString()},                      // case-sensitive
      {QString(), QStringLiteral("Other")},                    // empty: the catalog's first (newest) card
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QJsonObject reply = rig.ask(op("files", c.name));
    if (c.expected.isEmpty())
      EXPECT_EQ(reply[QStringLiteral("error")].toString(), QStringLiteral("no file history for: ") + c.name);
    else
      EXPECT_EQ(reply[QStringLiteral("name")].toString(), c.expected);
  }
}

TEST(SessionQueryOps, CostReply) {
  sq::Rig rig;
  SessionSummary full = summary(QStringLiteral("full"), 2);
  for (int i = 0; i < 8; ++i) full.byModel << SessionSlice{QStringLiteral("m%1").arg(i), i, i * 10, i == 1 ? std::nullopt : std::optional<double>(i)};
  full.byAgent << SessionSlice{QStringLiteral("reviewer"), 2, 20, 0.5};
  full.mcpCalls.insert(QStringLiteral("mcp__alpha__read"), 4);
  SessionSummary unpriced = summary(QStringLiteral("unpriced"), 1);
  unpriced.cost.reset();
  unpriced.output = unpriced.tokens;
  rig.handler->setCachedSummaries({full, unpriced});
  rig.handler->setCachedLive({live(QStringLiteral("running-only"), 77)});

  const QJsonObject cost = rig.ask(op("cost", QStringLiteral("full")));
  EXPECT_EQ(cost.keys().size(), 10);
  EXPECT_DOUBLE_EQ(cost[QStringLiteral("cache_hit_rate")].toDouble(), 0.87);
  EXPECT_DOUBLE_EQ(cost[QStringLiteral("usd")].toDouble(), 0.25);
  EXPECT_EQ(cost[QStringLiteral("tokens")].toInt(), 1100);
  const QJsonArray models = cost[QStringLiteral("by_model")].toArray();
  ASSERT_EQ(models.size(), 6);
  EXPECT_EQ(models[0].toObject().keys(), (QStringList{"name", "turns", "usd"}));
  EXPECT_TRUE(models[1][QStringLiteral("usd")].isNull());
  EXPECT_EQ(cost[QStringLiteral("by_subagent")].toArray().size(), 1);
  EXPECT_TRUE(cost[QStringLiteral("by_skill")].toArray().isEmpty());
  EXPECT_EQ(cost[QStringLiteral("mcp_calls")].toObject(), (QJsonObject{{"mcp__alpha__read", 4}}));

  const QJsonObject none = rig.ask(op("cost", QStringLiteral("unpriced")));
  EXPECT_TRUE(none[QStringLiteral("usd")].isNull());
  EXPECT_EQ(none[QStringLiteral("cache_hit_rate")].toDouble(), 0.0);
  for (const char* name : {"running-only", "nobody"})
    EXPECT_EQ(rig.ask(op("cost", QLatin1String(name))),
              (QJsonObject{{"error", QStringLiteral("sem consumo medido para: ") + QLatin1String(name)}}));
}

TEST(SessionQueryOps, CacheHitRateRoundsHalvesAwayFromZero) {
  struct Case {
    qint64 tokens, output, cacheRead;
    double rate;
  };
  for (const Case& c : {Case{1100, 100, 873, 0.87}, Case{300, 100, 1, 0.01}, Case{200, 0, 1, 0.01},
                        Case{100, 100, 50, 0.0}, Case{100, 150, 50, 0.0}, Case{1000, 0, 1000, 1.0}}) {
    SessionSummary s;
    s.tokens = c.tokens;
    s.output = c.output;
    s.cacheRead = c.cacheRead;
    EXPECT_DOUBLE_EQ(SessionQueryOps::cacheHitRate(s), c.rate) << c.tokens << "/" << c.output << "/" << c.cacheRead;
  }
}

TEST(SessionQueryOps, FilesKeepTwentyFiveByCountThenPath) {
  sq::Rig rig;
  SessionSummary s = summary(QStringLiteral("editor"), 1);
  for (int i = 0; i < 30; ++i) s.filesTouched.insert(QStringLiteral("src/f%1.cpp").arg(i, 2, 10, QLatin1Char('0')), i < 2 ? 9 : 1);
  rig.handler->setCachedSummaries({s});
  const QJsonObject reply = rig.ask(op("files", QStringLiteral("editor")));
  EXPECT_EQ(reply.keys(), (QStringList{"files", "name", "total_files"}));
  EXPECT_EQ(reply[QStringLiteral("total_files")].toInt(), 30);
  const QJsonArray rows = reply[QStringLiteral("files")].toArray();
  ASSERT_EQ(rows.size(), 25);
  EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"path", "src/f00.cpp"}, {"edits", 9}}));
  EXPECT_EQ(rows[1][QStringLiteral("path")].toString(), QStringLiteral("src/f01.cpp"));
  EXPECT_EQ(rows[2][QStringLiteral("path")].toString(), QStringLiteral("src/f02.cpp"));
  EXPECT_EQ(rows[24][QStringLiteral("path")].toString(), QStringLiteral("src/f24.cpp"));
}

TEST(SessionQueryOps, ConflictsNameParticipantsAndFilterByTheCheckedSession) {
  sq::Rig rig;
  rig.handler->setCachedSummaries({summary(QStringLiteral("one"), 2, QStringLiteral("First")),
                                   summary(QStringLiteral("two"), 1, QStringLiteral("Second"))});
  using E = FileConflict::Evidence;
  const FileConflict shared{QStringLiteral("/src/a.cpp"), {{"one", E::transcript}, {"ghost", E::soleOwner}}, at(3)};
  const FileConflict other{QStringLiteral("/src/b.cpp"), {{"two", E::transcript}, {"ghost", E::transcript}}, at(2)};
  rig.conflicts.setState({shared, other}, 7, 2, 1,
                         {ContractBreak{QStringLiteral("one"), QStringLiteral("a.h"), QStringLiteral("run"), {"b.cpp", "c.cpp"}}});

  const QJsonObject checked = rig.ask(op("conflicts", QStringLiteral("First")));
  EXPECT_EQ(checked.keys().size(), 7);
  EXPECT_EQ(checked[QStringLiteral("checked_session")].toString(), QStringLiteral("First"));
  const QJsonArray rows = checked[QStringLiteral("conflicts")].toArray();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][QStringLiteral("last_write")].toString(), QStringLiteral("2026-03-01T00:03:00Z"));
  QHash<QString, QJsonObject> byId;
  for (const QJsonValue& p : rows[0][QStringLiteral("sessions")].toArray()) byId.insert(p[QStringLiteral("session_id")].toString(), p.toObject());
  EXPECT_EQ(byId.value(QStringLiteral("one")), (QJsonObject{{"name", "First"}, {"session_id", "one"}, {"evidence", "transcript"}}));
  EXPECT_EQ(byId.value(QStringLiteral("ghost")), (QJsonObject{{"name", "ghost"}, {"session_id", "ghost"}, {"evidence", "soleOwner"}}));
  EXPECT_EQ(checked[QStringLiteral("observed_writes_in_window")].toInt(), 7);
  EXPECT_EQ(checked[QStringLiteral("watched_workspaces")].toInt(), 2);
  EXPECT_EQ(checked[QStringLiteral("suppressed_same_file_different_region")].toInt(), 1);
  EXPECT_EQ(checked[QStringLiteral("removed_symbols_still_referenced")].toArray(),
            (QJsonArray{QJsonObject{{"symbol", "run"}, {"file", "a.h"}, {"still_used_in", QJsonArray{"b.cpp", "c.cpp"}}}}));

  // An unknown name, and no name from an unidentified caller: every conflict, nobody checked.
  for (const QJsonObject& request : {op("conflicts", QStringLiteral("nobody")), op("conflicts")}) {
    const QJsonObject all = rig.ask(request);
    EXPECT_TRUE(all[QStringLiteral("checked_session")].isNull());
    EXPECT_EQ(all[QStringLiteral("conflicts")].toArray().size(), 2);
  }
}

TEST(SessionQueryOps, ActivityReadsTheLatestAnswerOfTheTranscript) {
  sq::Rig rig;
  LiveSession running = live(QStringLiteral("talker"), 90);
  running.status = LiveSession::Status::waiting;
  running.needs = QStringLiteral("a decision");
  rig.handler->setCachedLive({running});
  rig.handler->setCachedSummaries({summary(QStringLiteral("talker"), 4, QStringLiteral("Talks"))});
  // 1,300 family emoji, each several code points joined: 1,200 of them go out whole.
  QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  QString text;
  for (int i = 0; i < 1300; ++i) text += family;
  const QString path = transcriptOf(QStringLiteral("talker"));
  transcripts::write(path, transcripts::user(QStringLiteral("2026-03-01T00:01:00Z"), QStringLiteral("go")) +
                               transcripts::assistant(QStringLiteral("2026-03-01T00:02:00Z"), text));

  const QJsonObject reply = rig.ask(op("activity", QStringLiteral("Talks")));
  const QString message = reply[QStringLiteral("last_message")].toString();
  EXPECT_EQ(Graphemes::count(message), 1200);
  EXPECT_EQ(message, text.left(1200 * family.size()));
  EXPECT_EQ(reply[QStringLiteral("status")].toString(), QStringLiteral("waiting"));
  EXPECT_EQ(reply[QStringLiteral("waiting_for")].toString(), QStringLiteral("a decision"));
  EXPECT_EQ(reply[QStringLiteral("working_on")].toString(), QStringLiteral("Talks"));
  EXPECT_TRUE(reply[QStringLiteral("running")].toBool());
  EXPECT_EQ(reply[QStringLiteral("turns")].toInt(), 3);

  // Deleted after it answered once: the remembered path names nothing, so no message.
  ASSERT_TRUE(QFile::remove(path));
  const QJsonObject after = rig.ask(op("activity", QStringLiteral("Talks")));
  EXPECT_FALSE(after.contains(QStringLiteral("last_message")));
  EXPECT_EQ(after[QStringLiteral("name")].toString(), QStringLiteral("Talks"));

  EXPECT_EQ(rig.ask(op("activity", QStringLiteral("nobody"))),
            (QJsonObject{{"error", "no session found named: nobody"}}));
}

}  // namespace
