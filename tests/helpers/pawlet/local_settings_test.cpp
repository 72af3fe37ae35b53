#include "pawlet/local_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pawlet_run.h"
#include "pawlet/posix_io.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::readText;
using pawlettest::writeText;

json addRules(const std::string& destination, json rules) {
  return {{"type", "addRules"}, {"behavior", "allow"}, {"destination", destination}, {"rules", std::move(rules)}};
}

class PawletLocalSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    project = testenv::home().toStdString() + "/project";
    PosixIo::makeFolders(project);
  }
  std::string settingsPath() const { return project + "/.claude/settings.local.json"; }
  std::string project;
};

TEST_F(PawletLocalSettings, CollectsOnlyLocalAddRulesWithBothStrings) {
  const json suggestions = json::array({
      addRules("localSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "npm test"}},
                                             {{"toolName", "Read"}},
                                             {{"toolName", "Edit"}, {"ruleContent", 7}},
                                             "not an object"})),
      addRules("userSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}})),
      {{"type", "setMode"}, {"mode", "acceptEdits"}, {"destination", "localSettings"}},
      addRules("localSettings", json::array({{{"toolName", "WebFetch"}, {"ruleContent", "domain:example.com"}}})),
  });
  EXPECT_EQ(LocalSettings::suggestedLocalRules(suggestions),
            (std::vector<std::string>{"Bash(npm test)", "WebFetch(domain:example.com)"}));
}

TEST_F(PawletLocalSettings, NoLocalSuggestionTouchesNothing) {
  const json suggestions = json::array({addRules("projectSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}}))});
  EXPECT_EQ(LocalSettings::persistLocalSettings(project, suggestions), std::nullopt);
  EXPECT_FALSE(PosixIo::exists(project + "/.claude"));
}

TEST_F(PawletLocalSettings, MergesSortedWithoutDuplicatesAndKeepsOtherMembers) {
  PosixIo::makeFolders(project + "/.claude");
  writeText(settingsPath(), R"J({"env":{"A":"1"},"permissions":{"allow":["Bash(b)","Bash(a)"],"deny":["x"]}})J");
  ::chmod(settingsPath().c_str(), 0640);
  const json suggestions = json::array({addRules(
      "localSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "a"}}, {{"toolName", "Bash"}, {"ruleContent", "c"}}}))});
  ASSERT_EQ(LocalSettings::persistLocalSettings(project, suggestions), settingsPath());
  const json written = json::parse(readText(settingsPath()));
  EXPECT_EQ(written["permissions"]["allow"], json::array({"Bash(a)", "Bash(b)", "Bash(c)"}));
  EXPECT_EQ(written["permissions"]["deny"], json::array({"x"}));
  EXPECT_EQ(written["env"]["A"], "1");
  struct stat st {};
  ASSERT_EQ(::stat(settingsPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PawletLocalSettings, LeavesAFileItCannotMergeUntouched) {
  PosixIo::makeFolders(project + "/.claude");
  const json suggestions = json::array({addRules("localSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}}))});
  for (const std::string& content : {std::string("{ broken"), std::string("[1,2]"),
                                    std::string(R"J({"permissions":"all"})J"),
                                    std::string(R"J({"permissions":{"allow":["Bash(x)",{"odd":1}]}})J")}) {
    writeText(settingsPath(), content);
    std::string error;
    EXPECT_EQ(LocalSettings::persistLocalSettings(project, suggestions, &error), std::nullopt) << content;
    EXPECT_FALSE(error.empty()) << content;
    EXPECT_EQ(readText(settingsPath()), content);
  }
}

TEST_F(PawletLocalSettings, NamesTheFileInGitignoreOnlyInAGitFolder) {
  const json suggestions = json::array({addRules("localSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}}))});
  ASSERT_TRUE(LocalSettings::persistLocalSettings(project, suggestions));
  EXPECT_FALSE(PosixIo::exists(project + "/.gitignore"));

  PosixIo::makeFolders(project + "/.git");
  ASSERT_TRUE(LocalSettings::persistLocalSettings(project, suggestions));
  EXPECT_EQ(readText(project + "/.gitignore"), "\n.claude/settings.local.json\n");

  writeText(project + "/.gitignore", "node_modules");  // last line without a newline
  ASSERT_TRUE(LocalSettings::persistLocalSettings(project, suggestions));
  EXPECT_EQ(readText(project + "/.gitignore"), "node_modules\n.claude/settings.local.json\n");

  const std::string mentioned = "# keep .claude/settings.local.json out\nbuild/\n";
  writeText(project + "/.gitignore", mentioned);
  ASSERT_TRUE(LocalSettings::persistLocalSettings(project, suggestions));
  EXPECT_EQ(readText(project + "/.gitignore"), mentioned);
}

TEST_F(PawletLocalSettings, AGitFileCountsLikeAGitFolder) {
  writeText(project + "/.git", "gitdir: /elsewhere/.git/worktrees/project\n");
  const json suggestions = json::array({addRules("localSettings", json::array({{{"toolName", "Bash"}, {"ruleContent", "ls"}}}))});
  ASSERT_TRUE(LocalSettings::persistLocalSettings(project, suggestions));
  EXPECT_EQ(readText(project + "/.gitignore"), "\n.claude/settings.local.json\n");
}

}  // namespace
