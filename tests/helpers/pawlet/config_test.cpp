#include "pawlet/config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "pawlet/command_line.h"
#include "pawlet/hook_socket_client.h"

namespace {

TEST(PawletConfig, ReadsAWaitOnlyWhenTheWholeTextIsOneNumber) {
  struct Case {
    const char* text;
    std::optional<double> wait;
  };
  const Case cases[] = {
      {"45", 45},         {"2.9", 2.9},     {"+3", 3},        {"-2", -2},      {".5", 0.5},
      {"5.", 5},          {"1e2", 100},     {"1.5E-1", 0.15}, {nullptr, {}},   {"", {}},
      {" 45", {}},        {"45 ", {}},      {"45s", {}},      {"0x10", {}},    {"inf", {}},
      {"nan", {}},        {"1e", {}},       {".", {}},        {"--1", {}},     {"1e999", {}},
  };
  for (const Case& c : cases) {
    const std::optional<double> wait = Config::parseWait(c.text);
    ASSERT_EQ(wait.has_value(), c.wait.has_value()) << (c.text ? c.text : "(unset)");
    if (wait) {
      EXPECT_DOUBLE_EQ(*wait, *c.wait) << c.text;
    }
  }
}

TEST(PawletConfig, TimeOutIsWholeSecondsAndNeverUnderOne) {
  // A zero receive time-out would mean waiting for ever.
  const std::pair<double, long> cases[] = {{2.9, 2}, {45, 45}, {1, 1},  {0.5, 1},
                                           {0, 1},   {-3, 1},  {NAN, 1}, {INFINITY, 1}};
  for (const auto& [wait, seconds] : cases) EXPECT_EQ(HookSocketClient::timeoutSeconds(wait), seconds) << wait;
  EXPECT_GT(HookSocketClient::timeoutSeconds(1e30), 1000000);
}

TEST(PawletConfig, TakesHomeSocketAndWaitsFromTheEnvironment) {
  char program[] = "/opt/ambrel/pawlet";
  char* argv[] = {program, nullptr};
  setenv("HOME", "/tmp/some-home", 1);
  unsetenv("AMBREL_SOCKET");
  setenv("AMBREL_WAIT", "45", 1);
  setenv("AMBREL_QUESTION_WAIT", "45s", 1);
  Config config = Config::fromEnvironment(1, argv);
  EXPECT_EQ(config.home, "/tmp/some-home");
  EXPECT_EQ(config.socketPath, "/tmp/some-home/.ambrel/hook.sock");
  EXPECT_DOUBLE_EQ(config.waitSeconds, 45);
  EXPECT_DOUBLE_EQ(config.questionWait, 590);
  EXPECT_EQ(config.args, std::vector<std::string>{"/opt/ambrel/pawlet"});

  setenv("AMBREL_SOCKET", "/tmp/elsewhere.sock", 1);
  setenv("HOME", "", 1);
  config = Config::fromEnvironment(1, argv);
  EXPECT_EQ(config.home, "");
  EXPECT_EQ(config.socketPath, "/tmp/elsewhere.sock");
}

TEST(PawletCommandLine, ChoosesTheModeInTheDocumentedOrder) {
  using CommandLine::Mode;
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    std::string base, action, decision;
  };
  const Case cases[] = {
      {{"pawlet"}, Mode::hook, "", "", ""},
      {{"pawlet", "--install"}, Mode::install, "", "", ""},
      {{"pawlet", "--install", "/tmp/base", "more"}, Mode::install, "/tmp/base", "", ""},
      {{"pawlet", "--status"}, Mode::status, "", "", ""},
      {{"pawlet", "--status", "extra"}, Mode::status, "", "", ""},
      {{"pawlet", "--control"}, Mode::hook, "", "", ""},
      {{"pawlet", "something"}, Mode::hook, "", "", ""},
      {{"pawlet", "--control", "resolve"}, Mode::control, "", "resolve", ""},
      {{"pawlet", "--control", "resolve", "allow", "ignored"}, Mode::control, "", "resolve", "allow"},
      {{"pawlet", "one", "two"}, Mode::hook, "", "", ""},
      {{"pawlet", "--Status"}, Mode::hook, "", "", ""},
  };
  for (const Case& c : cases) {
    const CommandLine::Invocation invocation = CommandLine::parse(c.args);
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    EXPECT_EQ(invocation.mode, c.mode) << label;
    EXPECT_EQ(invocation.installBase, c.base) << label;
    EXPECT_EQ(invocation.controlAction, c.action) << label;
    EXPECT_EQ(invocation.controlDecision, c.decision) << label;
  }
}

}  // namespace
