#include "usage/long_line_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

constexpr std::size_t kMappedPage = 4096;

struct LongLineSlot {
  bool leased = false;
  char* data = nullptr;
  std::size_t capacity = 0;
};

struct LongLineShared {
  std::mutex lock;
  std::condition_variable freed;
  std::array<LongLineSlot, LongLineBuffer::kSlots> slots;
  std::size_t mapped = 0;  // over all slots
  int idleReads = 0;
  std::atomic<std::size_t> peak{0};
};

LongLineShared& longLineShared() {
  static LongLineShared s;
  return s;
}

std::size_t wholePages(std::size_t bytes) { return (bytes + kMappedPage - 1) / kMappedPage * kMappedPage; }

std::size_t slotBound(int slot) { return slot == 0 ? LongLineBuffer::kLargest : LongLineBuffer::kOrdinary; }

// Maps, grows or shrinks a slot to `bytes` (0 unmaps it), keeping its contents. Called with the
// lock held.
bool remapSlot(LongLineShared& s, LongLineSlot& slot, std::size_t bytes) {
  if (bytes == slot.capacity) return true;
  void* at = nullptr;
  if (bytes == 0) {
    ::munmap(slot.data, slot.capacity);
  } else if (slot.capacity == 0) {
    at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else {
    at = ::mremap(slot.data, slot.capacity, bytes, MREMAP_MAYMOVE);
  }
  if (at == MAP_FAILED) return false;
  s.mapped = s.mapped - slot.capacity + bytes;
  slot.data = static_cast<char*>(at);
  slot.capacity = bytes;
  std::size_t seen = s.peak.load();
  while (s.mapped > seen && !s.peak.compare_exchange_weak(seen, s.mapped)) {
  }
  return true;
}

// A free slot, the ordinary ones first (so the first stays free for a line that needs it) and
// among them one already mapped; -1 when every slot is held.
int freeSlot(const LongLineShared& s) {
  int unmapped = -1;
  for (int i = 1; i < LongLineBuffer::kSlots; ++i) {
    const LongLineSlot& slot = s.slots[std::size_t(i)];
    if (slot.leased) continue;
    if (slot.capacity > 0) return i;
    if (unmapped < 0) unmapped = i;
  }
  if (unmapped >= 0) return unmapped;
  return s.slots[0].leased ? -1 : 0;
}

}  // namespace

LongLineBuffer::Lease::Lease() {
  LongLineShared& s = longLineShared();
  std::unique_lock guard(s.lock);
  s.freed.wait(guard, [&] { return freeSlot(s) >= 0; });
  slot_ = freeSlot(s);
  s.slots[std::size_t(slot_)].leased = true;
  s.idleReads = 0;
}

LongLineBuffer::Lease::~Lease() {
  LongLineShared& s = longLineShared();
  {
    std::lock_guard guard(s.lock);
    LongLineSlot& slot = s.slots[std::size_t(slot_)];
    if (slot.capacity > kKept) remapSlot(s, slot, kKept);
    slot.leased = false;
  }
  s.freed.notify_all();
}

char* LongLineBuffer::Lease::data() const { return longLineShared().slots[std::size_t(slot_)].data; }

std::size_t LongLineBuffer::Lease::capacity() const { return longLineShared().slots[std::size_t(slot_)].capacity; }

bool LongLineBuffer::Lease::reserve(std::size_t bytes) {
  LongLineShared& s = longLineShared();
  // The lease is exclusive: only the holder changes its slot, under the lock for held().
  LongLineSlot* slot = &s.slots[std::size_t(slot_)];
  if (bytes <= slot->capacity) return true;
  if (bytes > kLargest) return false;
  std::unique_lock guard(s.lock);
  if (bytes > slotBound(slot_)) {
    // Past an ordinary slot: the line moves into the first one, waiting for it. Its holder never
    // waits for another slot, so this wait ends.
    s.freed.wait(guard, [&] { return !s.slots[0].leased; });
    LongLineSlot& first = s.slots[0];
    first.leased = true;
    if (first.capacity < slot->capacity && !remapSlot(s, first, slot->capacity)) {
      first.leased = false;
      guard.unlock();
      s.freed.notify_all();
      return false;
    }
    std::memcpy(first.data, slot->data, slot->capacity);
    slot->leased = false;
    slot_ = 0;
    slot = &first;
    s.freed.notify_all();
  }
  const std::size_t grown = std::min(slotBound(slot_), std::max(wholePages(bytes), slot->capacity * 2));
  return remapSlot(s, *slot, wholePages(grown));
}

void LongLineBuffer::readWithoutIt() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  if (s.mapped == 0 || ++s.idleReads < kIdleReads) return;
  for (LongLineSlot& slot : s.slots)
    if (!slot.leased) remapSlot(s, slot, 0);
}

std::size_t LongLineBuffer::held() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  return s.mapped;
}

std::size_t LongLineBuffer::peakHeld() { return longLineShared().peak.load(); }

void LongLineBuffer::resetPeak() {
  LongLineShared& s = longLineShared();
  std::lock_guard guard(s.lock);
  s.peak.store(s.mapped);
}
