#include "usage/page_warmer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kStep = std::size_t(2) << 20;  // a huge page
constexpr std::uintptr_t kPage = 4096;

}  // namespace

PageWarmer::PageWarmer(void* block, std::size_t capacityBytes, std::size_t aheadBytes)
    : block_(static_cast<char*>(block)), capacity_(capacityBytes), ahead_(std::max(aheadBytes, kStep)) {
  thread_ = std::thread([this] { run(); });
}

PageWarmer::~PageWarmer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PageWarmer::filled(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  filled_ = bytes;
  if (warmed_ < std::min(capacity_, filled_ + ahead_ / 2)) wake_.notify_one();
}

void PageWarmer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || warmed_ + kStep <= std::min(capacity_, filled_ + ahead_); });
    if (stop_) return;
    const std::size_t to = std::min(capacity_, filled_ + ahead_);
    // Whole pages only: partial pages at either end are left to the filler.
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(block_);
    const std::uintptr_t first = (base + std::max(warmed_, filled_) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (base + to) & ~(kPage - 1);
    lock.unlock();
    // A kernel without populate-on-advice (or a block gone) ends the warming; the filler faults
    // its own pages as it would have without it.
    const bool ok = last <= first || ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
    lock.lock();
    if (!ok) return;
    warmed_ = std::max(warmed_, to);
  }
}
