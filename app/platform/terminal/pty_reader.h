// Reads a pseudo-terminal's master side on its own thread, so that neither the read system
// calls nor a slow terminal hold up the main thread. Output is queued in chunks that the main
// thread takes; the queue is bounded (the reader waits when it is full, so a flood slows the
// program down instead of filling memory), and the main thread is told through `ready` only
// when the queue goes from empty to not empty.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class PtyReader {
 public:
  static constexpr std::size_t kChunk = 64 * 1024;
  // About 40 ms of output at full speed: enough to keep the main thread busy during a flood.
  static constexpr std::size_t kQueueLimit = 1024 * 1024;
  // Taken chunks kept for reuse: as many as the queue can hold, so that a flood runs without
  // allocating (and freeing) a chunk's memory for every read.
  static constexpr std::size_t kSpares = kQueueLimit / kChunk + 1;
  // After finish(), at most this much more is read (a grandchild may keep writing).
  static constexpr std::size_t kFinalBudget = 8 * 1024 * 1024;

  // `ready` runs on the reader thread; it must only post to the main thread.
  PtyReader(int fd, std::function<void()> ready);
  // Stops the thread and waits for it; queued output is dropped.
  ~PtyReader();

  PtyReader(const PtyReader&) = delete;
  PtyReader& operator=(const PtyReader&) = delete;

  // Main thread: the oldest queued chunk, if any; `done` tells whether the reader has ended
  // (end of file, or finish() and nothing more to read) and everything has been taken.
  bool take(QByteArray& chunk, bool& done);
  // Main thread: gives a taken chunk back for reuse, sparing the reader an allocation (and the
  // page faults of fresh memory) for every chunk.
  void recycle(QByteArray&& chunk);
  // The child has ended: read what is left without waiting for more, then end.
  void finish();

 private:
  void run();
  void push(QByteArray chunk, bool last);
  void wake();

  int fd_;
  int wakeFd_ = -1;
  std::function<void()> ready_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<QByteArray> queue_;
  std::vector<QByteArray> spare_;
  std::size_t queued_ = 0;
  bool stop_ = false;
  bool finishing_ = false;
  bool ended_ = false;
  bool told_ = false;
  std::thread thread_;
};
