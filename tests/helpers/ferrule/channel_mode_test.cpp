// The real ferrule in channel mode: what it publishes in the state folder, what it says, and what
// each way of ending leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <cstring>
#include <ctime>

#include "ferrule/channel_registry.h"
#include "ferrule_process.h"
#include "test_home.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string registryFileOf(const std::string& home) {
  for (const auto& item : fs::directory_iterator(home + "/.ambrel/sessions"))
    if (item.path().extension() == ".json") return item.path().string();
  return {};
}

TEST(ChannelModeTest, RefusesToStartWithoutAToken) {
  struct Case {
    std::optional<std::string> toolsOnly;
    std::optional<std::string> token;
  };
  for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt}, {"true", std::nullopt},
                                         {std::nullopt, ""}, {" 1", ""}}) {
    const std::string home = TestHome::fresh();
    FerruleProcess ferrule(
        FerruleProcess::channelEnvironment(home, c.token, {{"ZB_TOOLS_ONLY", c.toolsOnly}}));
    EXPECT_EQ(ferrule.waitForExit(), 1);
    EXPECT_EQ(ferrule.standardError(),
              "✗ ZB_CHANNEL_TOKEN ausente — recusando subir o canal.\n"
              "  Suba a sessão pelo comando 'ambrel-claude' (ele gera o token da sessão).\n");
    EXPECT_EQ(ferrule.remainingOutput(), "");
    EXPECT_FALSE(fs::exists(home + "/.ambrel")) << "nothing is written";
  }
}

TEST(ChannelModeTest, PublishesTheTokenAndTheRegistryEntry) {
  const std::string home = TestHome::fresh();
  FerruleProcess ferrule(FerruleProcess::channelEnvironment(
      home, "abc",
      {{"ZB_INSTANCE", "inst-1"}, {"ZB_LAUNCH_CWD", "/srv/projeto"},
       {"ZB_LAUNCHER_PID", "+42"}, {"ZB_INJECT_SOCK", ""}}));
  const uint16_t port = ferrule.waitForChannelPort();
  ASSERT_NE(port, 0) << ferrule.standardError();
  const std::string registry = home + "/.ambrel/sessions/inst-1.json";
  EXPECT_EQ(ferrule.standardError(),
            "ambrel ferrule no ar (v0.2.0)\n"
            "HTTP em 127.0.0.1:" + std::to_string(port) + " (projeto: projeto)\n"
            "registro publicado: " + registry + " (porta " + std::to_string(port) + ")\n");

  EXPECT_EQ(TestHome::read(home + "/.ambrel/channel.token"), "abc");
  EXPECT_EQ(TestHome::modeOf(home + "/.ambrel/channel.token"), 0600);
  EXPECT_EQ(TestHome::modeOf(registry), 0600);
  EXPECT_EQ(TestHome::modeOf(home + "/.ambrel"), 0700);
  EXPECT_EQ(TestHome::modeOf(home + "/.ambrel/sessions"), 0700);

  const std::string text = TestHome::read(registry);
  EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << "written compactly: " << text;
  const json entry = json::parse(text);
  const long now = static_cast<long>(std::time(nullptr));
  EXPECT_EQ(entry.size(), 10u) << entry;
  EXPECT_EQ(entry["instance"], "inst-1");
  EXPECT_EQ(entry["port"], port);
  EXPECT_EQ(entry["pid"], ferrule.pid());
  EXPECT_EQ(entry["cwd"], "/srv/projeto");
  EXPECT_EQ(entry["name"], "projeto");
  EXPECT_EQ(entry["version"], "0.2.0");
  ASSERT_TRUE(entry["startedAt"].is_number_integer());
  EXPECT_LE(std::abs(entry["startedAt"].get<long>() - now), 5);
  EXPECT_EQ(entry["token"], "abc");
  EXPECT_EQ(entry["inject"], "") << "set to empty text is still written";
  EXPECT_EQ(entry["launcherPid"], 42);

  ferrule.send(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})");
  EXPECT_EQ(ferrule.nextMessage()["result"]["capabilities"],
            json::parse(R"({"experimental":{"claude/channel":{}}})"));
}

TEST(ChannelModeTest, TheLauncherVariablesBecomeOptionalMembers) {
  struct Case {
    std::optional<std::string> launcherPid;
    json expected;  // null: the member is absent
  };
  const std::vector<Case> cases = {
      {"word", 0}, {"", 0}, {"-7", -7}, {"99999999999999999999", 0}, {std::nullopt, nullptr}};
  for (const Case& c : cases) {
    const std::string home = TestHome::fresh();
    FerruleProcess ferrule(FerruleProcess::channelEnvironment(
        home, "t", {{"ZB_LAUNCHER_PID", c.launcherPid}, {"ZB_INJECT_SOCK", std::nullopt}}));
    ASSERT_NE(ferrule.waitForChannelPort(), 0);
    const json entry = json::parse(TestHome::read(registryFileOf(home)));
    const std::string label = c.launcherPid.value_or("(unset)");
    EXPECT_FALSE(entry.contains("inject")) << label;
    if (c.expected.is_null())
      EXPECT_FALSE(entry.contains("launcherPid")) << label;
    else
      EXPECT_EQ(entry["launcherPid"], c.expected) << label;
    EXPECT_EQ(entry["instance"].get<std::string>().size(), 36u) << "a fresh UUID";
  }
}

TEST(ChannelModeTest, EachEndRemovesWhatItShould) {
  struct Case {
    const char* name;
    int signal;  // 0: close standard input
    int status;
    const char* lastLine;
    bool tokenLeft;
  };
  const std::vector<Case> cases = {
      {"end of input", 0, 0, "stdin fechado — encerrando (canal morre com a sessão)\n", false},
      {"SIGTERM", SIGTERM, 0, nullptr, true},
      {"SIGINT", SIGINT, 0, nullptr, true},
      {"SIGHUP", SIGHUP, 0, nullptr, true},
  };
  for (const Case& c : cases) {
    const std::string home = TestHome::fresh();
    FerruleProcess ferrule(FerruleProcess::channelEnvironment(home, "tok"));
    ASSERT_NE(ferrule.waitForChannelPort(), 0) << c.name;
    const std::string before = ferrule.standardError();
    const std::string registry = registryFileOf(home);
    ASSERT_FALSE(registry.empty());
    if (c.signal)
      ::kill(static_cast<pid_t>(ferrule.pid()), c.signal);
    else
      ferrule.closeInput();
    EXPECT_EQ(ferrule.waitForExit(), c.status) << c.name;
    EXPECT_EQ(ferrule.standardError(), before + (c.lastLine ? c.lastLine : "")) << c.name;
    EXPECT_FALSE(fs::exists(registry)) << c.name;
    EXPECT_EQ(fs::exists(home + "/.ambrel/channel.token"), c.tokenLeft) << c.name;
  }
}

TEST(ChannelModeTest, AFailedStartSaysWhyAndCleansUp) {
  // A port in use: the listener cannot be made, so the token file goes again.
  const std::string busyHome = TestHome::fresh();
  FerruleProcess first(FerruleProcess::channelEnvironment(busyHome, "a"));
  const uint16_t port = first.waitForChannelPort();
  ASSERT_NE(port, 0);
  const std::string home = TestHome::fresh();
  FerruleProcess second(FerruleProcess::channelEnvironment(
      home, "b", {{"ZB_CHANNEL_PORT", std::to_string(port)}}));
  EXPECT_EQ(second.waitForExit(), 1);
  EXPECT_EQ(second.standardError(),
            "não consegui abrir listener (porta pedida: " + std::to_string(port) + ")\n");
  EXPECT_FALSE(fs::exists(home + "/.ambrel/channel.token"));
  EXPECT_TRUE(!fs::exists(home + "/.ambrel/sessions") || fs::is_empty(home + "/.ambrel/sessions"));

  // A folder where the token file goes: it cannot be replaced.
  const std::string blocked = TestHome::fresh();
  fs::create_directories(blocked + "/.ambrel/channel.token");
  FerruleProcess third(FerruleProcess::channelEnvironment(blocked, "c"));
  EXPECT_EQ(third.waitForExit(), 1);
  EXPECT_EQ(third.standardError(),
            "✗ não consegui publicar o token em " + blocked + "/.ambrel/channel.token.\n");
  EXPECT_TRUE(fs::is_directory(blocked + "/.ambrel/channel.token"));
  EXPECT_TRUE(!fs::exists(blocked + "/.ambrel/sessions") ||
              fs::is_empty(blocked + "/.ambrel/sessions"));
}

TEST(ChannelModeTest, TheAskedPortIsTaken) {
  const std::string home = TestHome::fresh();
  uint16_t free = 0;
  {
    FerruleProcess probe(FerruleProcess::channelEnvironment(TestHome::fresh(), "p"));
    free = probe.waitForChannelPort();
  }
  ASSERT_NE(free, 0);
  FerruleProcess ferrule(FerruleProcess::channelEnvironment(
      home, "t", {{"ZB_CHANNEL_PORT", "+" + std::to_string(free)}}));
  EXPECT_EQ(ferrule.waitForChannelPort(), free) << ferrule.standardError();
  EXPECT_EQ(json::parse(TestHome::read(registryFileOf(home)))["port"], free);
}

TEST(ChannelModeTest, AKilledServerIsPrunedWithItsInjectSocket) {
  const std::string home = TestHome::fresh();
  fs::create_directories(home + "/.ambrel");
  const std::string socketPath = home + "/.ambrel/inject-ABCDEF01.sock";
  TestHome::makeSocketFile(socketPath);

  FerruleProcess ferrule(
      FerruleProcess::channelEnvironment(home, "t", {{"ZB_INJECT_SOCK", socketPath}}));
  ASSERT_NE(ferrule.waitForChannelPort(), 0);
  const std::string registry = registryFileOf(home);
  ::kill(static_cast<pid_t>(ferrule.pid()), SIGKILL);
  ferrule.waitForExit();
  ASSERT_TRUE(fs::exists(registry)) << "a forced kill leaves the entry";

  const TestHome::Scoped scoped(home);
  ChannelRegistry::pruneRegistry();
  EXPECT_FALSE(fs::exists(registry));
  EXPECT_FALSE(fs::exists(socketPath));
}

TEST(ChannelModeTest, TwoServersInTurnShareTheTokenFileLastWriterWins) {
  const std::string home = TestHome::fresh();
  FerruleProcess first(FerruleProcess::channelEnvironment(home, "first-token", {{"ZB_INSTANCE", "one"}}));
  ASSERT_NE(first.waitForChannelPort(), 0);
  FerruleProcess second(
      FerruleProcess::channelEnvironment(home, "second-token", {{"ZB_INSTANCE", "two"}}));
  ASSERT_NE(second.waitForChannelPort(), 0);
  EXPECT_EQ(TestHome::read(home + "/.ambrel/channel.token"), "second-token");
  {
    const TestHome::Scoped scoped(home);
    EXPECT_EQ(ChannelRegistry::liveRegistry().size(), 2u);
  }
  second.closeInput();
  EXPECT_EQ(second.waitForExit(), 0);
  EXPECT_FALSE(fs::exists(home + "/.ambrel/channel.token")) << "gone while the first still runs";
  EXPECT_TRUE(first.started());
  EXPECT_EQ(json::parse(TestHome::read(home + "/.ambrel/sessions/one.json"))["token"],
            "first-token");
  EXPECT_FALSE(fs::exists(home + "/.ambrel/sessions/two.json"));
}

}  // namespace
