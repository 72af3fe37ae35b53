// Seconds on one continuous line from input events' own times: the X server's 32-bit millisecond
// stamps, unwrapped across their wrap-around, so that a busy main thread cannot stretch the time
// between two events. An event without a stamp (0, as synthesised offscreen) reads the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class EventTimeline {
 public:
  explicit EventTimeline(std::function<double()> clock) : clock_(std::move(clock)) {}

  // The event's time in seconds: the stamp's distance from the first stamp seen, or the clock.
  double at(std::uint32_t serverMs);

 private:
  std::function<double()> clock_;
  std::optional<std::uint32_t> last_;
  double seconds_ = 0;
};
