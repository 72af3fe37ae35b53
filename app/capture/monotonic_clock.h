// Seconds on a clock that never steps: the time base of the frame throttle and of gesture holds.
// Tests inject their own.
#pragma once

#include <functional>

using MonotonicClock = std::function<double()>;

namespace MonotonicClocks {

// Seconds since an arbitrary fixed point, from the system's steady clock. Thread-safe.
MonotonicClock steady();

}  // namespace MonotonicClocks
