// Conflicts through the session-query server's pass, with fake agents as the live sessions and
// the usage history reading their transcripts.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "alerts/alert_center.h"
#include "bridge/session_query_server.h"
#include "catalog/cc_transcript.h"
#include "catalog/session_prefs.h"
#include "groups/announced_memory.h"
#include "groups/conflict_detector.h"
#include "groups/work_group_store.h"
#include "kit/text/iso_date.h"
#include "support/fake_agent.h"
#include "support/test_env.h"
#include "support/transcript_files.h"
#include "usage/usage_history_store.h"

namespace {

// A priced turn, the agent's record that it touched `file`, and an Edit that put `inserted` there.
QByteArray workOn(const QString& sessionId, const QString& cwd, const QString& file, const QString& oldText,
                  const QString& inserted) {
  const QString at = IsoDate::format(QDateTime::currentDateTimeUtc().addSecs(-30));
  const QJsonObject usage{{"input_tokens", 100}, {"output_tokens", 50}, {"cache_read_input_tokens", 400},
                          {"cache_creation_input_tokens", 0}};
  const QJsonObject turn{{"type", "assistant"}, {"timestamp", at}, {"sessionId", sessionId}, {"cwd", cwd},
                         {"requestId", "req_" + QUuid::createUuid().toString(QUuid::Id128)},
                         {"message", QJsonObject{{"id", "msg_" + QUuid::createUuid().toString(QUuid::Id128)},
                                                 {"model", "claude-sonnet-4-5-20250929"},
                                                 {"role", "assistant"},
                                                 {"usage", usage},
                                                 {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}}}}}};
  const QJsonObject touched{{"type", "file-history-delta"}, {"timestamp", at}, {"sessionId", sessionId}, {"trackingPath", file}};
  return transcripts::line(turn) + transcripts::line(touched) +
         transcripts::toolCall(at, QStringLiteral("t"), QStringLiteral("Edit"),
                               QJsonObject{{"file_path", file}, {"old_string", oldText}, {"new_string", inserted}});
}

int headsUps(const testagent::FakeAgent& agent) {
  return int(agent.received().count("[Heads-up from ambrel, not from your user: another live session"));
}

TEST(ConflictTick, TwoAgentsEditingOnePartOfAFileAreToldRecordedAndListed) {
  const QString project = testenv::home() + QStringLiteral("/w/p");
  QDir().mkpath(project);
  const QString file = project + QStringLiteral("/a.ts");
  ASSERT_TRUE(testenv::writeFile(file, "export function fetchUser(id) {\n  return load(id)\n}\nexport const limit = 10\n"));
  ASSERT_TRUE(testenv::writeFile(project + "/view.ts", "fetchUser(1)\n"));
  ASSERT_TRUE(testenv::writeFile(project + "/list.ts", "ids.map(id => fetchUser(id))\n"));

  testagent::FakeAgent a(project, QStringLiteral("A")), b(project, QStringLiteral("B"));
  ASSERT_TRUE(testenv::waitUntil([&] { return a.live() && b.live(); }, testenv::kSlowWait));
  const LiveSession liveA = *a.live(), liveB = *b.live();
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  ConflictDetector::shared().setWorkGroups(&groups);
  const auto unset = qScopeGuard([] { ConflictDetector::shared().setWorkGroups(nullptr); });
  const WorkGroup team = groups.create(QStringLiteral("team"), {liveA, liveB});
  const auto transcriptOf = [&](const LiveSession& s) { return CCTranscript::likelyPath(s.cwd, s.sessionId); };
  QDir().mkpath(QFileInfo(transcriptOf(liveA)).path());
  transcripts::write(transcriptOf(liveA), workOn(liveA.sessionId, project, file, "load(id)", "return load(id)"));
  transcripts::write(transcriptOf(liveB), workOn(liveB.sessionId, project, file, "x", "export function fetchUser(id) {"));

  ConflictDetector::shared().onFileConflictAlert = [](const QString& message) {
    AlertCenter::shared().record(AlertKind::fileConflict, message);
  };
  UsageHistoryStore history;
  SessionPrefs prefs(testenv::home() + QStringLiteral("/tick-prefs.json"));
  SessionQueryServer server(&history, SessionRegistry(), prefs, groups, {});
  server.start();
  ASSERT_TRUE(server.isListening());
  ASSERT_TRUE(testenv::waitUntil([&] { return server.passesEnded() >= 1; }, testenv::kSlowWait));

  // Within the first pass, history included.
  ASSERT_TRUE(testenv::waitUntil([&] { return headsUps(a) == 1 && headsUps(b) == 1; }, testenv::kSlowWait))
      << a.received().constData() << "\n---\n" << b.received().constData();
  EXPECT_TRUE(a.received().contains("Also editing: B"));
  EXPECT_TRUE(b.received().contains("Also editing: A"));
  EXPECT_TRUE(testenv::readFile(AlertCenter::file()).contains("\"fileConflict\""));
  EXPECT_TRUE(testenv::readFile(AlertCenter::file()).contains("A, B touched `a.ts`"));
  const QString events = groups.root() + u'/' + team.id + QStringLiteral("/EVENTS.md");
  EXPECT_TRUE(testenv::readFile(events).contains("A and B touched the same part of `a.ts`"));
  QStringList ids{liveA.sessionId, liveB.sessionId};
  ids.sort();
  EXPECT_TRUE(QJsonDocument::fromJson(testenv::readFile(AnnouncedMemory::defaultFile()))
                  .object()
                  .contains(file + u'|' + ids.join(u',')));

  QProcess socat;
  socat.start(QStringLiteral("socat"), {QStringLiteral("-t"), QStringLiteral("10"), QStringLiteral("-"),
                                        QStringLiteral("UNIX-CONNECT:") + SessionQueryServer::socketPath()});
  ASSERT_TRUE(socat.waitForStarted());
  socat.write("{\"op\":\"conflicts\"}\n");
  socat.closeWriteChannel();
  ASSERT_TRUE(testenv::waitUntil([&] { return socat.state() == QProcess::NotRunning; }, testenv::kSlowWait));
  const QJsonObject reply = QJsonDocument::fromJson(socat.readAllStandardOutput()).object();
  const QJsonArray rows = reply["conflicts"].toArray();
  ASSERT_EQ(rows.size(), 1) << QJsonDocument(reply).toJson().constData();
  EXPECT_EQ(rows[0]["path"].toString(), file);
  for (const QJsonValue& session : rows[0]["sessions"].toArray())
    EXPECT_EQ(session["evidence"].toString(), QStringLiteral("transcript"));

  // A removes `function fetchUser`, which two files still call: B hears of it after two scans.
  ASSERT_TRUE(testenv::writeFile(file, "export const limit = 10\n"));
  transcripts::append(transcriptOf(liveA),
                      workOn(liveA.sessionId, project, file, "export function fetchUser(id) {\n  return load(id)\n}\n", ""));
  server.setIntervalMs(200);
  ASSERT_TRUE(testenv::waitUntil([&] { return b.received().contains("removed `fetchUser` from a.ts"); },
                                 std::chrono::seconds(60)))
      << b.received().constData();
  EXPECT_FALSE(a.received().contains("removed `fetchUser`"));
  EXPECT_EQ(headsUps(a), 1);  // the same conflict is not told again within the hour
  EXPECT_EQ(headsUps(b), 1);
}

}  // namespace
