#include "capture/monotonic_clock.h"

#include <chrono>

namespace MonotonicClocks {

MonotonicClock steady() {
  return [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
  };
}

}  // namespace MonotonicClocks
