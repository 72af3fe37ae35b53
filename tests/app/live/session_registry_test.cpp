#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include "live/live_session.h"
#include "live/session_registry.h"
#include "support/test_env.h"

namespace {

// A real process to stand for an agent, ended with the test.
class Sleeper {
 public:
  Sleeper() {
    process_.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    process_.waitForStarted();
  }
  ~Sleeper() {
    process_.kill();
    process_.waitForFinished();
  }
  qint32 pid() const { return static_cast<qint32>(process_.processId()); }
  qint64 startMs() const { return SessionRegistry::processStart(pid())->toMSecsSinceEpoch(); }

 private:
  QProcess process_;
};

QString sessionsDir() {
  QDir().mkpath(SessionRegistry::sessionsDir());
  return SessionRegistry::sessionsDir();
}

void writeFile(const QString& name, const QByteArray& bytes) {
  QFile file(sessionsDir() + QLatin1Char('/') + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void writeSession(const QString& name, QJsonObject object) {
  writeFile(name, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject sessionObject(const Sleeper& process, const QString& id, qint64 offsetMs = 0) {
  return QJsonObject{{QStringLiteral("pid"), process.pid()},
                     {QStringLiteral("sessionId"), id},
                     {QStringLiteral("startedAt"), static_cast<double>(process.startMs() + offsetMs)}};
}

QStringList ids(const QList<LiveSession>& sessions) {
  QStringList result;
  for (const auto& session : sessions) result << session.sessionId;
  return result;
}

}  // namespace

TEST(SessionRegistry, StartTimeToleranceKeepsWithinTwoMinutesOnly) {
  Sleeper agent;
  writeSession(QStringLiteral("a.json"), sessionObject(agent, QStringLiteral("kept-late"), 119'000));
  writeSession(QStringLiteral("b.json"), sessionObject(agent, QStringLiteral("kept-early"), -119'000));
  writeSession(QStringLiteral("c.json"), sessionObject(agent, QStringLiteral("dropped-late"), 121'000));
  writeSession(QStringLiteral("d.json"), sessionObject(agent, QStringLiteral("dropped-early"), -121'000));
  writeSession(QStringLiteral("e.txt"), sessionObject(agent, QStringLiteral("not-json-name")));

  const QStringList found = ids(SessionRegistry().snapshot());
  // Newest start first.
  EXPECT_EQ(found, (QStringList{QStringLiteral("kept-late"), QStringLiteral("kept-early")}));
}

TEST(SessionRegistry, DeadProcessAndMalformedFilesAreSkipped) {
  Sleeper agent;
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ended.waitForStarted();
  const qint32 endedPid = static_cast<qint32>(ended.processId());  // 0 once finished
  ended.waitForFinished();
  const qint32 deadPid = endedPid;

  writeSession(QStringLiteral("live.json"), sessionObject(agent, QStringLiteral("live")));
  QJsonObject dead = sessionObject(agent, QStringLiteral("dead"));
  dead[QStringLiteral("pid")] = deadPid;
  writeSession(QStringLiteral("dead.json"), dead);
  QJsonObject stringStart = sessionObject(agent, QStringLiteral("string-start"));
  stringStart[QStringLiteral("startedAt")] = QString::number(agent.startMs());
  writeSession(QStringLiteral("string-start.json"), stringStart);
  QJsonObject noId = sessionObject(agent, QStringLiteral("x"));
  noId.remove(QStringLiteral("sessionId"));
  writeSession(QStringLiteral("no-id.json"), noId);
  // A pid of 1 or less never becomes a session, so nothing can signal init or a process group.
  for (const double pid : {1.0, 1.9, 0.0, -1.0, -static_cast<double>(agent.pid())}) {
    QJsonObject low = sessionObject(agent, QStringLiteral("low-pid"));
    low[QStringLiteral("pid")] = pid;
    writeSession(QStringLiteral("low-%1.json").arg(pid), low);
  }
  QJsonObject stringPid = sessionObject(agent, QStringLiteral("string-pid"));
  stringPid[QStringLiteral("pid")] = QString::number(agent.pid());
  writeSession(QStringLiteral("string-pid.json"), stringPid);
  QJsonObject hugePid = sessionObject(agent, QStringLiteral("huge-pid"));
  hugePid[QStringLiteral("pid")] = 4294967296.0 + agent.pid();  // wraps to the agent's pid if truncated
  writeSession(QStringLiteral("huge-pid.json"), hugePid);
  QJsonObject numericId = sessionObject(agent, QStringLiteral("x"));
  numericId[QStringLiteral("sessionId")] = 42;
  writeSession(QStringLiteral("numeric-id.json"), numericId);
  writeFile(QStringLiteral("garbage.json"), "{not json");
  writeFile(QStringLiteral("array.json"), "[1,2]");

  EXPECT_EQ(ids(SessionRegistry().snapshot()), QStringList{QStringLiteral("live")});
}

TEST(SessionRegistry, MissingFolderGivesNothing) {
  EXPECT_TRUE(SessionRegistry().snapshot().isEmpty());
  EXPECT_TRUE(SessionRegistry().pending({}).isEmpty());
}

TEST(SessionRegistry, FieldsFollowTheFileTable) {
  Sleeper agent;
  QJsonObject full = sessionObject(agent, QStringLiteral("full"));
  full[QStringLiteral("pid")] = agent.pid() + 0.9;  // the integer part is the pid
  full[QStringLiteral("cwd")] = QString();
  full[QStringLiteral("name")] = QString();
  full[QStringLiteral("nameSource")] = QStringLiteral("user");
  full[QStringLiteral("kind")] = QStringLiteral("daemon-worker");
  full[QStringLiteral("status")] = QStringLiteral("Busy");
  full[QStringLiteral("tempo")] = QStringLiteral("blocked");
  full[QStringLiteral("state")] = QString();
  full[QStringLiteral("detail")] = QStringLiteral("reading");
  full[QStringLiteral("version")] = 2;  // numbers are never texts
  full[QStringLiteral("messagingSocketPath")] = QStringLiteral("/nowhere/1.sock");
  full[QStringLiteral("updatedAt")] = 1'700'000'000'500.0;
  full[QStringLiteral("statusUpdatedAt")] = QStringLiteral("1700000000000");
  writeSession(QStringLiteral("full.json"), full);

  const auto sessions = SessionRegistry().snapshot();
  ASSERT_EQ(sessions.size(), 1);
  const LiveSession& s = sessions.first();
  EXPECT_EQ(s.pid, agent.pid());
  EXPECT_EQ(s.cwd, QString());
  EXPECT_EQ(s.name, std::nullopt);
  EXPECT_EQ(s.nameSource, QStringLiteral("user"));
  EXPECT_EQ(s.kind, LiveSession::Kind::daemonWorker);
  EXPECT_EQ(s.status, std::nullopt);
  EXPECT_EQ(s.tempo, LiveSession::Tempo::blocked);
  EXPECT_EQ(s.state, std::nullopt);
  EXPECT_EQ(s.detail, QStringLiteral("reading"));
  EXPECT_EQ(s.version, std::nullopt);
  EXPECT_EQ(s.updatedAt->toMSecsSinceEpoch(), 1'700'000'000'500);
  EXPECT_EQ(s.statusUpdatedAt, std::nullopt);
  EXPECT_EQ(s.startedAt.toMSecsSinceEpoch(), agent.startMs());
  EXPECT_FALSE(s.isAddressable());
}

TEST(SessionRegistry, KindStatusAndTempoMatchExactly) {
  EXPECT_EQ(LiveSession::kindFromRaw(QStringLiteral("worker")), std::nullopt);
  EXPECT_EQ(LiveSession::kindFromRaw(QStringLiteral("bg")), LiveSession::Kind::bg);
  EXPECT_EQ(LiveSession::statusFromRaw(QStringLiteral("waiting")), LiveSession::Status::waiting);
  EXPECT_EQ(LiveSession::statusFromRaw(QStringLiteral("IDLE")), std::nullopt);
  EXPECT_EQ(LiveSession::tempoFromRaw(QStringLiteral("active")), LiveSession::Tempo::active);

  Sleeper agent;
  QJsonObject noKind = sessionObject(agent, QStringLiteral("k"));
  writeSession(QStringLiteral("k.json"), noKind);
  EXPECT_EQ(SessionRegistry().snapshot().value(0).kind, LiveSession::Kind::unknown);
}

TEST(SessionRegistry, IndexKeepsTheLaterStartOfOneSessionId) {
  Sleeper first;
  Sleeper second;
  writeSession(QStringLiteral("1.json"), sessionObject(first, QStringLiteral("same"), -5000));
  writeSession(QStringLiteral("2.json"), sessionObject(second, QStringLiteral("same"), 5000));
  const auto sessions = SessionRegistry().snapshot();
  ASSERT_EQ(sessions.size(), 2);
  const auto index = indexedBySessionId(sessions);
  ASSERT_EQ(index.size(), 1);
  EXPECT_EQ(index.value(QStringLiteral("same")).pid, second.pid());

  LiveSession a;
  a.sessionId = QStringLiteral("tie");
  a.pid = 10;
  a.startedAt = QDateTime::fromMSecsSinceEpoch(1000);
  LiveSession b = a;
  b.pid = 11;
  EXPECT_EQ(indexedBySessionId({a, b}).value(QStringLiteral("tie")).pid, 10);
}

TEST(SessionRegistry, PendingSocketsFollowTheNamingRules) {
  Sleeper unknownAgent;
  Sleeper knownAgent;
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ended.waitForStarted();
  const qint32 endedPid = static_cast<qint32>(ended.processId());  // 0 once finished
  ended.waitForFinished();
  const QString folder = SessionRegistry::socketsDir();
  ASSERT_TRUE(folder.startsWith(testenv::home()));
  QDir().mkpath(folder);
  const QStringList names{QString::number(unknownAgent.pid()) + QStringLiteral(".sock"),
                          QString::number(knownAgent.pid()) + QStringLiteral(".sock"),
                          QString::number(endedPid) + QStringLiteral(".sock"),
                          QStringLiteral("ambrel-") + QString::number(unknownAgent.pid()) + QStringLiteral(".sock"),
                          QStringLiteral(".sock"),
                          QString::number(unknownAgent.pid()) + QStringLiteral(".json"),
                          QStringLiteral("99999999999.sock"),
                          QStringLiteral(" ") + QString::number(unknownAgent.pid()) + QStringLiteral(".sock"),
                          QStringLiteral("+") + QString::number(unknownAgent.pid()) + QStringLiteral(".sock"),
                          QStringLiteral("-") + QString::number(unknownAgent.pid()) + QStringLiteral(".sock"),
                          QStringLiteral("1.sock")};
  for (const QString& name : names) {
    QFile file(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  LiveSession known;
  known.pid = knownAgent.pid();
  const auto pending = SessionRegistry().pending({known});
  ASSERT_EQ(pending.size(), 1);
  EXPECT_EQ(pending.first().pid, unknownAgent.pid());
  EXPECT_EQ(pending.first().socketPath, folder + QLatin1Char('/') + names.first());
}

TEST(SessionRegistry, SocketFolderFallsBackToTmp) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SessionRegistry::socketsDir(), QStringLiteral("/tmp/cc-socks"));
  qputenv("XDG_RUNTIME_DIR", "/run/user/42");
  EXPECT_EQ(SessionRegistry::socketsDir(), QStringLiteral("/run/user/42/cc-socks"));
}

TEST(SessionRegistry, AddressableNeedsTheSocketFile) {
  LiveSession session;
  EXPECT_FALSE(session.isAddressable());
  session.messagingSocketPath = QString();
  EXPECT_FALSE(session.isAddressable());
  const QString path = testenv::home() + QStringLiteral("/agent.sock");
  session.messagingSocketPath = path;
  EXPECT_FALSE(session.isAddressable());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(session.isAddressable());
  QFile::remove(path);
  EXPECT_FALSE(session.isAddressable());
}

TEST(LiveSession, AnAgentWorksWhileActiveOrBusy) {
  using Tempo = LiveSession::Tempo;
  using Status = LiveSession::Status;
  struct Case {
    std::optional<Tempo> tempo;
    std::optional<Status> status;
    bool working;
  };
  const Case cases[] = {
      {Tempo::active, std::nullopt, true}, {Tempo::active, Status::idle, true},   {Tempo::blocked, Status::busy, true},
      {Tempo::idle, std::nullopt, false},  {Tempo::idle, Status::waiting, false}, {std::nullopt, Status::busy, true},
      {std::nullopt, std::nullopt, false}, {Tempo::blocked, Status::shell, false},
  };
  for (const Case& c : cases) {
    LiveSession session;
    session.tempo = c.tempo;
    session.status = c.status;
    EXPECT_EQ(session.isWorking(), c.working)
        << (c.tempo ? LiveSession::rawValue(*c.tempo).toStdString() : "-") << " "
        << (c.status ? LiveSession::rawValue(*c.status).toStdString() : "-");
  }
}
