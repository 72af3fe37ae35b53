#include "pawlet/allow_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pawlet_run.h"
#include "pawlet/posix_io.h"
#include "support/test_env.h"

namespace {

using pawlettest::writeText;

TEST(PawletAllowRules, RuleMatchingTable) {
  struct Case {
    const char* rule;
    const char* tool;
    const char* command;
    bool covered;
  };
  const Case cases[] = {
      {"Bash(npm run test *)", "Bash", "npm run test", true},
      {"Bash(npm run test *)", "Bash", "npm run test --watch", true},
      {"Bash(npm run test *)", "Bash", "npm run tests", false},
      {"Bash(git log*)", "Bash", "git logx", true},
      {"Bash(ls)", "Bash", "ls", true},
      {"Bash(ls)", "Bash", "ls -la", false},
      {"Bash", "Bash", "anything at all", true},
      {"bash(ls)", "Bash", "ls", false},
      {"Bash(ls", "Bash", "ls", false},
      {"Read(ls)", "Bash", "ls", false},
      {"Bash(", "Bash", "", false},
      {"Bash()", "Bash", "", true},
      {"Bash(*)", "Bash", "whatever", true},
      {"Bash(a(b))", "Bash", "a(b)", true},
      {"Bash(git log *)", "Bash", "git log\t-p", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AllowRules::ruleMatches(c.tool, c.command, c.rule), c.covered)
        << c.rule << " / " << c.tool << " / " << c.command;
}

TEST(PawletAllowRules, OnlyOnePlainCommandMayBeAllowedByARule) {
  const std::pair<const char*, bool> cases[] = {
      {"git log --oneline", true},
      {"npm run test -- --watch", true},
      {"echo $HOME", true},
      {"git log; rm -rf ~", false},
      {"git log && rm -rf ~", false},
      {"git log & rm -rf ~", false},
      {"git log | sh", false},
      {"git log || true", false},
      {"git log `rm -rf ~`", false},
      {"git log $(rm -rf ~)", false},
      {"git log > ~/.bashrc", false},
      {"git log < /etc/passwd", false},
      {"git log\nrm -rf ~", false},
      {"git log\rrm -rf ~", false},
      {"cat <(rm -rf ~)", false},
  };
  for (const auto& [command, plain] : cases) EXPECT_EQ(AllowRules::isPlainCommand(command), plain) << command;
}

class PawletCheckAllow : public ::testing::Test {
 protected:
  void SetUp() override {
    home = testenv::home().toStdString() + "/user";
    project = testenv::home().toStdString() + "/project";
    PosixIo::makeFolders(home + "/.claude");
    PosixIo::makeFolders(project + "/.claude");
  }
  void write(const std::string& file, const std::string& text) { writeText(file, text); }
  std::string local() const { return project + "/.claude/settings.local.json"; }
  std::string user() const { return home + "/.claude/settings.json"; }
  std::string shared() const { return project + "/.claude/settings.json"; }
  std::string home, project;
};

TEST_F(PawletCheckAllow, ReadsLocalThenUserThenSharedSettings) {
  write(local(), R"J({"permissions":{"allow":["Bash(npm *)", 3, "Read"]}})J");
  write(user(), R"J({"permissions":{"allow":["Bash(git log *)"]}})J");
  write(shared(), R"J({"permissions":{"allow":["Bash(make)"]}})J");
  EXPECT_EQ(AllowRules::allowRules(local()), (std::vector<std::string>{"Bash(npm *)", "Read"}));
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "npm install"), "Bash(npm *)");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "git log -p"), "Bash(git log *)");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "make"), "Bash(make)");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "make install"), std::nullopt);
}

TEST_F(PawletCheckAllow, TheFirstCoveringRuleWinsAndBrokenFilesGiveNoRules) {
  write(local(), R"J({"permissions":{"allow":["Bash"]}})J");
  write(user(), R"J({"permissions":{"allow":["Bash(ls)"]}})J");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "ls"), "Bash");

  write(local(), "{ not json");
  write(user(), R"J({"permissions":{"allow":"Bash(ls)"}})J");
  write(shared(), R"J(["Bash(ls)"])J");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "ls"), std::nullopt);

  write(shared(), R"J({"permissions":{"allow":["", "Bash(ls)"]}})J");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "ls"), "Bash(ls)");
  EXPECT_TRUE(AllowRules::allowRules(project + "/missing.json").empty());
}

}  // namespace
