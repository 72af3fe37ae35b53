// A key typed into a quiet terminal holds the floods' readers until that terminal's output has
// been shown, or until the hold runs out; a key typed into a flood holds nothing. Real readers on
// pipes: one fed without end by a writing thread (the flood), one fed a byte when the test says.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "platform/terminal/echo_hold.h"
#include "platform/terminal/pty_reader.h"
#include "support/reader_pipe.h"

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class EchoHoldTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(flood.write, 0);
    ASSERT_GE(quiet.write, 0);
    // The flood's sink takes nothing until the flood is seen as one (output queued behind output).
    // A first read small enough would be handed to that sink on the reading thread itself, which
    // would then wait at the gate and never read on: a full pipe makes the first read larger, so it
    // is queued for the sink's own thread, and every later read queues behind it.
    ASSERT_GT(::fcntl(flood.write, F_GETPIPE_SZ), static_cast<int>(PtyReader::kDirectBytes));
    fillPipe();
    floodReader = std::make_unique<PtyReader>(flood.read, [] {}, [this](const char*, std::size_t length) {
      std::unique_lock<std::mutex> lock(gateMutex);
      gateOpened.wait(lock, [this] { return gateOpen; });
      floodBytes += length;
    });
    quietReader = std::make_unique<PtyReader>(quiet.read, [] {}, [this](const char*, std::size_t length) {
      quietBytes += length;
    });
    writer = std::thread([this] { writeFlood(); });
    ASSERT_TRUE(eventually([this] { return floodReader->isFlooding(); })) << "the flood is seen";
    openGate();
    const std::size_t before = floodBytes;
    ASSERT_TRUE(eventually([&] { return floodBytes > before; })) << "the flood is taken";
  }

  // Whatever the set-up reached: a sink waiting at the gate would keep its reader from ending.
  void TearDown() override {
    openGate();
    EchoHold::shared().setLongest(EchoHold::kLongest);
    if (quietReader) quietReader->answerShown();
    stopWriting = true;
    if (writer.joinable()) writer.join();
    floodReader.reset();
    quietReader.reset();
  }

  void openGate() {
    {
      const std::lock_guard<std::mutex> lock(gateMutex);
      gateOpen = true;
    }
    gateOpened.notify_all();
  }

  void fillPipe() const {
    const std::string block(4096, 'y');
    while (::write(flood.write, block.data(), block.size()) > 0) {
    }
  }

  void writeFlood() {
    const std::string block(16 * 1024, 'y');
    while (!stopWriting) {
      pollfd out{flood.write, POLLOUT, 0};
      if (::poll(&out, 1, 10) <= 0) continue;
      ssize_t ignored = ::write(flood.write, block.data(), block.size());
      (void)ignored;
    }
  }

  // The hold is over and the flood's reader reads again: more of the flood than its queue held.
  bool floodReadAgain() {
    const std::size_t before = floodBytes;
    return eventually([&] {
      return !EchoHold::shared().held() && EchoHold::shared().waiting() == 0 &&
             floodBytes > before + PtyReader::kQueueLimit + PtyReader::kChunk;
    });
  }

  testenv::ReaderPipe flood;
  testenv::ReaderPipe quiet;
  std::mutex gateMutex;
  std::condition_variable gateOpened;
  bool gateOpen = false;
  std::atomic<std::size_t> floodBytes = 0;
  std::atomic<std::size_t> quietBytes = 0;
  std::atomic<bool> stopWriting = false;
  std::unique_ptr<PtyReader> floodReader;
  std::unique_ptr<PtyReader> quietReader;
  std::thread writer;
};

}  // namespace

TEST_F(EchoHoldTest, AFloodWaitsForTheAnswerOfAKeyTypedIntoAQuietTerminal) {
  EchoHold::shared().setLongest(1h);  // ended by the answer alone
  quietReader->awaitAnswer();
  ASSERT_TRUE(eventually([] { return EchoHold::shared().waiting() == 1; })) << "the flood's reader holds off";
  EXPECT_TRUE(EchoHold::shared().held());
  ASSERT_EQ(::write(quiet.write, "a", 1), 1);  // the echo
  ASSERT_TRUE(eventually([this] { return quietBytes == 1; }));
  EXPECT_TRUE(EchoHold::shared().held()) << "read, but not yet shown";
  quietReader->answerShown();
  EXPECT_TRUE(floodReadAgain());
}

TEST_F(EchoHoldTest, TheHoldEndsByItselfWhenNoAnswerComes) {
  EchoHold::shared().setLongest(1s);
  quietReader->awaitAnswer();
  EXPECT_TRUE(EchoHold::shared().held());
  EXPECT_TRUE(floodReadAgain());
  EXPECT_EQ(quietBytes, 0u);
}

TEST_F(EchoHoldTest, AKeyTypedIntoAFloodHoldsNothing) {
  EchoHold::shared().setLongest(1h);
  floodReader->awaitAnswer();
  EXPECT_FALSE(EchoHold::shared().held());
}

TEST(EchoHold, OnlyTheAwaitedTerminalsOutputEndsTheHold) {
  EchoHold hold;
  hold.setLongest(1h);
  const int typedInto = 0;
  const int other = 0;
  EXPECT_FALSE(hold.held());
  hold.hold(&typedInto);
  hold.answered(&other);
  EXPECT_TRUE(hold.held()) << "output of a terminal nobody typed into";
  hold.answered(&typedInto);
  EXPECT_FALSE(hold.held());
  // A later key moves the hold to the terminal it went to.
  hold.hold(&typedInto);
  hold.hold(&other);
  hold.answered(&typedInto);
  EXPECT_TRUE(hold.held());
  hold.answered(&other);
  EXPECT_FALSE(hold.held());
}
