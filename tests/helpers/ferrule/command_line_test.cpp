// Mode choice from the command line, and the process-wide values read from the environment.
#include "ferrule/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ferrule/executable_path.h"
#include "ferrule/process_values.h"

namespace {

using Mode = CommandLine::Mode;

struct ModeCase {
  std::vector<const char*> argv;
  Mode mode;
  bool take;
  std::vector<std::string> passthrough;
};

TEST(CommandLineTest, ChoosesTheModeFromTheFirstWordAndTheProgramName) {
  const std::vector<ModeCase> cases = {
      {{"/opt/ambrel/ferrule"}, Mode::Server, false, {}},
      {{"ferrule", "launch", "--take", "A", "B"}, Mode::Launch, true, {"A", "B"}},
      {{"/home/u/.local/bin/ambrel-claude", "--resume"}, Mode::Launch, false, {"--resume"}},
      {{"ambrel-claude"}, Mode::Launch, false, {}},
      {{"ambrel-claude", "launch", "--take"}, Mode::Launch, true, {}},
      {{"ambrel-claude", "install-cli"}, Mode::InstallCli, false, {}},
      {{"ferrule", "install-cli", "extra"}, Mode::InstallCli, false, {}},
      {{"ferrule", "--take"}, Mode::Server, false, {}},
      {{"ferrule", "Launch"}, Mode::Server, false, {}},
      {{"ferrule", "launch", "x", "launch", "y", "y", "--take"},
       Mode::Launch,
       true,
       {"x", "launch", "y", "y"}},
      {{}, Mode::Server, false, {}},
  };
  for (const ModeCase& c : cases) {
    const CommandLine line = CommandLine::fromArgs(static_cast<int>(c.argv.size()), c.argv.data());
    const CommandLine::Choice choice = line.chooseMode();
    const std::string label = c.argv.empty() ? "(no words)" : c.argv.front();
    EXPECT_EQ(choice.mode, c.mode) << label;
    EXPECT_EQ(choice.take, c.take) << label;
    EXPECT_EQ(choice.passthrough, c.passthrough) << label;
  }
}

TEST(CommandLineTest, Argv0IsTheLastPathComponent) {
  const char* argv[] = {"/usr/local/bin/ambrel-claude", "a"};
  const CommandLine line = CommandLine::fromArgs(2, argv);
  EXPECT_EQ(line.argv0, "ambrel-claude");
  EXPECT_EQ(line.cliArgs, std::vector<std::string>{"a"});
}

TEST(ProcessValuesTest, ParsesTheRequestedPort) {
  const std::vector<std::pair<const char*, uint16_t>> cases = {
      {"8123", 8123}, {"+8123", 8123}, {"0", 0},   {"65535", 65535},
      {"65536", 0},   {"70000", 0},    {"-1", 0},  {"81 23", 0},
      {"", 0},        {"+", 0},        {"12a", 0}, {"99999999999999999999", 0},
      {nullptr, 0}};
  for (const auto& [text, port] : cases)
    EXPECT_EQ(ProcessValues::parsePort(text), port) << (text ? text : "(unset)");
}

TEST(ProcessValuesTest, ProjectNameIsTheLastComponentOfTheLaunchFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {{"/home/u/work/api", "api"},
                                                                  {"/home/u/work/api/", "api"},
                                                                  {"/", "/"},
                                                                  {"", ""},
                                                                  {"relative", "relative"}};
  for (const auto& [path, name] : cases) EXPECT_EQ(ProcessValues::lastPathComponent(path), name);

  setenv("ZB_LAUNCH_CWD", "/srv/projetos/café", 1);
  setenv("ZB_INSTANCE", "", 1);
  setenv("ZB_CHANNEL_PORT", "+4100", 1);
  ProcessValues values;
  ProcessValues::initialise(values);
  EXPECT_EQ(values.launchCwd, "/srv/projetos/café");
  EXPECT_EQ(values.projectName, "café");
  EXPECT_EQ(values.instanceID, "") << "a set but empty ZB_INSTANCE is kept";
  EXPECT_EQ(values.requestedPort, 4100);
  EXPECT_EQ(values.channelPort.load(), 0);
  EXPECT_EQ(values.gMaster, -1);
  EXPECT_FALSE(values.channelToken.has_value());
}

TEST(ProcessValuesTest, WithoutTheVariablesUsesTheCurrentFolderAndAFreshUuid) {
  unsetenv("ZB_LAUNCH_CWD");
  unsetenv("ZB_INSTANCE");
  unsetenv("ZB_CHANNEL_PORT");
  ProcessValues first, second;
  ProcessValues::initialise(first);
  ProcessValues::initialise(second);
  EXPECT_EQ(first.launchCwd, std::filesystem::current_path().string());
  EXPECT_EQ(first.requestedPort, 0);
  ASSERT_EQ(first.instanceID.size(), 36u);
  for (size_t i = 0; i < 36; ++i) {
    const char c = first.instanceID[i];
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(c, '-');
    else
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << first.instanceID;
  }
  EXPECT_EQ(first.instanceID[14], '4');
  EXPECT_NE(first.instanceID, second.instanceID);
}

TEST(ExecutablePathTest, ResolvesLinksToTheRunningExecutable) {
  const std::string real = ExecutablePath::realBinaryPath();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.front(), '/');
  EXPECT_EQ(std::filesystem::path(real).filename(), "helpers_ferrule_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(real)));
}

}  // namespace
