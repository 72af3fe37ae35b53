// The real agent CLI from npm, offline against the Messages API stand-in, with the real pawlet as
// its hook, the app's real hook server and decision state, and the real ferrule as its MCP server.
// Every figure a user would notice is printed: launch to request held, answer to tool run, and
// an answer in the agent's own dialog to the request leaving the app.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "agent_terminal.h"
#include "real_agent.h"
#include "decisions/held_request_watch.h"
#include "card/agent_environment.h"
#include "bridge/agent_launch.h"
#include "card/fork_session_maker.h"
#include "card/mcp_config_file.h"
#include "catalog/cc_transcript.h"
#include "live/session_registry.h"
#include "kit/debug_log.h"
#include "interaction/permission_mode.h"
#include "support/test_env.h"

namespace {

using ToolCall = MessagesStandIn::ToolCall;

ToolCall bash(const QString& command) {
  return {QStringLiteral("Bash"), {{QStringLiteral("command"), command}, {QStringLiteral("description"), command}}};
}

void report(const char* figure, qint64 ms) { std::printf("[figure] %s: %lld ms\n", figure, static_cast<long long>(ms)); }

QJsonObject lastToolResult(const MessagesStandIn& standIn) {
  const QList<QJsonObject> results = standIn.toolResults();
  return results.isEmpty() ? QJsonObject() : results.last();
}

QString resultText(const QJsonObject& result) {
  const QJsonValue content = result.value(QStringLiteral("content"));
  if (content.isString()) return content.toString();
  QString text;
  for (const QJsonValue& block : content.toArray()) text += block.toObject().value(QStringLiteral("text")).toString();
  return text;
}

// The MCP configuration a card gives the agent: the real ferrule in tools-only mode.
QString mcpConfig() {
  const QJsonObject entry = AgentLaunch::helperEntry(testenv::binary(QStringLiteral("ferrule")), AmbrelConfig::off());
  return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("mcpServers"),
                                                      QJsonObject{{QStringLiteral("ambrel"), entry}}}})
                               .toJson(QJsonDocument::Compact));
}

class RealAgentCli : public RealAgent {};

TEST_F(RealAgentCli, PrintModeAllowRunsTheToolAndDenyGivesTheModelTheDenyText) {
  const QString allowed = project + QStringLiteral("/allowed.txt");
  standIn->setToolCall(bash(QStringLiteral("touch allowed.txt")));
  QElapsedTimer clock;
  clock.start();
  auto run = startPrint(QStringLiteral("make the file"));
  const auto request = waitForNewRequest();
  ASSERT_TRUE(request) << run->readAllStandardError().toStdString();
  report("launch to request held", clock.elapsed());
  EXPECT_EQ(request->toolName, QStringLiteral("Bash"));
  EXPECT_EQ(request->toolInput.value(QStringLiteral("command")).toString(), QStringLiteral("touch allowed.txt"));
  EXPECT_FALSE(request->sessionId.isEmpty());
  EXPECT_EQ(request->cwd, project);
  clock.restart();
  state->resolve(*request, Decision::allow);
  ASSERT_TRUE(testenv::waitUntil([&] { return QFileInfo::exists(allowed); }));
  report("answer to tool run", clock.elapsed());
  EXPECT_EQ(finish(*run), 0);
  EXPECT_FALSE(lastToolResult(*standIn).value(QStringLiteral("is_error")).toBool());
  // The peek of this first turn shows both its messages, though most of the file is other records.
  const QString transcript = transcriptOf(request->sessionId);
  const QList<TranscriptMessage> peek = CCTranscript::tailMessages(transcript, 8, 131072, 2097152);
  ASSERT_EQ(peek.size(), 2) << QFileInfo(transcript).size() << " bytes";
  EXPECT_EQ(peek.first().text, QStringLiteral("make the file"));
  EXPECT_EQ(peek.last().text, QString::fromLatin1(MessagesStandIn::closingText));
  // Nothing but the Messages API was asked.
  for (const QByteArray& path : standIn->paths()) EXPECT_TRUE(path.startsWith("/v1/messages")) << path.toStdString();

  standIn->setToolCall(bash(QStringLiteral("touch denied.txt")));
  run = startPrint(QStringLiteral("make another file"));
  const auto denied = waitForNewRequest();
  ASSERT_TRUE(denied);
  state->resolve(*denied, Decision::deny);
  EXPECT_EQ(finish(*run), 0);
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/denied.txt")));
  const QJsonObject result = lastToolResult(*standIn);
  EXPECT_TRUE(result.value(QStringLiteral("is_error")).toBool());
  EXPECT_TRUE(resultText(result).contains(QStringLiteral("Negado via ambrel"))) << resultText(result).toStdString();
  EXPECT_TRUE(state->pending().isEmpty());
}

// A fork's own session as the cockpit makes it before the fork starts: the real agent, run once,
// writes the new session's transcript without asking the model anything, cut where the parent
// stood when the fork was made; resumed afterwards, it carries the conversation up to there and
// not the parent's later turn. A point the parent no longer holds makes nothing and says the
// parent has moved on.
TEST_F(RealAgentCli, AForksOwnSessionIsCutWhereItWasMadeAndLeavesOutTheParentsLaterTurn) {
  auto run = startPrint(QStringLiteral("remember the word apple"));
  ASSERT_EQ(finish(*run), 0) << run->readAllStandardError().toStdString();
  const QString parentPath = newestTranscript();
  const QString parent = QFileInfo(parentPath).completeBaseName();
  const std::optional<QString> point = CCTranscript::lastMessageId(parentPath);
  ASSERT_TRUE(point) << "no record with an id in " << parentPath.toStdString();
  run = startPrint(QStringLiteral("I will remember the word PELICAN"), {QStringLiteral("--resume"), parent});
  ASSERT_EQ(finish(*run), 0) << run->readAllStandardError().toStdString();
  ASSERT_TRUE(testenv::readFile(parentPath).contains("PELICAN")) << "the parent went on in its own session";

  QMap<QString, QString> environment;
  for (const QString& pair : this->environment()) environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
  ForkSessionMaker::Request request{cliPath(), project, environment, parent, QUuid::createUuid().toString(QUuid::WithoutBraces),
                                    point, QStringLiteral("repo-fork")};
  const qsizetype asked = standIn->requests().size();
  QElapsedTimer clock;
  clock.start();
  const ForkSessionMaker::Outcome made = ForkSessionMaker::make(request);
  report("fork session made", clock.elapsed());
  ASSERT_TRUE(made.made) << made.failure.toStdString();
  EXPECT_EQ(standIn->requests().size(), asked) << "the model was asked something";
  const QByteArray own = testenv::readFile(transcriptOf(request.session));
  EXPECT_TRUE(own.contains("apple"));
  EXPECT_FALSE(own.contains("PELICAN"));

  run = startPrint(QStringLiteral("what do you recall"), {QStringLiteral("--resume"), request.session});
  ASSERT_EQ(finish(*run), 0) << run->readAllStandardError().toStdString();
  const QString turn = QString::fromUtf8(QJsonDocument(standIn->turnRequests().last()).toJson(QJsonDocument::Compact));
  EXPECT_TRUE(turn.contains(QStringLiteral("what do you recall")) && turn.contains(QStringLiteral("apple")));
  EXPECT_FALSE(turn.contains(QStringLiteral("PELICAN"))) << "the parent's later turn reached the fork";

  ForkSessionMaker::Request gone = request;
  gone.session = QUuid::createUuid().toString(QUuid::WithoutBraces);
  gone.point = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const ForkSessionMaker::Outcome refused = ForkSessionMaker::make(gone);
  EXPECT_FALSE(refused.made);
  EXPECT_TRUE(refused.parentMovedOn);
  EXPECT_FALSE(refused.failure.isEmpty());
  EXPECT_TRUE(transcriptOf(gone.session).isEmpty());
}

TEST_F(RealAgentCli, StopClearsTheSessionsHeldRequest) {
  // pawlet gives up after a second; the agent (which cannot ask in print mode) ends its turn.
  std::optional<StopInfo> stopped;
  state->onStop = [&](const StopInfo& info) { stopped = info; };
  standIn->setToolCall(bash(QStringLiteral("touch late.txt")));
  auto run = startPrint(QStringLiteral("make a file late"), {}, {QStringLiteral("AMBREL_WAIT=1")});
  const auto request = waitForNewRequest();
  ASSERT_TRUE(request);
  ASSERT_TRUE(testenv::waitUntil([&] { return state->hookDisconnectedIDs().contains(request->id); }));
  QElapsedTimer sinceGone;
  sinceGone.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return stopped.has_value(); }));
  EXPECT_EQ(stopped->sessionId, request->sessionId);
  EXPECT_TRUE(state->pending().isEmpty());
  EXPECT_LT(sinceGone.elapsed(), AppState::goneGraceMs) << "the Stop, not the grace, cleared the request";
  EXPECT_EQ(finish(*run), 0);
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/late.txt")));
}

// Compound commands as the agent treats them: "a && b", "a || b" and "a; b" come with the agent's
// own rule per sub-command; "a | b" comes with none, and the prompt's rule per sub-command sticks;
// a command that writes files sticks with an Edit rule per file beside its Bash rules, which leave
// its redirections out; a write
// after a cd sticks with no rule at all, so the prompt says none can be kept and asks again.
TEST_F(RealAgentCli, AllowAlwaysSticksSoTheSameCallIsNotAskedAgain) {
  struct Case {
    const char* name;
    ToolCall call;
    QStringList arguments;
    QStringList keptRules;  // empty: the prompt says no rule can be kept
    QString made;           // the file the second run makes
  };
  const Case cases[] = {
      {"touch", bash(QStringLiteral("touch x")), {}, {QStringLiteral("Bash(touch x)")}, QStringLiteral("x")},
      {"mcp tool", {QStringLiteral("mcp__ambrel__list_sessions"), {}}, {QStringLiteral("--mcp-config"), mcpConfig()},
       {QStringLiteral("mcp__ambrel__list_sessions")}, {}},
      {"and", bash(QStringLiteral("touch and1 && touch and2")), {},
       {QStringLiteral("Bash(touch and1 *)"), QStringLiteral("Bash(touch and2 *)")}, QStringLiteral("and2")},
      {"or", bash(QStringLiteral("touch or1 || touch or2")), {},
       {QStringLiteral("Bash(touch or1 *)"), QStringLiteral("Bash(touch or2 *)")}, QStringLiteral("or1")},
      {"then", bash(QStringLiteral("touch then1; touch then2")), {},
       {QStringLiteral("Bash(touch then1 *)"), QStringLiteral("Bash(touch then2 *)")}, QStringLiteral("then2")},
      {"pipe", bash(QStringLiteral("touch pipe1 | touch pipe2")), {},
       {QStringLiteral("Bash(touch pipe1)"), QStringLiteral("Bash(touch pipe2)")}, QStringLiteral("pipe2")},
      {"redirect and", bash(QStringLiteral("echo agent-was-here > allowed.txt && cat allowed.txt")), {},
       {QStringLiteral("Bash(echo agent-was-here)"), QStringLiteral("Bash(cat allowed.txt)"),
        QStringLiteral("Edit(allowed.txt)")},
       QStringLiteral("allowed.txt")},
      {"append", bash(QStringLiteral("echo agent-was-here >> log.txt")), {},
       {QStringLiteral("Bash(echo agent-was-here)"), QStringLiteral("Edit(log.txt)")}, QStringLiteral("log.txt")},
      {"both outputs", bash(QStringLiteral("touch made > out.txt 2>&1")), {},
       {QStringLiteral("Bash(touch made)"), QStringLiteral("Edit(out.txt)")}, QStringLiteral("made")},
      {"tee", bash(QStringLiteral("echo agent-was-here | tee tee.txt")), {},
       {QStringLiteral("Bash(echo agent-was-here)"), QStringLiteral("Bash(tee tee.txt)"), QStringLiteral("Edit(tee.txt)")},
       QStringLiteral("tee.txt")},
      {"subfolder", bash(QStringLiteral("echo agent-was-here > sub/f.txt")), {},
       {QStringLiteral("Bash(echo agent-was-here)"), QStringLiteral("Edit(sub/f.txt)")},
       QStringLiteral("sub/f.txt")},
      {"cd then write", bash(QStringLiteral("cd sub && echo agent-was-here > f.txt")), {}, {}, {}},
  };
  ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/sub")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn->setToolCall(c.call);
    auto first = startPrint(QStringLiteral("first run"), c.arguments);
    const auto request = waitForNewRequest();
    ASSERT_TRUE(request) << first->readAllStandardError().toStdString();
    // The prompt shows the rules that are kept, or none.
    EXPECT_EQ(request->standingPermissionRule, c.keptRules.isEmpty() ? std::nullopt : std::optional(c.keptRules.first()));
    EXPECT_EQ(request->standingPermissionRules, c.keptRules.size() > 1 ? c.keptRules : QStringList());
    state->resolve(*request, c.keptRules.isEmpty() ? Decision::deny : Decision::allowAlways);
    ASSERT_EQ(finish(*first), 0);
    if (c.keptRules.isEmpty()) {
      // Nothing was kept, so the identical call is asked again.
      auto again = startPrint(QStringLiteral("second run"), c.arguments);
      const auto asked = waitForNewRequest();
      ASSERT_TRUE(asked) << "the call that keeps no rule was not asked again";
      state->resolve(*asked, Decision::deny);
      ASSERT_EQ(finish(*again), 0);
      continue;
    }
    QFile local(project + QStringLiteral("/.claude/settings.local.json"));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    const QJsonArray allowed =
        QJsonDocument::fromJson(local.readAll()).object()[QStringLiteral("permissions")][QStringLiteral("allow")].toArray();
    for (const QString& rule : c.keptRules) EXPECT_TRUE(allowed.contains(rule)) << rule.toStdString();

    if (!c.made.isEmpty()) QFile::remove(project + QLatin1Char('/') + c.made);
    const qsizetype asked = seenRequests.size();
    auto second = startPrint(QStringLiteral("second run"), c.arguments);
    ASSERT_EQ(finish(*second), 0);
    EXPECT_EQ(seenRequests.size(), asked) << "the second identical call reached the app";
    // The agent's own rule allowed it: no hook decided the call, and the tool ran.
    const QList<CCTranscript::ToolDecision> decided = CCTranscript::decisionsWithoutHook(newestTranscript(), 1 << 20);
    ASSERT_EQ(decided.size(), 1);
    EXPECT_EQ(decided.first().toolName, c.call.name);
    EXPECT_EQ(decided.first().decision, QStringLiteral("accept")) << decided.first().source.toStdString();
    if (!c.made.isEmpty()) {
      EXPECT_TRUE(QFileInfo::exists(project + QLatin1Char('/') + c.made));
    }
  }
}

class RealAgentTerminal : public RealAgent {
 protected:
  void SetUp() override {
    RealAgent::SetUp();
    if (IsSkipped()) return;
    acceptOnboarding();
    AgentLaunch::setHelpersFolderOverride(QFileInfo(testenv::binary(QStringLiteral("ferrule"))).path());
  }
  void TearDown() override {
    terminal.reset();
    AgentLaunch::setHelpersFolderOverride(std::nullopt);
    RealAgent::TearDown();
  }

  // Starts the agent as a card does: the card's argument list and environment, in a terminal.
  void launch() {
    const QStringList arguments = mcpFile.externalise(AgentLaunch::args(
        QStringLiteral("realcli"), std::nullopt, false, AmbrelConfig::off(), project, std::nullopt, std::nullopt));
    ASSERT_TRUE(arguments.contains(QStringLiteral("--permission-mode")));
    QMap<QString, QString> api;
    for (const QString& pair : environment()) {
      const qsizetype equals = pair.indexOf(QLatin1Char('='));
      api.insert(pair.left(equals), pair.mid(equals + 1));
    }
    const auto env = AgentEnvironment::build(CockpitProgram::agent(), api, AmbrelConfig::off());
    terminal = std::make_unique<AgentTerminal>(cliPath(), arguments, AgentEnvironment::strings(env), project);
    ASSERT_TRUE(terminal->started());
    ASSERT_TRUE(testenv::waitUntil([&] { return hasStatus(LiveSession::Status::idle); },
                                   std::chrono::milliseconds(patienceMs)))
        << terminal->output().right(2000).toStdString();
  }
  // The agent's live record; it rewrites the file as its state changes, so a read can find none.
  std::optional<LiveSession> record() const {
    for (const LiveSession& session : SessionRegistry().snapshot())
      if (session.pid == terminal->pid()) return session;
    return std::nullopt;
  }
  bool hasStatus(LiveSession::Status status) const {
    const std::optional<LiveSession> live = record();
    return live && live->status == status;
  }
  // The record, waited for through a rewrite.
  std::optional<LiveSession> liveRecord() const {
    std::optional<LiveSession> live;
    testenv::waitUntil([&] { return (live = record()).has_value(); });
    return live;
  }
  // Types a prompt and submits it once the agent has taken the text: its input line shows it. A
  // Return written while the agent has not read the text yet would reach it in the same read, as
  // part of a paste.
  void submit(const QByteArray& text) {
    terminal->type(text);
    EXPECT_TRUE(testenv::waitUntil([&] { return terminal->screen().contains(QString::fromUtf8(text)); }))
        << "the agent does not show the prompt typed\n" << terminal->screen().toStdString();
    terminal->type("\r");
  }

  // How long a user looks at the agent's dialog before answering it.
  static constexpr int readingMs = 600;

  McpConfigFile mcpFile;
  std::unique_ptr<AgentTerminal> terminal;
};

TEST_F(RealAgentTerminal, AnswerInTheAgentsOwnDialogTakesTheRequestOffTheApp) {
  standIn->setToolCall(bash(QStringLiteral("touch native.txt")));
  // The turn's Stop (which clears the session's requests too) comes long after the second allowed.
  standIn->setClosingDelayMs(8000);
  launch();
  QElapsedTimer clock;
  clock.start();
  const qsizetype beforePrompt = terminal->output().size();
  submit("make the native file");
  const auto request = waitForNewRequest();
  ASSERT_TRUE(request) << "the hook did not fire\n" << terminal->output().right(3000).toStdString();
  report("prompt submitted to request held (interactive)", clock.elapsed());
  const std::optional<LiveSession> live = liveRecord();
  ASSERT_TRUE(live);
  EXPECT_EQ(request->sessionId, live->sessionId);
  // The agent wrote no title: the request carries the name the agent shows, from its record.
  EXPECT_EQ(CCTranscript::sessionTitle(transcriptOf(request->sessionId), 262144), std::nullopt);
  EXPECT_EQ(request->sessionTitle, live->name);
  ASSERT_TRUE(testenv::waitUntil([&] { return hasStatus(LiveSession::Status::waiting); }));
  // The user answers a dialog they have seen: the agent drops a key that reaches its dialog within
  // about 200 ms of the dialog being drawn (a "Yes" typed at once leaves the dialog up for good).
  ASSERT_TRUE(testenv::waitUntil([&] { return terminal->output().indexOf("proceed?", beforePrompt) >= 0; }))
      << terminal->output().right(3000).toStdString();
  QTest::qWait(readingMs);

  clock.restart();
  terminal->type("\r");  // "1. Yes" is the dialog's selected row
  // The app looks every interval once the agent shows the answer (its record leaves "waiting"):
  // timed from that sign, so that the agent's own pace on a busy machine does not count.
  std::optional<qint64> signSeen;
  ASSERT_TRUE(testenv::waitUntil([&] {
    const std::optional<LiveSession> live = signSeen ? std::nullopt : record();
    if (live && live->status != LiveSession::Status::waiting) signSeen = clock.elapsed();
    return state->pending().isEmpty();
  })) << terminal->output().right(3000).toStdString();
  const qint64 cleared = clock.elapsed();
  report("native answer to prompt cleared", cleared);
  EXPECT_LE(cleared - signSeen.value_or(cleared), 10 * HeldRequestWatch::intervalMs)
      << "cleared " << cleared << " ms after the answer";
  EXPECT_TRUE(testenv::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/native.txt")); }));
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains(QStringLiteral(R"(hook_answer session="%1" tool="Bash" decision="-" by="answered elsewhere")")
                                         .arg(request->sessionId)
                                         .toUtf8()));

  QProcess control;
  control.start(testenv::binary(QStringLiteral("pawlet")), {QStringLiteral("--control"), QStringLiteral("resolve"), QStringLiteral("allow")});
  ASSERT_TRUE(testenv::waitUntil([&] { return control.state() == QProcess::NotRunning; }));
  EXPECT_EQ(QJsonDocument::fromJson(control.readAllStandardOutput()).object().value(QStringLiteral("ok")), QJsonValue(false));
}

TEST_F(RealAgentTerminal, AfterAnEscTheSessionIsNotInFlight) {
  standIn->setToolCall(bash(QStringLiteral("touch escaped.txt")));
  launch();
  submit("make the escaped file");
  const auto request = waitForNewRequest();
  ASSERT_TRUE(request);
  terminal->type("\x1b");
  ASSERT_TRUE(testenv::waitUntil([&] { return state->pending().isEmpty(); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return hasStatus(LiveSession::Status::idle); }));
  const QString path = transcriptOf(request->sessionId);
  EXPECT_EQ(CCTranscript::inFlightRequestStart(path, 65536), std::nullopt);
  EXPECT_EQ(CCTranscript::latestUserPrompt(path, 1048576), QStringLiteral("make the escaped file"));
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/escaped.txt")));
}

}  // namespace

// The radial menu's modes against the real agent: "/plan" and then the counted mode-cycle presses
// (ESC [ Z, 0.2 s apart) leave the agent in the picked mode, as the next prompt's transcript line
// records it ("default" is the agent's word for manual). The agent's footer names the mode it is
// in; the next step waits for it.
TEST_F(RealAgentTerminal, PlanAndTheCountedCyclePressesReachEachMode) {
  const struct {
    PermissionMode mode;
    const char* recorded;
    const char* shown;
  } cases[] = {{PermissionMode::plan, "plan", "plan mode on"},
               {PermissionMode::auto_, "auto", "auto mode on"},
               {PermissionMode::manual, "default", "manual mode on"},
               {PermissionMode::acceptEdits, "acceptEdits", "accept edits on"}};
  const auto shows = [&](const char* footer) {
    return testenv::waitUntil([&] { return terminal->screen().contains(QLatin1String(footer)); },
                              std::chrono::milliseconds(patienceMs));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    launch();
    terminal->type("/plan\r");
    ASSERT_TRUE(shows("plan mode on")) << terminal->screen().toStdString();
    for (int i = 0; i < PermissionModes::cyclePresses(c.mode); ++i) {
      QTest::qWait(200);
      terminal->type("\x1b[Z");
    }
    ASSERT_TRUE(shows(c.shown)) << terminal->screen().toStdString();
    submit("which mode");
    QString mode;
    const bool recorded = testenv::waitUntil(
        [&] {
          const QString path = newestTranscript();
          QFile file(path);
          if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
          for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value(QStringLiteral("type")).toString() == QStringLiteral("user") &&
                record.contains(QStringLiteral("permissionMode")))
              mode = record.value(QStringLiteral("permissionMode")).toString();
          }
          return !mode.isEmpty();
        },
        std::chrono::milliseconds(patienceMs));
    ASSERT_TRUE(recorded) << terminal->output().right(2000).toStdString();
    EXPECT_EQ(mode, QString::fromLatin1(c.recorded));
    terminal.reset();
    QFile::remove(newestTranscript());
  }
}
