#include "usage/long_line_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

constexpr std::size_t kMappedPage = 4096;

struct LongLineShared {
  std::mutex lock;
  std::condition_variable freed;
  bool leased = false;
  char* data = nullptr;
  std::size_t capacity = 0;
  int idleReads = 0;
  std::atomic<std::size_t> peak{0};
};

LongLineShared& longLineShared() {
  static LongLineShared s;
  return s;
}

std::size_t wholePages(std::size_t bytes) { return (bytes + kMappedPage - 1) / kMappedPage * kMappedPage; }

// Maps, grows or shrinks the buffer to `bytes` (0 unmaps it), keeping its contents.
bool remapLongLine(LongLineShared& s, std::size_t bytes) {
  if (bytes == s.capacity) return true;
  void* at = nullptr;
  if (bytes == 0) {
    ::munmap(s.data, s.capacity);
  } else if (s.capacity == 0) {
    at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else {
    at = ::mremap(s.data, s.capacity, bytes, MREMAP_MAYMOVE);
  }
  if (at == MAP_FAILED) return false;
  s.data = static_cast<char*>(at);
  s.capacity = bytes;
  std::size_t seen = s.peak.load();
  while (bytes > seen && !s.peak.compare_exchange_weak(seen, bytes)) {
  }
  return true;
}

}  // namespace

LongLineBuffer::Lease::Lease() {
  LongLineShared& s = longLineShared();
  std::unique_lock guard(s.lock);
  s.freed.wait(guard, [&] { return !s.leased; });
  s.leased = true;
  s.idleReads = 0;
}

LongLineBuffer::Lease::~Lease() {
  LongLineShared& s = longLineShared();
  {
    std::lock_guard guard(s.lock);
    if (s.capacity > kKept) remapLongLine(s, kKept);
    s.leased = false;
  }
  s.freed.notify_one();
}

char* LongLineBuffer::Lease::data() const { return longLineShared().data; }

std::size_t LongLineBuffer::Lease::capacity() const { return longLineShared().capacity; }

bool LongLineBuffer::Lease::reserve(std::size_t bytes) {
  LongLineShared& s = longLineShared();
  if (bytes <= s.capacity) return true;
  if (bytes > kBudget) return false;
  // The lease is exclusive: only the holder touches the mapping.
  const std::size_t grown = std::min(kBudget, std::max(wholePages(bytes), s.capacity * 2));
  std::lock_guard guard(s.lock);
  return remapLongLine(s, wholePages(grown));
}

void LongLineBuffer::readWithoutIt() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  if (s.leased || s.capacity == 0) return;
  if (++s.idleReads >= kIdleReads) remapLongLine(s, 0);
}

std::size_t LongLineBuffer::held() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  return s.capacity;
}

std::size_t LongLineBuffer::peakHeld() { return longLineShared().peak.load(); }

void LongLineBuffer::resetPeak() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  s.peak.store(s.capacity);
}
