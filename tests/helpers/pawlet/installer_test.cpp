#include "pawlet/installer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "pawlet_run.h"
#include "pawlet/posix_io.h"
#include "pawlet/settings_file.h"
#include "pawlet/shell_quote.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::readText;
using pawlettest::writeText;

TEST(PawletShellQuote, QuotesWhatTheShellWouldSplitOrExpand) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/lib/ambrel/pawlet", "/usr/lib/ambrel/pawlet"},
      {"/opt/a-b_c/v1.2/x+y@z%w=v:u,t/pawlet", "/opt/a-b_c/v1.2/x+y@z%w=v:u,t/pawlet"},
      {"/home/ana/My Apps/pawlet", "'/home/ana/My Apps/pawlet'"},
      {"/home/o'neil/pawlet", "'/home/o'\\''neil/pawlet'"},
      {"/tmp/$(reboot)/pawlet", "'/tmp/$(reboot)/pawlet'"},
      {"/tmp/a;b/pawlet", "'/tmp/a;b/pawlet'"},
      {"/tmp/~x/pawlet", "'/tmp/~x/pawlet'"},
      {"/tmp/ção/pawlet", "'/tmp/ção/pawlet'"},
      {"", "''"},
  };
  for (const auto& [word, quoted] : cases) {
    EXPECT_EQ(ShellQuote::quote(word), quoted) << word;
    EXPECT_EQ(ShellQuote::unquoteWord(ShellQuote::quote(word)), std::string(word)) << word;
  }
}

TEST(PawletShellQuote, ReadsOneWordBackAndRefusesEverythingElse) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/a/pawlet", "/a/pawlet"},
      {"\"/my apps/pawlet\"", "/my apps/pawlet"},
      {"/my\\ apps/pawlet", "/my apps/pawlet"},
      {"'/a'\"/b\"/pawlet", "/a/b/pawlet"},
      {"/a/pawlet --flag", std::nullopt},
      {"/a/pawlet;true", std::nullopt},
      {"'/a/pawlet", std::nullopt},
      {"\"$HOME/pawlet\"", std::nullopt},
      {"~/pawlet", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, word] : cases) EXPECT_EQ(ShellQuote::unquoteWord(text), word) << text;
}

TEST(PawletInstaller, KnowsAPawletCommandFromOtherCommands) {
  const std::pair<const char*, bool> cases[] = {
      {"/usr/lib/ambrel/pawlet", true},
      {"'/Old Place/Ambrel/pawlet'", true},
      {"/usr/lib/ambrel/pawlet --install", false},
      {"pawlet", false},
      {"./pawlet", false},
      {"/usr/bin/not-pawlet", false},
      {"/usr/bin/pawlet-wrapper", false},
      {"bash /x/pawlet", false},
  };
  for (const auto& [command, pawlet] : cases) EXPECT_EQ(Installer::isPawletCommand(command), pawlet) << command;
}

TEST(PawletInstaller, CommandPathIsAbsolute) {
  EXPECT_EQ(Installer::commandPath("/opt/ambrel/pawlet"), "/opt/ambrel/pawlet");
  char folder[4096];
  ASSERT_TRUE(::getcwd(folder, sizeof folder));
  EXPECT_EQ(Installer::commandPath("./bin/pawlet"), std::string(folder) + "/bin/pawlet");
  EXPECT_EQ(Installer::commandPath("bin/pawlet"), std::string(folder) + "/bin/pawlet");
  // A bare name was found through PATH: the running executable is the one to name.
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(Installer::commandPath("pawlet"), std::string(self, static_cast<size_t>(n)));
}

TEST(PawletInstaller, MergeKeepsOtherToolsAndReplacesOldPawletEntries) {
  json settings = json::parse(R"J({
    "permissions": {"allow": ["Bash(ls)"]},
    "hooks": {
      "PreToolUse": [
        {"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/bin/audit-hook"}]},
        {"matcher": "AskUserQuestion", "hooks": [
          {"type": "command", "command": "'/Old Place/pawlet'"},
          {"type": "command", "command": "/usr/bin/notify-question"}]}
      ],
      "Stop": [{"matcher": ".*", "hooks": [{"type": "command", "command": "/old/copy/pawlet"}]}],
      "PostToolUse": [{"matcher": "Edit", "hooks": [{"type": "command", "command": "/usr/bin/fmt"}]}]
    }
  })J");
  std::string error;
  ASSERT_TRUE(Installer::merge(settings, "/new place/pawlet", &error)) << error;
  const json& hooks = settings["hooks"];
  const json ours = Installer::entry("AskUserQuestion", "'/new place/pawlet'").front();
  EXPECT_EQ(hooks["PreToolUse"],
            json::array({json::parse(R"J({"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/bin/audit-hook"}]})J"),
                         json::parse(R"J({"matcher": "AskUserQuestion", "hooks": [{"type": "command", "command": "/usr/bin/notify-question"}]})J"),
                         ours}));
  EXPECT_EQ(hooks["Stop"], Installer::entry(".*", "'/new place/pawlet'"));
  EXPECT_EQ(hooks["PermissionRequest"], Installer::entry(".*", "'/new place/pawlet'"));
  EXPECT_EQ(hooks["PostToolUse"].size(), 1u);
  EXPECT_EQ(settings["permissions"]["allow"], json::array({"Bash(ls)"}));

  const json once = settings;
  ASSERT_TRUE(Installer::merge(settings, "/new place/pawlet", &error));
  EXPECT_EQ(settings, once);
}

TEST(PawletInstaller, MergeRefusesShapesItWouldLose) {
  for (const char* text : {R"J({"hooks": []})J", R"J({"hooks": "x"})J", R"J({"hooks": {"Stop": {"matcher": ".*"}}})J"}) {
    json settings = json::parse(text);
    const json before = settings;
    std::string error;
    EXPECT_FALSE(Installer::merge(settings, "/a/pawlet", &error)) << text;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(settings, before);
  }
  json nulls = json::parse(R"J({"hooks": {"Stop": null}})J");
  std::string error;
  EXPECT_TRUE(Installer::merge(nulls, "/a/pawlet", &error));
  EXPECT_EQ(nulls["hooks"]["Stop"], Installer::entry(".*", "/a/pawlet"));
}

TEST(PawletInstaller, InstallWritesThroughASymbolicLinkAndKeepsTheMode) {
  const std::string base = testenv::home().toStdString() + "/linked";
  const std::string dotfiles = testenv::home().toStdString() + "/dotfiles";
  PosixIo::makeFolders(base + "/.claude");
  PosixIo::makeFolders(dotfiles);
  writeText(dotfiles + "/settings.json", R"J({"model": "opus"})J");
  ::chmod((dotfiles + "/settings.json").c_str(), 0604);
  ASSERT_EQ(::symlink((dotfiles + "/settings.json").c_str(), (base + "/.claude/settings.json").c_str()), 0);

  const Installer::Result result = Installer::install(base, "/a/pawlet");
  ASSERT_EQ(result.status, 0) << result.error;
  struct stat st {};
  ASSERT_EQ(::lstat((base + "/.claude/settings.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const json written = json::parse(readText(dotfiles + "/settings.json"));
  EXPECT_EQ(written["model"], "opus");
  EXPECT_EQ(written["hooks"]["PermissionRequest"], Installer::entry(".*", "/a/pawlet"));
  ASSERT_EQ(::stat((dotfiles + "/settings.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// A replacement built from one version of the file is refused once the file is another: written
// in place (same size), renamed over, removed, or created where there was none; the other
// writer's file is left as that writer made it, and no temporary file stays behind. A link to
// nothing counts as no file and is replaced.
TEST(PawletSettingsFile, ReplacesOnlyTheVersionItRead) {
  const std::string folder = testenv::home().toStdString() + "/versions";
  const std::string path = folder + "/settings.json";
  const std::string mine = "{\"mine\": true}\n";
  const struct {
    const char* name;
    std::function<void()> before;
    std::function<void()> meanwhile;
    SettingsFile::Replacement outcome;
    const char* after;  // what the file then holds, nullptr: none
  } cases[] = {
      {"unchanged", [&] { writeText(path, "{\"a\": 1}"); }, [] {}, SettingsFile::Replacement::replaced, mine.c_str()},
      {"written in place", [&] { writeText(path, "{\"a\": 1}"); }, [&] { writeText(path, "{\"a\": 2}"); },
       SettingsFile::Replacement::changed, "{\"a\": 2}"},
      {"renamed over", [&] { writeText(path, "{\"a\": 1}"); },
       [&] {
         writeText(path + ".new", "{\"a\": 1, \"b\": 2}");
         ::rename((path + ".new").c_str(), path.c_str());
       },
       SettingsFile::Replacement::changed, "{\"a\": 1, \"b\": 2}"},
      {"removed", [&] { writeText(path, "{\"a\": 1}"); }, [&] { ::unlink(path.c_str()); },
       SettingsFile::Replacement::changed, nullptr},
      {"created", [] {}, [&] { writeText(path, "{\"c\": 3}"); }, SettingsFile::Replacement::changed, "{\"c\": 3}"},
      {"still missing", [] {}, [] {}, SettingsFile::Replacement::replaced, mine.c_str()},
      {"a link to nothing", [&] { ::symlink((folder + "/gone.json").c_str(), path.c_str()); }, [] {},
       SettingsFile::Replacement::replaced, mine.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(folder)).removeRecursively();
    PosixIo::makeFolders(folder);
    c.before();
    const SettingsFile::Loaded read = SettingsFile::load(path);
    ASSERT_TRUE(read.ok);
    c.meanwhile();
    std::string error;
    EXPECT_EQ(SettingsFile::replace(path, mine, read, &error), c.outcome) << error;
    EXPECT_EQ(PosixIo::exists(path), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(readText(path), c.after);
    }
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList(PosixIo::exists(path) ? QStringList{"settings.json"} : QStringList{}));
  }
}

}  // namespace
