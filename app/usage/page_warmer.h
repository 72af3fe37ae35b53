// Has the kernel supply the pages of a block ahead of the thread that fills it, on a thread of its
// own: the first touch of a fresh page is a fault that zeroes it, dear on virtual machines, and
// the filling thread is the one every other waits for. Pages are only populated (never written),
// so warming a page the filler reached first, or a block freed meanwhile, changes no data.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class PageWarmer {
 public:
  // Keeps up to `aheadBytes` past what is filled of [block, block + capacityBytes) populated.
  PageWarmer(void* block, std::size_t capacityBytes, std::size_t aheadBytes);
  ~PageWarmer();
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

  // The block is filled up to `bytes` from its start.
  void filled(std::size_t bytes);

 private:
  void run();

  char* const block_;
  const std::size_t capacity_;
  const std::size_t ahead_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::size_t filled_ = 0;
  std::size_t warmed_ = 0;  // populated from the block's start up to here
  bool stop_ = false;
  std::thread thread_;
};
