// Framing on standard output (one compact JSON message per line, whole even when two threads
// write at once) and console lines on standard error.
#include "ferrule/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace {

using nlohmann::json;

// Captures what Output writes to two pipes.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(out_, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(err_, O_CLOEXEC), 0);
    output_ = std::make_unique<Output>(out_[1], err_[1]);
  }
  void TearDown() override {
    for (int fd : {out_[0], err_[0]}) ::close(fd);
  }
  // Closes the writing ends, then reads everything each pipe holds.
  std::pair<std::string, std::string> drain() {
    ::close(out_[1]);
    ::close(err_[1]);
    return {readAll(out_[0]), readAll(err_[0])};
  }
  static std::string readAll(int fd) {
    std::string all;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    return all;
  }
  int out_[2];
  int err_[2];
  std::unique_ptr<Output> output_;
};

TEST_F(OutputTest, EmitWritesOneCompactLineInUtf8) {
  output_->emit({{"jsonrpc", "2.0"}, {"id", 3}, {"result", {{"text", "ação 🚀 \"q\"\nnext"}}}});
  const auto [out, err] = drain();
  EXPECT_EQ(out,
            "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{\"text\":\"ação 🚀 \\\"q\\\"\\nnext\"}}\n");
  EXPECT_EQ(err, "");
}

TEST_F(OutputTest, AMessageThatCannotBeSerialisedIsDropped) {
  output_->emit({{"text", std::string("bad \xFF byte")}});
  output_->emit({{"ok", true}});
  EXPECT_EQ(drain().first, "{\"ok\":true}\n");
}

TEST_F(OutputTest, ChannelNotificationLeavesOutAnEmptyMeta) {
  output_->pushToChannel("olá\n\"mundo\"");
  output_->pushToChannel("wake", {{"kind", "wakeword"}});
  const auto [out, err] = drain();
  std::istringstream lines(out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(json::parse(first),
            json::parse(R"({"jsonrpc":"2.0","method":"notifications/claude/channel",
                                                 "params":{"content":"olá\n\"mundo\""}})"));
  EXPECT_EQ(json::parse(second),
            json::parse(R"({"jsonrpc":"2.0","method":"notifications/claude/channel",
                                                  "params":{"content":"wake","meta":{"kind":"wakeword"}}})"));
}

TEST_F(OutputTest, MessagesFromTwoThreadsStayWholeLines) {
  const std::string big(20000, 'p');  // larger than a pipe's atomic write
  std::thread reader;
  std::string out;
  reader = std::thread([&] { out = readAll(out_[0]); });
  std::thread pushes([&] {
    for (int i = 0; i < 200; ++i) output_->pushToChannel(big + "\n" + std::to_string(i));
  });
  for (int i = 0; i < 200; ++i) output_->emit({{"id", i}, {"result", json::object()}});
  pushes.join();
  ::close(out_[1]);
  reader.join();
  ::close(err_[1]);

  std::istringstream lines(out);
  std::string line;
  int replies = 0, notifications = 0;
  while (std::getline(lines, line)) {
    const json message = json::parse(line, nullptr, false);
    ASSERT_TRUE(message.is_object()) << line.substr(0, 80);
    message.contains("method") ? ++notifications : ++replies;
  }
  EXPECT_EQ(replies, 200);
  EXPECT_EQ(notifications, 200);
}

TEST_F(OutputTest, LogErrWritesTheLineAndALineFeed) {
  output_->logErr("✗ não consegui — ação");
  output_->logErr("");
  const auto [out, err] = drain();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "✗ não consegui — ação\n\n");
}

}  // namespace
