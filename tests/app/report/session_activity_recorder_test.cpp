// The recorder as the app runs it: its own thread and 2 s loop over the real session registry, a
// real process standing for an agent, answers delivered on the asking thread, and the real app.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>

#include "agent_sessions.h"
#include "report/activity_record_reader.h"
#include "report/session_activity_recorder.h"
#include "live/session_registry.h"
#include "support/test_env.h"

namespace {

using testenv::kSlowWait;

// A real process with a session file of its own, as an agent has.
class FakeAgent {
 public:
  explicit FakeAgent(const QString& sessionId, const QString& name = {}) : sessionId_(sessionId), name_(name) {
    process_.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    process_.waitForStarted();
    writeSessionFile({});
  }
  ~FakeAgent() { kill(); }
  void kill() {
    process_.kill();
    process_.waitForFinished();
  }
  qint32 pid() const { return pid_; }
  void writeSessionFile(const QJsonObject& extra) {
    if (pid_ == 0) pid_ = static_cast<qint32>(process_.processId());
    QJsonObject object{{"pid", pid_},
                       {"sessionId", sessionId_},
                       {"cwd", "/w/" + sessionId_},
                       {"startedAt", static_cast<double>(SessionRegistry::processStart(pid_)->toMSecsSinceEpoch())}};
    if (!name_.isEmpty()) object.insert("name", name_);
    for (auto it = extra.begin(); it != extra.end(); ++it) object.insert(it.key(), it.value());
    ASSERT_TRUE(testenv::writeFile(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid_),
                                   QJsonDocument(object).toJson(QJsonDocument::Compact)));
  }

 private:
  QString sessionId_;
  QString name_;
  QProcess process_;
  qint32 pid_ = 0;
};

// Every record of every month file of the folder, in file and line order.
QList<ActivityEvent> recordsIn(const QString& folder) {
  QList<ActivityEvent> records;
  ActivityRecordReader reader;
  for (const QString& name : QDir(folder).entryList({"*.jsonl"}, QDir::Files, QDir::Name))
    for (const QByteArray& line : testenv::readFile(folder + "/" + name).split('\n'))
      if (auto e = reader.read(std::string_view(line.constData(), static_cast<size_t>(line.size())))) records << *e;
  return records;
}

std::optional<ActivityEvent> findRecord(const QString& folder, const std::function<bool(const ActivityEvent&)>& match) {
  for (const ActivityEvent& e : recordsIn(folder))
    if (match(e)) return e;
  return std::nullopt;
}

bool isPhase(const ActivityEvent& e, const char* phase) { return e.kind() == ActivityEvent::Kind::phase && e.rawPhase == phase; }

}  // namespace

TEST(SessionActivityRecorder, TheLoopRecordsACockpitSessionFromStartToEnd) {
  FakeAgent agent("E2E");
  SessionActivityRecorder recorder;
  const QString folder = QDir::homePath() + "/.ambrel/activity";
  EXPECT_EQ(recorder.directory(), folder);
  bool worldOffMain = false, sampleOffMain = false;
  int samples = 0;
  bool sampleSawAgent = false;
  // When the main thread heard of the last pass that still listed the agent: after that pass
  // stamped its records, so no later than any moment the pass put on them.
  double lastHeardAlive = 0;
  recorder.start(
      SessionRegistry(),
      [&] {
        worldOffMain |= QThread::currentThread() != qApp->thread();
        return SessionActivityRecorder::World{{agent.pid()}, {}};
      },
      [&](const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>&) {
        sampleOffMain |= QThread::currentThread() != qApp->thread();
        ++samples;
        for (const LiveSession& s : live) sampleSawAgent |= s.sessionId == "E2E" && ourPids.contains(s.pid);
        for (const LiveSession& s : live)
          if (s.sessionId == "E2E")
            lastHeardAlive = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      });
  EXPECT_TRUE(recorder.isStarted());

  // The first pass writes the heartbeat; the second commits the phase nothing tells.
  ASSERT_TRUE(testenv::waitUntil([&] { return findRecord(folder, [](auto& e) { return isPhase(e, "unknown"); }).has_value(); },
                                 kSlowWait));
  EXPECT_TRUE(findRecord(folder, [](auto& e) { return e.kind() == ActivityEvent::Kind::heartbeat; }));
  EXPECT_TRUE(sampleSawAgent);
  EXPECT_FALSE(worldOffMain);
  EXPECT_FALSE(sampleOffMain);

  agent.writeSessionFile({{"status", "busy"}});
  ASSERT_TRUE(testenv::waitUntil([&] { return findRecord(folder, [](auto& e) { return isPhase(e, "working"); }).has_value(); },
                                 kSlowWait));
  const ActivityEvent working = *findRecord(folder, [](auto& e) { return isPhase(e, "working"); });
  EXPECT_EQ(working.source, ActivitySource::status);
  EXPECT_EQ(working.pid, agent.pid());
  EXPECT_EQ(working.cwd, QString("/w/E2E"));

  agent.kill();
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return findRecord(folder, [](auto& e) { return e.kind() == ActivityEvent::Kind::end; }).has_value(); }, kSlowWait));
  const ActivityEvent end = *findRecord(folder, [](auto& e) { return e.kind() == ActivityEvent::Kind::end; });
  EXPECT_EQ(end.sessionId, QString("E2E"));
  // The last pass that still saw it: after the working record, and stamped before the main thread
  // heard of that pass.
  EXPECT_GE(*end.at, *working.at);
  EXPECT_LE(*end.at, lastHeardAlive);
  EXPECT_GE(samples, 3);
}

// At the quit the cockpit's sessions end at the moment handed in, and the loop asks nothing more.
TEST(SessionActivityRecorder, EndingTheRecordingEndsTheSessionsAndTheLoop) {
  FakeAgent agent("QUIT");
  QTemporaryDir dir;
  SessionActivityRecorder recorder(dir.path());
  int passes = 0;
  recorder.start(SessionRegistry(), [&] {
    ++passes;
    return SessionActivityRecorder::World{{agent.pid()}, {}};
  });
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return findRecord(dir.path(), [](auto& e) { return isPhase(e, "unknown"); }).has_value(); }, kSlowWait));
  // An instant after every pass so far, fixed by the caller.
  const double quitAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + 3600;
  recorder.endRecording(quitAt);
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return findRecord(dir.path(), [](auto& e) { return e.kind() == ActivityEvent::Kind::end; }).has_value(); },
      kSlowWait));
  const ActivityEvent end = *findRecord(dir.path(), [](auto& e) { return e.kind() == ActivityEvent::Kind::end; });
  EXPECT_EQ(end.sessionId, QString("QUIT"));
  EXPECT_EQ(end.at, quitAt);
  // A pass the main thread had already answered may still be on its way; none follows it. The loop
  // passes every 2 s: three of its periods without a question.
  const int answered = passes;
  testenv::waitUntil([&] { return passes > answered + 1; }, std::chrono::milliseconds(3 * SessionActivityRecorder::kTickMilliseconds));
  EXPECT_LE(passes, answered + 1);
  EXPECT_EQ(recordsIn(dir.path()).last().kind(), ActivityEvent::Kind::end) << "nothing recorded after the end";
}

TEST(SessionActivityRecorder, UnderTheTestHostStartDoesNothing) {
  qputenv("AMBREL_TEST_HOST", "1");
  auto restore = qScopeGuard([] { qunsetenv("AMBREL_TEST_HOST"); });
  QTemporaryDir dir;
  FakeAgent agent("HOSTED");
  SessionActivityRecorder recorder(dir.path());
  bool asked = false;
  recorder.start(SessionRegistry(), [&] {
    asked = true;
    return SessionActivityRecorder::World{{agent.pid()}, {}};
  });
  EXPECT_FALSE(recorder.isStarted());
  QElapsedTimer clock;
  clock.start();
  testenv::waitUntil([&] { return asked || !QDir(dir.path()).isEmpty(); }, std::chrono::milliseconds(5000));
  EXPECT_GE(clock.elapsed(), 4900);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(SessionActivityRecorder, AnswersArriveOnTheAskingThreadAndNeverAtAGoneReceiver) {
  QTemporaryDir dir;
  SessionActivityRecorder recorder(dir.path());
  const LiveSession s = reporttest::agentSession("S", 7, LiveSession::Status::busy);
  using Mono = ActivitySampler::MonoInstant;
  recorder.observe({s}, {7}, {}, 1741790400, Mono(std::chrono::seconds(0)));
  recorder.observe({s}, {7}, {}, 1741790402, Mono(std::chrono::seconds(2)));
  recorder.append({ActivityEvent::cockpit(ActivityEvent::CockpitState::open, 1741790403)});
  recorder.noteStopped("S");

  QObject receiver;
  std::optional<SessionActivityRecorder::TotalsMap> totals;
  QList<ActivityEvent> events;
  bool eventsAnswered = false, onMain = true;
  recorder.totals(1741790410, &receiver, [&](const SessionActivityRecorder::TotalsMap& answer) {
    onMain &= QThread::currentThread() == qApp->thread();
    totals = answer;
  });
  recorder.events(1741790400, 1741790403, &receiver, [&](const QList<ActivityEvent>& answer) {
    onMain &= QThread::currentThread() == qApp->thread();
    events = answer;
    eventsAnswered = true;
  });
  bool lateAnswer = false;
  auto gone = std::make_unique<QObject>();
  recorder.totals(1741790410, gone.get(), [&](const auto&) { lateAnswer = true; });
  gone.reset();
  ASSERT_TRUE(testenv::waitUntil([&] { return totals && eventsAnswered; }, kSlowWait));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(totals->value("S").working, 10);
  EXPECT_EQ(totals->value("S").current, ReportBand::working);
  ASSERT_EQ(events.size(), 3);  // hb, p, ck
  EXPECT_EQ(events.last(), ActivityEvent::cockpit(ActivityEvent::CockpitState::open, 1741790403));
  // Later requests are answered after earlier ones: the gone receiver's answer has had its turn.
  bool after = false;
  recorder.totals(0, &receiver, [&](const auto&) { after = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return after; }, kSlowWait));
  EXPECT_FALSE(lateAnswer);
}

TEST(SessionActivityRecorder, TheAppRecordsAHeartbeatAndAnOutsideSession) {
  FakeAgent outside("OUTSIDE", "night shift");
  QProcess app;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("AMBREL_TEST_HOST");
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(testenv::binary("ambrel"), {});
  ASSERT_TRUE(app.waitForStarted());
  auto stop = qScopeGuard([&] {
    app.terminate();
    if (!app.waitForFinished(15000)) app.kill();
    app.waitForFinished();
  });
  const QString folder = QDir::homePath() + "/.ambrel/activity";
  QElapsedTimer clock;
  clock.start();
  const auto seenFull = [&](const ActivityEvent& e) {
    return e.kind() == ActivityEvent::Kind::seen && e.sessionId == QString("OUTSIDE") && e.pid == outside.pid() &&
           e.cwd == QString("/w/OUTSIDE") && e.name == QString("night shift");
  };
  ASSERT_TRUE(testenv::waitUntil([&] { return findRecord(folder, seenFull).has_value(); }, kSlowWait));
  EXPECT_TRUE(findRecord(folder, [](auto& e) { return e.kind() == ActivityEvent::Kind::heartbeat; }));
  // An unloaded machine sees both within 5 s of the start; sanitizer builds on busy CI take longer.
  RecordProperty("seconds_to_first_sighting", static_cast<int>(clock.elapsed() / 1000));
}
