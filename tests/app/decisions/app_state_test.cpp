#include "decisions/app_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <QSet>
#include <QSignalSpy>
#include <functional>

#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include "catalog/session_title.h"
#include "live/session_registry.h"
#include "support/hook_test_client.h"
#include "kit/debug_log.h"
#include "support/transcript_files.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using hooktest::Client;

namespace {

class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(state.serverStatus(), "ouvindo em ~/.ambrel/hook.sock"); }

  // Sends a request and waits until it is presented (a new id: a request that went away
  // earlier may leave the list meanwhile).
  std::unique_ptr<Client> present(const QJsonObject& request) {
    QSet<QUuid> before;
    for (const PendingDecision& d : state.pending()) before.insert(d.id);
    auto client = std::make_unique<Client>();
    EXPECT_TRUE(client->send(hooktest::line(request)));
    EXPECT_TRUE(testenv::waitUntil([&] {
      return !state.pending().isEmpty() && !before.contains(state.pending().back().id);
    }));
    return client;
  }
  const PendingDecision& last() const { return state.pending().back(); }

  static hooktest::Outcome control(const QByteArray& line) {
    Client client;
    client.send(line);
    return client.waitForClose();
  }

  // Named through the catalog, as the composition root builds it.
  AppState state{&SessionTitle::ofRequest};
};

TEST_F(AppStateTest, ResolveAnswersOnceAndRecordsIt) {
  QJsonObject request = hooktest::bashRequest("s1", QString(70, QLatin1Char('a')));
  request["permission_suggestions"] = QJsonArray{QJsonObject{
      {"type", "addRules"}, {"rules", QJsonArray{QJsonObject{{"toolName", "Bash"}, {"ruleContent", "ls:*"}}}}}};
  auto client = present(request);
  const PendingDecision decision = last();
  EXPECT_EQ(decision.standingPermissionRule, "Bash(ls:*)");

  QSignalSpy changes(&state, &AppState::pendingChanged);
  state.resolve(decision, Decision::allowAlways);
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(state.lastResolved(), "allow_always: Bash -- " + QString(60, QLatin1Char('a')) + " [Bash(ls:*)]");
  state.resolve(decision, Decision::deny);  // the second answer writes nothing
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(client->waitForClose().singleLine(),
            QByteArray(R"json({"decision":"allow_always","permission_rule":"Bash(ls:*)"})json"));
}

TEST_F(AppStateTest, EveryChangeOfThePendingListIsSignalled) {
  auto ids = [](const QList<PendingDecision>& pending) {
    QList<QUuid> list;
    for (const PendingDecision& d : pending) list.append(d.id);
    return list;
  };
  // What a view that reads the list only when told would show.
  QList<QUuid> shown;
  int told = 0;
  QObject::connect(&state, &AppState::pendingChanged, [&] {
    shown = ids(state.pending());
    ++told;
  });
  std::vector<std::unique_ptr<Client>> clients;
  auto arrive = [&](const QString& session) { clients.push_back(present(hooktest::bashRequest(session))); };
  struct Step {
    const char* name;
    std::function<void()> change;
    int signals;  // changes of the list in the step
  };
  const std::vector<Step> steps = {
      {"arrivals", [&] {
         for (const char* session : {"s1", "s2", "s3"}) arrive(QString::fromLatin1(session));
       }, 3},
      {"the front answered", [&] { state.resolve(state.pending().first(), Decision::allow); }, 1},
      {"one denied with a message", [&] { state.denyWithMessage(last(), QStringLiteral("no")); }, 1},
      {"a hook gone", [&] {
         arrive("s4");
         clients.back()->close();
         ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }, 8000ms));
       }, 2},
      {"a session stopped", [&] {
         arrive("s5");
         control(R"({"hook_event_name":"Stop","session_id":"s5"})" "\n");
         ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }));
       }, 2},
      {"all released", [&] {
         arrive("s6");
         state.releaseAllToClaudeCode();
       }, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int before = told;
    step.change();
    EXPECT_EQ(told - before, step.signals);
    EXPECT_EQ(shown, ids(state.pending()));
  }
  EXPECT_TRUE(state.pending().isEmpty());
}

TEST_F(AppStateTest, RuleGoesOnlyWithAllowAlways) {
  auto client = present(hooktest::bashRequest("s1", "make"));
  EXPECT_EQ(last().standingPermissionRule, "Bash(make)");
  state.resolve(last(), Decision::allow);
  EXPECT_EQ(state.lastResolved(), "allow: Bash -- make");
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"decision":"allow"})"));

  QJsonObject noRule = hooktest::bashRequest("s1");
  noRule["tool_name"] = "";  // no tool name: no rule can be derived
  auto other = present(noRule);
  EXPECT_EQ(last().standingPermissionRule, std::nullopt);
  state.resolve(last(), Decision::allowAlways);
  EXPECT_EQ(other->waitForClose().singleLine(), QByteArray(R"({"decision":"allow_always"})"));
}

TEST_F(AppStateTest, ControlResolveFromAnotherConnectionAnswersTheOldest) {
  auto first = present(hooktest::bashRequest("s1", "first"));
  auto second = present(hooktest::bashRequest("s1", "second"));
  EXPECT_EQ(control(R"({"control":"resolve","decision":"deny"})" "\n").singleLine(), QByteArray(R"({"ok":true})"));
  const auto outcome = first->waitForClose();
  EXPECT_EQ(outcome.singleLine(), QByteArray(R"({"decision":"deny"})"));
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }));
  EXPECT_EQ(state.pending().front().summary, "second");
  EXPECT_FALSE(second->readableWithin(200ms));
}

TEST_F(AppStateTest, GoneRequestStaysThreeSecondsThenLeaves) {
  auto client = present(hooktest::bashRequest("s1"));
  const QUuid id = last().id;
  QElapsedTimer timer;
  timer.start();
  client->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return state.hookDisconnectedIDs().contains(id); }));
  EXPECT_EQ(state.pending().size(), 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().isEmpty(); }, 8000ms));
  EXPECT_GE(timer.elapsed(), AppState::goneGraceMs - 50);
  EXPECT_TRUE(state.hookDisconnectedIDs().isEmpty());
}

TEST_F(AppStateTest, AnsweringAGoneRequestRemovesItAtOnce) {
  auto client = present(hooktest::bashRequest("s1"));
  const PendingDecision decision = last();
  client->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return state.hookDisconnectedIDs().contains(decision.id); }));
  state.resolve(decision, Decision::allow);
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_TRUE(state.hookDisconnectedIDs().isEmpty());
  // A new request presented meanwhile is not swept away by the old timer.
  auto next = present(hooktest::bashRequest("s2"));
  QThread::msleep(AppState::goneGraceMs + 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(state.pending().size(), 1);
}

TEST_F(AppStateTest, StopClosesThatSessionsRequestsUnanswered) {
  std::vector<StopInfo> stops;
  state.onStop = [&](const StopInfo& info) {
    // The session's requests are already cleared when the owner hears of the stop.
    EXPECT_EQ(state.pending().size(), 1);
    stops.push_back(info);
  };
  auto a1 = present(hooktest::bashRequest("Session-A"));
  auto a2 = present(hooktest::bashRequest("Session-A"));
  auto other = present(hooktest::bashRequest("session-a"));  // ids compare exactly
  const QUuid otherId = last().id;
  EXPECT_EQ(control(R"({"hook_event_name":"Stop","session_id":"Session-A","cwd":"/w"})" "\n").singleLine(),
            QByteArray("{}"));
  ASSERT_TRUE(testenv::waitUntil([&] { return stops.size() == 1; }));
  EXPECT_EQ(stops[0].sessionId, "Session-A");
  EXPECT_TRUE(a1->waitForClose().closedWithoutReply());
  EXPECT_TRUE(a2->waitForClose().closedWithoutReply());
  ASSERT_EQ(state.pending().size(), 1);
  EXPECT_EQ(state.pending().front().id, otherId);
  EXPECT_FALSE(other->readableWithin(200ms));

  // A stop without open requests still reaches the owner.
  state.onStop = [&](const StopInfo& info) { stops.push_back(info); };
  control(R"({"hook_event_name":"Stop","session_id":"nobody"})" "\n");
  ASSERT_TRUE(testenv::waitUntil([&] { return stops.size() == 2; }));
  EXPECT_EQ(state.pending().size(), 1);
}

TEST_F(AppStateTest, RequestsNotPresentedAreReleasedToTheAgent) {
  state.shouldPresentPanel = [] { return false; };
  std::vector<PendingDecision> released;
  state.onReleasedToClaudeCode = [&](const PendingDecision& d) { released.push_back(d); };
  Client client;
  client.send(hooktest::line(hooktest::bashRequest("s1", "rm -rf build")));
  // The release reply is no line at all: the hook prints nothing and the agent asks itself.
  EXPECT_TRUE(client.waitForClose().closedWithoutReply());
  ASSERT_TRUE(testenv::waitUntil([&] { return released.size() == 1; }));
  EXPECT_EQ(released[0].summary, "rm -rf build");
  EXPECT_TRUE(state.pending().isEmpty());
}

TEST_F(AppStateTest, ReleaseAllClosesEveryOpenRequestWithoutALine) {
  const QString before = state.lastResolved();
  state.releaseAllToClaudeCode();
  EXPECT_EQ(state.lastResolved(), before);

  auto first = present(hooktest::bashRequest("s1"));
  auto second = present(hooktest::bashRequest("s2"));
  auto gone = present(hooktest::bashRequest("s3"));
  gone->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return state.hookDisconnectedIDs().size() == 1; }));
  state.releaseAllToClaudeCode();
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_TRUE(state.hookDisconnectedIDs().isEmpty());
  EXPECT_EQ(state.lastResolved(), "painel off → 3 liberada(s) pro Claude");
  EXPECT_TRUE(first->waitForClose().closedWithoutReply());
  EXPECT_TRUE(second->waitForClose().closedWithoutReply());
}

TEST_F(AppStateTest, DenyWithMessageTrimsAndIgnoresBlank) {
  auto client = present(hooktest::bashRequest("s1", "git push --force"));
  state.denyWithMessage(last(), " \n\t ");
  EXPECT_EQ(state.pending().size(), 1);
  EXPECT_FALSE(client->readableWithin(100ms));
  state.denyWithMessage(last(), "  use a branch \n");
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_EQ(state.lastResolved(), "deny+msg: Bash -- use a branch");
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"decision":"deny","message":"use a branch"})"));
}

TEST_F(AppStateTest, ResolveQuestionSendsTheAnswers) {
  QJsonObject request{
      {"session_id", "q1"}, {"hook_event_name", "PreToolUse"}, {"tool_name", "AskUserQuestion"},
      {"tool_input", QJsonObject{{"questions", QJsonArray{QJsonObject{
                                                 {"question", "Which DB?"}, {"header", "DB"},
                                                 {"options", QJsonArray{QJsonObject{{"label", "Postgres"}}}},
                                                 {"multiSelect", false}}}}}}};
  auto client = present(request);
  EXPECT_EQ(last().kind, PendingDecision::Kind::question);
  state.resolveQuestion(last(), {{"Which DB?", "Postgres"}});
  EXPECT_EQ(state.lastResolved(), "answer: AskUserQuestion -- Postgres");
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"answers":{"Which DB?":"Postgres"},"decision":"answer"})"));
}

// A real process standing for an agent whose live record the test writes.
class AgentStandIn {
 public:
  explicit AgentStandIn(QString sessionId) : sessionId_(std::move(sessionId)) {
    process_.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    process_.waitForStarted();
  }
  ~AgentStandIn() {
    process_.kill();
    process_.waitForFinished();
  }
  void writeRecord(const QString& status) const {
    QDir().mkpath(SessionRegistry::sessionsDir());
    const qint32 pid = static_cast<qint32>(process_.processId());
    QJsonObject record{{"pid", pid}, {"sessionId", sessionId_},
                       {"startedAt", double(SessionRegistry::processStart(pid)->toMSecsSinceEpoch())},
                       {"kind", "interactive"}, {"name", "shop-7c"}, {"status", status}};
    if (status == QLatin1String("waiting")) record["waitingFor"] = "permission prompt";
    QFile file(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
  }

 private:
  QString sessionId_;
  QProcess process_;
};

QString debugLog() {
  QFile file(DebugLog::logFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(AppStateTest, AYesInTheAgentsOwnDialogTakesTheRequestOffWithinASecond) {
  AgentStandIn agent(QStringLiteral("s-native"));
  agent.writeRecord(QStringLiteral("waiting"));
  auto client = present(hooktest::bashRequest("s-native", "touch x"));
  // The name the agent shows stands in for a title the transcript does not have.
  EXPECT_EQ(last().sessionTitle, "shop-7c");
  QTest::qWait(3 * HeldRequestWatch::intervalMs);
  // A status of no known kind changes nothing.
  agent.writeRecord(QStringLiteral("dozing"));
  QTest::qWait(3 * HeldRequestWatch::intervalMs);
  ASSERT_EQ(state.pending().size(), 1);
  QElapsedTimer clock;
  clock.start();
  agent.writeRecord(QStringLiteral("busy"));
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().isEmpty(); }));
  EXPECT_LT(clock.elapsed(), 20 * HeldRequestWatch::intervalMs) << "seen within a few looks";
  EXPECT_TRUE(client->waitForClose().closedWithoutReply());
  EXPECT_TRUE(testenv::waitUntil([] { return debugLog().contains(R"(by="answered elsewhere")"); })) << debugLog().toStdString();
}

TEST_F(AppStateTest, AToolResultTheAgentDecidedItselfReleasesTheSameCall) {
  const QString folder = testenv::home() + "/.claude/projects/-home-ana-src-app";
  QDir().mkpath(folder);
  const QString transcript = folder + "/s-decided.jsonl";
  QJsonObject request = hooktest::bashRequest("s-decided", "touch y");
  request["transcript_path"] = transcript;
  transcripts::write(transcript, transcripts::user("2025-06-01T10:00:00Z", "make y"));
  auto other = present(hooktest::bashRequest("s-decided", "touch z"));
  auto client = present(request);
  const auto now = [] { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); };
  transcripts::append(transcript, transcripts::toolCall(now(), "toolu_9", "Bash", {{"command", "touch y"}, {"description", "List files"}}) +
                                      transcripts::decidedResult(now(), "toolu_9", "user_temporary"));
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }));
  EXPECT_EQ(state.pending().front().toolInput.value("command").toString(), "touch z");
  EXPECT_TRUE(client->waitForClose().closedWithoutReply());
}

TEST_F(AppStateTest, TheDebugLogTellsEachRequestAnswerAndStop) {
  auto first = present(hooktest::bashRequest("s-log", "rm -rf build"));
  state.resolve(last(), Decision::deny);
  auto second = present(hooktest::bashRequest("s-log", "rm -rf build"));
  control(R"({"control":"resolve","decision":"allow"})" "\n");
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().isEmpty(); }));
  auto third = present(hooktest::bashRequest("s-log"));
  control(R"({"hook_event_name":"Stop","session_id":"s-log"})" "\n");
  ASSERT_TRUE(testenv::waitUntil([&] { return debugLog().contains("hook_stop"); }));
  const QString log = debugLog();
  EXPECT_EQ(log.count(R"(hook_request session="s-log" tool="Bash" event="PermissionRequest")"), 3) << log.toStdString();
  EXPECT_TRUE(log.contains(R"(hook_answer session="s-log" tool="Bash" decision="deny" by="prompt")")) << log.toStdString();
  EXPECT_TRUE(log.contains(R"(hook_answer session="s-log" tool="Bash" decision="allow" by="control")")) << log.toStdString();
  EXPECT_TRUE(log.contains(R"(hook_stop session="s-log" cleared="1")")) << log.toStdString();
  EXPECT_FALSE(log.contains("rm -rf")) << "no command text";
}

TEST(AppStateStartTest, TestHostListensNowhereButReportsListening) {
  qputenv("AMBREL_TEST_HOST", "1");
  AppState state;
  qunsetenv("AMBREL_TEST_HOST");
  EXPECT_EQ(state.serverStatus(), "ouvindo em ~/.ambrel/hook.sock");
  EXPECT_FALSE(state.server().isListening());
  EXPECT_FALSE(QFileInfo::exists(HookServer::socketPath()));
}

TEST(AppStateStartTest, StartFailureIsShownInTheStatus) {
  const QByteArray savedHome = qgetenv("HOME");
  const QString longHome = testenv::home() + QLatin1Char('/') + QString(120, QLatin1Char('h'));
  ASSERT_TRUE(QDir().mkpath(longHome));
  qputenv("HOME", QFile::encodeName(longHome));
  AppState state;
  qputenv("HOME", savedHome);
  EXPECT_EQ(state.serverStatus(), "erro: " + QString::fromLocal8Bit(strerror(ENAMETOOLONG)));
  EXPECT_FALSE(state.server().isListening());
}

}  // namespace
