// The real pawlet binary run with --uninstall: it takes back exactly the hooks --install added,
// from any copy of pawlet, and nothing of the user's, even while the agent writes the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pawlet/installer.h"
#include "pawlet/posix_io.h"
#include "pawlet_run.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::readText;
using pawlettest::runPawlet;
using pawlettest::writeText;

// Settings a user may hold: hooks of their own in the three events pawlet installs into (one of
// them in a group with the matcher pawlet uses), another event, other members.
const json kUsersSettings = json::parse(R"J({
  "permissions": {"allow": ["Bash(ls)"], "deny": ["Read(.env)"]},
  "model": "opus",
  "hooks": {
    "PermissionRequest": [{"matcher": ".*", "hooks": [{"type": "command", "command": "notify-send asked"}]}],
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/local/bin/audit --strict"}]}],
    "PostToolUse": [{"matcher": "Edit|Write", "hooks": [{"type": "command", "command": "prettier --write"}]}]
  }
})J");

// The app's language is Portuguese here, the texts below being its Portuguese forms.
class PawletUninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testenv::chooseAppLanguage(testenv::home(), "pt"));
    PosixIo::makeFolders(home + "/.claude");
  }
  std::string home = testenv::home().toStdString();
  std::string settings = home + "/.claude/settings.json";
};

TEST_F(PawletUninstall, TakesBackWhatInstallAddedAndNothingElse) {
  struct Case {
    const char* name;
    json before;
    json after;  // what uninstall leaves
  };
  const std::vector<Case> cases = {
      {"the user's own hooks and members", kUsersSettings, kUsersSettings},
      {"no hooks before", json{{"model", "opus"}}, json{{"model", "opus"}}},
      {"an empty file's object", json::object(), json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(settings, c.before.dump(4));
    ::chmod(settings.c_str(), 0600);
    ASSERT_EQ(runPawlet({"--install"}).exitCode, 0);
    ASSERT_NE(json::parse(readText(settings)), c.before);
    const pawlettest::Run run = runPawlet({"--uninstall"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Removido de: " + settings + "\n");
    EXPECT_EQ(json::parse(readText(settings)), c.after);
    struct stat st {};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file keeps its mode";
  }
}

TEST_F(PawletUninstall, RemovesEveryCopysHookObjectButNoOtherHook) {
  const json before = json::parse(R"J({"hooks": {
    "PermissionRequest": [
      {"matcher": ".*", "hooks": [{"type": "command", "command": "'/home/ana/Old Build/bin/pawlet'"},
                                  {"type": "command", "command": "notify-send asked"}]},
      {"matcher": ".*", "hooks": [{"type": "command", "command": "/opt/ambrel/bin/pawlet", "timeout": 600}]}],
    "PreToolUse": [
      {"matcher": "AskUserQuestion", "hooks": [{"type": "command", "command": "/usr/bin/pawlet"}]},
      {"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/bin/pawlet --status"},
                                    {"type": "command", "command": "pawlet"},
                                    {"type": "command", "command": "/usr/bin/pawlet-wrapper"}]},
      {"matcher": "Edit", "hooks": []}],
    "Stop": [{"matcher": ".*", "hooks": [{"type": "command", "command": "/tmp/b/pawlet"}]}],
    "PostToolUse": [{"matcher": ".*", "hooks": [{"type": "command", "command": "/usr/bin/pawlet"}]}]
  }})J");
  // A pawlet hook in a group of the user's goes alone; a group or event it leaves empty goes; a
  // command that is not one pawlet path stays, and so does anything in another event.
  const json expected = json::parse(R"J({"hooks": {
    "PermissionRequest": [{"matcher": ".*", "hooks": [{"type": "command", "command": "notify-send asked"}]}],
    "PreToolUse": [
      {"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/bin/pawlet --status"},
                                    {"type": "command", "command": "pawlet"},
                                    {"type": "command", "command": "/usr/bin/pawlet-wrapper"}]},
      {"matcher": "Edit", "hooks": []}],
    "PostToolUse": [{"matcher": ".*", "hooks": [{"type": "command", "command": "/usr/bin/pawlet"}]}]
  }})J");
  writeText(settings, before.dump());
  const pawlettest::Run run = runPawlet({"--uninstall"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(readText(settings)), expected);
  json inProcess = before;
  EXPECT_EQ(Installer::removeEntries(inProcess), 4u);
  EXPECT_EQ(inProcess, expected);
}

TEST_F(PawletUninstall, AFileWithNothingToTakeBackIsLeftByteForByte) {
  struct Case {
    const char* name;
    std::string content;  // none: no file
    int status;
  };
  const std::vector<Case> cases = {
      {"no file", "", 0},
      {"the user's settings, as they wrote them", "{\"model\":\"opus\",   \"hooks\": {\"Stop\": []}}", 0},
      {"hooks of a shape pawlet never writes", "{\"hooks\": [\"x\"], \"z\": 1}", 0},
      {"an event of a shape pawlet never writes", "{\"hooks\": {\"Stop\": \"/usr/bin/pawlet\"}}", 0},
      {"not JSON", "{\"hooks\": {\"Stop\": [}", 1},
      {"not an object", "[]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(settings.c_str());
    if (!c.content.empty()) writeText(settings, c.content);
    const pawlettest::Run run = runPawlet({"--uninstall"});
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, "Nenhum gancho do pawlet em: " + settings + "\n");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(settings), std::string::npos) << run.err;
    }
    EXPECT_EQ(PosixIo::exists(settings), !c.content.empty());
    EXPECT_EQ(readText(settings), c.content);
  }
  // Another base, as --install takes one.
  const std::string base = home + "/base";
  ASSERT_EQ(runPawlet({"--install", QString::fromStdString(base)}).exitCode, 0);
  const pawlettest::Run run = runPawlet({"--uninstall", QString::fromStdString(base)});
  EXPECT_EQ(run.out, "Removido de: " + base + "/.claude/settings.json\n");
  EXPECT_EQ(json::parse(readText(base + "/.claude/settings.json")), json::object());
}

// The agent keeps its own settings file: a writer that adds a rule every few milliseconds while
// pawlet installs and uninstalls in turn loses none of them, and each run still ends in place.
// (The writer's own read and write are not one step: it may write back a version it read before
// pawlet's, so an uninstall may find nothing to take back, and the hooks are checked once it
// has stopped.)
TEST_F(PawletUninstall, AnAgentWritingMeanwhileLosesNoRule) {
  writeText(settings, "{\"permissions\": {\"allow\": []}}\n");
  pawlettest::SettingsRuleWriter writer(settings);
  ASSERT_TRUE(writer.start(pawlettest::typicalRunMs()));
  int failed = 0;
  std::string why;
  for (int i = 0; i < 30; ++i) {
    for (const char* mode : {"--install", "--uninstall"}) {
      const pawlettest::Run run = runPawlet({mode});
      if (run.exitCode != 0) ++failed, why = mode + (": " + run.out + run.err);
    }
  }
  const int written = writer.stop();
  ASSERT_GE(written, 0);
  EXPECT_GT(written, 8) << "the writer ran alongside the runs";
  EXPECT_EQ(failed, 0) << why;

  ASSERT_EQ(runPawlet({"--uninstall"}).exitCode, 0);
  const json after = json::parse(readText(settings));
  EXPECT_FALSE(after.contains("hooks")) << after.dump();
  const std::vector<int> lost = pawlettest::SettingsRuleWriter::lostRules(after, written);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << written << " rules lost, the first rule-" << lost.front();
  EXPECT_EQ(after["permissions"]["allow"].size(), size_t(written)) << "no rule twice";
}

}  // namespace
