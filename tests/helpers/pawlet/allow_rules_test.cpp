#include "pawlet/allow_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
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

TEST(PawletAllowRules, ACommandLineSplitsIntoItsSubCommandsOrIsRefused) {
  using Parts = std::vector<std::string>;
  const std::pair<const char*, std::optional<Parts>> cases[] = {
      {"git log --oneline", Parts{"git log --oneline"}},
      {"echo $HOME", Parts{"echo $HOME"}},
      {"touch a && touch b", Parts{"touch a", "touch b"}},
      {"touch a || touch b", Parts{"touch a", "touch b"}},
      {"touch a;touch b", Parts{"touch a", "touch b"}},
      {"git log | sh", Parts{"git log", "sh"}},
      {"git log\nrm -rf ~", Parts{"git log", "rm -rf ~"}},
      {"cd /x\n\n  make\n", Parts{"cd /x", "make"}},
      {"echo 'a && b' \"c; d\" e\\;f", Parts{"echo 'a && b' \"c; d\" e\\;f"}},
      {"git log &&", std::nullopt},
      {"git log && ", std::nullopt},
      {"touch a &&\n touch b", Parts{"touch a", "touch b"}},
      {"; ls", std::nullopt},
      {"git log & rm -rf ~", std::nullopt},
      {"git log `rm -rf ~`", std::nullopt},
      {"git log $(rm -rf ~)", std::nullopt},
      {"echo \"$(rm -rf ~)\"", std::nullopt},
      {"echo '$(kept)'", Parts{"echo '$(kept)'"}},
      {"git log > ~/.bashrc", std::nullopt},
      {"git log < /etc/passwd", std::nullopt},
      {"cat <(rm -rf ~)", std::nullopt},
      {"echo 'open", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [command, parts] : cases) EXPECT_EQ(AllowRules::subCommands(command), parts) << command;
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

TEST_F(PawletCheckAllow, AFifoOrAFolderAtASettingsPathIsSkippedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(local().c_str(), 0600), 0);  // no writer ever comes: a blocking open waits for good
  PosixIo::makeFolders(user());
  write(shared(), R"J({"permissions":{"allow":["Bash(ls)"]}})J");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "ls"), "Bash(ls)");
  const PosixIo::FileContents fifo = PosixIo::readFile(local());
  EXPECT_EQ(fifo.state, PosixIo::FileState::unreadable);
  EXPECT_EQ(PosixIo::readFile(user()).error, EISDIR);
}

// The agent allows a compound command when a rule covers each of its sub-commands; so does pawlet.
TEST_F(PawletCheckAllow, ACompoundCommandNeedsARuleForEverySubCommand) {
  write(local(), R"J({"permissions":{"allow":["Bash(touch a *)", "Bash(touch b)"]}})J");
  write(user(), R"J({"permissions":{"allow":["Bash(git log *)"]}})J");
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"touch a && touch b", "Bash(touch a *)"},
      {"touch a -c; touch b", "Bash(touch a *)"},
      {"touch b | git log -p", "Bash(touch b)"},
      {"touch a || rm -rf ~", std::nullopt},
      {"touch a && touch b > ~/.bashrc", std::nullopt},
      {"git log $(touch a)", std::nullopt},
  };
  for (const auto& [command, rule] : cases)
    EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", command), rule) << command;
  // Not even the whole tool's rule lets a substitution or a redirection through.
  write(shared(), R"J({"permissions":{"allow":["Bash"]}})J");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "touch a && touch c"), "Bash(touch a *)");
  EXPECT_EQ(AllowRules::checkAllow(home, project, "Bash", "ls > x"), std::nullopt);
}

}  // namespace
