// PtyReader on a pipe: how far it reads ahead of a sink that takes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>

#include "platform/terminal/pty_reader.h"
#include "support/reader_pipe.h"

namespace {

using namespace std::chrono_literals;

// Writes into the pipe what it takes now; the bytes written.
std::size_t fillPipe(int fd) {
  static const std::string block(16 * 1024, 'y');
  std::size_t written = 0;
  while (true) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) return written;
    written += static_cast<std::size_t>(n);
  }
}

int bytesInPipe(int fd) {
  int count = 0;
  return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

}  // namespace

// Once a terminal floods, its program writes only as far as a small queue ahead of what is
// handled: output read ahead keeps the program and the kernel busy for nothing.
TEST(PtyReaderQueue, AFloodIsReadNoFurtherAheadOfItsSinkThanItsSmallQueue) {
  testenv::ReaderPipe pipe;
  ASSERT_GE(pipe.write, 0);
  const int pipeSize = ::fcntl(pipe.write, F_GETPIPE_SZ);
  ASSERT_GT(pipeSize, 0);
  std::mutex gateMutex;
  std::condition_variable gate;
  bool open = false;
  // A full pipe at the start: the first read is larger than the reading thread hands over itself.
  std::size_t written = fillPipe(pipe.write);
  auto reader = std::make_unique<PtyReader>(pipe.read, [] {}, [&](const char*, std::size_t) {
    std::unique_lock<std::mutex> lock(gateMutex);
    gate.wait(lock, [&] { return open; });
  });
  // The reader takes until its queue is full; then the pipe fills again and stays full.
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!(reader->isFlooding() && bytesInPipe(pipe.read) == pipeSize) && std::chrono::steady_clock::now() < until) {
    written += fillPipe(pipe.write);
    pollfd out{pipe.write, POLLOUT, 0};
    ::poll(&out, 1, 10);
  }
  ASSERT_TRUE(reader->isFlooding());
  ASSERT_EQ(bytesInPipe(pipe.read), pipeSize);
  const std::size_t readAhead = written - static_cast<std::size_t>(pipeSize);
  EXPECT_GE(readAhead, PtyReader::kFloodBytes) << "read as far as it takes to see the flood";
  EXPECT_LE(readAhead, PtyReader::kFloodBytes + PtyReader::kFloodQueueLimit + 2 * PtyReader::kChunk)
      << "then no more than the flood's queue, a chunk with the sink and one being queued";
  {
    const std::lock_guard<std::mutex> lock(gateMutex);
    open = true;
  }
  gate.notify_all();
  reader.reset();
}
