// Listing and pruning the channel registry: what counts as a live entry, and what a prune may
// remove with a gone one.
#include "ferrule/channel_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ferrule/channel_token.h"
#include "test_home.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A pid that no process has: a child that was started and reaped.
pid_t gonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(ChannelRegistryTest, OnlyEntriesNamingALiveProcessCount) {
  const std::string home = TestHome::fresh();
  const TestHome::Scoped scoped(home);
  const std::string dir = home + "/.ambrel/sessions";
  fs::create_directories(dir);
  const std::string me = std::to_string(::getpid());
  struct Case {
    const char* file;
    std::string text;
    bool live;
  };
  const std::vector<Case> cases = {
      {"live.json", R"({"pid":)" + me + R"(,"cwd":"/a"})", true},
      {"malformed.json", "{\"pid\":", false},
      {"array.json", "[" + me + "]", false},
      {"empty.json", "", false},
      {"no-pid.json", R"({"cwd":"/a"})", false},
      {"pid-text.json", R"({"pid":")" + me + R"("})", false},
      {"pid-fraction.json", R"({"pid":)" + me + R"(.5})", false},
      {"pid-zero.json", R"({"pid":0})", false},
      {"pid-one.json", R"({"pid":1})", false},
      {"pid-minus-one.json", R"({"pid":-1})", false},
      {"pid-2-40.json", R"({"pid":1099511627776})", false},
      {"pid-huge.json", R"({"pid":18446744073709551615})", false},
      {"gone.json", R"({"pid":)" + std::to_string(gonePid()) + "}", false},
  };
  for (const Case& c : cases) TestHome::write(dir + "/" + c.file, c.text);
  TestHome::write(dir + "/notes.txt", "not an entry");

  const std::vector<json> live = ChannelRegistry::liveRegistry();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]["cwd"], "/a");
  for (const Case& c : cases) EXPECT_TRUE(fs::exists(dir + "/" + c.file)) << "listing removes nothing";

  ChannelRegistry::pruneRegistry();
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.file), c.live) << c.file;
  EXPECT_TRUE(fs::exists(dir + "/notes.txt")) << "other names are left alone";
}

TEST(ChannelRegistryTest, APruneRemovesOnlyOurOwnInjectSockets) {
  const std::string home = TestHome::fresh();
  const TestHome::Scoped scoped(home);
  const std::string state = home + "/.ambrel";
  fs::create_directories(state + "/sessions");
  fs::create_directories(state + "/deeper");
  const std::string ours = state + "/inject-0A1B2C3D.sock";
  const std::string deeper = state + "/deeper/inject-x.sock";
  const std::string plainFile = state + "/inject-plain.sock";
  const std::string keep = home + "/keep.txt";
  const std::string outside = home + "/outside.sock";
  fs::create_directories(state + "/inject-d");
  TestHome::makeSocketFile(ours);
  TestHome::makeSocketFile(outside);
  TestHome::makeSocketFile(deeper);
  TestHome::write(plainFile, "a file, not a socket");
  TestHome::write(keep, "the user's");
  // The same cases as the app's registry reader, which applies the same rule.
  const std::string link = state + "/inject-link.sock";
  fs::create_symlink(outside, link);
  const std::string theirs = state + "/inject-theirs.sock";
  TestHome::makeSocketFile(theirs);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }

  const std::string gone = std::to_string(gonePid());
  int n = 0;
  for (const std::string& inject :
       {ours, deeper, plainFile, keep, state + "/inject-d/../../outside.sock", link, root ? theirs : std::string(),
        std::string()})
    TestHome::write(state + "/sessions/e" + std::to_string(n++) + ".json",
                    json({{"pid", std::stoi(gone)}, {"inject", inject}}).dump());
  ChannelRegistry::pruneRegistry();

  EXPECT_TRUE(fs::is_empty(state + "/sessions"));
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(deeper)) << "not directly in the state folder";
  EXPECT_TRUE(fs::exists(plainFile)) << "not a socket";
  EXPECT_TRUE(fs::exists(outside)) << "a path that climbs out of the state folder";
  EXPECT_EQ(TestHome::read(keep), "the user's");
  EXPECT_TRUE(fs::is_symlink(link)) << "a link is never followed nor removed";
  if (root) {
    EXPECT_TRUE(fs::exists(theirs)) << "another user's socket";
  }
}

TEST(ChannelRegistryTest, TokensAreSixtyFourLowerCaseHexDigitsAndFresh) {
  const std::optional<std::string> first = ChannelToken::makeToken();
  const std::optional<std::string> second = ChannelToken::makeToken();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos) << *first;
  EXPECT_NE(*first, *second);
}

}  // namespace
