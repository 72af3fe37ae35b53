#include "kit/clocks/event_timeline.h"

double EventTimeline::at(std::uint32_t serverMs) {
  if (serverMs == 0) return clock_ ? clock_() : 0.0;
  // Unsigned subtraction steps over the wrap; an older stamp (reordered) reads as a step back.
  if (last_) {
    const std::uint32_t forward = serverMs - *last_;
    if (forward <= 0x80000000u)
      seconds_ += double(forward) / 1000.0;
    else
      seconds_ -= double(*last_ - serverMs) / 1000.0;
  }
  last_ = serverMs;
  return seconds_;
}
