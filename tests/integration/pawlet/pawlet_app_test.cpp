// The agent's real hook inputs, through the real pawlet binary, to the app's real hook server
// and decision state, and the app's answers back to the agent as pawlet prints them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <functional>

#include "helpers/pawlet/pawlet_run.h"
#include "decisions/hook_server.h"
#include "decisions/app_state.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::fixture;
using pawlettest::PawletProcess;
using pawlettest::runPawlet;

json permissionOutput(json decision) {
  return {{"hookSpecificOutput", {{"hookEventName", "PermissionRequest"}, {"decision", std::move(decision)}}}};
}
// The allow with which the agent keeps one rule in the project's local settings.
json allowKeeping(json rule) {
  return permissionOutput({{"behavior", "allow"},
                           {"updatedPermissions", json::array({{{"type", "addRules"},
                                                                {"rules", json::array({std::move(rule)})},
                                                                {"behavior", "allow"},
                                                                {"destination", "localSettings"}}})}});
}

class PawletWithApp : public ::testing::Test {
 protected:
  void SetUp() override {
    project = testenv::home().toStdString() + "/project";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(project)));
    state = std::make_unique<AppState>();
    ASSERT_EQ(state->serverStatus(), "ouvindo em ~/.ambrel/hook.sock");
  }

  // Starts pawlet as the agent would and waits until the app shows its request. A new id is
  // what counts: a request that went away earlier may leave the list meanwhile.
  std::unique_ptr<PawletProcess> ask(const json& event, const QStringList& env = {}) {
    QSet<QUuid> before;
    for (const PendingDecision& d : state->pending()) before.insert(d.id);
    auto process = std::make_unique<PawletProcess>(QStringList{}, event.dump(), pawlettest::environment(env));
    EXPECT_TRUE(process->started());
    EXPECT_TRUE(testenv::waitUntil([&] {
      for (const PendingDecision& d : state->pending())
        if (!before.contains(d.id)) return true;
      return false;
    }, std::chrono::seconds(30)));
    return process;
  }
  // Waits for pawlet's end: status 0, nothing on standard error; returns what it printed.
  static std::string printed(PawletProcess& process) {
    EXPECT_TRUE(process.waitForExit());
    const pawlettest::Run run = process.result();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    return run.out;
  }

  std::string project;
  std::unique_ptr<AppState> state;
};

TEST_F(PawletWithApp, EachAnswerOfTheAppPrintsItsDecisionForTheAgent) {
  struct Case {
    const char* fixture;
    std::function<void(AppState&, const PendingDecision&)> answer;
    // The printed object expected for this request, or nothing for no output at all.
    std::function<std::optional<json>(const PendingDecision&, const json& event)> expected;
  };
  auto allowOf = [](const PendingDecision&, const json&) -> std::optional<json> {
    return permissionOutput({{"behavior", "allow"}});
  };
  auto nothing = [](const PendingDecision&, const json&) -> std::optional<json> { return std::nullopt; };
  const Case cases[] = {
      {"permission_request_bash", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::allow); }, allowOf},
      // The file edit's rule is the one the agent matches edits with: Edit and an absolute path.
      {"permission_request_edit", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::allowAlways); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return allowKeeping({{"toolName", "Edit"}, {"ruleContent", "//home/user/my-project/src/app.ts"}});
       }},
      {"permission_request_webfetch", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::allowAlways); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return allowKeeping({{"toolName", "WebFetch"}, {"ruleContent", "domain:example.com"}});
       }},
      {"permission_request_mcp", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::allowAlways); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return allowKeeping({{"toolName", "mcp__memory__create_entities"}});
       }},
      {"permission_request_mcp", [](AppState& s, const PendingDecision& r) { s.denyWithMessage(r, "  Not this database "); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return permissionOutput({{"behavior", "deny"}, {"message", "Not this database"}});
       }},
      {"permission_request_bash", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::deny); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return permissionOutput({{"behavior", "deny"}, {"message", "Negado via ambrel"}});
       }},
      {"permission_request_webfetch", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::pass); },
       [](const PendingDecision&, const json&) -> std::optional<json> {
         return permissionOutput({{"behavior", "deny"}, {"message", "Cancelado via ambrel"}, {"interrupt", true}});
       }},
      {"permission_request_mcp", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::answer); }, nothing},
      {"pre_tool_use_ask_user_question",
       [](AppState& s, const PendingDecision& r) {
         s.resolveQuestion(r, {{r.questions.front().prompt, QStringLiteral("SQLite")}});
       },
       [](const PendingDecision&, const json& event) -> std::optional<json> {
         json updated = event["tool_input"];
         updated["answers"] = {{"Which database should the service use?", "SQLite"}};
         return json{{"hookSpecificOutput",
                      {{"hookEventName", "PreToolUse"}, {"permissionDecision", "allow"}, {"updatedInput", updated}}}};
       }},
      {"pre_tool_use_ask_user_question", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::pass); }, nothing},
      {"pre_tool_use_ask_user_question", [](AppState& s, const PendingDecision& r) { s.resolve(r, Decision::allow); }, nothing},
      // The release reply: the connection closes without a line, the agent asks in its terminal.
      {"permission_request_bash", [](AppState& s, const PendingDecision&) { s.releaseAllToClaudeCode(); }, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const json event = fixture(c.fixture, project);
    auto process = ask(event);
    ASSERT_EQ(state->pending().size(), 1);
    const PendingDecision request = state->pending().front();
    EXPECT_EQ(request.toolName.toStdString(), event["tool_name"]);
    EXPECT_EQ(request.sessionId.toStdString(), event["session_id"]);
    EXPECT_EQ(request.cwd.toStdString(), project);
    EXPECT_EQ(request.kind, event["tool_name"] == "AskUserQuestion" ? PendingDecision::Kind::question
                                                                     : PendingDecision::Kind::permission);
    const std::optional<json> expected = c.expected(request, event);
    c.answer(*state, request);
    const std::string out = printed(*process);
    if (expected) {
      EXPECT_EQ(json::parse(out, nullptr, false), *expected) << out;
    } else {
      EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(state->pending().isEmpty());
  }
  // Allow always handed the rules to the agent, which keeps them: pawlet wrote no file itself.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(project + "/.claude/settings.local.json")));
}

TEST_F(PawletWithApp, TheWaitEndingPrintsNothingAndTheAppSeesTheRequestGone) {
  auto process = ask(fixture("permission_request_bash", project), {"AMBREL_WAIT=1"});
  const QUuid id = state->pending().front().id;
  EXPECT_EQ(printed(*process), "");
  EXPECT_TRUE(testenv::waitUntil([&] { return state->hookDisconnectedIDs().contains(id); }));
  // An answer given after pawlet gave up reaches nobody and changes nothing.
  EXPECT_FALSE(state->server().resolve(id, Decision::allow));

  auto question = ask(fixture("pre_tool_use_ask_user_question", project), {"AMBREL_QUESTION_WAIT=0.5"});
  EXPECT_EQ(printed(*question), "");
}

TEST_F(PawletWithApp, AStopEndsTheSessionsOpenRequestsWithoutAnAnswer) {
  std::optional<StopInfo> stopped;
  state->onStop = [&](const StopInfo& info) { stopped = info; };
  auto process = ask(fixture("permission_request_bash", project));
  const json stop = fixture("stop", project);
  const pawlettest::Run run = runPawlet({}, stop.dump());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(printed(*process), "");  // the open request was closed without a line
  ASSERT_TRUE(testenv::waitUntil([&] { return stopped.has_value(); }));
  EXPECT_EQ(stopped->sessionId.toStdString(), stop["session_id"]);
  EXPECT_EQ(stopped->transcriptPath.toStdString(), stop["transcript_path"]);
  EXPECT_TRUE(state->pending().isEmpty());
}

TEST_F(PawletWithApp, AnAllowRuleAnswersWithoutTellingTheApp) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(project + "/.claude")));
  pawlettest::writeText(project + "/.claude/settings.local.json", R"J({"permissions":{"allow":["Bash(rm -rf node_modules)"]}})J");
  QSignalSpy changes(state.get(), &AppState::pendingChanged);
  const pawlettest::Run run = runPawlet({}, fixture("permission_request_bash", project).dump());
  EXPECT_EQ(json::parse(run.out), permissionOutput({{"behavior", "allow"}}));
  QTest::qWait(300);
  EXPECT_EQ(changes.count(), 0);

  // The same rule never lets a compound command through: that one is asked.
  json compound = fixture("permission_request_bash", project);
  compound["tool_input"]["command"] = "rm -rf node_modules; rm -rf ~";
  auto process = ask(compound);
  state->resolve(state->pending().front(), Decision::deny);
  EXPECT_EQ(json::parse(printed(*process)), permissionOutput({{"behavior", "deny"}, {"message", "Negado via ambrel"}}));
}

TEST_F(PawletWithApp, StatusTellsWhetherTheAppListens) {
  pawlettest::Run run = runPawlet({"--status"});
  EXPECT_EQ(run.out, "app ouvindo\n");
  EXPECT_EQ(run.exitCode, 0);
  state.reset();
  run = runPawlet({"--status"});
  EXPECT_EQ(run.out, "app não está ouvindo\n");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(PawletWithApp, ControlResolvesTheOldestOpenRequest) {
  pawlettest::Run run = runPawlet({"--control", "resolve", "allow"});
  EXPECT_EQ(json::parse(run.out), (json{{"ok", false}}));  // nothing open
  EXPECT_EQ(run.exitCode, 0);

  auto older = ask(fixture("permission_request_bash", project));
  auto newer = ask(fixture("permission_request_edit", project));
  run = runPawlet({"--control", "resolve"});
  EXPECT_EQ(json::parse(run.out), (json{{"ok", false}}));  // no decision word: nothing resolved
  run = runPawlet({"--control", "resolve", "allow"});
  EXPECT_EQ(json::parse(run.out), (json{{"ok", true}}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(json::parse(printed(*older)), permissionOutput({{"behavior", "allow"}}));
  EXPECT_TRUE(newer->running());
  ASSERT_EQ(state->pending().size(), 1);

  run = runPawlet({"--control", "resolve", "deny"});
  EXPECT_EQ(json::parse(run.out), (json{{"ok", true}}));
  EXPECT_EQ(json::parse(printed(*newer)), permissionOutput({{"behavior", "deny"}, {"message", "Negado via ambrel"}}));
}

}  // namespace
