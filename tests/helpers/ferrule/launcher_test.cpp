// The real launcher with the fake agent as `claude`: under a real terminal it relays keys, screen,
// window size, inject-socket bytes and pushes, and it leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "ferrule_process.h"
#include "launcher_fixture.h"
#include "pty_session.h"
#include "support/test_env.h"
#include "test_home.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::regex kUuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
const std::regex kFreshToken("[0-9a-f]{64}");

std::string ferrule() { return testenv::binary("ferrule").toStdString(); }

// Runs a shell command line; its standard output.
std::string shell(const std::string& command, int* status = nullptr) {
  QProcess process;
  process.start("/bin/sh", {"-c", QString::fromStdString(command)});
  process.waitForFinished(20000);
  if (status) *status = process.exitCode();
  return process.readAllStandardOutput().toStdString();
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// The launcher run by sh under the test's terminal, with the terminal's settings noted before
// and after and the launcher's exit status kept.
struct TerminalRun {
  explicit TerminalRun(const LauncherFixture& fixture)
      : fixture(fixture),
        session({"/bin/sh", "-c",
                 "stty -g > \"$1/stty-before\"; \"$2\" launch --resume; echo $? > \"$1/rc\"; "
                 "stty -g > \"$1/stty-after\"",
                 "sh", fixture.home, ferrule()},
                fixture.folder, fixture.environment()) {}

  // Waits for the end; the launcher's status, -1 when it did not end.
  int launcherStatus() {
    if (session.waitForExit() < 0) return -1;
    const std::string rc = TestHome::read(fixture.home + "/rc");
    return rc.empty() ? -1 : std::stoi(rc);
  }
  bool terminalRestored() const {
    const std::string before = TestHome::read(fixture.home + "/stty-before");
    return !before.empty() && before == TestHome::read(fixture.home + "/stty-after");
  }

  const LauncherFixture& fixture;
  PtySession session;
};

TEST(LauncherTest, StartsTheAgentWithTheChannelUnderItsOwnTerminal) {
  LauncherFixture fixture;
  ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(fixture.home), "pt"));
  TerminalRun run(fixture);
  ASSERT_TRUE(run.session.waitForScreen("fake-claude ready")) << run.session.screen();
  EXPECT_NE(run.session.screen().find("ambrel-claude → claude + canal (projeto: proj)\r\n"
                                      "  responda '1' na confirmação do canal de desenvolvimento · "
                                      "não use Ctrl-Z\r\n"),
            std::string::npos)
      << "only the banner before the agent: " << run.session.screen();

  const json record = fixture.fakeRecord();
  ASSERT_TRUE(record.is_object());
  const std::string configPath = record["argv"][4];
  EXPECT_EQ(record["argv"], json({"claude", "--dangerously-load-development-channels", "server:ambrel",
                                  "--mcp-config", configPath, "--resume"}));
  EXPECT_EQ(fs::path(configPath).parent_path(), fs::path(fixture.home + "/.ambrel/mcp"));
  EXPECT_EQ(TestHome::modeOf(configPath), 0600);
  EXPECT_EQ(TestHome::modeOf(fixture.home + "/.ambrel/mcp"), 0700);

  const json config = fixture.mcpConfig();
  ASSERT_EQ(config["mcpServers"].size(), 1u) << config;
  const json& server = config["mcpServers"]["ambrel"];
  EXPECT_EQ(server["command"], fs::canonical(ferrule()).string());
  EXPECT_EQ(server["args"], json::array());
  const json& env = server["env"];
  const std::string instance = env["ZB_INSTANCE"];
  EXPECT_TRUE(std::regex_match(instance, kUuid)) << instance;
  EXPECT_EQ(fs::path(configPath).filename(), instance + ".json");
  const std::string inject = fixture.home + "/.ambrel/inject-" + instance.substr(0, 8) + ".sock";
  const pid_t launcher = parentOf(fixture.fakePid());
  EXPECT_EQ(env, json({{"ZB_LAUNCH_CWD", fixture.folder},
                       {"ZB_INSTANCE", instance},
                       {"ZB_INJECT_SOCK", inject},
                       {"ZB_LAUNCHER_PID", std::to_string(launcher)},
                       {"ZB_CHANNEL_TOKEN", env["ZB_CHANNEL_TOKEN"]}}));
  const std::string token = env["ZB_CHANNEL_TOKEN"];
  EXPECT_TRUE(std::regex_match(token, kFreshToken)) << token;
  EXPECT_EQ(TestHome::modeOf(inject) & 0777, 0600);

  // The fake started the real ferrule from the document; its entry names the launcher.
  const std::string entryPath = fixture.home + "/.ambrel/sessions/" + instance + ".json";
  ASSERT_TRUE(testenv::waitUntil([&] { return fs::exists(entryPath); })) << fixture.serverErrors();
  const json entry = json::parse(TestHome::read(entryPath));
  EXPECT_EQ(entry["launcherPid"], launcher);
  EXPECT_EQ(entry["inject"], inject);
  EXPECT_EQ(entry["cwd"], fixture.folder);
  EXPECT_EQ(entry["token"], token);

  const std::string port = std::to_string(entry["port"].get<int>());
  EXPECT_EQ(shell("curl -s -H 'X-ZB-Token: " + token + "' -d hi http://127.0.0.1:" + port + "/push"),
            R"({"ok":true})");
  EXPECT_TRUE(testenv::waitUntil([&] {
    return fixture.serverOutput().find(
               R"({"jsonrpc":"2.0","method":"notifications/claude/channel","params":{"content":"hi","meta":{"kind":"wakeword"}}})") !=
           std::string::npos;
  })) << fixture.serverOutput();

  // Two clients of the inject socket in turn: their bytes reach the agent as they were sent.
  for (int client = 0; client < 2; ++client)
    shell("printf 'ab\\003\\r' | socat - UNIX-CONNECT:" + shellQuoted(inject));
  EXPECT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput() == "ab\x03\rab\x03\r"; }))
      << fixture.fakeInput();

  // Another user's client gets nothing through, even where the folder and socket let it in.
  for (const std::string& path : {testenv::home().toStdString(), fixture.home, fixture.home + "/.ambrel"})
    ::chmod(path.c_str(), 0711);
  ::chmod(inject.c_str(), 0666);
  shell("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \"printf zz | socat - UNIX-CONNECT:" +
        inject + "\"");
  shell("printf 'ok' | socat - UNIX-CONNECT:" + shellQuoted(inject));
  EXPECT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput().ends_with("ok"); }));
  EXPECT_EQ(fixture.fakeInput(), "ab\x03\rab\x03\rok");

  // Clients are served side by side: one that holds its connection open keeps no other out.
  const int holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, inject.c_str(), inject.size() + 1);
  ASSERT_EQ(::connect(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::write(holder, "H1", 2), 2);
  EXPECT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput().ends_with("H1"); }));
  shell("printf 'side' | socat - UNIX-CONNECT:" + shellQuoted(inject));
  EXPECT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput().ends_with("side"); }))
      << "served while another client holds its connection: " << fixture.fakeInput();
  ASSERT_EQ(::write(holder, "H2", 2), 2);
  ::close(holder);
  EXPECT_TRUE(testenv::waitUntil([&] { return fixture.fakeInput().ends_with("H2"); }));
  EXPECT_EQ(fixture.fakeInput(), "ab\x03\rab\x03\rokH1sideH2");

  run.session.resize(40, 100);
  EXPECT_TRUE(run.session.waitForScreen("fake-claude winsize 40x100")) << run.session.screen();

  run.session.type("\r/exit 3\r");
  EXPECT_EQ(run.launcherStatus(), 3) << "the agent's own status";
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_FALSE(fs::exists(inject));
  EXPECT_FALSE(fs::exists(configPath));
  EXPECT_TRUE(testenv::waitUntil([&] { return !fs::exists(entryPath); }));
}

TEST(LauncherTest, TerminationIsPassedToTheAgentAndTheTerminalRestored) {
  LauncherFixture fixture;
  TerminalRun run(fixture);
  ASSERT_TRUE(run.session.waitForScreen("fake-claude ready")) << run.session.screen();
  const json env = fixture.serverEnv();
  const std::string configPath = fixture.fakeRecord()["argv"][4];
  const std::string inject = env["ZB_INJECT_SOCK"];
  ASSERT_TRUE(fs::exists(inject));
  ::kill(std::stoi(env["ZB_LAUNCHER_PID"].get<std::string>()), SIGTERM);
  EXPECT_EQ(run.launcherStatus(), 128 + SIGTERM);
  EXPECT_TRUE(run.terminalRestored());
  EXPECT_FALSE(fs::exists(inject));
  EXPECT_FALSE(fs::exists(configPath));
}

TEST(LauncherTest, AFloodOfOutputArrivesWholeAndInOrderUpToTheAgentsLastLine) {
  // 2,000,000 bytes are 31,250 lines of 62 "x" and CR LF; the agent's echo of "/exit 3" is the
  // last thing it writes before it ends.
  LauncherFixture fixture;
  TerminalRun run(fixture);
  ASSERT_TRUE(run.session.waitForScreen("fake-claude ready")) << run.session.screen();
  run.session.type("/flood 2000000\r/exit 3\r");
  EXPECT_EQ(run.launcherStatus(), 3);
  const std::string screen = run.session.screen();
  const std::string line = std::string(62, 'x') + "\r\n";
  const size_t first = screen.find(line);
  const size_t done = screen.find("fake-claude flood done\r\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  EXPECT_EQ(done - first, 2000000u);
  size_t lines = 0;
  for (size_t at = first; at < done; at += line.size()) lines += screen.compare(at, line.size(), line) == 0;
  EXPECT_EQ(lines, 31250u);
  EXPECT_NE(screen.find("/exit 3<0d>", done), std::string::npos) << "the agent's last line was lost";
  EXPECT_TRUE(run.terminalRestored());
}

TEST(LauncherTest, AnAgentThatIgnoresTerminationIsKilledAfterThreeSeconds) {
  LauncherFixture fixture;
  fs::remove(fixture.bin + "/claude");
  TestHome::write(fixture.bin + "/claude", "#!/bin/sh\ntrap '' TERM\necho stubborn ready\nwhile :; do sleep 1; done\n");
  fs::permissions(fixture.bin + "/claude", fs::perms::owner_all);
  FerruleProcess launcher(fixture.environment(), {"launch"}, {}, QString::fromStdString(fixture.folder));
  ASSERT_TRUE(launcher.waitForOutput("stubborn ready")) << launcher.standardError();
  const auto sent = std::chrono::steady_clock::now();
  ::kill(static_cast<pid_t>(launcher.pid()), SIGTERM);
  EXPECT_EQ(launcher.waitForExit(), 128 + SIGKILL);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  EXPECT_GE(seconds, 2.9);
  EXPECT_LT(seconds, 6.0);
  EXPECT_TRUE(fs::is_empty(fixture.home + "/.ambrel/mcp"));
}

// CPU ticks the process has used, from /proc/<pid>/stat (utime + stime).
long cpuTicksOf(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i)
    if (i >= 14) ticks += std::stol(field);
  return ticks;
}

TEST(LauncherTest, AClosedInputDoesNotSpin) {
  LauncherFixture fixture;
  FerruleProcess launcher(fixture.environment(), {"launch"}, {}, QString::fromStdString(fixture.folder));
  launcher.closeInput();
  ASSERT_TRUE(launcher.waitForOutput("fake-claude ready")) << launcher.standardError();
  const long before = cpuTicksOf(launcher.pid());
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_LT(cpuTicksOf(launcher.pid()) - before, 3) << "under 1 % of a processor over 3 s";
  ::kill(static_cast<pid_t>(launcher.pid()), SIGTERM);
  EXPECT_EQ(launcher.waitForExit(), 128 + SIGTERM);
}

TEST(LauncherTest, AMissingAgentIsShownAndEndsWith127) {
  LauncherFixture fixture;
  fs::remove(fixture.bin + "/claude");
  FerruleProcess launcher(fixture.environment(), {"launch"}, {}, QString::fromStdString(fixture.folder));
  EXPECT_EQ(launcher.waitForExit(), 127);
  EXPECT_NE(launcher.remainingOutput().find("ambrel-claude: execvp claude: No such file or directory"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(fixture.home + "/.ambrel/mcp")) << "the document goes with the launcher";
  for (const auto& item : fs::directory_iterator(fixture.home + "/.ambrel"))
    EXPECT_FALSE(item.path().filename().string().starts_with("inject-")) << item.path();
}

TEST(LauncherTest, EveryLaunchIsANewInstanceWithTheTokenItInherits) {
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    std::optional<std::string> token;  // none: a fresh one
    std::optional<std::string> port;   // none: not handed on
  };
  const std::vector<Case> cases = {
      {{{"ZB_INSTANCE", "from-the-shell"}}, std::nullopt, std::nullopt},
      {{{"ZB_INSTANCE", "from-the-shell"}, {"ZB_CHANNEL_TOKEN", "given"}}, "given", std::nullopt},
      {{{"ZB_CHANNEL_TOKEN", ""}, {"ZB_CHANNEL_PORT", " 81x"}}, "", " 81x"},
  };
  std::set<std::string> instances;
  for (const Case& c : cases) {
    LauncherFixture fixture;
    FerruleProcess launcher(fixture.environment(c.env), {"launch"}, {},
                            QString::fromStdString(fixture.folder));
    ASSERT_TRUE(launcher.waitForOutput("fake-claude ready")) << launcher.standardError();
    const json env = fixture.serverEnv();
    instances.insert(env.value("ZB_INSTANCE", ""));
    if (c.token) {
      EXPECT_EQ(env["ZB_CHANNEL_TOKEN"], *c.token);
    } else {
      EXPECT_TRUE(std::regex_match(env["ZB_CHANNEL_TOKEN"].get<std::string>(), kFreshToken));
    }
    EXPECT_EQ(env.value("ZB_CHANNEL_PORT", json()), c.port ? json(*c.port) : json());
    if (c.token && c.token->empty()) {
      EXPECT_TRUE(testenv::waitUntil([&] {
        return fixture.serverErrors().find("✗ ZB_CHANNEL_TOKEN ausente") != std::string::npos;
      })) << "an empty token is handed on, and the server refuses it";
    }
    launcher.sendRaw("/exit 0\r");
    EXPECT_EQ(launcher.waitForExit(), 0);
  }
  EXPECT_EQ(instances.size(), cases.size());
  for (const std::string& instance : instances) EXPECT_TRUE(std::regex_match(instance, kUuid)) << instance;
}

}  // namespace
