// The session-query pass with the real stores: the live snapshot, the usage history on every
// third pass, then conflicts, adoption, announcements and the groups' notes indexes.
#include <QJsonArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

#include "groups/group_announcer.h"
#include "groups/work_group_store.h"
#include "kit/text/iso_date.h"
#include "live/session_registry.h"
#include "session_query_server_rig.h"
#include "support/fake_agent.h"
#include "usage/usage_history_store.h"

namespace {

// One priced assistant turn of `sessionId`, as the agent writes it.
QByteArray pricedTurn(const QString& sessionId, const QDateTime& at) {
  const QJsonObject usage{{"input_tokens", 100}, {"output_tokens", 50}, {"cache_read_input_tokens", 400},
                          {"cache_creation_input_tokens", 0}};
  const QJsonObject record{
      {"type", "assistant"}, {"timestamp", IsoDate::format(at)}, {"sessionId", sessionId}, {"cwd", "/src/proj"},
      {"requestId", "req_" + QUuid::createUuid().toString(QUuid::Id128)},
      {"message", QJsonObject{{"id", "msg_" + QUuid::createUuid().toString(QUuid::Id128)},
                              {"model", "claude-sonnet-4-5-20250929"},
                              {"role", "assistant"},
                              {"usage", usage},
                              {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "done"}}}}}}};
  return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

QString transcriptPath(const QString& sessionId) {
  const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-src-proj");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + sessionId + QStringLiteral(".jsonl");
}

void appendTo(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(bytes);
}

qint64 turnsOf(const SessionQueryServer& server, const QString& sessionId) {
  for (const SessionSummary& s : const_cast<SessionQueryServer&>(server).handler().cachedSummaries())
    if (s.sessionId == sessionId) return s.turns;
  return 0;
}

TEST(SessionQueryTick, HistoryIsReadOnTheFirstPassAndEveryThirdAfter) {
  const QString path = transcriptPath(QStringLiteral("hist-session"));
  appendTo(path, pricedTurn(QStringLiteral("hist-session"), QDateTime::currentDateTimeUtc().addSecs(-60)));
  UsageHistoryStore history;
  QSignalSpy reads(&history, &UsageHistoryStore::refreshed);
  SessionPrefs prefs(testenv::home() + QStringLiteral("/p.json"));
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  SessionQueryServer server(&history, SessionRegistry(), prefs, groups, {});
  server.setIntervalMs(10);
  struct Seen {
    int reads;
    qint64 turns;
  };
  QList<Seen> seen;
  QObject::connect(&server, &SessionQueryServer::passEnded, [&](int pass) {
    seen.append({int(reads.count()), turnsOf(server, QStringLiteral("hist-session"))});
    // A turn added after the first pass is read only by the fourth.
    if (pass == 1) appendTo(path, pricedTurn(QStringLiteral("hist-session"), QDateTime::currentDateTimeUtc()));
    if (pass == 7) server.setIntervalMs(60000);  // no eighth pass while the test looks
  });
  // The history's first load ends before the ticker starts: a refresh asked while another runs
  // hands back what is already read, so a first load still running (a busy machine) would move
  // the appended turn to a later pass.
  history.loadIfNeeded();
  ASSERT_TRUE(testenv::waitUntil([&] { return reads.count() == 1; }, testenv::kSlowWait));
  server.startTicker();
  ASSERT_TRUE(testenv::waitUntil([&] { return seen.size() >= 7; }, testenv::kSlowWait));
  // Passes 1, 4 and 7 read the history; the appended turn shows from pass 4 on. A pass ends
  // after its own read has announced itself.
  const qint64 expectedTurns[] = {1, 1, 1, 2, 2, 2, 2};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(seen[i].turns, expectedTurns[i]);
    EXPECT_EQ(seen[i].reads, 1 + i / 3 + 1);
  }
  EXPECT_EQ(reads.count(), 4);
}

TEST(SessionQueryTick, EachPassRunsItsStepsInOrder) {
  sq::ServerRig rig;
  QList<SessionQueryServer::Step> steps;
  rig.server->onStep = [&](SessionQueryServer::Step step) { steps.append(step); };
  ASSERT_TRUE(rig.pass());
  using S = SessionQueryServer::Step;
  EXPECT_EQ(steps, (QList<S>{S::conflicts, S::adopt, S::announce, S::notesIndex}));
}

TEST(SessionQueryTick, ABoundNoteGetsItsGroupsIndexWrittenOnce) {
  WorkGroupStore store(WorkGroupStore::defaultRoot());
  LiveSession member;
  member.sessionId = QStringLiteral("noted-session");
  member.cwd = testenv::home();
  const WorkGroup group = store.create(QStringLiteral("Notes Team"), {member});
  const ScratchpadIndexer::Binding binding{QStringLiteral("noted-session"), QStringLiteral("note-1"), QStringLiteral("Noter"),
                                           testenv::home(), 42, QDateTime::currentDateTimeUtc().addSecs(-5), {"Plan"}};
  SessionPrefs prefs(testenv::home() + QStringLiteral("/p.json"));
  SessionQueryServer::Cockpit cockpit;
  cockpit.noteBindings = [&] { return std::optional<QList<ScratchpadIndexer::Binding>>(QList{binding}); };
  SessionQueryServer server(nullptr, SessionRegistry(), prefs, store, cockpit);
  const auto pass = [&server] {
    bool done = false;
    server.refresh(false, [&done] { done = true; });
    return testenv::waitUntil([&done] { return done; });
  };
  ASSERT_TRUE(pass());
  const QString file = store.root() + QLatin1Char('/') + group.id + QStringLiteral("/notes-index.json");
  ASSERT_TRUE(QFileInfo::exists(file));
  const QJsonObject written = QJsonDocument::fromJson(testenv::readFile(file)).object();
  EXPECT_TRUE(QJsonDocument(written).toJson().contains("note-1")) << QJsonDocument(written).toJson().constData();
  const QDateTime stamp = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
  const QByteArray bytes = testenv::readFile(file);
  ASSERT_TRUE(pass());
  ASSERT_TRUE(pass());
  EXPECT_EQ(QFileInfo(file).fileTime(QFileDevice::FileModificationTime), stamp);
  EXPECT_EQ(testenv::readFile(file), bytes);
}

TEST(SessionQueryTick, ANewAgentInAGroupFolderIsAdoptedAndBothAreTold) {
  const QString folder = testenv::home() + QStringLiteral("/team-project");
  QDir().mkpath(folder);
  const QString otherFolder = testenv::home() + QStringLiteral("/team-api");
  QDir().mkpath(otherFolder);
  testagent::FakeAgent first(folder);
  ASSERT_TRUE(testenv::waitUntil([&] { return first.live().has_value(); }, testenv::kSlowWait));
  // The group spans two folders; the member it had in the second one has ended, so the next agent
  // started there is adopted in its place (a folder whose member still runs adopts nobody).
  LiveSession ended;
  ended.sessionId = QStringLiteral("ended-session");
  ended.cwd = otherFolder;
  sq::ServerRig rig;
  const WorkGroup group = rig.groups.create(QStringLiteral("Relay Team"), {*first.live(), ended});
  ASSERT_TRUE(group.workspaces.contains(otherFolder));

  ASSERT_TRUE(rig.start());
  testagent::FakeAgent second(otherFolder);
  ASSERT_TRUE(testenv::waitUntil([&] { return second.live().has_value(); }, testenv::kSlowWait));
  const QString secondId = second.live()->sessionId;
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        const auto found = rig.groups.group(secondId);
        return found && found->id == group.id;
      },
      testenv::kSlowWait));
  QElapsedTimer sinceAdopted;
  sinceAdopted.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return first.received().contains("Relay Team") && second.received().contains("Relay Team"); },
                                 std::chrono::seconds(60)))
      << first.received().constData() << "\n---\n" << second.received().constData();
  // The change must hold for the settle time before anyone is told.
  EXPECT_GE(sinceAdopted.elapsed(), GroupAnnouncer::kSettleMs - SessionQueryServer::kIntervalMs);
}

}  // namespace
