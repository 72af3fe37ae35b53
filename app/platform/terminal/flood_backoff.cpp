#include "platform/terminal/flood_backoff.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

double FloodBackoff::after(Nanoseconds wall, Nanoseconds waited) {
  const Nanoseconds since = wall - lastWall_;
  if (!started_ || since > kStale) {
    if (started_) factor_ = 1.0;
    started_ = true;
    lastWall_ = wall;
    lastWaited_ = waited;
    return factor_;
  }
  if (since < kPeriod) return factor_;
  const double waitedShare = static_cast<double>(std::max(Nanoseconds(0), waited - lastWaited_).count()) /
                             static_cast<double>(since.count());
  factor_ = waitedShare > kToleratedWait ? std::max(kFloor, factor_ / 2) : std::min(1.0, factor_ * kRecovery);
  lastWall_ = wall;
  lastWaited_ = waited;
  return factor_;
}

// The second field of the main thread's schedstat: its run-queue delay in nanoseconds. The main
// thread's id is the process's.
std::optional<std::chrono::nanoseconds> mainThreadRunQueueWait() {
  static const std::string path = "/proc/self/task/" + std::to_string(::getpid()) + "/schedstat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  char* end = nullptr;
  std::strtoull(text, &end, 10);
  if (end == text) return std::nullopt;
  const char* second = end;
  const unsigned long long waited = std::strtoull(second, &end, 10);
  if (end == second) return std::nullopt;
  return std::chrono::nanoseconds(static_cast<long long>(waited));
}

SharedFloodBackoff& SharedFloodBackoff::shared() {
  static SharedFloodBackoff backoff;
  return backoff;
}

double SharedFloodBackoff::factor(FloodBackoff::Nanoseconds now) {
  if (now.count() < nextLook_.load(std::memory_order_relaxed)) return factor_.load(std::memory_order_relaxed);
  const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || now.count() < nextLook_.load(std::memory_order_relaxed)) {
    return factor_.load(std::memory_order_relaxed);
  }
  nextLook_.store((now + FloodBackoff::kPeriod).count(), std::memory_order_relaxed);
  const auto waited = mainThreadRunQueueWait();
  // Where the kernel does not count the wait, the floods keep their share.
  const double factor = waited ? backoff_.after(now, *waited) : 1.0;
  factor_.store(factor, std::memory_order_relaxed);
  return factor;
}
