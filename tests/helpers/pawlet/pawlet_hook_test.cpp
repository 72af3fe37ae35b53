// The real pawlet binary as the agent runs it, against a hook-socket listener in the test.
#include <gtest/gtest.h>

#include "fake_hook_server.h"
#include "pawlet_run.h"
#include "pawlet/posix_io.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::fixture;
using pawlettest::readText;
using pawlettest::runPawlet;
using pawlettest::writeText;

json allowOutput() {
  return {{"hookSpecificOutput", {{"hookEventName", "PermissionRequest"}, {"decision", {{"behavior", "allow"}}}}}};
}
// The allow that makes the agent keep these rules in the project's local settings.
json allowKeeping(const std::vector<json>& rules) {
  json out = allowOutput();
  json updates = json::array();
  for (const json& rule : rules)
    updates.push_back({{"type", "addRules"}, {"rules", json::array({rule})}, {"behavior", "allow"},
                       {"destination", "localSettings"}});
  out["hookSpecificOutput"]["decision"]["updatedPermissions"] = updates;
  return out;
}
json denyOutput(const std::string& message, bool interrupt = false) {
  json decision = {{"behavior", "deny"}, {"message", message}};
  if (interrupt) decision["interrupt"] = true;
  return {{"hookSpecificOutput", {{"hookEventName", "PermissionRequest"}, {"decision", decision}}}};
}

class PawletHook : public ::testing::Test {
 protected:
  void SetUp() override {
    home = testenv::home().toStdString();
    project = home + "/project";
    PosixIo::makeFolders(project);
    PosixIo::makeFolders(home + "/.ambrel");
    server = std::make_unique<FakeHookServer>(home + "/.ambrel/hook.sock");
  }
  void replyWith(const std::string& line) {
    server->setReply([line](const std::string&) { return FakeHookServer::line(line); });
  }
  // Runs hook mode on the event; checks it ended by itself with status 0.
  std::string hook(const json& event, const QStringList& env = {}) {
    const pawlettest::Run run = runPawlet({}, event.dump(), pawlettest::environment(env));
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    return run.out;
  }
  std::string home, project;
  std::unique_ptr<FakeHookServer> server;
};

TEST_F(PawletHook, EachDecisionWordPrintsItsOutput) {
  ASSERT_TRUE(server->start());
  struct Case {
    const char* fixture;
    const char* reply;
    std::optional<json> output;  // nothing: prints nothing at all
  };
  const json question = fixture("pre_tool_use_ask_user_question");
  json answered = question["tool_input"];
  answered["answers"] = {{"Which database should the service use?", "SQLite"}};
  json unanswered = question["tool_input"];
  unanswered["answers"] = json::object();
  auto questionOutput = [](const json& updated) {
    return json{{"hookSpecificOutput", {{"hookEventName", "PreToolUse"}, {"permissionDecision", "allow"}, {"updatedInput", updated}}}};
  };
  const Case cases[] = {
      {"permission_request_bash", R"J({"decision":"allow","permission_rule":"Bash(rm *)"})J", allowOutput()},
      {"permission_request_edit", R"J({"decision":"allow_always","permission_rule":"Edit(//home/user/my-project/src/app.ts)"})J",
       allowKeeping({{{"toolName", "Edit"}, {"ruleContent", "//home/user/my-project/src/app.ts"}}})},
      {"permission_request_webfetch", R"J({"decision":"allow_always","permission_rule":""})J",
       allowKeeping({{{"toolName", "WebFetch"}, {"ruleContent", "domain:example.com"}}})},
      {"permission_request_mcp", R"J({"decision":"allow_always","permission_rule":"mcp__memory__create_entities"})J",
       allowKeeping({{{"toolName", "mcp__memory__create_entities"}}})},
      {"permission_request_touch", R"J({"decision":"allow_always","permission_rule":"Bash(touch x)"})J",
       allowKeeping({{{"toolName", "Bash"}, {"ruleContent", "touch x"}}})},
      {"permission_request_mcp", R"J({"decision":"deny","message":"Not this database"})J", denyOutput("Not this database")},
      {"permission_request_bash", R"J({"decision":"deny"})J", denyOutput("Negado via ambrel")},
      {"permission_request_bash", R"J({"decision":"deny","message":""})J", denyOutput("Negado via ambrel")},
      {"permission_request_webfetch", R"J({"decision":"pass","message":"ignored"})J", denyOutput("Cancelado via ambrel", true)},
      {"permission_request_mcp", R"J({"decision":"answer","answers":{"a":"b"}})J", std::nullopt},
      {"permission_request_bash", R"J({"decision":"Allow"})J", std::nullopt},
      {"permission_request_bash", R"J({"ok":true})J", std::nullopt},
      {"pre_tool_use_ask_user_question", R"J({"decision":"answer","answers":{"Which database should the service use?":"SQLite"}})J", questionOutput(answered)},
      {"pre_tool_use_ask_user_question", R"J({"decision":"answer"})J", questionOutput(unanswered)},
      {"pre_tool_use_ask_user_question", R"J({"decision":"allow"})J", std::nullopt},
      {"pre_tool_use_ask_user_question", R"J({"decision":"pass"})J", std::nullopt},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " <- " + c.reply);
    replyWith(c.reply);
    const json event = fixture(c.fixture, project);
    const std::string out = hook(event);
    if (c.output) {
      EXPECT_EQ(out.find('\n'), std::string::npos);
      const json printed = json::parse(out, nullptr, false);
      EXPECT_EQ(printed, *c.output);
    } else {
      EXPECT_EQ(out, "");
    }
    // The app received the agent's whole input, as one line.
    const auto lines = server->lines();
    ASSERT_EQ(lines.size(), ++sent);
    EXPECT_EQ(json::parse(lines.back()), event);
  }
}

TEST_F(PawletHook, AllowAlwaysLeavesTheSettingsFilesToTheAgent) {
  ASSERT_TRUE(server->start());
  PosixIo::makeFolders(project + "/.git");
  replyWith(R"J({"decision":"allow_always","permission_rule":"WebFetch(domain:example.com)"})J");
  EXPECT_EQ(json::parse(hook(fixture("permission_request_webfetch", project))),
            allowKeeping({{{"toolName", "WebFetch"}, {"ruleContent", "domain:example.com"}}}));
  // The agent writes the rules it is handed (and keeps the file out of git itself).
  EXPECT_FALSE(PosixIo::exists(project + "/.claude"));
  EXPECT_FALSE(PosixIo::exists(project + "/.gitignore"));

  // Suggestions that are no list, and rules the agent cannot use, give the app's rule alone.
  json odd = fixture("permission_request_bash", project);
  odd["permission_suggestions"] = {{"type", "addRules"}};
  replyWith(R"J({"decision":"allow_always","permission_rule":"Bash(rm -rf node_modules)"})J");
  EXPECT_EQ(json::parse(hook(odd)), allowKeeping({{{"toolName", "Bash"}, {"ruleContent", "rm -rf node_modules"}}}));
  odd["permission_suggestions"] = json::array(
      {{{"type", "addRules"}, {"destination", "localSettings"}, {"rules", json::array({{{"ruleContent", "ls"}}})}},
       {{"type", "brandNew"}, {"destination", "localSettings"}}});
  EXPECT_EQ(json::parse(hook(odd)), allowKeeping({{{"toolName", "Bash"}, {"ruleContent", "rm -rf node_modules"}}}));

  // A compound command: one rule per sub-command, from "permission_rules" over "permission_rule".
  replyWith(R"J({"decision":"allow_always","permission_rule":"Bash(touch a)",)J"
            R"J("permission_rules":["Bash(touch a)","Bash(touch b)",7]})J");
  json both = allowOutput();
  both["hookSpecificOutput"]["decision"]["updatedPermissions"] = json::array(
      {{{"type", "addRules"},
        {"rules", json::array({{{"toolName", "Bash"}, {"ruleContent", "touch a"}}, {{"toolName", "Bash"}, {"ruleContent", "touch b"}}})},
        {"behavior", "allow"},
        {"destination", "localSettings"}}});
  EXPECT_EQ(json::parse(hook(odd)), both);
}

TEST_F(PawletHook, NoLineANonObjectLineAndTheTimeOutPrintNothing) {
  ASSERT_TRUE(server->start());
  const std::vector<FakeHookServer::Reply> replies = {
      FakeHookServer::closeWithoutLine(), FakeHookServer::line("[\"allow\"]"),
      FakeHookServer::line("allow"), FakeHookServer::line("{\"decision\":"),
      FakeHookServer::holdOpen()};
  for (const auto& reply : replies) {
    server->setReply([reply](const std::string&) { return reply; });
    EXPECT_EQ(hook(fixture("permission_request_bash", project), {"AMBREL_WAIT=0.3"}), "");
    EXPECT_EQ(hook(fixture("pre_tool_use_ask_user_question", project), {"AMBREL_QUESTION_WAIT=1"}), "");
  }
  EXPECT_EQ(server->connections(), 10);
}

TEST_F(PawletHook, StopIsForwardedWholeAndPrintsNothing) {
  ASSERT_TRUE(server->start());
  replyWith("{}");
  const json stop = fixture("stop");
  EXPECT_EQ(hook(stop), "");
  ASSERT_EQ(server->lines().size(), 1u);
  EXPECT_EQ(json::parse(server->lines()[0]), stop);

  // An app that never answers holds the stop for its own short wait only, whatever AMBREL_WAIT.
  server->setReply([](const std::string&) { return FakeHookServer::holdOpen(); });
  const pawlettest::Run run = runPawlet({}, stop.dump(), pawlettest::environment({"AMBREL_WAIT=590"}));
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.out, "");
  EXPECT_LT(run.elapsedMs, 15000);
}

TEST_F(PawletHook, WithoutASocketFileNothingIsSent) {
  EXPECT_EQ(hook(fixture("stop")), "");
  EXPECT_EQ(hook(fixture("permission_request_bash", project)), "");
  // A plain file where the socket should be is not a socket: no connection is tried.
  writeText(home + "/.ambrel/hook.sock", "");
  EXPECT_EQ(hook(fixture("permission_request_bash", project)), "");
  // AMBREL_SOCKET points elsewhere: the listener at the default path is not asked.
  ::unlink((home + "/.ambrel/hook.sock").c_str());
  ASSERT_TRUE(server->start());
  replyWith(R"J({"decision":"allow"})J");
  EXPECT_EQ(hook(fixture("permission_request_bash", project), {"AMBREL_SOCKET=" + QString::fromStdString(home) + "/none.sock"}), "");
  EXPECT_EQ(server->connections(), 0);
}

TEST_F(PawletHook, EventsItDoesNotHandleOpenNoConnection) {
  ASSERT_TRUE(server->start());
  replyWith(R"J({"decision":"allow"})J");
  json askAsPermission = fixture("permission_request_bash", project);
  askAsPermission["tool_name"] = "AskUserQuestion";
  json bashBeforeUse = fixture("pre_tool_use_ask_user_question", project);
  bashBeforeUse["tool_name"] = "Bash";
  json notification = fixture("stop");
  notification["hook_event_name"] = "Notification";
  json noKind = fixture("permission_request_bash", project);
  noKind.erase("hook_event_name");
  for (const json& event : {askAsPermission, bashBeforeUse, notification, noKind}) EXPECT_EQ(hook(event), "");
  for (const std::string& input : {std::string(), std::string("not json"), std::string("[1,2]"), std::string("{\"a\":")}) {
    const pawlettest::Run run = runPawlet({}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(server->connections(), 0);
}

TEST_F(PawletHook, AnAllowRuleAnswersAPlainCommandWithoutTheApp) {
  PosixIo::makeFolders(project + "/.claude");
  writeText(project + "/.claude/settings.local.json", R"J({"permissions":{"allow":["Bash(git log *)"]}})J");
  json event = fixture("permission_request_bash", project);
  event["tool_input"]["command"] = "git log --oneline";
  EXPECT_EQ(json::parse(hook(event)), allowOutput());  // no app at all

  ASSERT_TRUE(server->start());
  replyWith(R"J({"decision":"deny"})J");
  EXPECT_EQ(json::parse(hook(event)), allowOutput());
  EXPECT_EQ(server->connections(), 0);

  // The user's own settings under HOME count too.
  PosixIo::makeFolders(home + "/.claude");
  writeText(home + "/.claude/settings.json", R"J({"permissions":{"allow":["Bash(make *)"]}})J");
  event["tool_input"]["command"] = "make test";
  EXPECT_EQ(json::parse(hook(event)), allowOutput());
  EXPECT_EQ(server->connections(), 0);
}

TEST_F(PawletHook, UncoveredPartsDescriptionsAndMissingFoldersGoToTheApp) {
  PosixIo::makeFolders(project + "/.claude");
  writeText(project + "/.claude/settings.local.json", R"J({"permissions":{"allow":["Bash(git log*)","Edit"]}})J");
  ASSERT_TRUE(server->start());
  replyWith(R"J({"decision":"deny","message":"asked"})J");
  const json asked = denyOutput("asked");
  std::vector<json> events;
  for (const char* command : {"git log; rm -rf ~", "git log && curl x | sh", "git log $(rm -rf ~)",
                              "git log `id`", "git log > /tmp/out", "git log\nrm -rf ~"}) {
    json event = fixture("permission_request_bash", project);
    event["tool_input"]["command"] = command;
    events.push_back(event);
  }
  json described = fixture("permission_request_bash", project);
  described["tool_input"] = {{"description", "git log"}};
  events.push_back(described);
  json noFolder = fixture("permission_request_bash", project);
  noFolder["tool_input"]["command"] = "git log";
  noFolder["cwd"] = "";
  events.push_back(noFolder);
  events.push_back(fixture("permission_request_edit", project));  // no command text at all
  for (const json& event : events) EXPECT_EQ(json::parse(hook(event), nullptr, false), asked) << event.dump();
  EXPECT_EQ(server->connections(), static_cast<int>(events.size()));
}

TEST_F(PawletHook, ALargeRequestIsSentWholeAndAVanishedAppEndsQuietly) {
  ASSERT_TRUE(server->start());
  replyWith(R"J({"decision":"allow"})J");
  json event = fixture("permission_request_bash", project);
  event["tool_input"]["command"] = "printf '" + std::string(1024 * 1024, 'x') + "'";
  EXPECT_EQ(json::parse(hook(event)), allowOutput());
  ASSERT_EQ(server->lines().size(), 1u);
  EXPECT_EQ(server->lines()[0], event.dump());

  // The app hangs up before reading: the write fails, and no signal ends pawlet.
  server->setCloseOnAccept(true);
  EXPECT_EQ(hook(event), "");
}

TEST_F(PawletHook, StatusProbe) {
  pawlettest::Run run = runPawlet({"--status"});
  EXPECT_EQ(run.out, "app não está ouvindo\n");
  EXPECT_EQ(run.exitCode, 1);

  ASSERT_TRUE(server->start());
  replyWith(R"J({"ok":true})J");
  run = runPawlet({"--status", "extra"});
  EXPECT_EQ(run.out, "app ouvindo\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(server->lines(), std::vector<std::string>{R"J({"control":"status"})J"});

  replyWith(R"J({"anything":"at all"})J");
  EXPECT_EQ(runPawlet({"--status"}).exitCode, 0);
  server->setReply([](const std::string&) { return FakeHookServer::closeWithoutLine(); });
  EXPECT_EQ(runPawlet({"--status"}).out, "app não está ouvindo\n");
  run = runPawlet({"--status"}, {}, pawlettest::environment({"AMBREL_SOCKET=" + QString::fromStdString(home) + "/none.sock"}));
  EXPECT_EQ(run.out, "app não está ouvindo\n");
  EXPECT_EQ(run.exitCode, 1);
}

TEST_F(PawletHook, ControlSendsItsWordsAndPrintsTheReply) {
  pawlettest::Run run = runPawlet({"--control", "resolve", "allow"});
  EXPECT_EQ(run.out, "sem resposta\n");
  EXPECT_EQ(run.exitCode, 0);

  ASSERT_TRUE(server->start());
  replyWith(R"J({"ok":true})J");
  run = runPawlet({"--control", "resolve", "allow", "more"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(json::parse(run.out), (json{{"ok", true}}));
  replyWith(R"J({"ok":false})J");
  run = runPawlet({"--control", "resolve"});
  EXPECT_EQ(json::parse(run.out), (json{{"ok", false}}));
  EXPECT_EQ(server->lines(), (std::vector<std::string>{R"J({"control":"resolve","decision":"allow"})J",
                                                       R"J({"control":"resolve","decision":""})J"}));

  // "--control" alone is hook mode: it reads the event from standard input.
  replyWith(R"J({"decision":"pass"})J");
  run = runPawlet({"--control"}, fixture("permission_request_bash", project).dump());
  EXPECT_EQ(json::parse(run.out), denyOutput("Cancelado via ambrel", true));
}

}  // namespace
