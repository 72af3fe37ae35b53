// The real pawlet binary run with --install, as the app's hook connector and users run it.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <set>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "pawlet/installer.h"
#include "pawlet_run.h"
#include "pawlet/posix_io.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::readText;
using pawlettest::runPawlet;
using pawlettest::writeText;

std::string binaryPath() { return testenv::binary("pawlet").toStdString(); }

void expectInstalled(const json& settings, const std::string& command) {
  const json hooks = settings["hooks"];
  EXPECT_EQ(hooks["PermissionRequest"], Installer::entry(".*", command));
  EXPECT_EQ(hooks["PreToolUse"].back(), Installer::entry("AskUserQuestion", command).front());
  EXPECT_EQ(hooks["Stop"], Installer::entry(".*", command));
  const json hook = hooks["Stop"][0]["hooks"][0];
  EXPECT_EQ(hook["timeout"], 600);
  EXPECT_EQ(hook["statusMessage"], "Aguardando gesto (ambrel)...");
  EXPECT_EQ(hook["type"], "command");
}

// The app's language is Portuguese here, the texts below being its Portuguese forms.
class PawletInstall : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testenv::chooseAppLanguage(testenv::home(), "pt")); }
  std::string home = testenv::home().toStdString();
  std::string settings = home + "/.claude/settings.json";
};

TEST_F(PawletInstall, WritesTheThreeEntriesOnceAndASecondRunChangesNothing) {
  ASSERT_FALSE(PosixIo::exists(home + "/.claude"));
  pawlettest::Run run = runPawlet({"--install"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Instalado em: " + settings + "\n");
  const std::string first = readText(settings);
  expectInstalled(json::parse(first), binaryPath());
  // Pretty-printed with sorted keys.
  EXPECT_NE(first.find("\n  \"hooks\": {\n    \"PermissionRequest\""), std::string::npos);

  run = runPawlet({"--install"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readText(settings), first);
}

TEST_F(PawletInstall, KeepsOtherMembersAndOtherToolsHooks) {
  PosixIo::makeFolders(home + "/.claude");
  const json before = json::parse(R"J({
    "permissions": {"allow": ["Bash(ls)"], "deny": ["Read(.env)"]},
    "model": "opus",
    "hooks": {
      "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/local/bin/audit --strict"}]}],
      "PostToolUse": [{"matcher": "Edit|Write", "hooks": [{"type": "command", "command": "prettier --write"}]}],
      "Stop": [{"matcher": ".*", "hooks": [{"type": "command", "command": "'/Applications/Old Copy/pawlet'"}]}]
    }
  })J");
  writeText(settings, before.dump(4));
  ::chmod(settings.c_str(), 0600);
  ASSERT_EQ(runPawlet({"--install"}).exitCode, 0);
  const json after = json::parse(readText(settings));
  expectInstalled(after, binaryPath());
  EXPECT_EQ(after["permissions"], before["permissions"]);
  EXPECT_EQ(after["model"], "opus");
  EXPECT_EQ(after["hooks"]["PostToolUse"], before["hooks"]["PostToolUse"]);
  ASSERT_EQ(after["hooks"]["PreToolUse"].size(), 2u);
  EXPECT_EQ(after["hooks"]["PreToolUse"][0], before["hooks"]["PreToolUse"][0]);
  EXPECT_EQ(after["hooks"]["Stop"].size(), 1u);  // the old copy's entry replaced
  struct stat st {};
  ASSERT_EQ(::stat(settings.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PawletInstall, AFileItCannotMergeIsLeftUntouched) {
  PosixIo::makeFolders(home + "/.claude");
  for (const std::string& content : {std::string("{\"hooks\": {\"Stop\": [}"), std::string("[]"),
                                    std::string("{\"hooks\": [\"x\"]}"), std::string("{\"hooks\": {\"Stop\": \"pawlet\"}}")}) {
    writeText(settings, content);
    const pawlettest::Run run = runPawlet({"--install"});
    EXPECT_EQ(run.exitCode, 1) << content;
    EXPECT_EQ(run.out, "") << content;
    EXPECT_NE(run.err.find(settings), std::string::npos) << run.err;
    EXPECT_EQ(readText(settings), content);
  }
  // A settings path that is a folder cannot be read either.
  ::unlink(settings.c_str());
  PosixIo::makeFolders(settings);
  EXPECT_EQ(runPawlet({"--install"}).exitCode, 1);
}

TEST_F(PawletInstall, AReadOnlyFolderExitsOne) {
  // Root writes anywhere: the run drops to an unprivileged user, in a folder that user can reach.
  char pattern[] = "/tmp/pawlet-readonly-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::string base = pattern;
  const std::string claude = base + "/.claude";
  PosixIo::makeFolders(claude);
  writeText(claude + "/settings.json", "{\"model\": \"opus\"}\n");
  ::chmod(base.c_str(), 0755);
  ::chmod((claude + "/settings.json").c_str(), 0644);
  ::chmod(claude.c_str(), 0555);
  QString program = testenv::binary("pawlet");
  QStringList args = {"--install", QString::fromStdString(base)};
  if (::geteuid() == 0) {
    args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + args;
    program = "setpriv";
  }
  const pawlettest::Run run = runPawlet(args, {}, pawlettest::environment(), 20000, program);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("settings.json"), std::string::npos) << run.err;
  EXPECT_EQ(readText(claude + "/settings.json"), "{\"model\": \"opus\"}\n");
  ::chmod(claude.c_str(), 0755);
  QDir(QString::fromStdString(base)).removeRecursively();
}

TEST_F(PawletInstall, InstallsIntoAnotherBaseOrHomeAndAlwaysNamesItselfAbsolutely) {
  const std::string other = home + "/other-home";
  PosixIo::makeFolders(other);
  ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(other), "pt"));
  pawlettest::Run run = runPawlet({"--install"}, {}, pawlettest::environment({"HOME=" + QString::fromStdString(other)}));
  EXPECT_EQ(run.out, "Instalado em: " + other + "/.claude/settings.json\n");
  EXPECT_FALSE(PosixIo::exists(settings));

  const std::string base = home + "/base";
  run = runPawlet({"--install", QString::fromStdString(base), "ignored"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Instalado em: " + base + "/.claude/settings.json\n");

  // Started through a relative path from its own folder.
  const QString folder = QFileInfo(testenv::binary("pawlet")).absolutePath();
  run = runPawlet({"--install"}, {}, pawlettest::environment(), 20000, "./pawlet", folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  expectInstalled(json::parse(readText(settings)), binaryPath());
}

TEST_F(PawletInstall, APathThatNeedsQuotingIsWrittenQuoted) {
  const std::string folder = home + "/My Apps";
  PosixIo::makeFolders(folder);
  const std::string copy = folder + "/pawlet";
  ASSERT_EQ(::symlink(binaryPath().c_str(), copy.c_str()), 0);
  ASSERT_EQ(runPawlet({"--install"}, {}, pawlettest::environment(), 20000, QString::fromStdString(copy)).exitCode, 0);
  const json after = json::parse(readText(settings));
  EXPECT_EQ(after["hooks"]["PermissionRequest"][0]["hooks"][0]["command"], "'" + copy + "'");
  // Reinstalling from the usual place replaces the quoted entry rather than adding a second.
  ASSERT_EQ(runPawlet({"--install"}).exitCode, 0);
  expectInstalled(json::parse(readText(settings)), binaryPath());
}

// The agent keeps its own settings file: a writer that adds a rule every few milliseconds while
// pawlet installs again and again loses none of them, and each install still ends in place.
TEST_F(PawletInstall, AnAgentWritingMeanwhileLosesNoRule) {
  PosixIo::makeFolders(home + "/.claude");
  writeText(settings, "{\"permissions\": {\"allow\": []}}\n");
  pawlettest::SettingsRuleWriter writer(settings);
  ASSERT_TRUE(writer.start(pawlettest::typicalRunMs()));
  int failed = 0;
  std::string why;
  for (int i = 0; i < 60; ++i) {
    const pawlettest::Run run = runPawlet({"--install"});
    if (run.exitCode != 0) ++failed, why = run.err;
  }
  const int written = writer.stop();
  ASSERT_GE(written, 0);
  EXPECT_GT(written, 8) << "the writer ran alongside the installs";
  EXPECT_EQ(failed, 0) << why;

  const json after = json::parse(readText(settings));
  const std::vector<int> lost = pawlettest::SettingsRuleWriter::lostRules(after, written);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << written << " rules lost, the first rule-" << lost.front();
  EXPECT_EQ(after["permissions"]["allow"].size(), size_t(written)) << "no rule twice";
}

}  // namespace
