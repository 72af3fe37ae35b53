// The page warmer only has pages supplied: whatever the filler writes, before or while the pages
// ahead of it are warmed, stays as written.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "usage/page_warmer.h"

TEST(PageWarmer, WarmingChangesNoByteTheFillerWrote) {
  constexpr std::size_t kBytes = std::size_t(24) << 20;
  void* block = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(block);
  {
    // An odd start and a small lead, so partial pages and a warmer close behind the filler occur.
    PageWarmer warmer(bytes + 100, kBytes - 100, std::size_t(3) << 20);
    for (std::size_t at = 100; at < kBytes; ++at) {
      bytes[at] = static_cast<unsigned char>((at * 131) >> 3);
      if (at % 65536 == 0) warmer.filled(at - 100);
    }
    warmer.filled(kBytes - 100);
  }
  std::size_t wrong = 0;
  for (std::size_t at = 100; at < kBytes; ++at) wrong += bytes[at] != static_cast<unsigned char>((at * 131) >> 3);
  EXPECT_EQ(wrong, 0u);
  ::munmap(block, kBytes);
}
