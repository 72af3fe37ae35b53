// The real ferrule executable as the agent's MCP server: it goes on past malformed input, ends
// when its input closes, and hands the other modes to their own code.
#include "ferrule/mcp_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ferrule/session_query_client.h"
#include "ferrule_process.h"
#include "session_query_test_server.h"
#include "support/test_env.h"
#include "test_home.h"

namespace {

using nlohmann::json;

const std::string kBanner = "ambrel MCP em modo só-tools (v0.2.0) — sem canal HTTP\n";

json ping(int id) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", json::object()}};
}

std::string pingLine(int id) {
  return json({{"jsonrpc", "2.0"}, {"id", id}, {"method", "ping"}}).dump();
}

TEST(McpServerTest, GoesOnPastMalformedInputAndEndsWithItsInput) {
  FerruleProcess ferrule;
  ASSERT_TRUE(ferrule.started());
  ferrule.send("this is not json");
  ferrule.send(R"({"jsonrpc":"2.0","method":"tools/list"})");                 // no id
  ferrule.send(R"({"jsonrpc":"2.0","id":1,"method":"sessions/delete"})");     // unknown method
  ferrule.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");  // notification
  ferrule.send(R"([{"jsonrpc":"2.0","id":2,"method":"ping"}])");              // batch
  ferrule.send("");
  ferrule.sendRaw("\r\n");
  ferrule.send(pingLine(3));
  EXPECT_EQ(
      ferrule.nextMessage(),
      json::parse(
          R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"Method not found: sessions/delete"}})"));
  EXPECT_EQ(ferrule.nextMessage(), ping(3));
  ferrule.sendRaw(pingLine(4));  // a last line without a line feed is still handled
  ferrule.closeInput();
  EXPECT_EQ(ferrule.waitForExit(), 0);
  EXPECT_EQ(ferrule.nextMessage(), ping(4));
  EXPECT_EQ(ferrule.remainingOutput(), "");
  EXPECT_EQ(ferrule.standardError(), kBanner)
      << "no console line for the malformed input or the end";
  EXPECT_FALSE(std::filesystem::exists(testenv::home().toStdString() + "/.ambrel"))
      << "tools-only mode creates nothing";
}

TEST(McpServerTest, AnOverlongLineIsAnsweredWithAnErrorAndTheNextLineIsServed) {
  FerruleProcess ferrule;
  std::string huge = R"({"jsonrpc":"2.0","id":9,"method":"ping","pad":")";
  huge += std::string(McpServer::kMaxLineBytes, 'x') + "\"}";
  ferrule.send(huge);
  ferrule.send(pingLine(10));
  const json rejected = ferrule.nextMessage();
  EXPECT_EQ(rejected["id"], nullptr);
  EXPECT_EQ(rejected["error"]["code"], -32600);
  EXPECT_EQ(ferrule.nextMessage(), ping(10));
  ferrule.closeInput();
  EXPECT_EQ(ferrule.waitForExit(), 0);
}

TEST(McpServerTest, IllFormedUtf8IsReplacedBeforeTheLineIsHandled) {
  FerruleProcess ferrule;
  ferrule.send(
      "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"t\xFFol\"}}");
  EXPECT_EQ(ferrule.nextMessage()["result"]["content"][0]["text"],
            "{\"error\":\"unknown tool: t\uFFFDol\"}");
}

TEST(McpServerTest, ToolCallsReachTheAppWithTheAgentAsCallerAndStayInOrder) {
  SessionQueryTestServer server(SessionQueryTestServer::defaultSocketPath(),
                                SessionQueryTestServer::Behaviour::Scripted);
  server.setScript({"{\"sessions\":", "[]", "}\n"});  // arrives slowly, in three pieces
  FerruleProcess ferrule;
  ferrule.send(
      R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_sessions","arguments":{"x":1}}})");
  ferrule.send(pingLine(2));
  const json first = ferrule.nextMessage();
  EXPECT_EQ(first["id"], 1);
  EXPECT_EQ(first["result"]["content"][0]["text"], R"({"sessions":[]})");
  EXPECT_EQ(ferrule.nextMessage(), ping(2));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], json({{"op", "list"}, {"caller_pid", ::getpid()}}))
      << "the caller is the process that started ferrule";
}

TEST(McpServerTest, ToolsListFollowsTheTendrelVariable) {
  for (const auto& [value, count] : std::vector<std::pair<std::optional<std::string>, size_t>>{
           {std::nullopt, 13}, {"1", 4}, {"true", 13}}) {
    FerruleProcess ferrule({{"ZB_TENDREL_TOOLS", value}});
    ferrule.send(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_EQ(ferrule.nextMessage()["result"]["tools"].size(), count) << value.value_or("(unset)");
  }
}

// CPU ticks the process has used, from /proc/<pid>/stat (utime + stime).
long cpuTicks(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

TEST(McpServerTest, WaitsForInputWithoutSpinning) {
  FerruleProcess ferrule;
  ferrule.send(pingLine(1));
  ASSERT_EQ(ferrule.nextMessage(), ping(1));
  const long before = cpuTicks(ferrule.pid());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(cpuTicks(ferrule.pid()) - before, 30) << "an idle server must not use the processor";
  ferrule.send(pingLine(2));
  EXPECT_EQ(ferrule.nextMessage(), ping(2));
}

TEST(McpServerTest, EachModeIsReachedFromItsCommandLineAndName) {
  const std::string home = TestHome::fresh();
  ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(home), "pt"));
  const std::string link = home + "/ambrel-claude";
  std::filesystem::create_symlink(testenv::binary("ferrule").toStdString(), link);
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    QStringList args;
    QString program;
    std::string says;
  };
  const std::string noToken = "✗ ZB_CHANNEL_TOKEN ausente";
  const std::string installs = "ambrel-claude instalado: ";
  const std::string launches = "ambrel-claude → claude + canal";
  const std::vector<Case> cases = {
      {{{"ZB_TOOLS_ONLY", std::nullopt}}, {}, {}, noToken},
      {{{"ZB_TOOLS_ONLY", "true"}}, {}, {}, noToken},
      {{}, {"install-cli"}, {}, installs},
      {{}, {"launch", "--take"}, {}, launches},
      {{}, {"--resume"}, QString::fromStdString(link), launches},
      {{}, {"install-cli"}, QString::fromStdString(link), "ambrel-claude já instalado em "},
  };
  for (Case c : cases) {
    // No agent on this PATH: the launcher ends as soon as it has started.
    c.env.insert({{"HOME", home}, {"PATH", "/nonexistent"}, {"ZB_CHANNEL_TOKEN", std::nullopt}});
    FerruleProcess ferrule(c.env, c.args, c.program);
    ferrule.waitForExit();
    const std::string err = ferrule.standardError();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace
