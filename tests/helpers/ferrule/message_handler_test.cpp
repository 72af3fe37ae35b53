// JSON-RPC handling of one line: the handshake in both modes, the listings, tool calls through
// the session-query socket, and what malformed input gets (nothing, or -32601).
#include "ferrule/message_handler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "ferrule/output.h"
#include "ferrule/process_values.h"
#include "ferrule/session_query_client.h"
#include "session_query_test_server.h"

namespace {

using nlohmann::json;

class MessageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(out_, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::pipe2(err_, O_CLOEXEC | O_NONBLOCK), 0);
    values_.projectName = "api";
    output_ = std::make_unique<Output>(out_[1], err_[1]);
    handler_ = std::make_unique<MessageHandler>(*output_, values_, client_);
    setenv("ZB_TOOLS_ONLY", "1", 1);
  }
  void TearDown() override {
    for (int fd : {out_[0], out_[1], err_[0], err_[1]}) ::close(fd);
    unsetenv("ZB_TOOLS_ONLY");
  }
  static std::string available(int fd) {
    std::string all;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    return all;
  }
  // The one reply a line produced (null when none), checking it is one whole line.
  json replyTo(const std::string& line) {
    handler_->handleLine(line);
    const std::string out = available(out_[0]);
    if (out.empty()) return nullptr;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "exactly one line";
    return json::parse(out);
  }
  std::string console() { return available(err_[0]); }

  int out_[2];
  int err_[2];
  ProcessValues values_;
  SessionQueryClient client_;
  std::unique_ptr<Output> output_;
  std::unique_ptr<MessageHandler> handler_;
};

TEST_F(MessageHandlerTest, MalformedInputGetsNoReplyAndNoConsoleLine) {
  SessionQueryTestServer server;
  const std::vector<std::string> ignored = {
      "not json",
      "   ",
      "[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}]",  // a batch
      "42",
      "\"ping\"",
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})",  // a notification
      R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
      R"({"jsonrpc":"2.0","id":1,"method":5})",
      R"({"jsonrpc":"2.0","id":1})",
      R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_sessions"}})",
      R"({"jsonrpc":"2.0","id":null,"method":"tools/call","params":{"name":"list_sessions"}})",
      R"({"jsonrpc":"2.0","id":1,"method":"ping")",  // cut short
      "{\"id\":" + std::string(300, '[') + "1" + std::string(300, ']') + ",\"method\":\"ping\"}",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& line : ignored) EXPECT_EQ(replyTo(line), nullptr) << line.substr(0, 60);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(server.connections(), 0) << "a tools/call without an id runs no tool";
}

TEST_F(MessageHandlerTest, UnknownMethodsGetMethodNotFound) {
  for (const char* method :
       {"Ping", "tools/lisT", "resources/read", "notifications/initialized", ""}) {
    const json reply =
        replyTo(json({{"jsonrpc", "2.0"}, {"id", "r-1"}, {"method", method}}).dump());
    EXPECT_EQ(
        reply,
        json({{"jsonrpc", "2.0"},
              {"id", "r-1"},
              {"error",
               {{"code", -32601}, {"message", std::string("Method not found: ") + method}}}}));
  }
}

TEST_F(MessageHandlerTest, SimpleMethodsEchoTheIdUnchanged) {
  EXPECT_EQ(replyTo(R"({"jsonrpc":"2.0","id":7,"method":"ping"})"),
            json::parse(R"({"jsonrpc":"2.0","id":7,"result":{}})"));
  EXPECT_EQ(replyTo(R"({"id":"seven","method":"ping","params":5})"),
            json::parse(R"({"jsonrpc":"2.0","id":"seven","result":{}})"));
  EXPECT_EQ(
      replyTo(R"({"id":18446744073709551615,"method":"resources/list"})"),
      json::parse(R"({"jsonrpc":"2.0","id":18446744073709551615,"result":{"resources":[]}})"));
  EXPECT_EQ(replyTo(R"({"id":{"k":[1]},"method":"prompts/list"})"),
            json::parse(R"({"jsonrpc":"2.0","id":{"k":[1]},"result":{"prompts":[]}})"));
  const json listed = replyTo(R"({"id":0,"method":"tools/list"})");
  EXPECT_EQ(listed["id"], 0);
  EXPECT_EQ(listed["result"]["tools"].size(), 13u);
  EXPECT_EQ(console(), "");
}

TEST_F(MessageHandlerTest, InitializeInToolsOnlyModeEchoesTheProtocolAndGivesInstructions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"id":1,"method":"initialize"})", "2025-06-18"},
      {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})", "2024-11-05"},
      {R"({"id":1,"method":"initialize","params":{"protocolVersion":"1999-01-01"}})", "1999-01-01"},
      {R"({"id":1,"method":"initialize","params":{"protocolVersion":5}})", "2025-06-18"},
      {R"({"id":1,"method":"initialize","params":"2024-11-05"})", "2025-06-18"},
  };
  for (const auto& [line, version] : cases) {
    const json reply = replyTo(line);
    EXPECT_EQ(reply["result"]["protocolVersion"], version);
    EXPECT_EQ(reply["result"]["capabilities"], json::parse(R"({"tools":{}})"));
    EXPECT_EQ(reply["result"]["serverInfo"], json::parse(R"({"name":"ambrel","version":"0.2.0"})"));
    EXPECT_EQ(reply["result"].size(), 4u);
    EXPECT_EQ(console(), "MCP initialize (proto=" + version + ") — só-tools (projeto: api)\n");
  }
  const std::string instructions =
      replyTo(R"({"id":2,"method":"initialize"})")["result"]["instructions"];
  console();
  EXPECT_EQ(instructions, MessageHandler::instructions());
  EXPECT_EQ(instructions.rfind("ambrel sees two things your own tools cannot.\n\n1. THE USER'S", 0),
            0u);
  EXPECT_NE(instructions.find("`o terminal`. \"The session's terminal\" is the shell"),
            std::string::npos);
  EXPECT_NE(instructions.find("which `ListAgents` does not.\n\nEverything here is read-only"),
            std::string::npos);
  EXPECT_EQ(instructions.back(), '.');
}

TEST_F(MessageHandlerTest, InitializeInChannelModeDeclaresTheChannel) {
  for (const char* value : {"true", "", "01"}) {
    setenv("ZB_TOOLS_ONLY", value, 1);
    const json reply = replyTo(R"({"id":3,"method":"initialize"})");
    EXPECT_EQ(reply["result"]["capabilities"],
              json::parse(R"({"experimental":{"claude/channel":{}}})"));
    EXPECT_FALSE(reply["result"].contains("instructions"));
    EXPECT_EQ(console(), "MCP initialize (proto=2025-06-18) — canal declarado (projeto: api)\n");
  }
}

TEST_F(MessageHandlerTest, ToolCallsComeBackAsOneTextItem) {
  SessionQueryTestServer server;
  const json reply = replyTo(
      R"({"id":4,"method":"tools/call","params":{"name":"terminal_read","arguments":{"lines":50,"terminal":"dev","foo":1}}})");
  ASSERT_EQ(reply["result"].size(), 1u) << "no error flag";
  const json& content = reply["result"]["content"];
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(content[0]["type"], "text");
  const json answer = json::parse(content[0]["text"].get<std::string>());
  EXPECT_EQ(answer["received"], json({{"op", "terminal_read"},
                                      {"lines", 50},
                                      {"terminal", "dev"},
                                      {"caller_pid", ::getppid()}}));

  const auto textOf = [&](const std::string& line) {
    return replyTo(line)["result"]["content"][0]["text"].get<std::string>();
  };
  EXPECT_EQ(textOf(R"({"id":5,"method":"tools/call"})"), R"({"error":"unknown tool: "})");
  EXPECT_EQ(textOf(R"({"id":6,"method":"tools/call","params":{"name":7}})"),
            R"({"error":"unknown tool: "})");
  EXPECT_EQ(textOf(R"({"id":7,"method":"tools/call","params":{"name":"foo"}})"),
            R"({"error":"unknown tool: foo"})");
  // Arguments that are not an object count as none.
  EXPECT_EQ(
      json::parse(textOf(
          R"({"id":8,"method":"tools/call","params":{"name":"lease_status","arguments":[1]}})"))
          ["received"],
      json({{"op", "lease_status"}, {"caller_pid", ::getppid()}}));
  // A tool the Tendrel subset does not announce can still be called.
  setenv("ZB_TENDREL_TOOLS", "1", 1);
  EXPECT_EQ(
      json::parse(textOf(
          R"({"id":9,"method":"tools/call","params":{"name":"group_note","arguments":{"text":"ok"}}})"))
          ["op"],
      "group_note");
  unsetenv("ZB_TENDREL_TOOLS");
}

TEST_F(MessageHandlerTest, ToolCallWithNoAppGivesTheNotRunningText) {
  const json reply =
      replyTo(R"({"id":"x","method":"tools/call","params":{"name":"list_sessions"}})");
  EXPECT_EQ(reply["result"]["content"][0]["text"], SessionQueryClient::kNotRunningText);
  EXPECT_EQ(reply["id"], "x");
}

TEST_F(MessageHandlerTest, AnOverlongLineGetsAnInvalidRequestError) {
  handler_->rejectOverlongLine(4096);
  EXPECT_EQ(
      json::parse(available(out_[0])),
      json::parse(
          R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: line longer than 4096 bytes"}})"));
  EXPECT_NE(console().find("4096 bytes"), std::string::npos);
}

}  // namespace
