#include "pawlet/hook_socket_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "pawlet/decision_output.h"
#include "fake_hook_server.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;

std::string socketPath() { return testenv::home().toStdString() + "/hook.sock"; }

TEST(PawletReply, TakesTheFirstNonEmptyLineAsAnObject) {
  const std::pair<std::string, std::optional<json>> cases[] = {
      {"{\"decision\":\"allow\"}\n", json{{"decision", "allow"}}},
      {"\n\n{\"ok\":true}\n{\"ignored\":1}\n", json{{"ok", true}}},
      {"{\"ok\":true}", json{{"ok", true}}},
      {"{\"ok\":true}\ngarbage", json{{"ok", true}}},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"[1,2]\n", std::nullopt},
      {"\"allow\"\n", std::nullopt},
      {"not json\n", std::nullopt},
      {"{\"decision\":\"allow\"\n", std::nullopt},
      {"{\"m\":\"\xff\xfe\"}\n", std::nullopt},
  };
  for (const auto& [bytes, reply] : cases) EXPECT_EQ(HookSocketClient::parseReply(bytes), reply) << bytes;
}

TEST(PawletSocketClient, SendsOneLineAndJoinsAReplyThatComesInTwoReads) {
  FakeHookServer server(socketPath());
  ASSERT_TRUE(server.start());
  server.setReply([](const std::string&) {
    return FakeHookServer::Reply{{"{\"decision\":", "\"deny\",\"message\":\"no\"}\n{\"x\":1}\n"}, false};
  });
  const auto reply = HookSocketClient::socketRoundtrip(server.path(), R"J({"tool_name":"Bash"})J", 5);
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (json{{"decision", "deny"}, {"message", "no"}}));
  EXPECT_EQ(server.lines(), std::vector<std::string>{R"J({"tool_name":"Bash"})J"});
}

TEST(PawletSocketClient, NothingWhenNoAppOrNoLineOrTheWaitEnds) {
  EXPECT_FALSE(HookSocketClient::socketRoundtrip(socketPath(), "{}", 1));
  EXPECT_FALSE(HookSocketClient::isSocket(socketPath()));

  FakeHookServer server(socketPath());
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(HookSocketClient::isSocket(socketPath()));
  server.setReply([](const std::string&) { return FakeHookServer::closeWithoutLine(); });
  EXPECT_FALSE(HookSocketClient::socketRoundtrip(server.path(), "{}", 5));

  // A sub-second wait still times out (one second) instead of waiting for ever.
  server.setReply([](const std::string&) { return FakeHookServer::holdOpen(); });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(HookSocketClient::socketRoundtrip(server.path(), "{}", 0.2));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST(PawletSocketClient, APathTooLongForTheAddressIsNotCut) {
  const std::string longPath = testenv::home().toStdString() + "/" + std::string(130, 'a');
  // Cut to the 107 bytes the address holds, the long path would name this listener.
  FakeHookServer server(longPath.substr(0, 107));
  ASSERT_TRUE(server.start());
  EXPECT_FALSE(HookSocketClient::socketRoundtrip(longPath, "{}", 1));
  EXPECT_TRUE(HookSocketClient::socketRoundtrip(server.path(), "{}", 1) == std::nullopt);
  EXPECT_EQ(server.connections(), 1);  // only the second, exact path reached it
}

TEST(PawletDecisionOutput, AnswerReplacesTheInputsOwnAnswers) {
  const json input = {{"questions", json::array({{{"question", "Q?"}}})}, {"answers", {{"old", "x"}}}};
  const json output = DecisionOutput::askQuestionOutput(input, {{"Q?", "Yes"}});
  EXPECT_EQ(output["hookSpecificOutput"]["updatedInput"],
            (json{{"questions", input["questions"]}, {"answers", {{"Q?", "Yes"}}}}));
  EXPECT_EQ(DecisionOutput::encode(DecisionOutput::allowOutput("")),
            R"J({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})J");
}

}  // namespace
